// Pictures made by no one here: the test files of Debian's gdk-pixbuf-tests package and the
// icons of the installed themes. Skipped when none are installed.
#include "HeadlessKit.h"

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

// Returns the first of the two install locations that holds a test-images directory, or an empty
// path when neither does; each gdk-pixbuf test below treats the empty path as a reason to skip.
fs::path PixbufTests() {
    for (const char* dir :
         {"/usr/libexec/installed-tests/gdk-pixbuf", "/usr/share/installed-tests/gdk-pixbuf"}) {
        if (fs::exists(fs::path(dir) / "test-images")) {
            return dir;
        }
    }
    return {};
}

// Copies each byte of the narrow path string into one char16_t, so an ASCII path such as "/a/b"
// becomes the same four characters in the UTF-16 form that LoadImageFile takes.
std::u16string Name(const fs::path& p) {
    std::string s = p.string();
    return std::u16string(s.begin(), s.end());
}

// Pixels with their colour dropped where they are fully transparent.
std::vector<uint32_t> Visible(int handle, int* w, int* h) {
    auto px = kit::headless::ReadPicture(handle, w, h);
    for (auto& p : px) {
        // The top byte is alpha. A pixel with alpha 0 becomes 0 whatever its RGB, so two decoders
        // that keep different hidden colours still compare equal.
        if ((p >> 24) == 0) {
            p = 0;
        }
    }
    return px;
}

// Counts pixels, not channels: a pixel counts once when any of its four bytes differs by more than
// tolerance. For example, 0x80FF0000 against 0x80F70000 differs by 8 in red, which passes with
// tolerance 8 but counts with 0. The loop runs over a's length, so callers check the sizes first.
int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tolerance) {
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        for (int shift : {24, 16, 8, 0}) {
            if (std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)) > tolerance) {
                ++count;
                break;
            }
        }
    }
    return count;
}

using RealFiles = HeadlessKit;

TEST_F(RealFiles, ReferencePicturesMatchTheirPngs) {
    fs::path root = PixbufTests();
    if (root.empty()) {
        GTEST_SKIP() << "gdk-pixbuf-tests is not installed";
    }
    std::vector<fs::path> files;
    // Recursive, so pictures in subdirectories of reftests are gathered too; only these three
    // extensions are tested.
    for (const auto& e : fs::recursive_directory_iterator(root / "test-images/reftests")) {
        std::string ext = e.path().extension().string();
        if (ext == ".tga" || ext == ".bmp" || ext == ".jpg") {
            files.push_back(e.path());
        }
    }
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        // The reference is the whole file name with ".ref.png" appended, for example
        // "x.bmp.ref.png"; a picture without one is skipped, not failed.
        fs::path ref = file.string() + ".ref.png";
        if (!fs::exists(ref)) {
            continue;
        }
        int picture = LoadImageFile(Name(file).c_str());
        int expected = LoadImageFile(Name(ref).c_str());
        // A reference that fails to load stops the test. A source that fails is one failure,
        // printed with the kit log, and the loop moves on to the next file.
        ASSERT_GE(expected, 0);
        if (picture < 0) {
            ADD_FAILURE() << ::testing::PrintToString(kit::headless::TakeKitLog());
            continue;
        }
        int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
        auto a = Visible(picture, &w1, &h1), b = Visible(expected, &w2, &h2);
        ASSERT_EQ(w1, w2);
        ASSERT_EQ(h1, h2);
        // JPEG decoders may round differently.
        EXPECT_EQ(Differing(a, b, file.extension() == ".jpg" ? 8 : 0), 0);
        ReleaseHandle(picture);
        ReleaseHandle(expected);
    }
}

TEST_F(RealFiles, GoodFilesOfEveryFormatLoad) {
    fs::path root = PixbufTests();
    if (root.empty()) {
        GTEST_SKIP() << "gdk-pixbuf-tests is not installed";
    }
    // Paths are relative to the install root, mixing top-level files with files under test-images.
    for (const char* name :
         {"test-image.png", "dpi.png", "dpi.tiff", "dpi.jpeg", "icc-profile.png",
          "test-images/randomly-modified/valid.1.tiff", "test-images/randomly-modified/valid.1.bmp",
          "test-images/randomly-modified/valid.1.tga"}) {
        SCOPED_TRACE(name);
        int handle = LoadImageFile(Name(root / name).c_str());
        EXPECT_GE(handle, 0) << ::testing::PrintToString(kit::headless::TakeKitLog());
        int w = 0, h = 0;
        EXPECT_EQ(GetGraphSize(handle, &w, &h), 0);
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
        ReleaseHandle(handle);
    }
    // Pictures of 25200 x 33300 are refused by their declared size, before any allocation.
    for (const char* name : {"large.png", "large.jpg"}) {
        // Each must return -1, and the last log line must name the size as the reason.
        EXPECT_EQ(LoadImageFile(Name(root / name).c_str()), -1);
        auto log = kit::headless::TakeKitLog();
        ASSERT_FALSE(log.empty());
        EXPECT_NE(log.back().find("unsupported picture size"), std::string::npos);
    }
}

TEST_F(RealFiles, BrokenFilesNeverCrash) {
    fs::path root = PixbufTests();
    if (root.empty()) {
        GTEST_SKIP() << "gdk-pixbuf-tests is not installed";
    }
    int failed = 0;
    for (const char* dir : {"test-images/fail", "test-images/randomly-modified"}) {
        for (const auto& e : fs::directory_iterator(root / dir)) {
            // Draining the log before each load lets the check below see only this file's lines.
            kit::headless::TakeKitLog();
            int handle = LoadImageFile(Name(e.path()).c_str());
            if (handle < 0) {
                ++failed;
                // Every refused file must leave at least one log line explaining why.
                EXPECT_FALSE(kit::headless::TakeKitLog().empty()) << e.path();
            }
            // Called for refused files too, so the test requires a negative handle to be released
            // without crashing.
            ReleaseHandle(handle);
        }
    }
    // At least one broken file must be refused; a decoder that accepted every file would fail
    // here.
    EXPECT_GT(failed, 0);
}

TEST_F(RealFiles, InstalledIconsLoad) {
    int loaded = 0;
    if (fs::exists("/usr/share/icons")) {
        // skip_permission_denied keeps an unreadable theme directory from throwing out of the
        // iteration.
        for (const auto& e : fs::recursive_directory_iterator(
                 "/usr/share/icons", fs::directory_options::skip_permission_denied)) {
            // Stops after 20 PNG icons, whatever the number of installed themes.
            if (loaded == 20) {
                break;
            }
            if (e.is_regular_file() && e.path().extension() == ".png") {
                int handle = LoadImageFile(Name(e.path()).c_str());
                EXPECT_GE(handle, 0) << e.path();
                ReleaseHandle(handle);
                ++loaded;
            }
        }
    }
    // Also skips when icons exist but none is a PNG, since the count stays 0.
    if (loaded == 0) {
        GTEST_SKIP() << "no icons are installed";
    }
}

} // namespace
