// A play test of shopping and saving on the sample data: on the field Zivoz buys a herb at the
// general store (opened by a direct call: no script opens the shop yet) and goes from 100 coins
// to 80, stands at the save point, where the diary offers Save, and saves into slot 01 through
// the diary's Save command (called directly, as the item window's menu does). Escape and T return
// to the title, whose "続ける" entry loads slot 01, and she stands on the field at the saved
// place with the saved coins and items.
#include "../kit/ScanCodes.h"
#include "FieldScene.h"
#include "KeyQueue.h"
#include "SlotLoad.h"
#include "characters/Heroine.h"
#include "framework/HeroineServices.h"
#include "framework/SaveFile.h"
#include "items/ItemBase.h"
#include "items/ItemDefinition.h"
#include "items/ItemDiary.h"
#include "scenes/EventScenarioCommon.h"
#include "scenes/EventTitle.h"
#include "ui/SaveLoadWindow.h"
#include "ui/ShopWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The save point's chip on the field; its save area stands 8 pixels to its right.
constexpr double kSavePointX = 52 * 16;
constexpr double kSavePointY = 23 * 16 + 15;

std::vector<std::u16string> SavedItemIds(const Heroine& heroine) {
    std::vector<std::u16string> ids;
    for (const RefObj<ItemBase>& item : heroine.GetItemList()) {
        ids.push_back(ItemIdOf(*item.Get()));
    }
    return ids;
}

class SavePlay : public SlotPlay {};

