// printf-style formatting over UTF-16 text. The C library's wide functions assume a 32-bit
// wchar_t here, so the game formats its char16_t text with these instead.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

// Conversions: %d %i %u %o %x %X %f %F %e %E %g %G %a %A %c (a char16_t passed as int)
// %s (a const char16_t*, "(null)" for a null pointer) %p %%, with the usual flags, width,
// precision ('*' too) and length modifiers (hh h l ll j z t L). An unknown conversion is copied
// as it stands.
std::u16string FormatWide(const char16_t* format, ...);
std::u16string FormatWideV(const char16_t* format, va_list args);

// Cuts text to at most maxUnits UTF-16 units without splitting a surrogate pair: what a fixed
// buffer of maxUnits + 1 units (with its terminator) can hold.
void TruncateUnits(std::u16string& text, size_t maxUnits);

// UTF-16 to UTF-8 for the host's edge (file bytes, paths); a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
std::u16string FromUtf8(std::string_view text);
