/*
 * Drives a floating caster that either glides to a halt or homes on the heroine, and that throws
 * wind blades. Cast reads each image of the attack animation once. Frame flag 1 spawns a WindMagic
 * at the right hand, owned by the mage. Flag 2 sets release_. Cast clears that flag when a cast
 * begins. Each blade finds its caster through its owner, stays in the hand while forming and held,
 * and polls IsReleased to fly at the heroine's current position. A blade fades if its caster is
 * gone or once it hits something.
 */
#include "enemies/EnemyMage.h"

#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/FrameFlagNeeds.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpritePart.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/MapBase.h"
#include "world/SimpleEffect.h"

#include <cmath>

namespace {

void RegisterMage() {
    InstanceGenerator::Register<EnemyMage>(u"EnemyMage", &EnemyMage::Create);
}
const InstanceGenerator::Registrar registrar(&RegisterMage);

const AnimationUses kShown(u"mage", {u"登場", u"待機", u"攻撃", u"風の魔法1"});
const AnimationUses kBlade(u"mage", {u"風の魔法2"}, AnimationUses::kTouching);
const BattleActions kActions(u"EnemyMage", {u"Wait", u"Move", u"Attack"}, {u"Wait", u"Move"});
const FrameFlagNeeds kForm(u"mage", u"攻撃", FrameFlagNeed::kAnyImage, 1);
const FrameFlagNeeds kRelease(u"mage", u"攻撃", FrameFlagNeed::kAnyImage, 2);

constexpr int32_t kFormFlag = 1;
constexpr int32_t kReleaseFlag = 2;

// A missing sound entry is skipped silently.
void PlaySe(const char16_t* name) {
    if (Sound* sound = SETable.Get(name)) {
        PlaySoundOnce(sound);
    }
}

// One axis of the homing flight: 0.1 a frame toward her while below the top speed that way.
double Pull(double speed, double self, double her) {
    // Adds or subtracts kPull only while under the cap in that direction, so speed 2.95 becomes
    // 3.05 and then holds. When self equals her, the speed is left unchanged.
    if (self > her && speed > -EnemyMage::kTopSpeed) {
        return speed - EnemyMage::kPull;
    }
    if (self < her && speed < EnemyMage::kTopSpeed) {
        return speed + EnemyMage::kPull;
    }
    return speed;
}

} // namespace

EnemyMage::WindMagic::WindMagic() : EnemyShot(u"mage", u"EnemyMage", 1.0) {}

void EnemyMage::WindMagic::StartFading() {
    state_ = kFading;
    frameCounter_ = 0;
}

void EnemyMage::WindMagic::StandInHand() {
    double x = 0.0, y = 0.0;
    caster_->GetPartPosition(SpritePart::kRhand, x, y);
    SetX(x);
    SetY(y);
}

void EnemyMage::WindMagic::Update() {
    MapBase* map = CurrentMap.Get();
    if (!started_) {
        started_ = true;
        // The owner is resolved once. After that, casterId_ tests each frame whether the caster is
        // still on the map.
        caster_ = dynamic_cast<EnemyMage*>(GetOwner());
        if (caster_) {
            casterId_ = caster_->GetId();
        }
    }
    // Without its caster a blade fades where it is; the pointer is only used while it lives.
    if (state_ != kFading && (!caster_ || !map || !map->ContainsSprite(casterId_, false))) {
        StartFading();
    }
    // Any missing caster or map has already forced kFading here, so the forming and held cases can
    // safely dereference caster_.
    switch (state_) {
    case kForming:
        // Animate reports true when the forming animation ends, and the held loop restarts from
        // frame 0.
        if (Animate(u"風の魔法1", frameCounter_, 2, true)) {
            state_ = kHeld;
            frameCounter_ = 0;
        }
        StandInHand();
        break;
    case kHeld:
        AnimateLoop(u"風の魔法2", frameCounter_, 2);
        StandInHand();
        // Release comes from the caster's flag-2 frame; until then the blade only follows the
        // hand.
        if (caster_->IsReleased()) {
            state_ = kFlying;
            // With no heroine, the target is the blade itself; atan2(0,0) is 0, so it flies along
            // +x. With the heroine 30 right and 40 below, each frame moves it by 3 and 4.
            double herX = GetX(), herY = GetY();
            if (PlayerHeroine) {
                GetHeroinePosition(*PlayerHeroine, herX, herY);
            }
            const double angle = std::atan2(herY - GetY(), herX - GetX());
            flightCos_ = std::cos(angle);
            flightSin_ = std::sin(angle);
        }
        break;
    case kFlying:
        AnimateLoop(u"風の魔法2", frameCounter_, 2);
        SetX(GetX() + kSpeed * flightCos_);
        SetY(GetY() + kSpeed * flightSin_);
        // Leaving the view removes the blade outright, with no fade.
        if (IsOutOfView()) {
            RemoveFromMap();
            return;
        }
        RequestHeroineHit();
        break;
    default:
        AnimateLoop(u"風の魔法2", frameCounter_, 2);
        // The alpha drops 20 a frame. From 255, twelve steps leave 15, and the next frame zeroes
        // it and removes the blade.
        if (GetAlpha() <= kFade) {
            SetAlpha(0);
            RemoveFromMap();
            return;
        }
        SetAlpha(static_cast<uint8_t>(GetAlpha() - kFade));
        return;
    }
    // Only forming, held and flying blades reach this point, and each plays the slash sound every
    // 15 frames.
    if (++soundTimer_ >= kSoundPeriod) {
        PlaySe(u"wind_slash");
        soundTimer_ = 0;
    }
}

