// Krista's bubbles: how many an attack throws with and without the crystal mizuame, the angles
// they leave at, the air attack's held picture, and the stream of small bubbles about her.
#include "characters/Krista.h"
#include "MemberWorld.h"
#include "data/SpriteGroup.h"
#include "enemies/EnemyWaterGirlAttackBubble.h"
#include "enemies/EnemyWaterGirlBubbleGenerator.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// A 24 x 40 figure whose bubble attacks have four pictures, every one flagged, so that only the
// attack's limit stops the bubbles.
constexpr const char* kKrista = R"(size 24x40
pose p head=0,-34 body=0,-22 hip=0,-14 rhand=-7,-22 lhand=9,-24 rfoot=3,-1 lfoot=-3,-1
anim 立ち
frame pose=p body1=-6,-36,12,36 flags=1
frame pose=p body1=-6,-36,12,36 flags=1
anim 立ち(疲労)
frame pose=p body1=-6,-36,12,36 flags=1
anim 移動2
frame pose=p body1=-6,-36,12,36 flags=1
anim 泡攻撃
frame pose=p body1=-6,-36,12,36 flags=1 frameflag=1
frame pose=p body1=-6,-36,12,36 flags=1 frameflag=1
frame pose=p body1=-6,-36,12,36 flags=1 frameflag=1
frame pose=p lhand=12,-20 body1=-6,-36,12,36 flags=1 frameflag=1
anim 泡攻撃(下)
frame pose=p body1=-6,-36,12,36 flags=1 frameflag=1
frame pose=p body1=-6,-36,12,36 flags=1 frameflag=1
frame pose=p body1=-6,-36,12,36 flags=1 frameflag=1
frame pose=p body1=-6,-36,12,36 flags=1 frameflag=1
anim 泡攻撃(上)
frame pose=p body1=-6,-36,12,36 flags=1 frameflag=1
frame pose=p body1=-6,-36,12,36 flags=1 frameflag=1
frame pose=p body1=-6,-36,12,36 flags=1 frameflag=1
frame pose=p body1=-6,-36,12,36 flags=1 frameflag=1
anim 泡
frame picture=ring size=6x6 colour=a0d0ff
frame picture=ring size=6x6 colour=a0d0ff
anim 攻撃用の泡
frame picture=ring size=10x10 colour=60a0ff body1=-5,-5,10,10 flags=1
frame picture=ring size=10x10 colour=60a0ff body1=-5,-5,10,10 flags=1
anim 泡_弾ける
frame picture=spark size=10x10 colour=c0e0ff body1=-5,-5,10,10 flags=1
)";

// Builds the floor map with Krista's figure and declares the KristaEatCrystalMizuame flag, so
// SetFlag can find it by name.
class KristaTest : public MemberWorld {
protected:
    void SetUp() override {
        MemberWorld::SetUp();
        SetUpWorld({{u"krista", kKrista}},
                   u"\\\\#define\\:flag_name\\=KristaEatCrystalMizuame\\,event_class_name\\=");
    }
    // Every attack bubble on the map, found by its exact type.
    std::vector<EnemyWaterGirlAttackBubble1*> Bubbles() {
        return OnMap<EnemyWaterGirlAttackBubble1>();
    }
    // Removes all attack bubbles and runs a frame, so the next case counts only the bubbles it
    // throws itself.
    void ClearBubbles() {
        for (Sprite* bubble : Bubbles()) {
            map_->RemoveSprite(bubble);
        }
        Frame();
    }
};

TEST_F(KristaTest, AnAttackThrowsTwoBubblesOrThreeAfterTheMizuameAndTheAirAttackHolds) {
    auto [leader, krista] = Party<Krista>(300, 200);
    struct Case {
        bool mizuame;
        bool air;
        size_t bubbles;
    };
    // An attack throws 2 bubbles without the mizuame and 3 with it, on the ground or in the air.
    const Case cases[] = {{false, false, 2}, {true, false, 3}, {false, true, 2}, {true, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mizuame << " " << c.air);
        SetFlag(u"KristaEatCrystalMizuame", c.mizuame);
        bool cancel = false, done = false;
        int doneAt = 0;
        // Makes up to 20 calls. A stand attack stops the loop on the call that reports done; the
        // air attack has no done output and so runs all 20.
        for (int frame = 0; frame < 20 && doneAt == 0; ++frame) {
            if (c.air) {
                krista->OnJumpAttack(frame == 0, cancel);
            } else {
                krista->OnStandAttack(frame == 0, cancel, done);
                // Records the 1-based call that ended the attack; the stand attack ends on its
                // 8th.
                doneAt = done ? frame + 1 : 0;
            }
        }
        EXPECT_EQ(krista->GetBubblesThrown(), static_cast<int32_t>(c.bubbles));
        EXPECT_EQ(doneAt, c.air ? 0 : 8);
        if (c.air) {
            EXPECT_EQ(krista->GetAnimCounter(), 7) << "held on the last picture";
        }
        // Bubbles thrown during the calls are counted after one frame, when they are on the map.
        Frame();
        EXPECT_EQ(Bubbles().size(), c.bubbles);
        for (EnemyWaterGirlAttackBubble1* bubble : Bubbles()) {
            // Every bubble is aimed at enemies only.
            EXPECT_EQ(bubble->GetTargetMask(), SpriteGroup::kEnemy);
        }
        ClearBubbles();
    }
}

