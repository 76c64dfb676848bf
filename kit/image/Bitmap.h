// A decoded picture, and the bit-mask channel and bounds-checked byte reader the decoders share.
// Internal to kit/.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// Limits on what a decoder may allocate for one picture.
constexpr int kMaxImageSide = 16384;
constexpr size_t kMaxImagePixels = size_t(32) << 20;

struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, row by row

    // Checks the declared size, then allocates; false with a reason.
    bool Allocate(int64_t w, int64_t h, std::string& error);
    // The same, but only reserves the room: the decoder appends the rows as they come
    // (AppendRow), so that a file ending early costs no more than the rows it had.
    bool Reserve(int64_t w, int64_t h, std::string& error);
    uint32_t* AppendRow() {
        pixels.resize(pixels.size() + static_cast<size_t>(width));
        return pixels.data() + pixels.size() - width;
    }
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// One colour channel of a packed pixel, given by a bit mask, scaled to 8 bits.
struct MaskChannel {
    uint32_t mask = 0;
    int shift = 0;
    uint64_t max = 0;
    explicit MaskChannel(uint32_t m = 0) : mask(m) {
        if (m) {
            shift = std::countr_zero(m);
            max = m >> shift;
        }
    }
    // The channel's value in p, or none when the mask is empty.
    uint32_t Get(uint32_t p, uint32_t none) const {
        if (!mask) {
            return none;
        }
        return static_cast<uint32_t>((((p & mask) >> shift) * uint64_t(255) + max / 2) / max);
    }
};

// Reads little-endian fields from a byte range; a read past the end gives zeros and clears ok().
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t U8() { return Has(1) ? data_[pos_++] : Fail(1); }
    uint16_t U16() {
        uint16_t lo = U8();
        return static_cast<uint16_t>(lo | (U8() << 8));
    }
    uint32_t U32() {
        uint32_t lo = U16();
        return lo | (static_cast<uint32_t>(U16()) << 16);
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    // The next n bytes, or null (and not ok) when fewer remain.
    const uint8_t* Take(size_t n) {
        if (!Has(n)) {
            Fail(n);
            return nullptr;
        }
        const uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
    }
    void Seek(size_t pos) {
        if (pos > size_) {
            ok_ = false;
            pos = size_;
        }
        pos_ = pos;
    }
    size_t Pos() const { return pos_; }
    size_t Remaining() const { return size_ - pos_; }
    bool Has(size_t n) const { return n <= size_ - pos_; }
    bool ok() const { return ok_; }

private:
    uint8_t Fail(size_t) {
        ok_ = false;
        pos_ = size_;
        return 0;
    }
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

} // namespace kit
