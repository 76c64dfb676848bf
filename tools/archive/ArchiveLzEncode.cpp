#include "ArchiveLzEncode.h"

#include "archive/ArchiveFormat.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kHashBits = 17;
constexpr uint32_t kNoPosition = 0xFFFFFFFF;
// How many earlier places with the same four bytes are compared at each position.
constexpr int kChainDepth = 48;

uint32_t Hash4(const uint8_t* p) {
    uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    return (v * 2654435761u) >> (32 - kHashBits);
}

struct Match {
    uint32_t length = 0;
    uint32_t distance = 0;
    int saving = 0; // bytes saved against writing the same bytes as literals
};

class Encoder {
public:
    Encoder(const uint8_t* data, size_t size)
        : data_(data), size_(size), head_(size_t{1} << kHashBits, kNoPosition),
          chain_(size, kNoPosition) {}

    std::vector<uint8_t> Run() {
        escape_ = LeastFrequentByte();
        out_.reserve(size_ / 2 + 64);
        Put(static_cast<uint32_t>(size_), 4);
        Put(0, 4); // stream size, filled in at the end
        out_.push_back(escape_);
        size_t pos = 0;
        while (pos < size_) {
            Match m = Find(pos);
            if (m.saving > 0 && pos + 1 < size_) {
                // One literal now may open a better match at the next byte.
                Insert(pos);
                Match next = Find(pos + 1);
                if (next.saving > m.saving + 1) {
                    Literal(data_[pos]);
                    ++pos;
                    m = next;
                } else {
                    EmitMatch(m);
                    InsertRange(pos + 1, pos + m.length);
                    pos += m.length;
                    continue;
                }
            }
            if (m.saving > 0) {
                EmitMatch(m);
                InsertRange(pos, pos + m.length);
                pos += m.length;
            } else {
                Literal(data_[pos]);
                Insert(pos);
                ++pos;
            }
        }
        const auto streamSize = static_cast<uint32_t>(out_.size());
        for (int i = 0; i < 4; ++i) {
            out_[4 + i] = static_cast<uint8_t>(streamSize >> (8 * i));
        }
        return std::move(out_);
    }

private:
    uint8_t LeastFrequentByte() const {
        std::array<size_t, 256> counts{};
        for (size_t i = 0; i < size_; ++i) {
            ++counts[data_[i]];
        }
        return static_cast<uint8_t>(std::min_element(counts.begin(), counts.end()) -
                                    counts.begin());
    }

    void Put(uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out_.push_back(static_cast<uint8_t>(value >> (8 * i)));
        }
    }

    void Literal(uint8_t b) {
        out_.push_back(b);
        if (b == escape_) {
            out_.push_back(escape_);
        }
    }

    // The fieldless code cannot be written with a 13-bit length whose low five bits are all
    // set: its code byte would be 255, which leaves no room to skip the escape byte.
    static bool CanRepeat(uint32_t length) {
        const uint32_t field = length - dxa::kLzMinLength;
        return !(field > dxa::kLzShortLengthField && (field & 31) == 31);
    }

    int Cost(uint32_t length, uint32_t distance) const {
        int cost = 2 + (length - dxa::kLzMinLength > dxa::kLzShortLengthField ? 1 : 0);
        if (distance == previousDistance_ && CanRepeat(length)) {
            return cost;
        }
        return cost + (distance <= 0x100 ? 1 : distance <= 0x10000 ? 2 : 3);
    }

    uint32_t MatchLength(size_t pos, size_t candidate) const {
        const size_t limit = std::min<size_t>(dxa::kLzMaxLength, size_ - pos);
        size_t n = 0;
        while (n < limit && data_[candidate + n] == data_[pos + n]) {
            ++n;
        }
        return static_cast<uint32_t>(n);
    }

    void Consider(Match* best, uint32_t length, uint32_t distance) const {
        if (length < dxa::kLzMinLength) {
            return;
        }
        const int saving = static_cast<int>(length) - Cost(length, distance);
        if (saving > best->saving) {
            *best = {length, distance, saving};
        }
    }

    Match Find(size_t pos) const {
        Match best;
        if (size_ - pos < dxa::kLzMinLength) {
            return best;
        }
        if (previousDistance_ <= pos) {
            Consider(&best, MatchLength(pos, pos - previousDistance_), previousDistance_);
        }
        uint32_t candidate = head_[Hash4(data_ + pos)];
        for (int depth = 0; depth < kChainDepth && candidate != kNoPosition; ++depth) {
            const size_t distance = pos - candidate;
            if (distance > dxa::kLzMaxDistance) {
                break;
            }
            Consider(&best, MatchLength(pos, candidate), static_cast<uint32_t>(distance));
            if (best.length == dxa::kLzMaxLength) {
                break;
            }
            candidate = chain_[candidate];
        }
        return best;
    }

    void Insert(size_t pos) {
        if (size_ - pos < dxa::kLzMinLength) {
            return;
        }
        uint32_t& h = head_[Hash4(data_ + pos)];
        chain_[pos] = h;
        h = static_cast<uint32_t>(pos);
    }
    void InsertRange(size_t from, size_t to) {
        for (size_t p = from; p < to; ++p) {
            Insert(p);
        }
    }

    void EmitMatch(const Match& m) {
        const uint32_t lengthField = m.length - dxa::kLzMinLength;
        const bool extended = lengthField > dxa::kLzShortLengthField;
        const uint32_t field = m.distance - 1;
        uint8_t code;
        int fieldBytes;
        if (m.distance == previousDistance_ && CanRepeat(m.length)) {
            code = dxa::kLzDistancePrevious;
            fieldBytes = 0;
        } else if (field < 0x100) {
            code = dxa::kLzDistance8;
            fieldBytes = 1;
        } else if (field < 0x10000) {
            code = dxa::kLzDistance16;
            fieldBytes = 2;
        } else {
            code = dxa::kLzDistance24;
            fieldBytes = 3;
        }
        const uint32_t d = (lengthField & 31) << 3 | (extended ? 4u : 0u) | code;
        out_.push_back(escape_);
        out_.push_back(static_cast<uint8_t>(d < escape_ ? d : d + 1));
        if (extended) {
            out_.push_back(static_cast<uint8_t>(lengthField >> 5));
        }
        Put(field, fieldBytes);
        previousDistance_ = m.distance;
    }

    const uint8_t* data_;
    size_t size_;
    std::vector<uint32_t> head_;
    std::vector<uint32_t> chain_;
    std::vector<uint8_t> out_;
    uint8_t escape_ = 0;
    // The decoder starts with a previous field of 0, that is distance 1.
    uint32_t previousDistance_ = 1;
};

} // namespace

std::vector<uint8_t> ArchiveLzEncode(const uint8_t* data, size_t size) {
    return Encoder(data, size).Run();
}
