// Whole-file reads that refuse folders and oversized files before they allocate anything.
#include "base/RegularFile.h"

#include "TempDir.h"

#include <memory>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

TEST(RegularFile, ReadsUpToItsLimitAndRefusesWhatIsNoFileOrTooLarge) {
    TempDir dir;
    std::ofstream("four.bin", std::ios::binary) << "abcd";
    std::ofstream("empty.bin").close();
    fs::create_directory("folder");
    // Opening a pipe for reading waits for a writer: it must be refused without being opened.
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    // Sparse: three gigabytes that take no room on the disk and must not be read either.
    std::ofstream("huge.bin").close();
    fs::resize_file("huge.bin", uint64_t(3) << 30);
    struct Case {
        const char* path;
        size_t limit;
        FileRead read;
        std::string contentsOrProblem;
    };
    const Case cases[] = {
        {"four.bin", 4, FileRead::kRead, "abcd"},
        {"empty.bin", 0, FileRead::kRead, ""},
        {"four.bin", 3, FileRead::kRefused, "4 bytes, more than 3"},
        {"huge.bin", 1 << 16, FileRead::kRefused, "3221225472 bytes, more than 65536"},
        {"folder", 1 << 16, FileRead::kRefused, "a folder, not a file"},
        {"/dev/null", 1 << 16, FileRead::kRefused, "not a regular file"},
        {"pipe", 1 << 16, FileRead::kRefused, "not a regular file"},
        {"four.bin/inside", 1 << 16, FileRead::kRefused, "Not a directory"},
        {"missing.bin", 1 << 16, FileRead::kMissing, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " within " + std::to_string(c.limit));
        std::vector<uint8_t> out{1, 2, 3};
        std::string problem;
        EXPECT_EQ(ReadFileIfPresent(c.path, c.limit, out, problem), c.read);
        EXPECT_EQ(ReadRegularFile(c.path, c.limit, out, problem), c.read == FileRead::kRead);
        if (c.read == FileRead::kRead) {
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
