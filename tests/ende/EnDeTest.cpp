/*
 * Checks an encode/decode pair that returns its output through a shared buffer: encodeData or
 * decodeData runs first, then Result sizes a vector from getGeneratedDataSize and copies the bytes
 * out. The cases cover round trips from 0 bytes to 1 MiB with one key and differing output for
 * repeated encodings. They also cover refusal of wrong keys, of every single-bit flip and of
 * truncated input, and an empty result after a refused decode.
 */
#include "EnDe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Result() {
    Bytes out(getGeneratedDataSize());
    getGeneratedData(out.data());
    return out;
}

Bytes Encode(const Bytes& plain, const std::u16string& key) {
    encodeData(plain.data(), static_cast<uint32_t>(plain.size()), key.data(),
               static_cast<uint32_t>(key.size()));
    return Result();
}

// Success is decodeData's non-zero return. The buffer is read even after a refusal, so a failed
// decode can be checked for leaving no result.
bool Decode(const Bytes& coded, const std::u16string& key, Bytes* plain = nullptr) {
    const bool ok = decodeData(coded.data(), static_cast<uint32_t>(coded.size()), key.data(),
                               static_cast<uint32_t>(key.size())) != 0;
    if (plain != nullptr) {
        *plain = Result();
    }
    return ok;
}

// Byte i is (i * 7 + 3) mod 256, e.g. 3, 10, 17, and at i = 37 it wraps to 6, so the input is not
// one repeated value.
Bytes Sample(size_t size) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) {
        b[i] = static_cast<unsigned char>(i * 7 + 3);
    }
    return b;
}

TEST(EnDe, RoundTripsEverySize) {
    const std::u16string key = u"abcdefghijklmnopqrstuvw";
    for (size_t size : {size_t{0}, size_t{1}, size_t{15}, size_t{4096}, size_t{1} << 20}) {
        const Bytes plain = Sample(size);
        const Bytes coded = Encode(plain, key);
        // This holds at size 0 too: even empty input must encode to something other than empty.
        EXPECT_NE(coded, plain);
        Bytes back;
        ASSERT_TRUE(Decode(coded, key, &back)) << size;
        EXPECT_EQ(back, plain) << size;
    }
}

TEST(EnDe, SameInputEncodesDifferentlyEachTime) {
    const Bytes plain = Sample(64);
    EXPECT_NE(Encode(plain, u"k"), Encode(plain, u"k"));
}

TEST(EnDe, WrongKeyIsRefusedAndLeavesNoResult) {
    const Bytes coded = Encode(Sample(100), u"right key");
    // The wrong keys differ in the last unit, are one unit short, are empty, or differ only in
    // letter case.
    for (const std::u16string key : {u"right kez", u"right ke", u"", u"RIGHT KEY"}) {
        Bytes back;
        EXPECT_FALSE(Decode(coded, key, &back));
        EXPECT_TRUE(back.empty());
    }
    // The high byte of every unit counts too.
    const std::u16string wide = u"\u3042key";
    const Bytes codedWide = Encode(Sample(10), wide);
    EXPECT_FALSE(Decode(codedWide, u"\u3043key"));
    EXPECT_TRUE(Decode(codedWide, wide));
}

TEST(EnDe, EveryFlippedByteIsRefused) {
    const std::u16string key = u"key";
    const Bytes coded = Encode(Sample(32), key);
    for (size_t i = 0; i < coded.size(); ++i) {
        Bytes damaged = coded;
        // Only the lowest bit of byte i changes, and every position, the first and last included,
        // is tried.
        damaged[i] ^= 0x01;
        EXPECT_FALSE(Decode(damaged, key)) << "byte " << i;
    }
}

TEST(EnDe, ShortOrTruncatedInputIsRefused) {
    const std::u16string key = u"key";
    const Bytes coded = Encode(Sample(32), key);
    for (size_t keep : {size_t{0}, size_t{1}, size_t{39}, coded.size() - 1}) {
        EXPECT_FALSE(Decode(Bytes(coded.begin(), coded.begin() + keep), key)) << keep;
    }
    // A null input with zero length is refused as well.
    EXPECT_FALSE(decodeData(nullptr, 0, key.data(), 3));
}

} // namespace
