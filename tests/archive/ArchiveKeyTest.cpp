/*
 * Checks how a key string becomes the twelve-byte working key: short keys repeat, long keys are
 * cut, and a null or empty key takes the fill value. The XOR test pins that each byte is combined
 * with the key byte chosen by its absolute position modulo 12, so a stream can be processed in
 * pieces. The last test checks the stored key string in code page 932, and that a refused string
 * keeps the previous one.
 */
#include "archive/ArchiveKey.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

TEST(ArchiveKey, ShortKeysRepeatToTwelveBytes) {
    // "abcde" fills the key as abcde abcde ab before the per-byte operations.
    EXPECT_EQ(ArchiveDeriveKey("abcde"), ArchiveDeriveKey("abcdeabcdeab"));
    EXPECT_EQ(ArchiveDeriveKey("x"), ArchiveDeriveKey("xxxxxxxxxxxx"));
    EXPECT_NE(ArchiveDeriveKey("abcde"), ArchiveDeriveKey("abcdeabcdeac"));
}

TEST(ArchiveKey, LongKeysUseTheirFirstTwelveBytes) {
    EXPECT_EQ(ArchiveDeriveKey("0123456789ABCDEFG"), ArchiveDeriveKey("0123456789AB"));
    EXPECT_NE(ArchiveDeriveKey("0123456789AB"), ArchiveDeriveKey("0123456789AC"));
}

TEST(ArchiveKey, NoKeyAndEmptyKeyUseTheFillValue) {
    const dxa::WorkingKey none = ArchiveDeriveKey(nullptr);
    EXPECT_EQ(ArchiveDeriveKey(""), none);
    const char fill[] = {static_cast<char>(dxa::kNoKeyFill), 0};
    EXPECT_EQ(ArchiveDeriveKey(fill), none);
    EXPECT_NE(none, dxa::kFallbackKey);
}

TEST(ArchiveKey, EveryByteHasItsOwnOperation) {
    // The same byte twelve times must not give twelve equal key bytes.
    const dxa::WorkingKey k = ArchiveDeriveKey("AAAAAAAAAAAA");
    int distinct = 0;
    for (size_t i = 1; i < k.size(); ++i) {
        distinct += k[i] != k[0];
    }
    EXPECT_GT(distinct, 6);
}

TEST(ArchiveKey, XorInPiecesEqualsXorInOne) {
    const dxa::WorkingKey key = ArchiveDeriveKey("piece");
    std::vector<uint8_t> whole(1000);
    std::iota(whole.begin(), whole.end(), 0);
    std::vector<uint8_t> pieces = whole;
    // Starts past 2^32, so the position modulo 12 is checked on the full 64-bit value.
    const uint64_t start = 0x1'0000'0007ull; // beyond 32 bits
    ArchiveXorAtPosition(whole.data(), whole.size(), start, key);
    // Cuts at 0 and 1000 leave an empty piece on one side, and cuts at 12 and 13 fall on a key
    // period and just past it.
    for (size_t cut : {0, 1, 5, 12, 13, 100, 999, 1000}) {
        std::vector<uint8_t> p = pieces;
        ArchiveXorAtPosition(p.data(), cut, start, key);
        ArchiveXorAtPosition(p.data() + cut, p.size() - cut, start + cut, key);
        EXPECT_EQ(p, whole) << "cut at " << cut;
    }
    // Byte by byte, as the rule states it.
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i] ^ key[(start + i) % 12], whole[i]);
    }
}

TEST(ArchiveKey, StoreKeepsTwelveBytesAndClears) {
    ASSERT_EQ(SetDXArchiveKeyString(u"0123456789ABCDEFG"), 0);
    EXPECT_EQ(ArchiveStoredKey(), "0123456789AB");
    ASSERT_EQ(SetDXArchiveKeyString(u"short"), 0);
    EXPECT_EQ(ArchiveStoredKey(), "short");
    // Code page 932: a kana is two bytes.
    ASSERT_EQ(SetDXArchiveKeyString(u"アイ"), 0);
    EXPECT_EQ(ArchiveStoredKey(), "\x83\x41\x83\x43");
    // A refused string returns -1 and leaves the stored key unchanged.
    EXPECT_EQ(SetDXArchiveKeyString(u"\U0001F600"), -1); // nothing in 932 holds it
    EXPECT_EQ(ArchiveStoredKey(), "\x83\x41\x83\x43");
    ASSERT_EQ(SetDXArchiveKeyString(nullptr), 0);
    EXPECT_FALSE(ArchiveStoredKey().has_value());
}

} // namespace
