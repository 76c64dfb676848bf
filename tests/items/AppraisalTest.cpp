// Appraisal on a scenario map: the appraiser's "#show_appraisal_window" with too few coins and
// with enough, and the appraisal window's menu and exchange.
#include "MapItemWorld.h"

#include "framework/HeroineServices.h"
#include "framework/SpriteGeneratorInfo.h"
#include "items/AppraisalWindow.h"
#include "items/Appraiser.h"
#include "items/ItemBase.h"

#include <cstring>

namespace {

// Direction values, passed as the second argument of Frames; the decide and cancel masks below go
// as its third.
constexpr int32_t kDown = 1, kRight = 4;
// The default joypad masks of the decide and cancel keys.
constexpr int32_t kDecide = 0x10, kCancel = 0x20;

// The common-store table that holds the appraiser's script: StageWith stages it under this name,
// and Greet starts the event from it.
const std::u16string kScript = u"鑑定人_イベント実行表";

// The ring appraises to the skull ring; a second ring row (ignored: the first row counts) would
// give the knife; the knife has no appraised form.
std::vector<std::u16string> Rows() {
    // The ring rows are added after the sample items. The first ring row therefore heads the
    // appraisal table, which is why the next test finds the skull ring at table[0].
    std::vector<std::u16string> rows = SampleItemRows();
    rows.push_back(u"#item\\:id\\=ItemDirtyRing\\,name\\=汚れた指輪\\,description\\=鑑定する。"
                   u"\\,price\\=5\\,command\\=Drop\\,image_name\\=アイテム_汚れた指輪"
                   u"\\,item_type\\=ConsumptionItem\\,after_appraised\\=ItemSkullRing"
                   u"\\,allow_duplicate\\=1");
    rows.push_back(u"#item\\:id\\=ItemSkullRing\\,name\\=髑髏の指輪\\,description\\=不気味。"
                   u"\\,price\\=30\\,command\\=Drop\\,image_name\\=アイテム_髑髏の指輪"
                   u"\\,item_type\\=ConsumptionItem\\,allow_duplicate\\=1");
    // Same id as the first ring row: this row should not replace the skull ring with the knife.
    rows.push_back(u"#item\\:id\\=ItemDirtyRing\\,name\\=別の指輪\\,description\\=二行目。"
                   u"\\,price\\=5\\,command\\=Drop\\,image_name\\=アイテム_別の指輪"
                   u"\\,item_type\\=ConsumptionItem\\,after_appraised\\=ItemKnife"
                   u"\\,allow_duplicate\\=1");
    return rows;
}

// Puts the escaped separator only between statements, never in front. For example, {"a", "b"}
// gives a, the separator, then b; an empty list gives an empty text.
std::u16string Join(const std::vector<std::u16string>& statements) {
    std::u16string body;
    for (const std::u16string& s : statements) {
        body += (body.empty() ? u"" : u"\\\\") + s;
    }
    return body;
}

// The appraiser's script; the case label names what the test gives.
std::u16string Script(const std::u16string& caseLabel) {
    // Each label ends in exit_command_mode. After one frame, the appraiser's current command and
    // label show which branch ran: the greeting, the appraisal or the shortage.
    return Join({u"*いらっしゃい", u"#show_appraisal_window\\:case_not_enough_money\\=" + caseLabel,
                 u"#exit_command_mode\\:target_class_name\\=Appraiser", u"*鑑定してもらった",
                 u"#exit_command_mode\\:target_class_name\\=Appraiser", u"*お金が足りない",
                 u"#exit_command_mode\\:target_class_name\\=Appraiser"});
}

class AppraisalTest : public MapItemWorld {
protected:
    // The default key config must be set before kDecide and kCancel mean anything. The item rows
    // are loaded here, before StageWith, because RegisterWindows walks ItemDefinitionList.
    void SetUp() override {
        MapItemWorld::SetUp();
        CommonUse::SetDefaultKeyConfig();
        LoadTestItems(Rows());
    }
    void TearDown() override {
        // The key tables are process-wide, so they are cleared here; otherwise the next test or
        // loop round would start from this one's keys.
        std::memset(KeyConfigKeys, 0, sizeof KeyConfigKeys);
        std::memset(KeyConfigPadMasks, 0, sizeof KeyConfigPadMasks);
        MapItemWorld::TearDown();
    }

