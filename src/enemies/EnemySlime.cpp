/*
 * Registers the slime with a factory that reads two generator flags, and declares its animations,
 * battle actions, jump frame-flag need and defeat script. MoveStep dispatches on action_ to
 * crawling, random crawling, landing, the needle or one of the jumps in kJumps. Finished actions
 * call BackToWait, which resets the action and its frame counter, and ChooseBattleAction runs
 * after every dispatch. A jump crouches until its flag-1 image, then flies frame by frame until a
 * cast finds ground and the action turns to "Landing". A boss slime is not removed when its death
 * ends; AfterDeadStep counts to kDefeatScriptFrame and then starts the defeat event on the player.
 */
#include "enemies/EnemySlime.h"

#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/FrameFlagNeeds.h"
#include "data/ScriptUses.h"
#include "data/SpriteCharacter.h"
#include "framework/ChipShapeBitmap.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "framework/SpriteGeneratorInfo.h"
#include "kit/kit.h"
#include "script/TFCommandMoverCommon.h"

namespace {

void RegisterSlime() {
    // Registered with Create, so generator parameters reach each new slime.
    InstanceGenerator::Register<EnemySlime>(u"EnemySlime", &EnemySlime::Create);
}
const InstanceGenerator::Registrar registrar(&RegisterSlime);

const AnimationUses kShown(u"slime", {u"移動", u"飛び攻撃_着地", u"ダウン"});
const AnimationUses kAttacks(u"slime", {u"飛び攻撃", u"上攻撃"}, AnimationUses::kTouching);
// "Dammage" is the black slime's, whose table the slime shares.
const BattleActions kActions(u"EnemySlime",
                             {u"Wait", u"Move", u"RandomMove", u"JumpAttackHigh", u"JumpAttackLow",
                              u"Landing", u"NeedleAttack", u"Dammage"});
// The jump's held last image must be airborne, or the slime hangs in the air.
const FrameFlagNeeds kJumpHold(u"slime", u"飛び攻撃", FrameFlagNeed::kLastImage, 1);
const ScriptUses kDefeatScript(u"ボス_スライム", u"*スライムを倒した", ScriptUse::kPlayer);

// Images flagged 1 register attack rects (needle) or mark the airborne part of a jump; images
// flagged 2 play the slime sound.
constexpr int32_t kAttackFlag = 1;
constexpr int32_t kSoundFlag = 2;
constexpr double kCrawlSpeed = 1.0;
constexpr double kNeedleSpeed = 2.0;
// Added to vy_ on every airborne frame.
constexpr double kFall = 0.75;
constexpr int32_t kDammageFrames = 4;
constexpr int32_t kDeathFrames = 8;

// The jumps by name: their speeds away from the ground.
struct JumpSpeeds {
    const char16_t* action;
    double vx, vy;
};
// With kFall 0.75, the high jump rises for 16 frames (12 / 0.75) and the low jump for about 7 (5 /
// 0.75) before falling.
constexpr JumpSpeeds kJumps[] = {
    {u"JumpAttackHigh", 5.0, -12.0},
    {u"JumpAttackLow", 7.0, -5.0},
};

// Only Jump's ceiling test uses this: chip codes 1 to 4 block, and all other codes do not.
bool IsSolidCode(uint8_t code) {
    return code >= 1 && code <= 4;
}

} // namespace

EnemySlime::EnemySlime() {
    SetCharacter(FindSpriteCharacter(u"slime"));
}

// If the value is null or not a SpriteGeneratorInfo, both modes stay false.
RefObj<InstanceGenerator> EnemySlime::Create(RefObj<SendValue> value) {
    auto* slime = new EnemySlime;
    if (const auto* info = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(value.Get())) {
        ReadGeneratorFlag(info->params, u"wait_mode", slime->waitMode_);
        ReadGeneratorFlag(info->params, u"boss_mode", slime->bossMode_);
    }
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(slime));
}

// Wait mode makes the slime unhittable from its opening. The opening is done after one pass of the
// crawl animation at 5 frames per image.
void EnemySlime::OpeningStep(bool first, bool& done) {
    if (first) {
        frameCounter_ = 0;
        action_ = u"Wait";
        if (waitMode_) {
            SetHittable(false);
        }
    }
    done = Animate(u"移動", frameCounter_, 5, true);
}

// Direction 1 faces left, so a speed of 1 gives vx_ = -1.
void EnemySlime::Aim(double speed) {
    vx_ = GetDirection() == 1 ? -speed : speed;
}

void EnemySlime::BackToWait() {
    action_ = u"Wait";
    frameCounter_ = 0;
}

