// The four bosses of floors 3 to 10 beaten by input alone on the sample data: each input script
// loads its level-30 boss-reach slot through the title, fights the boss with the knife (Frea
// from below with anti-air throws), closes the defeat message, and walks on. At its shots the
// boss is in Move, then falls; its message shows; its flag is set and its exit open; and the
// heroine walks through it into the next scene where the room has one. No run writes an error
// line. With QM_PLAY_SHOTS set the screenshots are kept for review.
#include "BossFightsPlay.h"

#include "data/GameFlagDef.h"
#include "enemies/BossBrigitte.h"
#include "enemies/BossFrea.h"
#include "enemies/EnemyBattleMachine.h"
#include "enemies/EnemyBlackDog.h"
#include "framework/Globals.h"
#include "world/FacilityJail.h"
#include "world/FacilitySteelDoor.h"
#include "world/InvisibleBlock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

TEST_F(BossFightsPlay, BossBrigitteFallsToTheKnifeAndZivozGoesDownThroughHerDoor) {
    double doorY = 0.0;
    Fight fight{
        D03BOSS_FIGHT_INPUT, "d03boss_fight",
        u"EventMapD03Boss",  [] { return static_cast<EnemyBase*>(FirstOnMap<BossBrigitte>()); },
        u"D03_BossBrigitte", u"ブリジットを倒した！",
        u"EventMapD04"};
    PlayFight(fight, SteelDoorWatch(doorY), SteelDoorRisen(doorY));
}

TEST_F(BossFightsPlay, TheGuardDogFallsToTheKnifeAndZivozJumpsOutToTheWayDown) {
    double doorY = 0.0;
    // The boss-mode dog that guards floor 4's way down, not the roaming ones.
    Fight fight{
        D04_DOGGUARD_INPUT, "d04_dogguard",
        u"EventMapD04",     [] { return static_cast<EnemyBase*>(BossModeOnMap<EnemyBlackDog>()); },
        u"D04_DogGuard",    u"ブラックドッグを倒した！",
        u"EventMapD04Boss"};
    PlayFight(fight, SteelDoorWatch(doorY), SteelDoorRisen(doorY));
}

// Zivoz jumps over the machine as it comes and throws at it from behind, out of its punch's
// reach, following it as it backs off toward the stairs up.
TEST_F(BossFightsPlay, TheMachineFallsToTheKnifeAndZivozGoesDownPastTheOpenCage) {
    bool caged = false;
    Fight fight{D09BOSS_FIGHT_INPUT,
                "d09boss_reach",
                u"EventMapD09Boss",
                [] { return static_cast<EnemyBase*>(FirstOnMap<EnemyBattleMachine>()); },
                u"D09_BossMachine",
                u"バトルマシンを倒した！",
                u"EventMapD10"};
    PlayFight(
        fight, [&] { caged = caged || FirstOnMap<FacilityJail>() != nullptr; },
        [&] {
            EXPECT_TRUE(caged) << "the cage closed the room during the fight";
            auto* jail = FirstOnMap<FacilityJail>();
            EXPECT_TRUE(!jail || jail->IsOpened());
        });
}

// Frea flies out of the knife's sideways reach: Zivoz stands under her and throws upward. Her room
// has no way on: the invisible block still closes its far end, and Zivoz walks up to it.
TEST_F(BossFightsPlay, FreaFallsToAntiAirThrowsAndHerFlagIsSet) {
    Fight fight{D10BOSS_FIGHT_INPUT,
                "d10boss_reach",
                u"EventMapD10Boss",
                [] { return static_cast<EnemyBase*>(FirstOnMap<BossFrea>()); },
                u"D10_BossDefeated",
                u"フレアを倒した！",
                nullptr};
    PlayFight(
        fight, [] {},
        [] {
            auto* block = FirstOnMap<InvisibleBlock>();
            ASSERT_NE(block, nullptr);
            EXPECT_GT(PlayerHeroine->GetX(), block->GetX() - 64) << "walked up to the block";
        });
}

} // namespace
