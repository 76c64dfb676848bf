// The whole path on the sample data, played from the input script tests/play/whole_path.input
// exactly as tools/playtest plays it: the game's own entry, the headless kit, the keys at their
// frames and nothing else. At each shot of the script the test keeps the screenshot and checks
// the game's state at that gate (scene, flags, coins, items, places); every gate must be passed,
// and gamelog.txt must hold no error line. With QM_PLAY_SHOTS set the shots are kept there.
#include "ScriptPlay.h"
#include "characters/Brigitte.h"
#include "items/ItemBase.h"
#include "scenes/EventTitle.h"
#include "ui/MessageWindow.h"
#include "ui/SaveLoadWindow.h"
#include "ui/ShopWindow.h"
#include "world/TreasureBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The middle of the sign's cell, and the save point's area (8 pixels right of its chip).
constexpr double kPathSignX = 14 * 16 + 8;
constexpr double kPathSaveX = 52 * 16 + 8;

using Items = std::vector<std::u16string>;

class WholePathPlay : public ScriptPlay {
protected:
    void TearDown() override {
        std::filesystem::remove("save00.dat");
        FieldPlay::TearDown();
    }
    static int32_t Flag(const char16_t* name) {
        const GameFlagDef* flags = CommonUse::GetGameFlagDef();
        return flags ? GameFlags[static_cast<size_t>(flags->GetFlagID(name))] : -1;
    }
    // The box east of the shops (Field_Treasure1); the west end has a second one.
    static TreasureBox* HerbBox() {
        std::vector<Sprite*> boxes;
        if (MapBase* map = RefObjCleaner::IsBegun() ? CurrentMap.Get() : nullptr) {
            map->CollectSpritesByType(boxes, typeid(TreasureBox), true, false);
        }
        for (Sprite* sprite : boxes) {
            auto* box = static_cast<TreasureBox*>(sprite);
            if (box->GetFlag() == CommonUse::GetGameFlagDef()->GetFlagID(u"Field_Treasure1")) {
                return box;
            }
        }
        return nullptr;
    }
    static Items ItemIds(const Heroine& h) {
        Items ids;
        for (const RefObj<ItemBase>& item : h.GetItemList()) {
            ids.push_back(item.Get()->GetId());
        }
        return ids;
    }
};

