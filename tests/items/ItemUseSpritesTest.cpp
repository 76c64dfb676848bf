// The sprites of the item events: the glow's flicker and growth and its 60 frames, and an item's
// icon shown on its own, which leaves at once without a known item.
#include "MapItemWorld.h"

#include "framework/SpriteGeneratorInfo.h"
#include "items/ItemUseShape.h"
#include "items/ItemUseShining.h"

namespace {

// Fixture over MapItemWorld for the item event sprites. SetUp stores the sample rows as the
// "アイテム一覧" entry, which is where the shape reads its table. It then registers an "item" character
// with the icons. Every sprite that Generate makes is kept in held_ until TearDown clears it,
// before the base teardown runs.
class ItemUseSpritesTest : public MapItemWorld {
protected:
    void SetUp() override {
        MapItemWorld::SetUp();
        // The shape reads the table from the store.
        std::u16string table;
        for (const std::u16string& row : SampleItemRows()) {
            // The rows are joined with the same two-backslash separator that FillTestStore uses,
            // so the staged entry holds one statement per row.
            table += (table.empty() ? u"" : u"\\\\") + row;
        }
        Stage({{u"アイテム一覧", table}});
        // The icons are built from whatever ItemDefinitionList holds at this moment, not from the
        // table just staged.
        RegisterItemPictures();
    }
    void TearDown() override {
        held_.clear();
        MapItemWorld::TearDown();
    }
    // "item" with the icons and the glow.
    static void RegisterItemPictures() {
        writers::CharacterSource s;
        const auto add = [&s](const std::u16string& name) {
            const auto number = static_cast<int16_t>(s.definitions.size());
            s.definitions.emplace_back();
            // Each picture gets its own colour: 0x102030 times (number + 1). That gives 0x102030
            // for the first picture and 0x204060 for the second. Because of this, an icon's image
            // handle identifies which animation it came from.
            s.pictures.push_back(Solid(16, 16, 0x102030u * static_cast<uint32_t>(number + 1)));
            s.animations.push_back({name, {number}, {}});
        };
        for (const ItemDefinition& definition : ItemDefinitionList) {
            add(definition.imageName);
        }
        // The glow animation is added after every icon, so its definition number comes right after
        // theirs.
        add(u"アイテム使用時の輝き");
        Register(u"item", s);
    }
    // Made by name as "#generate_sprite" makes it, with the params given (none: no value).
    template <class T> T* Generate(const std::u16string& className, const ParamMap* params) {
        // With no params the generator gets an empty value. This differs from a ParamMap with no
        // "item" key, and the shape test checks both cases.
        RefObj<SendValue> value;
        if (params) {
            value = RefObj<SendValue>(new CommonUse::SpriteGeneratorInfo(className, *params));
        }
        RefObj<Sprite> sprite = InstanceGenerator::Create(className, value).CastToSprite();
        EXPECT_NE(sprite.Get(), nullptr);
        map_->AddSprite(sprite);
        held_.push_back(sprite);
        // The cast gives null when the created sprite is not a T, so callers assert on the result
        // before using it.
        return dynamic_cast<T*>(sprite.Get());
    }

    std::vector<RefObj<Sprite>> held_;
};

TEST_F(ItemUseSpritesTest, ShiningFlickersGrowsFromItsBaseAndLeavesAfterSixtyUpdates) {
    ItemUseShining* glow = Generate<ItemUseShining>(u"ItemUseShining", nullptr);
    ASSERT_NE(glow, nullptr);
    // Before any command: scale 1 flickering to 0.8.
    std::vector<double> scales;
    for (int i = 0; i < 3; ++i) {
        Step();
        scales.push_back(glow->GetScale());
    }
    // With no command sent, the scale alternates 1.0 and 0.8 on successive updates.
    EXPECT_EQ(scales, (std::vector<double>{1.0, 0.8, 1.0}));
    EXPECT_EQ(glow->GetAlpha(), ItemUseShining::kAlpha);
    EXPECT_NE(glow->GetCurrentDefinition(), nullptr);

    glow->ReceiveShortCommand(u"base_extent", ThreeTypesHolder(std::u16string(u"2")));
    glow->ReceiveShortCommand(u"auto_expand_mode", ThreeTypesHolder());
    // An unknown command name is sent to show that it changes nothing in the scale sequence that
    // follows.
    glow->ReceiveShortCommand(u"no_such_command", ThreeTypesHolder(std::u16string(u"9")));
    scales.clear();
    for (int i = 0; i < 5; ++i) {
        Step();
        scales.push_back(glow->GetScale());
    }
    // These values fit an extent that grows by the base 2 each update (2, 4, 6, 8, 10), with every
    // second update multiplied by the 0.8 flicker (4 × 0.8 = 3.2, 8 × 0.8 = 6.4).
    const std::vector<double> expected = {2.0, 3.2, 6.0, 6.4, 10.0};
    ASSERT_EQ(scales.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(scales[i], expected[i]) << i;
    }
    // 60 updates counted from the command, not from its creation.
    Step(ItemUseShining::kLifetime - 6);
    EXPECT_FALSE(glow->IsRemoved());
    Step();
    EXPECT_TRUE(glow->IsRemoved());
    Step();
    EXPECT_EQ(CountOnMap<ItemUseShining>(), 0u);
}

TEST_F(ItemUseSpritesTest, ShapeShowsTheItemsIconAndLeavesWithoutAKnownItem) {
    const auto params = [](const char16_t* item) {
        ParamMap p;
        p.emplace(u"item", ThreeTypesHolder(std::u16string(item)));
        return p;
    };
    const ParamMap knife = params(u"ItemKnife"), unknown = params(u"ItemNoSuchThing");
    const ParamMap none;
    ItemUseShape* shown = Generate<ItemUseShape>(u"ItemUseShape", &knife);
    ItemUseShape* notInTable = Generate<ItemUseShape>(u"ItemUseShape", &unknown);
    ItemUseShape* withoutItem = Generate<ItemUseShape>(u"ItemUseShape", &none);
    // The four shapes cover a known id, an id missing from the table, params without "item", and
    // no value at all. All four are created before the single Step.
    ItemUseShape* withoutValue = Generate<ItemUseShape>(u"ItemUseShape", nullptr);
    Step();
    EXPECT_EQ(shown->GetImageName(), u"アイテム_ナイフ");
    EXPECT_FALSE(shown->IsRemoved());
    EXPECT_EQ(
        shown->GetImageHandle(),
        FindSpriteCharacter(u"item")
            ->GetDefinition(
                FindSpriteCharacter(u"item")->GetAnimation(u"アイテム_ナイフ").definitionNumbers[0])
            ->image.handle);
    // Each case without a usable item ends after one update with no image name.
    for (ItemUseShape* gone : {notInTable, withoutItem, withoutValue}) {
        EXPECT_TRUE(gone->GetImageName().empty());
        EXPECT_TRUE(gone->IsRemoved());
    }
    // The id is kept as given even when the table has no such row.
    EXPECT_EQ(notInTable->GetItemId(), u"ItemNoSuchThing");
}

} // namespace
