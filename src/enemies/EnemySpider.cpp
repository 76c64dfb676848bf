/*
 * Registers the spider with a factory that sets it 32 down, and gives it an empty command table,
 * so its own MoveStep drives it. InitOnStage copies its info row into ownInfo_ and makes the base
 * use that copy, so changes to attack power and down count apply to this spider alone. OpeningStep
 * records the anchor and halves the bite. Hang bobs on the thread until the first DownStep while
 * hanging cuts it, restores full power and switches to Run. Run alternates dashes with random
 * pauses. OnDammaged may drop a fried spider on fire kills, and Draw adds the thread line while
 * hanging.
 */
#include "enemies/EnemySpider.h"

#include "base/WideNumber.h"
#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/SpriteCharacter.h"
#include "data/SpritePart.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"
#include "framework/MapItemServices.h"
#include "framework/SpriteGeneratorInfo.h"
#include "kit/kit.h"

namespace {

RefObj<InstanceGenerator> CreateSpider(RefObj<SendValue>) {
    auto* spider = new EnemySpider;
    // It hangs from the cell below its generator.
    spider->SetY(32.0);
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(spider));
}

void RegisterSpider() {
    InstanceGenerator::Register<EnemySpider>(u"EnemySpider", &CreateSpider);
}
const InstanceGenerator::Registrar registrar(&RegisterSpider);

const AnimationUses kShown(u"spider", {u"待機", u"移動"}, AnimationUses::kTouching);
// It runs without battle commands.
const BattleActions kActions(u"EnemySpider", {});

// Attribute bit of the attacker that counts as fire for the drop.
constexpr int32_t kFireBit = 1;
constexpr double kRunSpeed = 6.0;
// The thread is drawn from this far above the anchor.
constexpr double kThreadTop = 48.0;
constexpr int32_t kDammageFrames = 4;
constexpr int32_t kDeathFrames = 8;

} // namespace

EnemySpider::EnemySpider() {
    SetCharacter(FindSpriteCharacter(u"spider"));
}

void EnemySpider::InitOnStage() {
    EnemyBase::InitOnStage();
    // No row while the ending runs (or none in the table): nothing to copy.
    if (const EnemyInfo* row = GetInfo()) {
        ownInfo_ = *row;
        UseOwnInfo(&ownInfo_);
    }
}

void EnemySpider::OpeningStep(bool, bool& done) {
    SetImage(u"待機", 0);
    done = true;
    action_ = u"Wait";
    threadSpeed_ = 1.0;
    anchorX_ = GetX();
    anchorY_ = GetY();
    // Saved before halving: an attack power of 10 keeps 10 here and bites for 5 while hanging.
    fullAttackPower_ = ClampToInt32(ownInfo_.attackPower);
    // Hanging, it bites at half strength.
    ownInfo_.attackPower /= 2.0;
}

// Any other action does nothing. A first call restarts the current action from frame 0.
void EnemySpider::MoveStep(bool first) {
    if (first) {
        frameCounter_ = 0;
    }
    if (action_ == u"Wait") {
        Hang();
    } else if (action_ == u"Move") {
        Run();
    } else if (action_ == u"MoveWait") {
        SetImage(u"移動", 0);
        // If moveWait_ is already 0, the dash resumes at once. The reset counter makes Run aim at
        // the heroine again.
        if (moveWait_ > 0) {
            --moveWait_;
        }
        if (moveWait_ == 0) {
            action_ = u"Move";
            frameCounter_ = 0;
        }
    }
}

void EnemySpider::Hang() {
    AnimateLoop(u"待機", frameCounter_, 4);
    // Starting at the anchor with speed 1, the first frame reaches anchor + 1, which is not at or
    // above the anchor, so it keeps going down.
    SetY(GetY() + threadSpeed_);
    // Back up at the anchor, back down at the ground.
    if (GetY() <= anchorY_ || IsOnGround()) {
        threadSpeed_ = -threadSpeed_;
    }
    RegisterHitArea(kHitAttackRects);
}

