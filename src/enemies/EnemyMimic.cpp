/*
 * Runs a boss chest that either sleeps, threatens or fights, depending on action_. The creation
 * parameter "mode" and the "threat" command set that field. In battle, MoveStep dispatches on the
 * action string to fly, fall, dive or leap, then lets the battle table choose the next action, and
 * applies a bob every frame. counter_ and startFlag_ are shared by the actions: Begin resets them,
 * and the dive and leap aim only when startFlag_ is set. OnHit sets landed_, which switches the
 * attack image and stops further body hits. Below half HP, DammageFire follows the mimic until its
 * death removes the fire. Frame 120 after death starts the defeat script.
 */
#include "enemies/EnemyMimic.h"

#include "base/Log.h"
#include "base/WideNumber.h"
#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/ScriptUses.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "enemies/EnemyInfo.h"
#include "enemies/EnemyShot.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"
#include "framework/SpriteGeneratorInfo.h"
#include "script/TFCommandMoverCommon.h"
#include "world/EffectHitmark.h"
#include "world/SimpleEffect.h"

#include <cmath>
#include <numbers>

namespace {

void RegisterMimic() {
    InstanceGenerator::Register<EnemyMimic>(u"EnemyMimic", &EnemyMimic::Create);
}
const InstanceGenerator::Registrar registrar(&RegisterMimic);

const AnimationUses kShown(u"mimic", {u"待機", u"口を開ける", u"ダメージ"});
const AnimationUses kTouching(u"mimic", {u"攻撃1", u"攻撃2", u"炎"}, AnimationUses::kTouching);
const BattleActions kActions(u"EnemyMimic",
                             {u"Wait", u"Fly_Up", u"Fly_Left", u"Fly_Right", u"Fly_Stay",
                              u"Fall_Down", u"Fly_Attack", u"Parabola_Attack", u"Down"});
const ScriptUses kDefeatScript(u"ボス_ミミック", u"*地下5階で宝箱(ミミック)発見→倒した",
                               ScriptUse::kPlayer);

// Degrees-to-radians factor used by Fly.
constexpr double kDegree = std::numbers::pi / 180.0;
constexpr int32_t kGroupSleeping = 0x808;
constexpr int32_t kActionableInCommandMode = 0x800;
constexpr double kFlySpeed = 4.0;
constexpr int32_t kFlyFrames = 30;
constexpr double kFallSpeed = 8.0;
constexpr double kLeapSpeedX = 5.0;
constexpr double kLeapSpeedY = -10.0;
constexpr double kDeathSpeedX = 4.0;
constexpr double kGravity = 0.75;
// About twenty steps make a full bob cycle before the wrap in Bob.
constexpr double kBobStep = 0.3141592654;
constexpr double kBobHeight = 2.0;
constexpr double kShake = 2.0;
constexpr int32_t kDammageFrames = 4;
constexpr int32_t kDeadInvincibleCount = 999;
constexpr uint8_t kFireAlpha = 225;

// The flights and their angles in degrees.
struct Flight {
    const char16_t* action;
    double degrees;
};
// Screen y grows downward here. Fly_Up moves 4 up a frame, and the other two move about 2.83 on
// each axis, up-left and up-right.
constexpr Flight kFlights[] = {{u"Fly_Up", -90.0}, {u"Fly_Left", 225.0}, {u"Fly_Right", -45.0}};

// Returns null for every non-flight action, including Fly_Stay, which therefore only bobs in
// place.
const Flight* FindFlight(const std::u16string& action) {
    for (const Flight& flight : kFlights) {
        if (action == flight.action) {
            return &flight;
        }
    }
    return nullptr;
}

// With no enemy row, the mimic and its fire strike with power 0.
int32_t MimicAttackPower() {
    const EnemyInfo* info = FindEnemyInfo(u"EnemyMimic");
    return info ? ClampToInt32(info->attackPower) : 0;
}

} // namespace

EnemyMimic::EnemyMimic() {
    SetCharacter(FindSpriteCharacter(u"mimic"));
}

