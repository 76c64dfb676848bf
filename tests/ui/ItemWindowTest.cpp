// The item window over a scenario map with a player heroine: the grid and its scroll bar, the
// cursor, the command menu, and what equipping, healing, dropping and an item's own behaviour do.
#include "MapItemWorld.h"

#include "data/GameFlagDef.h"
#include "framework/HeroineServices.h"
#include "items/ItemBase.h"
#include "items/ItemEntity.h"
#include "items/ItemExtensionProc.h"
#include "scenes/EventScenarioCommon.h"
#include "ui/ItemWindow.h"
#include "ui/MenuCursor.h"
#include "world/EffectHealLight.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace {

using namespace MenuInput;
// The default joypad masks of the decide, cancel and item keys.
constexpr int32_t kItemKey = 0x40;

// Closes the window from its Use command and notes the map mode its after-close action finds.
int32_t gModeAtAfterClose = -2;
ItemBase* gAfterCloseItem = nullptr;
class ClosingBehaviour : public ItemExtensionProc, public InstanceGenerator {
public:
    void OnCommand(Heroine*, int32_t command, bool* closeWindow,
                   AfterCloseAction* afterClose) override {
        if (command == 2) {
            *closeWindow = true;
            *afterClose = [](ItemBase* item) {
                gModeAtAfterClose = CurrentScenarioMap->GetMapMode();
                gAfterCloseItem = item;
            };
        }
    }
};

// The sample rows and three of the test's own: a potion that heals half the hit points and fills
// the bladder a quarter (not usable in boss fights), and an item whose behaviour closes the window.
std::vector<std::u16string> Rows() {
    std::vector<std::u16string> rows = SampleItemRows();
    rows.push_back(u"#item\\:id\\=TestPotion\\,name\\=薬\\,description\\=半分回復。\\,price\\=1"
                   u"\\,command\\=Drink/Drop\\,image_name\\=アイテム_薬\\,item_type\\=HealItem"
                   u"\\,hp_heal\\=0.5\\,pee_increase\\=0.25\\,allow_duplicate\\=1"
                   u"\\,boss_mode_usable\\=0\\,show_item_execute_message\\=0");
    rows.push_back(u"#item\\:id\\=TestCompass\\,name\\=方位磁針\\,description\\=北を指す。"
                   u"\\,price\\=1\\,command\\=Use\\,image_name\\=アイテム_方位磁針"
                   u"\\,item_type\\=ConsumptionItem\\,allow_duplicate\\=1"
                   u"\\,show_item_execute_message\\=0");
    return rows;
}

// The fields of a recorded call "Name(a,b,...)".
std::vector<std::string> Args(const std::string& call) {
    std::vector<std::string> args;
    std::stringstream in(call.substr(call.find('(') + 1, call.size() - call.find('(') - 2));
    for (std::string arg; std::getline(in, arg, ',');) {
        args.push_back(arg);
    }
    return args;
}

class ItemWindowTest : public MapItemWorld {
protected:
    void SetUp() override {
        MapItemWorld::SetUp();
        CommonUse::SetDefaultKeyConfig();
        LoadTestItems(Rows());
        RegisterInfoWithItemWindow();
        Stage({{u"イベントクラス定義",
                u"#define\\:event_class_name\\=EventBoss\\,description\\=ボス\\,map_name\\=test"
                u"\\,boss_mode\\=1"}});
        RegisterItemCells();
        RegisterHealLight();
        InstanceGenerator::Register<ClosingBehaviour>(u"TestCompass");
        player_ = Player(100);
        player_->ResetStatus();
        PlayerHeroine = player_;
        gModeAtAfterClose = -2;
        gAfterCloseItem = nullptr;
    }
    void TearDown() override {
        CurrentScenarioScene = nullptr;
        std::memset(KeyConfigKeys, 0, sizeof KeyConfigKeys);
        std::memset(KeyConfigPadMasks, 0, sizeof KeyConfigPadMasks);
        MapItemWorld::TearDown();
    }