    // The map with the item table and the script in the common store, the windows' frames, a
    // player with the knife, the ring and the herb, and the appraiser (with or without).
    void StageWith(const std::u16string& caseLabel, int32_t coins, bool appraiser = true) {
        // The extra rows go after Rows(), into the staged table only.
        std::vector<std::u16string> rows = Rows();
        rows.insert(rows.end(), extraRows_.begin(), extraRows_.end());
        Stage({{u"アイテム一覧", Join(rows)}, {kScript, Script(caseLabel)}});
        RegisterWindows();
        player_ = Player(100);
        PlayerHeroine = player_;
        // Her first run restores her from the (empty) records of the scene change.
        Step();
        // Her items and coins are given after the first Step and this reset, so the restore cannot
        // clear them.
        player_->ResetStatus();
        // This order is the bag order that Ids() checks: knife first, ring second. One press right
        // moves from the knife to the ring.
        for (const char16_t* id : {u"ItemKnife", u"ItemDirtyRing", u"ItemHerb"}) {
            player_->AddItem(nullptr, nullptr, nullptr, MakeOwnedItem(id));
        }
        player_->SetCoins(coins);
        if (appraiser) {
            // The last Step brings him on stage; his wand is made then.
            appraiser_ = Add<Appraiser>(map_, 140, kGround - 1);
        }
        Step();
    }
    // Each picture's number is the index of its definition when pushed. For the info character:
    // item window 0, its cursor 1 to 4, equipped icon 5, command window 6, its cursor 7 and 8,
    // message window 9.
    static void RegisterWindows() {
        writers::CharacterSource s;
        const auto add = [&s](const std::u16string& name, int w, int h, int frames) {
            std::vector<int16_t> numbers;
            for (int i = 0; i < frames; ++i) {
                numbers.push_back(static_cast<int16_t>(s.definitions.size()));
                s.definitions.emplace_back();
                s.pictures.push_back(Solid(w, h, 0x203060));
            }
            s.animations.push_back({name, numbers, {}});
        };
        add(u"アイテムウィンドウ", 190, 200, 1);
        add(u"アイテムウィンドウ_カーソル", 18, 18, 4);
        add(u"装備中アイコン", 16, 16, 1);
        add(u"コマンドウィンドウ", 64, 64, 1);
        add(u"コマンドウィンドウ_カーソル", 7, 9, 2);
        add(u"メッセージウィンドウ", 190, 70, 1);
        Register(u"info", s);
        writers::CharacterSource item;
        for (const char16_t* name : {u"なし", u"アイテムの枠線"}) {
            item.animations.push_back({name, {static_cast<int16_t>(item.definitions.size())}, {}});
            item.definitions.emplace_back();
            item.pictures.push_back(Solid(16, 16, 0x404040));
        }
        // One 16 by 16 picture is made per loaded item, under its image name. These come after the
        // two fixed ones, so the first item is number 2.
        for (const ItemDefinition& definition : ItemDefinitionList) {
            item.animations.push_back(
                {definition.imageName, {static_cast<int16_t>(item.definitions.size())}, {}});
            item.definitions.emplace_back();
            item.pictures.push_back(Solid(16, 16, 0x806040));
        }
        SpriteCharacterRegistry::Entries().erase(u"item");
        Register(u"item", item);
        writers::CharacterSource line;
        for (const char16_t* name : {u"待機", u"立つ0", u"杖"}) {
            line.animations.push_back({name, {static_cast<int16_t>(line.definitions.size())}, {}});
            line.definitions.emplace_back();
            line.pictures.push_back(Solid(8, 8, 0x806040));
        }
        Register(u"line", line);
    }
    // Ids are listed in bag order, so a replaced item shows up at the same index.
    std::vector<std::u16string> Ids() const {
        std::vector<std::u16string> ids;
        for (const RefObj<ItemBase>& item : player_->GetItemList()) {
            ids.push_back(item.Get()->GetId());
        }
        return ids;
    }
    // The appraiser's script from its greeting, one frame.
    void Greet() {
        appraiser_->StartEvent(kScript, u"*いらっしゃい");
        Step();
    }

