/*
 * Implements the UTF-16 text helpers over std::u16string_view. Each helper builds a new string in
 * one left-to-right pass and leaves its input unchanged. Hex pairs become code units, and
 * trimming, splitting and line breaking all count code units rather than characters. GetFileTimes
 * opens the file, reads its times with statx on that descriptor and turns each time into local
 * calendar fields through ToLocal.
 */
#include "base/StringUtility.h"

#include "base/WideFormat.h"

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns the value of one hexadecimal digit in either case, or -1 for any other unit; HexToString
// turns that -1 into a zero unit.
int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// Uses the reentrant localtime_r, so no static buffer is shared. The tm fields are shifted to
// calendar numbers (tm_mon 0 becomes month 1), and the nanoseconds are cut to whole milliseconds,
// so 999999999 gives 999.
FileDateTime ToLocal(const struct statx_timestamp& t) {
    std::time_t seconds = static_cast<std::time_t>(t.tv_sec);
    std::tm local{};
    localtime_r(&seconds, &local);
    return {local.tm_year + 1900, local.tm_mon + 1,
            local.tm_wday,        local.tm_mday,
            local.tm_hour,        local.tm_min,
            local.tm_sec,         static_cast<int>(t.tv_nsec / 1000000)};
}

} // namespace

std::u16string HexToString(std::u16string_view hex) {
    std::u16string out;
    out.reserve((hex.size() + 1) / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexDigit(hex[i]);
        // A lone last digit is read as a value of its own: u"4g1" gives a zero unit for the bad
        // pair and then a unit of value 1.
        if (i + 1 == hex.size()) {
            out += static_cast<char16_t>(hi < 0 ? 0 : hi);
            break;
        }
        int lo = HexDigit(hex[i + 1]);
        out += static_cast<char16_t>(hi < 0 || lo < 0 ? 0 : hi * 16 + lo);
    }
    return out;
}

std::u16string TrimChars(std::u16string_view text, std::u16string_view chars) {
    size_t first = text.find_first_not_of(chars);
    // Either the text is empty or every unit is in chars, so there is nothing to keep.
    if (first == std::u16string_view::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(chars);
    return std::u16string(text.substr(first, last - first + 1));
}

std::vector<std::u16string> SplitString(std::u16string_view text, std::u16string_view separator) {
    std::vector<std::u16string> pieces;
    size_t p = 0;
    // An empty separator would match at every position, so it is skipped and the whole text
    // becomes the single piece.
    if (!separator.empty()) {
        for (size_t found; (found = text.find(separator, p)) != std::u16string_view::npos;
             p = found + separator.size()) {
            pieces.emplace_back(text.substr(p, found - p));
        }
    }
    // The rest after the last separator is always added: u"a,,b" split at u"," gives a, an empty
    // piece and b, and an empty text gives one empty piece.
    pieces.emplace_back(text.substr(p));
    return pieces;
}

std::u16string ReplaceAll(std::u16string_view text, std::u16string_view from,
                          std::u16string_view to) {
    if (from.empty()) {
        return std::u16string(text);
    }
    std::u16string out;
    size_t p = 0;
    for (size_t found; (found = text.find(from, p)) != std::u16string_view::npos;
         p = found + from.size()) {
        out += text.substr(p, found - p);
        out += to;
    }
    out += text.substr(p);
    return out;
}

std::u16string InsertLineBreaks(std::u16string_view text, int n) {
    std::u16string out;
    // Reserves the text plus one break per n units, which is the most that can be added. An n of
    // zero or less adds no breaks, so the text is copied as it is.
    out.reserve(text.size() + (n > 0 ? text.size() / n : 0));
    int count = 0;
    for (char16_t c : text) {
        out += c;
        if (c == u'\n') {
            count = 0;
        } else if (n > 0 && ++count == n) {
            out += u'\n';
            count = 0;
        }
    }
    return out;
}

bool GetFileTimes(std::u16string_view fileName, FileDateTime& creation, FileDateTime& lastAccess,
                  FileDateTime& lastWrite) {
    // Without waiting: a pipe of the file's name would wait for a writer.
    int fd = open(HostPath(fileName).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct statx st {};
    // The times are read from the open descriptor (an empty path with AT_EMPTY_PATH), so they
    // belong to the file that was opened. The descriptor is closed before the result is checked,
    // so it is closed on both paths.
    bool ok = statx(fd, "", AT_EMPTY_PATH, STATX_ATIME | STATX_MTIME | STATX_BTIME, &st) == 0;
    close(fd);
    if (!ok) {
        return false;
    }
    // stx_mask reports whether the file system filled in the birth time; without it, the write
    // time is used.
    creation = ToLocal((st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_mtime);
    lastAccess = ToLocal(st.stx_atime);
    lastWrite = ToLocal(st.stx_mtime);
    return true;
}
