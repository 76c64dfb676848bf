/*
 * Exercises the archive layer that serves plain-looking paths such as "img\a.png" from the archive
 * named after the path's folder, here img.dxa, written into the temporary directory with the
 * shared key kKey. The fixture sets that key before each test. Afterwards it closes any handle
 * still listed in open_ and resets plain-first mode, the layer, the key and the file operations,
 * so no state carries into the next test. Open, Read and Close go through the layer's handle
 * table, and References reports how many open handles an archive has. Further tests cover path
 * normalisation, the open-file limit, listing, wildcard matching, and loading pictures and sounds
 * through the headless kit.
 */
#include "archive/ArchiveFileSystem.h"
#include "ArchiveWriter.h"
#include "HeadlessKit.h"
#include "MediaFixtures.h"
#include "TempDir.h"
#include "archive/ArchiveKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const std::u16string kKey = u"Q7#kd8W!m2pZ&x";

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Relative paths land in dir_, the same directory the layer resolves relative paths against, as
// the ArchiveMakeAbsolutePath check shows; fileTime becomes the time stamp of the entries.
void WriteArchive(const std::filesystem::path& file,
                  const std::vector<std::pair<std::u16string, Bytes>>& files,
                  uint64_t fileTime = ArchiveWriteOptions{}.fileTime) {
    ArchiveWriter w;
    for (const auto& [path, data] : files) {
        ASSERT_TRUE(w.AddFile(path, data));
    }
    ArchiveWriteOptions o;
    o.keyText = kKey;
    o.fileTime = fileTime;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path());
    }
    std::string error;
    ASSERT_TRUE(w.WriteFile(file, o, &error)) << error;
}

