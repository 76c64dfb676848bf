// Boss Brigitte and the black dog that guards floor 4 on the sample data, each run loaded from
// its level-30 test slot as a player loads it: the boss reaches Move, Brigitte's fire balls
// lower Zivoz's hit points, and once the boss falls (its hit points taken to 0 in-process) its
// defeat script runs 120 frames after the blinking or falling death, shows its message, sets its
// flag and opens its steel door. No run writes an error line. With QM_PLAY_SHOTS set the
// screenshots are kept for review.
#include "BossPlay.h"
#include "FieldScene.h"
#include "SlotLoad.h"

#include "../kit/ScanCodes.h"
#include "characters/BrigitteFireBall.h"
#include "characters/Zivoz.h"
#include "data/GameFlagDef.h"
#include "enemies/BossBrigitte.h"
#include "enemies/EnemyBlackDog.h"
#include "framework/Globals.h"
#include "framework/WinMain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class BossesPlay : public BossPlay {
protected:
    // Plays the slot: fight(t) runs every frame once the player is on stage and says when the
    // boss is to fall; the run ends once the flag is set and the door has risen.
    template <class Boss>
    void FightAndFell(const std::string& slotName, const char16_t* flag,
                      const std::u16string& message, const std::string& tag, Boss* (*find)(),
                      bool (*ready)(Boss&, int)) {
        ASSERT_TRUE(SlotLoad::CopySlot(slotName));
        SlotLoad slot;
        int movingAt = -1;
        // The window types its text out, and a Z press completes it: its start is enough.
        FallWatch fall{flag, message.substr(0, 3)};
        SteelDoorRise door;
        EventController::SetFrameHook([&](int frame) {
            const int t = slot.Step(frame);
            if (t < 0 || !PlayerHeroine) {
                return frame < 3000;
            }
            Boss* boss = find();
            if (boss && movingAt < 0 && boss->GetMode() == EnemyBase::Move) {
                movingAt = t;
                Shot(tag + "_moves.png");
            }
            if (boss && fall.felledAt < 0 && t >= 60 && ready(*boss, t)) {
                Shot(tag + "_before_fall.png");
                boss->OnDammaged(nullptr, 99999);
                fall.felledAt = t;
            }
            if (fall.Step(t, frame)) {
                Shot(tag + "_message.png");
            }
            if (door.Step(t, fall.flagAt >= 0)) {
                Shot(tag + "_door_open.png");
            }
            return !door.risen && t < 2400;
        });
        EXPECT_EQ(WinMain(), 1);
        ASSERT_TRUE(slot.Entered());
        EXPECT_GE(movingAt, 0) << "the boss never moved";
        ASSERT_NO_FATAL_FAILURE(fall.ExpectDefeatScript(0));
        EXPECT_TRUE(door.risen) << "the steel door stayed shut";
        ExpectNoErrorLine();
    }
};

TEST_F(BossesPlay, BossBrigitteThrowsFireBallsThatHurtAndHerFallOpensTheDoor) {
    static double startHp = 0.0;
    static bool hurt = false;
    startHp = 0.0;
    hurt = false;
    FightAndFell<BossBrigitte>(
        "d03boss_fight", u"D03_BossBrigitte", u"ブリジットを倒した！", "d03boss",
        [] { return FirstOnMap<BossBrigitte>(); },
        [](BossBrigitte&, int t) {
            auto* zivoz = dynamic_cast<Zivoz*>(PlayerHeroine);
            if (!zivoz) {
                return false;
            }
            if (t == 60) {
                startHp = zivoz->GetHitPoints();
            }
            // She walks at the boss for a while, as a player would, and stops well short of the
            // far door and its stairs.
            kit::headless::SetKey(kScanRight, zivoz->GetX() < 200.0);
            if (t > 60 && zivoz->GetHitPoints() < startHp && !hurt) {
                hurt = true;
            }
            // She falls once a ball has hurt Zivoz and none flies, so that no late ball knocks
            // Zivoz about while the defeat script waits.
            return hurt && FirstOnMap<BrigitteFireBall>() == nullptr;
        });
    EXPECT_TRUE(hurt) << "no fire ball lowered Zivoz's hit points";
}

TEST_F(BossesPlay, TheGuardingBlackDogMovesAndItsFallOpensTheWayDown) {
    FightAndFell<EnemyBlackDog>(
        "d04_dogguard", u"D04_DogGuard", u"ブラックドッグを倒した！", "d04_dog",
        [] { return BossModeOnMap<EnemyBlackDog>(); },
        [](EnemyBlackDog& dog, int) { return dog.GetMode() == EnemyBase::Move; });
}

} // namespace
