/*
 * Registers the battle machine and runs it by a string action. counter_ counts the running
 * action's frames at kRate frames per image. Attacks fire on the first frame of a flagged image
 * and place shots, blasts and the laser light through BattleMachineShots, owned by the machine. An
 * action returns to "Wait" when its animation ends or its walk cycles run out. ChooseBattleAction
 * may replace it at the end of each MoveStep, which also resets walkCycles_.
 */
#include "enemies/EnemyBattleMachine.h"

#include "base/WideNumber.h"
#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/ScriptUses.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "data/SpritePart.h"
#include "enemies/EnemyBattleMachineShots.h"
#include "enemies/EnemyInfo.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/SpriteGeneratorInfo.h"
#include "world/EffectHitmark.h"

#include <cmath>
#include <numbers>

namespace {

void RegisterMachine() {
    InstanceGenerator::Register<EnemyBattleMachine>(u"EnemyBattleMachine",
                                                    &EnemyBattleMachine::Create);
}
const InstanceGenerator::Registrar registrar(&RegisterMachine);

const AnimationUses kShown(u"battle_machine",
                           {u"待機", u"ロケットパンチ", u"ミサイル発射", u"レーザー発射", u"移動",
                            u"レーザー光", u"レーザーヒット"});
const AnimationUses kShots(u"battle_machine", {u"ミサイル", u"レーザー本体"},
                           AnimationUses::kTouching);
const AnimationUses kBlasts(u"weapon", {u"爆弾_爆発"}, AnimationUses::kTouching);
const BattleActions kActions(u"EnemyBattleMachine",
                             {u"Wait", u"StopMode", u"RocketPunch", u"MissileAttack",
                              u"LaserAttack", u"Leave", u"Approach", u"Dammage"});
const ScriptUses kDefeatScript(u"ボス_バトルマシン", u"*ボスを倒した", ScriptUse::kSelf);

constexpr int32_t kRate = 2;
constexpr double kLaserAimAbove = 32.0;
constexpr int32_t kDammageFrames = 2;
// The missile images' flags and their launch speeds.
constexpr double kMissileSpeeds[] = {11.0, 13.0, 15.0, 17.0};

} // namespace

EnemyBattleMachine::EnemyBattleMachine() {
    SetCharacter(FindSpriteCharacter(u"battle_machine"));
    // Starts in direction 1, the one in which Walk steps toward lower x.
    SetDirection(1);
}

RefObj<InstanceGenerator> EnemyBattleMachine::Create(RefObj<SendValue> value) {
    auto* machine = new EnemyBattleMachine;
    // Only a sprite generator's info carries options; any other value leaves both flags false.
    if (const auto* info = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(value.Get())) {
        ReadGeneratorFlag(info->params, u"wait_mode", machine->waitMode_);
        ReadGeneratorFlag(info->params, u"boss_mode", machine->bossMode_);
    }
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(machine));
}

void EnemyBattleMachine::ReceiveShortCommand(const std::u16string& command,
                                             const ThreeTypesHolder&) {
    // Wakes the machine from any action, StopMode included, into Wait from its first frame.
    if (command == u"start_up") {
        action_ = u"Wait";
        counter_ = 0;
    }
}

void EnemyBattleMachine::OnHit(const std::vector<Sprite*>& sprites,
                               const std::vector<HitInfo>& infos, RefObj<SendValue>) {
    if (sprites.empty() || infos.empty()) {
        return;
    }
    // Only the first sprite and first hit are used. The power is the row's attack power clamped
    // into int32, or 0 with no row. The hitmark is laid even when the sprite is not a Mover.
    if (auto* target = dynamic_cast<Mover*>(sprites.front())) {
        const int32_t power = GetInfo() ? ClampToInt32(GetInfo()->attackPower) : 0;
        target->OnDammaged(this, power);
    }
    CommonUse::SpawnHitmark(infos.front().x, infos.front().y, infos.front().z);
}

