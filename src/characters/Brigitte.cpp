/*
 * Brigitte is a Heroine registered by name with InstanceGenerator. She owns a wand sprite that her
 * constructor makes and adds to the map. Her state hooks all run through Play or AttackStep, which
 * share animCounter_. Play loops or holds ordinary animations, while AttackStep sets each picture
 * itself and throws a fire ball from the wand on flagged pictures. The jump hook sets
 * secondJumpPhase_, which picks the later picture set for the air attacks. The wand's depth
 * relative to hers is set on the first frame of a hook, by "#action" statements and by the
 * "wand_position" short command.
 */
#include "characters/Brigitte.h"

#include "base/RefObjCleaner.h"
#include "characters/BrigitteFireBall.h"
#include "characters/BrigitteWand.h"
#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "data/SpritePart.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "kit/kit.h"
#include "world/SimpleEffect.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

namespace {

void RegisterBrigitte() {
    InstanceGenerator::Register<Brigitte>(u"Brigitte");
}
const InstanceGenerator::Registrar registrar(&RegisterBrigitte);

const AnimationUses kAnimations(u"brigitte",
                                {u"立ち", u"立ち(疲労)", u"走る", u"ジャンプ", u"立ち攻撃",
                                 u"下段攻撃", u"対空攻撃", u"ジャンプ攻撃1", u"ジャンプ攻撃2",
                                 u"ジャンプ対地攻撃1", u"ジャンプ対地攻撃2", u"ジャンプ対空攻撃1",
                                 u"ジャンプ対空攻撃2"},
                                AnimationUses::kTouching);

constexpr double kSpeed = 1.0;
constexpr int32_t kFramesPerImage = 3;
constexpr int32_t kStandFramesPerImage = 5;
// The wand is drawn just in front of her, or just behind her.
constexpr double kWandOffset = 0.00001;
// The frame flag of the pictures where a ball leaves the wand, and of the jump's turn.
constexpr uint8_t kFlagged = 1;

// The "#action" pictures during which the wand goes behind her.
constexpr std::u16string_view kWandBehindActions[] = {
    u"走る",
    u"トイレにしゃがむ",
    u"トイレ終わり",
    u"トイレ立ち0",
    u"トイレ_拭く1",
    u"トイレ_拭く2",
    u"トイレ放尿ミニ",
    u"トイレ脱糞ミニ",
    u"ミニトイレシーン_バック_開始",
    u"ミニトイレシーン_バック_終了",
    u"ミニトイレシーン_バック_放尿",
    u"ミニトイレシーン_バック_脱糞",
    u"ミニトイレシーン_バック_拭く1",
    u"ミニトイレシーン_バック_拭く2",
};

// The animation of an "#action" statement, or none for another statement.
std::optional<std::u16string>
ActionAnimation(const TFCommandMoverCommon::TextFactoryCmdInfo& info) {
    if (info.command != u"#action") {
        return std::nullopt;
    }
    const auto found = info.arguments.find(u"animation_name");
    return found == info.arguments.end() ? std::u16string() : found->second.GetString();
}

} // namespace

Brigitte::Brigitte() : Heroine(false) {
    SetCharacter(FindSpriteCharacter(u"brigitte"));
    // She keeps one handle to the wand, and the map receives a copy of it through CopyAsBase.
    wand_ = RefObj<BrigitteWand>(new BrigitteWand);
    wand_.Get()->SetOwner(this);
    Effects::AddToMap(wand_.CopyAsBase<Sprite>());
}

Brigitte::~Brigitte() {
    // At a scene's end the registry takes the wand too; otherwise it may outlive her on the map
    // and must not read her any more.
    if (!RefObjCleaner::IsBegun()) {
        return;
    }
    if (BrigitteWand* wand = wand_.Get()) {
        wand->SetOwner(nullptr);
    }
}

// Walking and jumping use the same speed.
void Brigitte::GetMoveSpeeds(double& walk, double& jump) {
    walk = kSpeed;
    jump = kSpeed;
}

