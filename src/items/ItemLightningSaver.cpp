/*
 * Makes the lightning saver's blade and hands it back through out for the caller to launch. The
 * blade flies straight at kSpeed, damages each mover it meets at most once, and adds a
 * LightningEffect to the current map at each meeting point. Each spark then runs its own grow,
 * hold and shrink cycle. It requests a hit check against enemies on every frame and damages what
 * it touches with a power derived from the player's level.
 */
#include "items/ItemLightningSaver.h"

#include "base/Log.h"
#include "data/AnimationUses.h"
#include "data/HeroineMode.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"
#include "framework/MemPoolFactory.h"
#include "kit/kit.h"
#include "world/EffectHitmark.h"

namespace {

void RegisterLightningSaver() {
    InstanceGenerator::Register<ItemLightningSaver>(u"ItemLightningSaver");
}

const InstanceGenerator::Registrar registrar(&RegisterLightningSaver);

const AnimationUses kSaver(u"weapon", {u"ライトニングセーバー", u"ライトニングセーバー_電光"},
                           AnimationUses::kTouching);

constexpr int32_t kLevelsPerPower = 5;

void HitMarkAt(const std::vector<HitInfo>& infos, size_t i) {
    // infos is read at the same index as sprites; when it is shorter, the mark falls at a default
    // HitInfo.
    const HitInfo info = i < infos.size() ? infos[i] : HitInfo{};
    CommonUse::SpawnHitmark(info.x, info.y, info.z);
}

} // namespace

ItemLightningSaver::LightningSaver::LightningSaver() {
    PlayEffect(u"lightning_savor");
}

void ItemLightningSaver::LightningSaver::Aim(int32_t angle) {
    angle_ = angle;
    AimBlade(angle, kSpeed, vx_, vy_);
}

void ItemLightningSaver::LightningSaver::Update() {
    SetImage(u"ライトニングセーバー", 0);
    SetX(GetX() + vx_);
    SetY(GetY() + vy_);
    if (FlickOffWall() || LeaveIfOutOfView()) {
        return;
    }
    RegisterHitArea();
}

void ItemLightningSaver::LightningSaver::OnHit(const std::vector<Sprite*>& sprites,
                                               const std::vector<HitInfo>& infos,
                                               RefObj<SendValue> payload) {
    for (size_t i = 0; i < sprites.size(); ++i) {
        auto* mover = dynamic_cast<Mover*>(sprites[i]);
        // A mover for which ListOnce returns true is passed over and gets neither damage nor a
        // spark.
        if (!mover || ListOnce(hitList_, mover)) {
            continue;
        }
        // ComputePower is asked separately for each mover, and only a blow the mover reports as
        // taken gets a hit mark.
        if (mover->OnDammaged(this, ComputePower(mover))) {
            HitMarkAt(infos, i);
        }
        // A spark is left even where the blow was not taken.
        MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
        MapBase* map = CurrentMap.Get();
        if (!pools || !map) {
            continue;
        }
        RefObj<LightningEffect> spark = pools->New<LightningEffect>();
        const HitInfo info = i < infos.size() ? infos[i] : HitInfo{};
        spark.Get()->SetX(info.x);
        spark.Get()->SetY(info.y);
        spark.Get()->SetZ(0.0);
        map->AddSprite(spark.CopyAsBase<Sprite>());
    }
    // The payload is released once, after all the sprites, and the blade keeps flying.
    payload.Release();
}

ItemLightningSaver::LightningEffect::LightningEffect() {
    SetCharacter(FindSpriteCharacter(u"weapon"));
    // The spark starts at scale 0 and grows from there in Update.
    SetScale(0.0);
    PlaySoundOnce(SETable.Get(u"lightning_savor"));
}

int32_t ItemLightningSaver::LightningEffect::Power() {
    // This uses integer division: level 12 gives 12 / 5 + 1 = 3, levels 0 to 4 give 1, and no
    // player counts as level 0.
    return (PlayerHeroine ? HeroineLevel(*PlayerHeroine) : 0) / kLevelsPerPower + 1;
}

void ItemLightningSaver::LightningEffect::Update() {
    // When Animate returns true, the animation counter goes back to 0 so the loop starts again.
    if (Animate(u"ライトニングセーバー_電光", animCounter_, 1, true)) {
        animCounter_ = 0;
    }
    // A new direction every frame: the spark crackles.
    SetAngle(GetRandomUpTo(359) * 0.017453292519943295);
    switch (state_) {
    case kGrowing:
        // Growing by 0.1 a frame from 0 takes about ten frames; on the frame the scale reaches 1.0
        // it is clamped and holding begins.
        if (GetScale() >= kFullScale) {
            SetScale(kFullScale);
            state_ = kHolding;
        } else {
            SetScale(GetScale() + kScaleStep);
        }
        break;
    case kHolding:
        // holdCounter_ counts up from 1, so on the 30th holding frame it exceeds 29 and shrinking
        // begins.
        if (++holdCounter_ > kHold - 1) {
            state_ = kShrinking;
        }
        break;
    default:
        SetScale(GetScale() - kScaleStep);
        // At scale 0 the spark takes itself off the map; with no map it simply stays at scale 0.
        if (GetScale() <= 0.0) {
            SetScale(0.0);
            if (MapBase* map = CurrentMap.Get()) {
                map->RemoveSprite(this);
            }
        }
        break;
    }
    if (HitChecker* checker = CommonUse::GetHitChecker()) {
        // The hit check is requested in every state, including while the spark is growing or
        // shrinking.
        checker->RequestHitCheck(this, kHitAttackRects, kHitAttackRects, SpriteGroup::kEnemy, false,
                                 std::nullopt, std::nullopt, 1.0, RefObj<SendValue>());
    }
}

void ItemLightningSaver::LightningEffect::OnHit(const std::vector<Sprite*>& sprites,
                                                const std::vector<HitInfo>& infos,
                                                RefObj<SendValue> payload) {
    for (size_t i = 0; i < sprites.size(); ++i) {
        if (auto* mover = dynamic_cast<Mover*>(sprites[i])) {
            // Unlike the blade, the spark keeps no list, so a mover inside it can be damaged on
            // every frame it is checked.
            if (mover->OnDammaged(this, Power())) {
                HitMarkAt(infos, i);
            }
        }
    }
    payload.Release();
}

void ItemLightningSaver::CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user,
                                            int32_t launchPart, int32_t angle) {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    // On failure out is left as it was, and nothing is thrown.
    if (!pools || !user) {
        LogError(u"ItemLightningSaver::CreateRangedAttack  no pools or no thrower: nothing thrown");
        return;
    }
    double x = 0.0, y = 0.0;
    HeroineMover(*user).GetPartPosition(launchPart, x, y);
    RefObj<LightningSaver> blade = pools->New<LightningSaver>();
    LightningSaver* saver = blade.Get();
    saver->Aim(angle);
    saver->SetX(x);
    // In a squat attack the blade starts kSquatDrop lower than the launch part.
    saver->SetY(HeroineActionMode(*user) == HeroineMode::kSquatAttack ? y + WeaponBase::kSquatDrop
                                                                      : y);
    // Unlike the kunai, the blade is not put on the map here; the caller receives it through out.
    out = blade.CopyAsBase<WeaponBase>();
}
