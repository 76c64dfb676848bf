// For tests that make items by id: a small item table loaded without touching the common store,
// and an "item" character with an icon for each row. Include with tests/framework and
// tests/items on the include path and link qmwriters.
#pragma once

#include "WorldFixture.h"
#include "data/TaskListFactory.h"
#include "items/ItemDefinition.h"
#include "writers/ContainerWriter.h"

#include <string>
#include <vector>

// The sample game's rows (ids ItemKnife, ItemDiary, ItemHerb, ItemBread, ItemWaterBottle,
// ItemLeatherArmor, ItemInnNight), as stored in "アイテム一覧".
inline std::vector<std::u16string> SampleItemRows() {
    return {
        u"#item\\:id\\=ItemKnife\\,name\\=ナイフ\\,description\\=投げて使う小さな刃。\\,price\\=30"
        u"\\,command\\=Equip/Drop\\,image_name\\=アイテム_ナイフ\\,item_type\\=Weapon\\,power\\=3"
        u"\\,wait_after_attack\\=8\\,attack_range\\=Long\\,allow_duplicate\\=1",
        u"#item\\:id\\=ItemDiary\\,name\\=日記\\,description\\=旅を記録できる。\\,price\\=0"
        u"\\,command\\=Load\\,image_name\\=アイテム_日記\\,item_type\\=ConsumptionItem"
        u"\\,allow_duplicate\\=0\\,show_item_execute_message\\=0",
        u"#item\\:id\\=ItemHerb\\,name\\=薬草\\,description\\=体力を3割回復する。\\,price\\=20"
        u"\\,command\\=Use/Drop\\,image_name\\=アイテム_薬草\\,item_type\\=HealItem"
        u"\\,hp_heal\\=0.3\\,allow_duplicate\\=1",
        u"#item\\:id\\=ItemBread\\,name\\=パン\\,description\\=空腹を半分回復する。\\,price\\=15"
        u"\\,command\\=Eat/Drop\\,image_name\\=アイテム_パン\\,item_type\\=HealItem"
        u"\\,food_heal\\=0.5\\,poo_increase\\=0.002\\,allow_duplicate\\=1",
        u"#item\\:id\\=ItemWaterBottle\\,name\\=水筒\\,description\\=渇きを半分いやす。\\,price\\="
        u"10"
        u"\\,command\\=Drink/Drop\\,image_name\\=アイテム_水筒\\,item_type\\=HealItem"
        u"\\,water_heal\\=0.5\\,pee_increase\\=0.002\\,allow_duplicate\\=1",
        u"#item\\:id\\=ItemLeatherArmor\\,name\\=革の鎧\\,description\\=体を守る軽い鎧。"
        u"\\,price\\=80\\,command\\=Equip/Drop\\,image_name\\=アイテム_革の鎧"
        u"\\,item_type\\=Protector\\,power\\=2\\,allow_duplicate\\=0",
        u"#item\\:id\\=ItemInnNight\\,name\\=一泊\\,description\\=宿屋で一晩休む。\\,price\\=30"
        u"\\,command\\=Drop\\,image_name\\=アイテム_一泊\\,item_type\\=ConsumptionItem"
        u"\\,allow_duplicate\\=1",
    };
}

// A store holding one entry of the statements (joined by the two-backslash separator).
inline void FillTestStore(TaskListFactory& store, const std::u16string& entry,
                          const std::vector<std::u16string>& statements) {
    std::u16string body;
    for (size_t i = 0; i < statements.size(); ++i) {
        body += (i == 0 ? u"" : u"\\\\") + statements[i];
    }
    const writers::Bytes bytes = writers::BuildContainer({{entry, body}});
    store.Clear();
    store.FillFromBytes(u"test", bytes.data(), bytes.size());
    store.Convert(1);
}

// Replaces the item table with the rows (statements of "アイテム一覧").
inline void LoadTestItems(const std::vector<std::u16string>& rows = SampleItemRows()) {
    ItemDefinitionList.clear();
    TaskListFactory store;
    FillTestStore(store, u"アイテム一覧", rows);
    LoadItemDefinitions(store);
}

// Replaces the item table with one plain row for each id (a consumable "Drop" item whose picture
// is "アイテム_" and the id), for tests that only need the ids to exist.
inline void LoadTestItemIds(const std::vector<std::u16string>& ids) {
    std::vector<std::u16string> rows;
    for (const std::u16string& id : ids) {
        rows.push_back(u"#item\\:id\\=" + id + u"\\,name\\=" + id +
                       u"\\,description\\=\\,price\\=0" +
                       u"\\,command\\=Drop\\,image_name\\=アイテム_" + id +
                       u"\\,item_type\\=ConsumptionItem\\,allow_duplicate\\=1");
    }
    LoadTestItems(rows);
}

inline void ForgetTestItems() {
    ItemDefinitionList.clear();
}

// "item" with a 16 x 16 icon for every row of the table loaded now, picture i in its own grey,
// so that icon handles tell the rows apart; replaces an "item" registered before. Needs a running
// controller (World).
inline SpriteCharacter* RegisterTestItemCharacter() {
    SpriteCharacterRegistry::Entries().erase(u"item");
    writers::CharacterSource source;
    for (const ItemDefinition& definition : ItemDefinitionList) {
        const auto number = static_cast<int16_t>(source.definitions.size());
        source.definitions.emplace_back();
        source.pictures.push_back(
            World::Solid(16, 16, 0x101010u * static_cast<uint32_t>(number + 1)));
        source.animations.push_back({definition.imageName, {number}, {}});
    }
    return World::Register(u"item", source);
}