void Brigitte::DrawDebugInfo() {
    DrawFormattedText(0, 48, PackColor(255, 255, 255), u"brigitte_pee_poo:%0.3f", GetBowel());
}

void Brigitte::Update() {
    Heroine::Update();
    if (IsPartyActive()) {
        FollowLeader();
    }
    if (BrigitteWand* wand = wand_.Get()) {
        // The wand is pinned to her left hand after Heroine::Update has moved her, so it follows
        // her position from this frame.
        wand->AttachToPart(*this, SpritePart::kLhand, true, true, false);
    }
    UpdateMemberNeed();
}

void Brigitte::SetWandDepth(double offset) {
    if (BrigitteWand* wand = wand_.Get()) {
        // The depth is relative to her current z: a negative offset puts the wand in front of her
        // and a positive one behind, as in the WandDepth choices of Play.
        wand->SetZ(GetZ() + offset);
    }
}

int32_t Brigitte::Forward() const {
    return GetDirection() == 1 ? BrigitteFireBall::kLeft : BrigitteFireBall::kRight;
}

bool Brigitte::Play(const std::u16string& animation, int32_t framesPerImage, AtEnd atEnd,
                    WandDepth wandDepth, bool first) {
    if (first) {
        animCounter_ = 0;
        if (wandDepth != WandDepth::kUnchanged) {
            SetWandDepth(wandDepth == WandDepth::kFront ? -kWandOffset : kWandOffset);
        }
    }
    // Without her character every animation has ended at once.
    if (GetCharacter() && !Animate(animation, animCounter_, framesPerImage, true)) {
        // Animate returns false while the animation is still running; the counter is changed below
        // only once the animation has reached its end.
        return false;
    }
    // At the end the counter restarts for a loop, or steps back one so the last picture is shown
    // again on later frames. Only kDone reports the end, so a held jump never does.
    animCounter_ = atEnd == AtEnd::kLoop ? 0 : std::max(animCounter_ - 1, 0);
    return atEnd == AtEnd::kDone;
}

void Brigitte::OnStand(bool first) {
    // She counts as tired once her bowel has reached its maximum.
    const bool tired = GetBowel() >= GetMaxBowel();
    Play(tired ? u"立ち(疲労)" : u"立ち", kStandFramesPerImage, AtEnd::kLoop, WandDepth::kFront,
         first);
}

void Brigitte::OnMove(bool first) {
    Play(u"走る", kFramesPerImage, AtEnd::kLoop, WandDepth::kBehind, first);
}

void Brigitte::OnJump(bool first) {
    if (first) {
        secondJumpPhase_ = false;
    }
    // Reads the picture shown so far before Play advances the counter; with 3 frames per image, a
    // counter of 7 means picture 2.
    const auto shown = static_cast<uint32_t>(first ? 0 : animCounter_ / kFramesPerImage);
    Play(u"ジャンプ", kFramesPerImage, AtEnd::kHold, WandDepth::kFront, first);
    // Past the flagged picture the jump attacks use their second pictures.
    const SpriteCharacter* character = GetCharacter();
    // Once the flagged jump picture has passed, the flag stays set until the next jump starts.
    if (character && character->GetFrameFlag(u"ジャンプ", shown) == kFlagged) {
        secondJumpPhase_ = true;
    }
}

// Squatting shows the looping stand animation and never sets done.
void Brigitte::OnSquat(bool first, bool&) {
    Play(u"立ち", kFramesPerImage, AtEnd::kLoop, WandDepth::kUnchanged, first);
}

void Brigitte::OnSquatStand(bool first, bool& done) {
    done = Play(u"立ち", kFramesPerImage, AtEnd::kDone, WandDepth::kUnchanged, first);
}

