#include "characters/Heroine.h"

#include "base/Log.h"
#include "framework/InstanceGenerator.h"
#include "framework/MapModes.h"
#include "framework/SceneChange.h"
#include "world/MapScenarioCommon.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

namespace {

// ActionableInCommandMode, Info and PartyMember: during the player's event only these update.
constexpr int32_t kEventMapMode = 0x814;

} // namespace

Heroine::~Heroine() = default;

int32_t Heroine::GetSpriteGroup() const {
    if (!IsPlayer()) {
        return 12;
    }
    return actionMode_ >= kDammage && actionMode_ <= kCommandModeExecuting ? 14 : 13;
}

void Heroine::Update() {
    if (actionMode_ == kCommandModeExecuting) {
        DoTFCmd();
    }
    if (IsPlayer()) {
        UpdateCamera(4);
    }
    deferredReleases_.clear();
}

void Heroine::InitOnStage() {
    RestoreState();
}

void Heroine::RestoreState() {
    const SceneChangeStateRecord& state = SceneChangeState;
    if (!state.startScriptKey.empty()) {
        const std::u16string& target = state.startScriptTarget;
        if (target == HeroineClassName(*this) || (target.empty() && IsPlayer())) {
            StartEvent(state.startScriptKey, state.startScriptLabel);
        }
    }
    if (IsPlayer()) {
        UpdateCamera(1);
    }
}

void Heroine::StartEvent(const std::u16string& key, const std::u16string& label) {
    actionMode_ = kCommandModeExecuting;
    StartScript(key, label);
    if (IsPlayer()) {
        PushMapMode(kEventMapMode);
    }
}

void Heroine::EndEvent() {
    actionMode_ = kStand;
    firstFrame_ = true;
    if (IsPlayer()) {
        PopMapMode();
    }
}

bool Heroine::DoPersonalCmd(TextFactoryCmdInfo& info) {
    // Her own commands come with her body; until then the base set takes the rest.
    TFCommandMoverCommon::DoPersonalCmd(info);
    return false;
}

void Heroine::UpdateCamera(int32_t divisor) {
    MapBase* map = CurrentMap.Get();
    const auto* scenario = dynamic_cast<const MapScenarioCommon*>(map);
    if (!scenario || divisor == 0) {
        return;
    }
    const MapPoint camera = map->GetCamera();
    const WorldRect& limits = scenario->GetCameraLimits();
    const double x = (GetX() - camera.x) / divisor + camera.x;
    const double y = (GetY() - 80.0 - camera.y) / divisor + camera.y;
    map->SetCameraX(std::clamp<double>(x, limits.left, limits.right));
    map->SetCameraY(std::clamp<double>(y, limits.top, limits.bottom));
    map->SetCameraZ(GetZ() - 0.5);
}

void Heroine::AddItem(ItemCallback onSuccess, ItemCallback onFailure, void* context,
                      RefObj<ItemBase> item) {
    if (!item.Get()) {
        LogFatal(u"AddItem 所持アイテムへの追加に失敗");
    }
    const bool down = actionMode_ >= kHp0Down1 && actionMode_ <= kGameOver;
    if (down || static_cast<int64_t>(items_.size()) >= itemCapacity_) {
        if (onFailure) {
            onFailure(context);
        }
        return;
    }
    items_.push_back(std::move(item));
    if (onSuccess) {
        onSuccess(context);
    }
}

void Heroine::RemoveItem(ItemBase* item) {
    const auto found = std::find_if(items_.begin(), items_.end(),
                                    [item](const RefObj<ItemBase>& h) { return h.Get() == item; });
    if (found == items_.end()) {
        return;
    }
    deferredReleases_.push_back(std::move(*found));
    items_.erase(found);
}

void Heroine::ResetStatus() {
    className_ = InstanceGenerator::GetClassName(typeid(*this));
    level_ = 1;
    experience_ = 0;
    attackMultiplier_ = 1.0;
    defenceMultiplier_ = 1.0;
    maxHitPoints_ = kDefaultMaximum;
    maxWater_ = kDefaultMaximum;
    maxFood_ = kDefaultMaximum;
    maxBladder_ = kDefaultMaximum;
    maxBowel_ = kDefaultMaximum;
    itemCapacity_ = kDefaultItemCapacity;
    FullRecovery();
}

void Heroine::FullRecovery() {
    hitPoints_ = maxHitPoints_;
    water_ = maxWater_;
    food_ = maxFood_;
    bladder_ = 0.0;
    bowel_ = 0.0;
}

DataHangar<unsigned char> SaveHeroineRecord(const Heroine&) {
    // Her record's fields come with her meters and items; until then she carries nothing.
    return {};
}

std::u16string HeroineClassName(const Heroine& heroine) {
    return InstanceGenerator::GetClassName(typeid(heroine));
}

int32_t HeroineCoins(const Heroine& heroine) {
    return heroine.GetCoins();
}

int32_t HeroineLevel(const Heroine& heroine) {
    return heroine.GetLevel();
}

ItemBase* HeroineWeapon(const Heroine& heroine) {
    return heroine.GetWeapon();
}

ItemBase* HeroineProtector(const Heroine& heroine) {
    return heroine.GetProtector();
}

const std::list<RefObj<ItemBase>>& HeroineItemList(const Heroine& heroine) {
    return heroine.GetItemList();
}

void HeroineAddItem(Heroine& heroine, ItemCallback onSuccess, ItemCallback onFailure, void* context,
                    RefObj<ItemBase> item) {
    heroine.AddItem(onSuccess, onFailure, context, std::move(item));
}

void HeroineRemoveItem(Heroine& heroine, ItemBase* item) {
    heroine.RemoveItem(item);
}

void HeroineUpdateCamera(Heroine& heroine, int32_t divisor) {
    heroine.UpdateCamera(divisor);
}

Heroine* SpriteAsHeroine(Sprite* sprite) {
    return dynamic_cast<Heroine*>(sprite);
}

void GetHeroinePosition(const Heroine& heroine, double& x, double& y) {
    x = heroine.GetX();
    y = heroine.GetY();
}

RefObj<Heroine> HeroineOf(const RefObj<InstanceGenerator>& object) {
    return object.CastToHeroine();
}

void ResetHeroineStatus(Heroine& heroine) {
    heroine.ResetStatus();
}

const Mover& HeroineMover(const Heroine& heroine) {
    return heroine;
}

int32_t HeroineActionMode(const Heroine& heroine) {
    return heroine.GetActionMode();
}

void HeroineGainExperience(Heroine&, const EnemyBase&) {
    // Experience and the level-up come with her meters.
}

void GetHeroineMeterValues(const Heroine& heroine, int32_t kind, double& max, double& value) {
    using Getter = double (Heroine::*)() const;
    static constexpr std::pair<Getter, Getter> kNeeds[] = {
        {&Heroine::GetMaxHitPoints, &Heroine::GetHitPoints},
        {&Heroine::GetMaxWater, &Heroine::GetWater},
        {&Heroine::GetMaxFood, &Heroine::GetFood},
        {&Heroine::GetMaxBladder, &Heroine::GetBladder},
        {&Heroine::GetMaxBowel, &Heroine::GetBowel},
    };
    max = 0.0;
    value = 0.0;
    if (kind == 0) {
        max = heroine.GetLevel() * 10.0;
        value = heroine.GetExperience();
    } else if (kind >= 1 && kind <= 5) {
        const auto& [maxOf, valueOf] = kNeeds[kind - 1];
        max = (heroine.*maxOf)();
        value = (heroine.*valueOf)();
    }
}
