/*
 * Tests the reading of character files: definitions, palettes, animations and their frame flags,
 * the refusal of malformed files, picture entries and the filling of the character registry from a
 * table. CharacterTest builds files with the writers. Write writes a complete character file.
 * WritePlain encodes raw bytes with the "data" key, so that damaged images can be stored. Image
 * returns the unencoded image for patching. Sample gives the source that most tests start from,
 * and Read either fills a SpriteCharacter or leaves it empty.
 */
#include "DataTestSupport.h"

#include "archive/ArchiveFileSystem.h"
#include "archive/ArchiveKey.h"
#include "data/DXLCache.h"
#include "data/SpriteCharacter.h"
#include "data/TaskListFactory.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "writers/BmpWriter.h"
#include "writers/CharacterWriter.h"
#include "writers/ContainerWriter.h"
#include "writers/Encoding.h"

#include <cstring>
#include <memory>

namespace {

using namespace std::string_literals;
using writers::Bytes;
using writers::CharacterSource;

class CharacterTest : public ControllerTest {
protected:
    void TearDown() override {
        // The registry and the common store persist across tests, so both are emptied before the
        // base teardown.
        SpriteCharacterRegistry::Entries().clear();
        CommonStore.Clear();
        ControllerTest::TearDown();
    }

    // A writer failure fails the test and shows the writer's error text.
    static void Write(const std::string& file, const CharacterSource& source) {
        std::string error;
        ASSERT_TRUE(writers::WriteCharacterFile(file, source, error)) << error;
    }
    static void WritePlain(const std::string& file, const Bytes& image) {
        ASSERT_TRUE(writers::WriteFile(file, writers::Encode(image, *writers::KeyByName("data"))));
    }
    // On failure, the test is marked failed and empty bytes are returned, so that the caller's
    // case still runs.
    static Bytes Image(const CharacterSource& source) {
        std::string error;
        std::optional<Bytes> image = writers::BuildCharacterImage(source, &error);
        EXPECT_TRUE(image) << error;
        return image.value_or(Bytes());
    }
};

// Two definitions, palettes of two colours, and three animations (one name twice); no pictures.
CharacterSource Sample() {
    CharacterSource s;
    // Three definition slots: the first two get values, and the third keeps its defaults.
    s.definitions.resize(3);
    auto& d0 = s.definitions[0];
    d0.originX = -3;
    d0.originY = 7;
    d0.bodyRects[1] = {1, 2, 3, 4};
    d0.attackRects[3] = {-5, -6, 7, 8};
    d0.partPoints[6] = {11, -12};
    d0.partAngles[2] = 1.25;
    // 0x5B is binary 01011011. Bits 3, 4 and 6 set attack rectangles 1, 2 and 4, and bit 5 is
    // clear, so the flags read back as {1,1,0,1}.
    d0.flags = 0x5B; // body, attack, attack rectangles 1, 2 and 4
    d0.extras = {1, 2, 3, 250, 5, 6};
    d0.name = u"abc";                 // padded with 29 zero units
    // The zero unit is dropped on reading, and the name reads back as "ab".
    s.definitions[1].name = u"a\0b"s; // a zero unit inside
    s.paletteColours = 2;
    // Colours are 0xRRGGBB. The top byte of 0xAB00FF00 is ignored and gives {0,0xFF,0}. Palette 7
    // has one colour, so its second colour reads as zero.
    s.palettes[0] = {0x123456, {0xFF0000, 0xAB00FF00}};
    s.palettes[7] = {0x000001, {0x0000FF}};
    // Each animation lists its definition numbers and then one flag per frame. The first and third
    // share a name.
    s.animations = {{u"歩き", {2, 0, 1}, {0, 0x80, 7}}, {u"立ち", {1}, {9}}, {u"歩き", {0}, {1}}};
    s.definitionNames = {{u"立ち0", 1}};
    s.trailingValue = -9;
    return s;
}

TEST_F(CharacterTest, ReadsWhatTheWriterWrote) {
    Write("c.chr", Sample());
    SpriteCharacter c;
    EXPECT_TRUE(c.Read(u"c.chr"));

    const SpriteDefinition* d0 = c.GetDefinition(0);
    ASSERT_NE(d0, nullptr);
    EXPECT_EQ(d0->originX, -3);
    EXPECT_EQ(d0->originY, 7);
    EXPECT_EQ(d0->bodyRects[1], (SpriteRect{1, 2, 3, 4}));
    EXPECT_EQ(d0->GetAttackRects()[3], (SpriteRect{-5, -6, 7, 8}));
    EXPECT_EQ(d0->partPoints[6], (SpritePoint{11, -12}));
    EXPECT_EQ(d0->GetPartAngle(2), 1.25);
    EXPECT_EQ(d0->GetPartAngle(7), 0.0);
    EXPECT_EQ(d0->GetPartAngle(-1), 0.0);
    EXPECT_EQ(d0->GetAttackRectFlags(), (std::array<uint8_t, 4>{1, 1, 0, 1}));
    EXPECT_EQ(d0->extras, (std::array<int32_t, 6>{1, 2, 3, 250, 5, 6}));
    EXPECT_EQ(d0->name, u"abc");
    EXPECT_EQ(c.GetDefinition(1)->name, u"ab");
    EXPECT_EQ(d0->image.handle, -1);
    // Any number up to 2047 gives a definition, an empty one past the file's; 2048 gives null.
    EXPECT_EQ(c.GetDefinition(2047)->name, u"");
    EXPECT_EQ(c.GetDefinition(2048), nullptr);

    EXPECT_EQ(c.GetPalettes()[0].separate, (Color_{0x12, 0x34, 0x56}));
    EXPECT_EQ(c.GetPalettes()[0].colours[1], (Color_{0x00, 0xFF, 0x00})); // top byte ignored
    EXPECT_EQ(c.GetPalettes()[7].colours[0], (Color_{0, 0, 0xFF}));
    EXPECT_EQ(c.GetPalettes()[7].colours[1], (Color_{0, 0, 0}));

    // The first of two animations with one name stays.
    const AnimationInformation& walk = c.GetAnimation(u"歩き");
    ASSERT_EQ(walk.FrameCount(), 3u);
    EXPECT_EQ(walk.definitionNumbers[0], 2);
    EXPECT_EQ(c.GetFrameFlag(u"歩き", 1), 0x80);
    EXPECT_EQ(c.GetFrameFlag(u"歩き", 2), 7);
    // Frame 3 lies past the three frames and reads as 255.
    EXPECT_EQ(c.GetFrameFlag(u"歩き", 3), 255);
    // The duplicate name keeps only the first animation, which leaves two entries.
    EXPECT_EQ(c.GetAnimations()->Entries().size(), 2u);
    EXPECT_EQ(c.GetDefinitionNames().at(0), (std::pair<std::u16string, int16_t>{u"立ち0", 1}));
    EXPECT_EQ(c.GetTrailingValue(), -9);
}

TEST_F(CharacterTest, MissingAnimationIsLoggedAndThrown) {
    Write("c.chr", Sample());
    SpriteCharacter c;
    ASSERT_TRUE(c.Read(u"c.chr"));
    EXPECT_THROW(c.GetFrameFlag(u"走り", 0), AnimationInformationTable::NotFoundException);
    // An empty character fails no worse.
    SpriteCharacter empty;
    EXPECT_THROW(empty.GetAnimation(u"走り"), AnimationInformationTable::NotFoundException);
    EXPECT_EQ(empty.GetDefinition(0), nullptr);
    EXPECT_EQ(LogLines(), std::vector<std::string>(
                              2, "error: AnimationInformationTable::getVal animation not found,  "
                                 "animation name = \"走り\""));
}

TEST_F(CharacterTest, MissingFileOrCountMinusOneThrows) {
    // The magic followed by a section count of -1, little-endian.
    Bytes minusOne = {'F', 'L', 'C', 'I', 0xFF, 0xFF, 0xFF, 0xFF};
    WritePlain("m.chr", minusOne);
    for (const char16_t* file : {u"none.chr", u"m.chr"}) {
        SpriteCharacter c;
        try {
            // Both a missing file and a count of -1 throw FileNotExistException carrying the name.
            // The animation table stays null.
            c.Read(file);
            ADD_FAILURE() << "no exception";
        } catch (const SpriteCharacter::FileNotExistException& e) {
            EXPECT_EQ(e.fileName, file);
        }
        EXPECT_EQ(c.GetAnimations(), nullptr);
    }
    EXPECT_EQ(LogLines().back(),
              "error: Character::Read  ファイルオープンエラー, filename=\"m.chr\"");
}

// Files that are refused: Read returns false and the character stays empty.
TEST_F(CharacterTest, RefusesFilesItCannotUse) {
    const Bytes good = Image(Sample());
    // Overwrites four bytes at the offset with a host-order int32. Offset 4 holds the section
    // count, and 8 and 12 hold section offsets.
    auto patched = [&](size_t at, int32_t value) {
        Bytes b = good;
        std::memcpy(&b[at], &value, 4);
        return b;
    };
    CharacterSource tooMany = Sample();
    tooMany.definitions.resize(2049);
    CharacterSource badFrame = Sample();
    // 2048 is one past the last definition number, 2047.
    badFrame.animations[1].definitions[0] = 2048;
    CharacterSource manyPictures = Sample();
    manyPictures.pictureCount = 2049;

    struct Case {
        const char* what;
        Bytes image;
        bool logged;
    };
    const Case cases[] = {
        {"section count 0", patched(4, 0), false},
        {"not FLCI",
         [&] {
             Bytes b = good;
             b[0] = 'X';
             return b;
         }(),
         false},
        {"only four sections", patched(4, 4), false},
        {"truncated", Bytes(good.begin(), good.end() - 20), true},
        {"shorter than its count", Bytes(good.begin(), good.begin() + 6), true},
        {"section beyond the end", patched(12, static_cast<int32_t>(good.size())), true},
        {"negative section offset", patched(8, -4), true},
        {"more than 2048 definitions", Image(tooMany), true},
        {"frame outside the definitions", Image(badFrame), true},
        {"more than 2048 pictures", Image(manyPictures), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is removed for each case, so that `logged` checks only that case's lines.
        std::filesystem::remove("gamelog.txt");
        WritePlain("bad.chr", c.image);
        SpriteCharacter character;
        EXPECT_FALSE(character.Read(u"bad.chr"));
        EXPECT_EQ(character.GetDefinition(0), nullptr);
        EXPECT_EQ(character.GetAnimations(), nullptr);
        EXPECT_EQ(!LogLines().empty(), c.logged);
    }
}

TEST_F(CharacterTest, PictureThatDoesNotLoadThrows) {
    CharacterSource s = Sample();
    // These bytes do not load as a picture, so Read throws instead of returning false.
    s.pictures = {Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}};
    Write("c.chr", s);
    SpriteCharacter c;
    EXPECT_THROW(c.Read(u"c.chr"), SpriteCharacter::FailedToGetImageIdException);
    EXPECT_EQ(LogLines().back(), "error: Character::Read  画像IDの取得に失敗  filename=\"c.chr\"");
}

// The cache folder cannot take the character's pictures (a read-only or full folder, here a file
// where the folder should be): they are read from memory and the game plays on.
TEST_F(CharacterTest, PicturesLoadWhenTheCacheFolderCannotBeWritten) {
    CharacterSource s = Sample();
    s.pictures = {writers::BuildBmp(6, 4, std::vector<uint32_t>(24, 1)),
                  writers::BuildBmp(2, 3, std::vector<uint32_t>(6, 1))};
    Write("c.chr", s);
    std::filesystem::remove_all("dxlcsh");
    // A plain file stands where the cache folder should be, so the cache cannot write there. The
    // "fopen" line at 990 shows the failure, and inMemory shows that the pictures were loaded from
    // memory.
    ASSERT_TRUE(writers::WriteFile("dxlcsh", Bytes{'x'}));
    // Pictures are named inside the cached archive, as at the game's start.
    ArchiveLayerInit();
    // The archive key is taken from the controller, as at the game's start.
    SetDXArchiveKeyString(controller_->GetArchiveKey().c_str());
    {
        SpriteCharacter c;
        ASSERT_TRUE(c.Read(u"c.chr"));
        EXPECT_EQ(c.GetDefinition(0)->image.width, 6);
        EXPECT_EQ(c.GetDefinition(1)->image.height, 3);
        EXPECT_GE(c.GetDefinition(1)->image.handle, 0);
        EXPECT_TRUE(DXLCache::Find(u"c.chr")->inMemory);
        EXPECT_NE(LogLines().back().find("DXLCache::Set fopen error"), std::string::npos);
    }
    DXLCache::Clear();
    SetDXArchiveKeyString(nullptr);
    ArchiveLayerEnd();
    SetFileOperations(nullptr);
    EXPECT_FALSE(DXLCache::Exists(u"c.chr"));
    EXPECT_EQ(TempDir::Read("dxlcsh"), "x");
}

// Only the definitions of the file are stored; every other number up to 2047 still reads as an
// empty definition without a picture.
TEST_F(CharacterTest, NumbersPastTheFilesDefinitionsReadAsEmptyOnes) {
    CharacterSource s = Sample(); // three definitions
    // The new animation names definition numbers 3 and 2047, which lie past the file's three
    // definitions, and has no frame flags.
    s.animations.push_back({u"遠く", {2, 3, 2047}, {}});
    Write("c.chr", s);
    SpriteCharacter c;
    ASSERT_TRUE(c.Read(u"c.chr"));
    EXPECT_EQ(c.GetDefinitionCount(), 3);
    const SpriteDefinition* empty = c.GetDefinition(3);
    ASSERT_NE(empty, nullptr);
    for (int32_t number : {3, 4, 1000, 2047}) {
        SCOPED_TRACE(number);
        const SpriteDefinition* d = c.GetDefinition(number);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->image.handle, -1);
        EXPECT_EQ(d->image.width, 0);
        EXPECT_EQ(d->originX, 0);
        EXPECT_EQ(d->bodyRects[0], SpriteRect{});
        EXPECT_EQ(d->partPoints[0], SpritePoint{});
        EXPECT_EQ(d->flags, 0);
        EXPECT_EQ(d->name, u"");
        // All numbers past the file's definitions return the same empty definition object.
        EXPECT_EQ(d, empty) << "one empty definition for all of them";
    }
    for (int32_t number : {0, 1, 2}) {
        EXPECT_NE(c.GetDefinition(number), empty) << number;
    }
    EXPECT_EQ(c.GetDefinition(0)->originX, -3);
    EXPECT_EQ(c.GetDefinition(2048), nullptr);
    EXPECT_EQ(c.GetDefinition(-1), nullptr);
    // An animation may name them: its frames read the empty definition.
    const AnimationInformation& far = c.GetAnimation(u"遠く");
    ASSERT_EQ(far.FrameCount(), 3u);
    EXPECT_EQ(c.GetDefinition(far.definitionNumbers[2]), empty);
    // Released with the character.
    c.init();
    EXPECT_EQ(c.GetDefinition(0), nullptr);
    EXPECT_EQ(c.GetDefinition(1000), nullptr);
}

