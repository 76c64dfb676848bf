/*
 * Tests a DXA-style archive reader by writing archives with ArchiveWriter, reopening them through
 * the reader and checking name lookup, folder walks, file reads and refusal of damaged input. Most
 * tests follow one order: build or write an archive, open it streamed, as a whole image or from
 * memory with key bytes from KeyBytes, then read entries through ArchiveFindEntry, ArchiveFileOpen
 * and ArchiveFileRead. The fixture's temporary folder holds each written archive and the reader's
 * log, which failure cases search for messages. One version 5 or 6 archive is built field by
 * field, so the reader is also checked against bytes the writer did not produce. Damage cases
 * patch single fields of a good archive, scrambled again at each field's own key position.
 */
#include "archive/DxaArchive.h"
#include "ArchiveCommand.h"
#include "ArchiveWriter.h"
#include "Reproducers.h"
#include "TempDir.h"
#include "archive/ArchiveKey.h"
#include "base/WideFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <iterator>
#include <random>
#include <thread>

namespace {

using Bytes = std::vector<uint8_t>;
using Options = ArchiveWriteOptions;

// The key text given to writers as keyText; readers get it as bytes through KeyBytes.
const std::u16string kDxaKey = u"Q7#kd8W!m2pZ&x";

// Each byte is the low 8 bits of one generator draw, so a seed always gives the same bytes and
// Samples() can be rebuilt for comparison.
Bytes RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& v : b) {
        v = static_cast<uint8_t>(rng());
    }
    return b;
}

// Rows of a picture-like pattern: compresses well.
Bytes PatternBytes(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        // Runs of 32 bytes alternate between 0x20 and 0xE0, and each 640-byte row adds (i / 640) %
        // 7: i = 0 gives 0x20, i = 32 gives 0xE0, i = 640 gives 0x21.
        b[i] = static_cast<uint8_t>((i % 64 < 32 ? 0x20 : 0xE0) + (i / 640) % 7);
    }
    return b;
}

// Options with only the key text set; version, key mode and compression keep their defaults.
Options Keyed() {
    Options o;
    o.keyText = kDxaKey;
    return o;
}

// The optional result is dereferenced directly; every key text passed here converts.
std::string KeyBytes(const std::u16string& text) {
    return *ArchiveKeyTextBytes(text);
}