    // "info" with the frames of the windows this test opens.
    static void RegisterInfoWithItemWindow() {
        writers::CharacterSource s;
        const auto add = [&s](const std::u16string& name, int w, int h, int frames) {
            std::vector<int16_t> numbers;
            for (int i = 0; i < frames; ++i) {
                numbers.push_back(static_cast<int16_t>(s.definitions.size()));
                s.definitions.emplace_back();
                s.pictures.push_back(Solid(w, h, 0x203060u + 0x100u * static_cast<uint32_t>(i)));
            }
            s.animations.push_back({name, numbers, {}});
        };
        add(u"アイテムウィンドウ", 190, 200, 1);
        add(u"アイテムウィンドウ_カーソル", 18, 18, 4);
        add(u"装備中アイコン", 16, 16, 1);
        add(u"コマンドウィンドウ", 64, 64, 1);
        add(u"コマンドウィンドウ_カーソル", 7, 9, 2);
        add(u"メッセージウィンドウ", 190, 70, 1);
        add(u"メッセージウィンドウ(小)", 150, 60, 1);
        Register(u"info", s);
    }
    // "item" with an icon for every row, the empty cell (16 x 16, so cells are 32 pixels apart)
    // and the cell border; each picture in its own colour.
    void RegisterItemCells() {
        SpriteCharacterRegistry::Entries().erase(u"item");
        writers::CharacterSource s;
        const auto add = [&s](const std::u16string& name) {
            const auto number = static_cast<int16_t>(s.definitions.size());
            s.definitions.emplace_back();
            s.pictures.push_back(Solid(16, 16, 0x101010u * static_cast<uint32_t>(number + 1)));
            s.animations.push_back({name, {number}, {}});
        };
        for (const ItemDefinition& definition : ItemDefinitionList) {
            add(definition.imageName);
        }
        add(u"なし");
        add(u"アイテムの枠線");
        SpriteCharacter* item = Register(u"item", s);
        const auto handle = [item](const std::u16string& name) {
            return item->GetDefinition(item->GetAnimation(name).definitionNumbers[0])->image.handle;
        };
        emptyCell_ = handle(u"なし");
        border_ = handle(u"アイテムの枠線");
    }

    // "effect" as the stage has it, with the healing light's sparks added; replaced in place,
    // so pointers to it stay good.
    static void RegisterHealLight() {
        writers::CharacterSource s;
        for (const char16_t* name : {u"ヒット", u"回復の光"}) {
            std::vector<int16_t> numbers;
            for (int i = 0; i < 4; ++i) {
                numbers.push_back(static_cast<int16_t>(s.definitions.size()));
                s.definitions.emplace_back();
                s.pictures.push_back(Solid(8, 8, 0xFFFFFF));
            }
            s.animations.push_back({name, numbers, {}});
        }
        // Under a file name of its own: the cache keeps what it took from the first file.
        std::string error;
        ASSERT_TRUE(writers::WriteCharacterFile("effect_heal.chr", s, error)) << error;
        SpriteCharacter& effect = SpriteCharacterRegistry::GetOrCreate(u"effect");
        effect = SpriteCharacter();
        ASSERT_TRUE(effect.Read(u"effect_heal.chr"));
    }
    ItemBase* Give(const std::u16string& id) {
        RefObj<ItemBase> item = MakeOwnedItem(id);
        ItemBase* raw = item.Get();
        player_->AddItem(nullptr, nullptr, nullptr, item);
        return raw;
    }
    // The window opened by the item key's call, past its opening.
    ItemWindow* Open() {
        ItemWindow* window = OpenItemWindow(player_);
        Frames(11);
        EXPECT_EQ(window->GetState(), GeneralWindow::kOpen);
        return window;
    }
    // Decides on the cell under the cursor and answers the menu with its entry at index (or
    // cancels it), waiting until the menu has closed.
    void Choose(int index, bool cancel = false) {
        Frames(1, 0, kDecide);
        Frames(11);
        for (int i = 0; i < index; ++i) {
            Frames(1, kDown);
            Frames(1);
        }
        Frames(1, 0, cancel ? kCancel : kDecide);
        Frames(11);
    }
    // The calls of one map run.
    std::vector<std::string> Calls(const std::vector<std::string>& names) {
        kit::headless::RecordCalls(names);
        map_->Run();
        kit::headless::StopRecording();
        return kit::headless::TakeCallLog();
    }
    size_t Drawn(const std::vector<std::string>& calls, int32_t handle) const {
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const auto& c) {
            return c.starts_with("DrawImageRotated(") && Args(c)[4] == std::to_string(handle);
        }));
    }
    static MessageDrawer::TextRecord* ListEntry(ItemWindow* window) {
        return Drawer()->FindText(window->GetListId());
    }
    static short& Flag(const std::u16string& name) {
        return GameFlags[static_cast<size_t>(CommonUse::GetGameFlagDef()->GetFlagID(name))];
    }

    PlayerForItems* player_ = nullptr;
    int32_t emptyCell_ = -1, border_ = -1;
};

