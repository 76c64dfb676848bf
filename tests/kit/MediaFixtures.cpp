/*
 * Builds the test pictures and sounds as in-memory file bytes. PNG, JPEG, TIFF, Ogg Theora and Ogg
 * Vorbis go through libpng, libjpeg, libtiff, libtheora and libvorbis. BMP, TGA, DDS and WAV are
 * laid out by hand with the little-endian Put16 and Put32. Pictures arrive as Rgba, 0xAARRGGBB row
 * by row, and the A, R, G and B helpers split each pixel into the byte order a format wants. Files
 * live in one temporary folder per process, made on the first TempFile call; WriteTiff round-trips
 * through it, and Place saves bytes there for the kit to open.
 */
#include "MediaFixtures.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <ogg/ogg.h>
#include <png.h>
#include <theora/theoraenc.h>
#include <tiffio.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace fixtures {

namespace {

uint8_t A(uint32_t p) {
    return p >> 24;
}
uint8_t R(uint32_t p) {
    return (p >> 16) & 0xFF;
}
uint8_t G(uint32_t p) {
    return (p >> 8) & 0xFF;
}
uint8_t B(uint32_t p) {
    return p & 0xFF;
}

void Put16(Bytes& b, uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void PutBgr(Bytes& b, uint32_t p) {
    b.push_back(B(p));
    b.push_back(G(p));
    b.push_back(R(p));
}

// The BMP file and info headers (40 bytes, or 108 for V4) with the data after palette bytes.
Bytes BmpHeaders(const Rgba& pic, int bits, int height, uint32_t compression, size_t paletteBytes,
                 size_t dataBytes, int infoSize) {
    Bytes b{'B', 'M'};
    // Pixel data start after the 14-byte file header, the info header and the palette; for
    // WriteBmp8 on the 12-colour pattern that is 14 + 40 + 48 = 102.
    size_t dataAt = 14 + infoSize + paletteBytes;
    Put32(b, static_cast<uint32_t>(dataAt + dataBytes));
    Put32(b, 0);
    Put32(b, static_cast<uint32_t>(dataAt));
    Put32(b, infoSize);
    Put32(b, pic.width);
    // Height comes in apart from the picture so WriteBmp8 can pass it negative for top-down rows;
    // the cast keeps its two's-complement bits.
    Put32(b, static_cast<uint32_t>(height));
    Put16(b, 1);
    Put16(b, bits);
    Put32(b, compression);
    Put32(b, static_cast<uint32_t>(dataBytes));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, static_cast<uint32_t>(paletteBytes / 4));
    Put32(b, 0);
    return b;
}

} // namespace

Rgba Pattern(bool withAlpha) {
    Rgba p{4,
           3,
           {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, //
            0xFF000000, 0xFF0A141E, 0x00000000, 0x80FF00FF, //
            0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFF808080}};
    if (!withAlpha) {
        // Indices 6 and 7 are the transparent and half-transparent pixels; opaque colours in their
        // place keep all twelve distinct for formats that drop alpha.
        p.pixels[6] = 0xFF3C5A78;
        p.pixels[7] = 0xFFC8643C;
    }
    return p;
}

Rgba Blown(const Rgba& picture, int n) {
    // Each output pixel (x, y) copies At(x / n, y / n): with n = 8, output (13, 5) takes pattern
    // pixel (1, 0). With n = 0 the loops never run and the picture is empty.
    Rgba out{picture.width * n, picture.height * n, {}};
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            out.pixels.push_back(picture.At(x / n, y / n));
        }
    }
    return out;
}

namespace {
Bytes PngToMemory(const Rgba& pic, uint32_t format, const void* data, uint32_t mapEntries,
                  const void* map) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = pic.width;
    image.height = pic.height;
    image.format = format;
    image.colormap_entries = mapEntries;
    png_alloc_size_t size = 0;
    // The simplified libpng writer runs twice: first with no buffer to learn the size, then into a
    // buffer of that size, trimmed to what was written. Row stride 0 lets the library work it out
    // from width and format.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, data, 0, map));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, data, 0, map));
    out.resize(size);
    return out;
}
} // namespace

Bytes WritePng(const Rgba& pic) {
    std::vector<uint8_t> rgba;
    for (uint32_t p : pic.pixels) {
        rgba.insert(rgba.end(), {R(p), G(p), B(p), A(p)});
    }
    return PngToMemory(pic, PNG_FORMAT_RGBA, rgba.data(), 0, nullptr);
}

