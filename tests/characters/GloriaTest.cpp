// Gloria's claws: the flash's power from the gargoyle's row or the brick senbei, its four areas
// that strike once, in the first frame any of them touches, and her claw attacks on the ground
// and in the air.
#include "characters/Gloria.h"
#include "MemberWorld.h"
#include "enemies/EnemyInfo.h"

#include <string>
#include <vector>

namespace {

// A 24 x 40 figure; each claw attack has four pictures with flashes on images 1 and 2. The flash
// has its hands and feet 12 pixels out on each side and strikes on images 1 to 3.
constexpr const char* kGloria = R"(size 24x40
pose p head=0,-34 body=0,-22 hip=0,-14 rhand=10,-22 lhand=-7,-24 rfoot=3,-1 lfoot=-3,-1
anim 前進
frame pose=p body1=-6,-36,12,36 flags=1
frame pose=p body1=-6,-36,12,36 flags=1
anim 疲労
frame pose=p body1=-6,-36,12,36 flags=1
anim 爪攻撃(メンバー時)
frame pose=p body1=-6,-36,12,36 flags=1
frame pose=p body1=-6,-36,12,36 flags=1 frameflag=1
frame pose=p body1=-6,-36,12,36 flags=1 frameflag=1
frame pose=p rhand=12,-20 body1=-6,-36,12,36 flags=1
anim 爪攻撃(メンバー時)(下)
frame pose=p body1=-6,-36,12,36 flags=1
frame pose=p body1=-6,-36,12,36 flags=1 frameflag=1
frame pose=p body1=-6,-36,12,36 flags=1 frameflag=1
frame pose=p rhand=12,-10 body1=-6,-36,12,36 flags=1
anim 爪攻撃(メンバー時)(上)
frame pose=p body1=-6,-36,12,36 flags=1
frame pose=p body1=-6,-36,12,36 flags=1 frameflag=1
frame pose=p body1=-6,-36,12,36 flags=1 frameflag=1
frame pose=p rhand=12,-30 body1=-6,-36,12,36 flags=1
anim 爪閃光
frame picture=spark size=32x32 colour=d0e0ff anchor=16,16 rhand=12,-8 lhand=-12,-8 rfoot=12,8 lfoot=-12,8
frame picture=spark size=32x32 colour=d0e0ff anchor=16,16 rhand=12,-8 lhand=-12,-8 rfoot=12,8 lfoot=-12,8 frameflag=1
frame picture=spark size=32x32 colour=d0e0ff anchor=16,16 rhand=12,-8 lhand=-12,-8 rfoot=12,8 lfoot=-12,8 frameflag=1
frame picture=spark size=32x32 colour=d0e0ff anchor=16,16 rhand=12,-8 lhand=-12,-8 rfoot=12,8 lfoot=-12,8 frameflag=1
frame picture=spark size=32x32 colour=d0e0ff anchor=16,16 rhand=12,-8 lhand=-12,-8 rfoot=12,8 lfoot=-12,8
frame picture=spark size=32x32 colour=d0e0ff anchor=16,16 rhand=12,-8 lhand=-12,-8 rfoot=12,8 lfoot=-12,8
anim 的
frame picture=fill size=8x8 colour=ff0000 anchor=4,4 body1=-4,-4,8,8 attack1=-4,-4,8,8 flags=11
)";

// The hit marks of the blows taken.
constexpr const char* kHitmark = R"(anim ヒット
frame picture=spark size=8x8 colour=ffffff
)";

class GloriaTest : public MemberWorld {
protected:
    void SetUp() override {
        MemberWorld::SetUp();
        SetUpWorld(
            {{u"gloria", kGloria}, {u"weapon", kMemberWeaponCharacter}, {u"effect", kHitmark}},
            u"\\\\#define\\:flag_name\\=GloriaEatBrickSenbei\\,event_class_name\\=");
        EnemyInfoList.clear();
    }
    void TearDown() override {
        EnemyInfoList.clear();
        MemberWorld::TearDown();
    }
    // Kept by the handle beyond its flash, so the test may still read it.
    RefObj<Gloria::ClawEffect> AddClaw(double x, double y) {
        RefObj<Gloria::ClawEffect> claw(new Gloria::ClawEffect);
        claw.Get()->SetX(x);
        claw.Get()->SetY(y);
        claw.Get()->SetZ(0.5);
        map_->AddSprite(claw.CopyAsBase<Sprite>());
        return claw;
    }
};