    // appraiser_ stays null when StageWith gets false, so Greet must not be called then.
    PlayerForItems* player_ = nullptr;
    Appraiser* appraiser_ = nullptr;
    // Rows of the appraiser's table only (the items stay as loaded).
    std::vector<std::u16string> extraRows_;
};

// 49 coins is one short of the 50 the next test needs to open the window.
TEST_F(AppraisalTest, TooFewCoinsJumpToTheCaseLabelOrGoOnWithoutOne) {
    struct Case {
        const char16_t* label;
        int32_t coins;
        const char16_t* nextStatement; // the appraiser's command after one frame
        const char16_t* nextLabel;
    };
    // A label the script lacks would restart it from its top: it is logged and passed over.
    for (const Case c : {Case{u"*お金が足りない", 49, u"#exit_command_mode", u"*お金が足りない"},
                         Case{u"*ない", 0, u"#exit_command_mode", u"*いらっしゃい"}}) {
        SCOPED_TRACE(c.coins);
        StageWith(c.label, c.coins);
        Greet();
        EXPECT_EQ(CountOnMap<AppraisalWindow>(), 0u);
        EXPECT_EQ(appraiser_->GetStandingMode(), Appraiser::kScripted);
        // Both cases show exit_command_mode. With the label present, it is the one after the
        // shortage label. With "*ない" missing, the script goes on past show_appraisal_window under
        // the greeting label.
        EXPECT_EQ(appraiser_->GetCmdInfo().command, c.nextStatement);
        EXPECT_EQ(appraiser_->GetCmdInfo().label, c.nextLabel);
        EXPECT_EQ(player_->GetCoins(), c.coins);
        const Sprite* wand = appraiser_->GetWand();
        ASSERT_NE(wand, nullptr) << "made when he came on stage";
        EXPECT_EQ(wand->GetDirection(), appraiser_->GetDirection());
        // The wand must follow his facing and sit just behind him in Z.
        EXPECT_DOUBLE_EQ(wand->GetZ(), appraiser_->GetZ() + 0.0001) << "just behind him";
        // Restarts the fixture between rounds, because StageWith needs a fresh map. Googletest
        // calls the last TearDown itself.
        TearDown();
        SetUp();
    }
}

// The appraisal costs the player's coins up to 50, whatever the item's price: 50 leaves 0 here,
// and 60 leaves 10 in the test without an appraiser. Two ring rows with an appraised form make a
// table of 2.
TEST_F(AppraisalTest, FiftyCoinsOpenTheWindowAndAnAppraisalLeavesNoneWhateverThePrice) {
    StageWith(u"*お金が足りない", 50);
    Greet();
    auto* window = FirstOnMap<AppraisalWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(map_->GetMapMode(), 16) << "the appraiser waits for the window";
    const AppraisalWindow::AppraisalTable table = window->GetAppraisalTable();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].second, u"ItemSkullRing");

    // Each key press comes after 11 idle frames. Decide on the first slot (knife) opens no menu,
    // because the knife has no appraised form.
    Frames(11);
    // The knife has no appraised form: no menu.
    Frames(1, 0, kDecide);
    Frames(11);
    EXPECT_FALSE(window->IsMenuOpen());
    // The ring, second in her bag: "鑑定してもらう".
    Frames(1, kRight);
    Frames(1, 0, kDecide);
    Frames(11);
    ASSERT_TRUE(window->IsMenuOpen());
    // Decide on the first menu entry appraises; the stop test picks the second entry by pressing
    // down first.
    Frames(1, 0, kDecide);
    // The menu closes, then the window; the appraiser then runs on.
    Frames(25);

    EXPECT_EQ(Ids(), (std::vector<std::u16string>{u"ItemKnife", u"ItemSkullRing", u"ItemHerb"}))
        << "the skull ring takes the ring's place";
    EXPECT_EQ(player_->GetCoins(), 0) << "50 coins, not the ring's price of 5";
    EXPECT_EQ(CountOnMap<AppraisalWindow>(), 0u);
    // After the appraisal, the script moves to the appraised label, with the new item's name in
    // its variables.
    EXPECT_EQ(appraiser_->GetCmdInfo().label, u"*鑑定してもらった");
    const ThreeTypesHolder* name = FindParam(appraiser_->GetCmdInfo().variables, u"new_item_name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetString(), u"髑髏の指輪");
    EXPECT_EQ(appraiser_->GetStandingMode(), Appraiser::kWaiting) << "his script has ended";
}

