#include "base/WideNumber.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool IsSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The leading white space skipped and the ASCII run that follows, which holds every unit a
// number can use; the C library then parses it.
std::string NumberPrefix(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) {
        ++i;
    }
    std::string out;
    for (; i < text.size() && text[i] > 0x20 && text[i] < 0x7F; ++i) {
        out.push_back(static_cast<char>(text[i]));
    }
    return out;
}

} // namespace

int32_t WideToLong(std::u16string_view text) {
    const std::string prefix = NumberPrefix(text);
    const long long value = std::strtoll(prefix.c_str(), nullptr, 10);
    return SaturateToInt32(value);
}

int32_t SaturateToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int32_t ClampToInt32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return INT32_MAX;
    }
    if (value <= -2147483648.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

double WideToDouble(std::u16string_view text) {
    const std::string prefix = NumberPrefix(text);
    return std::strtod(prefix.c_str(), nullptr);
}
