/*
 * Implements FormatWide by walking the UTF-16 format one unit at a time. Plain units are copied as
 * they are. Each '%' specification is parsed into flags, width, precision and length, then rebuilt
 * as a narrow pattern for snprintf for numbers and pointers. %c and %s are padded here, so UTF-16
 * text never goes through the narrow library. Arguments are read in order from one va_copy of the
 * caller's list, and the UTF-8 conversions hand straight to the kit.
 */
#include "base/WideFormat.h"

#include "kit/kit.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Widens each byte to one UTF-16 unit. The unsigned cast keeps bytes above 127 from turning into
// negative values.
void AppendAscii(std::u16string& out, const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        out += static_cast<char16_t>(static_cast<unsigned char>(s[i]));
    }
}

// Formats one numeric conversion with the narrow C library (the text it makes is ASCII).
template <class T> void AppendNumber(std::u16string& out, const std::string& pattern, T value) {
    char small[64];
    // Most results fit the 64-byte buffer. snprintf returns the full length it needs, so a longer
    // result, such as one with a width of 100, is formatted again into a vector of exactly n + 1
    // bytes.
    int n = std::snprintf(small, sizeof small, pattern.c_str(), value);
    if (n < 0) {
        return;
    }
    if (static_cast<size_t>(n) < sizeof small) {
        AppendAscii(out, small, static_cast<size_t>(n));
        return;
    }
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::snprintf(big.data(), big.size(), pattern.c_str(), value);
    AppendAscii(out, big.data(), static_cast<size_t>(n));
}

void AppendPadded(std::u16string& out, std::u16string_view text, int width, bool left) {
    // A width of -1 (none), or one no larger than the text, gives no padding. Width 5 with u"ab"
    // gives three spaces: after the text when left-aligned, before it otherwise.
    size_t pad = width > 0 && static_cast<size_t>(width) > text.size() ? width - text.size() : 0;
    if (!left) {
        out.append(pad, u' ');
    }
    out += text;
    if (left) {
        out.append(pad, u' ');
    }
}

bool IsFlag(char16_t c) {
    return c == u'-' || c == u'+' || c == u' ' || c == u'#' || c == u'0';
}

} // namespace

std::u16string FormatWide(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::u16string out = FormatWideV(format, args);
    va_end(args);
    return out;
}

std::u16string FormatWideV(const char16_t* format, va_list args) {
    std::u16string out;
    if (!format) {
        return out;
    }
    va_list ap;
    // Works on a copy so the caller's list stays usable; the copy is ended once after the loop.
    va_copy(ap, args);
    const char16_t* p = format;
    while (*p) {
        if (*p != u'%') {
            out += *p++;
            continue;
        }
        // start keeps the '%' so that an unfinished or unknown specification can be copied back
        // exactly as written.
        const char16_t* start = p++;
        std::string flags;
        while (IsFlag(*p)) {
            flags += static_cast<char>(*p++);
        }
        int width = -1;
        if (*p == u'*') {
            width = va_arg(ap, int);
            if (width < 0) {
                flags += '-';
                // A negative '*' width means left alignment with the absolute value. INT32_MIN has
                // no positive counterpart in int, so it is held at INT32_MAX.
                width = width == INT32_MIN ? INT32_MAX : -width;
            }
            ++p;
        } else if (*p >= u'0' && *p <= u'9') {
            width = 0;
            while (*p >= u'0' && *p <= u'9') {
                // Digits stop being added once the value reaches 100000, so a width of 1234567 is
                // kept as 123456 and cannot overflow.
                width = width < 100000 ? width * 10 + (*p - u'0') : width;
                ++p;
            }
        }
        int precision = -1;
        if (*p == u'.') {
            ++p;
            precision = 0;
            if (*p == u'*') {
                // A negative '*' precision stays negative, and the later checks then treat it as
                // if no precision had been given.
                precision = va_arg(ap, int);
                ++p;
            } else {
                while (*p >= u'0' && *p <= u'9') {
                    precision = precision < 100000 ? precision * 10 + (*p - u'0') : precision;
                    ++p;
                }
            }
        }
        std::string length;
        while (*p == u'h' || *p == u'l' || *p == u'j' || *p == u'z' || *p == u't' || *p == u'L') {
            length += static_cast<char>(*p++);
        }
        char16_t conv = *p;
        if (conv == 0) {
            out.append(start, p); // a lone '%' at the end stays as it is
            break;
        }
        ++p;
        // The length modifier is left out here and added only for the conversions that pass
        // through snprintf.
        std::string pattern = "%" + flags;
        if (width >= 0) {
            pattern += std::to_string(width);
        }
        if (precision >= 0) {
            pattern += '.';
            pattern += std::to_string(precision);
        }
        bool left = flags.find('-') != std::string::npos;
        switch (conv) {
        case u'%':
            out += u'%';
            break;
        case u'c':
            // %c and %s use the width and only the '-' flag; the other flags are not applied to
            // them.
            AppendPadded(out, std::u16string(1, static_cast<char16_t>(va_arg(ap, int))), width,
                         left);
            break;
        case u's': {
            const char16_t* s = va_arg(ap, const char16_t*);
            std::u16string_view text = s ? std::u16string_view(s) : u"(null)";
            if (precision >= 0 && static_cast<size_t>(precision) < text.size()) {
                text = text.substr(0, precision);
            }
            AppendPadded(out, text, width, left);
            break;
        }
        case u'd':
        case u'i':
        case u'u':
        case u'o':
        case u'x':
        case u'X': {
            // The va_arg type must match the length modifier: long long for ll and j, long for l,
            // z and t, and int otherwise.
            pattern += length + static_cast<char>(conv);
            if (length == "ll" || length == "j") {
                AppendNumber(out, pattern, va_arg(ap, long long));
            } else if (length == "l" || length == "z" || length == "t") {
                AppendNumber(out, pattern, va_arg(ap, long));
            } else {
                AppendNumber(out, pattern, va_arg(ap, int)); // hh and h are promoted to int
            }
            break;
        }
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            // For floating conversions only L changes the argument type; l is dropped from the
            // pattern because a float argument arrives as a double anyway.
            if (length == "L") {
                AppendNumber(out, pattern + "L" + static_cast<char>(conv), va_arg(ap, long double));
            } else {
                AppendNumber(out, pattern + static_cast<char>(conv), va_arg(ap, double));
            }
            break;
        case u'p':
            AppendNumber(out, pattern + "p", va_arg(ap, void*));
            break;
        default:
            // An unknown conversion is copied as written, letter included; any '*' arguments it
            // named have already been read.
            out.append(start, p);
            break;
        }
    }
    va_end(ap);
    return out;
}

void TruncateUnits(std::u16string& text, size_t maxUnits) {
    if (text.size() <= maxUnits) {
        return;
    }
    size_t n = maxUnits;
    // Checks whether the last kept unit is a high surrogate whose low half would be cut off. With
    // maxUnits 3 and the units a, b, D83D, DE00, both halves go and two units remain.
    if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] < 0xDC00) {
        --n; // keep no half of a pair
    }
    text.resize(n);
}

std::string ToUtf8(std::u16string_view text) {
    // Both conversions are the kit's, so invalid input is handled by its rules.
    return kit::ToUtf8(text);
}

std::u16string FromUtf8(std::string_view text) {
    return kit::FromUtf8(text);
}
