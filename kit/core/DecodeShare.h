// Decoded media kept for the rest of the process (headless::ShareDecodedMedia), so that the games
// tests start one after another in one process decode each file once. An entry is given again
// only for the very same bytes and variant (such as the colour key in force), so a changed file
// decodes anew. Internal to kit/.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kit {

// Off in the game: the kept files would only add to its memory. While off, nothing is looked up
// or kept.
inline bool gShareDecodes = false;

template <class T> class DecodeShare {
public:
    std::shared_ptr<T> Find(const std::vector<uint8_t>& bytes, uint64_t variant) const {
        auto [first, last] = entries_.equal_range(Hash(bytes));
        for (auto it = first; it != last; ++it) {
            if (it->second.variant == variant && it->second.bytes == bytes) {
                return it->second.value;
            }
        }
        return nullptr;
    }
    void Keep(std::vector<uint8_t> bytes, uint64_t variant, std::shared_ptr<T> value) {
        const size_t hash = Hash(bytes);
        entries_.emplace(hash, Entry{std::move(bytes), variant, std::move(value)});
    }

private:
    struct Entry {
        std::vector<uint8_t> bytes;
        uint64_t variant;
        std::shared_ptr<T> value;
    };
    static size_t Hash(const std::vector<uint8_t>& bytes) {
        return std::hash<std::string_view>()(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    std::unordered_multimap<size_t, Entry> entries_;
};

} // namespace kit