void WriteBytes(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Reads until a call returns 0, so a 3001-byte file takes three full reads of 777 and one of 670.
Bytes ReadAll(DxaFile& f) {
    Bytes out;
    uint8_t buf[777];
    size_t n;
    while ((n = ArchiveFileRead(f, buf, sizeof(buf))) > 0) {
        out.insert(out.end(), buf, buf + n);
    }
    return out;
}

// The bytes of one file of an open archive, or none when it does not open.
std::optional<Bytes> ReadFile(DxaArchive& a, std::u16string_view path) {
    DxaFile f;
    // A nonzero result is a failed open; false asks for a synchronous read, unlike the async test
    // below.
    if (ArchiveFileOpen(f, a, path, false) != 0) {
        return std::nullopt;
    }
    return ReadAll(f);
}

// The test fixture's files, as written and as looked up.
struct Sample {
    // The name as added to the writer, also used unchanged for lookup.
    const char16_t* path;
    Bytes data;
};

// The paths mix both separators, upper and lower case folders, non-ASCII names and one empty file,
// and every call rebuilds the same bytes.
std::vector<Sample> Samples() {
    return {
        {u"a.bin", RandomBytes(3001, 1)},
        {u"Img\\chara\\Body", PatternBytes(20000)},
        {u"Img\\chara\\Arm", PatternBytes(700)},
        {u"img2/empty", {}},
        {u"sound\\se\\click.ogg", RandomBytes(517, 2)},
        {u"画像\\顔.png", PatternBytes(999)},
    };
}

ArchiveWriter SampleWriter() {
    ArchiveWriter w;
    for (auto& s : Samples()) {
        EXPECT_TRUE(w.AddFile(s.path, s.data));
    }
    // A folder with no entries, so the archive also holds an empty directory record.
    EXPECT_TRUE(w.AddDirectory(u"img2\\nothing"));
    return w;
}

// A named change to the bytes of a good archive.
struct Damage {
    // Shown with each failed expectation to tell the cases apart.
    const char* name;
    // Edits the good archive's bytes in place.
    std::function<void(Bytes&)> damage;
};

class DxaArchiveTest : public ::testing::Test {
protected:
    // Writes the archive and opens it streamed with the given key text (bytes).
    bool WriteAndOpen(const ArchiveWriter& w, const Options& o, const char* key,
                      const char* name = "t.dxa") {
        // A write failure shows the writer's message but the open is still tried.
        std::string error;
        EXPECT_TRUE(w.WriteFile(dir_.Path() / name, o, &error)) << error;
        // archive_ is reused, so tests that open more than once close it first; a null key opens
        // without a key.
        return ArchiveOpenStream(archive_, (dir_.Path() / name).u16string(), key) == 0;
    }
    // The reader writes its messages to gamelog.txt in the temporary folder, and failure tests
    // search it.
    std::string Log() const { return TempDir::Read(dir_.Path() / "gamelog.txt"); }
    // Writes good with the damage done to it as file, with an empty log; the damaged bytes.
    Bytes WriteDamaged(const Bytes& good, const Damage& d, const char* file) {
        Bytes bad = good;
        d.damage(bad);
        WriteBytes(dir_.Path() / file, bad);
        // Removing the log makes later searches see only messages from the next open.
        std::filesystem::remove(dir_.Path() / "gamelog.txt");
        return bad;
    }

    // Holds every written archive and the log for one test.
    TempDir dir_;
    // Shared by the tests' opens; ArchiveClose must run before it is opened again.
    DxaArchive archive_;
};

TEST_F(DxaArchiveTest, RoundTripsEveryVersionKeyAndStorage) {
    const std::string key = KeyBytes(kDxaKey);
    const ArchiveWriter w = SampleWriter();
    // Versions 0 and 1 are tried uncompressed only; the skip below drops their Always cases.
    for (int version = 0; version <= 6; ++version) {
        for (auto keyMode : {Options::Key::Text, Options::Key::None}) {
            for (auto compression : {Options::Compression::Never, Options::Compression::Always}) {
                if (version < 2 && compression == Options::Compression::Always) {
                    continue;
                }
                SCOPED_TRACE(testing::Message()
                             << "version " << version << " key " << (keyMode == Options::Key::Text)
                             << " compressed " << (compression == Options::Compression::Always));
                Options o;
                o.version = version;
                o.key = keyMode;
                o.keyText = kDxaKey;
                o.compression = compression;
                // Closes the open from the previous combination before reopening the rewritten
                // t.dxa.
                ArchiveClose(archive_);
                ASSERT_TRUE(
                    WriteAndOpen(w, o, keyMode == Options::Key::Text ? key.c_str() : nullptr));
                // The reader reports the version that was written.
                EXPECT_EQ(archive_.Version(), version);
                for (const auto& s : Samples()) {
                    auto entry = ArchiveFindEntry(archive_, s.path);
                    ASSERT_TRUE(entry.has_value()) << std::string(s.path, s.path + 3);
                    // Empty files are stored plain whatever the option.
                    EXPECT_EQ(entry->compressed,
                              compression == Options::Compression::Always && !s.data.empty());
                    EXPECT_EQ(ReadFile(archive_, s.path), s.data);
                }
            }
        }
    }
}

// Lookup folds only a to z: full-width letters keep their case, separators may be either slash.
TEST_F(DxaArchiveTest, NamesAreMatchedWithAToZFolded) {
    ArchiveWriter w;
    ASSERT_TRUE(w.AddFile(u"IMG\\a.png", {1}));
    ASSERT_TRUE(w.AddFile(u"IMG\\ａ.png", {2})); // full-width a: not folded
    ASSERT_TRUE(w.AddFile(u"Dir\\Sub\\x", {3}));
    // The writer refuses a second name that folds to an existing one, returning false.
    EXPECT_FALSE(w.AddFile(u"img\\A.PNG", {9})); // the same name to the reader
    ASSERT_TRUE(WriteAndOpen(w, Keyed(), KeyBytes(kDxaKey).c_str()));

    EXPECT_EQ(ReadFile(archive_, u"img\\A.PNG"), Bytes{1});
    EXPECT_EQ(ReadFile(archive_, u"IMG/a.png"), Bytes{1});
    EXPECT_EQ(ReadFile(archive_, u"img\\ａ.PNG"), Bytes{2});
    // Full-width A differs from full-width a, so this lookup finds nothing.
    EXPECT_FALSE(ReadFile(archive_, u"img\\Ａ.png").has_value());
    EXPECT_EQ(ReadFile(archive_, u"dir/SUB/X"), Bytes{3});
    // The name as written is kept for listing.
    auto entry = ArchiveFindEntry(archive_, u"img\\A.PNG");
    ASSERT_TRUE(entry.has_value());
    // Lookup matched "A.PNG" but the entry's stored name keeps the writer's case.
    EXPECT_EQ(ArchiveEntryName(archive_, *entry), u"a.png");
}

TEST_F(DxaArchiveTest, PathWalkRules) {
    ArchiveWriter w;
    ASSERT_TRUE(w.AddFile(u"A", {7}));
    ASSERT_TRUE(w.AddFile(u"d\\e\\f", {8}));
    ASSERT_TRUE(WriteAndOpen(w, Keyed(), KeyBytes(kDxaKey).c_str()));

    // A folder is not a file.
    EXPECT_FALSE(ArchiveFindEntry(archive_, u"d").has_value());
    EXPECT_FALSE(ArchiveFindEntry(archive_, u"d\\e").has_value());
    // A trailing separator still names the folder, not a file.
    EXPECT_FALSE(ArchiveFindEntry(archive_, u"d\\e\\").has_value());
    // A component that is a file ends the walk and is taken as the file.
    EXPECT_EQ(ReadFile(archive_, u"A\\B"), Bytes{7});
    EXPECT_EQ(ReadFile(archive_, u"/d/e/f"), Bytes{8});
    // f lies under e, not directly under d.
    EXPECT_FALSE(ArchiveFindEntry(archive_, u"d\\f").has_value());

    // Changing folders, and the lookups relative to the current one.
    EXPECT_EQ(ArchiveChangeDirectory(archive_, u"..", true, nullptr), -1);
    ASSERT_EQ(ArchiveChangeDirectory(archive_, u"D\\E", true, nullptr), 0);
    EXPECT_EQ(ReadFile(archive_, u"F"), Bytes{8});
    ASSERT_EQ(ArchiveChangeDirectory(archive_, u"..", true, nullptr), 0);
    EXPECT_EQ(ReadFile(archive_, u"e\\f"), Bytes{8});
    std::optional<DxaSearchName> failed;
    // failed receives the search name of the component that did not resolve, in upper case.
    EXPECT_EQ(ArchiveChangeDirectory(archive_, u"e\\nope\\x", true, &failed), -1);
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->bytes.substr(0, 4), "NOPE");
    // The failed change leaves the current folder at D, so relative lookups still work.
    EXPECT_EQ(ReadFile(archive_, u"e\\f"), Bytes{8}); // restored
    // A lone separator returns to the root.
    ASSERT_EQ(ArchiveChangeDirectory(archive_, u"\\", true, nullptr), 0);
    EXPECT_EQ(ReadFile(archive_, u"A"), Bytes{7});
}

