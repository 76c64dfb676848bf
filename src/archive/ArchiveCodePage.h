// Conversions between the kit's UTF-16 text and the code pages archive names are stored in
// (dxa::kCodePages), through iconv; and the rules of names and paths inside archives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// False when the code page is unknown or the text has a character it cannot hold.
bool ConvertToCodePage(std::u16string_view text, uint32_t codePage, std::string* out);
bool ConvertFromCodePage(std::string_view bytes, uint32_t codePage, std::u16string* out);

// Names in archives are compared with the letters a to z as A to Z, and exactly otherwise.
std::u16string ArchiveUpperCase(std::u16string_view text);

// "/" and "\" both separate the components of a path.
constexpr bool IsArchivePathSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}
// The component of path that starts at pos (at most the path's size): up to the next separator
// or the end.
std::u16string_view ArchivePathComponent(std::u16string_view path, size_t pos);