RefObj<InstanceGenerator> EnemyMimic::Create(RefObj<SendValue> value) {
    auto* mimic = new EnemyMimic;
    if (const auto* info = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(value.Get())) {
        const auto mode = info->params.find(u"mode");
        // A missing "mode" reads as empty text, which means fighting.
        const std::u16string text = mode == info->params.end() ? u"" : mode->second.GetString();
        // An empty action marks the mimic as asleep. A mimic made without generator info keeps its
        // default empty action and also sleeps.
        mimic->action_ = text == u"wait" ? u"" : u"Battle";
    }
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(mimic));
}

int32_t EnemyMimic::GetSpriteGroup() const {
    if (action_.empty()) {
        return kGroupSleeping;
    }
    // The extra bit is added to the base groups whenever the mimic is awake, whatever its action.
    return EnemyBase::GetSpriteGroup() | kActionableInCommandMode;
}

bool EnemyMimic::OnDammaged(Sprite* attacker, int32_t power) {
    // Only the "Wait" action zeroes the power. A sleeping mimic, whose action is empty, takes the
    // full power.
    return EnemyBase::OnDammaged(attacker, action_ == u"Wait" ? 0 : power);
}

void EnemyMimic::OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                       RefObj<SendValue>) {
    if (sprites.empty()) {
        return;
    }
    EnemyShot::StrikeFirst(*this, sprites, infos, MimicAttackPower());
    // Landing switches ShowAttack to the second image and stops RequestBodyHit. Resetting counter_
    // starts that image from its first frame.
    landed_ = true;
    counter_ = 0;
}

void EnemyMimic::ReceiveShortCommand(const std::u16string& command, const ThreeTypesHolder&) {
    if (command == u"threat") {
        // "Treat" is the string OpeningStep tests for the lid-open shake.
        action_ = u"Treat";
        counter_ = 0;
        shake_ = 0;
    }
}

void EnemyMimic::OpeningStep(bool first, bool& done) {
    if (first) {
        counter_ = 0;
    }
    if (action_ == u"Treat") {
        // The shake alternates between -2 and +2, so the box returns to its place every two
        // frames.
        SetY(GetY() + (shake_ == 0 ? -kShake : kShake));
        shake_ ^= 1;
        AnimateHold(u"口を開ける", counter_, 2);
        return;
    }
    SetImage(u"待機", 0);
    ++counter_;
    // Only "Battle" ends the opening, after 30 frames. A threatening mimic returns early and a
    // sleeping one never finishes.
    if (counter_ >= kClosedFrames && action_ == u"Battle") {
        done = true;
    }
}

void EnemyMimic::Begin(const std::u16string& action) {
    action_ = action;
    counter_ = 0;
    startFlag_ = true;
}

void EnemyMimic::MoveStep(bool first) {
    if (first) {
        // Move mode always opens with Wait and the bob at phase 0.
        Begin(u"Wait");
        bobPhase_ = 0.0;
    }
    if (const Flight* flight = FindFlight(action_)) {
        Fly(flight->degrees);
    } else if (action_ == u"Wait") {
        SetImage(u"待機", 0);
    } else if (action_ == u"Fall_Down") {
        SetY(GetY() + kFallSpeed);
        double x = 0.0, y = 0.0;
        // Probes the same 8-pixel fall; touching solid ground turns the fall into a wait.
        if (CastToSolid(0.0, kFallSpeed, x, y)) {
            Begin(u"Wait");
        }
    } else if (action_ == u"Fly_Attack") {
        Dive();
    } else if (action_ == u"Parabola_Attack") {
        Leap();
    } else if (action_ == u"Down") {
        if (LeapFlight()) {
            Begin(u"Wait");
        }
    }
    // A true result arms startFlag_, so the next dive or leap aims afresh.
    if (ChooseBattleAction(action_, counter_, true)) {
        startFlag_ = true;
    }
    // The bob runs after every action, including waits and attacks.
    Bob();
}

