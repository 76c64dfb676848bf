// A play test of the bowling ball, the lightning saver, the bloodied knife and the broad sword on
// the sample data: a test slot that holds all nine special weapons is loaded from the title, and
// on the field Zivoz equips and attacks with each of these in turn (by direct calls). The ball is
// thrown at the ramp up to the plateau; the broad sword is swung once with the attack key held,
// then thrown with it let go. The kit's sound log holds each weapon's sounds; screenshots of each
// weapon in play are kept with QM_PLAY_SHOTS.
#include "../kit/ScanCodes.h"
#include "FieldScene.h"
#include "PlayShots.h"
#include "SlotLoad.h"
#include "characters/Zivoz.h"
#include "data/Sound.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "items/ItemBase.h"
#include "items/ItemBloodHoucho.h"
#include "items/ItemBowlingBall.h"
#include "items/ItemBroadSwordVer2.h"
#include "items/ItemLightningSaver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The ramp up to the plateau starts at column 80, its foot on the walkway row 23.
constexpr double kRampX = 80 * 16;
constexpr double kArsenalWalkwayY = 24 * 16 - 1;
// From here the ball lands on the ramp, bounces up it, knocks on its face and turns.
constexpr double kThrowFromX = kRampX - 80;
// Clear of the ramp for the blades.
constexpr double kSwingFromX = kRampX - 360;

class ArsenalPlay : public ArsenalSlotPlay {
protected:
    // The names of the sound effects started since the last call.
    static void TakeSounds(std::set<std::string>& into) {
        std::map<int, std::string> names;
        for (const char* name :
             {"bowling_ball", "tarai", "lightning_savor", "strong_swing", "slash", "throw1"}) {
            std::u16string wide(name, name + std::char_traits<char>::length(name));
            if (Sound* sound = SETable.Get(wide)) {
                names[sound->GetHandle()] = name;
            }
        }
        for (const std::string& line : kit::headless::TakeSoundLog()) {
            int handle = 0;
            if (std::sscanf(line.c_str(), "play %d", &handle) == 1 && names.count(handle)) {
                into.insert(names[handle]);
            }
        }
    }
    static void Equip(Zivoz& zivoz, const std::u16string& id) {
        for (const RefObj<ItemBase>& item : zivoz.GetItemList()) {
            if (ItemIdOf(*item.Get()) == id) {
                zivoz.SetWeapon(item.Get());
            }
        }
    }
    static void Attack(Zivoz& zivoz) {
        zivoz.SetActionMode(Heroine::kStandAttack);
        zivoz.SetFirstFrame(true);
    }
};

