// Milene, the crowd's Mob, the villager and the prop of Krista's toilet scenes: made by name as
// generators and scripts make them, without their characters, idle, under a player's event, and
// the prop's fade and "kill".
#include "ReliefWorld.h"
#include "characters/KristaToiletObject.h"
#include "characters/Milene.h"
#include "characters/Mob.h"
#include "characters/Murabito.h"
#include "framework/SpriteGeneratorInfo.h"

#include <string>
#include <vector>

namespace {

// A wait statement of count 1000; ending a script with it keeps that script busy while the test
// checks what the running script does.
constexpr char16_t kIdleLong[] = u"#wait\\:count\\=1000";

// Make adds to map_, which is null until Build runs, so every test builds its map before making
// sprites.
class TownsfolkTest : public ReliefWorld {
protected:
    // A sprite of the class made by name with the generator row's parameters, on the floor.
    Sprite* Make(const std::u16string& className, ParamMap params = {}) {
        // The class name and parameters are wrapped in a SpriteGeneratorInfo and passed to Create
        // as its SendValue, so each class reads its parameters, such as Mob's action, from that
        // info.
        RefObj<SendValue> info(new CommonUse::SpriteGeneratorInfo(className, std::move(params)));
        RefObj<Sprite> sprite = InstanceGenerator::Create(className, info).CastToSprite();
        EXPECT_NE(sprite.Get(), nullptr) << ToUtf8(className);
        // Position is set after creation, at x 100 on the floor line, so every made sprite starts
        // in the same place whatever its parameters.
        sprite.Get()->SetX(100);
        sprite.Get()->SetY(kFloorY);
        map_->AddSprite(sprite);
        return sprite.Get();
    }
    static ParamMap Params(std::initializer_list<std::pair<const char16_t*, const char16_t*>> ps) {
        ParamMap params;
        for (const auto& [name, value] : ps) {
            // Every value is stored as a string, so the class receives each parameter as text.
            params.emplace(name, ThreeTypesHolder(std::u16string(value)));
        }
        return params;
    }
};

// RegisterTownsfolk is not called here, so none has a character: each shows no image, yet the
// squatting Mob still faces 1, the villager's script still ends, and the prop stays at full alpha
// instead of fading in as it does with its character.
TEST_F(TownsfolkTest, WithoutTheirCharactersTheyDrawNothingAndKeepGoing) {
    Build({Script(u"テスト", {u"*礼", u"#action\\:animation_name\\=お辞儀\\,wait\\=1",
                              u"#exit_command_mode\\:target_class_name\\=Murabito"})});
    std::vector<Sprite*> folk = {
        Make(u"Milene"), Make(u"Mob", Params({{u"action", u"Squat"}})), Make(u"Murabito"),
        Make(u"KristaToiletObject", Params({{u"animation_name", u"携帯トイレ"}}))};
    Frame(map_);
    // Only the villager runs a script; its bow animation is missing, and the test checks that the
    // #exit_command_mode naming Murabito still stops it within 30 frames.
    AsScripted(folk[2])->StartEvent(u"テスト", u"*礼");
    Frames(30);
    for (Sprite* sprite : folk) {
        EXPECT_EQ(sprite->GetCharacter(), nullptr);
        EXPECT_EQ(Shown(sprite), -1);
    }
    EXPECT_EQ(folk[1]->GetDirection(), 1);
    EXPECT_FALSE(static_cast<Murabito*>(folk[2])->IsRunning());
    EXPECT_EQ(folk[3]->GetAlpha(), 255);
}

TEST_F(TownsfolkTest, MileneLoopsHerStandAtFiveFramesAnImageUnlessHerScriptRuns) {
    RegisterTownsfolk();
    Build({Script(u"テスト", {u"*話", kIdleLong})});
    auto* milene = static_cast<Milene*>(Make(u"Milene"));
    std::vector<int> images;
    for (int i = 0; i < 22; ++i) {
        Frame(map_);
        // Shown minus 10 is the image index, since each of her stand images is 10 plus its index
        // wide.
        images.push_back(Shown(milene) - 10);
    }
    // Five frames per image over four images: frame i shows (i / 5) % 4, so frames 0 to 4 show 0,
    // 15 to 19 show 3, and frame 20 wraps back to 0.
    const std::vector<int> expected = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2,
                                       2, 2, 2, 2, 3, 3, 3, 3, 3, 0, 0};
    EXPECT_EQ(images, expected);
    EXPECT_EQ(milene->GetSpriteGroup(), 8);
    // While her script waits, her stand holds image 0 for ten frames; after EndEvent, five frames
    // are enough to move on to image 1.
    milene->StartEvent(u"テスト", u"*話");
    Frames(10);
    EXPECT_EQ(Shown(milene) - 10, 0);
    milene->EndEvent();
    Frames(5);
    EXPECT_EQ(Shown(milene) - 10, 1);
}

