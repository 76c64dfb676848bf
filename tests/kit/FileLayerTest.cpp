/*
 * Tests the kit's file layer in two parts. The first is the plain-file operation table, which
 * opens, reads, seeks and lists files named by paths with backslashes. The second is the in-memory
 * file store, which answers lookups under several spellings of one path. Each PlainFiles test
 * creates its own temporary folder holding data/ten.bin, data/two.txt and data/sub, and makes that
 * folder the working directory, since the relative names in the calls resolve against it.
 * Afterwards the test restores the previous directory.
 */
#include "MediaFixtures.h"
#include "kit/kit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

// Widens each byte to one char16_t unit without decoding UTF-8.
std::u16string U16(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// The plain-file table reads files named as the game names them, relative to the working
// directory; each test works in a folder of its own and goes back afterwards.
class PlainFiles : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        folder_ =
            fixtures::TempFile(::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_ + "/data/sub");
        std::filesystem::current_path(folder_);
        fixtures::Save("data/ten.bin", fixtures::Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        fixtures::Save("data/two.txt", fixtures::Bytes{'h', 'i'});
    }
    void TearDown() override { std::filesystem::current_path(previous_); }
    // A reference to the operation table the kit returns; every call in these tests goes through
    // it.
    const KitFileOps& ops = PlainFileOperations();
    std::filesystem::path previous_;
    std::string folder_;
};

TEST_F(PlainFiles, ReadSeekTellAndEnd) {
    // Backslashes in the name act as separators here.
    KitFile f = ops.open(u"data\\ten.bin", 0, 0);
    ASSERT_NE(f, 0u);
    uint8_t buffer[16] = {};
    // read(buffer, size, count, f) returns the number of whole elements read: two elements of 3
    // bytes move the position to 6 and put byte 5 at buffer[5].
    EXPECT_EQ(ops.read(buffer, 2, 3, f), 3u) << "whole elements";
    EXPECT_EQ(buffer[5], 5);
    EXPECT_EQ(ops.tell(f), 6);
    EXPECT_EQ(ops.eof(f), 0);
    EXPECT_EQ(ops.read(buffer, 3, 2, f), 1u) << "four bytes left: one element of three";
    EXPECT_EQ(ops.tell(f), 10) << "the bytes of the part element are read too";
    EXPECT_EQ(ops.eof(f), -1);
    // Origin 2 counts from the end and origin 1 from the current position. So -4 from the end of
    // ten bytes is offset 6, and after reading one byte, +2 lands on 9.
    EXPECT_EQ(ops.seek(f, -4, 2), 0);
    EXPECT_EQ(ops.eof(f), 0) << "a seek clears the end";
    EXPECT_EQ(ops.read(buffer, 1, 1, f), 1u);
    EXPECT_EQ(buffer[0], 6);
    EXPECT_EQ(ops.seek(f, 2, 1), 0);
    EXPECT_EQ(ops.tell(f), 9);
    EXPECT_EQ(ops.idle(f), 1);
    EXPECT_EQ(ops.close(f), 0);
    EXPECT_EQ(ops.close(f), -1) << "closed already";
    EXPECT_EQ(ops.open(u"data\\missing.bin", 0, 0), 0u);
    EXPECT_EQ(ops.open(u"data", 0, 0), 0u) << "a directory is no file";
}

