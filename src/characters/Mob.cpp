/*
 * Builds a crowd townsman from a generator row and runs him by action_: StartEvent switches it to
 * CommandMode and EndEvent clears it.
 */
#include "characters/Mob.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "framework/SpriteGeneratorInfo.h"

namespace {

constexpr char16_t kSquat[] = u"Squat";
constexpr char16_t kCommandMode[] = u"CommandMode";
constexpr char16_t kSitting[] = u"椅子に座る";
const AnimationUses kAnimations(u"mob", {kSitting});

// The generator row's (or statement's) action and identity name.
RefObj<InstanceGenerator> CreateMob(RefObj<SendValue> value) {
    // Both stay empty when the value is not generator info, and an empty action makes Update do
    // nothing.
    std::u16string action;
    std::u16string identity;
    if (auto* info = dynamic_cast<CommonUse::SpriteGeneratorInfo*>(value.Get())) {
        action = GetParamOrDefault(info->params, u"action", u"").GetString();
        identity = GetParamOrDefault(info->params, u"identity_name", u"").GetString();
    }
    auto* mob = new Mob(action);
    mob->SetIdentityName(identity);
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(mob));
}

void RegisterMob() {
    InstanceGenerator::Register<Mob>(u"Mob", &CreateMob);
}
const InstanceGenerator::Registrar registrar(&RegisterMob);

} // namespace

Mob::Mob(const std::u16string& action) : action_(action) {
    SetCharacter(FindSpriteCharacter(u"mob"));
}

void Mob::Update() {
    if (action_ == kCommandMode) {
        DoTFCmd();
    } else if (action_ == kSquat) {
        if (GetCharacter()) {
            SetImage(kSitting, 0);
        }
        // The direction is set every frame, so anything that turns him is undone while he squats.
        SetDirection(1);
    }
}

void Mob::StartEvent(const std::u16string& key, const std::u16string& label) {
    action_ = kCommandMode;
    StartScript(key, label);
}

void Mob::EndEvent() {
    // Clearing rather than restoring the action means a mob that squatted before the event is left
    // as he is afterwards.
    action_.clear();
}