TEST_F(SavePlay, BuyAHerbSaveWithTheDiaryAndLoadSlot01FromTheTitle) {
    int phase = 0;
    int mark = 0;
    KeyQueue keys;
    int coinsBefore = -1, coinsAfter = -1;
    std::vector<std::u16string> boughtItems, loadedItems;
    int32_t diaryMask = 0;
    double savedX = 0, savedY = 0, loadedX = -1, loadedY = -1;
    int loadedCoins = -1;
    bool titleReached = false;
    std::u16string slotSummary;
    EventController::SetFrameHook([&](int frame) {
        keys.Feed(frame);
        if (frame == 1) {
            ChangeToField();
        }
        if (frame > 4000) {
            return false;
        }
        Heroine* h = PlayerHeroine;
        const bool onField = CurrentScenarioScene && !SceneChangePending && h &&
                             CurrentScenarioScene->GetEventClassName() == u"EventMapGround";
        if (onField && h->GetActionMode() == Heroine::kCommandModeExecuting) {
            h->EndEvent();
        }
        switch (phase) {
        case 0: // on the field; she has come on stage before the shop opens
            if (onField && ++mark == 60) {
                coinsBefore = h->GetCoins();
                OpenGeneralStore(h);
                keys.Press(frame + 15, kScanZ); // the herb, first on the shelf
                keys.Press(frame + 30, kScanZ); // "買う"
                phase = 1;
                mark = frame;
            }
            return true;
        case 1: // the menu over the shelf, then the purchase
            if (frame == mark + 27) {
                Shot("1_shop_menu.png");
            }
            if (frame == mark + 55) {
                Shot("2_bought.png");
                coinsAfter = h->GetCoins();
                boughtItems = SavedItemIds(*h);
                keys.Press(frame + 60, kScanX); // out of the shop once the message has gone
            }
            if (frame == mark + 100) {
                // She walks to the save point (her keys come later).
                h->SetX(kSavePointX + 8);
                h->SetY(kSavePointY);
            }
            // The camera has followed her there.
            if (frame == mark + 200) {
                diaryMask = FindOwnedItemDefinition(*h, u"ItemDiary")->commandMask;
                ItemBase* diary = FindItemById(h->GetItemList(), u"ItemDiary")->Get();
                bool close = false;
                ItemExtensionProc::AfterCloseAction after = nullptr;
                diary->GetBehaviour().Get()->OnCommand(h, ItemDiary::kSave, &close, &after);
                keys.Press(frame + 15, kScanZ); // slot 01
                keys.Press(frame + 30, kScanZ); // "セーブ"
                phase = 2;
                mark = frame;
            }
            return true;
        case 2: // the save window; saved, then Escape and T
            if (frame == mark + 27) {
                Shot("3_save_menu.png");
            }
            if (frame == mark + 45) {
                savedX = h->GetX();
                savedY = h->GetY();
                keys.Press(frame + 5, kScanEscape);
                keys.Press(frame + 15, kScanT);
                phase = 3;
                mark = frame;
            }
            return true;
        case 3: // the title loads behind its text
            if (dynamic_cast<EventTitle*>(CurrentScene)) {
                titleReached = true;
                phase = 4;
                mark = frame;
            }
            return true;
        case 4:
            if (frame == mark + 40) {
                keys.Press(frame + 1, kScanDown); // "続ける"
                keys.Press(frame + 7, kScanZ);
                keys.Press(frame + 20, kScanZ); // slot 01
                keys.Press(frame + 35, kScanZ); // "ロード"
            }
            if (frame == mark + 72) {
                Shot("4_load_menu.png");
                std::vector<Sprite*> windows;
                CurrentMap.Get()->CollectSpritesByType(windows, typeid(SaveLoadWindow), true, true);
                if (!windows.empty()) {
                    slotSummary = static_cast<SaveLoadWindow*>(windows[0])->GetSlot(0).summary;
                }
                phase = 5;
                mark = 0;
            }
            return true;
        case 5: // back on the field from the slot
            if (onField && ++mark == 60) {
                Shot("5_loaded.png");
                loadedX = h->GetX();
                loadedY = h->GetY();
                loadedCoins = h->GetCoins();
                loadedItems = SavedItemIds(*h);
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
    ASSERT_EQ(phase, 5) << "the game never came back from slot 01";
    EXPECT_EQ(coinsBefore, 100);
    EXPECT_EQ(coinsAfter, 80) << "a herb costs 20";
    EXPECT_EQ(boughtItems,
              (std::vector<std::u16string>{u"ItemKnife", u"ItemDiary", u"ItemBread", u"ItemHerb"}));
    EXPECT_EQ(diaryMask, 96) << "the diary offers Save beside the save point";
    EXPECT_TRUE(titleReached);
    EXPECT_NE(slotSummary.find(u"\nCOIN:80\n場所:クイル野原"), std::u16string::npos);
    EXPECT_NEAR(loadedX, savedX, 0.5);
    EXPECT_NEAR(loadedY, savedY, 0.5);
    EXPECT_EQ(loadedCoins, 80);
    EXPECT_EQ(loadedItems,
              (std::vector<std::u16string>{u"ItemKnife", u"ItemDiary", u"ItemBread", u"ItemHerb"}));
    // The herb's green icon in the first cell of the shelf, under the cursor; the bought herb's
    // name in the message window at the top left.
    const auto herb = [](Rgb p) { return p.g > 150 && p.r < 120 && p.b < 120; };
    EXPECT_GT(Count("1_shop_menu.png", 424, 105, 456, 137, herb), 100);
    const auto text = [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    EXPECT_GT(Count("2_bought.png", 10, 20, 300, 120, text), 50);
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

// A night at the field's inn (opened by a direct call): the screen goes dark, the night passes
// on the kit's clock while the dark picture stands, she wakes at full strength and 30 coins
// poorer, and the inn closes by itself.
TEST_F(SavePlay, ANightAtTheInnOnTheField) {
    int mark = 0;
    int phase = 0;
    int nightFrame = -1;
    int lastTime = 0;
    int longestFrame = 0;
    double hpBefore = -1, hpAfter = -1, hpMax = 0;
    int coinsAfter = -1;
    bool innGone = false;
    EventController::SetFrameHook([&](int frame) {
        if (frame == 1) {
            ChangeToField();
        }
        if (frame > 3000) {
            return false;
        }
        const int now = GetElapsedMilliseconds();
        if (phase == 1 && now - lastTime > longestFrame) {
            longestFrame = now - lastTime;
            nightFrame = frame;
            Shot("inn_2_dark.png"); // the picture the night stood on
        }
        lastTime = now;
        Heroine* h = PlayerHeroine;
        const bool onField = CurrentScenarioScene && !SceneChangePending && h &&
                             CurrentScenarioScene->GetEventClassName() == u"EventMapGround";
        if (onField && h->GetActionMode() == Heroine::kCommandModeExecuting) {
            h->EndEvent();
        }
        if (phase == 0 && onField && ++mark == 60) {
            h->SetCoins(100);
            h->SetHitPoints(1.0);
            hpBefore = h->GetHitPoints();
            OpenInn(h);
            phase = 1;
            mark = frame;
        }
        if (phase == 1) {
            const int t = frame - mark;
            // Z on the night, then on "泊まる".
            kit::headless::SetKey(kScanZ, (t >= 15 && t < 17) || (t >= 30 && t < 32));
            if (t == 27) {
                Shot("inn_1_menu.png");
            }
            if (nightFrame > 0 && frame == nightFrame + 45) {
                Shot("inn_3_morning.png");
            }
            if (t == 150) {
                hpAfter = h->GetHitPoints();
                hpMax = h->GetMaxHitPoints();
                coinsAfter = h->GetCoins();
                std::vector<Sprite*> shops;
                CurrentMap.Get()->CollectSpritesByType(shops, typeid(ShopWindow), true, false);
                innGone = shops.empty();
                return false;
            }
        }
        return true;
    });
    {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    kit::headless::ReleaseAllKeys();
    ASSERT_EQ(phase, 1) << "the field never loaded";
    EXPECT_EQ(hpBefore, 1.0);
    EXPECT_EQ(hpAfter, hpMax) << "a night restores her";
    EXPECT_EQ(coinsAfter, 70);
    EXPECT_TRUE(innGone);
    EXPECT_GE(longestFrame, 3000) << "the night is waited out on the kit's clock";
    // Dark during the night; the field back in the morning.
    const auto lit = [](Rgb p) { return p.r + p.g + p.b > 120; };
    EXPECT_LT(Count("inn_2_dark.png", 0, 0, 800, 600, lit), 100);
    EXPECT_GT(Count("inn_3_morning.png", 0, 0, 800, 600, lit), 100000);
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

} // namespace
