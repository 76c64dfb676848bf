/*
 * Defines the Brigitte boss, registered by name with InstanceGenerator, who fights with a wand
 * sprite that she creates and that throws her fire balls. Each step method learns from first that
 * it is on its first call and then resets its counter. MoveStep dispatches on action_ and ends
 * each frame by letting StartJumpIfChosen pick the next action. jumpX_ and jumpY_ carry the flight
 * shared by jumps, attacks in the air and a fall after defeat. Update keeps the wand on her left
 * hand every frame.
 */
#include "enemies/BossBrigitte.h"

#include "base/RefObjCleaner.h"
#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/FrameFlagNeeds.h"
#include "data/ScriptUses.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "data/SpritePart.h"
#include "framework/BrigitteServices.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/SpriteGeneratorInfo.h"
#include "script/TFCommandMoverCommon.h"
#include "world/SimpleEffect.h"

namespace {

void RegisterBossBrigitte() {
    InstanceGenerator::Register<BossBrigitte>(u"BossBrigitte", &BossBrigitte::Create);
}
const InstanceGenerator::Registrar registrar(&RegisterBossBrigitte);

const AnimationUses kShown(u"brigitte", {u"立ち", u"走る", u"ジャンプ", u"立ち攻撃", u"下段攻撃",
                                         u"ジャンプ攻撃1", u"ダメージ", u"やられた"});
const BattleActions kActions(u"BossBrigitte",
                             {u"Stand", u"Move_Forward", u"Move_Back", u"Attack", u"Squat_Attack",
                              u"Jump", u"Jump_Forward", u"Jump_Back", u"Jump_Attack"});
const FrameFlagNeeds kStandBall(u"brigitte", u"立ち攻撃", FrameFlagNeed::kAnyImage, 1);
const FrameFlagNeeds kSquatBall(u"brigitte", u"下段攻撃", FrameFlagNeed::kAnyImage, 1);
const FrameFlagNeeds kJumpBall(u"brigitte", u"ジャンプ攻撃1", FrameFlagNeed::kAnyImage, 1);
const ScriptUses kDefeatScript(u"ボス_ブリジット", u"*倒された", ScriptUse::kPlayer);

constexpr int32_t kBallFlag = 1;
constexpr int32_t kFramesPerImage = 3;

// The jumps by name: the sideways speed facing right (facing left it is reversed).
struct JumpStart {
    const char16_t* action;
    double speedXFacingRight;
};
constexpr JumpStart kJumps[] = {
    {u"Jump", 0.0},
    {u"Jump_Forward", BossBrigitte::kJumpSpeedX},
    {u"Jump_Back", -BossBrigitte::kJumpSpeedX},
};

// Null for any action other than the three jumps, which is how MoveStep and StartJumpIfChosen tell
// jumps apart.
const JumpStart* FindJump(const std::u16string& action) {
    for (const JumpStart& jump : kJumps) {
        if (action == jump.action) {
            return &jump;
        }
    }
    return nullptr;
}

} // namespace

BossBrigitte::BossBrigitte() {
    SetCharacter(FindSpriteCharacter(u"brigitte"));
    wand_ = MakeBrigitteWand(*this);
    wand_.Get()->SetZ(GetZ() - kWandDepth);
    Effects::AddToMap(wand_);
}

BossBrigitte::~BossBrigitte() {
    // The map may keep the wand after her; it must not read her any more.
    if (!RefObjCleaner::IsBegun()) {
        return;
    }
    // Her link on the wand is cleared only once RefObjCleaner::IsBegun reports true. Before that
    // the destructor leaves the wand as it is.
    if (Sprite* wand = wand_.Get()) {
        wand->SetOwner(nullptr);
    }
}

RefObj<InstanceGenerator> BossBrigitte::Create(RefObj<SendValue> value) {
    auto* boss = new BossBrigitte;
    // A value that is not SpriteGeneratorInfo, or has no "mode", leaves fightAtOnce_ as it was.
    // Any nonzero mode makes OpeningStep finish on its first call.
    if (const auto* info = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(value.Get())) {
        if (const ThreeTypesHolder* mode = FindParam(info->params, u"mode")) {
            boss->fightAtOnce_ = mode->GetInt() != 0;
        }
    }
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(boss));
}

