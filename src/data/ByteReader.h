// A cursor over bytes read field by field, little-endian. Every read checks the bytes left; a
// read past the end fails, leaves the cursor where it was and marks the reader as failed, so a
// caller can read a whole record and test once.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t Position() const { return position_; }
    size_t Remaining() const { return size_ - position_; }
    bool Failed() const { return failed_; }
    const uint8_t* Here() const { return data_ + position_; }

    bool Skip(size_t count) {
        if (!Has(count)) {
            return false;
        }
        position_ += count;
        return true;
    }
    bool U8(uint8_t& out) {
        if (!Has(1)) {
            return false;
        }
        out = data_[position_++];
        return true;
    }
    bool I16(int16_t& out) { return Fixed(out); }
    bool I32(int32_t& out) { return Fixed(out); }
    bool F64(double& out) { return Fixed(out); }
    // count UTF-16 units, low byte first.
    bool Units(size_t count, std::u16string& out) {
        if (count > Remaining() / 2) {
            failed_ = true;
            return false;
        }
        out.clear();
        for (size_t i = 0; i < count; ++i) {
            out.push_back(static_cast<char16_t>(data_[position_] | data_[position_ + 1] << 8));
            position_ += 2;
        }
        return true;
    }

private:
    bool Has(size_t count) {
        if (count > Remaining()) {
            failed_ = true;
            return false;
        }
        return true;
    }
    // sizeof(T) bytes, low byte first, taken as the bits of T.
    template <class T> bool Fixed(T& out) {
        using Bits = std::conditional_t<sizeof(T) == 2, uint16_t,
                                        std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
        static_assert(sizeof(Bits) == sizeof(T));
        if (!Has(sizeof(T))) {
            return false;
        }
        Bits v = 0;
        for (size_t i = 0; i < sizeof(T); ++i) {
            v |= static_cast<Bits>(data_[position_ + i]) << (8 * i);
        }
        position_ += sizeof(T);
        out = std::bit_cast<T>(v);
        return true;
    }

    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
    bool failed_ = false;
};
