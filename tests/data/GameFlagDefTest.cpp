/*
 * Tests the flag definitions read from the common store, the short-integer flag arrays and the
 * loading of the gallery file into GalleryFlags. FlagTable stores statement rows under the table
 * name that GameFlagDef::Load reads, then loads a fresh definition. Its tests check the ids given
 * to "#define" rows, the 512-row limit, failed lookups that log and throw ProcessEnded, and
 * FlagInfo lookups through the definition published with CommonUse::SetGameFlagDef. GalleryFile
 * writes encoded, damaged or non-regular files named "g.dat" and checks that LoadGalleryFlag fills
 * GalleryFlags, or clears them, logs, and moves a damaged file aside.
 */
#include "data/GameFlagDef.h"
#include "DataTestSupport.h"
#include "framework/Globals.h"
#include "writers/Encoding.h"
#include "writers/GameFiles.h"

#include <array>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace {

using Flags = std::array<int16_t, 512>;

// Copies the hangar's contents into a vector, so that whole arrays compare with EXPECT_EQ and
// failures print every value.
std::vector<short> Of(const DataHangar<short>& flags) {
    return {flags.Data(), flags.Data() + flags.Size()};
}

// The escaped separators split the statement kind, the keys and the values. Every flag gets the
// same event class, so that test 112 can read it back from any entry.
std::u16string Define(const std::u16string& name) {
    return u"#define\\:flag_name\\=" + name + u"\\,event_class_name\\=EventMapGround";
}

class FlagTable : public DataTest {
protected:
    // Only one test begins the cleaner, so it is ended only when it was begun.
    void TearDown() override {
        if (RefObjCleaner::IsBegun()) {
            RefObjCleaner::End();
        }
        DataTest::TearDown();
    }
    // The rows must be in the common store before Load, because Load reads them from there. The
    // returned definition is a plain value, independent of RefObj.
    GameFlagDef LoadFlags(const std::vector<std::u16string>& statements) {
        LoadCommonStore({{u"フラグ一覧", Rows(statements)}});
        GameFlagDef def;
        def.Load();
        return def;
    }
};

TEST_F(FlagTable, IdsCountOnlyDefineRowsAndTheFirstOfTwoNamesWins) {
    // Only "#define" rows count, so the ids run Opening 0, Nothing 1, the second Opening 2 and
    // Boss 3. The comment, "#item" and plain rows take no id.
    const GameFlagDef def = LoadFlags({
        u"// the opening",
        Define(u"Opening"),
        u"#item\\:flag_name\\=NotAFlag",
        u"a plain line",
        Define(u"Nothing"),
        Define(u"Opening"),
        Define(u"Boss"),
    });
    struct Case {
        std::u16string name;
        int32_t id;
    };
    for (const Case& c : {Case{u"Opening", 0}, Case{u"Nothing", 1}, Case{u"Boss", 3}}) {
        EXPECT_EQ(def.GetFlagID(c.name), c.id);
    }
    // The duplicate still has its own entry and id 2, but the name lookup above returned 0, the id
    // of the first row with that name.
    ASSERT_EQ(def.Entries().size(), 4u);
    EXPECT_EQ(def.Entries()[2].flagName, u"Opening");
    EXPECT_EQ(def.Entries()[2].id, 2);
    EXPECT_EQ(def.Entries()[3].eventClassName, u"EventMapGround");
}

TEST_F(FlagTable, UnknownOrDifferentlyCasedNameEndsTheProcess) {
    const GameFlagDef def = LoadFlags({Define(u"Opening")});
    // Lookups are case-sensitive. Each failure writes one log line and then throws.
    EXPECT_THROW(def.GetFlagID(u"opening"), ProcessEnded);
    EXPECT_THROW(def.GetFlagID(u"Missing"), ProcessEnded);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "error: GameFlagDef::GetFlagID フラグ名が不明です(opening)",
                              "error: GameFlagDef::GetFlagID フラグ名が不明です(Missing)",
                          }));
}

TEST_F(FlagTable, RowsBeyondTheArraysAreLeftOut) {
    std::vector<std::u16string> statements;
    // The loop runs i = 0 to 512 inclusive, which gives 513 rows, F0 to F512. The first 512 are
    // kept and F512 is dropped with a log line.
    for (int i = 0; i <= 512; ++i) {
        const std::string number = std::to_string(i);
        statements.push_back(Define(u"F" + std::u16string(number.begin(), number.end())));
    }
    LoadCommonStore({{u"フラグ一覧", Rows(statements)}});
    GameFlagDef def;
    def.Load();
    EXPECT_EQ(def.Entries().size(), 512u);
    EXPECT_EQ(def.GetFlagID(u"F511"), 511);
    // F512 never entered the table, so its lookup fails and adds a second log line. The first line
    // is the one Load wrote.
    EXPECT_THROW(def.GetFlagID(u"F512"), ProcessEnded);
    EXPECT_EQ(LogLines().front(), "error: GameFlagDef::Load フラグ数が512を超えています(F512)");
}