void BossBrigitte::OnHit(const std::vector<Sprite*>&, const std::vector<HitInfo>&,
                         RefObj<SendValue> payload) {
    // Hits are ignored; only the payload reference is released.
    payload.Release();
}

void BossBrigitte::Update() {
    if (IsFirstFrame()) {
        ResetWandDepth();
    }
    EnemyBase::Update();
    // A script may have taken the wand off the map; it is placed only while it is there.
    Sprite* wand = wand_.Get();
    if (wand && !wand->IsRemoved()) {
        wand->AttachToPart(*this, SpritePart::kLhand, true, true, false);
        // Her own angle is added to the wand's only while she has no current definition.
        wand->SetAngle(wand->GetAngle() + (GetCurrentDefinition() ? 0.0 : GetAngle()));
    }
}

void BossBrigitte::ResetWandDepth() {
    if (Sprite* wand = wand_.Get()) {
        wand->SetZ(GetZ() - kWandDepth);
    }
}

void BossBrigitte::OpeningStep(bool first, bool& done) {
    if (first) {
        actionCounter_ = 0;
        SetDirection(1);
    }
    if (fightAtOnce_) {
        done = true;
        return;
    }
    // Waits unhittable until a script moves her on.
    SetHittable(false);
    AnimateLoop(u"立ち", actionCounter_, 5);
}

void BossBrigitte::FaceAway() {
    FaceHeroine();
    SetDirection(GetDirection() == 1 ? 0 : 1);
}

void BossBrigitte::MoveStep(bool first) {
    if (first) {
        actionCounter_ = 0;
    }
    if (action_ == u"Stand") {
        FaceHeroine();
        AnimateLoop(u"立ち", actionCounter_, 5);
    } else if (action_ == u"Move_Forward" || action_ == u"Move_Back") {
        Run(action_ == u"Move_Forward");
    } else if (action_ == u"Attack") {
        Attack(u"立ち攻撃");
    } else if (action_ == u"Squat_Attack") {
        Attack(u"下段攻撃");
    } else if (FindJump(action_)) {
        if (JumpLandingTest()) {
            JumpFlight();
            AnimateHold(u"ジャンプ", actionCounter_, kFramesPerImage);
        }
    } else if (action_ == u"Jump_Attack") {
        if (JumpLandingTest()) {
            FaceHeroine();
            JumpFlight();
            Attack(u"ジャンプ攻撃1");
        }
    }
    // This runs after the action's step, so a newly chosen jump has its speeds set before the next
    // frame's flight.
    StartJumpIfChosen();
}

void BossBrigitte::StartJumpIfChosen() {
    if (!ChooseBattleAction(action_, actionCounter_, false)) {
        return;
    }
    const JumpStart* jump = FindJump(action_);
    if (!jump) {
        return;
    }
    FaceHeroine();
    jumpY_ = kJumpSpeedY;
    // Direction 1 faces left, so the table speed is negated then. Facing left, Jump_Back gives
    // jumpX_ = +kJumpSpeedX, and a back jump moves away from the heroine she has just faced.
    jumpX_ = GetDirection() == 1 ? -jump->speedXFacingRight : jump->speedXFacingRight;
}

void BossBrigitte::Run(bool forward) {
    if (forward) {
        FaceHeroine();
    } else {
        FaceAway();
    }
    const double dx = GetDirection() == 1 ? -kRunSpeed : kRunSpeed;
    if (!IsBlockedHorizontally(dx, false)) {
        SetX(GetX() + dx);
        double y = GetY();
        if (FindGround(y)) {
            SetY(y);
        }
    }
    if (AnimateLoop(u"走る", actionCounter_, kFramesPerImage)) {
        SetAction(u"Stand");
    }
}

