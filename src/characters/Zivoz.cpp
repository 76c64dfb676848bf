#include "characters/Zivoz.h"

#include "framework/Globals.h"
#include "framework/HeroineServices.h"

#include <typeinfo>

namespace {

void RegisterZivoz() {
    InstanceGenerator::Register<Zivoz>(u"Zivoz");
}

const InstanceGenerator::Registrar registrar(&RegisterZivoz);

} // namespace

Zivoz::Zivoz() {
    PlayerHeroine = this;
}

Zivoz::~Zivoz() {
    // A newer player may already have taken her place.
    if (PlayerHeroine == this) {
        PlayerHeroine = nullptr;
    }
}

std::u16string PlayerClassName() {
    return InstanceGenerator::GetClassName(typeid(Zivoz));
}
