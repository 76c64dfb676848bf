// The scrolls from the item window's Use: the transfer's floor menu and its choice, the return
// kept on the field, the scrolls of pain spent and their strike, which finds enemies anywhere
// on the map but never a treasure box.
#include "MapItemWorld.h"

#include "framework/HeroineServices.h"
#include "framework/SpriteGeneratorInfo.h"
#include "items/ItemBase.h"
#include "items/ItemScrollOfPain.h"
#include "items/ItemScrollOfPainEntity.h"
#include "items/ItemScrollOfReturn.h"
#include "items/ItemScrollOfTransfer.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "ui/CommandWindow.h"
#include "ui/TitleWindow.h"
#include "world/TreasureBox.h"

#include <limits>
#include <memory>

namespace {

// Command number passed to OnCommand as Use; the pain test passes 16 to show that any other
// command leaves the scroll alone.
constexpr int32_t kUseCommand = 2;
// Written to MenuInputWord by Frames; each press moves the menu cursor down one entry.
constexpr int32_t kDownBit = 1;
// The default joypad masks of the decide and cancel keys.
constexpr int32_t kDecideBit = 0x10, kCancelBit = 0x20;

// The seven pain scroll ids. They are appended after the transfer and return ids, both for the
// item rows and for the every-scroll test.
const char16_t* const kPainScrolls[] = {
    u"ItemScrollOfPain_Dark",  u"ItemScrollOfPain_Earth",       u"ItemScrollOfPain_Fire",
    u"ItemScrollOfPain_Light", u"ItemScrollOfPain_NoAttribute", u"ItemScrollOfPain_Thunder",
    u"ItemScrollOfPain_Water"};

// Adds to the sample rows one consumption item per scroll, named after its own id, priced 0, with
// Use/Drop and duplicates allowed. This way each test can give her as many copies as it likes.
std::vector<std::u16string> ScrollRows() {
    std::vector<std::u16string> rows = SampleItemRows();
    std::vector<std::u16string> ids = {u"ItemScrollOfTransfer", u"ItemScrollOfReturn"};
    ids.insert(ids.end(), std::begin(kPainScrolls), std::end(kPainScrolls));
    for (const std::u16string& id : ids) {
        rows.push_back(
            u"#item\\:id\\=" + id + u"\\,name\\=" + id +
            u"\\,description\\=\\,price\\=0\\,command\\=Use/Drop\\,image_name\\=アイテム_" + id +
            u"\\,item_type\\=ConsumptionItem\\,allow_duplicate\\=1");
    }
    return rows;
}

// An enemy as the strike sees it; group Mover|Enemy, or Mover|EnemyDammage while invincible.
class StruckTarget : public Mover {
public:
    // Never moves, so it stays where Add put it, even inside the wall rows.
    void Update() override {}
    int32_t GetSpriteGroup() const override { return group; }
    bool OnDammaged(Sprite* attacker, int32_t power) override {
        powers.push_back(power);
        // Notes the attacker's attribute as the strike carries it, e.g. 8 when the strike was made
        // with "Wood".
        attributes.push_back(dynamic_cast<Mover*>(attacker)->GetAttribute());
        return true;
    }
    // A test sets 0x108 to make a target invincible.
    int32_t group = 0x88;
    std::vector<int32_t> powers;
    std::vector<int32_t> attributes;
};

class ScrollsTest : public MapItemWorld {
protected:
    void SetUp() override {
        MapItemWorld::SetUp();
        // Choose's decide and cancel bits only work with this key configuration in place.
        CommonUse::SetDefaultKeyConfig();
        LoadTestItems(ScrollRows());
        RegisterInfo();
        // The store gives three event classes, all on map "test" (the ground, floor 1 and floor
        // 3), and an item-use script whose transfer, return and fire-pain labels each wait, then
        // exit.
        Stage(
            {{u"イベントクラス定義",
              u"#define\\:event_class_name\\=EventMapGround\\,description\\=野原\\,map_name\\=test"
              u"\\\\#define\\:event_class_name\\=EventMapD01\\,description\\=地下1階"
              u"\\,floor_number\\=1\\,map_name\\=test"
              u"\\\\#define\\:event_class_name\\=EventMapD03\\,description\\=地下3階"
              u"\\,floor_number\\=3\\,map_name\\=test"},
             {u"アイテム使用", u"*転送の巻物\\\\#wait\\:count\\=30\\\\#exit\\:"
                               u"\\\\*帰還の巻物\\\\#wait\\:count\\=40\\\\#exit\\:"
                               u"\\\\*厄災の巻物(火)\\\\#wait\\:count\\=20\\\\#exit\\:"}});
        player_ = Player(100);
        player_->ResetStatus();
        // The scrolls act on PlayerHeroine; the player's destructor clears it again.
        PlayerHeroine = player_;
        // One Step runs her start before any test touches her.
        Step();
    }
    void TearDown() override {
        held_.clear();
        selected_.clear();
        // The global is cleared before the scene is destroyed, so it never points at a freed
        // scene. DeepestFloorReached is reset because tests set it globally.
        CurrentScenarioScene = nullptr;
        scene_.reset();
        DeepestFloorReached = 0;
        MapItemWorld::TearDown();
    }