TEST_F(ArsenalPlay, ZivozBowlsSlashesCutsAndThrowsOnTheField) {
    using Ball = ItemBowlingBall::WeaponBowlingBall;
    bool isZivoz = false;
    std::map<std::string, std::set<std::string>> sounds;
    std::string phase = "none";
    bool ballTurned = false, ballClimbed = false;
    double ballVx = 0, ballVy = 0;
    std::pair<double, double> rampContact{-1, -1};
    bool saverFlew = false, knifeHeld = false, swordHeld = false, thrownWhileHeld = false;
    bool swordFlew = false;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot_.Step(frame);
        if (t < 0) {
            return frame < 600;
        }
        auto* zivoz = dynamic_cast<Zivoz*>(PlayerHeroine);
        if (t == 60) {
            isZivoz = zivoz != nullptr;
            if (!zivoz) {
                return false;
            }

            zivoz->SetX(kThrowFromX);
            zivoz->SetDirection(0);
            kit::headless::RecordSoundLog();
        }
        if (t < 60 || !zivoz) {
            return t < 60;
        }
        TakeSounds(sounds[phase]);
        if (t == 62) {
            phase = "ball";
            Equip(*zivoz, u"ItemBowlingBall");
            Attack(*zivoz);
        }
        if (Ball* ball = FirstOnMap<Ball>(); ball && ball->GetState() != Ball::kFallingOut) {
            // A bounce on the ramp's surface, then further up it.
            if (ballVy > 0 && ball->GetVy() <= 0 && ball->GetX() >= kRampX &&
                ball->GetY() < kArsenalWalkwayY) {
                rampContact = {ball->GetX(), ball->GetY()};
                Shot("1_ball_lands_on_ramp.png");
            }
            if (rampContact.first > 0 && ball->GetX() > rampContact.first &&
                ball->GetY() < rampContact.second && !ballClimbed) {
                ballClimbed = true;
                Shot("2_ball_climbs.png");
            }
            if (ballVx > 0 && ball->GetVx() < 0 && !ballTurned) {
                ballTurned = true;
                Shot("3_ball_turns.png");
            }
            ballVx = ball->GetVx();
            ballVy = ball->GetVy();
        }
        if (t == 300) {
            phase = "saver";
            zivoz->SetX(kSwingFromX);
            Equip(*zivoz, u"ItemLightningSaver");
            Attack(*zivoz);
        }
        if (phase == "saver" && !saverFlew &&
            FirstOnMap<ItemLightningSaver::LightningSaver>() != nullptr &&
            FirstOnMap<ItemLightningSaver::LightningSaver>()->GetX() > zivoz->GetX() + 60) {
            saverFlew = true;
            Shot("4_lightning_saver.png");
        }
        if (t == 340) {
            phase = "knife";
            Equip(*zivoz, u"ItemBloodHoucho");
            Attack(*zivoz);
        }
        if (t == 345) {
            knifeHeld = FirstOnMap<ItemBloodHoucho::BloodHouchoShortRange>() != nullptr;
            Shot("5_bloodied_knife.png");
        }
        if (t == 380) {
            phase = "sword held";
            Equip(*zivoz, u"ItemBroadSwordVer2");
            kit::headless::SetKey(kScanZ, true);
            Attack(*zivoz);
        }
        if (t == 385) {
            swordHeld = FirstOnMap<ItemBroadSwordVer2::WeaponBroadSwordShortRange>() != nullptr;
            Shot("6_broad_sword_held.png");
        }
        if (phase == "sword held" && t < 400 &&
            FirstOnMap<ItemBroadSwordVer2::WeaponBroadSword>()) {
            thrownWhileHeld = true;
        }
        if (t == 400) {
            kit::headless::SetKey(kScanZ, false);
        }
        if (t == 420) {
            phase = "sword thrown";
            Attack(*zivoz);
        }
        if (phase == "sword thrown" && !swordFlew) {
            if (auto* sword = FirstOnMap<ItemBroadSwordVer2::WeaponBroadSword>();
                sword && sword->GetX() > zivoz->GetX() + 80) {
                swordFlew = true;
                Shot("7_broad_sword_thrown.png");
            }
        }
        return t < 470;
    });
    {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    ASSERT_TRUE(slot_.Entered()) << "the field never loaded";
    ASSERT_TRUE(isZivoz) << "the field's player is Zivoz";

    EXPECT_TRUE(sounds["ball"].count("bowling_ball"));
    EXPECT_GT(rampContact.first, 0) << "the ball lands on the ramp";
    EXPECT_TRUE(ballTurned) << "the ball turns at the ramp's face";
    EXPECT_TRUE(ballClimbed) << "the ball bounces up the ramp";
    EXPECT_TRUE(saverFlew);
    EXPECT_TRUE(sounds["saver"].count("lightning_savor"));
    EXPECT_TRUE(knifeHeld) << "the bloodied knife's blade in her hand";
    EXPECT_TRUE(swordHeld);
    EXPECT_TRUE(sounds["sword held"].count("strong_swing"));
    EXPECT_FALSE(thrownWhileHeld) << "nothing flies while the key is held";
    EXPECT_TRUE(swordFlew);
    EXPECT_TRUE(sounds["sword thrown"].count("slash"));

    std::istringstream log(TempDir::Read("gamelog.txt"));
    for (std::string line; std::getline(log, line);) {
        if (line.find("TrapTreasureBox  no attack_power") == std::string::npos) {
            EXPECT_EQ(line.find("error:"), std::string::npos) << line;
        }
    }
}

} // namespace
