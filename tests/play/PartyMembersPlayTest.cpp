// Gloria, Krista and Monica joining the party on the sample data. Gloria and Krista: each boss
// room is loaded from its level-30 slot, the boss falls in-process and her defeat script adds her
// to the party; the party then changes to the field before the dungeon gate, where she follows
// Zivoz as she walks and copies her stand attack with her claws or bubbles. Monica: from the
// field slot Zivoz checks the house's balloon, answers yes, and Monica is in the party and on the
// field after the next change. No run writes an error line. With QM_PLAY_SHOTS set the
// screenshots are kept for review.
#include "BossPlay.h"
#include "FieldScene.h"
#include "GameState.h"
#include "SlotLoad.h"

#include "../kit/ScanCodes.h"
#include "characters/Gloria.h"
#include "characters/Krista.h"
#include "characters/Monica.h"
#include "characters/Zivoz.h"
#include "data/SpriteGroup.h"
#include "enemies/EnemyGurgoyle.h"
#include "enemies/EnemyWaterGirl.h"
#include "enemies/EnemyWaterGirlAttackBubble.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/SceneChange.h"
#include "framework/WinMain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

template <class T> T* PartyMember() {
    for (const RefObj<Heroine>& h : PartyList) {
        if (auto* member = dynamic_cast<T*>(h.Get())) {
            return member;
        }
    }
    return nullptr;
}

// The party, carried, to the field before the dungeon gate.
void ChangeToGateFront() {
    CommonUse::SceneChangeParameters to;
    to.nextEvent = u"EventMapGround";
    to.startPositionName = u"gate_front";
    CommonUse::ChangeScene(&PartyList, 1, to);
}

class PartyMembersPlay : public BossPlay {
protected:
    // What one join run saw.
    struct Seen {
        bool joined = false;     // in the party once the defeat script had run
        bool onField = false;    // on the field after the change
        double memberWalked = 0; // while Zivoz walked left for 40 frames
        double gap = 0;          // between them once Zivoz had stood 40 frames
        int copiedAfter = -1;    // frames from Zivoz's attack to the member's
        int attackAfter = -1;    // frames from Zivoz's attack to the member's claw or bubble
    };

    // Loads the slot, fells the boss once ready says so, waits for its flag and runs the field
    // part; attacked says whether the member's attack entity is on the map.
    template <class Boss, class Member>
    Seen JoinAndFollow(const std::string& slotName, const char16_t* flag,
                       const std::string& memberName, bool (*ready)(Boss&), bool (*attacked)()) {
        const std::string& tag = memberName;
        Seen seen;
        EXPECT_TRUE(SlotLoad::CopySlot(slotName));
        SlotLoad slot;
        int felledAt = -1, flagAt = -1, fieldAt = -1, attackAt = -1;
        double memberStart = 0.0;
        EventController::SetFrameHook([&](int frame) {
            const int t = slot.Step(frame);
            auto* zivoz = dynamic_cast<Zivoz*>(PlayerHeroine);
            if (t < 0 || !zivoz || SceneChangePending) {
                return frame < 6000;
            }
            if (fieldAt < 0) {
                Boss* boss = FirstOnMap<Boss>();
                if (boss && felledAt < 0 && t >= 60 && ready(*boss)) {
                    if (boss->OnDammaged(nullptr, 99999)) {
                        felledAt = t;
                    }
                }
                if (felledAt >= 0) {
                    CloseMessages(frame);
                }
                if (flagAt < 0 && FlagSet(flag)) {
                    flagAt = t;
                }
                if (flagAt >= 0 && t == flagAt + 30) {
                    // The state file lists the party.
                    seen.joined = PartyMember<Member>() != nullptr &&
                                  DescribeGameState().find("\nparty " + memberName + " ") !=
                                      std::string::npos;
                    kit::headless::SetKey(SlotLoad::kScanZ, false);
                    ChangeToGateFront();
                }
                if (CurrentScenarioScene->GetEventClassName() == u"EventMapGround") {
                    fieldAt = frame;
                }
                return t < 3000;
            }
            Member* member = PartyMember<Member>();
            const int f = frame - fieldAt;
            if (f == 60) {
                seen.onField = member && FirstOnMap<Member>() == member;
                Shot(tag + "_1_field.png");
                if (!member) {
                    return false;
                }
                memberStart = member->GetX();
                kit::headless::SetKey(kScanLeft, true);
            }
            if (f == 100) {
                Shot(tag + "_2_walk.png");
                seen.memberWalked = memberStart - member->GetX();
                kit::headless::SetKey(kScanLeft, false);
            }
            // The modes by their namespace: gcc 12 crashes on a name that Heroine brings in
            // with `using enum` inside a lambda of a template.
            if (f == 140) {
                seen.gap = member->GetX() - zivoz->GetX();
                if (zivoz->GetActionMode() == HeroineMode::kStand) {
                    zivoz->SetActionMode(HeroineMode::kStandAttack);
                    zivoz->SetFirstFrame(true);
                }
            }
            if (f > 140 && seen.copiedAfter < 0 &&
                member->GetActionMode() == HeroineMode::kStandAttack) {
                seen.copiedAfter = f - 140;
            }
            if (f > 140 && attackAt < 0 && attacked()) {
                attackAt = f;
                seen.attackAfter = f - 140;
            }
            if (attackAt >= 0 && f == attackAt + 3) {
                Shot(tag + "_3_attack.png");
            }
            return f < 200;
        });
        EXPECT_EQ(WinMain(), 1);
        EXPECT_TRUE(slot.Entered());
        EXPECT_GE(felledAt, 0) << "the boss never fell";
        EXPECT_GE(flagAt, 0) << "the defeat script never ran";
        EXPECT_GE(fieldAt, 0) << "the party never reached the field";
        ExpectNoErrorLine();
        return seen;
    }