TEST_F(AppraisalTest, AnEquippedItemIsNotOfferedForAppraisal) {
    // A table that gives the knife an appraised form; she holds it as her weapon.
    extraRows_.push_back(u"#item\\:id\\=ItemKnife\\,after_appraised\\=ItemSkullRing");
    // The extra knife row makes the table 3 long, so the knife is in it; being equipped is what
    // keeps its menu shut.
    StageWith(u"*お金が足りない", 50);
    ItemBase* knife = player_->GetItemList().front().Get();
    ASSERT_TRUE(HeroineEquip(*player_, knife, 2));
    Greet();
    auto* window = FirstOnMap<AppraisalWindow>();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetAppraisalTable().size(), 3u);
    Frames(11);
    Frames(1, 0, kDecide);
    Frames(11);
    EXPECT_FALSE(window->IsMenuOpen());
    Frames(1, 0, kDecide);
    Frames(25);
    // The weapon, the bag and the 50 coins are all unchanged.
    EXPECT_EQ(player_->GetWeapon(), knife);
    EXPECT_EQ(Ids(), (std::vector<std::u16string>{u"ItemKnife", u"ItemDirtyRing", u"ItemHerb"}));
    EXPECT_EQ(player_->GetCoins(), 50);
}

TEST_F(AppraisalTest, StopOrCancelKeepsTheItemAndTheCoins) {
    // kDown picks the second menu entry and then decides; kCancel closes the menu directly. Both
    // must leave the bag, the coins and the open window as before.
    for (const int32_t answer : {kDown, kCancel}) {
        SCOPED_TRACE(answer);
        StageWith(u"*お金が足りない", 80);
        Greet();
        AppraisalWindow* window = FirstOnMap<AppraisalWindow>();
        ASSERT_NE(window, nullptr);
        Frames(11);
        Frames(1, kRight);
        Frames(1, 0, kDecide);
        Frames(11);
        if (answer == kDown) { // "やめる"
            Frames(1, kDown);
            Frames(1, 0, kDecide);
        } else {
            Frames(1, 0, kCancel);
        }
        Frames(11);
        EXPECT_FALSE(window->IsMenuOpen()) << "the window takes keys again";
        EXPECT_EQ(Ids(),
                  (std::vector<std::u16string>{u"ItemKnife", u"ItemDirtyRing", u"ItemHerb"}));
        EXPECT_EQ(player_->GetCoins(), 80);
        EXPECT_EQ(CountOnMap<AppraisalWindow>(), 1u);
        // The appraiser is still under his greeting label while the window stays open.
        EXPECT_EQ(appraiser_->GetCmdInfo().label, u"*いらっしゃい");
        TearDown();
        SetUp();
    }
}

// The window is added directly, with no Greet. It waits 12 frames rather than the other tests' 11
// before the first key, and the same exchange then takes 50 of the 60 coins.
TEST_F(AppraisalTest, WithoutAnAppraiserTheExchangeStillHappens) {
    StageWith(u"*お金が足りない", 60, false);
    map_->AddSprite(RefObj<Sprite>(new AppraisalWindow(player_)));
    Frames(12);
    Frames(1, kRight);
    Frames(1, 0, kDecide);
    Frames(11);
    Frames(1, 0, kDecide);
    Frames(25);
    EXPECT_EQ(Ids(), (std::vector<std::u16string>{u"ItemKnife", u"ItemSkullRing", u"ItemHerb"}));
    EXPECT_EQ(player_->GetCoins(), 10);
    EXPECT_EQ(CountOnMap<AppraisalWindow>(), 0u);
}

// A standing_mode of "1" gives kStanding, and ending his event turns it to kWaiting. Creation with
// no values gives kWaiting at once.
TEST_F(AppraisalTest, AnAppraiserMadeStandingWaitsOnceHisFirstEventEnds) {
    StageWith(u"*お金が足りない", 0, false);
    CommonUse::SpriteGeneratorInfo* info = new CommonUse::SpriteGeneratorInfo(
        u"Appraiser", {{u"standing_mode", ThreeTypesHolder(std::u16string(u"1"))}});
    RefObj<InstanceGenerator> made = Appraiser::Create(RefObj<SendValue>(info));
    auto* standing = dynamic_cast<Appraiser*>(made.Get());
    ASSERT_NE(standing, nullptr);
    EXPECT_EQ(standing->GetStandingMode(), Appraiser::kStanding);
    standing->EndEvent();
    EXPECT_EQ(standing->GetStandingMode(), Appraiser::kWaiting);
    RefObj<InstanceGenerator> plain = Appraiser::Create(RefObj<SendValue>());
    EXPECT_EQ(dynamic_cast<Appraiser*>(plain.Get())->GetStandingMode(), Appraiser::kWaiting);
}

} // namespace