    // The running scene is the row's, for its floor number and event class name.
    void InScene(const std::u16string& eventClass) {
        // Loads the stored row for this class, which gives the floor number (none for
        // EventMapGround) that the scrolls read.
        scene_ = std::make_unique<EventScenarioCommon>(eventClass);
        scene_->LoadEventClassDefinition();
        CurrentScenarioScene = scene_.get();
    }
    // A scroll in the player's items, also held by the test as the item window holds the item
    // it runs a command for.
    ItemBase* Give(const std::u16string& id) {
        RefObj<ItemBase> item = MakeOwnedItem(id);
        HeroineAddItem(*player_, nullptr, nullptr, nullptr, item);
        // This second handle stands for the item window. Clearing selected_ leaves her list as the
        // only owner.
        selected_.push_back(item);
        return item.Get();
    }
    bool Owns(const ItemBase* item) const {
        // Compares pointers, so two copies of the same scroll id are told apart.
        for (const RefObj<ItemBase>& owned : HeroineItemList(*player_)) {
            if (owned.Get() == item) {
                return true;
            }
        }
        return false;
    }
    // The hook's Use, as the item window calls it: whether it closed the window, and its action.
    ItemExtensionProc::AfterCloseAction Use(ItemBase* item, bool expectClose = true) {
        bool close = false;
        ItemExtensionProc::AfterCloseAction after = nullptr;
        // OnCommand fills both out parameters. The action it returns must be called later with the
        // item, as the window does once it has closed.
        item->GetBehaviour().Get()->OnCommand(player_, kUseCommand, &close, &after);
        EXPECT_EQ(close, expectClose);
        return after;
    }
    // Past the menu's opening, the cursor moved down `downs` times, the key held two frames,
    // then the closing.
    void Choose(int32_t key, int downs = 0) {
        // Opening the menu takes 12 frames. Each down is 1 frame pressed and 3 released so each
        // press counts once; the key is held 2 frames, then 14 frames close it. With one down that
        // makes 12+1+3+2+14 = 32 map runs, without hit checks.
        Frames(12);
        for (int i = 0; i < downs; ++i) {
            Frames(1, kDownBit);
            Frames(3);
        }
        Frames(2, 0, key);
        Frames(14);
    }
    const Pelmora::TFCommandExecuter::TextFactoryCmdInfo& PlayerScript() const {
        return player_->GetCmdInfo();
    }

