/*
 * Checks how an owned item is built from its id. It looks up the id's record in the item list and
 * takes its icon from the first frame of the animation named in the record, on the registered item
 * character. When a class registered under the id is an item behaviour, the item gets its own
 * instance of that class. The tests also cover a missing picture or id, FindItemById's first-match
 * lookup, and the command message, which goes to the scene's message window or, without one, to
 * the log. SetUp loads the sample items and registers the item character; TearDown releases the
 * window, forgets the items and re-initializes the registrations.
 */
#include "ItemTestSupport.h"
#include "ScenarioFixture.h"

#include "data/AnimationInformationTable.h"
#include "framework/InstanceGenerator.h"
#include "items/ItemBase.h"
#include "ui/MessageWindow.h"

#include <vector>

namespace {

// Counts live instances of both test classes, so a test can see when the items create their
// behaviours and when those behaviours are destroyed.
int gBehavioursAlive = 0;

// Derives from ItemExtensionProc as well as InstanceGenerator, so an item built from an id
// registered with this class keeps the instance as its behaviour.
class TestBehaviour : public ItemExtensionProc, public InstanceGenerator {
public:
    TestBehaviour() { ++gBehavioursAlive; }
    ~TestBehaviour() override { --gBehavioursAlive; }
};

// Registered under an item id, but no behaviour.
class NotABehaviour : public InstanceGenerator {
public:
    NotABehaviour() { ++gBehavioursAlive; }
    ~NotABehaviour() override { --gBehavioursAlive; }
};

class ItemBaseTest : public ScenarioWorld {
protected:
    void SetUp() override {
        ScenarioWorld::SetUp();
        // Re-initialized here and again in TearDown, so classes one test registers do not carry
        // over into the next.
        InstanceGenerator::Initialize();
        LoadTestItems();
        item_ = RegisterTestItemCharacter();
    }
    void TearDown() override {
        CurrentMessageWindow.Release();
        ForgetTestItems();
        InstanceGenerator::Initialize();
        ScenarioWorld::TearDown();
    }
    // The picture of the definition that the animation's first frame shows.
    int32_t IconOf(const std::u16string& animation) const {
        // Frame 0 of the animation names a definition; that definition's image handle is the icon
        // an item showing this animation should report.
        const int16_t number = item_->GetAnimation(animation).definitionNumbers[0];
        return item_->GetDefinition(number)->image.handle;
    }

