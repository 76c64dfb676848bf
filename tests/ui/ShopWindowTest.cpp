// The shop and inn window on a scenario map: buying against the coins, a full bag, a good that
// may be owned once, the buy menu's refusal, the inn's night, and the grid of goods.
#include "ItemTestSupport.h"
#include "ScenarioFixture.h"
#include "SilentWav.h"

#include "../characters/PlainHeroine.h"
#include "characters/Heroine.h"
#include "framework/FadeInOut.h"
#include "framework/HeroineServices.h"
#include "framework/InstanceGenerator.h"
#include "items/ItemBase.h"
#include "ui/MenuCursor.h"
#include "ui/MessageWindow.h"
#include "ui/ShopWindow.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

using namespace MenuInput;

// The sample goods and one of price 100 that may be owned once, whose description's second line
// is longer than the window's 18 characters.
std::vector<std::u16string> ShopItemRows() {
    // Starts from the shared sample rows and appends the gem. The general store's second good
    // therefore costs 100 and has allow_duplicate 0. The escaped "\\n" inside its description is
    // what the description test later sees as a line feed.
    std::vector<std::u16string> rows = SampleItemRows();
    rows.push_back(u"#item\\:id\\=ItemGem\\,name\\=宝石\\,description\\=とても高い"
                   u"\\nきれいな石。光にかざすと七色にかがやく。\\,price\\=100\\,command\\=Drop\\,"
                   u"image_name\\=アイテム_宝石"
                   u"\\,item_type\\=ConsumptionItem\\,allow_duplicate\\=0");
    return rows;
}

// Rows are joined by the escaped "\\\\" separator. The 雑貨屋 shop has four "#item" rows, but the
// stock test expects only ItemHerb, ItemGem and ItemLeatherArmor: the "#define" row is not an item
// row, and ItemMissing has no definition. 宿屋 gets one row, and no test opens the 食料品店 shop.
const char16_t kStock[] = u"#item\\:shop_name\\=雑貨屋\\,item_name\\=ItemHerb\\\\"
                          u"#item\\:shop_name\\=雑貨屋\\,item_name\\=ItemGem\\\\"
                          u"#item\\:shop_name\\=雑貨屋\\,item_name\\=ItemLeatherArmor\\\\"
                          u"#item\\:shop_name\\=宿屋\\,item_name\\=ItemInnNight\\\\"
                          u"#define\\:shop_name\\=雑貨屋\\,item_name\\=ItemBread\\\\"
                          u"#item\\:shop_name\\=雑貨屋\\,item_name\\=ItemMissing\\\\"
                          u"#item\\:shop_name\\=食料品店\\,item_name\\=ItemBread";

// Every test gets an 8 x 8 scenario map that carries the stock table, the "info" and "item"
// characters, the default keys and a closed message window. It also gets three sounds whose
// handles are mapped to names, so played sounds can be compared as strings.
class ShopWindowTest : public ScenarioWorld {
protected:
    void SetUp() override {
        ScenarioWorld::SetUp();
        UseSceneWithoutHud(); // the players here build no HUD of their own
        InstanceGenerator::Initialize();
        RegisterShopInfo();
        map_ = MakeScenarioMap(EmptyMap(8, 8, 5), u"0/0/2000/600", {{u"ショップ品揃え", kStock}});
        LoadTestItems(ShopItemRows());
        // Must follow LoadTestItems: it makes one icon per entry of ItemDefinitionList, named by
        // each definition's imageName, so the loaded rows have to be there already.
        RegisterShopItems();
        CommonUse::SetDefaultKeyConfig();
        // The message window is closed at once, put on the map so it runs each frame, and made the
        // current window, which is where Message() reads the shop's replies.
        RefObj<MessageWindow> message(new MessageWindow(false, true, false, u"", 10, 10, -0.1));
        message.Get()->CloseImmediately();
        map_->AddSprite(message.CopyAsBase<Sprite>());
        CommonUse::SetMessageWindow(message);
        WriteSilentWav("se.wav");
        // All three names load the same silent file; only the handle recorded in soundNames_ tells
        // them apart when Played() reads the log.
        for (const char16_t* name : {u"cashier", u"inn", u"click"}) {
            Sound& sound = SETable.GetOrCreate(name);
            sound.Load(u"se.wav", 200);
            soundNames_[sound.GetHandle()] = ToUtf8(name);
        }
        // Sound logging starts before the first map run, so every sound of a test is captured.
        kit::headless::RecordSoundLog();
        map_->Run();
    }
    void TearDown() override {
        // Clears the globals that SetUp and AddPlayer filled, before the base TearDown, so no
        // handle or player pointer reaches the next test.
        CurrentMessageWindow.Release();
        PlayerHeroine = nullptr;
        PartyList.clear();
        ForgetTestItems();
        ScenarioWorld::TearDown();
    }

