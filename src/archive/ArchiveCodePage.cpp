/*
 * Converts between UTF-16 text and archive code pages with iconv, turning UTF-16 into
 * little-endian bytes before conversion and back afterwards. Descriptors come from a per-thread
 * cache keyed by code page and direction, so each thread opens each one at most once and closes it
 * when the thread ends. Convert loops in fixed chunks, so any length of input fits. The file also
 * upper-cases ASCII letters and splits paths for archive names.
 */
#include "archive/ArchiveCodePage.h"

#include "archive/ArchiveFormat.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <utility>

namespace {

// iconv descriptors are costly to open and not thread-safe: one cache per thread.
class IconvCache {
public:
    ~IconvCache() {
        for (auto& [key, cd] : open_) {
            iconv_close(cd);
        }
    }
    // toCodePage: UTF-16LE to the code page; otherwise the other way.
    iconv_t Get(uint32_t codePage, bool toCodePage) {
        auto key = std::make_pair(codePage, toCodePage);
        if (auto it = open_.find(key); it != open_.end()) {
            return it->second;
        }
        const char* name = nullptr;
        // The loop does not stop at a hit, so if a code page is listed twice, the last entry's
        // name is used.
        for (const auto& c : dxa::kCodePages) {
            if (c.codePage == codePage) {
                name = c.iconvName;
            }
        }
        if (name == nullptr) {
            // An unknown code page returns iconv's failure value, which makes Convert fail. Failed
            // opens are not cached.
            return reinterpret_cast<iconv_t>(-1);
        }
        iconv_t cd = toCodePage ? iconv_open(name, "UTF-16LE") : iconv_open("UTF-16LE", name);
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            open_.emplace(key, cd);
        }
        return cd;
    }

private:
    std::map<std::pair<uint32_t, bool>, iconv_t> open_;
};

bool Convert(iconv_t cd, const char* in, size_t inBytes, std::string* out) {
    out->clear();
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    // Resets the shift state of the cached descriptor, so a conversion that stopped part way does
    // not affect this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    size_t left = inBytes;
    char chunk[1024];
    while (left > 0) {
        char* dst = chunk;
        size_t room = sizeof(chunk);
        size_t r = iconv(cd, &src, &left, &dst, &room);
        out->append(chunk, static_cast<size_t>(dst - chunk));
        // E2BIG only means the 1024-byte chunk is full; it has already been appended, so the loop
        // goes on. Any other error, such as invalid or incomplete input, fails the whole
        // conversion.
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            return false;
        }
    }
    char* dst = chunk;
    size_t room = sizeof(chunk);
    // The final call writes any closing shift sequence the target encoding needs.
    if (iconv(cd, nullptr, nullptr, &dst, &room) == static_cast<size_t>(-1)) {
        return false;
    }
    out->append(chunk, static_cast<size_t>(dst - chunk));
    return true;
}

thread_local IconvCache tCache;

} // namespace

bool ConvertToCodePage(std::u16string_view text, uint32_t codePage, std::string* out) {
    std::string le;
    le.reserve(text.size() * 2);
    for (char16_t c : text) {
        // Low byte first: U+3042 becomes the bytes 0x42, 0x30.
        le.push_back(static_cast<char>(c & 0xFF));
        le.push_back(static_cast<char>(c >> 8));
    }
    return Convert(tCache.Get(codePage, true), le.data(), le.size(), out);
}

bool ConvertFromCodePage(std::string_view bytes, uint32_t codePage, std::u16string* out) {
    std::string le;
    out->clear();
    if (!Convert(tCache.Get(codePage, false), bytes.data(), bytes.size(), &le) ||
        le.size() % 2 != 0) {
        return false;
    }
    out->reserve(le.size() / 2);
    for (size_t i = 0; i < le.size(); i += 2) {
        out->push_back(static_cast<char16_t>(static_cast<uint8_t>(le[i]) |
                                             (static_cast<uint8_t>(le[i + 1]) << 8)));
    }
    return true;
}

std::u16string ArchiveUpperCase(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) {
        // Only ASCII letters change; other letters, including full-width ones, stay as they are.
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
    }
    return out;
}

std::u16string_view ArchivePathComponent(std::u16string_view path, size_t pos) {
    size_t end = pos;
    while (end < path.size() && !IsArchivePathSeparator(path[end])) {
        ++end;
    }
    return path.substr(pos, end - pos);
}
