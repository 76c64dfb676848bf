// The generated data folder read by the game's own readers.
#include "ContentBuild.h"
#include "DataTestSupport.h"
#include "archive/ArchiveFileSystem.h"
#include "archive/ArchiveKey.h"
#include "data/SpriteCharacter.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "kit/headless.h"
#include "kit/kit.h"

#include <memory>

namespace {

class GeneratedData : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        std::vector<std::string> errors;
        ASSERT_TRUE(contentgen::BuildContent({CONTENT_DIR, ".", ""}, errors))
            << (errors.empty() ? "" : errors[0]);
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
}

} // namespace