Bytes WritePalettePng(const Rgba& pic) {
    // Colours get indices in first-seen order, one byte each, so a picture may have at most 256
    // distinct colours; the pattern has 12.
    std::vector<uint32_t> colors;
    std::vector<uint8_t> indices;
    for (uint32_t p : pic.pixels) {
        auto it = std::find(colors.begin(), colors.end(), p);
        // The index is taken before the push: for a new colour the iterator is end(), whose
        // distance is exactly the index the colour is about to get.
        indices.push_back(static_cast<uint8_t>(it - colors.begin()));
        if (it == colors.end()) {
            colors.push_back(p);
        }
    }
    std::vector<uint8_t> map;
    // The colour map is RGBA too, so colours with alpha below 255 carry that alpha into the file.
    for (uint32_t p : colors) {
        map.insert(map.end(), {R(p), G(p), B(p), A(p)});
    }
    return PngToMemory(pic, PNG_FORMAT_RGBA_COLORMAP, indices.data(),
                       static_cast<uint32_t>(colors.size()), map.data());
}

Bytes WriteJpeg(const Rgba& pic) {
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    // jpeg_mem_dest allocates the output with malloc and fills in buffer and size as compression
    // ends; the caller copies and frees it.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = pic.width;
    info.image_height = pic.height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(pic.width * 3);
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            uint32_t p = pic.At(x, y);
            row[x * 3] = R(p), row[x * 3 + 1] = G(p), row[x * 3 + 2] = B(p);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Bytes WriteTiff(const Rgba& pic) {
    // libtiff writes to a path here, so the picture goes through one fixed file in the process's
    // folder, overwritten by each call and read back whole.
    std::string path = TempFile("fixture.tiff");
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (t == nullptr) {
        ADD_FAILURE() << "cannot write " << path;
        return {};
    }
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, pic.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, pic.height);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // Unassociated alpha marks the fourth sample as straight, not premultiplied, matching Rgba's
    // pixels.
    uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    std::vector<uint8_t> row(pic.width * 4);
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            uint32_t p = pic.At(x, y);
            row[x * 4] = R(p), row[x * 4 + 1] = G(p), row[x * 4 + 2] = B(p), row[x * 4 + 3] = A(p);
        }
        TIFFWriteScanline(t, row.data(), y, 0);
    }
    TIFFClose(t);
    return Load(path);
}

Bytes WriteBmp24(const Rgba& pic) {
    // Rows are padded to a multiple of 4 bytes: width 4 gives 12 bytes and no padding; width 5
    // would give 15, rounded up to 16.
    size_t stride = (pic.width * 3 + 3) / 4 * 4;
    Bytes b = BmpHeaders(pic, 24, pic.height, 0, 0, stride * pic.height, 40);
    // A positive height means the bottom row is stored first.
    for (int y = pic.height - 1; y >= 0; --y) {
        size_t start = b.size();
        for (int x = 0; x < pic.width; ++x) {
            PutBgr(b, pic.At(x, y));
        }
        b.resize(start + stride, 0);
    }
    return b;
}

Bytes WriteBmp8(const Rgba& pic) {
    std::vector<uint32_t> colors;
    for (uint32_t p : pic.pixels) {
        if (std::find(colors.begin(), colors.end(), p) == colors.end()) {
            colors.push_back(p);
        }
    }
    size_t stride = (pic.width + 3) / 4 * 4;
    Bytes b = BmpHeaders(pic, 8, -pic.height, 0, colors.size() * 4, stride * pic.height, 40);
    for (uint32_t c : colors) {
        PutBgr(b, c);
        // The fourth palette byte is reserved and written as 0, so colours lose their alpha.
        b.push_back(0);
    }
    for (int y = 0; y < pic.height; ++y) {
        size_t start = b.size();
        for (int x = 0; x < pic.width; ++x) {
            b.push_back(static_cast<uint8_t>(std::find(colors.begin(), colors.end(), pic.At(x, y)) -
                                             colors.begin()));
        }
        b.resize(start + stride, 0);
    }
    return b;
}

Bytes WriteBmp32(const Rgba& pic) {
    // Pixels are stored as their own 32-bit values, so the masks after the first 40 header bytes
    // are those of 0xAARRGGBB: red, green, blue, alpha.
    Bytes b = BmpHeaders(pic, 32, pic.height, 3, 0, pic.pixels.size() * 4, 108);
    for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) {
        Put32(b, mask);
    }
    // 14 + 40 + 16 mask bytes make 70; zero-filling to 122 completes the 108-byte header.
    b.resize(14 + 108, 0); // colour space fields
    for (int y = pic.height - 1; y >= 0; --y) {
        for (int x = 0; x < pic.width; ++x) {
            Put32(b, pic.At(x, y));
        }
    }
    return b;
}