TEST_F(FlagTable, SpecificFlagsAreLookedUpInThePublishedDefinitions) {
    LoadFlags({Define(u"Nothing"), Define(u"Ending"), Define(u"Opening")});
    // The definition from LoadFlags is thrown away; its rows stay in the common store for the
    // published load at 146. Begin precedes creating the RefObj.
    RefObjCleaner::Begin();
    // No definitions published (the title publishes none): no name is known.
    EXPECT_THROW(FlagInfo::getFlagID(0), ProcessEnded);
    RefObj<GameFlagDef> def(new GameFlagDef);
    def.Get()->Load();
    CommonUse::SetGameFlagDef(def);
    // The rows give Nothing 0, Ending 1 and Opening 2, so flag number 0, which names "Opening",
    // yields 2.
    EXPECT_EQ(FlagInfo::getFlagID(0), 2);                // "Opening"
    EXPECT_EQ(FlagInfo::getFlagID(1), 1);                // "Ending"
    EXPECT_THROW(FlagInfo::getFlagID(2), ProcessEnded);  // "DungeonBreaking" is not in the table
    EXPECT_THROW(FlagInfo::getFlagID(13), ProcessEnded); // no name
    const std::vector<std::string> log = LogLines();
    // Each failure logs exactly one line: log[0] comes from the unpublished lookup at 144, log[1]
    // from the name missing in the table, and log[2] from FlagInfo itself for a number with no
    // name.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], "error: GameFlagDef::GetFlagID フラグ名が不明です(DungeonBreaking)");
    EXPECT_EQ(log[2], "error: FlagInfo::getFlagID フラグ名が不明(flag=13)");
}

// IsFlagOn is true only for the value 1; 2 and -1 count as off. The indexes 512 and -1 lie outside
// the array and return false instead of throwing.
TEST(FlagArrays, SwitchesResetAndCopies) {
    DataHangar<short> flags(512);
    EXPECT_EQ(Of(flags), std::vector<short>(512, 0)); // zeroed from the start
    flags[3] = 1;
    flags[4] = 2;
    flags[5] = -1;
    flags[511] = 1;
    struct Case {
        int32_t index;
        bool on;
    };
    for (const Case& c : {Case{3, true}, Case{4, false}, Case{5, false}, Case{511, true},
                          Case{0, false}, Case{512, false}, Case{-1, false}}) {
        EXPECT_EQ(IsFlagOn(flags, c.index), c.on) << c.index;
    }
    DataHangar<short> copy;
    // The copy takes the source's size and values. Copying an empty hangar leaves the target
    // empty, not zeroed.
    CopyFlagArray(copy, flags);
    EXPECT_EQ(Of(copy), Of(flags));
    CopyFlagArray(copy, DataHangar<short>());
    EXPECT_TRUE(copy.Empty());

    // ResetFlagArray zeroes all 512 values and also gives an empty hangar 512 slots.
    ResetFlagArray(flags);
    EXPECT_EQ(Of(flags), std::vector<short>(512, 0));
    DataHangar<short> empty;
    ResetFlagArray(empty);
    EXPECT_EQ(empty.Size(), 512u);
}

class GalleryFile : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // Flag 9 is set so that a load which kept the old values would fail the zero and sample
        // comparisons.
        ResetFlagArray(GalleryFlags);
        GalleryFlags[9] = 1; // whatever the file says, the old flags go
    }
    void TearDown() override {
        ResetFlagArray(GalleryFlags);
        DataTest::TearDown();
    }
    // Encodes with the gallery key, as the game expects, for images that the builder would not
    // produce.
    static void WritePlain(const writers::Bytes& plain) {
        ASSERT_TRUE(
            writers::WriteFile("g.dat", writers::Encode(plain, HexToString(kGalleryKeyHex))));
    }
    // The decoded image with its checksum made right again.
    static writers::Bytes Resummed(writers::Bytes plain) {
        // The checksum is the last four bytes: the byte sum of everything before them, modulo
        // 2^32, stored low byte first. For example, the bytes {1,2,3,0,0,0,0} give end 3 and sum
        // 6, so they become {1,2,3,6,0,0,0}. Callers must pass at least four bytes.
        const size_t end = plain.size() - 4;
        uint32_t sum = 0;
        for (size_t i = 0; i < end; ++i) {
            sum += plain[i];
        }
        for (size_t i = 0; i < 4; ++i) {
            plain[end + i] = static_cast<uint8_t>(sum >> (8 * i));
        }
        return plain;
    }
    static Flags Sample() {
        // The values cover the first and last index, a negative value and one that needs both
        // bytes.
        Flags flags{};
        flags[0] = 1;
        flags[7] = 2;
        flags[300] = -2;
        flags[511] = 0x1234;
        return flags;
    }
};

TEST_F(GalleryFile, GoodFileFillsTheFlags) {
    ASSERT_TRUE(writers::WriteFile("g.dat", writers::BuildGalleryFile(Sample())));
    LoadGalleryFlag();
    const Flags sample = Sample();
    EXPECT_EQ(Of(GalleryFlags), std::vector<short>(sample.begin(), sample.end()));
}

