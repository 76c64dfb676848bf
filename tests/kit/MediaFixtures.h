// Small picture and sound files made in the test with the libraries' own writers, or by hand
// for the formats the kit reads itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

// A picture as 0xAARRGGBB pixels, row by row.
struct Rgba {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// 4 x 3 distinct colours; with alpha, one pixel is transparent and one half transparent.
Rgba Pattern(bool withAlpha);
// Every pixel of the picture blown up to a block of n x n (for the lossy formats).
Rgba Blown(const Rgba& picture, int n);

Bytes WritePng(const Rgba& picture);
// A palette PNG whose palette entries carry alpha (a tRNS chunk).
Bytes WritePalettePng(const Rgba& picture);
Bytes WriteJpeg(const Rgba& picture);
Bytes WriteTiff(const Rgba& picture);
Bytes WriteBmp24(const Rgba& picture);
Bytes WriteBmp8(const Rgba& picture);     // palette, stored top-down
Bytes WriteBmp32(const Rgba& picture);    // V4 header with an alpha mask
Bytes WriteTga32(const Rgba& picture);    // true colour with alpha, top-left origin
Bytes WriteTgaRle24(const Rgba& picture); // run-length encoded, bottom-left origin
Bytes WriteDds32(const Rgba& picture);
// One 4 x 4 block of each compressed kind: the colours are red, blue and their mixes.
Bytes WriteDdsBlock(const char* fourCc);
// A one-frame Ogg Theora movie; sizes must be multiples of 16.
Bytes WriteTheora(const Rgba& picture);
// The same movie with its header declaring a frame and picture of width x height (multiples of
// 16): the first frame's data are the small picture's.
Bytes WriteTheoraDeclaring(const Rgba& picture, int width, int height);

// Sound: interleaved 16-bit samples. bits 8, 16, 24 or 32 (32: float).
Bytes WriteWav(const std::vector<int16_t>& samples, int channels, int rate, int bits = 16);
Bytes WriteOggVorbis(const std::vector<int16_t>& samples, int channels, int rate);
std::vector<int16_t> Tone(int frames, int channels, int rate, double hz, double amplitude);

std::string TempFile(const std::string& name);
void Save(const std::string& path, const Bytes& bytes);
Bytes Load(const std::string& path);
// Saves the bytes as a temporary file under a name without an extension (the kit must go by the
// bytes) and gives its path for the kit's calls.
std::u16string Place(const std::string& name, const Bytes& bytes);

} // namespace fixtures