void EnemyMimic::Fly(double degrees) {
    SetImage(u"待機", 0);
    angle_ = degrees * kDegree;
    SetX(GetX() + std::cos(angle_) * kFlySpeed);
    double x = GetX();
    // Only horizontal motion is checked for walls; the vertical move is not blocked.
    if (PushBackIfBlocked(std::cos(angle_) * kFlySpeed, x, false)) {
        SetX(x);
    }
    SetY(GetY() + std::sin(angle_) * kFlySpeed);
    ++counter_;
    // Thirty frames at speed 4 cover 120 units before the mimic hovers.
    if (counter_ >= kFlyFrames) {
        Begin(u"Fly_Stay");
    }
}

void EnemyMimic::ShowAttack() {
    if (landed_) {
        AnimateHold(u"攻撃2", counter_, 2);
    } else {
        AnimateHold(u"攻撃1", counter_, 1);
    }
}

void EnemyMimic::Dive() {
    if (startFlag_) {
        FaceHeroine();
        HeroinePosition(targetX_, targetY_);
        // The aim is fixed at the dive's start, so the mimic flies to where the heroine was.
        angle_ = std::atan2(targetY_ - GetY(), targetX_ - GetX());
        landed_ = false;
        startFlag_ = false;
    }
    ShowAttack();
    SetX(GetX() + std::cos(angle_) * kDiveSpeed);
    SetY(GetY() + std::sin(angle_) * kDiveSpeed);
    // The distance falls by 10 a frame. From 95 away, the run stops after 8 frames at 15, and
    // since 20 exceeds half a step the target can't be skipped.
    if (std::hypot(targetX_ - GetX(), targetY_ - GetY()) <= kDiveEnd) {
        Begin(u"Fly_Stay");
        SetImage(u"待機", 0);
    } else if (!landed_) {
        RequestBodyHit();
    }
}

void EnemyMimic::Leap() {
    if (startFlag_) {
        landed_ = false;
        startFlag_ = false;
        FaceHeroine();
        double x = 0.0, y = 0.0;
        HeroinePosition(x, y);
        // Only the side is aimed; every leap rises at 10 a frame.
        leapVx_ = x > GetX() ? kLeapSpeedX : -kLeapSpeedX;
        leapVy_ = kLeapSpeedY;
    }
    ShowAttack();
    if (LeapFlight()) {
        Begin(u"Wait");
        SetImage(u"待機", 0);
    } else if (!landed_) {
        RequestBodyHit();
    }
}

bool EnemyMimic::LeapFlight() {
    SetX(GetX() + leapVx_);
    double x = GetX();
    if (PushBackIfBlocked(leapVx_, x, false)) {
        SetX(x);
    }
    SetY(GetY() + leapVy_);
    // Gravity is applied after the move. Velocity stops being negative on the 14th frame, after a
    // rise of 71.75 units.
    leapVy_ += kGravity;
    double outX = 0.0, outY = 0.0;
    // Tests for solid one velocity step ahead; true ends the leap.
    return CastToSolid(leapVx_, leapVy_, outX, outY);
}

void EnemyMimic::RequestBodyHit() {
    if (HitChecker* checker = CommonUse::GetHitChecker()) {
        // The mimic's body rectangles are tested against the heroine's attack rectangles.
        checker->RequestHitCheck(this, kHitBodyRects, kHitAttackRects, SpriteGroup::kHeroine, true,
                                 std::nullopt, std::nullopt, 1.0, RefObj<SendValue>());
    }
}

void EnemyMimic::Bob() {
    // The offset is subtracted each frame. Over a full cycle the sines sum to about zero, so the
    // mimic bobs around its path instead of drifting.
    SetY(GetY() - std::sin(bobPhase_) * kBobHeight);
    bobPhase_ += kBobStep;
    if (bobPhase_ >= 2.0 * std::numbers::pi) {
        bobPhase_ -= 2.0 * std::numbers::pi;
    }
}