TEST_F(GalleryFile, BytesBetweenFlagsAndChecksumAreSkipped) {
    // Three bytes go in just before the checksum, and Resummed makes the sum right again. The
    // flags are still found, so the loader reads them from the start and the checksum from the
    // end.
    writers::Bytes plain = writers::BuildGalleryImage(Sample());
    plain.insert(plain.end() - 4, {0xFF, 0xEE, 0xDD});
    WritePlain(Resummed(plain));
    LoadGalleryFlag();
    EXPECT_EQ(GalleryFlags[300], -2);
    EXPECT_EQ(GalleryFlags[511], 0x1234);
}

TEST_F(GalleryFile, MissingFileClearsEveryFlag) {
    // With no file, the flag set in SetUp is cleared and no log file is created.
    LoadGalleryFlag();
    EXPECT_EQ(Of(GalleryFlags), std::vector<short>(512, 0));
    EXPECT_FALSE(std::filesystem::exists("gamelog.txt"));
}

TEST_F(GalleryFile, ADamagedFileIsSetAsideAndTheGalleryStartsEmpty) {
    writers::Bytes badSum = writers::BuildGalleryImage(Sample());
    // Flipping one bit changes the byte sum, so only the checksum is wrong.
    badSum[100] ^= 1;
    writers::Bytes shortImage = writers::BuildGalleryImage(Sample());
    shortImage.erase(shortImage.begin());
    struct Case {
        const char* what;
        writers::Bytes file; // as stored
        const char* message;
    };
    auto encoded = [](const writers::Bytes& plain) {
        return writers::Encode(plain, HexToString(kGalleryKeyHex));
    };
    // These bytes are never encoded, but the expected line comes from LoadGalleryFlag rather than
    // the decoder, so the size is refused before decoding.
    writers::Bytes huge(64 * 1024 + 1, 0x5A);
    const Case cases[] = {
        {"bad checksum", encoded(badSum), "error: LoadGalleryFlag データ不正"},
        // 1561 bytes: the checksum would overlap the last flag.
        {"short", encoded(Resummed(shortImage)), "error: LoadGalleryFlag データ不正"},
        {"only a checksum of nothing", encoded({0, 0, 0, 0}), "error: LoadGalleryFlag データ不正"},
        {"empty data", encoded({}), "error: LoadGalleryFlag データ不正"},
        {"undecodable", writers::Bytes(64, 0x5A), "error: USDecode::decode  データ不正"},
        {"empty file", {}, "error: USDecode::decode  データ不正"},
        {"larger than any gallery file", huge, "error: LoadGalleryFlag データ不正"},
    };
    // The old damaged copy and the log are removed each time, so that each case's move and log
    // lines stand alone. Flag 3 is set so that clearing can be seen.
    for (const Case& c : cases) {
        std::filesystem::remove("g.dat.damaged");
        std::filesystem::remove("gamelog.txt");
        ASSERT_TRUE(writers::WriteFile("g.dat", c.file));
        GalleryFlags[3] = 1;
        LoadGalleryFlag();
        EXPECT_EQ(Of(GalleryFlags), std::vector<short>(512, 0)) << c.what;
        EXPECT_EQ(LogLines(),
                  (std::vector<std::string>{
                      c.message, "error: \"g.dat\"は壊れているため\"g.dat.damaged\"に移しました"}))
            << c.what;
        // The file is moved, not deleted: its stored bytes reappear unchanged under the new name.
        EXPECT_FALSE(std::filesystem::exists("g.dat")) << c.what;
        EXPECT_EQ(writers::ReadFile("g.dat.damaged"), c.file) << c.what;
    }
    // The next entry to the title finds no gallery file and says nothing more.
    std::filesystem::remove("gamelog.txt");
    // The damaged file has been moved away, so this load is the plain missing-file case.
    LoadGalleryFlag();
    EXPECT_FALSE(std::filesystem::exists("gamelog.txt"));
}

// Nor is a pipe opened, which would wait for a writer before the title shows.
TEST_F(GalleryFile, AFolderAPipeOrADeviceNamedLikeTheFileIsLoggedAndLeftAlone) {
    // make puts the obstacle in place of "g.dat", and reason is the tail of the expected log line.
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"folder", [] { std::filesystem::create_directory("g.dat"); }, "a folder, not a file"},
        {"pipe", [] { ASSERT_EQ(mkfifo("g.dat", 0600), 0); }, "not a regular file"},
        {"device", [] { std::filesystem::create_symlink("/dev/zero", "g.dat"); },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        GalleryFlags[3] = 1;
        LoadGalleryFlag();
        EXPECT_EQ(Of(GalleryFlags), std::vector<short>(512, 0));
        EXPECT_EQ(LogLines().back(),
                  std::string("error: USDecode::DecodeData  filename='g.dat'の読み込みエラー: ") +
                      c.reason);
        // symlink_status looks at the entry itself, not at /dev/zero, and shows that the loader
        // left it where it was.
        EXPECT_NE(std::filesystem::symlink_status("g.dat").type(),
                  std::filesystem::file_type::not_found);
        EXPECT_FALSE(std::filesystem::exists("g.dat.damaged"));
        // remove_all also removes the folder case before the next case.
        std::filesystem::remove_all("g.dat");
    }
}

} // namespace
