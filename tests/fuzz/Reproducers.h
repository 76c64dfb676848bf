// Inputs that once broke a reader, found by the fuzz targets: the tests keep them as fixtures,
// and the seed corpora carry them so that every fuzz run replays them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace reproducers {

inline std::vector<uint8_t> FromHex(std::string_view hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(
            static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

// A version-0 archive before the position XOR: folder "D" names record 32 as its parent, and
// record 32 holds 1 entry whose name lies at 0x7FFFFFF0 (read after "D" and "..").
inline std::vector<uint8_t> ArchiveParentOutOfBounds() {
    return FromHex("445800008c00000018000000180000000c0000005c000000010044004400000044000000"
                   "000000001000000000000000000000000000000000000000000000000000000010000000"
                   "00000000f0ffff7f200000000000000000000000000000000000000000000000000000001000"
                   "00000000000000000000ffffffff0100000000000000000000002000000000000000000000"
                   "0000000000ffffffff0100000028000000");
}
// The same with 0xFFFFFFFF entries in record 32: a lookup that walks them does not end.
inline std::vector<uint8_t> ArchiveParentLoop() {
    std::vector<uint8_t> bytes = ArchiveParentOutOfBounds();
    for (size_t i = 156; i < 160; ++i) {
        bytes[i] = 0xFF;
    }
    return bytes;
}

// A run-length true-colour TGA whose id field runs past the end, with a colour map of 0-bit
// entries that were read as 4 bytes each.
inline std::vector<uint8_t> TgaCutIdField() {
    return FromHex("06010ab310ffff0010b4b30935b3ff0010b3");
}

// A 442-byte JPEG that declares 2512 x 9663 pixels: its data end in the first rows, and the
// rest was decoded as grey before the picture was refused.
inline std::vector<uint8_t> JpegLargeAndCutShort() {
    return FromHex(
        "ffd8ffe000104a46494600010100000100010000ffdb00430002010101010102010101020202020204030202"
        "02020504040304060506060605060606070908060709070606080b08090a3f0a0a0a06080b0c0b0a0c090a0a"
        "0affdb004301020202020202050303050a0706070a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a"
        "0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0affc000110809d025bf030122000211010311"
        "01ffc4001f0000010501010101010100000000000000000102030405060708090a0bffc400b5100002010303"
        "020403050504040000017d010203000411051221314106135161072a7114328191a1082342b1c11552d1f024"
        "33627282090a161718191a25262728292a3435363738393a434445464748494a535455565758595a63646566"
        "6768696a737475767778797a838485868788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7"
        "b8b9bac2c3c4c5c6c7c8c9cad2cad2d3d4d5d6d7d8d9dae2e3e4e5e6e7e8e9eaf2f3f4f5f6f7f8f9faffda00"
        "0c03010002110311003f00f8be8a28af8a28a00f48a28a2bdc3c73f4228a28afb43e4cfa928a28afe1b3fd18"
        "0000");
}

// A 69-byte PNG that declares 4096 x 8192 pixels of colour and alpha, with four bytes of rows:
// the whole picture was allocated and cleared before the data ran out.
inline std::vector<uint8_t> PngLargeAndEmpty() {
    return FromHex("89504e470d0a1a0a0000000d49484452000010000000200008060000005ac08145000000"
                   "0c49444154789c63606060000000040001f61738550000000049454e44ae426082");
}

// A 126-byte little-endian TIFF that declares 16384 x 2048 grey pixels, uncompressed, in one strip
// of 4 bytes.
inline std::vector<uint8_t> TiffLargeAndEmpty() {
    return FromHex("49492a0008000000" // the byte order, the magic and the directory's offset
                   "0900"             // nine entries: tag, type, count, value
                   "000104000100000000400000" // width 16384
                   "010104000100000000080000" // height 2048
                   "020103000100000008000000" // 8 bits a sample
                   "030103000100000001000000" // no compression
                   "060103000100000001000000" // black is zero
                   "11010400010000007a000000" // the strip at 122
                   "150103000100000001000000" // one sample a pixel
                   "160104000100000000080000" // 2048 rows a strip
                   "170104000100000004000000" // 4 bytes in the strip
                   "00000000"                 // no next directory
                   "01020304");
}

// A 60-byte RLE8 BMP that declares 16384 x 2048 pixels and ends its data at once.
inline std::vector<uint8_t> BmpRleLargeAndEmpty() {
    return FromHex("424d3c000000000000003a000000"     // "BM", the file size, the data at 58
                   "28000000004000000008000001000800" // 40-byte header, 16384 x 2048, 8 bits
                   "01000000020000000000000000000000" // RLE8, 2 bytes of data
                   "0100000000000000"                 // one colour used
                   "00000000"                         // the palette: black
                   "0001");                           // the end of the picture
}

// A 512 x 512 grey progressive JPEG of the given number of scans (at least 1): a DC scan, then
// the same AC scan again and again, each with one byte of data. One-symbol tables code every
// block in a bit. 5,000 scans over 5632 x 5632 pixels kept the decoder busy for half a minute.
inline std::vector<uint8_t> JpegManyScans(int scans) {
    std::string hex = "ffd8ffdb004300" + std::string(128, '0');
    for (size_t i = 14; i < hex.size(); i += 2) {
        hex[i + 1] = '1'; // every quantisation step 1
    }
    hex += "ffc2000b080200020001011100"; // SOF2: 512 x 512, one component
    const std::string oneSymbol = "01" + std::string(30, '0') + "00"; // one code of 1 bit: 0
    hex += "ffc4001400" + oneSymbol;                                  // DC table: the difference 0
    hex += "ffc4001410" + oneSymbol;                                  // AC table: end of band
    hex += "ffda000801010000000000";                                  // the DC scan
    for (int i = 1; i < scans; ++i) {
        hex += "ffda0008010100013f0000"; // an AC scan of coefficients 1 to 63
    }
    hex += "ffd9";
    return FromHex(hex);
}

// A plain container of 2000 entries that all read one text of 16000 units, each entry's name
// one unit longer than the one before: 57 KB grew into 64 MB of distinct entries (a 194 KB
// one took seconds and a gigabyte).
inline std::vector<uint8_t> ContainerOverlappingTexts() {
    constexpr int32_t kEntries = 2000, kTextUnits = 16000;
    constexpr int32_t kTextOffset = 1002 + 12 * kEntries;
    std::vector<uint8_t> bytes(kTextOffset + 2 * kTextUnits, 0);
    auto put = [&bytes](size_t at, int32_t value) {
        for (size_t i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        }
    };
    put(998, kEntries);
    for (int32_t i = 0; i < kEntries; ++i) {
        put(1002 + 12 * static_cast<size_t>(i), kTextOffset);
        put(1006 + 12 * static_cast<size_t>(i), i + 1);
        put(1010 + 12 * static_cast<size_t>(i), kTextUnits - i - 1);
    }
    const std::string statement = "#set\\:name\\=a\\\\";
    for (size_t i = 0; i < static_cast<size_t>(kTextUnits); ++i) {
        bytes[kTextOffset + 2 * i] = static_cast<uint8_t>(statement[i % statement.size()]);
    }
    return bytes;
}

} // namespace reproducers