TEST_F(DxaArchiveTest, ReadSeekTellAndEndOfFile) {
    const Bytes data = RandomBytes(100, 3);
    // Both storage modes must show the same read, seek and end-of-file behaviour.
    for (auto store : {ArchiveWriter::Store::Plain, ArchiveWriter::Store::Compressed}) {
        ArchiveWriter w;
        ASSERT_TRUE(w.AddFile(u"f", data, store));
        ArchiveClose(archive_);
        ASSERT_TRUE(WriteAndOpen(w, Keyed(), KeyBytes(kDxaKey).c_str()));
        DxaFile f;
        ASSERT_EQ(ArchiveFileOpen(f, archive_, u"f", false), 0);
        uint8_t buf[64];
        EXPECT_EQ(ArchiveFileRead(f, buf, 64), 64u);
        // Of 100 bytes, 64 were read, so only 36 remain.
        EXPECT_EQ(ArchiveFileRead(f, buf, 64), 36u);
        EXPECT_EQ(Bytes(buf, buf + 36), Bytes(data.begin() + 64, data.end()));
        // Reaching the end by a short read does not yet set end of file; only a read returning 0
        // does.
        EXPECT_EQ(ArchiveFileEof(f), 0);
        EXPECT_EQ(ArchiveFileRead(f, buf, 64), 0u);
        EXPECT_EQ(ArchiveFileEof(f), -1);
        // Origin 2 counts from the end: 100 - 10 gives position 90, and the seek clears end of
        // file.
        EXPECT_EQ(ArchiveFileSeek(f, -10, 2), 0);
        EXPECT_EQ(ArchiveFileEof(f), 0);
        EXPECT_EQ(ArchiveFileTell(f), 90);
        EXPECT_EQ(ArchiveFileRead(f, buf, 4), 4u);
        EXPECT_EQ(Bytes(buf, buf + 4), Bytes(data.begin() + 90, data.begin() + 94));
        // Seeking before the start clamps to 0, and past the end clamps to the size, 100.
        ArchiveFileSeek(f, -1000, 1);
        EXPECT_EQ(ArchiveFileTell(f), 0);
        ArchiveFileSeek(f, 1000, 0);
        EXPECT_EQ(ArchiveFileTell(f), 100);
        ArchiveFileSeek(f, 50, 0);
        EXPECT_EQ(ArchiveFileRead(f, buf, 1), 1u);
        EXPECT_EQ(buf[0], data[50]);
    }
}

TEST_F(DxaArchiveTest, CompressedFileIsDecodedAtOpen) {
    ArchiveWriter w;
    // Same bytes as "plain", so only the storage mode differs.
    ASSERT_TRUE(w.AddFile(u"packed", PatternBytes(5000), ArchiveWriter::Store::Compressed));
    ASSERT_TRUE(w.AddFile(u"plain", PatternBytes(5000), ArchiveWriter::Store::Plain));
    ASSERT_TRUE(WriteAndOpen(w, Keyed(), KeyBytes(kDxaKey).c_str()));
    DxaFile packed, plain;
    ASSERT_EQ(ArchiveFileOpen(packed, archive_, u"packed", false), 0);
    ASSERT_EQ(ArchiveFileOpen(plain, archive_, u"plain", false), 0);
    // The archive's bytes go away: only the plain file still needs them.
    std::filesystem::resize_file(dir_.Path() / "t.dxa", 0);
    EXPECT_EQ(ReadAll(packed), PatternBytes(5000));
    uint8_t b;
    EXPECT_EQ(ArchiveFileRead(plain, &b, 1), 0u);
}

TEST_F(DxaArchiveTest, KeysFallbackAndWrongKeys) {
    const ArchiveWriter w = SampleWriter();
    Options fallback;
    // An archive written with the fallback key.
    fallback.key = Options::Key::Fallback;
    // Whatever key the reader has, the fallback key opens it, and all bytes read right.
    ASSERT_TRUE(WriteAndOpen(w, fallback, "some other key"));
    // The reader switches to the fallback key whatever key text it was given.
    EXPECT_EQ(archive_.key, dxa::kFallbackKey);
    for (const auto& s : Samples()) {
        EXPECT_EQ(ReadFile(archive_, s.path), s.data);
    }
    ArchiveClose(archive_);

    Options keyed;
    keyed.keyText = kDxaKey;
    EXPECT_FALSE(WriteAndOpen(w, keyed, "wrong key"));
    // A failed open logs why and leaves the archive with no source.
    EXPECT_NE(Log().find("not an archive, or made with another key"), std::string::npos);
    EXPECT_EQ(archive_.source, DxaArchive::Source::None);
    // A keyed archive does not open without a key.
    EXPECT_FALSE(WriteAndOpen(w, keyed, nullptr));

    Options none;
    none.key = Options::Key::None;
    EXPECT_TRUE(WriteAndOpen(w, none, nullptr));
    ArchiveClose(archive_);
    EXPECT_TRUE(WriteAndOpen(w, none, "")); // an empty key text is no key
    ArchiveClose(archive_);
    // Key bytes given for an archive written without a key make the open fail.
    EXPECT_FALSE(WriteAndOpen(w, none, KeyBytes(kDxaKey).c_str()));

    // A key set and then cleared: archives opened afterwards use the no-key working key.
    ASSERT_EQ(SetDXArchiveKeyString(kDxaKey.c_str()), 0);
    ASSERT_EQ(SetDXArchiveKeyString(nullptr), 0);
    auto stored = ArchiveStoredKey();
    EXPECT_TRUE(WriteAndOpen(w, none, stored ? stored->c_str() : nullptr));
}