TEST_F(PlainFiles, DirectoriesAndListing) {
    char16_t cwd[kKitPathMax];
    // getCurrentDirectory fills a buffer of kKitPathMax units, while the sized form returns -1
    // when the path does not fit in four.
    ASSERT_EQ(ops.getCurrentDirectory(cwd), 0);
    EXPECT_EQ(std::filesystem::path(std::u16string(cwd)), std::filesystem::current_path());
    char16_t tiny[4];
    EXPECT_EQ(ops.getCurrentDirectorySized(tiny, 4), -1) << "too small for the path";

    ASSERT_EQ(ops.setCurrentDirectory(u"data"), 0);
    EXPECT_NE(ops.open(u"ten.bin", 0, 0), 0u);
    ASSERT_EQ(ops.setCurrentDirectory(U16(folder_).c_str()), 0);

    KitFileEntry entry{};
    std::set<std::u16string> names;
    // findFirst returns a search handle, or -1 when nothing matches or the folder is missing.
    // findNext returns 0 for each further entry and -1 at the end.
    int search = ops.findFirst(u"data\\*", &entry);
    ASSERT_GE(search, 0);
    do {
        names.insert(entry.name);
        if (std::u16string(entry.name) == u"ten.bin") {
            EXPECT_EQ(entry.size, 10);
            EXPECT_EQ(entry.isDirectory, 0);
            EXPECT_GE(entry.lastWrite.year, 2000);
        }
        if (std::u16string(entry.name) == u"sub") {
            EXPECT_EQ(entry.isDirectory, 1);
        }
    } while (ops.findNext(search, &entry) == 0);
    EXPECT_EQ(ops.findClose(search), 0);
    // The listing includes the . and .. entries along with the files and the subfolder.
    EXPECT_EQ(names, (std::set<std::u16string>{u".", u"..", u"sub", u"ten.bin", u"two.txt"}));

    search = ops.findFirst(u"data\\*.TXT", &entry);
    ASSERT_GE(search, 0);
    EXPECT_EQ(std::u16string(entry.name), u"two.txt") << "matched without regard to case";
    EXPECT_EQ(ops.findNext(search, &entry), -1);
    ops.findClose(search);
    EXPECT_EQ(ops.findFirst(u"data\\*.png", &entry), -1);
    EXPECT_EQ(ops.findFirst(u"nowhere\\*", &entry), -1);
}

TEST_F(PlainFiles, MalformedNamesListWithReplacementCharacters) {
    // An overlong form of "/" must not become a separator inside a listed name.
    fixtures::Save("data/bad\xC0\xAF.txt", fixtures::Bytes{1});
    KitFileEntry entry{};
    int search = ops.findFirst(u"data\\bad*", &entry);
    ASSERT_GE(search, 0);
    // Each of the two invalid bytes becomes its own U+FFFD.
    EXPECT_EQ(std::u16string(entry.name), u"bad\uFFFD\uFFFD.txt");
    ops.findClose(search);
}

// A file the folder could not take is found again by any spelling of its path.
TEST_F(PlainFiles, FilesKeptInMemoryAreFoundByTheirPathUntilForgotten) {
    const char bytes[] = {'a', 'b', 'c'};
    // The file is kept under a relative name. The lookups below also find it with a ./ prefix,
    // with doubled slashes and through an absolute path with a .. step.
    ASSERT_EQ(KeepFileInMemory(u"dxlcsh\\one.dxa", bytes, sizeof bytes), 0);
    const std::string absolute = std::filesystem::current_path().string() + "/dxlcsh/x/../one.dxa";
    for (const std::u16string& name : {std::u16string(u"dxlcsh\\one.dxa"),
                                       std::u16string(u"./dxlcsh//one.dxa"), U16(absolute)}) {
        auto kept = FindFileInMemory(name.c_str());
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(*kept, (std::vector<uint8_t>{'a', 'b', 'c'}));
    }
    EXPECT_EQ(FindFileInMemory(u"dxlcsh\\two.dxa"), nullptr);
    EXPECT_FALSE(std::filesystem::exists("dxlcsh")) << "nothing is written";
    // Forgetting by another spelling removes the entry, and a second forget returns -1.
    EXPECT_EQ(ForgetFileInMemory(U16(absolute).c_str()), 0);
    EXPECT_EQ(FindFileInMemory(u"dxlcsh\\one.dxa"), nullptr);
    EXPECT_EQ(ForgetFileInMemory(u"dxlcsh\\one.dxa"), -1);
}

} // namespace
