/*
 * Appends each multi-byte value low byte first to one growing byte vector.
 */
#include "ByteWriter.h"

namespace writers {

void ByteWriter::U16(uint16_t value) {
    bytes_.push_back(static_cast<uint8_t>(value));
    bytes_.push_back(static_cast<uint8_t>(value >> 8));
}

void ByteWriter::U32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes_.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void ByteWriter::Units(std::u16string_view text) {
    for (char16_t unit : text) {
        U16(unit);
    }
}

// Uses at(), so an offset whose four bytes were not all written yet throws std::out_of_range.
void ByteWriter::PatchI32(size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes_.at(offset + i) = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    }
}

} // namespace writers
