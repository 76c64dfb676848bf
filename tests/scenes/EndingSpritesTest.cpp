// The ending's sprites on a small scenario map: the caption's text and its tracing, the cast
// roll's rise and removal, and the collapsing dungeon's length, sound and shake.
#include "ScenarioFixture.h"
#include "SilentWav.h"

#include "data/Sound.h"
#include "framework/Globals.h"
#include "framework/InstanceGenerator.h"
#include "framework/MapBase.h"
#include "framework/Mover.h"
#include "framework/SpriteGeneratorInfo.h"
#include "kit/headless.h"
#include "scenes/BreakingDungeonImage.h"
#include "scenes/EndingCastIntroduction.h"
#include "scenes/EndingMessage.h"
#include "ui/MessageDrawer.h"

#include <string>

namespace {

// A cast member showing one picture of 16 x height.
class CastMember : public Mover, public InstanceGenerator {
public:
    // Each update puts the picture back to image 0 of body, so a member never animates; only the
    // ending sprites under test move or remove it.
    void Update() override { SetImage(u"body", 0); }
};

// The class is registered as TestCastMember, the class name that trace_sprite and add_target look
// members up by in these tests.
void RegisterCastMember() {
    InstanceGenerator::Register<CastMember>(u"TestCastMember");
}
// This registrar is built at namespace scope, so it holds the registration function before any
// test in this file runs.
const InstanceGenerator::Registrar castRegistrar(&RegisterCastMember);

// Each image gets its own definition, named animation#i, and its own solid w by h picture, and the
// animation's frame list holds the definitions' indexes. For images 3 that is frames {0, 1, 2} and
// names ending #0, #1 and #2.
writers::CharacterSource Pictures(const std::u16string& animation, int images, int w, int h) {
    writers::CharacterSource s;
    std::vector<int16_t> frames;
    for (int i = 0; i < images; ++i) {
        frames.push_back(static_cast<int16_t>(s.definitions.size()));
        SpriteGeometry d;
        d.name = animation + u"#" + FromUtf8(std::to_string(i));
        s.definitions.push_back(d);
        s.pictures.push_back(World::Solid(w, h, 0x806040));
    }
    s.animations.push_back({animation, frames, {}});
    return s;
}

class EndingSprites : public ScenarioWorld {
protected:
    void SetUp() override {
        ScenarioWorld::SetUp();
        InstanceGenerator::Initialize();
        // The cast runner's script only waits here.
        map_ = MakeScenarioMap(EmptyMap(8, 8, 5), u"0/0/2000/600",
                               {{u"エンディング_イベント実行表",
                                 u"*キャスト紹介\\\\#wait\\:count\\=10000\\\\#exit\\:"}});
        map_->SetCameraZ(-0.5);
        map_->Run(); // the map's first run updates nothing
    }

    // The shared cast character is registered only on the first call, with that call's height.
    // Later calls with another height reuse it.
    CastMember* AddMember(double x, double y, int height = 40) {
        if (!SpriteCharacterRegistry::Entries().count(u"cast")) {
            Register(u"cast", Pictures(u"body", 1, 16, height));
        }
        auto* member = Add<CastMember>(map_, x, y);
        member->SetCharacter(FindSpriteCharacter(u"cast"));
        member->SetImage(u"body", 0);
        return member;
    }
    // The caption is created by its registered name through the generator and then added to the
    // map. The static cast rests on that name being EndingMessage.
    EndingMessage* AddCaption(ParamMap params) {
        auto* info = new CommonUse::SpriteGeneratorInfo(u"EndingMessage", std::move(params));
        RefObj<Sprite> sprite =
            InstanceGenerator::Create(u"EndingMessage", RefObj<SendValue>(info)).CastToSprite();
        map_->AddSprite(sprite);
        return static_cast<EndingMessage*>(sprite.Get());
    }

