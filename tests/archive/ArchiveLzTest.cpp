#include "ArchiveLzEncode.h"
#include "archive/ArchiveLzDecode.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A stream with the given head fields and codes.
Bytes Stream(uint32_t decodedSize, uint8_t escape, const Bytes& codes, int streamSizeDelta = 0) {
    Bytes s;
    for (int i = 0; i < 4; ++i) {
        s.push_back(static_cast<uint8_t>(decodedSize >> (8 * i)));
    }
    const uint32_t size = static_cast<uint32_t>(9 + codes.size() + streamSizeDelta);
    for (int i = 0; i < 4; ++i) {
        s.push_back(static_cast<uint8_t>(size >> (8 * i)));
    }
    s.push_back(escape);
    s.insert(s.end(), codes.begin(), codes.end());
    return s;
}

// Decodes into a buffer of exactly the decoded size; an empty optional for a refused stream.
std::optional<std::string> Decode(const Bytes& stream) {
    const int64_t size = ArchiveLzDecode(stream.data(), stream.size(), nullptr, 0);
    if (size < 0) {
        return std::nullopt;
    }
    std::string out(static_cast<size_t>(size), '\0');
    if (ArchiveLzDecode(stream.data(), stream.size(), reinterpret_cast<uint8_t*>(out.data()),
                        out.size()) != size) {
        return std::nullopt;
    }
    return out;
}

constexpr uint8_t E = 0x40; // '@'

TEST(ArchiveLzDecode, CodesDecodeAsTheFormatSays) {
    struct Case {
        const char* name;
        Bytes stream;
        std::string expected;
    };
    const Case cases[] = {
        {"empty stream", Stream(0, E, {}), ""},
        {"literals", Stream(3, E, {'a', 'b', 'c'}), "abc"},
        {"escape pair is the escape byte", Stream(3, E, {'a', E, E, 'b'}), "a@b"},
        // C = 0x41 above E: D = 0x40 = length 8 + 4, one-byte field.
        {"code above escape is shifted down", Stream(13, E, {'x', E, 0x41, 0x00}),
         std::string(13, 'x')},
        // C = 0x08 below E: D = 8 = length 1 + 4.
        {"code below escape is taken as is", Stream(6, E, {'y', E, 0x08, 0x00}), "yyyyyy"},
        // D = 6 << 3 = 48 (below E): length 10, distance 1.
        {"distance 1 repeats the last byte", Stream(11, E, {'z', E, 48, 0x00}),
         std::string(11, 'z')},
        // Distance 3, length 7: overlapping, the last three bytes repeat.
        {"overlapping copy", Stream(10, E, {'a', 'b', 'c', E, 3 << 3, 0x02}), "abcabcabca"},
        // The previous-distance code repeats distance 2 (field 1).
        {"previous distance repeats", Stream(11, E, {'a', 'b', E, 0 << 3, 0x01, 'c', E, 3}),
         "abababcbcbc"},
        // Before any back-reference the previous field is 0: distance 1.
        {"previous distance at the start is 1", Stream(5, E, {'q', E, 3}), "qqqqq"},
    };
    for (const auto& c : cases) {
        auto out = Decode(c.stream);
        ASSERT_TRUE(out.has_value()) << c.name;
        EXPECT_EQ(*out, c.expected) << c.name;
    }

    // Two- and three-byte distance fields.
    for (uint32_t distance : {259u, 70000u}) {
        Bytes codes;
        std::string expected;
        for (uint32_t i = 0; i < distance; ++i) {
            const uint8_t b = static_cast<uint8_t>('a' + i % 26);
            codes.push_back(b);
            expected.push_back(static_cast<char>(b));
        }
        const uint32_t field = distance - 1;
        codes.push_back(E);
        codes.push_back(distance > 0x10000 ? 2 : 1); // length 4
        codes.push_back(static_cast<uint8_t>(field));
        codes.push_back(static_cast<uint8_t>(field >> 8));
        if (distance > 0x10000) {
            codes.push_back(static_cast<uint8_t>(field >> 16));
        }
        expected += expected.substr(0, 4);
        auto out = Decode(Stream(static_cast<uint32_t>(expected.size()), E, codes));
        ASSERT_TRUE(out.has_value()) << distance;
        EXPECT_EQ(*out, expected) << distance;
    }
}

TEST(ArchiveLzDecode, LongestCopyIs8195Bytes) {
    // D = 31 << 3 | 4 = 252 (above E, so written as 253), extension byte 255: length 8191 + 4.
    auto out = Decode(Stream(8196, E, {'m', E, 253, 0xFF, 0x00}));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, std::string(8196, 'm'));
}

TEST(ArchiveLzDecode, SizeOnlyWithoutOutput) {
    const Bytes s = Stream(1234, E, {});
    EXPECT_EQ(ArchiveLzDecode(s.data(), s.size(), nullptr, 0), 1234);
}