TEST_F(ItemWindowTest, TenItemsFillTenCellsOfFiftySixAndLeaveNoScrollBar) {
    for (int i = 0; i < 10; ++i) {
        Give(i % 2 ? u"ItemBread" : u"ItemHerb");
    }
    Open();
    const std::vector<std::string> calls = Calls({"DrawImageRotated", "FillRectangle"});
    EXPECT_EQ(Drawn(calls, emptyCell_), 46u);
    EXPECT_EQ(Drawn(calls, border_), 10u);
    EXPECT_EQ(Drawn(calls, ItemIconHandle(*player_->GetItemList().front().Get())), 5u);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const auto& c) { return c.starts_with("FillRectangle("); }),
              0);
    // The first cell is centred 40 right of and 30 below the contents' corner (400, 10 + 11).
    const auto first = std::find_if(calls.begin(), calls.end(), [&](const auto& c) {
        return Args(c)[4] == std::to_string(border_);
    });
    ASSERT_NE(first, calls.end());
    EXPECT_EQ(Args(*first)[0], "440");
    EXPECT_EQ(Args(*first)[1], "51");
}

TEST_F(ItemWindowTest, ABagOf112ScrollsSevenRowsAndTheThumbMovesTwentyPixelsARow) {
    player_->SetItemCapacity(112);
    ItemWindow* window = Open();
    std::vector<int> thumbTops;
    for (int press = 0; press < 16; ++press) {
        const std::vector<std::string> calls = Calls({"FillRectangle"});
        ASSERT_EQ(calls.size(), 2u) << "the bar and its thumb";
        thumbTops.push_back(std::stoi(Args(calls[1])[1]));
        Frames(1, kDown);
        Frames(1);
    }
    EXPECT_EQ(window->GetRow(), 6);
    EXPECT_EQ(window->GetScroll(), 7) << "112 / 8 - 7 rows below the first page";
    // Rows 0 to 6 move the cursor; each of the next seven presses scrolls one row.
    for (int press = 0; press <= 6; ++press) {
        EXPECT_EQ(thumbTops[static_cast<size_t>(press)], 21 + 11) << press;
    }
    for (int scroll = 1; scroll <= 7; ++scroll) {
        EXPECT_EQ(thumbTops[static_cast<size_t>(6 + scroll)], 32 + 20 * scroll) << scroll;
    }
    EXPECT_EQ(thumbTops[15], 32 + 140) << "no scrolling past the last row";
    // Up on row 0 scrolls back.
    for (int press = 0; press < 6; ++press) {
        Frames(1, kUp);
        Frames(1);
    }
    EXPECT_EQ(window->GetRow(), 0);
    EXPECT_EQ(window->GetScroll(), 7);
    Frames(1, kUp);
    EXPECT_EQ(window->GetScroll(), 6);
}

