/*
 * Tests a process-wide cache list that maps cache names to files in the "dxlcsh" folder. Set
 * writes the bytes to a file named from a seconds clock and a per-second counter, or keeps them in
 * memory when the folder refuses the file. Find, GetPath and Exists look entries up by exact name,
 * and Remove and Clear delete files along with their entries. The fixture prepares an empty folder
 * inside a fresh TempDir and empties the list afterwards. The list outlives each test, so every
 * test has to leave it empty.
 */
#include "data/DXLCache.h"

#include "base/RefObjCleaner.h"
#include "kit/headless.h"
#include "kit/kit.h"

#include <atomic>
#include <thread>
#include <vector>

#include "../framework/TempDir.h"

namespace fs = std::filesystem;

namespace {

// FakeClock returns this value once it is installed with SetSecondsSource, so tests choose the
// seconds part of each file name.
int64_t fakeSeconds = 0;
int64_t FakeClock() {
    return fakeSeconds;
}

class Cache : public ::testing::Test {
protected:
    void SetUp() override { DXLCache::InitDirectory(); }
    void TearDown() override {
        DXLCache::Clear();
        RefObjCleaner::SetSecondsSource(nullptr);
    }
    // Game paths use backslashes and the host uses slashes; each char16_t is narrowed to one char,
    // which only holds for ASCII paths.
    static std::string HostFile(const std::u16string& path) {
        std::string s(path.begin(), path.end()); // cache paths are ASCII
        for (char& c : s) {
            c = c == '\\' ? '/' : c;
        }
        return s;
    }
    TempDir dir_; // built before SetUp, removed after TearDown
};

} // namespace

// The second InitDirectory call removes the plain files at the top of "dxlcsh", whatever their
// names, but leaves subfolders and their contents in place.
TEST(CacheDirectory, StartingEmptiesOldFilesButKeepsDirectories) {
    TempDir dir;
    DXLCache::InitDirectory();
    ASSERT_TRUE(fs::is_directory("dxlcsh"));
    EXPECT_TRUE(fs::is_empty("dxlcsh"));

    std::ofstream("dxlcsh/dxlcsh_1.dxa") << "old";
    std::ofstream("dxlcsh/other") << "old";
    fs::create_directory("dxlcsh/sub");
    std::ofstream("dxlcsh/sub/inner") << "kept";
    DXLCache::InitDirectory();
    EXPECT_FALSE(fs::exists("dxlcsh/dxlcsh_1.dxa"));
    EXPECT_FALSE(fs::exists("dxlcsh/other"));
    EXPECT_TRUE(fs::exists("dxlcsh/sub/inner"));
}

// Two Sets in the same second take counters 0 and 1, and the counter starts again at 0 when the
// clock moves on.
TEST_F(Cache, SetWritesAFileNamedByTheIdAndFindsItByName) {
    RefObjCleaner::SetSecondsSource(&FakeClock);
    fakeSeconds = 2100000000;
    const char bytes[] = "DX\x06\x00archive";
    DXLCache::Set(u"chara\\zivoz.fci", u".dxa", bytes, sizeof bytes);
    // A length of 3 stores only the first 3 bytes, and the length of 0 below writes an empty file
    // that is still listed.
    DXLCache::Set(u"map\\d01.map", u".dxa", bytes, 3);
    fakeSeconds += 1;
    DXLCache::Set(u"map\\d02.map", u".dxa", bytes, 0);

    // Builds the expected base name as seconds shifted left 32 bits, ORed with the counter, in
    // decimal: (2100000000 << 32) | 1 names the second Set of that second.
    auto name = [](uint64_t seconds, uint64_t n) {
        std::u16string out(u"dxlcsh_");
        for (char c : std::to_string(seconds << 32 | n)) {
            out += static_cast<char16_t>(c);
        }
        return out;
    };
    std::u16string number = name(2100000000, 0);
    auto entry = DXLCache::Find(u"chara\\zivoz.fci");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->baseName, number);
    EXPECT_EQ(entry->fileName, number + u".dxa");
    EXPECT_EQ(DXLCache::GetPath(u"chara\\zivoz.fci"), u"dxlcsh\\" + number + u".dxa");
    EXPECT_EQ(TempDir::Read(HostFile(DXLCache::GetPath(u"chara\\zivoz.fci"))),
              std::string(bytes, sizeof bytes));

    EXPECT_EQ(DXLCache::Find(u"map\\d01.map")->baseName, name(2100000000, 1));
    EXPECT_EQ(DXLCache::Find(u"map\\d02.map")->baseName, name(2100000001, 0));
    EXPECT_EQ(TempDir::Read(HostFile(DXLCache::GetPath(u"map\\d02.map"))), "");

    // Lookups compare names exactly, so a different case misses.
    EXPECT_FALSE(DXLCache::Exists(u"MAP\\D01.MAP")) << "names are case-sensitive";
    EXPECT_EQ(DXLCache::GetPath(u"missing"), u"");
    EXPECT_FALSE(DXLCache::Find(u"missing").has_value());
    EXPECT_EQ(DXLCache::MakePath(u"x.dxa"), u"dxlcsh\\x.dxa");
}