namespace {
Bytes TgaHeader(uint8_t imageType, const Rgba& pic, uint8_t depth, uint8_t descriptor) {
    // The 18-byte header: id length 0, no colour map, the image type, nine zero bytes of map
    // specification and origin, then size, depth and descriptor.
    Bytes b{0, 0, imageType, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(b, pic.width);
    Put16(b, pic.height);
    b.push_back(depth);
    b.push_back(descriptor);
    return b;
}
} // namespace

Bytes WriteTga32(const Rgba& pic) {
    // Type 2 is uncompressed true colour; with a top-left origin, pixels go out in Rgba's own
    // order as B, G, R, A.
    Bytes b = TgaHeader(2, pic, 32, 0x28); // 8 alpha bits, top-left origin
    for (uint32_t p : pic.pixels) {
        PutBgr(b, p);
        b.push_back(A(p));
    }
    return b;
}

Bytes WriteTgaRle24(const Rgba& pic) {
    Bytes b = TgaHeader(10, pic, 24, 0); // bottom-left origin
    std::vector<uint32_t> order;
    for (int y = pic.height - 1; y >= 0; --y) {
        for (int x = 0; x < pic.width; ++x) {
            order.push_back(pic.At(x, y));
        }
    }
    // Runs of equal pixels as run packets, the rest as raw packets of one pixel.
    for (size_t i = 0; i < order.size();) {
        size_t n = 1;
        // A packet's count holds 7 bits plus one, so runs stop at 128 pixels.
        while (i + n < order.size() && order[i + n] == order[i] && n < 128) {
            ++n;
        }
        // Three equal pixels give 0x82 and one colour; a lone pixel gives 0 and its colour.
        b.push_back(static_cast<uint8_t>(n > 1 ? 0x80 | (n - 1) : 0));
        PutBgr(b, order[i]);
        i += n;
    }
    return b;
}

namespace {
Bytes DdsHeader(int width, int height, uint32_t flags, uint32_t fourCc, uint32_t bits,
                std::initializer_list<uint32_t> masks) {
    // A 4-byte magic, then the 124-byte header with height before width. Resizing to 4 + 72 places
    // the 32-byte pixel format at file offset 76, and the last resize ends the header at 128.
    Bytes b{'D', 'D', 'S', ' '};
    Put32(b, 124);
    Put32(b, 0x1007);
    Put32(b, height);
    Put32(b, width);
    b.resize(4 + 72, 0);
    Put32(b, 32);
    Put32(b, flags);
    Put32(b, fourCc);
    Put32(b, bits);
    for (uint32_t m : masks) {
        Put32(b, m);
    }
    b.resize(4 + 124, 0);
    return b;
}
} // namespace

Bytes WriteDds32(const Rgba& pic) {
    Bytes b = DdsHeader(pic.width, pic.height, 0x41, 0, 32,
                        {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000});
    for (uint32_t p : pic.pixels) {
        Put32(b, p);
    }
    return b;
}

Bytes WriteDdsBlock(const char* fourCc) {
    // The four characters are packed low byte first, so fourCc[0] lands in the file first; fourCc
    // must have at least four characters.
    uint32_t code = uint32_t(uint8_t(fourCc[0])) | uint32_t(uint8_t(fourCc[1])) << 8 |
                    uint32_t(uint8_t(fourCc[2])) << 16 | uint32_t(uint8_t(fourCc[3])) << 24;
    Bytes b = DdsHeader(4, 4, 0x4, code, 0, {0, 0, 0, 0});
    std::string kind = fourCc;
    if (kind == "DXT3") {
        // Explicit alpha: row 0 is 0, 5, 10, 15 (times 17); the rest opaque.
        b.insert(b.end(), {0x50, 0xFA, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    } else if (kind == "DXT5") {
        // a0 = 255, a1 = 0: index 0 is 255, index 1 is 0, index 2 is (6 * 255 + 0) / 7.
        b.insert(b.end(), {255, 0});
        uint64_t bits = 0;
        int indices[16] = {0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < 16; ++i) {
            // Each of the 16 pixels has a 3-bit index at bit 3 * i; the 48 bits make the 6 bytes
            // written below.
            bits |= uint64_t(indices[i]) << (3 * i);
        }
        for (int i = 0; i < 6; ++i) {
            b.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        }
    }
    // Colours: c0 red, c1 blue; row 0 uses indices 0, 1, 2, 3; the other rows index 0.
    Put16(b, 0xF800);
    // 0xF800 is above 0x001F as 16-bit values, which selects the four-colour mode in which indices
    // 2 and 3 are mixes of the two.
    Put16(b, 0x001F);
    // Two bits per pixel at bit 2 * i: 0 | 4 | 32 | 192 = 0xE4 for row 0, and zeros for the other
    // rows.
    Put32(b, 0 | 1 << 2 | 2 << 4 | 3 << 6);
    return b;
}

namespace {
// Appends the stream's finished pages to out; flush also ends the page being filled.
void TakePages(ogg_stream_state& stream, bool flush, Bytes& out) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }
}
} // namespace

Bytes WriteTheora(const Rgba& pic) {
    th_info info;
    th_info_init(&info);
    info.frame_width = pic.width;
    info.frame_height = pic.height;
    info.pic_width = pic.width;
    info.pic_height = pic.height;
    info.fps_numerator = 1;
    info.fps_denominator = 1;
    // 4:4:4 keeps chroma at full resolution, matching the full-size planes below; quality 63 is
    // the top of Theora's scale.
    info.pixel_fmt = TH_PF_444;
    info.colorspace = TH_CS_ITU_REC_470BG;
    info.quality = 63;
    th_enc_ctx* enc = th_encode_alloc(&info);
    th_info_clear(&info);
    EXPECT_NE(enc, nullptr);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);
    Bytes out;
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    while (th_encode_flushheader(enc, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
        TakePages(stream, true, out); // every header on a page of its own
    }
    th_comment_clear(&comment);
    // Y'CbCr of each pixel (BT.601, video range), full resolution.
    std::vector<uint8_t> planes[3];
    for (uint32_t p : pic.pixels) {
        double r = R(p), g = G(p), b = B(p);
        // Adding 0.5 before truncation rounds. White gives 16.5 + 0.859 * 255, about 235.5, so Y =
        // 235, and both chroma values come to 128.
        planes[0].push_back(static_cast<uint8_t>(16.5 + 0.257 * r + 0.504 * g + 0.098 * b));
        planes[1].push_back(static_cast<uint8_t>(128.5 - 0.148 * r - 0.291 * g + 0.439 * b));
        planes[2].push_back(static_cast<uint8_t>(128.5 + 0.439 * r - 0.368 * g - 0.071 * b));
    }
    th_ycbcr_buffer buffer;
    for (int i = 0; i < 3; ++i) {
        buffer[i] = {pic.width, pic.height, pic.width, planes[i].data()};
    }
    EXPECT_EQ(th_encode_ycbcr_in(enc, buffer), 0);
    while (th_encode_packetout(enc, 1, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
    }
    TakePages(stream, true, out);
    ogg_stream_clear(&stream);
    th_encode_free(enc);
    return out;
}

Bytes WriteTheoraDeclaring(const Rgba& picture, int width, int height) {
    Bytes out = WriteTheora(picture);
    // The first page holds the info header alone: 27 bytes, the segment table, then the packet,
    // whose frame size counts macroblocks (16 bits each) and picture size pixels (24 bits each).
    const size_t packet = 27 + out[26];
    // Writes value big-endian into bytes at offset at of the info packet, the byte order of
    // Theora's header fields.
    auto put = [&out, packet](size_t at, int bytes, uint32_t value) {
        for (int i = 0; i < bytes; ++i) {
            out[packet + at + i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
        }
    };
    // 16384 x 2048 becomes 1024 x 128 macroblocks.
    put(10, 2, static_cast<uint32_t>(width / 16));
    put(12, 2, static_cast<uint32_t>(height / 16));
    put(14, 3, static_cast<uint32_t>(width));
    put(17, 3, static_cast<uint32_t>(height));
    long bodyBytes = 0;
    for (size_t i = 27; i < packet; ++i) {
        bodyBytes += out[i];
    }
    ogg_page page{out.data(), static_cast<long>(packet), out.data() + packet, bodyBytes};
    // Recomputes the page CRC over the edited bytes; without it a reader would reject the page
    // before reading the sizes.
    ogg_page_checksum_set(&page);
    return out;
}

Bytes WriteWav(const std::vector<int16_t>& samples, int channels, int rate, int bits) {
    int bytes = bits / 8;
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * bytes);
    Bytes b{'R', 'I', 'F', 'F'};
    // The RIFF size counts everything after its own field; 4410 mono 16-bit samples give 36 + 8820
    // = 8856.
    Put32(b, 36 + dataBytes + (dataBytes & 1));
    for (char c : std::string("WAVEfmt ")) {
        b.push_back(c);
    }
    Put32(b, 16);
    Put16(b, bits == 32 ? 3 : 1);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * channels * bytes);
    Put16(b, channels * bytes);
    Put16(b, bits);
    for (char c : std::string("data")) {
        b.push_back(c);
    }
    Put32(b, dataBytes);
    for (int16_t s : samples) {
        if (bits == 8) {
            // 8-bit samples are unsigned: the top byte offset by 128, so -32768 becomes 0 and 0
            // becomes 128.
            b.push_back(static_cast<uint8_t>((s >> 8) + 128));
        } else if (bits == 16) {
            Put16(b, static_cast<uint16_t>(s));
        } else if (bits == 24) {
            // A zero low byte, then the 16-bit sample, which makes the 24-bit value s * 256.
            b.push_back(0);
            Put16(b, static_cast<uint16_t>(s));
        } else {
            float f = s / 32768.0f;
            uint32_t u;
            std::memcpy(&u, &f, 4);
            Put32(b, u);
        }
    }
    // RIFF chunks have even length, so odd data gets one pad byte that dataBytes does not count.
    if (dataBytes & 1) {
        b.push_back(0);
    }
    return b;
}

Bytes WriteOggVorbis(const std::vector<int16_t>& samples, int channels, int rate) {
    vorbis_info info;
    vorbis_info_init(&info);
    EXPECT_EQ(vorbis_encode_init_vbr(&info, channels, rate, 0.4f), 0);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 4321);
    Bytes out;
    ogg_packet id, com, code;
    vorbis_analysis_headerout(&dsp, &comment, &id, &com, &code);
    ogg_stream_packetin(&stream, &id);
    ogg_stream_packetin(&stream, &com);
    ogg_stream_packetin(&stream, &code);
    TakePages(stream, true, out);
    size_t frames = samples.size() / channels;
    // The loop makes one more pass than feeding needs: there n is 0, and vorbis_analysis_wrote(0)
    // ends the stream. 2500 frames are fed as 1024, 1024, 452 and then 0.
    for (size_t done = 0; done <= frames;) {
        size_t n = std::min<size_t>(1024, frames - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                for (int c = 0; c < channels; ++c) {
                    buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
                }
            }
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n)); // 0 marks the end
        done += n == 0 ? 1 : n;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                TakePages(stream, false, out);
            }
        }
    }
    TakePages(stream, true, out);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<int16_t> Tone(int frames, int channels, int rate, double hz, double amplitude) {
    std::vector<int16_t> out;
    for (int i = 0; i < frames; ++i) {
        // One value per frame, copied to every channel; amplitude 0.5 peaks near 16383, and 4410
        // frames at 44100 Hz last a tenth of a second.
        auto v = static_cast<int16_t>(amplitude * 32767 * std::sin(2 * M_PI * hz * i / rate));
        for (int c = 0; c < channels; ++c) {
            out.push_back(v);
        }
    }
    return out;
}