void WritePlain(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class ArchiveFileSystemTest : public ::testing::Test {
protected:
    // The layer reads with the same kKey that WriteArchive writes with.
    void SetUp() override { ASSERT_EQ(SetDXArchiveKeyString(kKey.c_str()), 0); }
    void TearDown() override {
        for (KitFile f : open_) {
            ArchiveTableClose(f);
        }
        ArchiveSetPlainFileFirst(false);
        ArchiveLayerEnd();
        SetDXArchiveKeyString(nullptr);
        SetFileOperations(nullptr);
    }

    KitFile Open(const std::u16string& path) {
        // A zero handle means the open failed; only real handles are recorded for TearDown to
        // close.
        KitFile f = ArchiveOpenPolicy(path.c_str(), 0, 0);
        if (f != 0) {
            open_.push_back(f);
        }
        return f;
    }
    void Close(KitFile f) {
        EXPECT_EQ(ArchiveTableClose(f), 0);
        open_.erase(std::find(open_.begin(), open_.end(), f));
    }
    // The whole file, or "(not opened)".
    std::string Read(const std::u16string& path) {
        KitFile f = Open(path);
        if (f == 0) {
            return "(not opened)";
        }
        std::string out;
        char buf[100];
        size_t n;
        // Reads in chunks of up to 100 bytes until a read returns 0.
        while ((n = ArchiveTableRead(buf, 1, sizeof(buf), f)) > 0) {
            out.append(buf, n);
        }
        Close(f);
        return out;
    }
    std::u16string Absolute(const std::string& relative) const {
        return (dir_.Path() / relative).u16string();
    }
    // Gives -1 when the archive is not held at all, and 0 when it is held with no open handle.
    int References(const std::string& archive) const {
        return ArchiveReferenceCount(Absolute(archive));
    }

    TempDir dir_;
    std::vector<KitFile> open_;
};

TEST_F(ArchiveFileSystemTest, AnArchiveCoversItsFolder) {
    WriteArchive("img.dxa", {{u"a.png", Text("A")}, {u"chara/b.png", Text("B")}});
    // The archive is chosen by the folder name img; Read closes its own handle, so only a and b
    // count below.
    EXPECT_EQ(Read(u"img\\a.png"), "A");
    const KitFile a = Open(u"img\\a.png");
    // Case is ignored: B.PNG finds the entry written as b.png.
    const KitFile b = Open(u"img\\chara\\B.PNG");
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    // Archive handles carry the top four bits set.
    EXPECT_EQ(a & 0xF0000000u, 0xF0000000u);
    EXPECT_EQ(References("img.dxa"), 2);
    Close(a);
    EXPECT_EQ(References("img.dxa"), 1);
    Close(b);
    // Unreferenced archives stay open until the table fills or the layer ends.
    EXPECT_EQ(References("img.dxa"), 0);
    ArchiveReleaseUnused();
    // ArchiveReleaseUnused drops held archives that have no handle, so img.dxa is no longer held
    // at all.
    EXPECT_EQ(References("img.dxa"), -1);
}

TEST_F(ArchiveFileSystemTest, PlainFilesAndFilesMissingFromACoveringArchive) {
    WriteArchive("img.dxa", {{u"a.png", Text("A")}});
    WritePlain("img/c.png", "plain c");
    WritePlain("snd/x.wav", "plain x");
    // The archive covers img\: its own plain folder is never looked at.
    EXPECT_EQ(Read(u"img\\c.png"), "(not opened)");
    // The failed lookup still opened img.dxa, which is now held with no handle.
    EXPECT_EQ(References("img.dxa"), 0);
    // No archive covers snd\.
    EXPECT_EQ(Read(u"snd\\x.wav"), "plain x");
    EXPECT_EQ(Read(u"snd\\none.wav"), "(not opened)");
    EXPECT_EQ(Read(u"top.txt"), "(not opened)");

    // Plain file first, when set: the archive only for what is not a plain file.
    ArchiveSetPlainFileFirst(true);
    WritePlain("img/a.png", "plain a");
    EXPECT_EQ(Read(u"img\\a.png"), "plain a");
    EXPECT_EQ(Read(u"img\\c.png"), "plain c");
    std::filesystem::remove("img/a.png");
    // Once the plain file is gone, the archive entry serves again.
    EXPECT_EQ(Read(u"img\\a.png"), "A");
}

TEST_F(ArchiveFileSystemTest, PathFormsReachTheSameEntry) {
    WriteArchive("img.dxa", {{u"chara/a.png", Text("A")}});
    const std::u16string forms[] = {
        u"img\\chara\\a.png",
        u"img/chara/a.png",
        u"IMG/../img/CHARA/A.PNG",
        u"./img//chara/./A.png",
        u"img\\x\\..\\chara\\a.png",
        Absolute("img/chara/a.png"),
        Absolute("img") + u"\\chara\\a.png",
    };
    for (const auto& form : forms) {
        // Keeps only the low byte of each code unit, which is enough for the failure messages
        // here.
        std::string utf8(form.begin(), form.end());
        const KitFile f = Open(form);
        ASSERT_NE(f, 0u) << utf8;
        char c = 0;
        EXPECT_EQ(ArchiveTableRead(&c, 1, 1, f), 1u) << utf8;
        EXPECT_EQ(c, 'A') << utf8;
    }
    // One archive serves them all (the upper-case IMG names the same folder only through "..").
    EXPECT_EQ(References("img.dxa"), static_cast<int>(std::size(forms)));
    // "a/.." cancels out and the second ".." climbs from dir_ to its parent; at the root, ".."
    // stays at the root.
    EXPECT_EQ(ArchiveMakeAbsolutePath(u"a/../../b/./c//d"),
              dir_.Path().parent_path().u16string() + u"/b/c/d");
    EXPECT_EQ(ArchiveMakeAbsolutePath(u"/../x"), u"/x");
}

TEST_F(ArchiveFileSystemTest, TheCacheAppliesOnlyToItsOwnFolder) {
    WriteArchive("img.dxa", {{u"a.png", Text("A")}});
    // imgx shares the prefix img but is a separate folder, so img.dxa must not serve it, and the
    // img lookups before and after must still find A.
    WritePlain("imgx/b.png", "plain b");
    WriteArchive("img2.dxa", {{u"b.png", Text("B2")}});
    EXPECT_EQ(Read(u"img\\a.png"), "A");
    EXPECT_EQ(Read(u"imgx\\b.png"), "plain b");
    EXPECT_EQ(Read(u"img\\a.png"), "A");
    // img2 has its own archive.
    EXPECT_EQ(Read(u"img2\\b.png"), "B2");
    // The shallowest archive serves a path, even when a deeper one exists too.
    WriteArchive("deep.dxa", {{u"sub/a.png", Text("shallow")}});
    WriteArchive("deep/sub.dxa", {{u"a.png", Text("deep")}});
    EXPECT_EQ(Read(u"deep\\sub\\a.png"), "shallow");
}

TEST_F(ArchiveFileSystemTest, ReadSeekAndFreeHandles) {
    WriteArchive("d.dxa", {{u"f", Text("0123456789")}});
    const KitFile f = Open(u"d\\f");
    ASSERT_NE(f, 0u);
    char buf[8];
    // Size 4 with count 2: the result counts whole elements, and the position moves 8 bytes.
    EXPECT_EQ(ArchiveTableRead(buf, 4, 2, f), 2u); // whole elements
    EXPECT_EQ(ArchiveTableTell(f), 8);
    EXPECT_EQ(ArchiveTableRead(buf, 4, 2, f), 0u); // two bytes left: no whole element
    // Origin 0 counts from the start: 7 of the 10 bytes remain after position 3.
    EXPECT_EQ(ArchiveTableSeek(f, 3, 0), 0);
    EXPECT_EQ(ArchiveTableRead(buf, 1, 8, f), 7u);
    // Reading exactly to the end does not yet report end of file; only the following read, which
    // gets nothing, does.
    EXPECT_EQ(ArchiveTableEof(f), 0);
    EXPECT_EQ(ArchiveTableRead(buf, 1, 8, f), 0u);
    EXPECT_EQ(ArchiveTableEof(f), -1);
    EXPECT_EQ(ArchiveTableIdle(f), 1);
    // The bad handles are 0, an archive-marked index with no open file, and a value without the
    // archive bits; every call refuses each of them.
    for (KitFile bad : {KitFile{0}, KitFile{0xF0000000u | 1234}, KitFile{5}}) {
        EXPECT_EQ(ArchiveTableClose(bad), -1);
        EXPECT_EQ(ArchiveTableTell(bad), -1);
        EXPECT_EQ(ArchiveTableSeek(bad, 0, 0), -1);
        EXPECT_EQ(ArchiveTableEof(bad), -1);
        EXPECT_EQ(ArchiveTableIdle(bad), -1);
        EXPECT_EQ(ArchiveTableRead(buf, 1, 1, bad), 0u);
    }
}

TEST_F(ArchiveFileSystemTest, TheOpenFileLimit) {
    WriteArchive("d.dxa", {{u"f", Text("xyz")}});
    std::vector<KitFile> files;
    // These are opened directly rather than through Open, so TearDown does not track them, and the
    // test closes them all itself.
    for (int i = 0; i < kMaxOpenFiles; ++i) {
        const KitFile f = ArchiveOpenPolicy(u"d\\f", 0, 0);
        ASSERT_NE(f, 0u) << i;
        files.push_back(f);
    }
    EXPECT_EQ(ArchiveOpenPolicy(u"d\\f", 0, 0), 0u);
    // The refused open is also logged to gamelog.txt.
    EXPECT_NE(TempDir::Read("gamelog.txt").find("同時に開けるファイルの数が限界を超えました"),
              std::string::npos);
    for (KitFile f : {files.front(), files[kMaxOpenFiles / 2], files.back()}) {
        char c = 0;
        EXPECT_EQ(ArchiveTableRead(&c, 1, 1, f), 1u);
        EXPECT_EQ(c, 'x');
    }
    EXPECT_EQ(References("d.dxa"), kMaxOpenFiles);
    // A closed entry is used again.
    ASSERT_EQ(ArchiveTableClose(files[100]), 0);
    files[100] = ArchiveOpenPolicy(u"d\\f", 0, 0);
    // A handle is the archive bits joined with the table index: the freed slot 100 comes back as
    // index 100.
    EXPECT_EQ(files[100], 0xF0000000u | 100);
    for (KitFile f : files) {
        ASSERT_EQ(ArchiveTableClose(f), 0);
    }
    EXPECT_EQ(References("d.dxa"), 0);
}

TEST_F(ArchiveFileSystemTest, ListingInsideAnArchive) {
    // 2000-07-01 12:00:00 UTC.
    WriteArchive("img.dxa",
                 {{u"a.png", Text("AA")}, {u"b.bmp", Text("B")}, {u"Sub/c.png", Text("CCC")}},
                 (962452800ull + 11644473600ull) * 10000000ull);
    // Formats each entry as its name, a slash for folders, then a colon and the size; a search
    // that finds nothing returns -1 and gives an empty list.
    auto list = [&](const std::u16string& pattern) {
        std::vector<std::string> names;
        KitFileEntry e{};
        const int search = ArchiveTableFindFirst(pattern.c_str(), &e);
        if (search == -1) {
            return names;
        }
        do {
            std::u16string name(e.name);
            names.push_back(std::string(name.begin(), name.end()) + (e.isDirectory ? "/" : "") +
                            ":" + std::to_string(e.size));
        } while (ArchiveTableFindNext(search, &e) == 0);
        EXPECT_EQ(ArchiveTableFindClose(search), 0);
        return names;
    };
    using V = std::vector<std::string>;
    // The archive root lists "." but no "..", while the Sub folder lists both; folder entries have
    // size 0.
    EXPECT_EQ(list(u"img\\*"), (V{"./:0", "a.png:2", "b.bmp:1", "Sub/:0"}));
    // Patterns ignore case: *.PNG matches a.png, and img/sub finds the folder written as Sub.
    EXPECT_EQ(list(u"img\\*.PNG"), (V{"a.png:2"}));
    EXPECT_EQ(list(u"img/sub/*"), (V{"./:0", "../:0", "c.png:3"}));
    EXPECT_EQ(list(u"img\\?.bmp"), (V{"b.bmp:1"}));
    EXPECT_EQ(list(u"img\\none\\*"), V{});
    // Listing leaves no handle open on the archive.
    EXPECT_EQ(References("img.dxa"), 0);

    KitFileEntry e{};
    const int search = ArchiveTableFindFirst(u"img\\b.bmp", &e);
    ASSERT_NE(search, -1);
    // Both the write time and the creation time come from the fileTime given to the writer.
    EXPECT_EQ(e.lastWrite.year, 2000);
    EXPECT_EQ(e.lastWrite.month, 7);
    EXPECT_EQ(e.created.year, 2000);
    ArchiveTableFindClose(search);

    // Folders no archive covers are listed by the plain operations.
    WritePlain("plain/one.txt", "1");
    EXPECT_EQ(list(u"plain\\*.txt"), (V{"one.txt:1"}));
}

TEST(ArchiveWildcardMatch, Patterns) {
    struct Case {
        const char16_t* name;
        const char16_t* pattern;
        bool match;
    };
    // * matches any run of characters, including none, and ? matches exactly one; an empty pattern
    // fails on a non-empty name, and *.* needs a dot in the name.
    const Case cases[] = {
        {u"A.PNG", u"*.PNG", true},
        {u"A.PNGX", u"*.PNG", false},
        {u"AB", u"A", false},
        {u"A", u"AB", false},
        {u"BA.A.PNG", u"*A.PNG", true},
        {u"ABC", u"A?C", true},
        {u"AC", u"A?C", false},
        {u"", u"*", true},
        {u"X", u"", false},
        {u"ABC", u"**C", true},
        {u"ABCBC", u"*BC", true},
        {u"NODOT", u"*.*", false},
        {u"A.B", u"*.*", true},
        {u".", u"*", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ArchiveWildcardMatch(c.name, c.pattern), c.match)
            << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)) << " ~ "
            << std::string(c.pattern, c.pattern + std::char_traits<char16_t>::length(c.pattern));
    }
}

