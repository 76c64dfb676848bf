// The four bosses of floors 4 to 8 beaten by input alone on the sample data: each input script
// loads its level-30 boss-reach slot through the title, fights the boss with the knife (the
// gargoyle girl and the evil spirit, who fly, from below with knives thrown upward), closes the
// defeat message, and walks on through the room's exit into the next floor. At its shots the
// boss is in Move, then falls; its message shows; its flag is set and its exit open; and the
// heroine is on the next floor. No run writes an error line. With QM_PLAY_SHOTS set the
// screenshots are kept for review.
#include "BossFightsPlay.h"

#include "enemies/EnemyEvilSpirit.h"
#include "enemies/EnemyGolem.h"
#include "enemies/EnemyGurgoyle.h"
#include "enemies/EnemyMimic.h"
#include "world/FacilityDoorBase.h"
#include "world/FacilityGoldDoor.h"
#include "world/FacilitySteelDoor2.h"

#include <gtest/gtest.h>

namespace {

TEST_F(BossFightsPlay, TheMimicFallsToTheKnifeAndZivozWalksOnWhereTheGoldDoorStood) {
    bool doorSeen = false;
    Fight fight{
        D05BOSS_FIGHT_INPUT, "d05boss_reach",
        u"EventMapD05Boss",  [] { return static_cast<EnemyBase*>(FirstOnMap<EnemyMimic>()); },
        u"D05_BossMimic",    u"ミミックを倒した！",
        u"EventMapD06"};
    PlayFight(
        fight, [&] { doorSeen = doorSeen || FirstOnMap<FacilityGoldDoor>() != nullptr; },
        [&] {
            EXPECT_TRUE(doorSeen) << "the gold door closed the room during the fight";
            EXPECT_EQ(FirstOnMap<FacilityGoldDoor>(), nullptr) << "broken and gone";
        });
}

TEST_F(BossFightsPlay, TheGargoyleFallsToKnivesThrownUpAndZivozGoesDownThroughHerDoor) {
    double doorY = 0.0;
    Fight fight{
        D04BOSS_FIGHT_INPUT, "d04boss_reach",
        u"EventMapD04Boss",  [] { return static_cast<EnemyBase*>(FirstOnMap<EnemyGurgoyle>()); },
        u"D04_BossGargoyle", u"ガーゴイル娘を倒した！",
        u"EventMapD05"};
    PlayFight(fight, SteelDoorWatch(doorY), SteelDoorRisen(doorY));
}

TEST_F(BossFightsPlay, TheGolemFallsToTheKnifeAndZivozGoesDownThroughItsDoor) {
    double doorY = 0.0;
    Fight fight{
        D06BOSS_FIGHT_INPUT, "d06boss_reach",
        u"EventMapD06Boss",  [] { return static_cast<EnemyBase*>(FirstOnMap<EnemyGolem>()); },
        u"D06_BossGolem",    u"ゴーレムを倒した！",
        u"EventMapD07"};
    PlayFight(fight, SteelDoorWatch(doorY), SteelDoorRisen(doorY));
}

TEST_F(BossFightsPlay, TheSpiritFallsToKnivesThrownUpAndZivozGoesDownThroughThePurpleDoor) {
    bool shutInFight = false;
    Fight fight{D08BOSS_FIGHT_INPUT,
                "d08boss_reach",
                u"EventMapD08Boss",
                [] { return static_cast<EnemyBase*>(FirstOnMap<EnemyEvilSpirit>()); },
                u"D08_BossEvilSpirit",
                u"悪霊を倒した！",
                u"EventMapD09"};
    PlayFight(
        fight,
        [&] {
            auto* door = FirstOnMap<FacilitySteelDoor2>();
            shutInFight = shutInFight || (door && door->GetState() == FacilityDoorBase::kIdle);
        },
        [&] {
            EXPECT_TRUE(shutInFight) << "the purple door was shut during the fight";
            auto* door = FirstOnMap<FacilitySteelDoor2>();
            ASSERT_NE(door, nullptr);
            EXPECT_EQ(door->GetColour(), 3) << "purple";
            EXPECT_EQ(door->GetState(), FacilityDoorBase::kOpening);
        });
}

} // namespace
