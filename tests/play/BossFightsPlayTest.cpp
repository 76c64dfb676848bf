// The four bosses of floors 3 to 10 beaten by input alone on the sample data: each input script
// loads its level-30 boss-reach slot through the title, fights the boss with the knife (Frea
// from below with anti-air throws), closes the defeat message, and walks on. At its shots the
// boss is in Move, then falls; its message shows; its flag is set and its exit open; and the
// heroine walks through it into the next scene where the room has one. No run writes an error
// line. With QM_PLAY_SHOTS set the screenshots are kept for review.
#include "BossPlay.h"
#include "FieldScene.h"
#include "ScriptPlay.h"
#include "SlotLoad.h"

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

class BossFightsPlay : public ScriptPlay {
protected:
    void TearDown() override {
        std::filesystem::remove("save00.dat");
        ScriptPlay::TearDown();
    }

    // The boss-mode dog that guards floor 4's way down, not the roaming ones.
    static EnemyBase* GuardDog() {
        std::vector<Sprite*> found;
        if (MapBase* map = CurrentMap.Get()) {
            map->CollectSpritesByType(found, typeid(EnemyBlackDog), true, false);
        }
        for (Sprite* sprite : found) {
            if (auto* dog = static_cast<EnemyBlackDog*>(sprite); dog->IsBossMode()) {
                return dog;
            }
        }
        return nullptr;
    }

    struct Fight {
        const char* input;
        const char* slot;
        const char16_t* scene;
        EnemyBase* (*boss)();
        const char16_t* flag;
        std::u16string message;
        const char16_t* nextScene; // null where the room has no way on
    };

    // Keeps the steel door's closed height, and checks that it has risen by its full rise.
    static std::function<void()> SteelDoorWatch(double& doorY) {
        return [&doorY] {
            if (auto* door = FirstOnMap<FacilitySteelDoor>(); door && doorY == 0.0) {
                doorY = door->GetY();
            }
        };
    }
    static std::function<void()> SteelDoorRisen(const double& doorY) {
        return [&doorY] {
            auto* door = FirstOnMap<FacilitySteelDoor>();
            ASSERT_NE(door, nullptr);
            EXPECT_LE(door->GetY(), doorY - FacilitySteelDoor::kRise + 1) << "risen";
        };
    }

    // Plays the fight; watch sees every frame in the boss's scene, and exitOpen checks the room's
    // exit once the flag is set.
    void PlayFight(const Fight& fight, const std::function<void()>& watch,
                   const std::function<void()>& exitOpen) {
        ASSERT_TRUE(SlotLoad::CopySlot(fight.slot));
        int fellAt = -1, messageAt = -1;
        bool fullMessage = false;
        Gates gates;
        gates["1_boss_moves"] = {true, [&](Heroine*) {
                                     EXPECT_EQ(SettledScene(), fight.scene);
                                     EnemyBase* boss = fight.boss();
                                     ASSERT_NE(boss, nullptr);
                                     EXPECT_EQ(boss->GetMode(), EnemyBase::Move);
                                 }};
        gates["2_boss_falls"] = {true, [&](Heroine*) {
                                     EnemyBase* boss = fight.boss();
                                     EXPECT_TRUE(!boss || boss->IsDefeated()) << "dead or gone";
                                     EXPECT_FALSE(FlagSet(fight.flag)) << "not before its script";
                                 }};
        // The window types its text out: what shows so far is the start of the message.
        gates["3_message"] = {true, [&](Heroine*) {
                                  const std::u16string shown = ShownMessage();
                                  EXPECT_FALSE(shown.empty());
                                  EXPECT_EQ(fight.message.rfind(shown.substr(0, 3), 0), 0u);
                              }};
        auto flagSet = [&](Heroine* player) {
            EXPECT_TRUE(FlagSet(fight.flag));
            EnemyBase* boss = fight.boss();
            EXPECT_TRUE(!boss || boss->IsDefeated());
            EXPECT_NE(player->GetActionMode(), Heroine::kCommandModeExecuting)
                << "out of any event";
        };
        if (fight.nextScene) {
            gates["4_exit_open"] = {true, [&](Heroine* player) {
                                        flagSet(player);
                                        exitOpen();
                                    }};
            gates["5_next_scene"] = {true,
                                     [&](Heroine*) { EXPECT_EQ(SettledScene(), fight.nextScene); }};
        } else {
            gates["4_flag_set"] = {true, [&](Heroine* player) {
                                       flagSet(player);
                                       exitOpen();
                                   }};
        }
        PlayScript(fight.input, gates, [&](int frame, Heroine* player) {
            if (!player || SettledScene() != fight.scene) {
                return;
            }
            watch();
            if (EnemyBase* boss = fight.boss(); boss && boss->IsDefeated() && fellAt < 0) {
                fellAt = frame;
            }
            const std::u16string shown = ShownMessage();
            if (fellAt >= 0 && messageAt < 0 && !shown.empty()) {
                messageAt = frame;
            }
            fullMessage = fullMessage || shown.find(fight.message) != std::u16string::npos;
        });
        // The defeat script runs 120 frames after the death's own frames.
        ASSERT_GE(fellAt, 0);
        ASSERT_GE(messageAt, 0);
        EXPECT_GE(messageAt - fellAt, 120);
        EXPECT_TRUE(fullMessage) << "the whole message was shown";
    }
};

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
    Fight fight{D04_DOGGUARD_INPUT, "d04_dogguard",  u"EventMapD04",
                &GuardDog,          u"D04_DogGuard", u"ブラックドッグを倒した！",
                u"EventMapD04Boss"};
    PlayFight(fight, SteelDoorWatch(doorY), SteelDoorRisen(doorY));
}

// Zivoz jumps over the machine as it comes, so that its blows knock her toward the cage and not
// back onto the stairs up, and throws at it from behind.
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