TEST_F(ItemWindowTest, HeldRightMovesAtOnceThenOnTheEleventhThirteenthFrameAndStopsAtColumnSeven) {
    ItemWindow* window = Open();
    std::vector<int> moves;
    int32_t column = window->GetColumn();
    for (int frame = 1; frame <= 22; ++frame) {
        Frames(1, kRight);
        if (window->GetColumn() != column) {
            moves.push_back(frame);
            column = window->GetColumn();
        }
    }
    EXPECT_EQ(moves, (std::vector<int>{1, 11, 13, 15, 17, 19, 21}));
    EXPECT_EQ(window->GetColumn(), 7);
}

TEST_F(ItemWindowTest, DrinkingAHalfHealGivesEightyFromThirtyAndAHundredFromSeventy) {
    struct Case {
        double before, after;
        short peeBefore, peeAfter;
    };
    for (const Case& c : {Case{30, 80, 0, 250}, Case{70, 100, 10000, 10000}}) {
        player_->SetHitPoints(c.before);
        Flag(u"PeeValueIncrease") = c.peeBefore;
        Give(u"TestPotion");
        ItemWindow* window = Open();
        kit::headless::TakeSoundLog();
        Choose(0);
        EXPECT_EQ(player_->GetHitPoints(), c.after);
        EXPECT_EQ(Flag(u"PeeValueIncrease"), c.peeAfter) << "raised only below 10000";
        EXPECT_TRUE(player_->GetItemList().empty()) << "drunk up";
        EXPECT_EQ(CountOnMap<EffectHealLight>(), 1u);
        EXPECT_EQ(window->GetState(), GeneralWindow::kOpen) << "the window stays open";
        EXPECT_FALSE(window->IsMenuOpen());
        Frames(1, 0, kCancel);
        Frames(70);
    }
}

TEST_F(ItemWindowTest, TheMenuEquipsAndDropsAndAnEquippedKindCannotBeDropped) {
    ItemBase* armour = Give(u"ItemLeatherArmor");
    ItemBase* firstKnife = Give(u"ItemKnife");
    Give(u"ItemKnife");
    ItemBase* bread = Give(u"ItemBread");
    ItemWindow* window = Open();
    Choose(0); // armour: Equip
    EXPECT_EQ(player_->GetProtector(), armour);
    Frames(1, kRight);
    Frames(1);
    Choose(0); // first knife: Equip
    EXPECT_EQ(player_->GetWeapon(), firstKnife);
    // The badge on the armour's and both knives' cells.
    int32_t badge = -1;
    {
        SpriteCharacter* info = FindSpriteCharacter(u"info");
        badge = info->GetDefinition(info->GetAnimation(u"装備中アイコン").definitionNumbers[0])
                    ->image.handle;
    }
    EXPECT_EQ(Drawn(Calls({"DrawImageRotated"}), badge), 3u);

    Frames(1, kRight);
    Frames(1);
    Choose(1); // second knife: Drop
    EXPECT_EQ(window_.Get()->GetText(), u"装備中です。");
    EXPECT_EQ(player_->GetItemList().size(), 4u) << "both knives kept";
    EXPECT_EQ(CountOnMap<ItemEntity>(), 0u);

    Frames(1, kRight);
    Frames(1);
    Choose(1); // bread: Drop
    EXPECT_EQ(player_->GetItemList().size(), 3u);
    EXPECT_TRUE(std::none_of(player_->GetItemList().begin(), player_->GetItemList().end(),
                             [&](const auto& h) { return h.Get() == bread; }));
    ItemEntity* dropped = FirstOnMap<ItemEntity>();
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->GetDefinition()->id, u"ItemBread");
    EXPECT_EQ(dropped->GetX(), player_->GetX());
    EXPECT_FALSE(dropped->IsAttracted());
    EXPECT_LE(std::abs(dropped->GetSpeedX()), 2.5);
    EXPECT_EQ(window->GetState(), GeneralWindow::kOpen);
}