class ArchiveThroughKitTest : public HeadlessKit {
protected:
    // The kit starts before the key is set, and in TearDown the layer ends before the kit does.
    void SetUp() override {
        HeadlessKit::SetUp();
        ASSERT_EQ(SetDXArchiveKeyString(kKey.c_str()), 0);
    }
    void TearDown() override {
        ArchiveLayerEnd();
        SetDXArchiveKeyString(nullptr);
        SetFileOperations(nullptr);
        HeadlessKit::TearDown();
    }
    TempDir dir_;
};

TEST_F(ArchiveThroughKitTest, PicturesAndSoundsByPlainPathComeOutOfArchives) {
    const fixtures::Rgba picture = fixtures::Pattern(false);
    ArchiveWriter pictures;
    ASSERT_TRUE(pictures.AddFile(u"chara/pic.png", fixtures::WritePng(picture)));
    ASSERT_TRUE(pictures.AddFile(u"chara/pic.bmp", fixtures::WriteBmp24(picture),
                                 ArchiveWriter::Store::Compressed));
    ArchiveWriteOptions o;
    o.keyText = kKey;
    ASSERT_TRUE(pictures.WriteFile("img.dxa", o));
    ArchiveWriter sounds;
    const auto tone = fixtures::Tone(11025, 1, 22050, 440, 0.5); // 500 ms
    ASSERT_TRUE(sounds.AddFile(u"se/click.ogg", fixtures::WriteOggVorbis(tone, 1, 22050),
                               ArchiveWriter::Store::Compressed));
    ASSERT_TRUE(sounds.AddFile(u"se/beep.wav", fixtures::WriteWav(tone, 1, 22050)));
    ASSERT_TRUE(sounds.WriteFile("sound.dxa", o));
    // The file cache's archives: "dxlcsh\<name>.dxa", pictures named by number.
    ArchiveWriter cache;
    ASSERT_TRUE(cache.AddFile(u"0", fixtures::WritePng(fixtures::Blown(picture, 2))));
    std::filesystem::create_directory("dxlcsh");
    ASSERT_TRUE(cache.WriteFile("dxlcsh/dxlcsh_7.dxa", o));
    // No plain img folder exists, so the pictures can only come from img.dxa.
    ASSERT_FALSE(std::filesystem::exists("img"));

    // The bmp is stored compressed and is asked for with a differently cased folder, so both
    // decoding and the case rule sit on the kit's load path.
    for (const char16_t* name : {u"img\\chara\\pic.png", u"img/CHARA/pic.bmp"}) {
        const int pic = LoadImageFile(name);
        ASSERT_NE(pic, -1);
        int w = 0, h = 0;
        ASSERT_EQ(GetGraphSize(pic, &w, &h), 0);
        EXPECT_EQ(w, picture.width);
        EXPECT_EQ(h, picture.height);
        ClearDrawScreen();
        ASSERT_EQ(DrawExtendGraph(0, 0, w, h, pic, 0), 0);
        // The alpha byte is masked off before the drawn pixel is compared.
        EXPECT_EQ(Pixel(kScreenBack, 1, 2), picture.At(1, 2) & 0xFFFFFF);
        ReleaseHandle(pic);
    }
    // The cache archive sits in a subfolder: dxlcsh\dxlcsh_7 maps to dxlcsh/dxlcsh_7.dxa, and its
    // entry 0 holds the picture blown up twice, so the width doubles.
    const int cached = LoadImageFile(u"dxlcsh\\dxlcsh_7\\0");
    ASSERT_NE(cached, -1);
    int w = 0, h = 0;
    ASSERT_EQ(GetGraphSize(cached, &w, &h), 0);
    EXPECT_EQ(w, picture.width * 2);
    ReleaseHandle(cached);
    EXPECT_EQ(LoadImageFile(u"img\\chara\\missing.png"), -1);

    for (const char16_t* name : {u"sound\\se\\click.ogg", u"sound\\se\\beep.wav"}) {
        const int sound = LoadSoundMem(name);
        ASSERT_GE(sound, 0);
        ASSERT_EQ(PlaySoundMem(sound, kPlayBackground, 1), 0);
        // 11025 samples at 22050 Hz last 500 ms, so the sound is still playing at 490 ms and done
        // by 510 ms.
        WaitMilliseconds(490);
        EXPECT_TRUE(kit::headless::IsSoundPlaying(sound));
        WaitMilliseconds(20);
        EXPECT_FALSE(kit::headless::IsSoundPlaying(sound));
        ReleaseHandle(sound);
    }
    // Once every handle is released, neither archive keeps a reference.
    EXPECT_EQ(ArchiveReferenceCount((dir_.Path() / "img.dxa").u16string()), 0);
    EXPECT_EQ(ArchiveReferenceCount((dir_.Path() / "sound.dxa").u16string()), 0);
}

} // namespace
