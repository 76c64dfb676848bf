/*
 * Registers EndingSpaceSprite by class name so generators can create it.
 */
#include "scenes/EndingSpaceSprite.h"

namespace {

void RegisterEndingSpace() {
    InstanceGenerator::Register<EndingSpaceSprite>(u"EndingSpaceSprite");
}

const InstanceGenerator::Registrar registrar(&RegisterEndingSpace);

} // namespace