    // "info" with the frames of the shop, its menu and the message window, and their cursors.
    static void RegisterShopInfo() {
        // Each add call appends one empty definition and one picture per frame, then an animation
        // listing those definition indexes. Six single-picture animations come first, so the item
        // window cursor's three frames become definitions 6, 7 and 8.
        writers::CharacterSource s;
        auto add = [&s](const std::u16string& name, std::vector<writers::Bytes> pictures) {
            std::vector<int16_t> frames;
            for (writers::Bytes& picture : pictures) {
                frames.push_back(static_cast<int16_t>(s.definitions.size()));
                s.definitions.emplace_back();
                s.pictures.push_back(std::move(picture));
            }
            s.animations.push_back({name, frames, {}});
        };
        add(u"アイテムウィンドウ", {Solid(190, 200, 0x203060)});
        add(u"コマンドウィンドウ", {Solid(64, 64, 0x203060)});
        add(u"メッセージウィンドウ", {Solid(190, 70, 0x182848)});
        add(u"メッセージウィンドウ(小)", {Solid(150, 60, 0x182848)});
        add(u"fade", {Solid(16, 16, 0x000000)});
        add(u"コマンドウィンドウ_カーソル", {Solid(7, 9, 0xFFE070)});
        add(u"アイテムウィンドウ_カーソル",
            {Solid(18, 18, 0xFFE070), Solid(18, 18, 0xFFF0A0), Solid(18, 18, 0xFFFFFF)});
        Register(u"info", s);
    }
    // "item" with an icon for every row, the empty cell and the frame behind an icon.
    static void RegisterShopItems() {
        writers::CharacterSource s;
        auto add = [&s](const std::u16string& name, uint32_t colour) {
            // The definition count before the push is the index the new definition will take.
            const auto number = static_cast<int16_t>(s.definitions.size());
            s.definitions.emplace_back();
            s.pictures.push_back(Solid(16, 16, colour));
            s.animations.push_back({name, {number}, {}});
        };
        for (const ItemDefinition& definition : ItemDefinitionList) {
            add(definition.imageName, 0x40A040);
        }
        add(u"なし", 0x101830);
        add(u"アイテムの枠線", 0x8090C0);
        // Any "item" entry already in the registry is erased before this one is registered.
        SpriteCharacterRegistry::Entries().erase(u"item");
        Register(u"item", s);
    }

