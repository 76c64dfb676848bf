// The dungeon's dwellers on the sample data, each run loaded from its floor's entry slot: Zivoz
// goes up to the nearest dweller of a class and throws her knife until it is hit. On floor 3 a
// skeleton and a black slime are hit; on floor 8 the living jam wakes as she comes near, and her
// first hit splits it (the state file lists the split-offs). She is kept untouchable, so the runs
// are about the dwellers, not her hit points. No run writes an error line. With QM_PLAY_SHOTS set
// the screenshots are kept for review.
#include "FieldScene.h"
#include "GameState.h"
#include "SlotLoad.h"

#include "base/WideFormat.h"
#include "characters/Zivoz.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyLivingJam.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/InstanceGenerator.h"
#include "framework/WinMain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* slot;
    const char16_t* className;
    const char* shot;
};

class DwellersPlay : public SlotPlay, public ::testing::WithParamInterface<Case> {};

TEST_P(DwellersPlay, ZivozWalksUpToADwellerAndHerKnifeHitsIt) {
    const Case c = GetParam();
    ASSERT_TRUE(SlotLoad::CopySlot(c.slot));
    SlotLoad slot;
    const bool jam = std::u16string(c.className) == u"EnemyLivingJam";
    bool hit = false, splitSeen = false;
    int hitAt = -1;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        auto* zivoz = dynamic_cast<Zivoz*>(PlayerHeroine);
        if (t > 0 && zivoz) {
            // Invincible from her first frame: the test carries her past the dwellers she does not
            // look for (floor 8's slimes stand beside its entry), and a hit would knock her about.
            zivoz->SetInvincibleCount(60);
            // A first-level arm, so her knife does not fell the jam at its first hit.
            if (jam) {
                zivoz->SetAttackMultiplier(1.0);
            }
        }
        if (t < 60 || !zivoz) {
            return frame < 3000;
        }
        EnemyBase* nearest = nullptr;
        for (EnemyBase* enemy : Enemies()) {
            if (InstanceGenerator::GetClassName(*enemy) != c.className) {
                continue;
            }
            if (enemy->IsStageReady() && !enemy->IsDefeated() &&
                (!nearest || std::fabs(enemy->GetX() - zivoz->GetX()) <
                                 std::fabs(nearest->GetX() - zivoz->GetX()))) {
                nearest = enemy;
            }
            if (!hit &&
                (enemy->GetMode() == EnemyBase::Dammage || enemy->GetMode() == EnemyBase::Down ||
                 enemy->GetMode() == EnemyBase::Dead)) {
                hit = true;
                hitAt = t;
                Shot(std::string(c.shot) + "_hit.png");
            }
        }
        if (hit && jam) {
            // The split-offs as the play-test driver's state file lists them.
            const std::string state = DescribeGameState();
            size_t jams = 0;
            for (size_t at = state.find("enemy EnemyLivingJam "); at != std::string::npos;
                 at = state.find("enemy EnemyLivingJam ", at + 1)) {
                ++jams;
            }
            splitSeen = splitSeen || jams > 1;
        }
        if (hit && t == hitAt + 20) {
            Shot(std::string(c.shot) + "_after.png");
            return false;
        }
        if (!nearest && !hit) {
            // Every floor's dwellers lie to the right of its entry; they appear in view.
            zivoz->SetX(zivoz->GetX() + 3.0);
        }
        if (nearest && !hit) {
            const double dx = nearest->GetX() - zivoz->GetX();
            if (std::fabs(dx) > 120.0) {
                zivoz->SetX(zivoz->GetX() + (dx > 0 ? 3.0 : -3.0));
            } else if (t % 10 == 0 && zivoz->GetActionMode() == Heroine::kStand) {
                zivoz->SetDirection(dx <= 0 ? 1 : 0);
                zivoz->SetActionMode(Heroine::kStandAttack);
                zivoz->SetFirstFrame(true);
            }
        }
        return t < 1500;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    EXPECT_TRUE(hit) << "no " << ToUtf8(c.className) << " was hit";
    if (jam) {
        EXPECT_TRUE(splitSeen) << "the first hit split the jam";
    }
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.shot;
}

INSTANTIATE_TEST_SUITE_P(Floors, DwellersPlay,
                         ::testing::Values(Case{"d03_entry", u"EnemySkeletonFighter",
                                                "d03_skeleton"},
                                           Case{"d03_entry", u"EnemyBlackSlime", "d03_black_slime"},
                                           Case{"d08_entry", u"EnemyLivingJam", "d08_jam"}),
                         CaseName);

} // namespace
