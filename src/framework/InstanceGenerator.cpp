#include "framework/InstanceGenerator.h"

#include "framework/Log.h"
#include "scenes/EventTitle.h"

void InstanceGenerator::Initialize() {
    registry_.clear();
    // Every creatable class is registered here, and only here. Classes that read a
    // CommonUse::SpriteGeneratorInfo pass their own creator.
    Register<EventTitle>(u"EventTitle");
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