    // The player with coins, alone in the party.
    PlainHeroine* AddPlayer(int32_t coins) {
        // The heroine is both a map sprite and the only PartyList member, and PlayerHeroine points
        // at her; TearDown clears both globals.
        auto* heroine = new PlainHeroine(true);
        RefObj<Heroine> handle(static_cast<Heroine*>(heroine));
        map_->AddSprite(handle.CopyAsBase<Sprite>());
        heroine->ResetStatus();
        heroine->SetCoins(coins);
        PartyList.push_back(handle);
        PlayerHeroine = heroine;
        return heroine;
    }
    // One frame with the input as the frame's menu bits and joypad bits.
    void Frame(int32_t input = 0) {
        // Both input words take the same bits, and Frame() with no argument clears them. The
        // helpers therefore pair Frame(key) with Frame() to give one press and one release.
        MenuInputWord = input;
        PadInputWord = input;
        map_->Run();
    }
    void Frames(int n, int32_t input = 0) {
        for (int i = 0; i < n; ++i) {
            Frame(input);
        }
    }
    // The general store, opened (ten frames).
    ShopWindow* Open(Heroine* heroine, int32_t kind = ShopWindow::kGeneralStore) {
        // Any kind other than kInn opens the general store. Eleven frames run before the check
        // that the window has reached kOpen.
        ShopWindow* shop = kind == ShopWindow::kInn ? OpenInn(heroine) : OpenGeneralStore(heroine);
        Frames(11);
        EXPECT_EQ(shop->GetState(), GeneralWindow::kOpen);
        return shop;
    }
    // Moves the cursor right to the column and presses decide.
    void DecideOn(ShopWindow* shop, int32_t column) {
        // Only moves right, one press and release per column. If the cursor is already at or past
        // the column, it decides where it stands.
        while (shop->GetColumn() < column) {
            Frame(kRight);
            Frame();
        }
        Frame(kDecide);
        Frame();
    }
    // Answers the open menu: its first entry, its second, or the cancel key.
    void Answer(int32_t choice) {
        // Choice 0 sends the cancel key, 2 moves down once and decides, and any other value
        // decides on the first entry. Ten frames are allowed for opening and eleven for closing.
        Frames(10); // the menu opens
        if (choice == 2) {
            Frame(kDown);
            Frame();
        }
        Frame(choice == 0 ? kCancel : kDecide);
        Frames(11); // the menu closes and answers
    }
    std::vector<Sprite*> Menus() const {
        std::vector<Sprite*> menus;
        // Only CommandWindow sprites are collected, so an empty result means no menu exists on the
        // map.
        map_->CollectSpritesByType(menus, typeid(CommandWindow), true, false);
        return menus;
    }
    static std::u16string Message() { return CurrentMessageWindow.Get()->GetText(); }
    // The log is taken, so a call whose result is ignored simply drops the sounds played so far.
    std::vector<std::string> Played() { return TakePlayedSounds(soundNames_); }
    static std::vector<std::u16string> Ids(const Heroine& heroine) {
        std::vector<std::u16string> ids;
        // Ids come out in bag order, which the tests compare with the order of purchase.
        for (const RefObj<ItemBase>& item : heroine.GetItemList()) {
            ids.push_back(ItemIdOf(*item.Get()));
        }
        return ids;
    }

    MapScenarioCommon* map_ = nullptr;
    std::map<int, std::string> soundNames_;
};

TEST_F(ShopWindowTest, TheShelvesHoldTheShopsItemRowsInTableOrder) {
    PlainHeroine* heroine = AddPlayer(0);
    ShopWindow* store = Open(heroine);
    std::vector<std::u16string> ids;
    for (const RefObj<ItemBase>& good : store->GetStock()) {
        ids.push_back(ItemIdOf(*good.Get()));
    }
    // The "#define" row is skipped, and so is the misspelt item (logged).
    EXPECT_EQ(ids, (std::vector<std::u16string>{u"ItemHerb", u"ItemGem", u"ItemLeatherArmor"}));
    const std::vector<std::string> log = LogLines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("ItemMissing") != std::string::npos;
    }));
    EXPECT_EQ(store->GetShopName(), u"雑貨屋");
    EXPECT_EQ(Drawer()->FindText(store->GetTitleId())->text, u"SHOP");
    EXPECT_EQ(Drawer()->FindText(store->GetNameId())->text, u"雑貨屋");
    EXPECT_EQ(map_->GetMapMode(), 16) << "the shop pauses the map";

    // The inn opens while the store is still open; its stock is the single 宿屋 row.
    ShopWindow* inn = OpenInn(heroine);
    Frames(11);
    EXPECT_EQ(Drawer()->FindText(inn->GetTitleId())->text, u"INN");
    EXPECT_EQ(inn->GetStock().size(), 1u);
    // A shop name with no stock rows gives an empty stock rather than a failure.
    ShopWindow* nowhere = OpenShopWindow(u"武器・防具屋", heroine, ShopWindow::kWeaponShop);
    EXPECT_TRUE(nowhere->GetStock().empty()) << "no rows: an empty grid that only closes";
}