    MapScenarioCommon* map_ = nullptr;
};

TEST_F(EndingSprites, ACaptionTurnsBackslashNAndSIntoALineFeedAndAnIdeographicSpace) {
    // The two-character escapes backslash-n and backslash-s become a line feed and U+3000. The
    // stored text is the expanded one, so it lays out as two lines.
    EXPECT_EQ(EndingMessage::ExpandCaption(u"a\\nb\\sc"), u"a\nb\u3000c");
    EndingMessage* caption = AddCaption({{u"message", ThreeTypesHolder(u"a\\nb\\sc")}});
    const MessageDrawer::TextRecord* text = Drawer()->FindText(caption->GetTextId());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, u"a\nb\u3000c");
    EXPECT_EQ(text->lines.size(), 2u);
    EXPECT_EQ(text->font.size, EndingMessage::kFontSize);
    EXPECT_FALSE(caption->IsTracing()) << "an untraced caption stays where it was made";
}

TEST_F(EndingSprites, ATracedCaptionFollowsItsSpriteOnScreenAndEndsTheUpdateAfterIt) {
    CastMember* member = AddMember(100.0, 50.0);
    // The map runs once between adding the member and looking it up by class, as it does before
    // every such lookup in these tests.
    map_->Run();
    EndingMessage* caption = AddCaption({{u"message", ThreeTypesHolder(u"おしまい")},
                                         {u"trace_sprite", ThreeTypesHolder(u"TestCastMember")},
                                         {u"adjust_x", ThreeTypesHolder(u"4")},
                                         {u"adjust_y", ThreeTypesHolder(u"-60")}});
    ASSERT_TRUE(caption->IsTracing());
    caption->Update();
    // Depth 0 under the camera at -0.5 doubles the offset from the screen's centre.
    const MessageDrawer::TextRecord* text = Drawer()->FindText(caption->GetTextId());
    ASSERT_NE(text, nullptr);
    // Worked: 100 / 0.5 = 200 from the centre at 400 plus adjust_x 4 gives 604; 50 / 0.5 = 100
    // from 300 minus 60 gives 340.
    EXPECT_DOUBLE_EQ(text->x, 100.0 / 0.5 + 400 + 4);
    EXPECT_DOUBLE_EQ(text->y, 50.0 / 0.5 + 300 - 60);

    // Once its traced sprite has left the map, the caption's next update drops its text and
    // removes the caption itself.
    map_->RemoveSprite(member);
    caption->Update();
    EXPECT_EQ(Drawer()->FindText(caption->GetTextId()), nullptr);
    EXPECT_TRUE(caption->IsRemoved());
}

TEST_F(EndingSprites, ATargetRisesUntilWhollyAboveTheScreenThenLeavesTheRollAndTheMap) {
    auto* cast = Add<EndingCastIntroduction>(map_, 0, 0);
    CastMember* member = AddMember(0.0, -330.0);
    map_->Run();
    EXPECT_EQ(map_->GetScreenHeight(), 600);
    cast->ReceiveShortCommand(u"add_target", ThreeTypesHolder(u"TestCastMember"));
    cast->ReceiveShortCommand(u"add_target", ThreeTypesHolder(u"Nobody"));
    cast->ReceiveShortCommand(u"remove_target", ThreeTypesHolder(u"TestCastMember"));
    ASSERT_EQ(cast->GetTargets().size(), 1u) << "unknown classes and commands add nothing";
    // With height 40 it is removed once its y falls below -340.
    for (int i = 0; i < 10; ++i) {
        cast->Update();
    }
    EXPECT_DOUBLE_EQ(member->GetY(), -340.0);
    EXPECT_FALSE(member->IsRemoved());
    cast->Update();
    EXPECT_TRUE(member->IsRemoved());
    EXPECT_TRUE(cast->GetTargets().empty());
}

