/*
 * Checks WideToLong and WideToDouble against C-library parsing of UTF-16 text, and ClampToInt32's
 * conversion of doubles.
 */
#include "base/WideNumber.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

namespace {

struct NumberCase {
    std::u16string text;
    int32_t integer;
    double real;
};

TEST(WideNumber, ReadsAsTheCLibraryDoes) {
    // Leading ASCII white space and one sign are skipped, reading stops at the first unit that
    // cannot continue the number, and text with no digits gives 0. Integers saturate at the int32
    // limits, while only the real parser takes hex and exponents, so "0x1A" gives 0 and 26.
    const NumberCase cases[] = {
        {u"", 0, 0.0},
        {u"abc", 0, 0.0},
        {u"12abc", 12, 12.0},
        {u"1.5", 1, 1.5},
        {u"-2.75", -2, -2.75},
        {u"  \t+7", 7, 7.0},
        {u"\r\n 42 ", 42, 42.0},
        {u"- 5", 0, 0.0},
        {u"0x1A", 0, 26.0},
        {u"1e3", 1, 1000.0},
        {u".5", 0, 0.5},
        {u"99999999999", 2147483647, 99999999999.0},
        {u"-99999999999", -2147483648, -99999999999.0},
        {u"\u30003", 0, 0.0}, // an ideographic space is no white space here
        {u"3\u3042", 3, 3.0},
    };
    for (const NumberCase& c : cases) {
        // Narrowing each unit to a char keeps the ASCII cases readable in the failure message.
        EXPECT_EQ(WideToLong(c.text), c.integer) << std::string(c.text.begin(), c.text.end());
        EXPECT_DOUBLE_EQ(WideToDouble(c.text), c.real) << std::string(c.text.begin(), c.text.end());
    }
}

// Truncation toward zero, held to the 32-bit range; NaN gives 0.
TEST(WideNumber, ClampToInt32HoldsTheRange) {
    const std::pair<double, int32_t> cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {2147483646.5, 2147483646},
        {2147483647.0, 2147483647},
        {1e300, 2147483647},
        {std::numeric_limits<double>::infinity(), 2147483647},
        {-2147483648.9, -2147483648},
        {-1e300, -2147483648},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(ClampToInt32(value), expected) << value;
    }
}

} // namespace
