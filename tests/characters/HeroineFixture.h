// A heroine on a small scenario map of a running controller: the player of the tests, and an
// attacker whose attack attribute the test chooses.
#pragma once

#include "ItemTestSupport.h"
#include "PlainHeroine.h"
#include "ScenarioFixture.h"
#include "characters/Heroine.h"
#include "framework/HeroineServices.h"
#include "framework/InstanceGenerator.h"

class TestHeroine : public PlainHeroine, public InstanceGenerator {
public:
    explicit TestHeroine(bool player = true) : PlainHeroine(player) {}
};

class TestAttacker : public Mover {
public:
    int32_t GetAttribute() const override { return attribute; }
    int32_t attribute = 64;
};

class HeroineWorld : public ScenarioWorld {
protected:
    void SetUp() override {
        ScenarioWorld::SetUp();
        InstanceGenerator::Initialize();
        InstanceGenerator::Register<TestHeroine>(u"TestHeroine");
        map_ = MakeScenarioMap(EmptyMap(8, 8, 5));
        ResetFlagArray(GameFlags);
        // The sample items, and the chakram that old records name as the broad sword.
        std::vector<std::u16string> rows = SampleItemRows();
        rows.push_back(u"#item\\:id\\=ItemChakram\\,name\\=チャクラム\\,description\\=\\,price\\=0"
                       u"\\,command\\=Equip\\,image_name\\=アイテム_ナイフ\\,item_type\\=Weapon"
                       u"\\,allow_duplicate\\=1");
        // Only for writing an old record: the game's table has no broad sword.
        rows.push_back(u"#item\\:id\\=ItemBroadSword\\,name\\=大剣\\,description\\=\\,price\\=0"
                       u"\\,command\\=Equip\\,image_name\\=アイテム_ナイフ\\,item_type\\=Weapon"
                       u"\\,allow_duplicate\\=1");
        LoadTestItems(rows);
        RegisterTestItemCharacter();
    }
    void TearDown() override {
        PartyList.clear();
        ForgetTestItems();
        ScenarioWorld::TearDown();
    }

    // A heroine at (x, y) on the map with the status of a new member; handle, when given,
    // receives a handle of hers.
    TestHeroine* Put(double x = 100, double y = 100, bool player = true,
                     RefObj<Sprite>* handle = nullptr) {
        auto* heroine = new TestHeroine(player);
        heroine->SetX(x);
        heroine->SetY(y);
        RefObj<Sprite> sprite(heroine);
        map_->AddSprite(sprite);
        heroine->ResetStatus();
        if (handle) {
            *handle = sprite;
        }
        return heroine;
    }
    static short& Flag(const std::u16string& name) {
        return GameFlags[static_cast<size_t>(CommonUse::GetGameFlagDef()->GetFlagID(name))];
    }
    static RefObj<ItemBase> Item(const std::u16string& id) { return MakeOwnedItem(id); }
    static void Own(Heroine& heroine, const std::u16string& id) {
        heroine.AddItem(nullptr, nullptr, nullptr, Item(id));
    }
    static std::vector<std::u16string> Ids(const Heroine& heroine) {
        std::vector<std::u16string> ids;
        for (const RefObj<ItemBase>& item : heroine.GetItemList()) {
            ids.push_back(ItemIdOf(*item.Get()));
        }
        return ids;
    }
    // The owned item at that place of her list.
    static ItemBase* At(const Heroine& heroine, size_t index) {
        return std::next(heroine.GetItemList().begin(), static_cast<long>(index))->Get();
    }

    MapBase* map_ = nullptr;
};