TEST_F(ShopWindowTest, AGoodIsBoughtOnlyWithTheWholePrice) {
    struct Case {
        int32_t coins;
        bool bought;
    };
    // 100 coins is exactly the gem's price and leaves 0. 99 falls one short, so only the decide
    // click sounds and no coins move.
    for (const Case c : {Case{100, true}, Case{99, false}}) {
        SCOPED_TRACE(c.coins);
        PlainHeroine* heroine = AddPlayer(c.coins);
        ShopWindow* shop = Open(heroine);
        // Drops the sounds of opening, so only the purchase's sounds are compared.
        Played();
        DecideOn(shop, 1); // the gem, 100 coins
        ASSERT_TRUE(shop->IsMenuOpen());
        Answer(1);
        EXPECT_FALSE(shop->IsMenuOpen());
        if (c.bought) {
            EXPECT_EQ(heroine->GetCoins(), 0);
            EXPECT_EQ(Ids(*heroine), std::vector<std::u16string>{u"ItemGem"});
            EXPECT_EQ(Message(), u"宝石\nを手に入れた");
            EXPECT_EQ(Played(), (std::vector<std::string>{"click", "cashier"}));
        } else {
            EXPECT_EQ(heroine->GetCoins(), 99);
            EXPECT_TRUE(heroine->GetItemList().empty());
            EXPECT_EQ(Message(), u"お金が足りません");
            EXPECT_EQ(Played(), std::vector<std::string>{"click"});
        }
        EXPECT_NE(CurrentMessageWindow.Get()->GetState(), GeneralWindow::kClosed);
        EXPECT_EQ(shop->GetState(), GeneralWindow::kOpen) << "the shop stays open";
        // The cancel key and twelve frames close the shop. Clearing PartyList lets the next case's
        // player be the only member.
        Frame(kCancel);
        Frames(12);
        PartyList.clear();
    }
}

TEST_F(ShopWindowTest, AFullBagTakesNoCoins) {
    PlainHeroine* heroine = AddPlayer(100);
    // With capacity 1 and the bread already carried, the bag is full before the herb at column 0
    // is chosen.
    heroine->SetItemCapacity(1);
    heroine->AddItem(nullptr, nullptr, nullptr, MakeOwnedItem(u"ItemBread"));
    ShopWindow* shop = Open(heroine);
    DecideOn(shop, 0);
    Answer(1);
    EXPECT_EQ(Message(), u"持ち物が一杯です");
    EXPECT_EQ(heroine->GetCoins(), 100);
    EXPECT_EQ(Ids(*heroine), std::vector<std::u16string>{u"ItemBread"});
}

TEST_F(ShopWindowTest, AGoodOwnedOnceIsRefusedWithoutAMenu) {
    PlainHeroine* heroine = AddPlayer(500);
    // The armour is already owned and is refused. The herb is owned too, but it may be had twice.
    heroine->AddItem(nullptr, nullptr, nullptr, MakeOwnedItem(u"ItemLeatherArmor"));
    heroine->AddItem(nullptr, nullptr, nullptr, MakeOwnedItem(u"ItemHerb"));
    ShopWindow* shop = Open(heroine);
    DecideOn(shop, 2);
    EXPECT_EQ(Message(), u"すでに持っている");
    EXPECT_FALSE(shop->IsMenuOpen());
    EXPECT_TRUE(Menus().empty());
    // A good that may be owned twice is sold again.
    Frame(kLeft);
    Frame();
    Frame(kLeft);
    Frame();
    Frame(kDecide);
    Frame();
    Answer(1);
    EXPECT_EQ(Ids(*heroine),
              (std::vector<std::u16string>{u"ItemLeatherArmor", u"ItemHerb", u"ItemHerb"}));
    // 500 minus the herb's price of 20 leaves 480.
    EXPECT_EQ(heroine->GetCoins(), 480);
}