// A duplicate name throws before any file is created, so the folder's file count and Count() both
// stay where they were, and the log names the rejected cacheName.
TEST_F(Cache, DuplicateNameThrowsBeforeWritingAndIsLogged) {
    DXLCache::Set(u"a.fci", u".dxa", "1", 1);
    size_t files = std::distance(fs::directory_iterator("dxlcsh"), fs::directory_iterator());
    EXPECT_THROW(DXLCache::Set(u"a.fci", u".dxa", "2", 1), DXLCache::CacheNameDuplicateException);
    EXPECT_EQ(std::distance(fs::directory_iterator("dxlcsh"), fs::directory_iterator()), files);
    EXPECT_EQ(DXLCache::Count(), 1u);
    EXPECT_NE(TempDir::Read("gamelog.txt")
                  .find("error: DXLCache::Set \xE5\x90\x8C\xE3\x81\x98\xE3\x82\xAD\xE3\x83\xA3"),
              std::string::npos);
    EXPECT_NE(TempDir::Read("gamelog.txt").find("cacheName=\"a.fci\""), std::string::npos);

    // The test shows that names differing only in case do not collide.
    DXLCache::Set(u"A.fci", u".dxa", "3", 1); // another name
    EXPECT_EQ(DXLCache::Count(), 2u);
}

// Without the folder, fopen fails, so Set keeps the bytes in memory under the same game path and
// marks the entry inMemory; Remove drops the entry and those bytes together.
TEST_F(Cache, AFileTheFolderCannotTakeIsKeptInMemoryUntilRemoved) {
    fs::remove_all("dxlcsh");
    DXLCache::Set(u"a.fci", u".dxa", "123", 3);
    ASSERT_TRUE(DXLCache::Exists(u"a.fci"));
    EXPECT_TRUE(DXLCache::Find(u"a.fci")->inMemory);
    const std::u16string path = DXLCache::GetPath(u"a.fci");
    EXPECT_FALSE(fs::exists(HostFile(path)));
    auto kept = FindFileInMemory(path.c_str());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(std::string(kept->begin(), kept->end()), "123");
    EXPECT_NE(TempDir::Read("gamelog.txt")
                  .find("DXLCache::Set fopen error (No such file or "
                        "directory) path="),
              std::string::npos)
        << TempDir::Read("gamelog.txt");
    DXLCache::Remove(u"a.fci");
    EXPECT_FALSE(DXLCache::Exists(u"a.fci"));
    EXPECT_EQ(FindFileInMemory(path.c_str()), nullptr);

    // Nor memory: the name stays uncached.
    kit::headless::FailCall("KeepFileInMemory");
    // When keeping the bytes in memory fails as well, Set records nothing for the name.
    DXLCache::Set(u"b.fci", u".dxa", "1", 1);
    kit::headless::ClearFailures();
    EXPECT_FALSE(DXLCache::Exists(u"b.fci"));
}

// An overlong name or an overlong extension is refused before writing, so neither an entry nor a
// file appears.
TEST_F(Cache, OverlongEntriesAreNotRecorded) {
    DXLCache::Set(std::u16string(256, u'n'), u".dxa", "1", 1);
    DXLCache::Set(u"b.fci", std::u16string(250, u'x'), "1", 1);
    EXPECT_EQ(DXLCache::Count(), 0u);
    EXPECT_TRUE(fs::is_empty("dxlcsh"));
}

// Clear deletes every listed file and any stray file in "dxlcsh", and it keeps only the entries
// whose deletion fails.
TEST_F(Cache, ClearKeepsOnlyWhatResistsDeletion) {
    DXLCache::Set(u"a", u".dxa", "1", 1);
    DXLCache::Set(u"b", u".dxa", "2", 1);
    std::ofstream("dxlcsh/stray") << "left by someone";
    // A directory where b's file was cannot be deleted as a file.
    std::string b = HostFile(DXLCache::GetPath(u"b"));
    fs::remove(b);
    fs::create_directory(b);

    DXLCache::Remove(u"missing"); // changes nothing
    EXPECT_EQ(DXLCache::Count(), 2u);
    DXLCache::Clear();
    EXPECT_FALSE(DXLCache::Exists(u"a"));
    EXPECT_TRUE(DXLCache::Exists(u"b"));
    EXPECT_FALSE(fs::exists("dxlcsh/stray"));
    EXPECT_TRUE(fs::is_directory(b));

    fs::remove(b);
    DXLCache::Clear(); // now b's file is gone, so its deletion fails and the entry stays listed
    EXPECT_TRUE(DXLCache::Exists(u"b"));

    // The list is the process's: once b's file is back, Clear empties it for the tests after.
    std::ofstream(b) << "2";
    DXLCache::Clear();
    EXPECT_EQ(DXLCache::Count(), 0u);
}

// Lookups run beside Set on other threads (the archive layer's readers); every one takes the
// list's lock, so the list is never read while it changes.
TEST_F(Cache, LookupsBesideSetsOnOtherThreads) {
    // Four writers with 40 names each give 160 distinct names; the suffix u'A' + i runs past 'Z'
    // but stays distinct for each i.
    constexpr int kWriters = 4, kEach = 40;
    auto name = [](int writer, int i) {
        return u"w" + std::u16string(1, static_cast<char16_t>(u'0' + writer)) + u"_" +
               std::u16string(1, static_cast<char16_t>(u'A' + i));
    };
    std::atomic<bool> writing{true};
    // The reader keeps checking until the writers are done: a name that exists must have a path,
    // and the count can never pass 160.
    std::thread reader([&] {
        while (writing) {
            for (int w = 0; w < kWriters; ++w) {
                for (int i = 0; i < kEach; ++i) {
                    if (DXLCache::Exists(name(w, i))) {
                        EXPECT_FALSE(DXLCache::GetPath(name(w, i)).empty());
                    }
                }
            }
            EXPECT_LE(DXLCache::Count(), size_t{kWriters * kEach});
        }
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < kEach; ++i) {
                DXLCache::Set(name(w, i), u".dxa", "x", 1);
            }
        });
    }
    for (auto& t : writers) {
        t.join();
    }
    writing = false;
    reader.join();
    EXPECT_EQ(DXLCache::Count(), size_t{kWriters * kEach});
}
