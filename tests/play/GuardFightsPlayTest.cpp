// The water girl of floor 7's room and the guards of floors 9 and 10 beaten by input alone on
// the sample data: each input script loads its slot through the title, fights with the knife,
// closes the defeat message, and walks on through the opened way into the next scene. At its
// shots the boss is in Move, then falls; its message shows; its flag is set and the way open
// (the blue barrier gone, the steel door risen). No run writes an error line. With
// QM_PLAY_SHOTS set the screenshots are kept for review.
#include "BossFightsPlay.h"

#include "enemies/EnemyBerserker.h"
#include "enemies/EnemySacredArmor.h"
#include "enemies/EnemyWaterGirl.h"
#include "world/MagicBarrier.h"

#include <gtest/gtest.h>

namespace {

class GuardFightsPlay : public BossFightsPlay {};

// The barrier closes the room while she fights and is gone, or clearing, once her flag is set.
TEST_F(GuardFightsPlay, TheWaterGirlFallsToTheKnifeAndZivozGoesDownWhereTheBarrierStood) {
    bool barrierStood = false;
    Fight fight{
        D07BOSS_FIGHT_INPUT, "d07boss_reach",
        u"EventMapD07Boss",  [] { return static_cast<EnemyBase*>(FirstOnMap<EnemyWaterGirl>()); },
        u"D07_BossKrista",   u"クリスタを倒した！",
        u"EventMapD08"};
    PlayFight(
        fight,
        [&] {
            auto* barrier = FirstOnMap<MagicBarrier>();
            barrierStood =
                barrierStood || (barrier && !barrier->IsClearing() && !FlagSet(u"D07_BossKrista"));
        },
        [&] {
            EXPECT_TRUE(barrierStood) << "the barrier closed the room during the fight";
            auto* barrier = FirstOnMap<MagicBarrier>();
            EXPECT_TRUE(!barrier || barrier->IsClearing()) << "the barrier is gone";
        });
}

// The guard's rush throws Zivoz down into the vent hall; she jumps and throws at it on the step
// above, and jumps out of the hall once its door has risen.
TEST_F(GuardFightsPlay, TheBerserkerGuardFallsToTheKnifeAndZivozGoesDownThroughItsDoor) {
    double doorY = 0.0;
    // The boss-mode berserker that guards floor 9's way down, not the roaming ones.
    Fight fight{D09_BERSERKER_FIGHT_INPUT,
                "d09_berserker",
                u"EventMapD09",
                [] { return static_cast<EnemyBase*>(BossModeOnMap<EnemyBerserker>()); },
                u"D09_BerserkerGuard",
                u"バーサーカーを倒した！",
                u"EventMapD09Boss"};
    PlayFight(fight, SteelDoorWatch(doorY), SteelDoorRisen(doorY));
}

// The armour leaps down into the vent hall after Zivoz; she jumps over it when it comes near.
TEST_F(GuardFightsPlay, TheArmourGuardFallsToTheKnifeAndZivozGoesDownThroughItsDoor) {
    double doorY = 0.0;
    Fight fight{D10_ARMORGUARD_FIGHT_INPUT,
                "d10_armorguard",
                u"EventMapD10",
                [] { return static_cast<EnemyBase*>(FirstOnMap<EnemySacredArmor>()); },
                u"D10_ArmorGuard",
                u"聖なる鎧を倒した！",
                u"EventMapD10Boss"};
    PlayFight(fight, SteelDoorWatch(doorY), SteelDoorRisen(doorY));
}

} // namespace
