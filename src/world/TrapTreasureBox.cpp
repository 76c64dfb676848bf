/*
 * A treasure box that bites. While closed or springing, it asks each frame for a hit check against
 * group 1. A first touch makes it spring and play the trap animation; touches during that
 * animation deal the attack power, and the animation's end closes the box again. The attack power
 * comes lazily from the row "TrapTreasure".
 */
#include "world/TrapTreasureBox.h"

#include "base/Log.h"
#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "data/TaskListFactory.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "world/EffectHitmark.h"

#include <optional>
#include <utility>

namespace {

const AnimationUses kTrap(u"trap_treasure", {u"宝箱", u"罠発動"}, AnimationUses::kTouching);
constexpr int32_t kHeroineGroup = 1;

void RegisterTrapTreasureBox() {
    InstanceGenerator::Register<TrapTreasureBox>(u"TrapTreasureBox", &TrapTreasureBox::Create);
}
const InstanceGenerator::Registrar registrar(&RegisterTrapTreasureBox);

} // namespace

TrapTreasureBox::TrapTreasureBox(int32_t flagId, RefObj<ItemBase> item)
    : TreasureBox(flagId, std::move(item)) {
    SetCharacter(FindSpriteCharacter(u"trap_treasure"));
    SetDirection(1);
}

// Flag, item and hit points come from the generator's value, and the box is handed back as its
// InstanceGenerator base.
RefObj<InstanceGenerator> TrapTreasureBox::Create(RefObj<SendValue> value) {
    TreasureBoxParams params = ReadTreasureBoxParams(value);
    // The trap box is always shown: it does not read immediately_appear_item.
    auto* box = new TrapTreasureBox(params.flag, std::move(params.item));
    box->SetHitPoints(params.hitPoints);
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(box));
}

void TrapTreasureBox::Update() {
    TreasureBox::Update();
    // The base update may have removed the box this frame; if so, no hit check or animation
    // follows.
    if (IsRemoved()) {
        return;
    }
    // The table is read again each frame until a nonzero power is found or the row is known to be
    // missing.
    if (attackPower_ == 0 && !powerMissing_) {
        ReadAttackPower();
    }
    if (state_ == kClosed || state_ == kSpringing) {
        if (HitChecker* checker = CommonUse::GetHitChecker()) {
            checker->RequestHitCheck(this, kHitBodyRects, kHitAttackRects, kHeroineGroup, true,
                                     std::nullopt, std::nullopt, 1.0, {});
        }
    }
    // With one frame per image, the spring lasts as many frames as the animation has pictures.
    // counter_ restarts so that the next touch plays it from the start.
    if (state_ == kSpringing && Animate(u"罠発動", counter_, 1, true)) {
        state_ = kClosed;
        counter_ = 0;
    }
}

void TrapTreasureBox::ReadAttackPower() {
    std::vector<ParamMap> rows;
    const ThreeTypesHolder* power = nullptr;
    if (SelectTableRows(u"敵情報", u"#define", {{u"id", u"TrapTreasure"}}, rows, true) &&
        HasParam(rows.front(), u"attack_power", &power)) {
        // A power of 0 is looked up again next frame.
        attackPower_ = power->GetInt();
        return;
    }
    LogError(
        u"TrapTreasureBox  no attack_power of \"TrapTreasure\" in 敵情報: the trap bites for 0");
    powerMissing_ = true;
}

void TrapTreasureBox::OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                            RefObj<SendValue>) {
    // Only the first touching sprite is handled. A closed box only springs, so the first touch
    // does no damage.
    if (sprites.empty()) {
        return;
    }
    if (state_ == kClosed) {
        state_ = kSpringing;
        counter_ = 0;
    } else if (state_ == kSpringing) {
        auto* target = dynamic_cast<Mover*>(sprites.front());
        // The hitmark appears only when the target reports the damage as taken and a hit position
        // was given.
        if (target && target->OnDammaged(this, attackPower_) && !infos.empty()) {
            CommonUse::SpawnHitmark(infos.front().x, infos.front().y, infos.front().z);
        }
    }
}
