// The ".dxa" archive layout and the constants that the reader and the archiver (tools/archive)
// must share. Changing any value here makes every archive written before unreadable.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace dxa {

constexpr uint16_t kMagic = 0x5844; // "DX"
constexpr int kMaxVersion = 6;

// Head sizes by layout.
constexpr size_t kHeadSizeV0 = 24; // versions 0 to 3
constexpr size_t kHeadSizeV4 = 28; // versions 4 and 5: a 32-bit code page at 24
constexpr size_t kHeadSizeV6 = 48;

constexpr size_t HeadSize(int version) {
    return version >= 6 ? kHeadSizeV6 : version >= 4 ? kHeadSizeV4 : kHeadSizeV0;
}
// Versions 0 to 5 use 32-bit fields, version 6 64-bit ones.
constexpr size_t FieldSize(int version) {
    return version >= 6 ? 8 : 4;
}
constexpr size_t FileEntrySize(int version) {
    return version >= 6 ? 64 : version >= 2 ? 44 : 40;
}
constexpr size_t DirectoryRecordSize(int version) {
    return 4 * FieldSize(version);
}
constexpr bool HasStoredSize(int version) {
    return version >= 2;
}
// A field with every bit set: the root's parent, and the stored size of a file kept plain.
constexpr uint64_t AllBits(int version) {
    return version >= 6 ? ~uint64_t{0} : uint64_t{0xFFFFFFFF};
}

// A little-endian unsigned field of 1 to 8 bytes.
constexpr uint64_t ReadLE(const uint8_t* p, size_t bytes) {
    uint64_t v = 0;
    for (size_t i = 0; i < bytes; ++i) {
        v |= uint64_t{p[i]} << (8 * i);
    }
    return v;
}

constexpr uint64_t kAttributeDirectory = 0x10;
constexpr uint32_t kDefaultCodePage = 932;

// The code pages names may be stored in. 32766 and 32767 have no standard meaning; this
// format takes them as UTF-32, little- and big-endian, beside 1200/1201 for UTF-16.
struct CodePageName {
    uint32_t codePage;
    const char* iconvName;
};
constexpr std::array<CodePageName, 9> kCodePages{{
    {932, "CP932"},
    {936, "CP936"},
    {949, "CP949"},
    {950, "CP950"},
    {1200, "UTF-16LE"},
    {1201, "UTF-16BE"},
    {32766, "UTF-32LE"},
    {32767, "UTF-32BE"},
    {65001, "UTF-8"},
}};

// Any value outside the list (or, in version 6, with bits above 32) means 932.
constexpr uint32_t EffectiveCodePage(uint64_t stored) {
    for (const auto& c : kCodePages) {
        if (c.codePage == stored) {
            return c.codePage;
        }
    }
    return kDefaultCodePage;
}

// ---- keys ----
constexpr size_t kKeySize = 12;
using WorkingKey = std::array<uint8_t, kKeySize>;

// The working key without a key text starts as twelve of this byte.
constexpr uint8_t kNoKeyFill = 0xA5;

// Each byte of a working key goes through its own fixed operation after the key text has been
// repeated to twelve bytes.
enum class KeyOp : uint8_t { RotateLeft, Complement, Xor };
struct KeyByteOp {
    KeyOp op;
    uint8_t value; // bit count for RotateLeft, mask for Xor
};
constexpr std::array<KeyByteOp, kKeySize> kKeyByteOps{{
    {KeyOp::RotateLeft, 3},
    {KeyOp::Xor, 0x5C},
    {KeyOp::Complement, 0},
    {KeyOp::RotateLeft, 6},
    {KeyOp::Xor, 0xA3},
    {KeyOp::RotateLeft, 1},
    {KeyOp::Complement, 0},
    {KeyOp::Xor, 0x3E},
    {KeyOp::RotateLeft, 5},
    {KeyOp::Xor, 0xC9},
    {KeyOp::Complement, 0},
    {KeyOp::RotateLeft, 2},
}};

// Used for archives whose head does not decode under the derived key.
constexpr WorkingKey kFallbackKey{0x3B, 0x91, 0x6E, 0xD4, 0x27, 0xF8,
                                  0x4C, 0xA0, 0x15, 0x7D, 0xE2, 0x59};

// ---- key phase by version ----
// Versions 0 to 4 scramble every byte at its file offset. Versions 5 and 6 scramble the header
// block from 0 and each file's stored bytes from the file's own data size.
constexpr uint64_t HeaderBlockKeyPosition(int version, uint64_t fileOffset) {
    return version >= 5 ? 0 : fileOffset;
}
constexpr uint64_t FileDataKeyPosition(int version, uint64_t fileOffset, uint64_t dataSize,
                                       uint64_t offsetInData) {
    return version >= 5 ? dataSize + offsetInData : fileOffset + offsetInData;
}

// ---- compressed streams ----
constexpr size_t kLzHeadSize = 9;
constexpr uint32_t kLzMinLength = 4;
constexpr uint32_t kLzMaxLength = 8195;      // a 13-bit length field plus 4
constexpr uint32_t kLzShortLengthField = 31; // without the extension byte
// Distance field codes (low two bits of the code byte). kLzDistancePrevious has no field bytes
// and repeats the distance of the stream's previous back-reference: the decoder keeps the last
// field value (distance - 1, 0 before the first back-reference) and adds 1 as for the other
// codes. So a stream's first back-reference may use it for distance 1.
constexpr uint8_t kLzDistance8 = 0, kLzDistance16 = 1, kLzDistance24 = 2, kLzDistancePrevious = 3;
constexpr uint32_t kLzMaxDistance = 1u << 24;

} // namespace dxa
