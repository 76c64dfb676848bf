#pragma once

#include <cstdint>
#include <string>

namespace kit {

// Writes 0xRRGGBB pixels, row by row, as an 8-bit RGB PNG.
bool WritePngRgb(const std::string& path, const uint32_t* pixels, int width, int height);

} // namespace kit
