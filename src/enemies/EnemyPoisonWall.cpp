/*
 * Registers the poison vent and drives it through MoveStep. While it waits with no cooldown, it
 * files a hit request against the heroine each frame. The OnHit that answers sets "Attack", and
 * the next MoveStep spends that on one PoisonMist at the head part, followed by a rest of
 * kRestFrames. When the heroine takes the mist's own hit, the point is marked and PoisonPlayer
 * puts a FrequencyMoverGenerator on the map with kPoisonPeriod, kPoisonDuration and PoisonTick.
 * Each tick adds a pooled PoisonEffect bubble over her and takes kPoisonPerTick hit points.
 */
#include "enemies/EnemyPoisonWall.h"

#include "data/AnimationUses.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpritePart.h"
#include "enemies/EnemyInfo.h"
#include "enemies/EnemyShot.h"
#include "framework/FrequencyMoverGenerator.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"
#include "framework/MemPoolFactory.h"
#include "framework/SpriteGeneratorInfo.h"
#include "kit/kit.h"
#include "world/EffectHitmark.h"
#include "world/SimpleEffect.h"

namespace {

// Binds the class name to Create; the registrar object below is handed this function.
void RegisterPoisonWall() {
    InstanceGenerator::Register<EnemyPoisonWall>(u"EnemyPoisonWall", &EnemyPoisonWall::Create);
}
const InstanceGenerator::Registrar registrar(&RegisterPoisonWall);

// The vents sense the heroine with their attack rectangles, and the mist hurts with its own.
const AnimationUses kVents(u"poison_wall", {u"毒噴出孔(右向き)", u"毒噴出孔(左向き)", u"毒霧"},
                           AnimationUses::kTouching);
const AnimationUses kBubbles(u"poison_wall", {u"毒効果"});

// Frames per animation image for the mist and for a bubble, and the pixels a bubble climbs each
// frame.
constexpr int32_t kMistRate = 2;
constexpr int32_t kBubbleRate = 3;
constexpr double kBubbleRise = 1.0;

// One tick of a poisoning: a bubble somewhere on the upper half of her picture, and half a hit
// point.
void PoisonTick(RefObj<SendValue>) {
    // The heroine is read anew on every tick, so a tick with no player heroine spawns nothing and
    // drains nothing.
    Heroine* her = PlayerHeroine;
    if (!her) {
        return;
    }
    const Mover& body = HeroineMover(*her);
    int w = 0, h = 0;
    const int32_t handle = body.GetImageHandle();
    // An image handle of -1 or a failed size query leaves the size at zero rather than whatever
    // the query may have written.
    if (handle == -1 || GetGraphSize(handle, &w, &h) == -1) {
        w = h = 0;
    }
    // Without a pool factory the bubble is skipped, but the drain below still happens.
    if (MemPoolFactory* pools = CommonUse::GetMemPoolFactory()) {
        RefObj<EnemyPoisonWall::PoisonEffect> bubble = pools->New<EnemyPoisonWall::PoisonEffect>();
        // The bubble is spread around her position. With w = 40 the x offset is GetRandomUpTo(40)
        // - 20. With h = 60 it starts 30 pixels above her y plus GetRandomUpTo(30) more.
        bubble.Get()->SetX(body.GetX() + GetRandomUpTo(w) - w / 2);
        bubble.Get()->SetY(body.GetY() - h / 2 - GetRandomUpTo(h / 2));
        bubble.Get()->SetZ(body.GetZ());
        Effects::AddToMap(bubble.CopyAsBase<Sprite>());
    }
    HeroineAddHitPoints(*her, -EnemyPoisonWall::kPoisonPerTick);
}

} // namespace

// Floor 1 uses image 0 of the vent animation. A floor number of 0 or less gives a negative index,
// for which MoveStep sets no image.
EnemyPoisonWall::EnemyPoisonWall() : pictureIndex_(RunningFloorNumber() - 1) {
    SetCharacter(FindSpriteCharacter(u"poison_wall"));
}

RefObj<InstanceGenerator> EnemyPoisonWall::Create(RefObj<SendValue> value) {
    auto* vent = new EnemyPoisonWall;
    if (const auto* info = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(value.Get())) {
        const ThreeTypesHolder* direction = FindParam(info->params, u"direction");
        vent->facesLeft_ = direction && direction->GetString() == u"right" ? 0 : 1;
    }
    // The cast names the InstanceGenerator base explicitly, since the vent derives from both it
    // and EnemyBase.
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(vent));
}

