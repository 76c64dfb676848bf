/*
 * Plays Sophie's follower animations through Play and AttackStep, which share animCounter_.
 * secondJumpPhase_ records whether the jump has passed its turning picture, so that the air
 * attacks pick their second pictures.
 */
#include "characters/Sophie.h"

#include "data/SpriteCharacter.h"

#include <algorithm>

namespace {

void RegisterSophie() {
    InstanceGenerator::Register<Sophie>(u"Sophie");
}
const InstanceGenerator::Registrar registrar(&RegisterSophie);

constexpr double kSpeed = 1.0;
constexpr int32_t kFramesPerImage = 3;
constexpr int32_t kStandFramesPerImage = 5;
// The jump's picture past which the air attacks use their second pictures.
constexpr uint8_t kTurn = 1;

} // namespace

Sophie::Sophie() : Heroine(false) {}

void Sophie::GetMoveSpeeds(double& walk, double& jump) {
    walk = kSpeed;
    jump = kSpeed;
}

void Sophie::Update() {
    Heroine::Update();
    if (IsPartyActive()) {
        FollowLeader();
    }
    UpdateMemberNeed();
}

// Without a character or at the end, a loop restarts at 0 and a hold steps back one, never below
// 0, so the last picture stays; only kDone returns true.
bool Sophie::Play(const std::u16string& animation, int32_t framesPerImage, AtEnd atEnd,
                  bool first) {
    if (first) {
        animCounter_ = 0;
    }
    if (GetCharacter() && !Animate(animation, animCounter_, framesPerImage, true)) {
        return false;
    }
    animCounter_ = atEnd == AtEnd::kLoop ? 0 : std::max(animCounter_ - 1, 0);
    return atEnd == AtEnd::kDone;
}

void Sophie::OnStand(bool first) {
    const bool tired = GetBowel() >= GetMaxBowel();
    Play(tired ? u"立ち(疲労)" : u"立ち", kStandFramesPerImage, AtEnd::kLoop, first);
}

void Sophie::OnMove(bool first) {
    Play(u"走る", kFramesPerImage, AtEnd::kLoop, first);
}

void Sophie::OnJump(bool first) {
    if (first) {
        secondJumpPhase_ = false;
    }
    // The picture is read before Play advances the counter: counter 7 at 3 frames per image is
    // picture 2. Once its flag equals kTurn the phase stays set until the next jump starts.
    const auto shown = static_cast<uint32_t>(first ? 0 : animCounter_ / kFramesPerImage);
    Play(u"ジャンプ", kFramesPerImage, AtEnd::kHold, first);
    const SpriteCharacter* character = GetCharacter();
    if (character && character->GetFrameFlag(u"ジャンプ", shown) == kTurn) {
        secondJumpPhase_ = true;
    }
}

void Sophie::OnSquat(bool first, bool&) {
    Play(u"立ち", kFramesPerImage, AtEnd::kLoop, first);
}

void Sophie::OnSquatStand(bool first, bool& done) {
    done = Play(u"立ち", kFramesPerImage, AtEnd::kDone, first);
}

bool Sophie::AttackStep(const std::u16string& animation, bool first) {
    if (first) {
        animCounter_ = 0;
    }
    if (!GetCharacter()) {
        return true;
    }
    // Example with four pictures: counter 11 shows picture 3 and rises to 12. If picture 4 is past
    // the end, it steps back to 11, so picture 3 shows again next frame.
    SetImage(animation, static_cast<uint32_t>(animCounter_ / kFramesPerImage));
    ++animCounter_;
    if (!IsAnimationEnd(animation, static_cast<uint32_t>(animCounter_ / kFramesPerImage))) {
        return false;
    }
    --animCounter_;
    return true;
}

void Sophie::OnStandAttack(bool first, bool&, bool& done) {
    done = AttackStep(u"立ち攻撃", first);
}

void Sophie::OnSquatAttack(bool first, bool&, bool& done) {
    done = AttackStep(u"下段攻撃", first);
}

void Sophie::OnSnipeAirAttack(bool first, bool&, bool& done) {
    done = AttackStep(u"対空攻撃", first);
}

// The air attacks keep their last picture until she lands.
void Sophie::OnJumpAttack(bool first, bool&) {
    AttackStep(secondJumpPhase_ ? u"ジャンプ攻撃2" : u"ジャンプ攻撃1", first);
}

void Sophie::OnJumpSnipeGroundAttack(bool first, bool&) {
    AttackStep(secondJumpPhase_ ? u"ジャンプ対地攻撃2" : u"ジャンプ対地攻撃1", first);
}

void Sophie::OnJumpSnipeSkyAttack(bool first, bool&) {
    AttackStep(secondJumpPhase_ ? u"ジャンプ対空攻撃2" : u"ジャンプ対空攻撃1", first);
}