namespace {
// One folder for the files of this test process, removed when it ends. A death test's child
// inherits it and may end through exit(), which runs this destructor too: only the process that
// made the folder removes it, or the child would take it from under the parent's later tests.
// Without a folder of its own the files go to the shared one, which nobody removes.
struct TempFolder {
    std::string path;
    pid_t owner = 0;
    TempFolder() {
        std::string pattern = std::filesystem::path(::testing::TempDir()) / "qmkit_XXXXXX";
        // mkdtemp fills in XXXXXX in the pattern's own buffer and returns null on failure, in
        // which case the shared test folder is used.
        path = mkdtemp(pattern.data()) ? pattern : ::testing::TempDir();
        // path equals the filled-in pattern only when mkdtemp succeeded; otherwise owner stays 0
        // and the destructor leaves the shared folder alone.
        if (path == pattern) {
            owner = getpid();
        }
    }
    ~TempFolder() {
        if (owner != getpid()) {
            return;
        }
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};
} // namespace

std::string TempFile(const std::string& name) {
    // Built on the first call, so a process that never asks for a file makes no folder, and a
    // death-test child that calls this first gets a folder of its own.
    static TempFolder folder;
    return folder.path + "/" + name;
}

void Save(const std::string& path, const Bytes& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes Load(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::u16string Place(const std::string& name, const Bytes& bytes) {
    std::string path = TempFile(name);
    Save(path, bytes);
    // Each byte of the narrow path becomes one char16_t, which keeps ASCII paths unchanged.
    return std::u16string(path.begin(), path.end());
}

} // namespace fixtures