// Each bubble leaves at the attack's angle with a spread of up to 45 degrees away from it.
TEST_F(KristaTest, BubblesLeaveWithinTheirAttacksAngles) {
    auto [leader, krista] = Party<Krista>(300, 200);
    using Attack = void (*)(Krista&, bool first);
    struct Case {
        const char* what;
        Attack attack;
        int32_t direction;
        double from, to; // degrees, 0 right, 90 down
    };
    // Direction 1 faces left and 0 faces right. Up is the snipe air attack, down the squat attack
    // and forward the stand attack.
    const Case cases[] = {
        {"up, facing left",
         [](Krista& k, bool first) {
             bool cancel = false, done = false;
             k.OnSnipeAirAttack(first, cancel, done);
         },
         1, 225, 270},
        {"up, facing right",
         [](Krista& k, bool first) {
             bool cancel = false, done = false;
             k.OnSnipeAirAttack(first, cancel, done);
         },
         0, -90, -45},
        {"down, facing left",
         [](Krista& k, bool first) {
             bool cancel = false, done = false;
             k.OnSquatAttack(first, cancel, done);
         },
         1, 90, 135},
        {"forward, facing right",
         [](Krista& k, bool first) {
             bool cancel = false, done = false;
             k.OnStandAttack(first, cancel, done);
         },
         0, 0, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        krista->SetDirection(c.direction);
        // Ten attacks of 8 calls each, with the flag off, throw two bubbles apiece, 20 in all, as
        // the assert below checks.
        for (int attack = 0; attack < 10; ++attack) {
            for (int frame = 0; frame < 8; ++frame) {
                c.attack(*krista, frame == 0);
            }
        }
        Frame();
        ASSERT_EQ(Bubbles().size(), 20u);
        for (EnemyWaterGirlAttackBubble1* bubble : Bubbles()) {
            // The screen's y grows downward, so 90 degrees is straight down and -90 straight up.
            double degrees =
                std::atan2(bubble->GetVy(), bubble->GetVx()) * 180.0 / std::numbers::pi;
            // atan2 returns -180 to 180, so the up-left spread comes out as -135 to -90; adding
            // 360 moves it into 225 to 270.
            if (c.from >= 180.0 && degrees < 0.0) {
                degrees += 360.0;
            }
            // The 1e-9 margin allows for rounding when a bubble leaves at an exact edge such as 45
            // degrees.
            EXPECT_GE(degrees, c.from - 1e-9);
            EXPECT_LE(degrees, c.to + 1e-9);
        }
        ClearBubbles();
    }
}

// The stream learns her id when she joins the map, rises about her and goes with her.
TEST_F(KristaTest, HerBubbleStreamFollowsHerFromHerSecondFrameAndLeavesWithHer) {
    auto [leader, krista] = Party<Krista>(300, 200);
    // After the party's first frame exactly one stream is on the map, already bound to Krista's
    // id.
    std::vector<EnemyWaterGirlBubbleGenerator*> streams = OnMap<EnemyWaterGirlBubbleGenerator>();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_FALSE(streams.front()->GetOwnerId().IsNone());
    EXPECT_EQ(streams.front()->GetOwnerId(), krista->GetId());
    Frame();
    ASSERT_EQ(OnMap<EnemyWaterGirlBubbleGenerator>().size(), 1u) << "still there in her second";
    bool rose = false;
    // Small bubbles appear some frames later; up to 60 frames are allowed.
    for (int frame = 0; frame < 60 && !rose; ++frame) {
        Frame();
        rose = !OnMap<EnemyWaterGirlBubbleGenerator::EnemyWaterGirlBubble>().empty();
    }
    EXPECT_TRUE(rose);
    // Krista was pushed into the party last, so pop_back takes her out of it before her sprite
    // leaves the map.
    PartyList.pop_back();
    map_->RemoveSprite(krista);
    // After two frames the stream is gone from the map as well.
    Frames(2);
    EXPECT_TRUE(OnMap<EnemyWaterGirlBubbleGenerator>().empty());
}

} // namespace
