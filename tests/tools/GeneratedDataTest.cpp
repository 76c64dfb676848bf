// The generated data folder read by the game's own readers.
#include "ContentBuild.h"
#include "DataTestSupport.h"
#include "archive/ArchiveFileSystem.h"
#include "archive/ArchiveKey.h"
#include "data/GameFlagDef.h"
#include "data/SpriteCharacter.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/MapFileMng.h"
#include "kit/headless.h"
#include "kit/kit.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

class GeneratedData : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The data folder the build made with the data tool, which these tests only read.
        fs::copy(SAMPLE_DATA_DIR, ".", fs::copy_options::recursive);
        kit::headless::Use(1000);
        SetGraphMode(800, 600, 32, 60);
        controller_ = std::make_unique<EventControllerEx>();
        // As the controller's start does before anything is loaded.
        ASSERT_EQ(SetDXArchiveKeyString(HexToString(kArchiveKeyHex).c_str()), 0);
    }
    void TearDown() override {
        SpriteCharacterRegistry::Entries().clear();
        CommonStore.Clear();
        ArchiveLayerEnd();
        SetDXArchiveKeyString(nullptr);
        SetFileOperations(nullptr);
        controller_.reset();
        DataTest::TearDown();
    }
    TempDir dir_;
    std::unique_ptr<EventControllerEx> controller_;
};

TEST_F(GeneratedData, CharactersLoadWithTheirPicturesAndGeometry) {
    CommonStore.Load(u"data\\common.dat", HexToString(kDataKeyHex));
    CommonStore.Convert(1);
    RefObj<SpriteCharacterTableToken> token(new SpriteCharacterTableToken);
    CommonUse::SetSpriteCharacterTable(token);
    LoadSpriteCharacterDefinitions();

    SpriteCharacter* info = FindSpriteCharacter(u"info");
    ASSERT_NE(info, nullptr);
    const AnimationInformation& digits = info->GetAnimation(u"数字");
    ASSERT_EQ(digits.FrameCount(), 10u);
    // The 7: a 5 x 7 glyph with a one-pixel outline, its top bar white.
    const SpriteDefinition* seven = info->GetDefinition(digits.definitionNumbers[7]);
    ASSERT_NE(seven, nullptr);
    ASSERT_GE(seven->image.handle, 0);
    EXPECT_EQ(seven->image.width, 7);
    EXPECT_EQ(seven->image.height, 9);
    int w = 0;
    std::vector<uint32_t> pixels = kit::headless::ReadPicture(seven->image.handle, &w);
    EXPECT_EQ(pixels.at(1 * w + 1), 0xFFFFFFFFu);
    EXPECT_EQ(pixels.at(0), 0u);
    const AnimationInformation& fade = info->GetAnimation(u"fade");
    const SpriteDefinition* black = info->GetDefinition(fade.definitionNumbers[0]);
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->image.width, 16);

    SpriteCharacter* weapon = FindSpriteCharacter(u"weapon");
    ASSERT_NE(weapon, nullptr);
    const SpriteDefinition* area =
        weapon->GetDefinition(weapon->GetAnimation(u"独立判定").definitionNumbers[0]);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->bodyRects[0], (SpriteRect{-4, -4, 8, 8}));
    EXPECT_EQ(area->attackRects[0], (SpriteRect{-4, -4, 8, 8}));
    EXPECT_EQ(area->flags, 11);

    SpriteCharacter* title = FindSpriteCharacter(u"title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetAnimation(u"カーソル").FrameCount(), 8u);

    // The battle machine's launcher (its head) points 60 degrees up on every missile image.
    SpriteCharacter* machine = FindSpriteCharacter(u"battle_machine");
    ASSERT_NE(machine, nullptr);
    const AnimationInformation& launch = machine->GetAnimation(u"ミサイル発射");
    ASSERT_EQ(launch.FrameCount(), 6u);
    for (size_t i = 0; i < launch.FrameCount(); ++i) {
        const SpriteDefinition* image = machine->GetDefinition(launch.definitionNumbers[i]);
        ASSERT_NE(image, nullptr);
        EXPECT_NEAR(image->GetPartAngle(0), -1.0472, 1e-4) << i;
    }
}

TEST_F(GeneratedData, TheTitleMapLoadsWithItsChips) {
    MapData map;
    MapFileMng::Read(u"data\\title.mpda", map);
    EXPECT_EQ(map.layerCount, 3);
    EXPECT_EQ(map.width, 25);
    EXPECT_EQ(map.height, 19);
    EXPECT_EQ(map.GetChipSize(), 16);
    ASSERT_TRUE(map.chips);
    EXPECT_EQ(map.chips->columns, 8);
    // The word's first letter, a Q on a transparent chip.
    const int32_t q = map.GetChipGraph(1, 7, 5, {});
    ASSERT_GE(q, 0);
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = kit::headless::ReadPicture(q, &w, &h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(pixels.at(0) >> 24, 0u);                     // the colour key is transparent
    EXPECT_EQ(pixels.at(1 * w + 6) & 0xFFFFFF, 0xFFE070u); // the Q's top, drawn at scale 2
    EXPECT_EQ(map.GetChipGraph(1, 0, 0, {}), -1);          // no chip there
    // The ground's grass slopes up at the left; the attributes are the legend's codes.
    EXPECT_EQ(map.GetAttribute(1, 13), 2);
    EXPECT_EQ(map.GetAttribute(5, 14), 1);
    EXPECT_EQ(map.GetAttribute(6, 15), 3); // the soft earth
    EXPECT_EQ(map.GetAttribute(5, 15), 0); // its stones are only drawn
}

} // namespace

namespace {

// "g.dat" unlocks the gallery flags content/gallery/flags names, by their rows of "フラグ一覧".
TEST_F(GeneratedData, TheGalleryFileUnlocksTheListedFlags) {
    ResetFlagArray(GalleryFlags);
    LoadGalleryFlag();
    for (int32_t id = 0; id < static_cast<int32_t>(kFlagCount); ++id) {
        EXPECT_EQ(GalleryFlags[static_cast<size_t>(id)], id == 18 || id == 19 ? 1 : 0) << id;
    }
    ResetFlagArray(GalleryFlags);
}

// A name the flag table lacks stops the build with its line.
TEST(GalleryFlagList, AnUnknownNameStopsTheBuild) {
    TempDir dir;
    fs::copy(CONTENT_DIR, "content", fs::copy_options::recursive);
    std::ofstream("content/gallery/flags") << "// two names\nGallery_Opening\nGallery_Nope\n";
    std::vector<std::string> errors;
    EXPECT_FALSE(contentgen::BuildContent({"content", "out", ""}, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], "content/gallery/flags:3: not one flag name of \"フラグ一覧\"");
    EXPECT_FALSE(fs::exists("out/g.dat"));
}

} // namespace
