// A play test of the field's weapon shop from a test slot: the title's "続ける" loads the slot
// that the data tool wrote from content/saves/field_weapons.save (Zivoz and Brigitte west of the
// shop, 500 coins), and the loaded game holds the slot's level, coins, items, flags, floor and
// places. Zivoz walks to the shop, the check key opens "武器・防具屋" through the field's event,
// she buys the light knife first on the shelf, equips it from her item window and throws it.
#include "../kit/ScanCodes.h"
#include "FieldScene.h"
#include "KeyQueue.h"
#include "SlotLoad.h"
#include "characters/Heroine.h"
#include "data/DataGlobals.h"
#include "data/GameFlagDef.h"
#include "framework/HeroineServices.h"
#include "items/ItemBase.h"
#include "items/ItemKnife.h"
#include "ui/ItemWindow.h"
#include "ui/ShopWindow.h"
#include "world/FacilityWoodDoor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The middle of the weapon shop's event cell (column 71); its door is on column 72.
constexpr double kWeaponShopX = 71 * 16 + 8;

std::vector<std::u16string> ShopItemIds(const Heroine& heroine) {
    std::vector<std::u16string> ids;
    for (const RefObj<ItemBase>& item : heroine.GetItemList()) {
        ids.push_back(ItemIdOf(*item.Get()));
    }
    return ids;
}

struct Loaded {
    std::u16string scene;
    int32_t level = -1, coins = -1, deepestFloor = -1;
    std::vector<std::u16string> items;
    std::u16string weapon;
    short opening = -1, signRead = -1, treasure = -1;
    double x = 0, y = 0, brigitteX = 0;
    int32_t direction = -1;
    bool brigittePresent = false;
};

struct Shopping {
    bool doorPlaced = false;
    bool shopOpened = false;
    int32_t coinsBefore = -1, coinsAfter = -1;
    std::vector<std::u16string> items;
    bool shopClosed = false;
    bool itemWindowOpened = false;
    std::u16string weapon;
    bool thrown = false;
    double knifeStartX = 0, knifeLaterX = 0;
};

class WeaponShopPlay : public FieldPlay {};

