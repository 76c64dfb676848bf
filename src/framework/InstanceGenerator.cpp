#include "framework/InstanceGenerator.h"

#include "base/Log.h"
#include "framework/EventExecuter.h"

#include <vector>

namespace {

// Filled while the program starts, before main; built on first use so that the order in which
// the files' static objects are built does not matter.
std::vector<void (*)()>& Registrars() {
    static std::vector<void (*)()> registrars;
    return registrars;
}

} // namespace

InstanceGenerator::Registrar::Registrar(void (*registerClasses)()) {
    Registrars().push_back(registerClasses);
}

void InstanceGenerator::Initialize() {
    registry_.clear();
    // Every creatable class is registered by its subsystem's registrar, and only there.
    // Classes that read a CommonUse::SpriteGeneratorInfo pass their own creator.
    for (void (*registerClasses)() : Registrars()) {
        registerClasses();
    }
    initialized_ = true;
}

void InstanceGenerator::RequireInitialized() {
    if (!initialized_) {
        LogFatal(u"InstanceGeneratorクラスが初期化されていません");
    }
}

RefObj<InstanceGenerator> InstanceGenerator::Create(const std::u16string& className,
                                                    RefObj<SendValue> sendValue) {
    RequireInitialized();
    auto it = registry_.find(className);
    if (it == registry_.end()) {
        return RefObj<InstanceGenerator>();
    }
    return it->second.creator(std::move(sendValue));
}

std::u16string InstanceGenerator::GetClassName(const std::type_info& type) {
    RequireInitialized();
    for (const auto& [name, entry] : registry_) {
        if (entry.typeName == type.name()) {
            return name;
        }
    }
    return {};
}

std::u16string RegisteredSceneClassName(const EventExecuter& scene) {
    return InstanceGenerator::GetClassName(typeid(scene));
}
