#include "characters/Zivoz.h"

#include "data/AnimationUses.h"
#include "data/GameFlagDef.h"
#include "data/SpriteCharacter.h"
#include "data/StringEnum.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/MapBase.h"

#include <typeinfo>

namespace {

void RegisterZivoz() {
    InstanceGenerator::Register<Zivoz>(u"Zivoz");
}

const InstanceGenerator::Registrar registrar(&RegisterZivoz);

const AnimationUses kAnimations(u"zivoz",
                                {u"立ち", u"立ち(疲労)", u"立ち(渇き)", u"立ち(空腹)",
                                 u"立ち(尿意)", u"立ち(便意)", u"走る", u"ジャンプ", u"しゃがむ",
                                 u"しゃがみ→立ち", u"ダメージ", u"ダウン1", u"ダウン2", u"立ち攻撃",
                                 u"しゃがみ攻撃", u"対空攻撃", u"ジャンプ攻撃", u"対地攻撃",
                                 u"ジャンプ対空攻撃"},
                                AnimationUses::kTouching);

constexpr double kWalkSpeed = 5.0;
constexpr double kJumpSpeed = 10.0;
// Without a weapon an attack plays at the pace of a short-range swing.
constexpr int32_t kAttackFramesPerImage = 3;
constexpr char16_t kGameoverScript[] = u"エリー_ゲームオーバー処理";

} // namespace

Zivoz::Zivoz() : Heroine(true) {
    SetCharacter(FindSpriteCharacter(u"zivoz"));
}

Zivoz::~Zivoz() = default;

void Zivoz::Update() {
    Heroine::Update();
    if (attackCooldown_ > 0) {
        --attackCooldown_;
    }
}

void Zivoz::ResetPoo() {
    Heroine::ResetPoo();
    GameFlags[FlagInfo::getFlagID(SpecificGameFlagDef.GetValue(u"Zivoz_Drunk_MysteryLiquid", 0))] =
        0;
}

void Zivoz::GetMoveSpeeds(double& walk, double& jump) {
    walk = kWalkSpeed;
    jump = kJumpSpeed;
}

void Zivoz::GetEventListName(std::u16string& name) {
    name = u"エリーのイベント一覧";
}

bool Zivoz::Play(const std::u16string& animation, int32_t framesPerImage, AtEnd atEnd, bool first) {
    if (first) {
        animCounter_ = 0;
        RemoveMeleeEntity();
    }
    // Without her character every animation has ended at once.
    if (GetCharacter() && !Animate(animation, animCounter_, framesPerImage, true)) {
        return false;
    }
    animCounter_ = atEnd == AtEnd::kLoop ? 0 : animCounter_ - 1;
    return true;
}

void Zivoz::OnStand(bool first) {
    // The tired pictures follow the warning balloon, which comes with the HUD.
    Play(u"立ち", 5, AtEnd::kLoop, first);
}

void Zivoz::OnMove(bool first) {
    Play(u"走る", 3, AtEnd::kLoop, first);
}

void Zivoz::OnJump(bool first) {
    Play(u"ジャンプ", 2, AtEnd::kLoop, first);
}

void Zivoz::OnSquat(bool first, bool& done) {
    done = Play(u"しゃがむ", 1, AtEnd::kHold, first);
}

void Zivoz::OnSquatStand(bool first, bool& done) {
    done = Play(u"しゃがみ→立ち", 1, AtEnd::kHold, first);
}

void Zivoz::OnDammage(bool first) {
    Play(u"ダメージ", 3, AtEnd::kHold, first);
}

void Zivoz::OnHp0Down1(bool first) {
    Play(u"ダウン1", 3, AtEnd::kHold, first);
}

void Zivoz::OnHp0Down2(bool first, bool& done) {
    done = Play(u"ダウン2", 3, AtEnd::kHold, first);
}

void Zivoz::AttackStep(const std::u16string& animation, bool first, bool& done) {
    if (Play(animation, kAttackFramesPerImage, AtEnd::kHold, first)) {
        done = true;
        RemoveMeleeEntity();
    }
}

void Zivoz::OnStandAttack(bool first, bool&, bool& done) {
    AttackStep(u"立ち攻撃", first, done);
}

void Zivoz::OnSquatAttack(bool first, bool&, bool& done) {
    AttackStep(u"しゃがみ攻撃", first, done);
}

void Zivoz::OnSnipeAirAttack(bool first, bool&, bool& done) {
    AttackStep(u"対空攻撃", first, done);
}

// An air attack keeps its last picture until she lands.
void Zivoz::OnJumpAttack(bool first, bool&) {
    bool done = false;
    AttackStep(u"ジャンプ攻撃", first, done);
}

void Zivoz::OnJumpSnipeGroundAttack(bool first, bool&) {
    bool done = false;
    AttackStep(u"対地攻撃", first, done);
}

void Zivoz::OnJumpSnipeSkyAttack(bool first, bool&) {
    bool done = false;
    AttackStep(u"ジャンプ対空攻撃", first, done);
}

void Zivoz::NeedLimitDown(bool first, const std::u16string& label, bool& done) {
    if (!first) {
        done = true;
        return;
    }
    animCounter_ = 0;
    RemoveMeleeEntity();
    StartEvent(kGameoverScript, label);
}

void Zivoz::OnHungryDown(bool first, bool waterEmpty, bool, bool& done) {
    NeedLimitDown(first, waterEmpty ? u"*渇きマックス時" : u"*飢えマックス時", done);
}

void Zivoz::OnPeePooDown(bool first, bool bladderFull, bool, bool& done) {
    NeedLimitDown(first, bladderFull ? u"*尿意マックス時" : u"*便意マックス時", done);
}

void Zivoz::RemoveMeleeEntity() {
    if (meleeEntityId_.IsNone()) {
        return;
    }
    MapBase* map = CurrentMap.Get();
    if (map && map->ContainsSprite(meleeEntityId_, true)) {
        map->RemoveSpriteById(meleeEntityId_);
    }
    meleeEntityId_ = RefObjId();
}

std::u16string PlayerClassName() {
    return InstanceGenerator::GetClassName(typeid(Zivoz));
}
