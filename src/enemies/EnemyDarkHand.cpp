/*
 * Drives the dark hand through its battle actions. Wait shows a still frame, Warp plays the hiding
 * animation and then hides the hand, and Attack brings it up beside the heroine to strike. Any
 * damage step sends it back to Warp, so every blow it survives is followed by a fresh strike.
 */
#include "enemies/EnemyDarkHand.h"

#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/SpriteCharacter.h"
#include "framework/HitChecker.h"
#include "kit/kit.h"

namespace {

void RegisterDarkHand() {
    InstanceGenerator::Register<EnemyDarkHand>(u"EnemyDarkHand");
}
const InstanceGenerator::Registrar registrar(&RegisterDarkHand);

const AnimationUses kShown(u"dark_hand", {u"登場", u"待機", u"隠れる", u"ダメージ"});
const AnimationUses kStrike(u"dark_hand", {u"攻撃"}, AnimationUses::kTouching);
const BattleActions kActions(u"EnemyDarkHand", {u"Wait", u"Warp", u"Attack"});

constexpr int32_t kStrikeFlag = 1;
constexpr int32_t kDammageFrames = 4;
constexpr int32_t kDeathFrames = 8;

} // namespace

EnemyDarkHand::EnemyDarkHand() {
    SetCharacter(FindSpriteCharacter(u"dark_hand"));
}

void EnemyDarkHand::OpeningStep(bool first, bool& done) {
    if (first) {
        frameCounter_ = 0;
        action_ = u"Wait";
    }
    done = Animate(u"登場", frameCounter_, 2, true);
}

void EnemyDarkHand::MoveStep(bool first) {
    if (first) {
        frameCounter_ = 0;
    }
    if (action_ == u"Wait") {
        SetImage(u"待機", 0);
    } else if (action_ == u"Warp") {
        if (Animate(u"隠れる", frameCounter_, 2, true)) {
            action_ = u"Attack";
            frameCounter_ = 0;
            SetVisible(false);
        }
    } else if (action_ == u"Attack") {
        Strike();
    }
    ChooseBattleAction(action_, frameCounter_, false);
}

void EnemyDarkHand::Strike() {
    if (frameCounter_ == 0) {
        double x = 0.0, y = 0.0;
        HeroinePosition(x, y);
        // 1 comes up on her left, 0 on her right.
        SetX(GetRandomUpTo(1) == 1 ? x - kBeside : x + kBeside);
        SetY(y);
        SetDirection(GetX() >= x ? 1 : 0);
        SetVisible(true);
    }
    // Once the strike animation ends, the hand returns to Wait and registers no hit on that frame.
    if (Animate(u"攻撃", frameCounter_, 2, true)) {
        action_ = u"Wait";
        frameCounter_ = 0;
        return;
    }
    // The hit area is registered only on frames of 攻撃 whose flag is 1.
    if (ShownFrameFlag(u"攻撃", frameCounter_, 2) == kStrikeFlag) {
        RegisterHitArea(kHitAttackRects);
    }
}

void EnemyDarkHand::DammageStep(bool first, bool& done) {
    done = HoldImageStep(first, u"ダメージ", stepCounter_, kDammageFrames);
    if (done) {
        action_ = u"Warp";
        frameCounter_ = 0;
    }
}

void EnemyDarkHand::DeadStep(bool first, bool& done, bool& removeAtOnce) {
    SetImage(u"ダメージ", 0);
    // Both outputs take the blink result, so the hand is removed from the map the moment its
    // blinking finishes.
    done = removeAtOnce = BlinkingDeathStep(first, stepCounter_, kDeathFrames);
}
