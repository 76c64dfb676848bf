// Finding the installed font file for a family name the game asks for. Internal to kit/.
#pragma once

#include <string>

namespace kit {

// The font file that fontconfig matches for the family (UTF-8), preferring fonts that cover
// Japanese; "" when there is none. Logs once when no Japanese font is installed.
std::string FindFontFile(const std::string& family);

} // namespace kit
