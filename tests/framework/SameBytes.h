// Byte-for-byte equality of two files' contents that, when they differ, tells the sizes and the
// first differing offset instead of printing both files.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <optional>

#include <gtest/gtest.h>

// Any two contiguous byte containers: std::string, std::vector<uint8_t>.
template <class Actual, class Expected>
::testing::AssertionResult SameBytes(const Actual& actual, const Expected& expected) {
    const auto* a = reinterpret_cast<const unsigned char*>(actual.data());
    const auto* e = reinterpret_cast<const unsigned char*>(expected.data());
    const size_t common = std::min(actual.size(), expected.size());
    const size_t at = std::mismatch(a, a + common, e).first - a;
    if (at == common && actual.size() == expected.size()) {
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << actual.size() << " bytes, expected " << expected.size();
    if (at == common) {
        return failure << "; the same up to offset " << at;
    }
    char bytes[32];
    std::snprintf(bytes, sizeof bytes, " (0x%02X, expected 0x%02X)", a[at], e[at]);
    return failure << "; first difference at offset " << at << bytes;
}

// A file read into an optional: none is no file, unlike any contents.
template <class Actual, class Expected>
::testing::AssertionResult SameBytes(const std::optional<Actual>& actual,
                                     const Expected& expected) {
    if (!actual) {
        return ::testing::AssertionFailure() << "no file, expected " << expected.size() << " bytes";
    }
    return SameBytes(*actual, expected);
}