// One picture entry: Set loads and measures, releasing the picture held before; Separate cuts.
TEST_F(CharacterTest, PictureEntriesLoadReleaseAndCut) {
    ASSERT_TRUE(writers::WriteFile("p.bmp", writers::BuildBmp(6, 4, std::vector<uint32_t>(24, 1))));
    ASSERT_TRUE(writers::WriteFile("q.bmp", writers::BuildBmp(2, 3, std::vector<uint32_t>(6, 1))));
    int32_t first = -1;
    {
        DXLImgIDTable entry;
        entry.Set(u"p.bmp");
        first = entry.handle;
        ASSERT_GE(first, 0);
        EXPECT_EQ(entry.width, 6);
        EXPECT_EQ(entry.height, 4);
        entry.Set(u"q.bmp");
        // GetGraphSize returns -1 for a released handle.
        EXPECT_EQ(GetGraphSize(first, nullptr, nullptr), -1) << "the old picture is released";
        EXPECT_EQ(entry.width, 2);
        EXPECT_EQ(entry.height, 3);
        const int32_t second = entry.handle;
        // The old picture is released before the load is tried. A failed load leaves handle -1 and
        // the old size.
        entry.Set(u"missing.bmp");
        EXPECT_EQ(entry.handle, -1);
        EXPECT_EQ(GetGraphSize(second, nullptr, nullptr), -1) << "released before the load";
        EXPECT_EQ(entry.width, 2) << "a failed load keeps the size";
        // When the size cannot be read, the handle is kept, the old size stays and one line is
        // logged.
        kit::headless::FailCall("GetGraphSize", 1);
        entry.Set(u"p.bmp");
        EXPECT_GE(entry.handle, 0) << "kept although it cannot be measured";
        EXPECT_EQ(entry.width, 2);
        first = entry.handle;
    }
    // The entry's destruction released its picture.
    EXPECT_EQ(GetGraphSize(first, nullptr, nullptr), -1) << "released with the entry";

    DataHangar<DXLImgIDTable> cells;
    // The 6×4 picture is cut into 3 across and 2 down, which gives 6 cells, each 2 pixels wide as
    // GetGraphSize shows. The entries' own sizes stay 0.
    DXLImgIDTable::Separate(u"p.bmp", 3, 2, 2, 2, cells);
    ASSERT_EQ(cells.Size(), 6u);
    for (size_t i = 0; i < cells.Size(); ++i) {
        int w = 0, h = 0;
        EXPECT_EQ(GetGraphSize(cells[i].handle, &w, &h), 0);
        EXPECT_EQ(w, 2);
        EXPECT_EQ(cells[i].width, 0) << "sizes are not read";
    }
    // A failed cut still resizes the hangar to 2 cells, each with handle -1, and logs
    // LoadDivGraph.
    DXLImgIDTable::Separate(u"missing.bmp", 2, 1, 2, 2, cells);
    ASSERT_EQ(cells.Size(), 2u);
    EXPECT_EQ(cells[0].handle, -1);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"error: DXLImgIDTable::Set GetGraphSize error",
                                                    "error: DXLImgIDTable::Separate LoadDivGraph "
                                                    "error"}));
}