TEST(ArchiveLzDecode, DamagedStreamsAreRefused) {
    struct Case {
        const char* name;
        Bytes stream;
    };
    const Case cases[] = {
        {"head cut short", Bytes{1, 0, 0, 0, 9, 0, 0}},
        {"stream size beyond the bytes", Stream(1, E, {'a'}, 5)},
        {"stream size below the head", Stream(0, E, {}, -1)},
        {"escape at the end", Stream(2, E, {'a', E})},
        {"extension byte missing", Stream(40, E, {'a', E, 4})},
        {"distance field cut short", Stream(300, E, {'a', E, 1, 0x00})},
        {"reference before the start", Stream(6, E, {'a', E, 0, 0x05})},
        {"reference at an empty output", Stream(4, E, {E, 0, 0x00})},
        {"copy past the decoded size", Stream(4, E, {'a', E, 0, 0x00})},
        {"literals past the decoded size", Stream(2, E, {'a', 'b', 'c'})},
        {"output short of the decoded size", Stream(5, E, {'a', 'b'})},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out(64 * 1024);
        EXPECT_EQ(ArchiveLzDecode(c.stream.data(), c.stream.size(), out.data(), out.size()), -1)
            << c.name;
    }
    // An output buffer smaller than the decoded size.
    const Bytes s = Stream(3, E, {'a', 'b', 'c'});
    uint8_t small[2];
    EXPECT_EQ(ArchiveLzDecode(s.data(), s.size(), small, sizeof(small)), -1);
}

// Counts the back-references of a stream by distance code (0 to 3).
std::array<int, 4> CountCodes(const Bytes& s) {
    std::array<int, 4> counts{};
    const uint8_t esc = s[8];
    for (size_t i = 9; i < s.size();) {
        if (s[i++] != esc) {
            continue;
        }
        const uint8_t c = s[i++];
        if (c == esc) {
            continue;
        }
        const uint32_t d = c > esc ? c - 1u : c;
        i += (d & 4) ? 1 : 0;
        i += (d & 3) == 3 ? 0 : (d & 3) + 1;
        ++counts[d & 3];
    }
    return counts;
}

Bytes RoundTrip(const Bytes& data) {
    const Bytes s = ArchiveLzEncode(data.data(), data.size());
    Bytes out(data.size());
    EXPECT_EQ(ArchiveLzDecode(s.data(), s.size(), out.data(), out.size()),
              static_cast<int64_t>(data.size()));
    EXPECT_EQ(out, data);
    return s;
}

TEST(ArchiveLzEncode, RoundTripsAndFindsRepeats) {
    std::mt19937 rng(7);
    Bytes random(50000);
    for (auto& b : random) {
        b = static_cast<uint8_t>(rng());
    }
    RoundTrip({});
    RoundTrip({'a'});
    RoundTrip(random);

    const Bytes zeros(100000, 0);
    EXPECT_LT(RoundTrip(zeros).size(), 100u);

    // Every byte value, so the escape byte occurs in the data, repeated with small changes:
    // the repeats after each change lie at the distance just used.
    Bytes rows;
    for (int row = 0; row < 200; ++row) {
        for (int i = 0; i < 256; ++i) {
            rows.push_back(static_cast<uint8_t>(i));
        }
        rows[rows.size() - 1 - row % 200] ^= 0x5A;
    }
    const Bytes s = RoundTrip(rows);
    EXPECT_LT(s.size(), rows.size() / 4);
    EXPECT_GT(CountCodes(s)[3], 50);

    // Repeats farther back than 64 KiB need the three-byte field.
    Bytes far(random.begin(), random.begin() + 40000);
    Bytes filler(80000);
    for (auto& b : filler) {
        b = static_cast<uint8_t>(rng());
    }
    far.insert(far.end(), filler.begin(), filler.end());
    far.insert(far.end(), random.begin(), random.begin() + 40000);
    const Bytes fs = RoundTrip(far);
    EXPECT_LT(fs.size(), far.size() - 30000);
    EXPECT_GT(CountCodes(fs)[2], 0);
}

TEST(ArchiveLzEncode, LongRunsAvoidTheUnwritableCode) {
    // Lengths whose low five bits of the field are all ones cannot use the previous-distance
    // code; runs of every length around them must still round-trip.
    for (size_t n : {35u + 32u, 8195u, 8195u * 3 + 1, 1024u + 36u}) {
        Bytes data(n, 'r');
        data.insert(data.begin(), {'s', 't'});
        for (size_t i = 0; i < n; i += 997) {
            data.insert(data.end(), {'s', 't', 'r', 'r', 'r', 'r'});
        }
        RoundTrip(data);
    }
}

} // namespace