// Shows how each file's key position is chosen by comparing scrambled bytes.
TEST_F(DxaArchiveTest, KeyPhaseFollowsTheVersion) {
    // Two files of equal size and bytes at different places; a third of another size.
    const Bytes data(13, 0x11);
    Bytes longer = data;
    longer.push_back(0x11);
    // Plain storage keeps the stored bytes equal to the scrambled content, so only the key
    // position changes them.
    for (int version : {4, 5, 6}) {
        ArchiveWriter w;
        ASSERT_TRUE(w.AddFile(u"one", data, ArchiveWriter::Store::Plain));
        ASSERT_TRUE(w.AddFile(u"two", data, ArchiveWriter::Store::Plain));
        ASSERT_TRUE(w.AddFile(u"three", longer, ArchiveWriter::Store::Plain));
        Options o;
        o.version = version;
        o.keyText = kDxaKey;
        ArchiveClose(archive_);
        ASSERT_TRUE(WriteAndOpen(w, o, KeyBytes(kDxaKey).c_str()));
        // The whole scrambled archive as written to disk.
        const Bytes file = *[&] {
            std::ifstream in(dir_.Path() / "t.dxa", std::ios::binary);
            return std::optional<Bytes>(
                Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        }();
        auto stored = [&](const char16_t* name) {
            uint64_t pos = 0, size = 0;
            // pos is the entry's stored offset in the file; only the first 13 bytes are compared,
            // the length of "one".
            EXPECT_EQ(ArchiveGetEntryLocation(archive_, name, &pos, &size), 0);
            return Bytes(file.begin() + static_cast<long>(pos),
                         file.begin() + static_cast<long>(pos + 13));
        };
        SCOPED_TRACE(version);
        // From version 5 two files of equal size and bytes scramble alike; in version 4 their
        // different places give different bytes.
        EXPECT_EQ(stored(u"one") == stored(u"two"), version >= 5);
        // "three" begins with the same 13 bytes but has another size, so its bytes differ in every
        // version.
        EXPECT_NE(stored(u"one"), stored(u"three"));
    }
}

TEST_F(DxaArchiveTest, WholeFileAndMemoryImagesReadTheSame) {
    const std::string key = KeyBytes(kDxaKey);
    const ArchiveWriter w = SampleWriter();
    // Compressed throughout too: the empty file must still open from a whole image.
    for (auto [version, compression] : {std::pair{3, Options::Compression::WhenSmaller},
                                        {5, Options::Compression::WhenSmaller},
                                        {6, Options::Compression::WhenSmaller},
                                        {5, Options::Compression::Always},
                                        {6, Options::Compression::Always}}) {
        SCOPED_TRACE(testing::Message() << version << " " << static_cast<int>(compression));
        Options o;
        o.version = version;
        o.keyText = kDxaKey;
        o.compression = compression;
        // Build returns the archive image instead of writing it to a file.
        const Bytes image = *w.Build(o);
        WriteBytes(dir_.Path() / "w.dxa", image);
        auto check = [&](DxaArchive& a) {
            for (const auto& s : Samples()) {
                EXPECT_EQ(ReadFile(a, s.path), s.data);
            }
        };
        for (bool async : {false, true}) {
            DxaArchive a;
            ASSERT_EQ(
                ArchiveOpenWholeFile(a, (dir_.Path() / "w.dxa").u16string(), key.c_str(), async),
                0);
            // A whole-file open keeps the image in memory; the streamed open at the end has none.
            ASSERT_NE(ArchiveGetImage(a), nullptr);
            check(a);
        }
        DxaArchive copied;
        Bytes callers = image;
        // The fourth argument true makes the reader work on its own copy, so the caller's bytes
        // stay scrambled.
        ASSERT_EQ(ArchiveOpenMemory(copied, callers.data(), callers.size(), true, false,
                                    key.c_str(), u"copy"),
                  0);
        check(copied);
        EXPECT_EQ(callers, image);
        for (bool keepScrambled : {false, true}) {
            DxaArchive inPlace;
            // Opened in place: the caller's buffer is unscrambled unless keepScrambled is set.
            ASSERT_EQ(ArchiveOpenMemory(inPlace, callers.data(), callers.size(), false,
                                        keepScrambled, key.c_str(), nullptr),
                      0);
            // Unscrambled in place, callers differs from image; with keepScrambled it stays equal.
            EXPECT_EQ(callers == image, keepScrambled);
            check(inPlace);
            ArchiveClose(inPlace);
            EXPECT_EQ(callers, image); // scrambled again at close
        }
    }
    ASSERT_TRUE(WriteAndOpen(w, Keyed(), key.c_str()));
    EXPECT_EQ(ArchiveGetImage(archive_), nullptr);
}

TEST_F(DxaArchiveTest, AsynchronousReadsFinishAtIdle) {
    ArchiveWriter w;
    // 300000 bytes, large enough for the read not to finish at once.
    const Bytes big = PatternBytes(300000);
    ASSERT_TRUE(w.AddFile(u"packed", big, ArchiveWriter::Store::Compressed));
    ASSERT_TRUE(w.AddFile(u"plain", big, ArchiveWriter::Store::Plain));
    ASSERT_TRUE(WriteAndOpen(w, Keyed(), KeyBytes(kDxaKey).c_str()));
    for (const char16_t* name : {u"packed", u"plain"}) {
        DxaFile f;
        ASSERT_EQ(ArchiveFileOpen(f, archive_, name, true), 0);
        // ArchiveFileIdle returns 0 while the open's background work is running.
        while (ArchiveFileIdle(f) == 0) {
            std::this_thread::yield();
        }
        Bytes out(big.size());
        // The whole file is requested in one read.
        ASSERT_EQ(ArchiveFileRead(f, out.data(), out.size()), big.size());
        while (ArchiveFileIdle(f) == 0) {
            std::this_thread::yield();
        }
        EXPECT_EQ(out, big);
        // Without waiting for idle: the next operation finishes the read.
        ArchiveFileSeek(f, 0, 0);
        std::fill(out.begin(), out.end(), 0);
        ASSERT_EQ(ArchiveFileRead(f, out.data(), 1000), 1000u);
        // Position 1000 after reading 1000 bytes from the start.
        EXPECT_EQ(ArchiveFileTell(f), 1000);
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + 1000, big.begin()));
    }
}

