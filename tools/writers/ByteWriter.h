// Little-endian binary output, field by field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace writers {

using Bytes = std::vector<uint8_t>;

class ByteWriter {
public:
    void U8(uint8_t value) { bytes_.push_back(value); }
    void U16(uint16_t value);
    void U32(uint32_t value);
    void I16(int16_t value) { U16(static_cast<uint16_t>(value)); }
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    void Zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    void Raw(const Bytes& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    // UTF-16 code units, low byte first, no terminator.
    void Units(std::u16string_view text);
    // Overwrites a 32-bit field written earlier.
    void PatchI32(size_t offset, int32_t value);

    size_t Size() const { return bytes_.size(); }
    const Bytes& Data() const { return bytes_; }
    Bytes Take() { return std::move(bytes_); }

private:
    Bytes bytes_;
};

} // namespace writers