void EnemyBattleMachine::OpeningStep(bool, bool& done) {
    SetImage(u"待機", 0);
    if (waitMode_) {
        action_ = u"StopMode";
        // In wait mode ChooseBattleAction asks nothing, so only "start_up" leaves StopMode.
        SetHittable(false);
    } else {
        action_ = u"Wait";
    }
    done = true;
}

void EnemyBattleMachine::BackToWait() {
    action_ = u"Wait";
    counter_ = 0;
}

void EnemyBattleMachine::MoveStep(bool first) {
    if (first) {
        counter_ = 0;
    }
    if (action_ == u"StopMode") {
        SetImage(u"待機", 0);
    } else if (action_ == u"Wait") {
        AnimateLoop(u"待機", counter_, 1);
    } else if (action_ == u"RocketPunch") {
        Punch();
    } else if (action_ == u"MissileAttack") {
        Missiles();
    } else if (action_ == u"LaserAttack") {
        Laser();
    } else if (action_ == u"Leave") {
        Walk(false);
    } else if (action_ == u"Approach") {
        Walk(true);
    }
    // A replaced action restarts the walk count, so a following Leave or Approach faces the
    // heroine again.
    if (ChooseBattleAction(action_, counter_, true, waitMode_)) {
        walkCycles_ = 0;
    }
}

void EnemyBattleMachine::Punch() {
    if (counter_ == 0) {
        FaceHeroine();
    }
    if (Animate(u"ロケットパンチ", counter_, kRate, true)) {
        BackToWait();
        return;
    }
    // Checking the image's first frame keeps an image shown for kRate frames from firing more than
    // once.
    if (IsFirstFrameOfImage(counter_, kRate) &&
        ShownFrameFlag(u"ロケットパンチ", counter_, kRate) == 1) {
        double x = 0.0, y = 0.0;
        GetPartPosition(SpritePart::kRhand, x, y);
        BattleMachineShots::Place(RefObj<FireBlast>(new FireBlast), x, y, GetZ(), this)
            ->SetDirection(GetDirection());
        PlaySoundOnce(SETable.Get(u"bomb1"));
    }
    // Each frame of the punch files a contact request against the heroine group; a contact comes
    // back through OnHit.
    if (HitChecker* checker = CommonUse::GetHitChecker()) {
        checker->RequestHitCheck(this, kHitBodyRects, kHitAttackRects, SpriteGroup::kHeroine, true,
                                 std::nullopt, std::nullopt, 1.0, RefObj<SendValue>());
    }
}

void EnemyBattleMachine::Missiles() {
    if (counter_ == 0) {
        FaceHeroine();
    }
    if (Animate(u"ミサイル発射", counter_, kRate, true)) {
        BackToWait();
        return;
    }
    if (!IsFirstFrameOfImage(counter_, kRate)) {
        return;
    }
    const int32_t flag = ShownFrameFlag(u"ミサイル発射", counter_, kRate);
    // Flags 1 to 4 pick the launch speed, so flag 3 gives 15; other flags launch nothing.
    if (flag >= 1 && flag <= 4) {
        LaunchMissile(kMissileSpeeds[flag - 1]);
    }
}

void EnemyBattleMachine::LaunchMissile(double speed) {
    double x = 0.0, y = 0.0;
    GetPartPosition(SpritePart::kHead, x, y);
    MissileEntity* missile =
        BattleMachineShots::Place(RefObj<MissileEntity>(new MissileEntity), x, y, GetZ(), this);
    double a = 0.0;
    if (const SpriteDefinition* definition = GetCurrentDefinition()) {
        a = GetAngle() + definition->GetPartAngle(SpritePart::kHead);
        // Facing direction 1 mirrors the angle. 3π−a keeps the sine and negates the cosine, so an
        // angle of 0 launches at (-speed, 0) instead of (speed, 0).
        if (GetDirection() == 1) {
            a = 3.0 * std::numbers::pi - a;
        }
    }
    missile->vx = std::cos(a) * speed;
    missile->vy = std::sin(a) * speed;
    missile->SetAngle(std::atan2(missile->vy, missile->vx));
    GetPartPosition(SpritePart::kRhand, x, y);
    BattleMachineShots::Place(RefObj<FireBlast>(new FireBlast), x, y, GetZ(), this)
        ->SetDirection(GetDirection());
    PlaySoundOnce(SETable.Get(u"missile"));
}

