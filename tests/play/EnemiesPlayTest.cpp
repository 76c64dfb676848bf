// The dungeon's first enemies on the sample data, each run loaded from its test slot as a player
// loads it (every slot's enemies in view come on stage in play.DungeonSlotPlay). On floor 1
// Zivoz's knife kills one of them; in the boss room a slime is moving within 90 frames, her knife
// throws wear the boss slime down, and 120 frames after its death its script shows its message,
// sets D01_BossSlime and opens the room's steel door. No run writes an error line. With
// QM_PLAY_SHOTS set the screenshots are kept for review.
#include "FieldScene.h"
#include "GameState.h"
#include "ScriptPlay.h"
#include "SlotLoad.h"

#include "base/WideFormat.h"
#include "characters/Zivoz.h"
#include "data/GameFlagDef.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemySlime.h"
#include "enemies/EnemySuperZombie.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/WinMain.h"
#include "world/FacilitySteelDoor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

class EnemiesPlay : public SlotPlay {
protected:
    static void Attack(Zivoz& zivoz) {
        zivoz.SetActionMode(Heroine::kStandAttack);
        zivoz.SetFirstFrame(true);
    }
};

TEST_F(EnemiesPlay, OnTheFirstFloorZivozsKnifeKillsAnEnemy) {
    ASSERT_TRUE(SlotLoad::CopySlot("d01_entry"));
    SlotLoad slot;
    std::set<std::string> seen;
    std::string killed;
    bool hitShot = false;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        auto* zivoz = dynamic_cast<Zivoz*>(PlayerHeroine);
        if (t < 60 || !zivoz) {
            return frame < 3000;
        }
        EnemyBase* nearest = nullptr;
        for (EnemyBase* enemy : Enemies()) {
            seen.insert(ToUtf8(InstanceGenerator::GetClassName(*enemy)));
            if (enemy->GetMode() == EnemyBase::Dead && killed.empty()) {
                killed = ToUtf8(InstanceGenerator::GetClassName(*enemy));
                Shot("d01_knife_kills.png");
            }
            if (enemy->IsStageReady() && !enemy->IsDefeated() &&
                (!nearest || std::fabs(enemy->GetX() - zivoz->GetX()) <
                                 std::fabs(nearest->GetX() - zivoz->GetX()))) {
                nearest = enemy;
            }
        }
        if (nearest && !hitShot && nearest->GetMode() == EnemyBase::Dammage) {
            hitShot = true;
            Shot("d01_knife_hits.png");
        }
        // Throws at the nearest enemy, once her cooldown allows.
        if (nearest && t % 10 == 0 && zivoz->GetActionMode() == Heroine::kStand) {
            zivoz->SetDirection(nearest->GetX() <= zivoz->GetX() ? 1 : 0);
            Attack(*zivoz);
        }
        return killed.empty() && t < 1500;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    EXPECT_TRUE(seen.count("EnemySlime"));
    EXPECT_TRUE(seen.count("EnemyZombie"));
    EXPECT_TRUE(seen.count("EnemyBat"));
    EXPECT_FALSE(killed.empty()) << "the knife killed nothing";
    ExpectNoErrorLine();
}

// The boss room from its input script: the knife throws that fell the boss slime, its message
// and the door its script opens.
class EnemiesScriptPlay : public ScriptPlay {
protected:
    void SetUp() override {
        ScriptPlay::SetUp();
        ASSERT_TRUE(SlotLoad::CopySlot("d01boss"));
    }
    void TearDown() override {
        std::filesystem::remove("save00.dat");
        ScriptPlay::TearDown();
    }
    static EnemySlime* Boss() {
        for (EnemyBase* enemy : Enemies()) {
            if (auto* slime = dynamic_cast<EnemySlime*>(enemy); slime && slime->IsBossMode()) {
                return slime;
            }
        }
        return nullptr;
    }
};