void EnemyMimic::DammageStep(bool first, bool& done) {
    // Catches fire on the first frame of a hurt, only once, and only when HP is strictly below
    // half: at max 200, 99 qualifies and 100 does not.
    if (first && !burning_ && GetHp() < GetMaxHp() / 2.0) {
        Effects::AddToMap(RefObj<Sprite>(new DammageFire(this)));
        PlaySoundOnce(SETable.Get(u"fire1"));
        burning_ = true;
    }
    done = HoldImageStep(first, u"ダメージ", hurt_, kDammageFrames);
}

void EnemyMimic::DeadStep(bool first, bool& done, bool& removeAtOnce) {
    removeAtOnce = false;
    MapBase* map = CurrentMap.Get();
    if (first) {
        counter_ = 0;
        // The large invincible count keeps further hits off during the death fall.
        SetInvincibleCount(kDeadInvincibleCount);
        // A direction of 1 throws it right at 4 a frame; any other value throws it left.
        leapVx_ = GetDirection() == 1 ? kDeathSpeedX : -kDeathSpeedX;
        leapVy_ = kLeapSpeedY;
        // With two mimics this may be the other's fire: the first one found goes out.
        std::vector<Sprite*> fires;
        if (map) {
            map->CollectSpritesByType(fires, typeid(DammageFire), true, true);
        }
        // With no map the list stays empty, so the map is never dereferenced.
        if (!fires.empty()) {
            map->RemoveSprite(fires.front());
        }
    }
    SetImage(u"ダメージ", 0);
    // A wall stops horizontal motion for the rest of the fall.
    if (IsBlockedHorizontally(leapVx_, false)) {
        leapVx_ = 0.0;
    } else {
        SetX(GetX() + leapVx_);
    }
    SetY(GetY() + leapVy_);
    leapVy_ += kGravity;
    double outX = 0.0, outY = 0.0;
    // The death step ends when the falling body would meet solid ground.
    done = CastToSolid(0.0, leapVy_, outX, outY);
}

void EnemyMimic::AfterDeadStep(bool first) {
    if (first) {
        counter_ = 0;
    }
    SetImage(u"待機", 0);
    ++counter_;
    // The equality check runs the script once, at frame 120, and only while a heroine exists.
    if (counter_ != kDefeatScriptFrame || !PlayerHeroine) {
        return;
    }
    // A heroine sprite that is not scripted gets no defeat event.
    if (TFCommandMoverCommon* player = AsScripted(&HeroineSprite(*PlayerHeroine))) {
        player->StartEvent(u"ボス_ミミック", u"*地下5階で宝箱(ミミック)発見→倒した");
    }
}

// ---- the fire ----

EnemyMimic::DammageFire::DammageFire(EnemyMimic* mimic) {
    // Starts on the mimic and records its id so Update can tell when the mimic is gone.
    SetCharacter(FindSpriteCharacter(u"mimic"));
    SetOwner(mimic);
    if (mimic) {
        ownerId_ = mimic->GetId();
        SetX(mimic->GetX());
        SetY(mimic->GetY());
        SetZ(mimic->GetZ());
    }
}

void EnemyMimic::DammageFire::Update() {
    MapBase* map = CurrentMap.Get();
    if (!map) {
        return;
    }
    // The mimic normally puts its fire out; a fire that outlives it goes too.
    if (!GetOwner() || !map->ContainsSprite(ownerId_, true)) {
        map->RemoveSprite(this);
        return;
    }
    AnimateLoop(u"炎", counter_, 2);
    SetX(GetOwner()->GetX());
    SetY(GetOwner()->GetY());
    SetDirection(GetOwner()->GetDirection());
    // The alpha is reapplied every frame.
    SetAlpha(kFireAlpha);
    // Asks for a contact check against the heroine each frame; a strike comes back through OnHit.
    EnemyShot::RequestHeroineHitBy(*this);
}

void EnemyMimic::DammageFire::OnHit(const std::vector<Sprite*>& sprites,
                                    const std::vector<HitInfo>& infos, RefObj<SendValue>) {
    if (sprites.empty()) {
        return;
    }
    EnemyShot::StrikeFirst(*this, sprites, infos, MimicAttackPower());
    counter_ = 0;
}
