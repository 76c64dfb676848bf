// The fixture of the bosses beaten by input scripts: a table row per fight (its input, slot,
// scene, boss, flag, message and the scene beyond), played through the title with gates that
// check the boss moves, falls, its message shows, its flag is set and its exit opens.
#pragma once

#include "BossPlay.h"
#include "FieldScene.h"
#include "ScriptPlay.h"
#include "SlotLoad.h"

#include "enemies/EnemyBase.h"
#include "framework/Globals.h"
#include "world/FacilitySteelDoor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

class BossFightsPlay : public ScriptPlay {
protected:
    void TearDown() override {
        std::filesystem::remove("save00.dat");
        ScriptPlay::TearDown();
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