TEST_F(ShopWindowTest, LeavingTheMenuChangesNothingAndTheShopTakesKeysAgain) {
    PlainHeroine* heroine = AddPlayer(100);
    const int32_t mapMode = map_->GetMapMode();
    ShopWindow* shop = Open(heroine);
    // Both rounds decide on column 0, where DecideOn does not move the cursor.
    for (int32_t answer : {2, 0}) { // "見てただけ", then the cancel key
        SCOPED_TRACE(answer);
        DecideOn(shop, 0);
        ASSERT_TRUE(shop->IsMenuOpen());
        Frame(kRight); // ignored while the menu is open
        EXPECT_EQ(shop->GetColumn(), 0);
        Frame();
        Answer(answer);
        EXPECT_FALSE(shop->IsMenuOpen());
        EXPECT_EQ(heroine->GetCoins(), 100);
        EXPECT_TRUE(heroine->GetItemList().empty());
    }
    // Once the menu has closed, right moves the cursor again, from column 0 to 1.
    Frame(kRight);
    EXPECT_EQ(shop->GetColumn(), 1) << "the shop takes keys again";
    // The cancel key closes the shop and gives the map back.
    Frame();
    // The ids are read while the shop still exists, since it leaves the map once closed.
    const RefObjId id = shop->GetId(), nameId = shop->GetNameId();
    Frame(kCancel);
    Frames(12);
    EXPECT_FALSE(map_->ContainsSprite(id, true)) << "closed and gone";
    EXPECT_EQ(map_->GetMapMode(), mapMode);
    EXPECT_EQ(Drawer()->FindText(nameId), nullptr);
}

TEST_F(ShopWindowTest, TheCursorStaysInTheGridAndEmptyCellsDescribeNothing) {
    PlainHeroine* heroine = AddPlayer(0);
    ShopWindow* shop = Open(heroine);
    const MessageDrawer::TextRecord* description = Drawer()->FindText(shop->GetDescriptionId());
    ASSERT_NE(description, nullptr);
    Frame();
    EXPECT_EQ(description->text, u"[薬草]\n価格：20\n体力を3割回復する。");
    EXPECT_EQ(description->x, 400 + 20);
    EXPECT_EQ(description->y, 10 + 11 + 292);
    Frame(kRight);
    Frame();
    // The table's "\n" becomes a line feed; lines break after 18 characters.
    EXPECT_EQ(description->text,
              u"[宝石]\n価格：100\nとても高い\nきれいな石。光にかざすと七色にかがや\nく。");
    // Sixty frames of right and down end at column 7, row 3, and sixty of left and up end at 0, 0.
    // With only three goods, the far cell is empty and has no description.
    Frames(60, kRight | kDown);
    EXPECT_EQ(shop->GetColumn(), 7);
    EXPECT_EQ(shop->GetRow(), 3);
    EXPECT_EQ(description->text, u"") << "past the last good";
    Frame(kDecide);
    Frame();
    EXPECT_FALSE(shop->IsMenuOpen()) << "an empty cell does nothing";
    Frames(60, kLeft | kUp);
    EXPECT_EQ(shop->GetColumn(), 0);
    EXPECT_EQ(shop->GetRow(), 0);
}