// Uses relative paths, so "in", "out.dxa" and the other files land in the working directory.
TEST_F(DxaArchiveTest, TheDataToolPacksAFolder) {
    for (const auto& s : Samples()) {
        std::u16string path = u"in/";
        path += s.path;
        // Writes every sample under in/, turning backslashes into folder separators.
        std::replace(path.begin(), path.end(), u'\\', u'/');
        const std::filesystem::path file(ToUtf8(path));
        std::filesystem::create_directories(file.parent_path());
        WriteBytes(file, s.data);
    }
    // An empty folder, which the command must still pack.
    std::filesystem::create_directories("in/empty folder");
    // Packs at version 5 with compression; 0 is success.
    ASSERT_EQ(ArchiveCommand({"in", "out.dxa", "--version", "5", "--compress"}, kDxaKey), 0);
    ASSERT_EQ(ArchiveOpenStream(archive_, u"out.dxa", KeyBytes(kDxaKey).c_str()), 0);
    EXPECT_EQ(archive_.Version(), 5);
    for (const auto& s : Samples()) {
        EXPECT_EQ(ReadFile(archive_, s.path), s.data);
        // Empty files are stored plain, so that whole images unscramble every stored byte.
        EXPECT_EQ(ArchiveFindEntry(archive_, s.path)->compressed, !s.data.empty());
    }
    // The empty folder is packed as a folder record.
    EXPECT_EQ(ArchiveChangeDirectory(archive_, u"empty folder", true, nullptr), 0);
    ArchiveClose(archive_);

    ASSERT_EQ(ArchiveCommand({"in", "plain.dxa", "--plain", "--no-key"}, kDxaKey), 0);
    ASSERT_EQ(ArchiveOpenStream(archive_, u"plain.dxa", nullptr), 0);
    // --plain stores files uncompressed, even ones that would compress well.
    EXPECT_FALSE(ArchiveFindEntry(archive_, u"Img\\chara\\Body")->compressed);
    // Missing output path, version 7 and a missing input folder each make the command return 1.
    EXPECT_EQ(ArchiveCommand({"in"}, kDxaKey), 1);
    EXPECT_EQ(ArchiveCommand({"in", "x.dxa", "--version", "7"}, kDxaKey), 1);
    EXPECT_EQ(ArchiveCommand({"missing", "x.dxa"}, kDxaKey), 1);

    // A file and a folder that the archive's a-to-z folding makes one name are both named.
    std::filesystem::create_directories("clash/img/Arm");
    // "img/arm" as a file beside the folder "img/Arm": one name after folding.
    WriteBytes("clash/img/arm", {1});
    std::string error;
    EXPECT_FALSE(PackArchiveFolder("clash", "clash.dxa", Options(), &error));
    EXPECT_EQ(error, "clash/img/Arm and clash/img/arm differ only in the case of a to z");
}

// ---- an archive laid out by hand ----

