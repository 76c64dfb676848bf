// Sophie and Monica: without a character neither shows anything nor reads a missing animation;
// Sophie copies the leader's modes and air attacks with their first and second pictures and never
// strikes; Monica's attack modes never end and her stand animates her.
#include "MemberWorld.h"
#include "characters/Monica.h"
#include "characters/Sophie.h"

#include <vector>

namespace {

// The wand user's pictures for a test Sophie: the jump turns on image 1.
constexpr const char* kSophie = R"(size 24x40
pose p head=0,-34 body=0,-22 hip=0,-14 rhand=-7,-22 lhand=7,-24 rfoot=3,-1 lfoot=-3,-1
anim 立ち
frame pose=p body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11
anim 走る
frame pose=p body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11
anim ジャンプ
frame pose=p body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11
frame pose=p body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11 frameflag=1
anim 立ち攻撃
frame pose=p body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11
frame pose=p body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11 frameflag=1
anim ジャンプ攻撃1
frame pose=p rhand=-9,-22 body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11
frame pose=p body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11 frameflag=1
anim ジャンプ攻撃2
frame pose=p rhand=-11,-22 body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11
frame pose=p body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11 frameflag=1
anim 的
frame picture=fill size=8x8 colour=ff0000 anchor=4,4 body1=-4,-4,8,8 attack1=-4,-4,8,8 flags=11
)";

constexpr const char* kMonica = R"(size 24x40
pose p head=0,-34 body=0,-22 hip=0,-14 rhand=-7,-22 lhand=7,-24 rfoot=3,-1 lfoot=-3,-1
anim 立ち
frame pose=p body1=-6,-36,12,36 flags=1
frame pose=p rhand=-8,-22 body1=-6,-36,12,36 flags=1
)";

class SophieMonicaTest : public MemberWorld {
protected:
    void SetUp() override {
        MemberWorld::SetUp();
        SetUpWorld({{u"sophie_test", kSophie}, {u"monica_test", kMonica}}, u"");
    }
};

// Made without a character, every hook shows nothing: endings report done at once and the rest
// carry on. Monica finds no "monica" here.
TEST_F(SophieMonicaTest, WithoutACharacterTheyDrawNothingAndEndingsReportDoneAtOnce) {
    auto [leader, sophie] = Party<Sophie>(300, 200);
    RefObj<Sprite> monicaSprite(new Monica);
    auto* monica = dynamic_cast<Monica*>(monicaSprite.Get());
    monica->SetX(150);
    monica->SetY(kFloorY);
    map_->AddSprite(monicaSprite);
    PartyList.push_back(monicaSprite.CastToHeroine());
    Frame();
    ASSERT_EQ(sophie->GetCharacter(), nullptr);
    ASSERT_EQ(monica->GetCharacter(), nullptr);
    bool cancel = false, done = false;
    sophie->OnStandAttack(true, cancel, done);
    EXPECT_TRUE(done);
    done = false;
    sophie->OnSquatStand(true, done);
    EXPECT_TRUE(done);
    sophie->OnJump(true);
    sophie->OnJumpAttack(true, cancel);
    sophie->OnStand(true);
    monica->OnStand(true);
    monica->OnStand(false);
    // The leader walks and attacks; both go on showing nothing.
    leader->SetActionMode(Heroine::kStandAttack);
    Frames(30);
    EXPECT_EQ(sophie->GetCurrentDefinition(), nullptr);
    EXPECT_EQ(monica->GetCurrentDefinition(), nullptr);
    EXPECT_EQ(sophie->GetAnimCounter(), 0);
}

// Sophie replays the leader's stand attack a few frames later without striking anything; past
// her jump's flagged picture her air attack shows its second pictures.
TEST_F(SophieMonicaTest, SophieCopiesTheLeadersAttacksWithTheirPicturesAndHurtsNothing) {
    auto [leader, sophie] = Party<Sophie>(300, 260);
    SpriteCharacter* character = FindSpriteCharacter(u"sophie_test");
    sophie->SetCharacter(character);
    MemberTarget* target = AddTarget(250, 90, u"sophie_test");
    Frames(60);
    const size_t sprites = map_->GetLiveList().size();
    leader->SetActionMode(Heroine::kStandAttack);
    bool copied = false;
    for (int frame = 0; frame < 12; ++frame) {
        Frame();
        leader->done = true;
        copied = copied || sophie->GetActionMode() == Heroine::kStandAttack;
    }
    EXPECT_TRUE(copied);
    Frames(10);
    EXPECT_EQ(map_->GetLiveList().size(), sprites) << "she creates nothing";
    EXPECT_TRUE(target->taken.empty());

    ExpectAirAttackPictures(sophie, u"sophie_test");
}

// Put in an attack mode, Monica stays in it; standing, she shows her stand pictures in turn.
TEST_F(SophieMonicaTest, MonicaStaysInAnAttackModeAndHerStandAnimates) {
    auto [leader, monica] = Party<Monica>(300, 200);
    SpriteCharacter* character = FindSpriteCharacter(u"monica_test");
    monica->SetCharacter(character);
    const double x = monica->GetX();
    for (int32_t mode : {Heroine::kStandAttack, Heroine::kSquatAttack, Heroine::kSnipeAirAttack}) {
        SCOPED_TRACE(mode);
        monica->SetActionMode(mode);
        monica->SetFirstFrame(true);
        Frames(90);
        EXPECT_EQ(monica->GetActionMode(), mode);
    }
    EXPECT_EQ(monica->GetX(), x) << "she follows nobody";
    monica->SetActionMode(Heroine::kStand);
    monica->SetFirstFrame(true);
    std::vector<const SpriteDefinition*> shown;
    for (int frame = 0; frame < 10; ++frame) {
        Frame();
        shown.push_back(monica->GetCurrentDefinition());
    }
    const auto& stand = character->GetAnimation(u"立ち");
    EXPECT_EQ(shown[0], character->GetDefinition(stand.definitionNumbers[0]));
    EXPECT_EQ(shown[5], character->GetDefinition(stand.definitionNumbers[1]));
}

} // namespace
