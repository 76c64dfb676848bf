// Whole-file reads that refuse folders and oversized files before they allocate anything.
#include "base/RegularFile.h"

#include "TempDir.h"

#include <memory>

namespace {

namespace fs = std::filesystem;

TEST(RegularFile, ReadsUpToItsLimitAndRefusesWhatIsNoFileOrTooLarge) {
    TempDir dir;
    std::ofstream("four.bin", std::ios::binary) << "abcd";
    std::ofstream("empty.bin").close();
    fs::create_directory("folder");
    // Sparse: three gigabytes that take no room on the disk and must not be read either.
    std::ofstream("huge.bin").close();
    fs::resize_file("huge.bin", uint64_t(3) << 30);
    struct Case {
        const char* path;
        size_t limit;
        bool ok;
        std::string contentsOrProblem;
    };
    const Case cases[] = {
        {"four.bin", 4, true, "abcd"},
        {"empty.bin", 0, true, ""},
        {"four.bin", 3, false, "4 bytes, more than 3"},
        {"huge.bin", 1 << 16, false, "3221225472 bytes, more than 65536"},
        {"folder", 1 << 16, false, "a folder, not a file"},
        {"/dev/null", 1 << 16, false, "not a regular file"},
        {"missing.bin", 1 << 16, false, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " within " + std::to_string(c.limit));
        std::vector<uint8_t> out{1, 2, 3};
        std::string problem;
        EXPECT_EQ(ReadRegularFile(c.path, c.limit, out, problem), c.ok);
        if (c.ok) {
            EXPECT_EQ(std::string(out.begin(), out.end()), c.contentsOrProblem);
        } else {
            EXPECT_EQ(problem, c.contentsOrProblem);
            EXPECT_TRUE(out.empty());
        }
    }
}

// A folder opens as a file here; what was opened is looked at before its "size" is believed.
TEST(RegularFile, AnOpenedFolderIsRefused) {
    TempDir dir;
    fs::create_directory("g.dat");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen("g.dat", "rb"), &std::fclose);
    ASSERT_TRUE(file);
    std::vector<uint8_t> out;
    std::string problem;
    EXPECT_FALSE(ReadOpenRegularFile(file.get(), size_t(512) << 20, out, problem));
    EXPECT_EQ(problem, "a folder, not a file");
}

} // namespace
