// printf-style formatting over UTF-16: %d %i %u %x %X %o %c %f %F %e %E %g %G %s (a
// const char16_t*) %p %%, with flags, width, precision ('*' too) and length modifiers.
// Internal to kit/.
#pragma once

#include <cstdarg>
#include <string>

namespace kit {

std::u16string FormatText(const char16_t* format, va_list args);

} // namespace kit
