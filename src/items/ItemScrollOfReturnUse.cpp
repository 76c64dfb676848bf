/*
 * Shows the scroll of return's icon from the "item" character for as long as the event keeps it.
 * The image is set again on every Update, always at frame 0.
 */
#include "items/ItemScrollOfReturnUse.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"

namespace {

const std::u16string kScroll = u"アイテム_帰還の巻物";
const AnimationUses kAnimations(u"item", {kScroll});

void RegisterReturnUse() {
    InstanceGenerator::Register<ItemScrollOfReturnUse>(u"ItemScrollOfReturnUse");
}
const InstanceGenerator::Registrar registrar(&RegisterReturnUse);

} // namespace

ItemScrollOfReturnUse::ItemScrollOfReturnUse() {
    SetCharacter(FindSpriteCharacter(u"item"));
}

void ItemScrollOfReturnUse::Update() {
    SetImage(kScroll, 0);
}