    static void ExpectFollowsAndCopies(const Seen& seen) {
        EXPECT_TRUE(seen.joined) << "not in the party after the defeat script";
        EXPECT_TRUE(seen.onField) << "not on the field with Zivoz";
        EXPECT_GT(seen.memberWalked, 100.0) << "she follows";
        EXPECT_NEAR(std::fabs(seen.gap), 32.0, 2.0) << "and stops 32 pixels short of her";
        EXPECT_GE(seen.copiedAfter, 4) << "a few frames later";
        EXPECT_LE(seen.copiedAfter, 8);
        EXPECT_GT(seen.attackAfter, seen.copiedAfter);
    }
};

TEST_F(PartyMembersPlay, GloriaJoinsAfterTheGargoyleFallsFollowsZivozAndClawsWithHer) {
    const Seen seen = JoinAndFollow<EnemyGurgoyle, Gloria>(
        "d04boss_reach", u"D04_BossGargoyle", "Gloria",
        [](EnemyGurgoyle& g) { return g.GetMode() == EnemyBase::Move; },
        [] { return FirstOnMap<Gloria::ClawEffect>() != nullptr; });
    ExpectFollowsAndCopies(seen);
}

TEST_F(PartyMembersPlay, KristaJoinsAfterTheWaterGirlFallsFollowsZivozAndThrowsBubbles) {
    const Seen seen = JoinAndFollow<EnemyWaterGirl, Krista>(
        "d07boss_reach", u"D07_BossKrista", "Krista",
        [](EnemyWaterGirl& g) { return g.GetMode() == EnemyBase::Move && !g.IsGuarded(); },
        [] {
            auto* bubble = FirstOnMap<EnemyWaterGirlAttackBubble1>();
            return bubble && bubble->GetTargetMask() == SpriteGroup::kEnemy;
        });
    ExpectFollowsAndCopies(seen);
}

// Before her house Zivoz checks the balloon and answers yes: Monica joins, the flag is set, and
// after the next change she stands on the field with the party and does not follow.
TEST_F(PartyMembersPlay, MonicaJoinsFromHerHouseAndStandsOnTheFieldAfterTheNextChange) {
    ASSERT_TRUE(SlotLoad::CopySlot("field_monica"));
    SlotLoad slot;
    int flagAt = -1, fieldAt = -1;
    bool asked = false, joined = false, onField = false, stands = true;
    double monicaX = 0.0;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        if (t < 0 || !PlayerHeroine || SceneChangePending) {
            return frame < 3000;
        }
        if (fieldAt < 0) {
            kit::headless::SetKey(kScanV, t >= 60 && t < 62);
            if (!asked && AnyMessageHas(u"モニカ")) {
                asked = true;
                Shot("monica_1_asks.png");
            }
            // Z, held two frames in every twenty, answers はい.
            kit::headless::SetKey(SlotLoad::kScanZ, asked && flagAt < 0 && t % 20 < 2);
            if (flagAt < 0 && FlagSet(u"Field_MonicaJoined")) {
                flagAt = t;
                joined = PartyMember<Monica>() != nullptr;
            }
            if (flagAt >= 0 && t == flagAt + 30) {
                kit::headless::SetKey(SlotLoad::kScanZ, false);
                ChangeToGateFront();
                fieldAt = 0;
            }
            return t < 1500;
        }
        if (fieldAt == 0) {
            fieldAt = frame;
        }
        const int f = frame - fieldAt;
        Monica* monica = PartyMember<Monica>();
        if (f == 60) {
            onField = monica && FirstOnMap<Monica>() == monica;
            if (!onField) {
                return false;
            }
            monicaX = monica->GetX();
            kit::headless::SetKey(kScanLeft, true);
        }
        if (f == 90) {
            kit::headless::SetKey(kScanLeft, false);
            Shot("monica_2_field.png");
            stands = monica->GetX() == monicaX && monica->GetActionMode() == Heroine::kStand;
        }
        return f < 90;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    EXPECT_TRUE(asked) << "her question never showed";
    ASSERT_GE(flagAt, 0) << "Field_MonicaJoined was never set";
    EXPECT_TRUE(joined) << "not in the party after her event";
    EXPECT_TRUE(onField) << "not on the field after the change";
    EXPECT_TRUE(stands) << "she stands where she was placed";
    ExpectNoErrorLine();
}

} // namespace
