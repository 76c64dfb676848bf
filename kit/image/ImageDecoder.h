// Picture decoders. Each takes the file's bytes and gives a Bitmap, or false with a reason.
// Internal to kit/.
#pragma once

#include "image/Bitmap.h"

namespace kit {

// Recognises the format from the first bytes and decodes with the matching decoder.
bool DecodeImage(const uint8_t* data, size_t size, Bitmap& out, std::string& error);

bool DecodePng(const uint8_t* data, size_t size, Bitmap& out, std::string& error);
bool DecodeJpeg(const uint8_t* data, size_t size, Bitmap& out, std::string& error);
bool DecodeTiff(const uint8_t* data, size_t size, Bitmap& out, std::string& error);
bool DecodeBmp(const uint8_t* data, size_t size, Bitmap& out, std::string& error);
bool DecodeTga(const uint8_t* data, size_t size, Bitmap& out, std::string& error);
bool DecodeDds(const uint8_t* data, size_t size, Bitmap& out, std::string& error);
// The first frame of an Ogg Theora movie.
bool DecodeTheoraFrame(const uint8_t* data, size_t size, Bitmap& out, std::string& error);
// The reason given for a picture whose declared size its file's bytes cannot hold.
std::string CannotHold(const char* format, int64_t w, int64_t h, size_t size);
// True when the header could be a TGA file's (the format has no signature).
bool LooksLikeTga(const uint8_t* data, size_t size);

} // namespace kit