// A version 5 or 6 archive written field by field from the format's tables, not by the
// archiver: "hello.txt" (plain), "sub\\pack" (compressed by hand: "abc" and a back-reference
// of 4 at distance 3) and "empty" (a compressed stream of size 0, as other archivers write it).
Bytes HandMadeArchive(int version, const dxa::WorkingKey& key) {
    // Version 6 widens every offset and size field to 8 bytes; version 5 uses 4.
    const bool wide = version == 6;
    const size_t f = wide ? 8 : 4;            // field size
    // Version 6 head: 2 + 2 + 4 + four 8-byte fields + 8 = 48 bytes; version 5: 2 + 2 + 4 + four
    // 4-byte fields + 4 = 28.
    const size_t headSize = wide ? 48 : 28;   // version 5: 24 bytes and a code page
    // Name, attribute, three 8-byte times, address, size and stored size: 4 + 4 + 24 + 4 + 4 + 4 =
    // 44, or 64 with 8-byte fields.
    const size_t entrySize = wide ? 64 : 44;  // file entry
    // Four fields per folder record: 16 bytes, or 32 when wide.
    const size_t recordSize = wide ? 32 : 16; // directory record
    // The all-ones value of a field, used for "no parent" and "not compressed".
    const uint64_t none = wide ? ~uint64_t{0} : 0xFFFFFFFFu;
    // Writes v little-endian in n bytes at at, growing the buffer when needed.
    auto put = [](Bytes& b, size_t at, uint64_t v, size_t n) {
        if (b.size() < at + n) {
            b.resize(at + n);
        }
        for (size_t i = 0; i < n; ++i) {
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
    };
    const Bytes hello = {'H', 'e', 'l', 'l', 'o'};
    // The first four bytes give the decoded size, 7, matching the entry below, and the next four
    // the stream length, 15 of 15 bytes, as the compressed-stream damage cases patch at offsets 0
    // and 4.
    const Bytes pack = {7, 0, 0, 0, 15, 0, 0, 0, 0xFF, 'a', 'b', 'c', 0xFF, 0x00, 0x02};
    const Bytes empty = {0, 0, 0, 0, 9, 0, 0, 0, 0xFF};
    // Name records: length L in 4-byte units, check sum of the upper-case bytes, both copies.
    Bytes names;
    auto name = [&](const std::string& n) {
        // The unit count leaves at least one zero after the name: "hello.txt" has 9 bytes, giving
        // 3 units, 12 bytes per copy.
        const size_t at = names.size(), units = (n.size() + 4) / 4;
        std::string upper = n;
        uint16_t check = 0;
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // The check sum adds the upper-case bytes and wraps at 16 bits.
            check = static_cast<uint16_t>(check + static_cast<uint8_t>(c));
        }
        put(names, at, units, 2);
        put(names, at + 2, check, 2);
        // Four bytes of length and sum, then two copies of units * 4 bytes each: "sub" takes 4 + 8
        // = 12 bytes.
        names.resize(at + 4 + units * 8, 0);
        std::copy(upper.begin(), upper.end(), names.begin() + static_cast<ptrdiff_t>(at + 4));
        std::copy(n.begin(), n.end(), names.begin() + static_cast<ptrdiff_t>(at + 4 + units * 4));
        return at;
    };
    struct Entry {
        size_t name;
        bool directory;
        uint64_t address, size, stored;
    };
    // The root's three entries, then the folder's one; data addresses from the data start.
    const Entry entries[] = {
        {name("hello.txt"), false, 0, hello.size(), none},
        {name("sub"), true, recordSize, 0, none},
        {name("empty"), false, hello.size() + pack.size(), 0, empty.size()},
        {name("pack"), false, hello.size(), 7, pack.size()},
    };
    Bytes files;
    for (size_t i = 0; i < std::size(entries); ++i) {
        const Entry& e = entries[i];
        const size_t at = i * entrySize;
        // Fields lie at 0, f, 2f + 24, 3f + 24 and 4f + 24: in version 6 the address, size and
        // stored size sit at 40, 48 and 56, the offsets the damage cases below patch.
        put(files, at, e.name, f);
        put(files, at + f, e.directory ? 0x10 : 0x20, f);
        put(files, at + 2 * f + 24, e.address, f); // after three 8-byte file times
        put(files, at + 3 * f + 24, e.size, f);
        put(files, at + 4 * f + 24, e.stored, f);
    }
    Bytes directories;
    put(directories, 0, 0, f);              // reserved
    put(directories, f, none, f);           // the root has no parent
    put(directories, 2 * f, 3, f);          // three entries
    put(directories, 3 * f, 0, f);          // from the first of the file table
    // The second record, at recordSize, is the folder "sub": parent record 0, one entry, starting
    // after the root's three entries.
    put(directories, recordSize, 0, f);     // "sub"
    put(directories, recordSize + f, 0, f); // in the root
    put(directories, recordSize + 2 * f, 1, f);
    put(directories, recordSize + 3 * f, 3 * entrySize, f);

    Bytes header = names;
    header.insert(header.end(), files.begin(), files.end());
    header.insert(header.end(), directories.begin(), directories.end());
    // Data follows the head directly: 28 bytes in version 5, 48 in version 6.
    const uint64_t dataStart = headSize;
    Bytes data = hello;
    data.insert(data.end(), pack.begin(), pack.end());
    data.insert(data.end(), empty.begin(), empty.end());
    // Data is 5 + 15 + 9 = 29 bytes, so the header block starts at 57 in version 5 or 77 in
    // version 6.
    const uint64_t headerStart = dataStart + data.size();

    Bytes out;
    put(out, 0, 0x5844, 2);
    put(out, 2, static_cast<uint64_t>(version), 2);
    // The header block's size always takes 4 bytes, whatever the version.
    put(out, 4, header.size(), 4);
    put(out, 8, dataStart, f);
    put(out, 8 + f, headerStart, f);
    // The file table comes after the names, the folder table after both, as offsets within the
    // header block.
    put(out, 8 + 2 * f, names.size(), f);
    put(out, 8 + 3 * f, names.size() + files.size(), f);
    put(out, 8 + 4 * f, 932, wide ? 8 : 4);
    // The head at its file offset, the header block from 0, each file's stored bytes from its
    // data size.
    ArchiveXorAtPosition(out.data(), out.size(), 0, key);
    // Each stream is scrambled from its data size: hello from 5, pack from 7, empty from 0, not
    // from its stored size.
    const std::pair<Bytes, uint64_t> stored[] = {{hello, hello.size()}, {pack, 7}, {empty, 0}};
    for (const auto& [bytes, size] : stored) {
        Bytes scrambled = bytes;
        ArchiveXorAtPosition(scrambled.data(), scrambled.size(), size, key);
        out.insert(out.end(), scrambled.begin(), scrambled.end());
    }
    // The head plus stored bytes must end exactly where the header start field points.
    EXPECT_EQ(out.size(), headerStart);
    ArchiveXorAtPosition(header.data(), header.size(), 0, key);
    out.insert(out.end(), header.begin(), header.end());
    return out;
}