void BossBrigitte::Attack(const std::u16string& animation) {
    const bool jumping = action_ == u"Jump_Attack";
    if (!jumping) {
        FaceHeroine();
    }
    // At three frames an image, counters 0 to 2 show image 0 and 3 to 5 image 1. A ball is thrown
    // only on the first frame of an image whose flag is kBallFlag, so once per such image.
    const auto image = static_cast<uint32_t>(actionCounter_ / kFramesPerImage);
    SetImage(animation, image);
    const SpriteCharacter* character = GetCharacter();
    if (actionCounter_ % kFramesPerImage == 0 && character &&
        character->GetFrameFlag(animation, image) == kBallFlag) {
        ThrowFireBall();
    }
    ++actionCounter_;
    if (IsAnimationEnd(animation, static_cast<uint32_t>(actionCounter_ / kFramesPerImage))) {
        if (jumping) {
            // The last image holds until she lands.
            --actionCounter_;
        } else {
            SetAction(u"Stand");
        }
    }
}

bool BossBrigitte::JumpLandingTest() {
    double x = GetX(), y = GetY();
    // True when nothing solid lies along this frame's vertical step, so the jump goes on. False
    // when she has met something and is now Stand.
    if (!CastToSolid(0.0, jumpY_, x, y)) {
        return true;
    }
    // Falling, she stands on the ground she met: left hovering above it, she would never read as
    // on the ground and a defeat in the air would never end.
    if (jumpY_ > 0.0) {
        SetY(y);
    }
    SetAction(u"Stand");
    return false;
}

void BossBrigitte::JumpFlight() {
    SetX(GetX() + jumpX_);
    SetY(GetY() + jumpY_);
    // kFall is added after each move. A positive jumpY_ is a fall, as JumpLandingTest and DeadStep
    // read it.
    jumpY_ += kFall;
    double x = GetX();
    if (PushBackIfBlocked(jumpX_, x, false)) {
        SetX(x);
    }
}

int32_t BossBrigitte::BallDirection() const {
    const bool left = GetDirection() == 1;
    if (action_ == u"Jump_Attack") {
        double x = 0.0, y = 0.0;
        HeroinePosition(x, y);
        // Only a jump attack with the heroine below her (a greater y) throws the ball diagonally
        // down.
        if (y > GetY()) {
            return left ? BrigitteBall::kDownLeft : BrigitteBall::kDownRight;
        }
    }
    return left ? BrigitteBall::kLeft : BrigitteBall::kRight;
}

void BossBrigitte::ThrowFireBall() {
    if (Sprite* wand = wand_.Get()) {
        ThrowBrigitteFireBall(*wand, BallDirection(), SpriteGroup::kHeroine);
    }
}

void BossBrigitte::DammageStep(bool first, bool& done) {
    if (first) {
        hurtCounter_ = 0;
    }
    done = Animate(u"ダメージ", hurtCounter_, 4, true);
}

void BossBrigitte::DownStep(bool first) {
    if (first) {
        hurtCounter_ = 0;
    }
    AnimateHold(u"ダメージ", hurtCounter_, 4);
}

void BossBrigitte::DeadStep(bool first, bool& done, bool& removeAtOnce) {
    if (first) {
        actionCounter_ = 0;
    }
    removeAtOnce = false;
    // On the ground the defeat animation plays. In the air she flies in the damage pose until
    // something solid is met; a fall is set onto it and the counter restarts for the defeat
    // animation.
    if (IsOnGround()) {
        done = Animate(u"やられた", actionCounter_, 5, true);
        return;
    }
    double x = GetX(), y = GetY();
    if (CastToSolid(0.0, jumpY_, x, y)) {
        if (jumpY_ > 0.0) {
            SetY(y);
        }
        actionCounter_ = 0;
        return;
    }
    JumpFlight();
    AnimateHold(u"ダメージ", actionCounter_, kFramesPerImage);
}

void BossBrigitte::AfterDeadStep(bool first) {
    if (first) {
        actionCounter_ = 0;
    }
    ++actionCounter_;
    // The counter keeps rising past kDefeatScriptFrame, so the equality starts the script once.
    if (actionCounter_ == kDefeatScriptFrame) {
        StartDefeatScript();
    }
}

void BossBrigitte::StartDefeatScript() {
    // With no player heroine, or a heroine whose sprite is not a scripted mover, no script starts.
    if (!PlayerHeroine) {
        return;
    }
    if (TFCommandMoverCommon* player = AsScripted(&HeroineSprite(*PlayerHeroine))) {
        player->StartEvent(u"ボス_ブリジット", u"*倒された");
    }
}
