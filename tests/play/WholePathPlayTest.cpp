// The whole path on the sample data, played from the input script tests/play/whole_path.input
// exactly as tools/playtest plays it: the game's own entry, the headless kit, the keys at their
// frames and nothing else. At each shot of the script the test keeps the screenshot and checks
// the game's state at that gate (scene, flags, coins, items, places); every gate must be passed,
// and gamelog.txt must hold no error line. With QM_PLAY_SHOTS set the shots are kept there.
#include "FieldScene.h"
#include "InputScript.h"
#include "characters/Brigitte.h"
#include "characters/Heroine.h"
#include "framework/WinMain.h"
#include "items/ItemBase.h"
#include "scenes/EventTitle.h"
#include "ui/MessageWindow.h"
#include "ui/SaveLoadWindow.h"
#include "ui/ShopWindow.h"
#include "world/TreasureBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The middle of the sign's cell, and the save point's area (8 pixels right of its chip).
constexpr double kSignX = 14 * 16 + 8;
constexpr double kSaveX = 52 * 16 + 8;

using Items = std::vector<std::u16string>;

class WholePathPlay : public FieldPlay {
protected:
    void TearDown() override {
        std::filesystem::remove("save00.dat");
        FieldPlay::TearDown();
    }
    static int32_t Flag(const char16_t* name) {
        const GameFlagDef* flags = CommonUse::GetGameFlagDef();
        return flags ? GameFlags[static_cast<size_t>(flags->GetFlagID(name))] : -1;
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
    InputScript script;
    std::string error;
    ASSERT_TRUE(ParseInputScript(TempDir::Read(WHOLE_PATH_INPUT), script, error)) << error;

    // What one gate leaves for a later one.
    double fieldY = 0, walkedFrom = 0, savedX = 0, savedY = 0, loadedBrigitteX = 0;
    int strikes = 0;
    int32_t boxHp = TreasureBox::kDefaultHitPoints;
    const Items afterShop{u"ItemKnife", u"ItemDiary", u"ItemBread", u"ItemHerb"};
    const Items afterBox{u"ItemKnife", u"ItemDiary", u"ItemBread", u"ItemHerb", u"ItemHerb"};

    // Each gate's checks, by the shot's name; h is the player on a scenario map, else null.
    const std::map<std::string, std::function<void(Heroine*)>> gates = {
        {"01_title", [](Heroine*) { EXPECT_NE(dynamic_cast<EventTitle*>(CurrentScene), nullptr); }},
        {"02_opening",
         [](Heroine*) {
             EXPECT_EQ(SettledScene(), u"EventOpening");
             EXPECT_EQ(Flag(u"Opening"), 1);
             EXPECT_FALSE(ShownMessage().empty()) << "a message of the opening shows";
         }},
        {"03_field",
         [&](Heroine* h) {
             EXPECT_EQ(SettledScene(), u"EventMapGround");
             EXPECT_EQ(Flag(u"Opening"), 0) << "the opening clears its flag";
             EXPECT_NE(PartyBrigitte(), nullptr) << "Brigitte joined in the opening";
             EXPECT_EQ(PartyList.size(), 2u);
             EXPECT_EQ(h->GetCoins(), 100);
             fieldY = h->GetY();
             walkedFrom = h->GetX();
         }},
        {"04_walk",
         [&](Heroine* h) {
             EXPECT_EQ(h->GetActionMode(), Heroine::kMove);
             EXPECT_GT(h->GetX(), walkedFrom);
         }},
        {"05_jump", [&](Heroine* h) { EXPECT_LT(h->GetY(), fieldY - 40) << "in the air"; }},
        {"06_squat", [](Heroine* h) { EXPECT_EQ(h->GetActionMode(), Heroine::kSquat); }},
        {"07_sign",
         [](Heroine* h) {
             EXPECT_NEAR(h->GetX(), kSignX, 8) << "in the sign's cell";
             EXPECT_EQ(ShownMessage(), u"ここはクイル野原。\n東に店と宿がある。");
             EXPECT_EQ(Flag(u"Field_SignRead"), 1);
         }},
        {"08_shop",
         [](Heroine* h) {
             EXPECT_NE(FirstOnMap<ShopWindow>(), nullptr);
             EXPECT_EQ(h->GetCoins(), 100);
         }},
        {"09_bought",
         [&](Heroine* h) {
             EXPECT_EQ(h->GetCoins(), 80) << "a herb costs 20";
             EXPECT_EQ(ItemIds(*h), afterShop);
         }},
        {"10_box",
         [](Heroine* h) {
             const TreasureBox* box = FirstOnMap<TreasureBox>();
             ASSERT_NE(box, nullptr);
             EXPECT_EQ(box->GetState(), TreasureBox::kClosed);
             EXPECT_EQ(h->GetWeapon()->GetId(), u"ItemKnife");
             EXPECT_EQ(Flag(u"Field_Treasure1"), 0);
         }},
        {"11_box_open",
         [&](Heroine*) {
             const TreasureBox* box = FirstOnMap<TreasureBox>();
             ASSERT_NE(box, nullptr);
             EXPECT_NE(box->GetState(), TreasureBox::kClosed);
             EXPECT_EQ(strikes, 3) << "three knife strikes open it";
         }},
        {"12_herb",
         [&](Heroine* h) {
             EXPECT_EQ(Flag(u"Field_Treasure1"), 1);
             EXPECT_EQ(ItemIds(*h), afterBox);
             EXPECT_EQ(ShownMessage(), u"薬草\nを手に入れた。");
         }},
        {"13_saved",
         [&](Heroine* h) {
             std::error_code missing;
             EXPECT_GT(std::filesystem::file_size("save00.dat", missing), 0u) << "slot 01";
             EXPECT_EQ(FirstOnMap<SaveLoadWindow>(), nullptr);
             EXPECT_NEAR(h->GetX(), kSaveX, 24) << "in the save point's glow";
             savedX = h->GetX();
             savedY = h->GetY();
         }},
        {"14_title",
         [](Heroine*) {
             EXPECT_NE(dynamic_cast<EventTitle*>(CurrentScene), nullptr);
             EXPECT_TRUE(PartyList.empty());
         }},
        {"15_load",
         [](Heroine*) {
             const auto* window = FirstOnMap<SaveLoadWindow>();
             ASSERT_NE(window, nullptr);
             EXPECT_NE(window->GetSlot(0).summary.find(u"COIN:80\n場所:クイル野原"),
                       std::u16string::npos);
         }},
        {"16_loaded",
         [&](Heroine* h) {
             EXPECT_EQ(SettledScene(), u"EventMapGround");
             EXPECT_NEAR(h->GetX(), savedX, 0.5);
             EXPECT_NEAR(h->GetY(), savedY, 0.5);
             EXPECT_EQ(h->GetCoins(), 80);
             EXPECT_EQ(ItemIds(*h), afterBox);
             EXPECT_EQ(Flag(u"Field_SignRead"), 1);
             EXPECT_EQ(Flag(u"Field_Treasure1"), 1);
             const Brigitte* b = PartyBrigitte();
             ASSERT_NE(b, nullptr) << "Brigitte is in the saved party";
             loadedBrigitteX = b->GetX();
         }},
        {"17_following",
         [&](Heroine* h) {
             const Brigitte* b = PartyBrigitte();
             ASSERT_NE(b, nullptr);
             EXPECT_GT(h->GetX(), savedX + 100) << "she walked right";
             EXPECT_GT(b->GetX(), loadedBrigitteX + 100) << "Brigitte followed";
             EXPECT_LT(h->GetX() - b->GetX(), 80);
         }},
    };

    std::set<std::string> passed;
    // The title's gates have no player; every other gate needs her.
    const std::set<std::string> onTitle{"01_title", "14_title", "15_load"};
    auto runGate = [&](const std::string& name, int frame, Heroine* h) {
        auto gate = gates.find(name);
        ASSERT_NE(gate, gates.end()) << "a shot without a gate: " << name;
        SCOPED_TRACE("gate " + name + ", frame " + std::to_string(frame));
        if (!onTitle.count(name)) {
            ASSERT_NE(h, nullptr) << "no player on a scenario map";
        }
        gate->second(h);
        passed.insert(name);
    };
    int padBits = 0;
    const int lastFrame = script.shots.empty() ? 0 : script.shots.rbegin()->first;
    EventController::SetFrameHook([&](int frame) {
        Heroine* h = CurrentScenarioScene ? PlayerHeroine : nullptr;
        if (const TreasureBox* box = h ? FirstOnMap<TreasureBox>() : nullptr) {
            strikes += box->GetHitPoints() < boxHp ? 1 : 0;
            boxHp = box->GetHitPoints();
        }
        if (auto it = script.shots.find(frame); it != script.shots.end()) {
            for (const std::string& name : it->second) {
                Shot(name + ".png");
                runGate(name, frame, h);
            }
        }
        if (auto it = script.byFrame.find(frame); it != script.byFrame.end()) {
            for (const InputChange& change : it->second) {
                ApplyInputChange(change, padBits);
            }
        }
        return frame < lastFrame;
    });
    kit::headless::Use(1000);
    EXPECT_EQ(WinMain(), 1);
    kit::headless::ReleaseAllKeys();

    for (const auto& [name, check] : gates) {
        EXPECT_EQ(passed.count(name), 1u) << "gate " << name << " never reached";
    }
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

} // namespace
