/*
 * Registers the ending's Zivoz figure for creation by class name and gives it the zivoz sprite
 * character.
 */
#include "scenes/ZivozEnding.h"

#include "data/SpriteCharacter.h"

namespace {

void RegisterZivozEnding() {
    InstanceGenerator::Register<ZivozEnding>(u"ZivozEnding");
}

const InstanceGenerator::Registrar registrar(&RegisterZivozEnding);

} // namespace

ZivozEnding::ZivozEnding() {
    SetCharacter(FindSpriteCharacter(u"zivoz"));
}
