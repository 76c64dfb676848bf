// A spider of floor 2 on the sample data, from a test slot in the long hall: it comes down on its
// thread before Zivoz, she throws her knife as it reaches her height (Z, as a player would), and
// the hit cuts the thread: it drops to the floor and runs, biting at full strength. The hall's
// other dwellers are taken off as they come and she is kept untouchable, so the run is about the
// spider. No error line is written. The screenshots are kept with QM_PLAY_SHOTS.
#include "../framework/TempDir.h"
#include "FieldScene.h"
#include "SlotLoad.h"

#include "characters/Heroine.h"
#include "enemies/EnemyBat.h"
#include "enemies/EnemyDarkHand.h"
#include "enemies/EnemySpider.h"
#include "enemies/EnemySuperZombie.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/WinMain.h"
#include "kit/headless.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class SpiderPlay : public SlotPlay {
protected:
    template <class T> static void TakeOff() {
        for (Sprite* dweller : AllOnMap<T>()) {
            CurrentMap.Get()->RemoveSprite(dweller);
        }
    }
};

TEST_F(SpiderPlay, ASpiderComesDownItsThreadAndTheKnifeCutsIt) {
    ASSERT_TRUE(SlotLoad::CopySlot("d02_spider"));
    SlotLoad slot;
    uint64_t spiderSerial = 0;
    bool spiderSeen = false, spiderLost = false, killed = false;
    double firstY = 0, shotY = 0, hangingBite = 0, cutBite = 0;
    int hangingShotAt = -1, cutAt = -1;
    bool fellToFloor = false;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        Heroine* h = PlayerHeroine;
        if (t < 0 || !h) {
            return frame < 3000;
        }
        h->SetInvincibleCount(60);
        // A first-level arm, so that her knife knocks the spider down rather than kills it.
        h->SetAttackMultiplier(1.0);
        TakeOff<EnemySuperZombie>();
        TakeOff<EnemyDarkHand>();
        TakeOff<EnemyBat>();
        EnemySpider* spider = nullptr;
        for (EnemySpider* s : AllOnMap<EnemySpider>()) {
            if (spiderSeen ? s->GetSerial() == spiderSerial
                           : s->IsHanging() && s->GetX() > h->GetX() &&
                                 (!spider || s->GetX() < spider->GetX())) {
                // The nearest spider ahead of her, once it hangs; then that one.
                spider = s;
            }
        }
        if (!spider) {
            spiderLost = spiderSeen;
            return !spiderLost && t < 1500;
        }
        if (!spiderSeen) {
            spiderSeen = true;
            spiderSerial = spider->GetSerial();
            firstY = spider->GetY();
        }
        if (spider->IsDefeated()) {
            killed = true;
            return false;
        }
        if (spider->IsHanging()) {
            hangingBite = spider->GetOwnInfo().attackPower;
            if (hangingShotAt < 0 && spider->GetY() > h->GetY() - 120) {
                hangingShotAt = t;
                shotY = spider->GetY();
                Shot("d02_spider_hanging.png");
            }
            // Z, held two frames in every twelve, while it hangs at her height.
            const bool near = spider->GetY() > h->GetY() - 40;
            kit::headless::SetKey(SlotLoad::kScanZ, near && t % 12 < 2);
            return t < 1500;
        }
        kit::headless::SetKey(SlotLoad::kScanZ, false);
        if (cutAt < 0) {
            cutAt = t;
            cutBite = spider->GetOwnInfo().attackPower;
        }
        fellToFloor = fellToFloor || std::fabs(spider->GetY() - h->GetY()) < 2.0;
        // Shown on a frame where her untouchable blinking shows her.
        if (t >= cutAt + 40 && h->IsVisible()) {
            Shot("d02_spider_cut.png");
            return false;
        }
        return t < cutAt + 60;
    });
    kit::headless::Use(1000);
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    ASSERT_TRUE(spiderSeen) << "no spider came down before her";
    EXPECT_FALSE(spiderLost) << "the spider left the map before its thread was cut";
    EXPECT_GE(hangingShotAt, 0) << "it never came down near her";
    EXPECT_GT(shotY, firstY + 60) << "it came down on its thread";
    EXPECT_FALSE(killed) << "her knife killed it instead of cutting it loose";
    ASSERT_GE(cutAt, 0) << "her knife never cut its thread";
    EXPECT_GT(hangingBite, 0.0);
    // Half its row's bite while it hangs, the whole of it (truncated) after.
    EXPECT_NEAR(cutBite, 2 * hangingBite, 1.0);
    EXPECT_GT(cutBite, hangingBite);
    EXPECT_TRUE(fellToFloor) << "cut loose, it stands on the floor she stands on";
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

} // namespace
