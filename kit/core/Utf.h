// UTF-16 to UTF-8 and back, for the host's edge (paths, captions, fonts).
#pragma once

#include <string>

namespace kit {

std::string ToUtf8(std::u16string_view s);
std::u16string FromUtf8(std::string_view s);

} // namespace kit