TEST_F(EndingSprites, ATargetListedTwiceMovesTwoPixelsAFrameAndOneThatLeftIsDropped) {
    auto* cast = Add<EndingCastIntroduction>(map_, 0, 0);
    CastMember* member = AddMember(0.0, -330.0);
    map_->Run();
    cast->ReceiveShortCommand(u"add_target", ThreeTypesHolder(u"TestCastMember"));
    cast->ReceiveShortCommand(u"add_target", ThreeTypesHolder(u"TestCastMember"));
    // Listed twice, the member moves once per entry, so one update takes it from -330 to -332 and
    // four more reach -340.
    cast->Update();
    EXPECT_DOUBLE_EQ(member->GetY(), -332.0);
    for (int i = 0; i < 4; ++i) {
        cast->Update();
    }
    EXPECT_DOUBLE_EQ(member->GetY(), -340.0);
    cast->Update();
    EXPECT_TRUE(member->IsRemoved());
    EXPECT_TRUE(cast->GetTargets().empty()) << "both entries leave with it";
    map_->Run();

    CastMember* other = AddMember(0.0, 0.0);
    map_->Run();
    cast->ReceiveShortCommand(u"add_target", ThreeTypesHolder(u"TestCastMember"));
    ASSERT_EQ(cast->GetTargets().size(), 1u);
    // This member leaves the map by other means, and the roll drops it on its next update.
    map_->RemoveSprite(other);
    map_->Run();
    cast->Update();
    EXPECT_TRUE(cast->GetTargets().empty());
}

TEST_F(EndingSprites, TheCollapsingDungeonLastsTwoFramesAnImageRumblesFirstAndShakes) {
    constexpr int kImages = 3;
    // Three images of the dungeon's own animation are registered, and the image is expected to
    // last two updates per image.
    Register(u"ending", Pictures(BreakingDungeonImage::kAnimation, kImages, 160, 120));
    WriteSilentWav("se.wav");
    Sound& rumble = SETable.GetOrCreate(u"dungeon_break");
    rumble.Load(u"se.wav", 200);
    // From here on sound calls are recorded, to be read back by TakeSoundLog.
    kit::headless::RecordSoundLog();
    // With the camera at 50, 80, the image is expected to keep the camera's x and move 2 either
    // side of its y.
    map_->SetCameraX(50.0);
    map_->SetCameraY(80.0);
    auto* image = Add<BreakingDungeonImage>(map_, 0, 0);
    EXPECT_DOUBLE_EQ(image->GetScale(), 2.0);
    int frames = 0;
    std::vector<double> ys;
    // The bound of 100 updates stops the loop if the image never removes itself.
    while (!image->IsRemoved() && frames < 100) {
        image->Update();
        ++frames;
        ys.push_back(image->GetY());
        EXPECT_DOUBLE_EQ(image->GetX(), 50.0);
    }
    EXPECT_EQ(frames, 2 * kImages);
    // The y values alternate between camera y plus 2 and minus 2, starting below.
    EXPECT_EQ(ys, (std::vector<double>{82, 78, 82, 78, 82, 78}));
    const std::vector<std::string> sounds = kit::headless::TakeSoundLog();
    ASSERT_EQ(sounds.size(), 1u);
    // An rfind at position 0 is a prefix test: the single logged call must start with play, the
    // rumble's handle and once.
    EXPECT_EQ(sounds[0].rfind("play " + std::to_string(rumble.GetHandle()) + " once", 0), 0u)
        << sounds[0];
}

// Here the ending character is not registered, so the image has no definition and removes itself
// in its first update.
TEST_F(EndingSprites, WithoutItsCharacterTheCollapsingDungeonDrawsNothingAndLeavesAtOnce) {
    auto* image = Add<BreakingDungeonImage>(map_, 0, 0);
    image->Update();
    EXPECT_EQ(image->GetCurrentDefinition(), nullptr);
    EXPECT_TRUE(image->IsRemoved());
}

} // namespace
