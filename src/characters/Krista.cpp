/*
 * Krista as a party member. Update runs the heroine's update, then she follows the leader or,
 * outside the party, idles facing the player, and each mode hook loops one animation through Loop
 * on the shared animCounter_. Her three attacks go through BubbleStep. It plays the aim's
 * animation and calls ThrowBubble on frames flagged kThrow, up to a limit that rises once a game
 * flag records the crystal mizuame.
 */
#include "characters/Krista.h"

#include "data/AnimationUses.h"
#include "data/FrameFlagNeeds.h"
#include "data/GameFlagDef.h"
#include "data/SpriteCharacter.h"
#include "data/SpritePart.h"
#include "data/StringEnum.h"
#include "framework/Globals.h"
#include "framework/KristaServices.h"
#include "kit/kit.h"
#include "world/SimpleEffect.h"

#include <numbers>

namespace {

void RegisterKrista() {
    InstanceGenerator::Register<Krista>(u"Krista");
}
const InstanceGenerator::Registrar registrar(&RegisterKrista);

const AnimationUses kAnimations(u"krista", {u"立ち", u"立ち(疲労)", u"移動2", u"泡攻撃",
                                            u"泡攻撃(下)", u"泡攻撃(上)"});
// The 1 is the same value as kThrow, the flag BubbleStep throws on.
const FrameFlagNeeds kDownThrow(u"krista", u"泡攻撃(下)", FrameFlagNeed::kAnyImage, 1);
const FrameFlagNeeds kUpThrow(u"krista", u"泡攻撃(上)", FrameFlagNeed::kAnyImage, 1);

constexpr double kSpeed = 4.0;
constexpr int32_t kStandFramesPerImage = 8;
constexpr int32_t kMoveFramesPerImage = 3;
constexpr int32_t kJumpFramesPerImage = 8;
constexpr int32_t kAttackFramesPerImage = 2;
constexpr int32_t kSpread = 45;
constexpr uint8_t kThrow = 1;

// Per attack: its animation and its angle in degrees facing right (less the random spread) and
// facing left (plus the spread).
struct AimRow {
    const char16_t* animation;
    int32_t right, left;
};
// Indexed by Aim cast to size_t, so the rows must stay in the order kForward, kDown, kUp.
constexpr AimRow kAims[] = {
    {u"泡攻撃", 45, 135},
    {u"泡攻撃(下)", 90, 90},
    {u"泡攻撃(上)", -45, 225},
};

// False when no game flag definitions are loaded; otherwise the flag named by
// KristaEatCrystalMizuame decides whether BubbleStep uses the larger limit.
bool AteCrystalMizuame() {
    if (!CommonUse::GetGameFlagDef()) {
        return false;
    }
    const int32_t value = SpecificGameFlagDef.GetValue(u"KristaEatCrystalMizuame", 0);
    return IsFlagOn(GameFlags, FlagInfo::getFlagID(value));
}

} // namespace

Krista::Krista() : Heroine(false) {
    SetCharacter(FindSpriteCharacter(u"krista"));
    Effects::AddToMap(MakeWaterBubbleStream(*this));
}

void Krista::GetMoveSpeeds(double& walk, double& jump) {
    walk = kSpeed;
    jump = kSpeed;
}

void Krista::DrawDebugInfo() {
    DrawFormattedText(200, 48, PackColor(255, 255, 255), u"krista_pee_poo:%0.3f", GetBowel());
}

void Krista::Update() {
    Heroine::Update();
    if (IsPartyActive()) {
        FollowLeader();
    } else {
        IdleFacingPlayer(u"立ち", animCounter_, kStandFramesPerImage);
    }
    UpdateMemberNeed();
}

// Resetting the counter only on a mode's first frame lets a loop run on across frames; without a
// character the counter still resets but nothing is drawn.
void Krista::Loop(const std::u16string& animation, int32_t framesPerImage, bool first) {
    if (first) {
        animCounter_ = 0;
    }
    if (GetCharacter()) {
        AnimateLoop(animation, animCounter_, framesPerImage);
    }
}

void Krista::StandStill() {
    if (GetCharacter()) {
        SetImage(u"立ち", 0);
    }
}

void Krista::OnStand(bool first) {
    // The tired stand shows once her bowel reaches its maximum, for example 100 of 100.
    Loop(GetBowel() >= GetMaxBowel() ? u"立ち(疲労)" : u"立ち", kStandFramesPerImage, first);
}

void Krista::OnMove(bool first) {
    Loop(u"移動2", kMoveFramesPerImage, first);
}

void Krista::OnJump(bool first) {
    Loop(u"移動2", kJumpFramesPerImage, first);
}

void Krista::OnSquat(bool first, bool&) {
    Loop(u"立ち", kStandFramesPerImage, first);
}

void Krista::OnSquatStand(bool first, bool&) {
    Loop(u"立ち", kStandFramesPerImage, first);
}

bool Krista::BubbleStep(Aim aim, bool first, bool hold) {
    if (first) {
        animCounter_ = 0;
        bubblesThrown_ = 0;
    }
    // Without her character every animation has ended at once.
    if (!GetCharacter()) {
        return true;
    }
    const std::u16string animation = kAims[static_cast<size_t>(aim)].animation;
    // At the end the air attacks step the counter back one, so the end is reached again next frame
    // and the last picture stays; no throw test runs then.
    if (Animate(animation, animCounter_, kAttackFramesPerImage, true)) {
        if (hold) {
            --animCounter_;
        }
        return true;
    }
    // Tested on every frame of a flagged picture, up to the attack's limit.
    const int32_t limit = AteCrystalMizuame() ? kBubblesPerAttackAfterMizuame : kBubblesPerAttack;
    if (bubblesThrown_ < limit &&
        ShownFrameFlag(animation, animCounter_, kAttackFramesPerImage) == kThrow) {
        ThrowBubble(aim);
        ++bubblesThrown_;
    }
    return false;
}

void Krista::ThrowBubble(Aim aim) {
    const AimRow& row = kAims[static_cast<size_t>(aim)];
    const int32_t spread = GetRandomUpTo(kSpread);
    // Facing 1 takes the left angle plus the spread, else the right angle less it: forward facing
    // right with spread 10 gives 35 degrees, about 0.611 radians once converted.
    const int32_t degrees = GetDirection() == 1 ? row.left + spread : row.right - spread;
    double x = 0.0, y = 0.0;
    GetPartPosition(SpritePart::kLhand, x, y);
    ThrowMemberWaterBubble(x, y, GetZ(), degrees * std::numbers::pi / 180.0);
}

void Krista::OnStandAttack(bool first, bool&, bool& done) {
    done = BubbleStep(Aim::kForward, first, false);
}

void Krista::OnSquatAttack(bool first, bool&, bool& done) {
    done = BubbleStep(Aim::kDown, first, false);
}

void Krista::OnSnipeAirAttack(bool first, bool&, bool& done) {
    done = BubbleStep(Aim::kUp, first, false);
}

// The air attacks keep their last picture until she lands.
void Krista::OnJumpAttack(bool first, bool&) {
    BubbleStep(Aim::kForward, first, true);
}

void Krista::OnJumpSnipeGroundAttack(bool first, bool&) {
    BubbleStep(Aim::kDown, first, true);
}

void Krista::OnJumpSnipeSkyAttack(bool first, bool&) {
    BubbleStep(Aim::kUp, first, true);
}
