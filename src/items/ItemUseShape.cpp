/*
 * Shows an item's icon. The factory reads the id from the generator's "item" parameter, and the
 * constructor looks up its image name in the item table. Update then draws the image, or removes
 * the sprite when there is none.
 */
#include "items/ItemUseShape.h"

#include "data/SpriteCharacter.h"
#include "data/TaskListFactory.h"
#include "framework/SpriteGeneratorInfo.h"
#include "world/SimpleEffect.h"

#include <vector>

namespace {

RefObj<InstanceGenerator> CreateShape(RefObj<SendValue> value) {
    std::u16string id;
    // Any other value type, or a missing parameter, leaves the id empty, which yields a shape that
    // removes itself.
    if (const auto* info = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(value.Get())) {
        if (const ThreeTypesHolder* item = FindParam(info->params, u"item")) {
            id = item->GetString();
        }
    }
    value.Release();
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(new ItemUseShape(id)));
}

void RegisterShape() {
    InstanceGenerator::Register<ItemUseShape>(u"ItemUseShape", &CreateShape);
}
const InstanceGenerator::Registrar registrar(&RegisterShape);

} // namespace

ItemUseShape::ItemUseShape(const std::u16string& itemId) : itemId_(itemId) {
    SetCharacter(FindSpriteCharacter(u"item"));
    if (itemId_.empty()) {
        return;
    }
    std::vector<ParamMap> rows;
    if (SelectTableRows(u"アイテム一覧", u"#item", {{u"id", itemId_}}, rows, true)) {
        // Only the first matching row is read.
        if (const ThreeTypesHolder* image = FindParam(rows.front(), u"image_name")) {
            imageName_ = image->GetString();
        }
    }
}

void ItemUseShape::Update() {
    if (imageName_.empty()) {
        // Taken off the map on its first update when no image name was found.
        Effects::RemoveFromMap(*this);
        return;
    }
    SetImage(imageName_, 0);
}