TEST_F(GloriaTest, TheClawsPowerIsTheGargoylesRowOrTwentyAndTheSenbeiCountsOnlyWithoutIt) {
    struct Case {
        bool row;
        bool senbei;
        int32_t power;
    };
    const Case cases[] = {
        {true, false, 33}, {true, true, 33}, {false, false, 20}, {false, true, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.senbei);
        EnemyInfoList.clear();
        if (c.row) {
            EnemyInfo gargoyle;
            gargoyle.id = u"EnemyGurgoyle";
            gargoyle.attackPower = 33.7;
            EnemyInfoList.push_back(gargoyle);
        }
        SetFlag(u"GloriaEatBrickSenbei", c.senbei);
        EXPECT_EQ(Gloria::ClawEffect().GetPower(), c.power);
    }
}

// Two enemies under different areas in the same frame are both struck; one that comes under an
// area a frame later is not, and nobody is struck twice.
TEST_F(GloriaTest, OneClawStrikesOnlyInTheFirstFrameAnyOfItsAreasTouches) {
    MemberTarget* underRhand = AddTarget(312, 52, u"gloria");
    MemberTarget* underLfoot = AddTarget(288, 68, u"gloria");
    MemberTarget* late = AddTarget(400, 60, u"gloria");
    Frame();
    RefObj<Gloria::ClawEffect> handle = AddClaw(300, 60);
    Gloria::ClawEffect* claw = handle.Get();
    int frames = 0;
    while (underRhand->taken.empty() && frames++ < 10) {
        Frame();
    }
    ASSERT_EQ(claw->GetHitAreas().size(), 4u);
    EXPECT_EQ(underRhand->taken, std::vector<int32_t>{20});
    EXPECT_EQ(underLfoot->taken, std::vector<int32_t>{20}) << "in the same frame";
    EXPECT_EQ(claw->GetHitsLeft(), 0);
    late->SetX(312);
    late->SetY(68);
    Frames(8);
    EXPECT_TRUE(OnMap<Gloria::ClawEffect>().empty()) << "gone after its flash";
    EXPECT_TRUE(late->taken.empty());
    EXPECT_EQ(underRhand->taken.size(), 1u);
}

// A ground attack flashes on each flagged picture and reports done at its end; an air attack
// keeps its last picture until she lands.
TEST_F(GloriaTest, GroundClawsEndAndAirClawsHoldTheirLastPicture) {
    auto [leader, gloria] = Party<Gloria>(300, 200);
    SpriteCharacter* character = FindSpriteCharacter(u"gloria");
    // One frame of the hook; true when it reports done.
    using Step = bool (*)(Gloria&, bool first);
    struct Case {
        const char* hook;
        Step step;
        const char16_t* animation;
        bool air;
    };
    const Case cases[] = {
        {"stand",
         [](Gloria& g, bool first) {
             bool cancel = false, done = false;
             g.OnStandAttack(first, cancel, done);
             return done;
         },
         u"爪攻撃(メンバー時)", false},
        {"snipe air",
         [](Gloria& g, bool first) {
             bool cancel = false, done = false;
             g.OnSnipeAirAttack(first, cancel, done);
             return done;
         },
         u"爪攻撃(メンバー時)(上)", false},
        {"jump",
         [](Gloria& g, bool first) {
             bool cancel = false;
             g.OnJumpAttack(first, cancel);
             return false;
         },
         u"爪攻撃(メンバー時)", true},
        {"jump snipe ground",
         [](Gloria& g, bool first) {
             bool cancel = false;
             g.OnJumpSnipeGroundAttack(first, cancel);
             return false;
         },
         u"爪攻撃(メンバー時)(下)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hook);
        int doneAt = 0;
        for (int frame = 0; frame < 20 && doneAt == 0; ++frame) {
            if (c.step(*gloria, frame == 0)) {
                doneAt = frame + 1;
            }
        }
        const auto& animation = character->GetAnimation(c.animation);
        EXPECT_EQ(gloria->GetCurrentDefinition(),
                  character->GetDefinition(animation.definitionNumbers[3]));
        if (c.air) {
            EXPECT_EQ(doneAt, 0) << "never done";
            EXPECT_EQ(gloria->GetAnimCounter(), 7) << "held on the last picture";
        } else {
            EXPECT_EQ(doneAt, 8) << "four pictures of two frames";
        }
        Frame();
        EXPECT_EQ(OnMap<Gloria::ClawEffect>().size(), 2u) << "a flash on each flagged picture";
        Frames(8);
        ASSERT_TRUE(OnMap<Gloria::ClawEffect>().empty());
    }
}

} // namespace