TEST_F(CharacterTest, RegistryIsFilledFromTheTable) {
    CharacterSource a = Sample();
    CharacterSource b = Sample();
    b.animations = {{u"別", {0}, {0}}};
    Write("a.chr", a);
    Write("b.chr", b);
    // The rows give hero from b.chr, a "#other" row that is skipped, nofile with no path, hero
    // again from a.chr, and twin from a.chr. That leaves two names in the registry.
    const std::u16string rows = u"#define\\:def_name\\=hero\\,file_path\\=b.chr\\\\\r\n"
                                u"#other\\:def_name\\=skipped\\,file_path\\=a.chr\\\\\r\n"
                                u"#define\\:def_name\\=nofile\\\\\r\n"
                                u"#define\\:def_name\\=hero\\,file_path\\=a.chr\\\\\r\n"
                                u"#define\\:def_name\\=twin\\,file_path\\=a.chr\\\\\r\n";
    ASSERT_TRUE(writers::WriteContainer("common.dat", {{u"スプライトキャラクタ情報定義", rows}}));
    CommonStore.Load(u"common.dat", *writers::KeyByName("data"));
    CommonStore.Convert(1);
    // The table token is published before the definitions are loaded.
    RefObj<SpriteCharacterTableToken> token(new SpriteCharacterTableToken);
    CommonUse::SetSpriteCharacterTable(token);

    LoadSpriteCharacterDefinitions();

    EXPECT_EQ(SpriteCharacterRegistry::Entries().size(), 2u);
    EXPECT_EQ(FindSpriteCharacter(u"skipped"), nullptr);
    EXPECT_EQ(FindSpriteCharacter(u"nofile"), nullptr);
    // The later row of a name wins; the file read twice is cached once.
    SpriteCharacter* hero = FindSpriteCharacter(u"hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetFileName(), u"a.chr");
    // "立ち" comes from a.chr; b.chr has only "別", so this hero was read from a.chr.
    EXPECT_EQ(hero->GetAnimations()->Entries().count(u"立ち"), 1u);
    EXPECT_EQ(hero, &SpriteCharacterRegistry::Find(u"hero")->second);
    EXPECT_EQ(SpriteCharacterRegistry::Find(u"x"), SpriteCharacterRegistry::End());
    // Two cache entries: b.chr from the first hero row, and a.chr once, although both hero and
    // twin read it.
    EXPECT_EQ(DXLCache::Count(), 2u);
    EXPECT_FALSE(DXLCache::GetPath(u"a.chr").empty());
}

} // namespace