bool Brigitte::AttackStep(const std::u16string& animation, int32_t direction, bool first) {
    if (first) {
        animCounter_ = 0;
        SetWandDepth(-kWandOffset);
    }
    SpriteCharacter* character = GetCharacter();
    if (!character) {
        return true;
    }
    // Each picture lasts kFramesPerImage frames. A ball is thrown only on a picture's first frame,
    // so each flagged picture throws once: with 3 frames per image, counters 3, 4 and 5 show
    // picture 1, and a flagged picture 1 throws at counter 3.
    const auto image = static_cast<uint32_t>(animCounter_ / kFramesPerImage);
    SetImage(animation, image);
    if (animCounter_ % kFramesPerImage == 0 &&
        character->GetFrameFlag(animation, image) == kFlagged) {
        ThrowFireBall(direction);
    }
    ++animCounter_;
    if (!IsAnimationEnd(animation, static_cast<uint32_t>(animCounter_ / kFramesPerImage))) {
        return false;
    }
    // Steps the counter back so that later calls keep showing the last picture.
    --animCounter_;
    return true;
}

void Brigitte::ThrowFireBall(int32_t direction) {
    RefObj<BrigitteFireBall> ball = Effects::TakeFromPool<BrigitteFireBall>();
    if (BrigitteFireBall* b = ball.Get()) {
        // The ball's owner is the wand, not her, so it charges at the wand's head and takes the
        // wand's facing.
        b->SetOwner(wand_.Get());
        b->SetDirectionCode(direction);
        Effects::AddToMap(ball.CopyAsBase<Sprite>());
    }
}

void Brigitte::OnStandAttack(bool first, bool&, bool& done) {
    done = AttackStep(u"立ち攻撃", Forward(), first);
}

void Brigitte::OnSquatAttack(bool first, bool&, bool& done) {
    done = AttackStep(u"下段攻撃", Forward(), first);
}

void Brigitte::OnSnipeAirAttack(bool first, bool&, bool& done) {
    done = AttackStep(u"対空攻撃", BrigitteFireBall::kUp, first);
}

// The air attacks keep their last picture until she lands.
void Brigitte::OnJumpAttack(bool first, bool&) {
    // secondJumpPhase_ is read on every call, so the picture set follows the jump's phase.
    AttackStep(secondJumpPhase_ ? u"ジャンプ攻撃2" : u"ジャンプ攻撃1", Forward(), first);
}

void Brigitte::OnJumpSnipeGroundAttack(bool first, bool&) {
    AttackStep(secondJumpPhase_ ? u"ジャンプ対地攻撃2" : u"ジャンプ対地攻撃1",
               BrigitteFireBall::kDown, first);
}

void Brigitte::OnJumpSnipeSkyAttack(bool first, bool&) {
    AttackStep(secondJumpPhase_ ? u"ジャンプ対空攻撃2" : u"ジャンプ対空攻撃1",
               BrigitteFireBall::kUp, first);
}

bool Brigitte::DoPersonalCmd(TextFactoryCmdInfo& info) {
    // The statement may change under the call: an action is noted before it, or after it
    // when the sprite commands ran up to it.
    std::optional<std::u16string> action = ActionAnimation(info);
    // The action was looked up before this call because the heroine's handler may change info.
    const bool answer = Heroine::DoPersonalCmd(info);
    if (!action && answer) {
        action = ActionAnimation(info);
    }
    if (action) {
        // Only the listed run and toilet pictures put the wand behind her; any other action,
        // including an empty animation name, puts it in front.
        const bool behind = std::find(std::begin(kWandBehindActions), std::end(kWandBehindActions),
                                      *action) != std::end(kWandBehindActions);
        SetWandDepth(behind ? kWandOffset : -kWandOffset);
    }
    return answer;
}

void Brigitte::ReceiveShortCommand(const std::u16string& command,
                                   const ThreeTypesHolder& parameter) {
    // Other short commands are ignored here and are not passed on to the heroine.
    if (command == u"wand_position") {
        SetWandDepth(parameter.GetDouble());
    }
}