TEST_F(DxaArchiveTest, AnArchiveLaidOutByHandReadsInEveryMode) {
    const std::string keyText = KeyBytes(kDxaKey);
    for (int version : {5, 6}) {
        SCOPED_TRACE(version);
        // The working key is derived from the same key bytes the reader gets.
        const Bytes image = HandMadeArchive(version, ArchiveDeriveKey(keyText.c_str()));
        WriteBytes(dir_.Path() / "hand.dxa", image);
        const std::u16string path = (dir_.Path() / "hand.dxa").u16string();
        auto check = [&](DxaArchive& a) {
            EXPECT_EQ(a.Version(), version);
            // Lookup folds case, so "HELLO.TXT" finds "hello.txt".
            EXPECT_EQ(ReadFile(a, u"HELLO.TXT"), (Bytes{'H', 'e', 'l', 'l', 'o'}));
            // Three literals and a copy of 4 from 3 back give "abcabca", 7 bytes.
            EXPECT_EQ(ReadFile(a, u"sub\\Pack"), (Bytes{'a', 'b', 'c', 'a', 'b', 'c', 'a'}));
            // Whole images leave the stored bytes of an empty file scrambled: it reads empty.
            EXPECT_EQ(ReadFile(a, u"empty"), Bytes{});
            EXPECT_EQ(ReadFile(a, u"missing"), std::nullopt);
        };
        DxaArchive streamed, whole;
        // Each of the three ways to open the same image must read the same files.
        ASSERT_EQ(ArchiveOpenStream(streamed, path, keyText.c_str()), 0);
        check(streamed);
        ASSERT_EQ(ArchiveOpenWholeFile(whole, path, keyText.c_str(), false), 0);
        check(whole);
        Bytes callers = image;
        DxaArchive inPlace;
        ASSERT_EQ(ArchiveOpenMemory(inPlace, callers.data(), callers.size(), false, false,
                                    keyText.c_str(), nullptr),
                  0);
        check(inPlace);
    }
}

// ---- damaged archives ----