    PlayerForItems* player_ = nullptr;
    std::unique_ptr<EventScenarioCommon> scene_;
    std::vector<RefObj<Sprite>> held_;
    std::vector<RefObj<ItemBase>> selected_;
};

// The list runs from 1 to min(deepest, 10) and leaves out the current floor. If that leaves
// nothing, the single entry -1 stands. E.g. floor 4 with deepest 12 gives 1..10 without 4, nine
// entries; floor 0 with deepest 2 gives 1 and 2.
TEST_F(ScrollsTest, TransferListsTheFloorsReachedButTheOneSheIsOn) {
    const struct {
        int32_t floor, deepest;
        std::vector<int32_t> ids;
    } cases[] = {
        {3, 3, {1, 2}},
        {1, 1, {-1}},
        {0, 0, {-1}},
        {0, 2, {1, 2}},
        // Floors past 10 have no destination.
        {4, 12, {1, 2, 3, 5, 6, 7, 8, 9, 10}},
    };
    for (const auto& c : cases) {
        const std::vector<CommandItem> entries =
            ItemScrollOfTransfer::FloorEntries(c.floor, c.deepest);
        std::vector<int32_t> ids;
        for (const CommandItem& entry : entries) {
            ids.push_back(entry.id);
            EXPECT_EQ(entry.label, entry.id < 0 ? std::u16string(u"移動しない")
                                                : FormatWide(u"地下%d階", entry.id));
            // Every positive entry has a destination; 10 is the last floor that maps to a class.
            EXPECT_FALSE(entry.id > 0 && ItemScrollOfTransfer::Destination(entry.id).empty());
        }
        EXPECT_EQ(ids, c.ids) << "floor " << c.floor << " deepest " << c.deepest;
    }
    EXPECT_EQ(ItemScrollOfTransfer::Destination(10), u"EventMapD10");
    EXPECT_EQ(ItemScrollOfTransfer::Destination(11), u"");
}

TEST_F(ScrollsTest, TransferMenuOpensOnceTheWindowHasClosedAndStayingOrCancellingKeepsIt) {
    // On floor 1 with deepest 1, the menu holds only -1.
    InScene(u"EventMapD01");
    DeepestFloorReached = 1;
    ItemBase* scroll = Give(u"ItemScrollOfTransfer");
    auto* transfer = dynamic_cast<ItemScrollOfTransfer*>(scroll->GetBehaviour().Get());
    ASSERT_NE(transfer, nullptr);
    // Recorded before the menu, so the test can check that its mode is popped again.
    const size_t depth = map_->GetModeStackSize();
    // Decide on the only entry, "移動しない", or cancel.
    for (int32_t key : {kDecideBit, kCancelBit}) {
        SCOPED_TRACE(key);
        // Use closes the item window and only hands back the action; the menu opens when the
        // action is called.
        ItemExtensionProc::AfterCloseAction after = Use(scroll);
        ASSERT_NE(after, nullptr);
        EXPECT_TRUE(Live<CommandWindow>().empty()) << "nothing opens before the window closes";
        after(scroll);
        EXPECT_EQ(map_->GetMapMode(), 16);
        ASSERT_EQ(Live<CommandWindow>().size(), 1u);
        EXPECT_EQ(Live<CommandWindow>()[0]->GetX(), 300);
        EXPECT_EQ(Live<CommandWindow>()[0]->GetY(), 150);
        ASSERT_EQ(Live<TitleWindow>().size(), 1u);
        // The transfer keeps its title window until the menu closes, then drops it.
        EXPECT_EQ(transfer->GetTitleWindow(), Live<TitleWindow>()[0]);
        Choose(key);
        EXPECT_TRUE(Live<CommandWindow>().empty());
        EXPECT_EQ(map_->GetModeStackSize(), depth) << "the menu's mode is popped";
        EXPECT_TRUE(Live<TitleWindow>().empty());
        EXPECT_EQ(transfer->GetTitleWindow(), nullptr);
        // Deciding on -1 and cancelling both keep the scroll and start no label.
        EXPECT_TRUE(Owns(scroll));
        EXPECT_NE(PlayerScript().label, u"*転送の巻物");
    }
}

TEST_F(ScrollsTest, ChoosingAFloorStartsTheTransferWithItsSceneAndSpendsTheScroll) {
    InScene(u"EventMapD03");
    DeepestFloorReached = 3;
    ItemBase* scroll = Give(u"ItemScrollOfTransfer");
    // Calls the after action at once, as the window would on closing.
    Use(scroll)(scroll);
    ASSERT_EQ(Live<CommandWindow>().size(), 1u);
    // The item window is gone by the time of the choice: her list holds the scroll's last handle.
    selected_.clear();
    // Floors 1 and 2: down to the second.
    Choose(kDecideBit, kDownBit);
    EXPECT_EQ(PlayerScript().scriptKey, u"アイテム使用");
    EXPECT_EQ(PlayerScript().label, u"*転送の巻物");
    // Choosing floor 2 reaches the script as its class name through Destination, in the variable
    // next_floor_class_name.
    const ThreeTypesHolder* floor = FindParam(PlayerScript().variables, u"next_floor_class_name");
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->GetString(), u"EventMapD02");
    // Spent only after the choice; the previous test shows that staying keeps it.
    EXPECT_EQ(HeroineItemList(*player_).size(), 0u) << "the scroll is spent";
    EXPECT_EQ(window_.Get()->GetText(), u"「ItemScrollOfTransfer」を使った。");
    EXPECT_TRUE(Live<TitleWindow>().empty());
}