void EnemySlime::MoveStep(bool first) {
    if (first) {
        frameCounter_ = 0;
    }
    // Read once per frame, so each branch aims only on the first frame of its action. Because
    // first also resets the counter, resuming this step restarts the current action.
    const bool starting = frameCounter_ == 0;
    if (action_ == u"Move") {
        if (starting) {
            FaceHeroine();
            Aim(kCrawlSpeed);
        }
        Crawl();
    } else if (action_ == u"RandomMove") {
        if (starting) {
            FaceHeroine();
            // 1 turns away from her.
            if (GetRandomUpTo(1) == 1) {
                SetDirection(GetDirection() == 1 ? 0 : 1);
            }
            Aim(kCrawlSpeed);
        }
        Crawl();
    } else if (action_ == u"Landing") {
        if (Animate(u"飛び攻撃_着地", frameCounter_, 4, true)) {
            BackToWait();
        }
    } else if (action_ == u"NeedleAttack") {
        if (starting) {
            FaceHeroine();
            Aim(kNeedleSpeed);
        }
        Needle();
    } else {
        // Reached for the jump names and for anything else; names missing from kJumps fall through
        // and do nothing.
        for (const JumpSpeeds& jump : kJumps) {
            if (action_ == jump.action) {
                if (starting) {
                    FaceHeroine();
                    Aim(jump.vx);
                    vy_ = jump.vy;
                }
                Jump();
            }
        }
    }
    // "Wait" and any other action do nothing until the commands say.
    ChooseBattleAction(action_, frameCounter_, false, waitMode_);
}

// A crawl lasts one pass of the crawl animation at 5 frames per image, unless a ledge ends it
// sooner.
void EnemySlime::Crawl() {
    // At walls it keeps pushing; at a ledge it stops.
    if (WalkStep(vx_) == WalkResult::kLedge) {
        BackToWait();
    }
    if (Animate(u"移動", frameCounter_, 5, true)) {
        BackToWait();
    }
}

// It slides at kNeedleSpeed throughout. Attack rects are registered on every frame of a flag-1
// image, but the sound plays only on the first frame of a flag-2 image.
void EnemySlime::Needle() {
    WalkStep(vx_);
    if (Animate(u"上攻撃", frameCounter_, 2, true)) {
        BackToWait();
        return;
    }
    const int32_t flag = ShownFrameFlag(u"上攻撃", frameCounter_, 2);
    if (flag == kAttackFlag) {
        RegisterHitArea(kHitAttackRects);
    } else if (flag == kSoundFlag && IsFirstFrameOfImage(frameCounter_, 2)) {
        PlayEffectInView(u"slime1");
    }
}

void EnemySlime::Jump() {
    // Holding the last image keeps the flag at 1 for the whole flight, which kJumpHold requires.
    AnimateHold(u"飛び攻撃", frameCounter_, 2);
    const int32_t flag = ShownFrameFlag(u"飛び攻撃", frameCounter_, 2);
    if (flag != kAttackFlag) {
        // Crouching before the leap.
        if (flag == kSoundFlag) {
            PlayEffectInView(u"slime1");
        }
        return;
    }
    // Against a wall the horizontal step is 0, so the slime rises or drops straight along it.
    const double step = IsBlockedHorizontally(vx_, true) ? 0.0 : vx_;
    double x = GetX(), y = GetY();
    // The cast runs from the current point along this frame's full motion (step, vy_).
    if (CastToSolid(step, vy_, x, y)) {
        // The cast hands back the point it found, on the ground's surface.
        SetX(x);
        SetY(y);
        action_ = u"Landing";
        frameCounter_ = 0;
        return;
    }
    const ChipShapeBitmap* bitmap = GetChipShapeBitmap();
    // Only tested while rising. For example, with step 5 and vy_ -12 against a ceiling, the slime
    // moves by (-5, +12) this frame, and vy_ still grows by kFall.
    if (vy_ < 0 && bitmap && IsSolidCode(bitmap->At(GetX() + step, GetY() + vy_))) {
        // A ceiling while rising: back along the path for this frame.
        SetX(GetX() - step);
        SetY(GetY() - vy_);
    } else {
        SetX(GetX() + step);
        SetY(GetY() + vy_);
    }
    vy_ += kFall;
    // Registered on every airborne frame, but not while crouching or on the landing frame.
    RegisterHitArea(kHitAttackRects);
}

void EnemySlime::DammageStep(bool first, bool& done) {
    // Holds the down image for kDammageFrames, counted in stepCounter_.
    done = HoldImageStep(first, u"ダウン", stepCounter_, kDammageFrames);
}

void EnemySlime::DownStep(bool) {
    SetImage(u"ダウン", 0);
}

void EnemySlime::DeadStep(bool first, bool& done, bool& removeAtOnce) {
    SetImage(u"ダウン", 0);
    done = BlinkingDeathStep(first, stepCounter_, kDeathFrames);
    // A boss slime is never removed at once, so it stays for AfterDeadStep.
    removeAtOnce = done && !bossMode_;
}

// The counter restarts on entry. The script starts once, on exactly the 120th call, because the
// counter keeps climbing past kDefeatScriptFrame.
void EnemySlime::AfterDeadStep(bool first) {
    if (first) {
        stepCounter_ = 0;
    }
    SetImage(u"", 0);
    ++stepCounter_;
    if (stepCounter_ == kDefeatScriptFrame) {
        StartDefeatScript();
    }
}

// With no player heroine, or one that is not scripted, no event starts.
void EnemySlime::StartDefeatScript() {
    if (!PlayerHeroine) {
        return;
    }
    if (TFCommandMoverCommon* player = AsScripted(&HeroineSprite(*PlayerHeroine))) {
        player->StartEvent(u"ボス_スライム", u"*スライムを倒した");
    }
}