// Sets n bytes of a scrambled archive to value, scrambling them at the given key position.
void Patch(Bytes& archive, uint64_t offset, uint64_t value, size_t n, uint64_t keyPosition,
           const dxa::WorkingKey& key) {
    // The value is written little-endian over the old bytes and then scrambled at keyPosition, so
    // the reader unscrambles it back to value.
    for (size_t i = 0; i < n; ++i) {
        archive[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    ArchiveXorAtPosition(archive.data() + offset, n, keyPosition, key);
}

TEST_F(DxaArchiveTest, DamagedArchivesAreRefused) {
    const std::string keyText = KeyBytes(kDxaKey);
    const dxa::WorkingKey key = ArchiveDeriveKey(keyText.c_str());
    Options o;
    o.keyText = kDxaKey;
    o.compression = Options::Compression::Always;
    const ArchiveWriter w = SampleWriter();
    // Compressed throughout, so every file entry has a stored size to damage.
    const Bytes good = *w.Build(o);
    // The layout of the good archive, to aim the damage.
    WriteBytes(dir_.Path() / "good.dxa", good);
    ASSERT_EQ(ArchiveOpenStream(archive_, (dir_.Path() / "good.dxa").u16string(), keyText.c_str()),
              0);
    // Copied before closing, since later offsets are computed from it.
    const DxaHead head = archive_.head;
    const uint64_t root = 0;
    // Record 0 is the root folder.
    const auto rootDir = *ArchiveReadDirectory(archive_, root);
    const auto firstEntry = *ArchiveReadEntry(archive_, rootDir.firstEntry);
    uint64_t imgEntry = 0;
    for (uint64_t i = 0; i < rootDir.entryCount; ++i) {
        // 64 is the version 6 file entry size, the writer's default version here.
        auto e = *ArchiveReadEntry(archive_, rootDir.firstEntry + i * 64);
        if (ArchiveEntryName(archive_, e) == u"Img") {
            // Kept so the Img folder's record field can be redirected below.
            imgEntry = e.tableOffset;
        }
    }
    ArchiveClose(archive_);
    // Absolute file offsets: the tables lie inside the header block at headerStart.
    const uint64_t fileTable = head.headerStart + head.fileTableOffset;
    const uint64_t dirTable = head.headerStart + head.directoryTableOffset;
    auto headerPos = [&](uint64_t offset) { return offset - head.headerStart; }; // version 6

    // Head fields are patched at their file offsets, which are also their key positions: version
    // at 2, header start at 16, file and folder table offsets at 24 and 32.
    const Damage cases[] = {
        {"empty file", [](Bytes& b) { b.clear(); }},
        {"head cut short", [](Bytes& b) { b.resize(20); }},
        {"header block cut short", [](Bytes& b) { b.pop_back(); }},
        {"not an archive", [](Bytes& b) { b = RandomBytes(b.size(), 9); }},
        {"version 7", [&](Bytes& b) { Patch(b, 2, 7, 2, 2, key); }},
        {"header start past the end", [&](Bytes& b) { Patch(b, 16, b.size(), 8, 16, key); }},
        {"file table offset past the block",
         [&](Bytes& b) { Patch(b, 24, head.headerSize + 1, 8, 24, key); }},
        {"directory table offset past the block",
         [&](Bytes& b) { Patch(b, 32, head.headerSize - 8, 8, 32, key); }},
        {"entry count past the table",
         [&](Bytes& b) { Patch(b, dirTable + 16, 1ull << 40, 8, headerPos(dirTable + 16), key); }},
        {"first entry past the table",
         [&](Bytes& b) {
             // The first entry's offset is set to the whole block size, so no entry fits after it.
             Patch(b, dirTable + 24, head.headerSize, 8, headerPos(dirTable + 24), key);
         }},
        {"name offset past the block",
         [&](Bytes& b) {
             const uint64_t at = fileTable + firstEntry.tableOffset;
             // A name offset two bytes short of the block end leaves no room for a name record.
             Patch(b, at, head.headerSize - 2, 8, headerPos(at), key);
         }},
        {"data past the end",
         [&](Bytes& b) {
             const uint64_t at = fileTable + firstEntry.tableOffset + 56; // stored size
             // A stored size as large as the archive reaches past its end.
             Patch(b, at, b.size(), 8, headerPos(at), key);
         }},
        {"data size beyond any expansion",
         [&](Bytes& b) {
             const uint64_t at = fileTable + firstEntry.tableOffset + 48;
             // A data size of 2^40 exceeds what any stored stream could expand to.
             Patch(b, at, 1ull << 40, 8, headerPos(at), key);
         }},
        {"folder pointing back at the root",
         [&](Bytes& b) {
             const uint64_t at = fileTable + imgEntry + 40; // the folder's record
             // Img's folder record becomes record 0, the root itself, making a loop.
             Patch(b, at, 0, 8, headerPos(at), key);
         }},
    };
    for (const auto& c : cases) {
        Bytes bad = WriteDamaged(good, c, "bad.dxa");
        DxaArchive a;
        // Every case must fail the streamed open and leave no source.
        EXPECT_EQ(ArchiveOpenStream(a, (dir_.Path() / "bad.dxa").u16string(), keyText.c_str()), -1)
            << c.name;
        EXPECT_EQ(a.source, DxaArchive::Source::None) << c.name;
        // An empty file yields no logged name, so the log is checked only for the other cases.
        if (!bad.empty()) {
            EXPECT_NE(Log().find("bad.dxa"), std::string::npos) << c.name;
        }
        DxaArchive m;
        // The same damaged bytes must also fail from memory, here with the reader's own copy.
        EXPECT_EQ(
            ArchiveOpenMemory(m, bad.data(), bad.size(), true, false, keyText.c_str(), nullptr), -1)
            << c.name;
    }
}

// A folder naming another record than the one it was reached from as its parent: ".." would
// land on a record that was never checked (found by fuzzing).
TEST_F(DxaArchiveTest, AParentOtherThanTheFolderAboveIsRefused) {
    const std::string keyText = KeyBytes(kDxaKey);
    const dxa::WorkingKey key = ArchiveDeriveKey(keyText.c_str());
    // Each reproducer is an unscrambled version 0 image that is scrambled before opening.
    const std::pair<const char*, Bytes> cases[] = {
        {"name offset out of bounds", reproducers::ArchiveParentOutOfBounds()},
        {"2^32 entries", reproducers::ArchiveParentLoop()},
    };
    for (const auto& [name, plain] : cases) {
        Bytes image = plain;
        ArchiveXorAtPosition(image.data(), image.size(), 0, key); // version 0: at file offsets
        std::filesystem::remove(dir_.Path() / "gamelog.txt");
        DxaArchive a;
        // The name given to the memory open is the one the log message starts with.
        ASSERT_EQ(ArchiveOpenMemory(a, image.data(), image.size(), true, false, keyText.c_str(),
                                    u"parent.dxa"),
                  -1)
            << name;
        EXPECT_NE(Log().find("parent.dxa: damaged archive (a folder whose parent is not the "
                             "folder it lies in)"),
                  std::string::npos)
            << name;
    }
}

TEST_F(DxaArchiveTest, BadCompressedStreamFailsTheFileOpen) {
    const std::string keyText = KeyBytes(kDxaKey);
    const dxa::WorkingKey key = ArchiveDeriveKey(keyText.c_str());
    ArchiveWriter w;
    ASSERT_TRUE(w.AddFile(u"packed", PatternBytes(4000), ArchiveWriter::Store::Compressed));
    ASSERT_TRUE(w.AddFile(u"other", PatternBytes(100), ArchiveWriter::Store::Compressed));
    Options o;
    o.keyText = kDxaKey;
    const Bytes good = *w.Build(o);
    WriteBytes(dir_.Path() / "t.dxa", good);
    ASSERT_EQ(ArchiveOpenStream(archive_, (dir_.Path() / "t.dxa").u16string(), keyText.c_str()), 0);
    // pos is the stored stream's file offset and size the entry's data size, 4000, which sets its
    // key position.
    uint64_t pos = 0, size = 0;
    ASSERT_EQ(ArchiveGetEntryLocation(archive_, u"packed", &pos, &size), 0);
    ArchiveClose(archive_);

    // Bytes of the stream are patched at their own key position (version 6: data size + offset).
    auto patch = [&](Bytes& b, uint64_t offset, uint64_t value, size_t n) {
        // Bytes at offset within the stream are scrambled from size + offset.
        Patch(b, pos + offset, value, n, size + offset, key);
    };
    const Damage cases[] = {
        {"decoded size differs from the entry", [&](Bytes& b) { patch(b, 0, 3999, 4); }},
        {"stream size past the stored bytes", [&](Bytes& b) { patch(b, 4, 100000, 4); }},
        {"a back-reference before the start",
         [&](Bytes& b) {
             // Unscrambles the escape byte at stream offset 8; the key repeats every 12 bytes as
             // indexed here.
             const uint8_t escape = static_cast<uint8_t>(b[pos + 8] ^ key[(size + 8) % 12]);
             // The escape becomes the first coded byte, so the first token is a back-reference
             // with nothing decoded yet.
             patch(b, 9, escape, 1);
             // The code byte is chosen to differ from the escape: 1 when the escape is 0.
             patch(b, 10, escape == 0 ? 1 : 0, 1); // code 0: length 4, one-byte distance
         }},
    };
    for (const auto& c : cases) {
        // Each case rewrites t.dxa from the good bytes, so damage never accumulates.
        WriteDamaged(good, c, "t.dxa");
        DxaArchive a;
        // The header is untouched, so the archive itself still opens.
        ASSERT_EQ(ArchiveOpenStream(a, (dir_.Path() / "t.dxa").u16string(), keyText.c_str()), 0)
            << c.name;
        DxaFile f;
        // Decoding happens at file open, so the bad stream fails there.
        EXPECT_EQ(ArchiveFileOpen(f, a, u"packed", false), -1) << c.name;
        EXPECT_NE(Log().find("a compressed file does not decode"), std::string::npos) << c.name;
        // The failure is limited to that file: another compressed entry still reads.
        EXPECT_EQ(ReadFile(a, u"other"), PatternBytes(100)) << c.name;
    }
}

} // namespace