void EnemyPoisonWall::PoisonPlayer() {
    if (!PlayerHeroine) {
        return;
    }
    // Every call adds its own generator, so a second poisoning landing while one runs doubles the
    // drain to one point every kPoisonPeriod frames for as long as they overlap.
    Effects::AddToMap(RefObj<Sprite>(new FrequencyMoverGenerator(
        kPoisonPeriod, kPoisonDuration, &PoisonTick, RefObj<SendValue>())));
    PlaySoundOnce(SETable.Get(u"poison"));
}

void EnemyPoisonWall::OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>&,
                            RefObj<SendValue>) {
    // Any reported sprite counts, because the vent's requests only ask about the heroine group.
    if (!sprites.empty()) {
        action_ = u"Attack";
    }
}

// Waiting with a zero cooldown lets the vent sense her on its very first move step.
void EnemyPoisonWall::OpeningStep(bool, bool& done) {
    action_ = u"Wait";
    cooldown_ = 0;
    done = true;
}

void EnemyPoisonWall::MoveStep(bool) {
    if (pictureIndex_ >= 0) {
        SetImage(facesLeft_ ? u"毒噴出孔(左向き)" : u"毒噴出孔(右向き)",
                 static_cast<uint32_t>(pictureIndex_));
    }
    // A puff leaves cooldown_ at 60, and each waiting MoveStep counts it down by one. That gives
    // 60 silent frames, then a request on the 61st, whose OnHit leads to the next puff one frame
    // later.
    if (action_ == u"Wait") {
        if (cooldown_ == 0) {
            EnemyShot::RequestHeroineHitBy(*this);
        } else {
            --cooldown_;
        }
    } else if (action_ == u"Attack") {
        // The mist is made with new, not from a pool, and takes the vent's head position, facing
        // and depth.
        RefObj<PoisonMist> mist(new PoisonMist);
        double x = 0.0, y = 0.0;
        GetPartPosition(SpritePart::kHead, x, y);
        mist.Get()->SetX(x);
        mist.Get()->SetY(y);
        mist.Get()->SetZ(GetZ());
        mist.Get()->SetDirection(facesLeft_);
        Effects::AddToMap(mist.CopyAsBase<Sprite>());
        action_ = u"Wait";
        cooldown_ = kRestFrames;
    }
}

EnemyPoisonWall::PoisonMist::PoisonMist() {
    SetCharacter(FindSpriteCharacter(u"poison_wall"));
    // The power is looked up once from the vent's row, when the mist is made.
    power_ = RowAttackPower(u"EnemyPoisonWall", u"its mist deals 0");
}

void EnemyPoisonWall::PoisonMist::Update() {
    // Once Animate reports the mist's animation finished, the mist leaves the map without filing
    // another request.
    if (Animate(u"毒霧", counter_, kMistRate, true)) {
        Effects::RemoveFromMap(*this);
        return;
    }
    EnemyShot::RequestHeroineHitBy(*this);
}

void EnemyPoisonWall::PoisonMist::OnHit(const std::vector<Sprite*>& sprites,
                                        const std::vector<HitInfo>& infos, RefObj<SendValue>) {
    // Only the first sprite and hit point count. A touch that OnDammaged declines neither marks
    // nor poisons. Because the mist requests every frame, each accepted hit starts another
    // poisoning.
    if (sprites.empty() || infos.empty()) {
        return;
    }
    auto* target = dynamic_cast<Mover*>(sprites.front());
    if (!target || !target->OnDammaged(this, power_)) {
        return;
    }
    CommonUse::SpawnHitmark(infos.front().x, infos.front().y, infos.front().z);
    PoisonPlayer();
}

EnemyPoisonWall::PoisonEffect::PoisonEffect() {
    SetCharacter(FindSpriteCharacter(u"poison_wall"));
}

void EnemyPoisonWall::PoisonEffect::Update() {
    // The bubble rises kBubbleRise pixels a frame, at 3 frames an image, until its animation ends.
    if (Animate(u"毒効果", counter_, kBubbleRate, true)) {
        Effects::RemoveFromMap(*this);
        return;
    }
    SetY(GetY() - kBubbleRise);
}
