// A play test of the first playable game on the sample data, with the keyboard alone: from the
// title, Z starts a new game and answers the opening's messages (Brigitte joins); on the field
// Zivoz walks right with the arrow keys, jumps, squats and throws her knife, which Brigitte copies
// with a fire ball; she reads the sign, enters the general store's event (the door opens, the
// greeting shows, the shop window opens), buys a herb and leaves, sees the herb in her item
// window, and at the save point saves into slot 01 through the diary. Nothing of the game is
// called to move her or to open a window: the drive only reads state to know when to press.
// Screenshots are checked by probe pixels; with QM_PLAY_SHOTS set they are also kept.
#include "../kit/ScanCodes.h"
#include "FieldScene.h"
#include "SlotLoad.h"
#include "characters/Brigitte.h"
#include "characters/BrigitteFireBall.h"
#include "characters/Heroine.h"
#include "items/ItemBase.h"
#include "items/ItemKnife.h"
#include "scenes/EventScenarioCommon.h"
#include "ui/ItemWindow.h"
#include "ui/MessageWindow.h"
#include "ui/SaveLoadWindow.h"
#include "ui/ShopWindow.h"
#include "world/FacilityWoodDoor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Where she stops: the middle of the sign's cell (column 14), of the general store's event
// (column 42), and the save point's area 8 pixels right of its chip (column 52).
constexpr double kSignX = 14 * 16 + 8;
constexpr double kShopX = 42 * 16 + 8;
constexpr double kSaveX = 52 * 16 + 8;

// What the drive saw.
struct Seen {
    size_t partySize = 0;
    double walked = 0, jumpHeight = 0;
    int32_t walkMode = -1, squatMode = -1, attackMode = -1;
    bool knifeFlew = false, brigitteCopied = false, fireBallFlew = false;
    std::u16string signText;
    bool signClosed = false;
    bool doorOpened = false;
    std::u16string greeting;
    bool shopOpened = false;
    int32_t coinsBefore = -1, coinsAfter = -1;
    bool shopClosed = false;
    std::vector<std::u16string> items;
    bool itemWindowOpened = false, itemWindowClosed = false;
    bool saveWindowOpened = false;
    bool slotWritten = false;
    int32_t modeAfterSave = -1;
};

class FirstPlay : public SlotPlay {
protected:
    static bool Navy(Rgb p) { return p.b > 40 && p.b > p.r + 20 && p.r < 60; }
};