TEST_F(ScrollsTest, ReturnIsKeptOnTheFieldAndSpentBelow) {
    InScene(u"EventMapGround");
    ItemBase* scroll = Give(u"ItemScrollOfReturn");
    // Set beforehand, so the check sees the text actually replaced.
    window_.Get()->SetText(u"「帰還の巻物」を使った。");
    ItemExtensionProc::AfterCloseAction after = Use(scroll);
    ASSERT_NE(after, nullptr);
    after(scroll);
    EXPECT_TRUE(Owns(scroll));
    EXPECT_EQ(window_.Get()->GetText(), u"すでに地上にいる");
    EXPECT_NE(PlayerScript().label, u"*帰還の巻物");

    // Floor 3 has a floor number, so Return takes the path below ground.
    InScene(u"EventMapD03");
    scroll = Give(u"ItemScrollOfReturn");
    after = Use(scroll);
    // Below ground, the return scroll is removed by Use itself, before its after action runs.
    EXPECT_FALSE(Owns(scroll));
    after(scroll);
    EXPECT_EQ(PlayerScript().label, u"*帰還の巻物");
    EXPECT_EQ(PlayerScript().scriptKey, u"アイテム使用");
}

TEST_F(ScrollsTest, EachScrollOfPainIsSpentAndStartsItsOwnLabel) {
    const struct {
        const char16_t* id;
        const char16_t* label;
    } cases[] = {
        {u"ItemScrollOfPain_Dark", u"*厄災の巻物(闇)"},
        {u"ItemScrollOfPain_Earth", u"*厄災の巻物(土)"},
        {u"ItemScrollOfPain_Fire", u"*厄災の巻物(火)"},
        {u"ItemScrollOfPain_Light", u"*厄災の巻物(光)"},
        {u"ItemScrollOfPain_NoAttribute", u"*厄災の巻物(無属性)"},
        {u"ItemScrollOfPain_Thunder", u"*厄災の巻物(雷)"},
        {u"ItemScrollOfPain_Water", u"*厄災の巻物(水)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.id));
        ItemBase* scroll = Give(c.id);
        auto* pain = dynamic_cast<ItemScrollOfPain*>(scroll->GetBehaviour().Get());
        ASSERT_NE(pain, nullptr);
        EXPECT_EQ(std::u16string(pain->EventLabel()), c.label);
        // Other commands do nothing.
        bool close = false;
        // A null out pointer for the action is accepted here.
        pain->OnCommand(player_, 16, &close, nullptr);
        EXPECT_TRUE(Owns(scroll));
        ItemExtensionProc::AfterCloseAction after = Use(scroll);
        EXPECT_FALSE(Owns(scroll));
        ASSERT_NE(after, nullptr);
        after(scroll);
        EXPECT_EQ(PlayerScript().label, c.label);
    }
}

TEST_F(ScrollsTest, PainStrikesEveryHittableEnemyWhereverItStandsButNeverABox) {
    player_->SetAttackMultiplier(15.0);
    // Inside the ground, behind the walls: struck all the same.
    auto* buried = Add<StruckTarget>(map_, 300, kGround + 20);
    auto* invincible = Add<StruckTarget>(map_, 200, kGround - 1);
    invincible->group = 0x108;
    auto* unhittable = Add<StruckTarget>(map_, 220, kGround - 1);
    unhittable->SetHittable(false);
    // The box holds a herb; the strike must neither open it nor shake it.
    RefObj<TreasureBox> box(new TreasureBox(0, MakeOwnedItem(u"ItemHerb")));
    box.Get()->SetX(64);
    box.Get()->SetY(kGround - 1);
    map_->AddSprite(box.CopyAsBase<Sprite>());
    // The targets and the box run one frame before the strike arrives.
    Step();

    ParamMap params;
    params.emplace(u"attribute", ThreeTypesHolder(std::u16string(u"Wood")));
    // Built by name through InstanceGenerator; the info carries the attribute parameter.
    RefObj<Sprite> strike = InstanceGenerator::Create(
                                u"ItemScrollOfPainEntity",
                                RefObj<SendValue>(new CommonUse::SpriteGeneratorInfo(u"", params)))
                                .CastToSprite();
    ASSERT_NE(strike.Get(), nullptr);
    map_->AddSprite(strike);
    // The strike lives kLifetime frames and has left the map by the end of them.
    Step(ItemScrollOfPainEntity::kLifetime);
    // Every frame, as nothing here turns invincible; 15 x 0.5 = 7.5, truncated.
    EXPECT_EQ(buried->powers, std::vector<int32_t>(ItemScrollOfPainEntity::kLifetime, 7));
    EXPECT_EQ(buried->attributes.front(), 8);
    EXPECT_TRUE(invincible->powers.empty());
    EXPECT_TRUE(unhittable->powers.empty());
    EXPECT_EQ(box.Get()->GetState(), TreasureBox::kClosed);
    EXPECT_EQ(box.Get()->GetShake(), 0);
    EXPECT_TRUE(strike.Get()->IsRemoved()) << "gone after 10 frames";

    // A weak heroine still strikes for 1; no attribute parameter strikes with none.
    player_->SetAttackMultiplier(1.0);
    buried->powers.clear();
    buried->attributes.clear();
    // Made without any info, so it carries no attribute parameter.
    map_->AddSprite(InstanceGenerator::Create(u"ItemScrollOfPainEntity").CastToSprite());
    Step();
    // With multiplier 1 the power is 0.5 truncated to 0, which is raised to the minimum of 1.
    EXPECT_EQ(buried->powers, std::vector<int32_t>{1});
    EXPECT_EQ(buried->attributes, std::vector<int32_t>{0});
}

// The cases show the power is half the attack, truncated and held in [1, INT32_MAX]: 15 gives 7,
// while -8 and NaN give 1, and 1e300 and infinity give INT32_MAX.
TEST_F(ScrollsTest, TheStrikeHoldsAnyAttackToTheIntegerRange) {
    const struct {
        double attack;
        int32_t power;
    } cases[] = {{15.0, 7},
                 {1.0, 1},
                 {-8.0, 1},
                 {1e300, INT32_MAX},
                 {std::numeric_limits<double>::infinity(), INT32_MAX},
                 {std::numeric_limits<double>::quiet_NaN(), 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(ItemScrollOfPainEntity::StrikePower(c.attack), c.power) << c.attack;
    }
}

// Every scroll is used with both out pointers null. The floor-3 scene sends return and transfer
// down their below-ground paths.
TEST_F(ScrollsTest, EveryScrollTakesUseWithoutOutParameters) {
    InScene(u"EventMapD03");
    std::vector<std::u16string> ids = {u"ItemScrollOfTransfer", u"ItemScrollOfReturn"};
    ids.insert(ids.end(), std::begin(kPainScrolls), std::end(kPainScrolls));
    for (const std::u16string& id : ids) {
        SCOPED_TRACE(ToUtf8(id));
        ItemBase* scroll = Give(id);
        scroll->GetBehaviour().Get()->OnCommand(player_, kUseCommand, nullptr, nullptr);
    }
}

TEST_F(ScrollsTest, TheStrikeFlashesEveryOtherFrameInItsAttributesColour) {
    const struct {
        const char16_t* attribute;
        // The flash is a full 800x600 fill. Dark subtracts white; Nothing and Physical fall back
        // to Fire's red.
        int blend; // 2 adds, 3 subtracts
        int r, g, b;
    } cases[] = {
        {u"Fire", 2, 255, 0, 0},     {u"Water", 2, 0, 0, 255},     {u"Thunder", 2, 255, 255, 0},
        {u"Wood", 2, 100, 255, 100}, {u"Light", 2, 255, 255, 255}, {u"Dark", 3, 255, 255, 255},
        {u"Nothing", 2, 255, 0, 0},  {u"Physical", 2, 255, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.attribute));
        ParamMap params;
        params.emplace(u"attribute", ThreeTypesHolder(std::u16string(c.attribute)));
        map_->AddSprite(InstanceGenerator::Create(
                            u"ItemScrollOfPainEntity",
                            RefObj<SendValue>(new CommonUse::SpriteGeneratorInfo(u"", params)))
                            .CastToSprite());
        const std::string fill =
            "FillRectangle(0,0,800,600," + std::to_string(PackColor(c.r, c.g, c.b)) + ")";
        const std::string blend = "SetDrawBlendMode(" + std::to_string(c.blend) + ",100)";
        std::vector<int> flashes;
        for (int frame = 1; frame <= ItemScrollOfPainEntity::kLifetime + 1; ++frame) {
            // Only these two calls are recorded, and the log is taken after each Step, so each
            // frame's calls stand alone.
            kit::headless::RecordCalls({"SetDrawBlendMode", "FillRectangle"});
            Step();
            kit::headless::StopRecording();
            const std::vector<std::string> calls = kit::headless::TakeCallLog();
            for (size_t k = 0; k < calls.size(); ++k) {
                if (calls[k].starts_with("FillRectangle(0,0,800,600,")) {
                    EXPECT_EQ(calls[k], fill);
                    // The blend mode must be set by the call just before the fill.
                    EXPECT_TRUE(k > 0 && calls[k - 1] == blend) << calls[k - 1];
                    flashes.push_back(frame);
                }
            }
        }
        // Flashes come on even frames only; the frame after kLifetime draws none.
        EXPECT_EQ(flashes, (std::vector<int>{2, 4, 6, 8, 10}));
    }
}

} // namespace