void EnemySpider::Run() {
    if (frameCounter_ == 0) {
        FaceHeroine();
        vx_ = GetDirection() == 1 ? -kRunSpeed : kRunSpeed;
    }
    // Any result but kMoved, such as a wall or a ledge, reverses both speed and facing.
    if (WalkStep(vx_) != WalkResult::kMoved) {
        vx_ = -vx_;
        SetDirection(GetDirection() == 1 ? 0 : 1);
    }
    if (Animate(u"移動", frameCounter_, 2, true)) {
        action_ = u"MoveWait";
        frameCounter_ = 0;
        // The pause is GetRandomUpTo(30) plus 15 frames, so a roll of 10 gives 25.
        moveWait_ = GetRandomUpTo(30) + 15;
    }
    RegisterHitArea(kHitAttackRects);
}

void EnemySpider::DammageStep(bool first, bool& done) {
    // A hit during a pause cuts the pause short, so once the damage hold ends it dashes again,
    // aiming afresh.
    if (action_ == u"MoveWait") {
        action_ = u"Move";
        frameCounter_ = 0;
    }
    done = HoldImageStep(first, u"移動", stepCounter_, kDammageFrames);
}

void EnemySpider::DownStep(bool) {
    SetImage(u"移動", 0);
    // Only a down while hanging cuts the thread; later downs only set the image.
    if (action_ == u"Wait") {
        // The thread is cut: it runs at full strength from now on.
        action_ = u"Move";
        frameCounter_ = 0;
        // Written to the copy, so the new down count and power affect this spider alone.
        ownInfo_.downCount = kCutDownCount;
        ownInfo_.attackPower = fullAttackPower_;
    }
}

void EnemySpider::DeadStep(bool first, bool& done, bool& removeAtOnce) {
    SetImage(u"移動", 0);
    // The spider leaves the map the moment its blinking ends.
    done = removeAtOnce = BlinkingDeathStep(first, stepCounter_, kDeathFrames);
}

bool EnemySpider::OnDammaged(Sprite* attacker, int32_t power) {
    // The base applies the damage first, so the fire test reads the HP after this hit. An attacker
    // that is not a Mover never drops anything.
    const bool taken = EnemyBase::OnDammaged(attacker, power);
    const auto* mover = dynamic_cast<Mover*>(attacker);
    if (GetHp() <= 0.0 && mover && (mover->GetAttribute() & kFireBit) != 0 &&
        GetRandomUpTo(99) < kFriedSpiderPercent) {
        CommonUse::DropItem(*this, MakeOwnedItem(u"ItemFriedSpider"));
    }
    return taken;
}

void EnemySpider::Draw(int32_t x, int32_t y, int32_t centerX, int32_t centerY, double scale,
                       double angle, int32_t handle, int32_t transparent, int32_t turn) {
    const MapBase* map = CurrentMap.Get();
    if (action_ == u"Wait" && map) {
        const MapPoint camera = map->GetCamera();
        const double depth = GetZ() - camera.z;
        // Nothing is drawn when the spider is not in front of the camera.
        if (depth > 0) {
            const double halfW = map->GetScreenWidth() / 2.0, halfH = map->GetScreenHeight() / 2.0;
            double hipX = 0.0, hipY = 0.0;
            GetPartPosition(SpritePart::kHip, hipX, hipY);
            // Screen point = (world - camera) / depth + half the screen. With an anchor at x 400,
            // a camera at 320, depth 1 and width 640, this gives 80 + 320 = 400.
            DrawSegment(ClampToInt32((anchorX_ - camera.x) / depth + halfW),
                        ClampToInt32((anchorY_ - kThreadTop - camera.y) / depth + halfH),
                        ClampToInt32((hipX - camera.x) / depth + halfW),
                        ClampToInt32((hipY - camera.y) / depth + halfH), PackColor(255, 255, 255));
        }
    }
    // Drawn after the thread, so the spider sits on top of it.
    EnemyBase::Draw(x, y, centerX, centerY, scale, angle, handle, transparent, turn);
}