    SpriteCharacter* item_ = nullptr;
};

TEST_F(ItemBaseTest, AnItemByIdHasItsRecordAndTheIconOfItsPicture) {
    ItemBase knife(u"ItemKnife");
    ItemBase armour(u"ItemLeatherArmor");
    // Both sides are pointers, so the item refers to the record held in the loaded list.
    EXPECT_EQ(knife.GetDefinition(), FindItemDefinition(u"ItemKnife"));
    EXPECT_EQ(knife.GetId(), u"ItemKnife");
    EXPECT_EQ(knife.GetCharacter(), item_);
    EXPECT_EQ(knife.GetIconHandle(), IconOf(u"アイテム_ナイフ"));
    EXPECT_EQ(armour.GetIconHandle(), IconOf(u"アイテム_革の鎧"));
    EXPECT_NE(knife.GetIconHandle(), armour.GetIconHandle());
    EXPECT_NE(knife.GetIconHandle(), -1);
    EXPECT_NE(knife.GetBehaviour().Get(), nullptr) << "the knife's class";
    EXPECT_EQ(armour.GetBehaviour().Get(), nullptr) << "no class is registered under the id";
    EXPECT_EQ(knife.GetCurrentDefinition(), nullptr) << "an owned item is never on a map";
}

TEST_F(ItemBaseTest, APictureThatItemLacksThrowsAndAnUnknownIdEndsTheGame) {
    // This replaces the loaded list with one row, so ItemKnife is no longer a known id further
    // down.
    LoadTestItems({u"#item\\:id\\=ItemLost\\,name\\=x\\,description\\=x\\,price\\=0"
                   u"\\,item_type\\=HealItem\\,allow_duplicate\\=1\\,image_name\\=アイテム_無い"
                   u"\\,command\\=Use"});
    // The missing animation's name is written to the log before the exception leaves the
    // constructor.
    EXPECT_THROW(ItemBase lost(u"ItemLost"), AnimationInformationTable::NotFoundException);
    EXPECT_NE(GameLogLines().back().find("アイテム_無い"), std::string::npos);
    // An unknown id logs an error and ends the world by throwing WorldEnded; no empty item is
    // built.
    EXPECT_THROW(ItemBase unknown(u"ItemKnife"), WorldEnded);
    EXPECT_EQ(GameLogLines().back(), "error: ItemBase::ItemBase  unknown item id \"ItemKnife\"");
}

TEST_F(ItemBaseTest, AnAnimationWithoutFramesShowsDefinitionZero) {
    writers::CharacterSource source;
    source.definitions.resize(2);
    source.pictures = {World::Solid(16, 16, 0x202020), World::Solid(16, 16, 0x404040)};
    // One animation under the knife's picture name, with no frames at all.
    source.animations = {{u"アイテム_ナイフ", {}, {}}};
    // The existing item character is erased first, so Register builds a new one from this source.
    SpriteCharacterRegistry::Entries().erase(u"item");
    SpriteCharacter* item = Register(u"item", source);
    ItemBase knife(u"ItemKnife");
    // With no frame to read, the icon falls back to definition 0's picture.
    EXPECT_EQ(knife.GetIconHandle(), item->GetDefinition(0)->image.handle);
}

TEST_F(ItemBaseTest, EachItemOfARegisteredIdGetsItsOwnBehaviour) {
    // ItemBread is registered with a real behaviour class, ItemHerb with a class that is not a
    // behaviour.
    InstanceGenerator::Register<TestBehaviour>(u"ItemBread");
    InstanceGenerator::Register<NotABehaviour>(u"ItemHerb");
    {
        RefObj<ItemBase> first(new ItemBase(u"ItemBread"));
        RefObj<ItemBase> second(new ItemBase(u"ItemBread"));
        ItemExtensionProc* one = first.Get()->GetBehaviour().Get();
        ItemExtensionProc* two = second.Get()->GetBehaviour().Get();
        ASSERT_NE(one, nullptr);
        ASSERT_NE(two, nullptr);
        // Two items of one id get two distinct instances, and each instance reports its own item
        // as owner.
        EXPECT_NE(one, two);
        EXPECT_NE(dynamic_cast<TestBehaviour*>(one), nullptr);
        EXPECT_EQ(one->GetOwner(), first.Get());
        EXPECT_EQ(two->GetOwner(), second.Get());
        EXPECT_EQ(gBehavioursAlive, 2);

        RefObj<ItemBase> herb(new ItemBase(u"ItemHerb"));
        EXPECT_EQ(herb.Get()->GetBehaviour().Get(), nullptr);
        EXPECT_EQ(gBehavioursAlive, 2) << "the object that is no behaviour is gone at once";

        // A map item may outlive the owned item with its behaviour.
        RefObj<ItemExtensionProc> kept = first.Get()->GetBehaviour();
        // Releasing the item while the behaviour is still referenced leaves the behaviour alive
        // but resets its owner to null.
        first.Release();
        EXPECT_EQ(kept.Get(), one);
        EXPECT_EQ(one->GetOwner(), nullptr);
    }
    EXPECT_EQ(gBehavioursAlive, 0) << "the behaviours die with their items";
}

TEST_F(ItemBaseTest, FindItemByIdGivesTheFirstOfTheId) {
    LoadTestItemIds({u"A", u"B", u"C"});
    RegisterTestItemCharacter();
    std::vector<RefObj<ItemBase>> items;
    for (const char16_t* id : {u"B", u"A", u"A"}) {
        items.emplace_back(new ItemBase(id));
    }
    // Two items have id A; the first of them, at index 1, is returned. An id that no item has
    // gives end().
    EXPECT_EQ(FindItemById(items, u"A"), items.begin() + 1);
    EXPECT_EQ(FindItemById(items, u"B"), items.begin());
    EXPECT_EQ(FindItemById(items, u"C"), items.end());
}

TEST_F(ItemBaseTest, TheCommandMessageNamesTheItemAndWhatWasDone) {
    // The message window is added to the map and handed to CommonUse, because ShowCommandMessage
    // writes into the scene's window.
    MapScenarioCommon* map = MakeScenarioMap(EmptyMap(4, 3, 5));
    RegisterInfo();
    RefObj<MessageWindow> window(new MessageWindow(false, true, false, u"", 10.0, 10.0, -0.1));
    CommonUse::SetMessageWindow(window);
    map->AddSprite(window.CopyAsBase<Sprite>());
    map->Run();
    window.Get()->CloseImmediately();
    ItemBase bread(u"ItemBread");
    // Each single bit from 1 to 16 adds its verb after the quoted name; 32, the two-bit 3 and 0
    // leave only the name.
    const std::vector<std::pair<int32_t, std::u16string>> cases = {
        {1, u"「パン」を装備した。"},
        {2, u"「パン」を使った。"},
        {4, u"「パン」を食べた。"},
        {8, u"「パン」を飲んだ。"},
        {16, u"「パン」を捨てた。"},
        {32, u"「パン」"},
        {3, u"「パン」"},
        {0, u"「パン」"},
    };
    for (const auto& [command, text] : cases) {
        // Closed before each command, so the state check sees the window that this call opened
        // again.
        window.Get()->CloseImmediately();
        bread.ShowCommandMessage(command);
        EXPECT_EQ(window.Get()->GetText(), text) << command;
        EXPECT_EQ(window.Get()->GetState(), GeneralWindow::kOpening) << command;
    }
}

TEST_F(ItemBaseTest, WithoutAMessageWindowTheMessageIsOnlyLogged) {
    // This test sets up no message window, so the message is logged as an error instead.
    ItemBase bread(u"ItemBread");
    bread.ShowCommandMessage(4);
    EXPECT_EQ(GameLogLines().back(),
              "error: ItemBase::ShowCommandMessage  the scene has no message window");
}

} // namespace