TEST_F(WholePathPlay, TheTitleANewGameTheFieldASaveAndTheSavedGameAgain) {
    // What one gate leaves for a later one.
    double fieldY = 0, walkedFrom = 0, savedX = 0, savedY = 0, loadedBrigitteX = 0;
    int strikes = 0;
    int32_t boxHp = TreasureBox::kDefaultHitPoints;
    const Items afterShop{u"ItemKnife", u"ItemDiary", u"ItemBread", u"ItemHerb"};
    const Items afterBox{u"ItemKnife", u"ItemDiary", u"ItemBread", u"ItemHerb", u"ItemHerb"};
    // Back over the hill she walks over the mushroom grown there meanwhile.
    Items afterHill = afterBox;
    afterHill.push_back(u"ItemMushroom");

    // Each gate's checks, by the shot's name; h is the player on a scenario map, else null.
    const Gates gates = {
        {"01_title",
         {false, [](Heroine*) { EXPECT_NE(dynamic_cast<EventTitle*>(CurrentScene), nullptr); }}},
        {"02_opening",
         {true,
          [](Heroine*) {
              EXPECT_EQ(SettledScene(), u"EventOpening");
              EXPECT_EQ(Flag(u"Opening"), 1);
              EXPECT_FALSE(ShownMessage().empty()) << "a message of the opening shows";
          }}},
        {"03_field",
         {true,
          [&](Heroine* h) {
              EXPECT_EQ(SettledScene(), u"EventMapGround");
              EXPECT_EQ(Flag(u"Opening"), 0) << "the opening clears its flag";
              EXPECT_NE(PartyBrigitte(), nullptr) << "Brigitte joined in the opening";
              EXPECT_EQ(PartyList.size(), 2u);
              EXPECT_EQ(h->GetCoins(), 100);
              fieldY = h->GetY();
              walkedFrom = h->GetX();
          }}},
        {"04_walk",
         {true,
          [&](Heroine* h) {
              EXPECT_EQ(h->GetActionMode(), Heroine::kMove);
              EXPECT_GT(h->GetX(), walkedFrom);
          }}},
        {"05_jump", {true, [&](Heroine* h) { EXPECT_LT(h->GetY(), fieldY - 40) << "in the air"; }}},
        {"06_squat", {true, [](Heroine* h) { EXPECT_EQ(h->GetActionMode(), Heroine::kSquat); }}},
        {"07_sign",
         {true,
          [](Heroine* h) {
              EXPECT_NEAR(h->GetX(), kPathSignX, 8) << "in the sign's cell";
              EXPECT_EQ(ShownMessage(), u"ここはクイル野原。\n東に店と宿がある。");
              EXPECT_EQ(Flag(u"Field_SignRead"), 1);
          }}},
        {"08_shop",
         {true,
          [](Heroine* h) {
              EXPECT_NE(FirstOnMap<ShopWindow>(), nullptr);
              EXPECT_EQ(h->GetCoins(), 100);
          }}},
        {"09_bought",
         {true,
          [&](Heroine* h) {
              EXPECT_EQ(h->GetCoins(), 80) << "a herb costs 20";
              EXPECT_EQ(ItemIds(*h), afterShop);
          }}},
        {"10_box",
         {true,
          [](Heroine* h) {
              const TreasureBox* box = HerbBox();
              ASSERT_NE(box, nullptr);
              EXPECT_EQ(box->GetState(), TreasureBox::kClosed);
              EXPECT_EQ(h->GetWeapon()->GetId(), u"ItemKnife");
              EXPECT_EQ(Flag(u"Field_Treasure1"), 0);
          }}},
        {"11_box_open",
         {true,
          [&](Heroine*) {
              const TreasureBox* box = HerbBox();
              ASSERT_NE(box, nullptr);
              EXPECT_NE(box->GetState(), TreasureBox::kClosed);
              EXPECT_EQ(strikes, 3) << "three knife strikes open it";
          }}},
        {"12_herb",
         {true,
          [&](Heroine* h) {
              EXPECT_EQ(Flag(u"Field_Treasure1"), 1);
              EXPECT_EQ(ItemIds(*h), afterBox);
              EXPECT_EQ(ShownMessage(), u"薬草\nを手に入れた。");
          }}},
        {"13_saved",
         {true,
          [&](Heroine* h) {
              std::error_code missing;
              EXPECT_GT(std::filesystem::file_size("save00.dat", missing), 0u) << "slot 01";
              EXPECT_EQ(FirstOnMap<SaveLoadWindow>(), nullptr);
              EXPECT_NEAR(h->GetX(), kPathSaveX, 24) << "in the save point's glow";
              EXPECT_EQ(ItemIds(*h), afterHill);
              savedX = h->GetX();
              savedY = h->GetY();
          }}},
        {"14_title",
         {false,
          [](Heroine*) {
              EXPECT_NE(dynamic_cast<EventTitle*>(CurrentScene), nullptr);
              EXPECT_TRUE(PartyList.empty());
          }}},
        {"15_load",
         {false,
          [](Heroine*) {
              const auto* window = FirstOnMap<SaveLoadWindow>();
              ASSERT_NE(window, nullptr);
              EXPECT_NE(window->GetSlot(0).summary.find(u"COIN:80\n場所:クイル野原"),
                        std::u16string::npos);
          }}},
        {"16_loaded",
         {true,
          [&](Heroine* h) {
              EXPECT_EQ(SettledScene(), u"EventMapGround");
              EXPECT_NEAR(h->GetX(), savedX, 0.5);
              EXPECT_NEAR(h->GetY(), savedY, 0.5);
              EXPECT_EQ(h->GetCoins(), 80);
              EXPECT_EQ(ItemIds(*h), afterHill);
              EXPECT_EQ(Flag(u"Field_SignRead"), 1);
              EXPECT_EQ(Flag(u"Field_Treasure1"), 1);
              const Brigitte* b = PartyBrigitte();
              ASSERT_NE(b, nullptr) << "Brigitte is in the saved party";
              loadedBrigitteX = b->GetX();
          }}},
        {"17_following",
         {true,
          [&](Heroine* h) {
              const Brigitte* b = PartyBrigitte();
              ASSERT_NE(b, nullptr);
              EXPECT_GT(h->GetX(), savedX + 100) << "she walked right";
              EXPECT_GT(b->GetX(), loadedBrigitteX + 100) << "Brigitte followed";
              EXPECT_LT(h->GetX() - b->GetX(), 80);
          }}},
    };

    PlayScript(WHOLE_PATH_INPUT, gates, [&](int, Heroine* h) {
        if (const TreasureBox* box = h ? HerbBox() : nullptr) {
            strikes += box->GetHitPoints() < boxHp ? 1 : 0;
            boxHp = box->GetHitPoints();
        }
    });
}

} // namespace
