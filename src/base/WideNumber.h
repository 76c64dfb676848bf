// Number conversion over UTF-16 text with the C library's rules, which the game's tables rely
// on (the wide functions of the host assume a 32-bit wchar_t).
#pragma once

#include <cstdint>
#include <string_view>

// Base 10 as wcstol does: leading white space, an optional sign, digits up to the first other
// unit; 0 when there are none. Held to the 32-bit range.
int32_t WideToLong(std::u16string_view text);
// As wcstod / wide atof does: 0.0 when the text does not begin with a number.
double WideToDouble(std::u16string_view text);
// A double truncated toward zero and held to the 32-bit range; NaN gives 0. Every conversion
// of a computed position or size to an integer goes through it: out of range it is undefined.
int32_t ClampToInt32(double value);
// A sum or product of 32-bit numbers, computed in 64 bits, held to the 32-bit range: counts read
// from saves and tables may be anything.
int32_t SaturateToInt32(int64_t value);
