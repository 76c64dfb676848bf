/*
 * Expands a printf-style UTF-16 format by walking it one code unit at a time. Literal units are
 * copied. Each conversion's flags, width, precision and length modifiers are collected into a
 * narrow printf pattern, which Number formats with snprintf before widening the ASCII result. %c
 * and %s work on UTF-16 directly through Pad, because snprintf cannot take char16_t text.
 */
#include "text/Format.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace kit {

namespace {

// Pads to width with spaces, after the text when left is set and before it otherwise. For example,
// "ab" with width 5 gains three spaces. Text already at least width long is copied unchanged.
void Pad(std::u16string& out, std::u16string_view text, int width, bool left) {
    size_t pad = width > 0 && static_cast<size_t>(width) > text.size() ? width - text.size() : 0;
    if (!left) {
        out.append(pad, u' ');
    }
    out.append(text);
    if (left) {
        out.append(pad, u' ');
    }
}

// Formats one number with the C library and widens its ASCII result.
template <class T> void Number(std::u16string& out, const std::string& pattern, T value) {
    // The first call only measures. n excludes the terminator, which is why the buffer holds n + 1
    // units and only n of them are appended.
    int n = std::snprintf(nullptr, 0, pattern.c_str(), value);
    if (n <= 0) {
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::snprintf(buffer.data(), buffer.size(), pattern.c_str(), value);
    out.append(buffer.begin(), buffer.begin() + n);
}

} // namespace

std::u16string FormatText(const char16_t* format, va_list args) {
    std::u16string out;
    if (!format) {
        return out;
    }
    va_list ap;
    va_copy(ap, args);
    for (const char16_t* p = format; *p;) {
        if (*p != u'%') {
            out += *p++;
            continue;
        }
        const char16_t* start = p++;
        std::string flags;
        while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0') {
            flags += static_cast<char>(*p++);
        }
        int width = -1, precision = -1;
        if (*p == u'*') {
            width = va_arg(ap, int);
            // As in printf, a negative width passed through '*' means left justification with its
            // absolute value: -4 becomes '-' with width 4.
            if (width < 0) {
                flags += '-';
                width = -width;
            }
            ++p;
        } else {
            // Digits stop being read once the value reaches 10000. Any later digit is then taken
            // as the conversion character.
            for (width = 0; *p >= u'0' && *p <= u'9' && width < 10000; ++p) {
                width = width * 10 + (*p - u'0');
            }
        }
        if (*p == u'.') {
            ++p;
            if (*p == u'*') {
                // A negative precision passed through '*' stays negative and is left out of the
                // pattern, so it acts as if no precision had been given.
                precision = va_arg(ap, int);
                ++p;
            } else {
                for (precision = 0; *p >= u'0' && *p <= u'9' && precision < 10000; ++p) {
                    precision = precision * 10 + (*p - u'0');
                }
            }
        }
        int longs = 0;
        bool longDouble = false;
        while (*p == u'h' || *p == u'l' || *p == u'L' || *p == u'z' || *p == u'j' || *p == u't') {
            // "l" counts 1, while "ll", "z", "j" and "t" reach 2 or more and select long long. "h"
            // counts 0, so such values are read as the promoted int.
            longs += *p == u'l' ? 1 : (*p == u'z' || *p == u'j' || *p == u't') ? 2 : 0;
            longDouble |= *p == u'L';
            ++p;
        }
        std::string pattern = "%" + flags;
        // A width of 0 means none was given, since a leading '0' has already been taken as a flag.
        if (width > 0) {
            pattern += std::to_string(width);
        }
        if (precision >= 0) {
            pattern += '.';
            pattern += std::to_string(precision);
        }
        bool left = flags.find('-') != std::string::npos;
        // A format that ends after '%' or its modifiers gives '\0' here. The default branch copies
        // the rest as written, and the loop then stops at the terminator.
        char16_t conversion = *p ? *p++ : u'\0';
        switch (conversion) {
        case u'd':
        case u'i':
            if (longs >= 2) {
                Number(out, pattern + "lld", va_arg(ap, long long));
            } else if (longs == 1) {
                Number(out, pattern + "ld", va_arg(ap, long));
            } else {
                Number(out, pattern + "d", va_arg(ap, int));
            }
            break;
        case u'u':
        case u'x':
        case u'X':
        case u'o': {
            char c = static_cast<char>(conversion);
            if (longs >= 2) {
                Number(out, pattern + "ll" + c, va_arg(ap, unsigned long long));
            } else if (longs == 1) {
                Number(out, pattern + "l" + c, va_arg(ap, unsigned long));
            } else {
                Number(out, pattern + c, va_arg(ap, unsigned int));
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
        case u'A': {
            char c = static_cast<char>(conversion);
            if (longDouble) {
                Number(out, pattern + "L" + c, va_arg(ap, long double));
            } else {
                Number(out, pattern + c, va_arg(ap, double));
            }
            break;
        }
        case u'p':
            Number(out, pattern + "p", va_arg(ap, void*));
            break;
        case u'c': {
            // The int argument keeps only its low 16 bits, so one UTF-16 unit is written.
            char16_t unit = static_cast<char16_t>(va_arg(ap, int));
            Pad(out, std::u16string_view(&unit, 1), width, left);
            break;
        }
        case u's': {
            const char16_t* s = va_arg(ap, const char16_t*);
            // A null string shows as "(null)". Precision counts UTF-16 units, not characters.
            std::u16string_view text = s ? std::u16string_view(s) : std::u16string_view(u"(null)");
            if (precision >= 0 && static_cast<size_t>(precision) < text.size()) {
                text = text.substr(0, precision);
            }
            Pad(out, text, width, left);
            break;
        }
        case u'%':
            out += u'%';
            break;
        default: // unknown (and %n, which would write): shown as written
            out.append(start, p);
            break;
        }
    }
    va_end(ap);
    return out;
}

} // namespace kit