TEST_F(TownsfolkTest, ASquattingMobSitsFacingLeftAndStandsStillAfterHisScript) {
    RegisterTownsfolk();
    Build({Script(u"テスト", {u"*立つ", u"#action\\:animation_name\\=立ち上がる\\,wait\\=1",
                              u"#exit_command_mode\\:target_class_name\\=Mob"})});
    auto* mob = static_cast<Mob*>(
        Make(u"Mob", Params({{u"action", u"Squat"}, {u"identity_name", u"ベンチの人"}})));
    auto* other = static_cast<Mob*>(Make(u"Mob", Params({{u"action", u"Walk"}})));
    EXPECT_EQ(mob->GetIdentityName(), u"ベンチの人");
    Frame(map_);
    // Both are turned to 0 to see which one the next frame turns back.
    mob->SetDirection(0); // as a script would turn him
    other->SetDirection(0);
    Frame(map_);
    // The squatting Mob is forced back to direction 1 and shows the first image, 10 wide, of his
    // sitting animation.
    EXPECT_EQ(mob->GetDirection(), 1);
    EXPECT_EQ(Shown(mob), 10);
    // Any other action never changes him.
    EXPECT_EQ(other->GetDirection(), 0);
    EXPECT_EQ(Shown(other), -1);
    mob->StartEvent(u"テスト", u"*立つ");
    // StartEvent switches his action to CommandMode; the script's #exit_command_mode naming Mob
    // clears it to an empty action.
    EXPECT_EQ(mob->GetAction(), u"CommandMode");
    Frames(5);
    EXPECT_EQ(mob->GetAction(), u"");
    // After the script he holds the last stand-up image, 12 wide, and no longer forces his
    // direction, so 0 stays.
    EXPECT_EQ(Shown(mob), 12);
    mob->SetDirection(0);
    Frames(3);
    EXPECT_EQ(Shown(mob), 12);
    EXPECT_EQ(mob->GetDirection(), 0);
}

TEST_F(TownsfolkTest, APlayersEventHoldsMileneWhileTheOthersGoOn) {
    RegisterTownsfolk();
    Build({Script(u"テスト", {u"*礼", u"#action\\:animation_name\\=お辞儀\\,wait\\=3\\,loop\\=9",
                              kIdleLong})});
    auto* milene = static_cast<Milene*>(Make(u"Milene"));
    auto* mob = static_cast<Mob*>(Make(u"Mob", Params({{u"action", u"Squat"}})));
    auto* villager = static_cast<Murabito*>(Make(u"Murabito"));
    auto* prop = static_cast<KristaToiletObject*>(
        Make(u"KristaToiletObject", Params({{u"animation_name", u"携帯トイレ"}})));
    Frame(map_);
    villager->StartEvent(u"テスト", u"*礼");
    // While this mode is pushed, Milene holds the image she showed before it, while the villager's
    // script, the squatting Mob and the prop's fade keep running.
    map_->PushMode(0x814);
    const int mileneImage = Shown(milene);
    const uint8_t propAlpha = prop->GetAlpha();
    mob->SetDirection(0);
    std::vector<int> bows;
    for (int i = 0; i < 12; ++i) {
        Frame(map_);
        bows.push_back(Shown(villager));
        EXPECT_EQ(Shown(milene), mileneImage);
    }
    // The bow has two images, 10 and 11 wide; the first frame shows 10, and by the twelfth frame
    // it shows 11.
    EXPECT_EQ(bows.front(), 10);
    EXPECT_EQ(bows.back(), 11);
    EXPECT_EQ(mob->GetDirection(), 1);
    // The prop's alpha rising shows that its fade-in goes on under the pushed mode.
    EXPECT_GT(prop->GetAlpha(), propAlpha);
    map_->PopMode();
    Frames(5);
    // Once the mode is popped, Milene's stand advances again within five frames.
    EXPECT_NE(Shown(milene), mileneImage);
}

TEST_F(TownsfolkTest, TheToiletPropTakesItsDepthFadesInAndKillFadesItOutFromFull) {
    RegisterTownsfolk();
    // The script generates the prop placed from the ReliefPuppet, with add_z 0.1 and a z parameter
    // of 0.5; the check below expects exactly 0.5.
    Build({Script(u"テスト", {u"*開始",
                              u"#generate_sprite\\:class_name\\=KristaToiletObject\\,"
                              u"position_base_class_name\\=ReliefPuppet\\,add_z\\=0.1\\,"
                              u"params\\=animation_name eq 携帯トイレ/z eq 0.5",
                              kIdleLong})});
    Stage(u"*開始");
    Frame(map_);
    Frame(map_); // the prop comes on stage
    std::vector<Sprite*> props;
    map_->CollectSpritesByType(props, typeid(KristaToiletObject), false, false);
    ASSERT_EQ(props.size(), 1u);
    auto* prop = static_cast<KristaToiletObject*>(props.front());
    EXPECT_EQ(prop->GetZ(), 0.5);
    EXPECT_EQ(Shown(prop), 10);
    Frames(2);
    // Two frames after it appears, its fade-in has reached alpha 30.
    EXPECT_EQ(prop->GetAlpha(), 30);
    prop->ReceiveShortCommand(u"open", ThreeTypesHolder(std::u16string(u"")));
    // "open" leaves alpha as it is; "kill" jumps it to a full 255 before fading out.
    EXPECT_EQ(prop->GetAlpha(), 30);
    prop->ReceiveShortCommand(u"kill", ThreeTypesHolder(std::u16string(u"")));
    EXPECT_EQ(prop->GetAlpha(), 255);
    // Each frame after kill takes 10 off: frame i shows 255 - 10i, so frame 25 shows 5 and frame
    // 26 clamps to 0, after which the prop is removed.
    for (int i = 1; i <= 26; ++i) {
        Frame(map_);
        EXPECT_EQ(prop->GetAlpha(), 255 - 10 * i > 0 ? 255 - 10 * i : 0);
    }
    EXPECT_TRUE(prop->IsRemoved());
}

} // namespace