TEST_F(EnemiesScriptPlay, TheBossSlimeFallsToTheKnifeAndItsScriptOpensTheDoor) {
    int enteredAt = -1, movingAt = -1, fellAt = -1, messageAt = -1;
    double doorY = 0.0;
    Gates gates;
    gates["1_slime_moves"] = {true, [&](Heroine*) {
                                  EXPECT_EQ(SettledScene(), u"EventMapD01Boss");
                                  bool moving = false;
                                  for (EnemyBase* enemy : Enemies()) {
                                      moving = moving || (dynamic_cast<EnemySlime*>(enemy) &&
                                                          enemy->GetMode() == EnemyBase::Move);
                                  }
                                  EXPECT_TRUE(moving) << "a slime in Move";
                                  EXPECT_NE(Boss(), nullptr);
                              }};
    gates["2_boss_falls"] = {true, [&](Heroine*) {
                                 EnemySlime* boss = Boss();
                                 ASSERT_NE(boss, nullptr);
                                 EXPECT_TRUE(boss->IsDefeated());
                             }};
    gates["3_message"] = {true, [&](Heroine*) {
                              EXPECT_NE(ShownMessage().find(u"スライムを倒した！"),
                                        std::u16string::npos);
                              EXPECT_GE(fellAt, 0);
                          }};
    gates["4_door_open"] = {true, [&](Heroine* player) {
                                const int32_t id =
                                    CommonUse::GetGameFlagDef()->GetFlagID(u"D01_BossSlime");
                                EXPECT_TRUE(IsFlagOn(GameFlags, id));
                                auto* door = FirstOnMap<FacilitySteelDoor>();
                                ASSERT_NE(door, nullptr);
                                EXPECT_LE(door->GetY(), doorY - FacilitySteelDoor::kRise + 1)
                                    << "risen";
                                EXPECT_NE(player->GetActionMode(), Heroine::kCommandModeExecuting)
                                    << "out of her event";
                            }};
    PlayScript(D01BOSS_FIGHT_INPUT, gates, [&](int frame, Heroine* player) {
        if (enteredAt < 0 && player && !SceneChangePending) {
            enteredAt = frame;
        }
        if (auto* door = FirstOnMap<FacilitySteelDoor>();
            door && doorY == 0.0 && enteredAt >= 0 && frame == enteredAt + 30) {
            doorY = door->GetY();
        }
        if (EnemySlime* boss = Boss(); boss && boss->IsDefeated() && fellAt < 0) {
            fellAt = frame;
        }
        for (EnemyBase* enemy : Enemies()) {
            if (movingAt < 0 && dynamic_cast<EnemySlime*>(enemy) &&
                enemy->GetMode() == EnemyBase::Move) {
                movingAt = frame;
            }
        }
        if (fellAt >= 0 && messageAt < 0 && !ShownMessage().empty()) {
            messageAt = frame;
        }
    });
    // The boss was moving within 90 frames of her coming, and its message came 120 frames
    // after its blinking death.
    ASSERT_GE(enteredAt, 0);
    ASSERT_GE(movingAt, 0);
    EXPECT_LE(movingAt - enteredAt, 90);
    ASSERT_GE(messageAt, 0);
    EXPECT_GE(messageAt - fellAt, 8 + 120);
}

TEST_F(EnemiesPlay, OnTheSecondFloorAHitSuperZombieSpitsPoisonAtZivoz) {
    using Poison = EnemySuperZombie::PoisonShot;
    ASSERT_TRUE(SlotLoad::CopySlot("d02_entry"));
    SlotLoad slot;
    bool zombieCame = false, spat = false, splashed = false;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        auto* zivoz = dynamic_cast<Zivoz*>(PlayerHeroine);
        if (t < 60 || !zivoz) {
            return frame < 3000;
        }
        // Into the long hall, where its super zombies stand (from column 62).
        if (t == 60) {
            zivoz->SetX(62 * 16);
        }
        EnemySuperZombie* zombie = FirstOnMap<EnemySuperZombie>();
        if (zombie && zombie->IsStageReady() && !zombieCame) {
            zombieCame = true;
            Shot("d02_super_zombie.png");
        }
        if (Poison* poison = FirstOnMap<Poison>()) {
            if (!spat) {
                spat = true;
                Shot("d02_poison_flies.png");
            }
            if (!splashed && poison->GetState() == Poison::kEnding) {
                splashed = true;
                Shot("d02_poison_splashes.png");
            }
        }
        // One knife at a time while no poison flies: each hit that only flinches it starts a
        // spit.
        if (zombie && !spat && t % 20 == 0 && zombie->GetMode() == EnemyBase::Move &&
            zivoz->GetActionMode() == Heroine::kStand) {
            zivoz->SetDirection(zombie->GetX() <= zivoz->GetX() ? 1 : 0);
            Attack(*zivoz);
        }
        return !splashed && t < 1500;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    EXPECT_TRUE(zombieCame);
    EXPECT_TRUE(spat) << "no poison after a hit";
    EXPECT_TRUE(splashed);
    ExpectNoErrorLine();
}

} // namespace