TEST_F(FirstPlay, FromTheTitleToASavedGameWithTheKeysAlone) {
    Seen seen;
    int phase = 0;
    int mark = 0;
    double x0 = 0, y0 = 0, top = 0;
    int knifeAt = -1;
    // Key presses and releases queued for coming frames.
    std::vector<std::tuple<int, int, bool>> keys;
    // A press queued now goes down on the next frame and is held for two frames.
    auto press = [&keys](int frame, int scan) {
        keys.emplace_back(frame + 1, scan, true);
        keys.emplace_back(frame + 3, scan, false);
    };
    EventController::SetFrameHook([&](int frame) {
        // Presses queued by the previous frame's drive land here.
        for (auto it = keys.begin(); it != keys.end();) {
            if (std::get<0>(*it) <= frame) {
                kit::headless::SetKey(std::get<1>(*it), std::get<2>(*it));
                it = keys.erase(it);
            } else {
                ++it;
            }
        }
        if (frame > 6000) {
            return false;
        }
        Heroine* h = PlayerHeroine;
        const std::u16string scene = SettledScene();
        const int t = frame - mark;
        auto next = [&] {
            ++phase;
            mark = frame;
        };
        // Holds right until she has passed x, then lets go and moves on.
        auto walkTo = [&](double x) {
            const bool go = h->GetX() < x - 2.5;
            kit::headless::SetKey(kScanRight, go);
            if (!go && t > 1) {
                next();
            }
        };
        switch (phase) {
        case 0: // the title: Z starts a new game
            if (frame == 5) {
                press(frame, kScanZ);
            }
            if (scene == u"EventOpening") {
                next();
            }
            return true;
        case 1: // the opening's messages, answered with Z a press apart
            if (t % 20 == 0) {
                press(frame, kScanZ);
            }
            if (t == 92) {
                Shot("01_opening_message.png");
            }
            if (scene == u"EventMapGround" && h) {
                seen.partySize = PartyList.size();
                next();
            }
            return true;
        case 2: // the field; her RestoreState has run and the floor window gone
            if (t == 90) {
                Shot("02_field.png");
                x0 = h->GetX();
                next();
            }
            return true;
        case 3: // right arrow for 20 frames
            kit::headless::SetKey(kScanRight, t <= 20);
            if (t == 15) {
                seen.walkMode = h->GetActionMode();
                Shot("03_walk.png");
            }
            if (t == 30) {
                seen.walked = h->GetX() - x0;
                next();
            }
            return true;
        case 4: // X jumps; she lands
            if (t == 1) {
                y0 = top = h->GetY();
                press(frame + 1, kScanX);
            }
            top = std::min(top, h->GetY());
            if (t == 10) {
                Shot("04_jump.png");
            }
            if (t > 10 && h->GetActionMode() == Heroine::kStand) {
                seen.jumpHeight = y0 - top;
                next();
            }
            return t < 120;
        case 5: // down held squats
            kit::headless::SetKey(kScanDown, t < 15);
            if (t == 12) {
                seen.squatMode = h->GetActionMode();
                Shot("05_squat.png");
            }
            if (t == 40) {
                next();
            }
            return true;
        case 6: // Z throws the knife; Brigitte copies the attack with a fire ball
            if (t == 1) {
                press(frame + 1, kScanZ);
            }
            if (seen.attackMode != Heroine::kStandAttack) {
                seen.attackMode = h->GetActionMode();
            }
            if (!seen.knifeFlew && FirstOnMap<ItemKnife::KnifeEntity>()) {
                seen.knifeFlew = true;
                knifeAt = frame;
            }
            if (seen.knifeFlew && frame == knifeAt + 4) {
                Shot("06_knife.png"); // drawn a few frames into its flight
            }
            if (Brigitte* b = PartyBrigitte(); b && b->GetActionMode() == Heroine::kStandAttack) {
                seen.brigitteCopied = true;
            }
            if (!seen.fireBallFlew && FirstOnMap<BrigitteFireBall>()) {
                seen.fireBallFlew = true;
                mark = frame - 100; // the shot a few frames on
            }
            if (seen.fireBallFlew && t == 108) {
                Shot("07_fireball.png");
                next();
            }
            return t < 200 || seen.fireBallFlew;
        case 7: // walk to the sign
            if (t > 30) {
                walkTo(kSignX);
            }
            return t < 300;
        case 8: // V reads the sign: two messages, each closed with Z
            if (t == 20) {
                Shot("08_at_sign.png");
                press(frame, kScanV);
            }
            if (t == 50) {
                Shot("09_sign_message.png");
                seen.signText = ShownMessage();
                press(frame, kScanZ);
            }
            if (t == 80) {
                press(frame, kScanZ);
            }
            if (t == 120) {
                Shot("10_sign_closed.png");
                seen.signClosed =
                    ShownMessage().empty() && h->GetActionMode() != Heroine::kCommandModeExecuting;
                next();
            }
            return true;
        case 9: // on to the general store's event
            walkTo(kShopX);
            return t < 600;
        case 10: // V: the door opens, the greeting shows; Z closes it and the shop opens
            if (t == 20) {
                press(frame, kScanV);
            }
            if (t == 24) {
                Shot("11_door_open.png");
            }
            if (t > 20 && t < 60 && !seen.doorOpened) {
                if (const auto* door = FirstOnMap<FacilityWoodDoor>()) {
                    seen.doorOpened = door->GetState() == FacilityDoorBase::kOpening;
                }
            }
            if (t == 50) {
                Shot("12_greeting.png");
                seen.greeting = ShownMessage();
                press(frame, kScanZ);
            }
            if (t == 80) {
                Shot("13_shop.png");
                seen.shopOpened = FirstOnMap<ShopWindow>() != nullptr;
                seen.coinsBefore = h->GetCoins();
                press(frame, kScanZ); // the herb, first on the shelf
            }
            if (t == 100) {
                Shot("14_shop_menu.png");
                press(frame, kScanZ); // "買う"
            }
            if (t == 130) {
                Shot("15_bought.png");
                seen.coinsAfter = h->GetCoins();
            }
            if (t == 190) {
                press(frame, kScanX); // out of the shop once the message has gone
            }
            if (t == 260) {
                Shot("16_shop_left.png");
                seen.shopClosed = FirstOnMap<ShopWindow>() == nullptr &&
                                  h->GetActionMode() != Heroine::kCommandModeExecuting;
                for (const RefObj<ItemBase>& item : h->GetItemList()) {
                    seen.items.push_back(item.Get()->GetId());
                }
                next();
            }
            return true;
        case 11: // C shows her items, the herb among them; C again closes the window
            if (t == 10) {
                press(frame, kScanC);
            }
            if (t == 30) {
                Shot("17_items.png");
                seen.itemWindowOpened = FirstOnMap<ItemWindow>() != nullptr;
                press(frame, kScanC);
            }
            if (t == 60) {
                seen.itemWindowClosed = FirstOnMap<ItemWindow>() == nullptr;
                next();
            }
            return true;
        case 12: // on to the save point
            walkTo(kSaveX);
            return t < 600;
        case 13: // C, right to the diary, Z, "セーブ", slot 01, "セーブ"
            if (t == 20) {
                Shot("18_save_point.png");
                press(frame, kScanC);
            }
            if (t == 40) {
                press(frame, kScanRight);
            }
            if (t == 55) {
                press(frame, kScanZ);
            }
            if (t == 70) {
                Shot("19_diary_menu.png");
                press(frame, kScanZ);
            }
            if (t == 100) {
                Shot("20_save_window.png");
                seen.saveWindowOpened = FirstOnMap<SaveLoadWindow>() != nullptr;
                press(frame, kScanZ); // slot 01
            }
            if (t == 114) {
                Shot("21_slot_menu.png");
            }
            if (t == 115) {
                press(frame, kScanZ); // "セーブ"
            }
            if (t == 135) {
                Shot("22_saving.png");
            }
            if (t == 200) {
                Shot("23_after_save.png");
                std::error_code error;
                seen.slotWritten = std::filesystem::file_size("save00.dat", error) > 0;
                seen.modeAfterSave = h->GetActionMode();
                return false;
            }
            return true;
        }
        return false;
    });
    {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    kit::headless::ReleaseAllKeys();
    ASSERT_EQ(phase, 13) << "the drive stopped early";
    EXPECT_EQ(seen.partySize, 2u) << "Brigitte joined in the opening";
    EXPECT_EQ(seen.walkMode, Heroine::kMove);
    EXPECT_EQ(seen.walked, 100.0) << "5 pixels a frame for 20 frames";
    EXPECT_GT(seen.jumpHeight, 50.0);
    EXPECT_EQ(seen.squatMode, Heroine::kSquat);
    EXPECT_EQ(seen.attackMode, Heroine::kStandAttack);
    EXPECT_TRUE(seen.knifeFlew);
    EXPECT_TRUE(seen.brigitteCopied);
    EXPECT_TRUE(seen.fireBallFlew);
    EXPECT_EQ(seen.signText, u"ここはクイル野原。\n東に店と宿がある。");
    EXPECT_TRUE(seen.signClosed);
    EXPECT_TRUE(seen.doorOpened);
    EXPECT_EQ(seen.greeting, u"いらっしゃい！");
    EXPECT_TRUE(seen.shopOpened);
    EXPECT_EQ(seen.coinsBefore, 100);
    EXPECT_EQ(seen.coinsAfter, 80) << "a herb costs 20";
    EXPECT_TRUE(seen.shopClosed);
    EXPECT_EQ(seen.items,
              (std::vector<std::u16string>{u"ItemKnife", u"ItemDiary", u"ItemBread", u"ItemHerb"}));
    EXPECT_TRUE(seen.itemWindowOpened);
    EXPECT_TRUE(seen.itemWindowClosed);
    EXPECT_TRUE(seen.saveWindowOpened);
    EXPECT_TRUE(seen.slotWritten) << "save00.dat, slot 01";
    EXPECT_NE(seen.modeAfterSave, Heroine::kCommandModeExecuting);

    // Message windows' navy at the top left: the opening's, the sign's, the greeting.
    for (const char* shot : {"01_opening_message.png", "09_sign_message.png", "12_greeting.png"}) {
        EXPECT_GT(Count(shot, 20, 60, 380, 140, Navy), 5000) << shot;
    }
    EXPECT_LT(Count("10_sign_closed.png", 20, 60, 380, 140, Navy), 500);
    // The knife's pale blade in flight ahead of her, then the fire ball's orange.
    const auto pale = [](Rgb p) { return p.r > 190 && p.g > 200 && p.b > 220; };
    EXPECT_GT(Count("06_knife.png", 400, 350, 800, 470, pale), 10);
    // The item window, the diary's menu and the save window over the right half while open; all
    // gone once saved.
    for (const char* shot : {"17_items.png", "19_diary_menu.png", "20_save_window.png"}) {
        EXPECT_GT(Count(shot, 420, 320, 760, 400, Navy), 5000) << shot;
    }
    EXPECT_LT(Count("23_after_save.png", 420, 0, 760, 400, Navy), 500);
    // The fire ball's orange.
    const auto orange = [](Rgb p) { return p.r > 230 && p.g > 100 && p.g < 200 && p.b < 90; };
    EXPECT_GT(Count("07_fireball.png", 0, 0, 800, 600, orange), 10);
    // The herb's green icon: first on the shop's shelf, fourth in her item window.
    const auto herb = [](Rgb p) { return p.g > 150 && p.r < 120 && p.b < 120; };
    EXPECT_GT(Count("14_shop_menu.png", 424, 105, 456, 137, herb), 100);
    EXPECT_GT(Count("17_items.png", 522, 37, 551, 66, herb), 100);
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

} // namespace
