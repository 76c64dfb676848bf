// A play test of the heroine's body on the sample data: a new game enters the opening, where the
// test ends her opening script and steers her: she stands, walks right while the right key is
// held, jumps (a direct call) and lands, and falls back onto the floor; then a scene change takes
// her to the field, where she does the same on its ground. Screenshots are checked by probe pixels;
// with QM_PLAY_SHOTS set they are also kept in that folder for review.
#include "../framework/SampleData.h"
#include "../framework/TempDir.h"
#include "../kit/ScanCodes.h"
#include "FieldScene.h"
#include "PlayShots.h"
#include "characters/Heroine.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/SceneChange.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "scenes/EventScenarioCommon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// What one map's drive saw of her.
struct Drive {
    double groundY = 0.0;
    double startX = 0.0, walkedX = 0.0;
    double jumpTop = 0.0, jumpLandY = 0.0;
    int32_t jumpLandMode = -1;
    double fallLandY = 0.0;
    int32_t fallLandMode = -1;
    bool done = false;
};

// The steps of a drive, one a frame from the frame the scene has settled: each returns true when
// it has finished.
class Driver {
public:
    Driver(Drive& drive, PlayShots& shots, std::string prefix)
        : drive_(drive), shots_(shots), prefix_(std::move(prefix)) {}

    // False once the drive is over.
    bool Step() {
        Heroine* h = PlayerHeroine;
        if (!h) {
            return true;
        }
        ++frame_;
        switch (phase_) {
        case 0: // her opening script ends; she stands while the field's floor window shows
            if (h->GetActionMode() == Heroine::kCommandModeExecuting) {
                h->EndEvent();
            }
            if (frame_ >= 90 && h->GetActionMode() == Heroine::kStand) {
                drive_.groundY = h->GetY();
                drive_.startX = h->GetX();
                shots_.Take(prefix_ + "_0_stand.png");
                Next(Heroine::kStand, h);
                kit::headless::SetKey(kScanRight, true);
            }
            return true;
        case 1: // walks right for 20 frames: the key is read from the frame after the press
            if (frame_ == 21) {
                shots_.Take(prefix_ + "_1_walk.png");
                drive_.walkedX = h->GetX();
                kit::headless::SetKey(kScanRight, false);
                Next(Heroine::kJump, h);
                h->SetVx(0.0);
                h->SetVy(-h->GetJumpSpeed());
                drive_.jumpTop = h->GetY();
            }
            return true;
        case 2: // jumps straight up and lands
            drive_.jumpTop = std::min(drive_.jumpTop, h->GetY());
            if (frame_ == 10) {
                shots_.Take(prefix_ + "_2_jump.png");
            }
            if (h->GetActionMode() != Heroine::kJump || frame_ > 60) {
                drive_.jumpLandY = h->GetY();
                drive_.jumpLandMode = h->GetActionMode();
                Next(Heroine::kStand, h);
                h->SetY(h->GetY() - 100.0); // lifted: she falls
            }
            return true;
        case 3: // falls from 100 pixels up
            if (frame_ > 3 && h->GetActionMode() == Heroine::kStand) {
                drive_.fallLandY = h->GetY();
                drive_.fallLandMode = h->GetActionMode();
                shots_.Take(prefix_ + "_3_landed.png");
                drive_.done = true;
                return false;
            }
            return frame_ < 90;
        }
        return false;
    }

private:
    void Next(int32_t mode, Heroine* h) {
        h->SetActionMode(mode);
        ++phase_;
        frame_ = 0;
    }

    Drive& drive_;
    PlayShots& shots_;
    std::string prefix_;
    int phase_ = 0;
    int frame_ = 0;
};

class HeroinePlay : public FieldPlay {
protected:
    // Whether a pixel of her red figure lies in the rectangle.
    bool FigureIn(const std::string& shot, int x0, int y0, int x1, int y1) const {
        return Count(shot, x0, y0, x1, y1,
                     [](Rgb p) { return p.r > 150 && p.g < 130 && p.b < 120; }) > 0;
    }
    void ExpectDrive(const Drive& d) {
        ASSERT_TRUE(d.done);
        EXPECT_EQ(d.walkedX, d.startX + 5.0 * 20) << "5 pixels a frame on flat ground";
        // 10 up, 0.75 less each frame: the top is 10 + 9.25 + ... + 0.25 = 71.75 pixels up.
        EXPECT_EQ(d.groundY - d.jumpTop, 71.75);
        EXPECT_EQ(d.jumpLandY, d.groundY);
        EXPECT_EQ(d.jumpLandMode, Heroine::kStand);
        EXPECT_EQ(d.fallLandY, d.groundY);
    }
};

TEST_F(HeroinePlay, ZivozStandsWalksJumpsAndFallsOnTheOpeningAndTheField) {
    constexpr int kPress = 5;
    Drive opening, field;
    std::u16string scene;
    std::unique_ptr<Driver> driver;
    EventController::SetFrameHook([&](int frame) {
        if (frame == kPress) {
            kit::headless::SetKey(kScanZ, true);
        }
        if (frame == kPress + 2) {
            kit::headless::SetKey(kScanZ, false);
        }
        if (frame > 2000) {
            return false;
        }
        if (!CurrentScenarioScene || SceneChangePending) {
            return true;
        }
        const std::u16string name = CurrentScenarioScene->GetEventClassName();
        if (name != scene) {
            scene = name;
            driver = std::make_unique<Driver>(name == u"EventOpening" ? opening : field, shots_,
                                              name == u"EventOpening" ? "opening" : "field");
        }
        if (driver->Step()) {
            return true;
        }
        if (name == u"EventOpening") {
            // On to the field's start, as the opening's script would.
            CommonUse::SceneChangeParameters to;
            to.nextEvent = u"EventMapGround";
            to.startPositionName = u"start";
            CommonUse::ChangeScene(&PartyList, 0, to);
            return true;
        }
        return false;
    });
    {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    EXPECT_EQ(scene, u"EventMapGround");
    {
        SCOPED_TRACE("opening");
        ExpectDrive(opening);
    }
    {
        SCOPED_TRACE("field");
        ExpectDrive(field);
    }
    // She is drawn at the centre of the view, where the camera follows her, both standing and
    // in the air 140 screen pixels higher.
    for (const char* map : {"opening", "field"}) {
        SCOPED_TRACE(map);
        const std::string m = map;
        EXPECT_TRUE(FigureIn(m + "_1_walk.png", 340, 200, 460, 560));
        EXPECT_TRUE(FigureIn(m + "_3_landed.png", 340, 200, 460, 560));
    }
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

} // namespace