void EnemyMage::WindMagic::OnHit(const std::vector<Sprite*>& sprites,
                                 const std::vector<HitInfo>& infos, RefObj<SendValue> payload) {
    payload.Release();
    if (sprites.empty()) {
        return;
    }
    // The blade fades after striking, so it hits only once.
    HurtFirst(sprites, infos);
    StartFading();
}

EnemyMage::EnemyMage() {
    SetCharacter(FindSpriteCharacter(u"mage"));
}

RefObj<InstanceGenerator> EnemyMage::Create(RefObj<SendValue>) {
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(new EnemyMage));
}

// The speed is zeroed only when the entrance animation finishes.
void EnemyMage::OpeningStep(bool first, bool& done) {
    if (first) {
        actionCounter_ = 0;
        action_ = u"Wait";
    }
    if (Animate(u"登場", actionCounter_, 4, true)) {
        SetSpeed(0.0, 0.0);
        done = true;
    }
}

// Moves first and then decays, so a speed of 3 becomes 2.85 and then 2.7075.
void EnemyMage::Glide() {
    SetX(GetX() + speedX_);
    SetY(GetY() + speedY_);
    speedX_ *= kGlide;
    speedY_ *= kGlide;
}

// Homing applies no decay, so speed builds toward the cap until the action changes.
void EnemyMage::Home() {
    double herX = 0.0, herY = 0.0;
    HeroinePosition(herX, herY);
    speedX_ = Pull(speedX_, GetX(), herX);
    speedY_ = Pull(speedY_, GetY(), herY);
    SetX(GetX() + speedX_);
    SetY(GetY() + speedY_);
}

void EnemyMage::Cast() {
    // A fresh cast clears the old release. Without this, a newly held blade would see the previous
    // release and fly at once.
    if (actionCounter_ == 0) {
        release_ = false;
    }
    FaceHeroine();
    Glide();
    // At the end of the animation the mage returns to Wait, and flags are not read on that frame.
    if (Animate(u"攻撃", actionCounter_, 2, true)) {
        SetAction(u"Wait");
        return;
    }
    // Flags are read only on an image's first frame, so one blade forms per flagged image rather
    // than one per frame.
    if (!IsFirstFrameOfImage(actionCounter_, 2)) {
        return;
    }
    const int32_t flag = ShownFrameFlag(u"攻撃", actionCounter_, 2);
    if (flag == kReleaseFlag) {
        release_ = true;
    } else if (flag == kFormFlag) {
        RefObj<WindMagic> made(new WindMagic);
        double x = 0.0, y = 0.0;
        GetPartPosition(SpritePart::kRhand, x, y);
        WindMagic* blade = Effects::AddAt(std::move(made), x, y, GetZ());
        // The blade reads this owner on its first update to find its caster. Without it, the blade
        // fades at once.
        blade->SetOwner(this);
        blade->SetDirection(GetDirection());
    }
}

void EnemyMage::MoveStep(bool first) {
    if (first) {
        actionCounter_ = 0;
    }
    if (action_ == u"Wait") {
        SetImage(u"待機", 0);
        Glide();
    } else if (action_ == u"Move") {
        SetImage(u"待機", 0);
        FaceHeroine();
        Home();
    } else if (action_ == u"Attack") {
        Cast();
    }
    ChooseBattleAction(action_, actionCounter_, false);
}

// On the first frame of hurt, down or death, the step counter resets and the mage stops drifting.
void EnemyMage::Stop(bool first) {
    if (first) {
        stepCounter_ = 0;
        SetSpeed(0.0, 0.0);
    }
}

void EnemyMage::DammageStep(bool first, bool& done) {
    Stop(first);
    ++stepCounter_;
    // The hurt reaction ends after four calls.
    done = stepCounter_ >= kDammageFrames;
}

void EnemyMage::DownStep(bool first) {
    Stop(first);
}

void EnemyMage::DeadStep(bool first, bool& done, bool& removeAtOnce) {
    Stop(first);
    done = BlinkingDeathStep(first, stepCounter_, kDeathFrames);
    removeAtOnce = done;
}