TEST_F(ShopWindowTest, AHeldDiagonalMovesBothWaysOnFrames1_11_13_15) {
    PlainHeroine* heroine = AddPlayer(0);
    ShopWindow* shop = Open(heroine);
    // Encodes column * 10 + row, so 43 is column 4, row 3. It starts at 0 because the window opens
    // on column 0, row 0.
    std::vector<std::pair<int, int>> moves; // frame, column * 10 + row
    int32_t place = 0;
    // Held, the cursor moves on frame 1, waits until frame 11, then moves every second frame. At
    // frame 15 only the column grows, since the row is already at 3.
    for (int frame = 1; frame <= 16; ++frame) {
        Frame(kRight | kDown);
        const int32_t now = shop->GetColumn() * 10 + shop->GetRow();
        if (now != place) {
            moves.emplace_back(frame, now);
            place = now;
        }
    }
    // The rows end at the fourth; the columns go on.
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, 11}, {11, 22}, {13, 33}, {15, 43}}));
    Frame();
    // From column 4, row 3, pressing all four directions together moves up and left, to column 3,
    // row 2.
    Frame(kUp | kDown | kLeft | kRight); // released and pressed again: at once, up and left win
    EXPECT_EQ(shop->GetColumn(), 3);
    EXPECT_EQ(shop->GetRow(), 2);
}

TEST_F(ShopWindowTest, ANightAtTheInnRestoresThePartyInTheDarkAndClosesTheInn) {
    PlainHeroine* heroine = AddPlayer(100);
    // A second party member who is not the player. Both start hurt (1 and 2 hit points) and the
    // player has half her food, so the night's restore shows on all three values.
    auto* member = new PlainHeroine(false);
    RefObj<Heroine> memberHandle(static_cast<Heroine*>(member));
    map_->AddSprite(memberHandle.CopyAsBase<Sprite>());
    member->ResetStatus();
    PartyList.push_back(memberHandle);
    heroine->SetHitPoints(1.0);
    member->SetHitPoints(2.0);
    heroine->SetFood(heroine->GetMaxFood() / 2);
    const int32_t mapMode = map_->GetMapMode();
    ShopWindow* inn = Open(heroine, ShopWindow::kInn);
    // Drops the sounds of opening before the night is chosen.
    Played();
    DecideOn(inn, 0);
    Answer(1);
    Played();
    EXPECT_EQ(heroine->GetCoins(), 70) << "the night's price";
    EXPECT_TRUE(inn->IsMenuOpen()) << "the inn takes no key now";

    // The screen darkens over 26 frames; the night passes inside the frame that ends it.
    int frames = 0;
    int nightAt = -1;
    int nightMilliseconds = 0;
    const RefObjId id = inn->GetId();
    int32_t column = 0;
    while (map_->ContainsSprite(id, true) && frames < 200) {
        column = inn->GetColumn();
        const int before = GetElapsedMilliseconds();
        Frame(kRight);
        const int spent = GetElapsedMilliseconds() - before;
        if (spent > 0) {
            EXPECT_LT(nightAt, 0) << "one night";
            nightAt = frames;
            nightMilliseconds = spent;
            // Everything is restored in the same frame as the jump, and the inn sound plays there.
            EXPECT_EQ(heroine->GetHitPoints(), heroine->GetMaxHitPoints());
            EXPECT_EQ(member->GetHitPoints(), member->GetMaxHitPoints());
            EXPECT_EQ(heroine->GetFood(), heroine->GetMaxFood());
            EXPECT_EQ(Played(), std::vector<std::string>{"inn"});
        } else if (nightAt < 0) {
            EXPECT_LT(heroine->GetHitPoints(), heroine->GetMaxHitPoints()) << frames;
        }
        ++frames;
    }
    EXPECT_EQ(nightMilliseconds, ShopWindow::kInnNightMilliseconds);
    // At least 20 frames of darkening come before the night, and at least 26 after it before the
    // inn is gone.
    EXPECT_GE(nightAt, 20);
    EXPECT_FALSE(map_->ContainsSprite(id, true)) << "the inn closes by itself";
    EXPECT_GE(frames - nightAt, 26) << "then the picture comes back";
    EXPECT_EQ(column, 0) << "no key was taken";
    EXPECT_EQ(map_->GetMapMode(), mapMode);
    // No FadeInOut may be left on the map once the inn has gone.
    std::vector<Sprite*> fades;
    map_->CollectSpritesByType(fades, typeid(FadeInOut), true, false);
    EXPECT_TRUE(fades.empty());
}

} // namespace