void EnemyBattleMachine::Laser() {
    if (counter_ == 0) {
        FaceHeroine();
    }
    if (Animate(u"レーザー発射", counter_, kRate, true)) {
        BackToWait();
    } else if (IsFirstFrameOfImage(counter_, kRate) &&
               ShownFrameFlag(u"レーザー発射", counter_, kRate) == 1) {
        double x = 0.0, y = 0.0;
        GetPartPosition(SpritePart::kHead, x, y);
        LaserLight* light =
            BattleMachineShots::Place(RefObj<LaserLight>(new LaserLight), x, y, GetZ(), this);
        light->framesPerImage = kRate;
        double herX = 0.0, herY = 0.0;
        HeroinePosition(herX, herY);
        // The light aims kLaserAimAbove above the heroine's foot. With the head at (100, 50) and
        // her foot at (200, 82), it aims at (200, 50), an angle of 0.
        light->SetAngle(std::atan2(herY - kLaserAimAbove - y, herX - x));
        PlaySoundOnce(SETable.Get(u"laser"));
    }
    // A second advance: the laser shows each image for one frame.
    if (Animate(u"レーザー発射", counter_, kRate, true)) {
        BackToWait();
    }
}

void EnemyBattleMachine::Walk(bool approach) {
    // walkCycles_ 0 marks a fresh walk: the machine faces the heroine, or away from her when
    // leaving, and counts from 1.
    if (walkCycles_ == 0) {
        walkCycles_ = 1;
        FaceHeroine();
        if (!approach) {
            SetDirection(GetDirection() == 1 ? 0 : 1);
        }
    }
    if (AnimateLoop(u"移動", counter_, kRate)) {
        ++walkCycles_;
        // Counting from 1, the walk ends after four full loops of "移動", when the count reaches 5.
        // WalkStep still moves the machine on that frame.
        if (walkCycles_ > kWalkCycles) {
            action_ = u"Wait";
        }
    }
    WalkStep(GetDirection() == 1 ? -kWalkSpeed : kWalkSpeed);
}

void EnemyBattleMachine::DammageStep(bool first, bool& done) {
    if (first) {
        action_ = u"Dammage";
    }
    // "Dammage" matches no MoveStep branch, so after the reaction the machine stands until its
    // commands choose another action.
    done = HoldImageStep(first, u"待機", stepCounter_, kDammageFrames);
    if (done) {
        stepCounter_ = 0;
    }
}

void EnemyBattleMachine::DeadStep(bool first, bool& done, bool& removeAtOnce) {
    if (first) {
        stepCounter_ = 0;
        // The blast generator is placed only on the first frame, with no owner, at the machine's
        // position.
        BattleMachineShots::Place(RefObj<BombBlastGenerator>(new BombBlastGenerator), GetX(),
                                  GetY(), GetZ(), nullptr);
    }
    SetImage(u"待機", 0);
    ++stepCounter_;
    done = stepCounter_ >= kDeadFrames;
    removeAtOnce = false;
}

void EnemyBattleMachine::AfterDeadStep(bool first) {
    if (first) {
        stepCounter_ = 0;
    }
    SetImage(u"待機", 0);
    ++stepCounter_;
    // The counter keeps rising past kDefeatScriptFrame, so the defeat script starts only once.
    if (stepCounter_ == kDefeatScriptFrame) {
        StartEvent(u"ボス_バトルマシン", u"*ボスを倒した");
    }
}