TEST_F(ItemWindowTest, EmptyCellsCancelledMenusAndBossModeLeaveEverythingAsItWas) {
    Give(u"TestPotion");
    player_->SetHitPoints(30);
    ItemWindow* window = Open();
    // An empty cell opens no menu.
    Frames(1, kRight);
    Frames(1, 0, kDecide);
    Frames(12);
    EXPECT_FALSE(window->IsMenuOpen());
    Frames(1, 0x2);
    Frames(1);
    // A cancelled menu changes nothing and gives the keys back.
    Choose(0, true);
    EXPECT_FALSE(window->IsMenuOpen());
    EXPECT_EQ(player_->GetHitPoints(), 30);
    EXPECT_EQ(player_->GetItemList().size(), 1u);
    Frames(1, 0, kDecide);
    Frames(1);
    EXPECT_TRUE(window->IsMenuOpen()) << "the window takes keys again";
    Frames(12, 0, 0);
    Frames(1, 0, kCancel);
    Frames(12);
    // In a boss fight the potion cannot be chosen.
    EventScenarioCommon boss(u"EventBoss");
    boss.LoadEventClassDefinition();
    CurrentScenarioScene = &boss;
    Frames(1, 0, kDecide);
    Frames(2);
    EXPECT_FALSE(window->IsMenuOpen());
    CurrentScenarioScene = nullptr;
}

TEST_F(ItemWindowTest, ClosingPopsTheModeItPushedBeforeTheItemsAfterCloseActionRuns) {
    const size_t depth = map_->GetModeStackSize();
    Open();
    EXPECT_EQ(map_->GetMapMode(), 16);
    Frames(1, 0, kItemKey);
    Frames(11);
    EXPECT_EQ(FirstOnMap<ItemWindow>(), nullptr) << "the item key closes it";
    EXPECT_EQ(map_->GetModeStackSize(), depth);

    ItemBase* compass = Give(u"TestCompass");
    Open();
    Choose(0); // Use: its behaviour closes the window
    Frames(11);
    EXPECT_EQ(FirstOnMap<ItemWindow>(), nullptr);
    EXPECT_EQ(map_->GetModeStackSize(), depth);
    EXPECT_EQ(gAfterCloseItem, compass);
    EXPECT_NE(gModeAtAfterClose, 16) << "popped before the action ran";
    EXPECT_EQ(gModeAtAfterClose, map_->GetMapMode());
}

TEST_F(ItemWindowTest, TheTextShowsTheNameAndTheDescriptionBrokenEveryEighteenUnits) {
    RefObj<ItemBase> item = MakeOwnedItem(u"ItemDiary");
    ItemDefinitionList[1].description = u"一二三四五六七八九十一二三四五六七八九十\\n次";
    player_->AddItem(nullptr, nullptr, nullptr, item);
    ItemWindow* window = Open();
    Frames(1);
    const MessageDrawer::TextRecord* entry = ListEntry(window);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text, u"[日記]\n一二三四五六七八九十一二三四五六七八\n九十\n次");
    Frames(1, kRight);
    Frames(1);
    EXPECT_EQ(ListEntry(window)->text, u"") << "an empty cell";
    Frames(1, 0, kCancel);
    EXPECT_EQ(ListEntry(window), nullptr) << "gone as soon as the window closes";
}

// Closed as any window is, through the base, it still takes its text away at once.
TEST_F(ItemWindowTest, ClosingThroughTheBaseWindowTakesTheTextAwayToo) {
    player_->AddItem(nullptr, nullptr, nullptr, MakeOwnedItem(u"ItemDiary"));
    ItemWindow* window = Open();
    Frames(1);
    ASSERT_NE(ListEntry(window), nullptr);
    static_cast<GeneralWindow*>(window)->CloseAndRemove();
    EXPECT_EQ(ListEntry(window), nullptr);
    Frames(11);
    EXPECT_EQ(FirstOnMap<ItemWindow>(), nullptr);
}

} // namespace