TEST_F(WeaponShopPlay, LoadTheFieldSlotBuyALightKnifeEquipItAndThrowIt) {
    ASSERT_TRUE(SlotLoad::CopySlot("field_weapons")) << "the test slot was not built";
    SlotLoad slot;
    Loaded loaded;
    Shopping seen;
    int phase = 0;
    int mark = 0;
    int knifeAt = -1;
    KeyQueue keys;
    EventController::SetFrameHook([&](int frame) {
        keys.Feed(frame);
        if (frame > 3000) {
            return false;
        }
        const int onStage = slot.Step(frame);
        Heroine* h = PlayerHeroine;
        const int t = frame - mark;
        auto next = [&] {
            ++phase;
            mark = frame;
        };
        switch (phase) {
        case 0: // the slot loads; her RestoreState has run and the floor window gone
            if (onStage == 1) {
                // Where the slot put them (before, both stood on the start chip); Brigitte
                // closes up on her from her first update.
                loaded.x = h->GetX();
                loaded.y = h->GetY();
                loaded.direction = h->GetDirection();
                if (Brigitte* b = PartyBrigitte()) {
                    loaded.brigittePresent = true;
                    loaded.brigitteX = b->GetX();
                }
            }
            if (onStage == 60) {
                Shot("1_loaded.png");
                const GameFlagDef* flags = CommonUse::GetGameFlagDef();
                loaded.scene = SettledScene();
                loaded.level = h->GetLevel();
                loaded.coins = h->GetCoins();
                loaded.items = ShopItemIds(*h);
                loaded.weapon = h->GetWeapon() ? ItemIdOf(*h->GetWeapon()) : u"";
                loaded.opening = GameFlags[flags->GetFlagID(u"Opening")];
                loaded.signRead = GameFlags[flags->GetFlagID(u"Field_SignRead")];
                loaded.treasure = GameFlags[flags->GetFlagID(u"Field_Treasure1")];
                loaded.deepestFloor = DeepestFloorReached;
                seen.doorPlaced = FirstOnMap<FacilityWoodDoor>() != nullptr;
                next();
            }
            return onStage < 0 ? frame < 600 : true;
        case 1: { // right to the weapon shop's event
            const bool go = h->GetX() < kWeaponShopX - 2.5;
            kit::headless::SetKey(kScanRight, go);
            if (!go && t > 1) {
                next();
            }
            return t < 300;
        }
        case 2: // V opens the shop; down and right to the light knife (the tenth good, after
                // the nine weapons), Z on it, Z on "買う"
            if (t == 20) {
                Shot("2_at_shop.png");
                keys.Press(frame + 1, kScanV);
            }
            if (t == 40) {
                keys.Press(frame + 1, kScanDown);
            }
            if (t == 46) {
                keys.Press(frame + 1, kScanRight);
            }
            if (t == 50) {
                Shot("3_shop.png");
                seen.shopOpened = FirstOnMap<ShopWindow>() != nullptr;
                seen.coinsBefore = h->GetCoins();
                keys.Press(frame + 1, kScanZ);
            }
            if (t == 70) {
                Shot("4_shop_menu.png");
                keys.Press(frame + 1, kScanZ);
            }
            if (t == 100) {
                Shot("5_bought.png");
                seen.coinsAfter = h->GetCoins();
            }
            if (t == 160) {
                keys.Press(frame + 1, kScanX); // out of the shop once the message has gone
            }
            if (t == 230) {
                seen.shopClosed = FirstOnMap<ShopWindow>() == nullptr &&
                                  h->GetActionMode() != Heroine::kCommandModeExecuting;
                seen.items = ShopItemIds(*h);
                next();
            }
            return true;
        case 3: // C, right to the fifth item (the knife just bought), Z, "装備"
            if (t == 10) {
                keys.Press(frame + 1, kScanC);
            }
            if (t == 30 || t == 36 || t == 42 || t == 48) {
                keys.Press(frame + 1, kScanRight);
            }
            if (t == 60) {
                seen.itemWindowOpened = FirstOnMap<ItemWindow>() != nullptr;
                keys.Press(frame + 1, kScanZ);
            }
            if (t == 75) {
                Shot("6_item_menu.png");
                keys.Press(frame + 1, kScanZ);
            }
            if (t == 100) {
                Shot("7_equipped.png");
                seen.weapon = h->GetWeapon() ? ItemIdOf(*h->GetWeapon()) : u"";
                if (FirstOnMap<ItemWindow>()) {
                    keys.Press(frame + 1, kScanC);
                }
            }
            if (t == 140) {
                next();
            }
            return true;
        case 4: // Z throws it
            if (t == 1) {
                keys.Press(frame + 1, kScanZ);
            }
            if (auto* knife = FirstOnMap<ItemLightKnife::LightKnifeEntity>()) {
                if (knifeAt < 0) {
                    knifeAt = frame;
                    seen.thrown = true;
                    seen.knifeStartX = knife->GetX();
                }
                if (frame == knifeAt + 4) {
                    seen.knifeLaterX = knife->GetX();
                    Shot("8_thrown.png");
                }
            }
            return t < 60;
        }
        return false;
    });
    {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    kit::headless::ReleaseAllKeys();
    ASSERT_GE(phase, 1) << "the slot never loaded";
    EXPECT_EQ(loaded.scene, u"EventMapGround");
    EXPECT_EQ(loaded.level, 5);
    EXPECT_EQ(loaded.coins, 500);
    EXPECT_EQ(loaded.items, (std::vector<std::u16string>{u"ItemKnife", u"ItemDiary", u"ItemBread",
                                                         u"ItemWaterBottle"}));
    EXPECT_EQ(loaded.weapon, u"ItemKnife");
    EXPECT_EQ(loaded.opening, 0) << "the status display shows";
    EXPECT_EQ(loaded.signRead, 1);
    EXPECT_EQ(loaded.treasure, 1);
    EXPECT_EQ(loaded.deepestFloor, 1);
    EXPECT_NEAR(loaded.x, 1040, 0.5);
    EXPECT_NEAR(loaded.y, 383, 0.5);
    EXPECT_EQ(loaded.direction, 0);
    EXPECT_TRUE(loaded.brigittePresent);
    EXPECT_NEAR(loaded.brigitteX, 1000, 3.0);
    EXPECT_TRUE(seen.doorPlaced) << "the weapon shop's door";

    EXPECT_TRUE(seen.shopOpened) << "the check key at the weapon shop";
    EXPECT_EQ(seen.coinsBefore, 500);
    EXPECT_EQ(seen.coinsAfter, 460) << "a light knife costs 40";
    EXPECT_EQ(seen.items, (std::vector<std::u16string>{u"ItemKnife", u"ItemDiary", u"ItemBread",
                                                       u"ItemWaterBottle", u"ItemLightKnife"}));
    EXPECT_TRUE(seen.shopClosed);
    EXPECT_TRUE(seen.itemWindowOpened);
    EXPECT_EQ(seen.weapon, u"ItemLightKnife");
    EXPECT_TRUE(seen.thrown) << "the light knife flies";
    EXPECT_GT(seen.knifeLaterX, seen.knifeStartX) << "to the right";
    // The weapon shop's slate roof above her at its event (she stands at the screen's middle).
    const auto slate = [](Rgb p) {
        return p.r < 80 && p.g > 55 && p.g < 95 && p.b > 90 && p.b < 130;
    };
    EXPECT_GT(Count("2_at_shop.png", 320, 180, 550, 230, slate), 8000);
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

} // namespace
