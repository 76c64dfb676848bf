/*
 * Registers the bomb's behaviour and runs its explosion as a chain of map sprites. A thrown
 * BombEntity flies its arc until it meets a wall, leaves the view or hits directly. It then leaves
 * the map and adds a local generator that places one pooled BombBlast per frame around the spot.
 * Each blast plays its animation once and files a hit request each frame until it hits. It then
 * strikes each touched enemy with the heroine's power and removes itself.
 */
#include "items/ItemBomb.h"

#include "base/Log.h"
#include "data/AnimationUses.h"
#include "data/HeroineMode.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "framework/MemPoolFactory.h"
#include "kit/kit.h"
#include "world/EffectHitmark.h"
#include "world/SimpleEffect.h"

namespace {

void RegisterBomb() {
    InstanceGenerator::Register<ItemBomb>(u"ItemBomb");
}

const InstanceGenerator::Registrar registrar(&RegisterBomb);

const AnimationUses kBomb(u"weapon", {u"爆弾", u"爆弾_爆発"}, AnimationUses::kTouching);

} // namespace

ItemBomb::BombEntity::BombEntity() : LobbedEntity(kSpeedX, kSpeedY) {
    PlayEffect(u"throw2");
}

void ItemBomb::BombEntity::Update() {
    Fly(u"爆弾", 1);
    // Out of view it still goes off, so a bomb is never lost without its blast.
    if (IsInWall() || IsOutOfView()) {
        CommonUse::SpawnHitmark(GetX(), GetY(), GetZ());
        LeaveMap();
        generateBlast();
        return;
    }
    RegisterHitArea();
}

void ItemBomb::BombEntity::OnHit(const std::vector<Sprite*>& sprites,
                                 const std::vector<HitInfo>& infos, RefObj<SendValue> payload) {
    if (!sprites.empty()) {
        // Only the first reported sprite takes the direct hit; the rest are left to the blasts.
        Strike(sprites.front(), infos.empty() ? HitInfo{} : infos.front());
        LeaveMap();
        generateBlast();
    }
    // The payload is released whether or not anything was hit.
    payload.Release();
}

void ItemBomb::BombEntity::generateBlast() {
    // Makes a blast a frame, ten in all, around the spot where the bomb went off.
    class BombBlastGenerator : public Mover {
    public:
        explicit BombBlastGenerator(Heroine* user) : user_(user) {}
        void Update() override {
            const int32_t rx = GetRandomUpTo(40);
            const int32_t ry = GetRandomUpTo(40);
            RefObj<BombBlast> blast = Effects::TakeFromPool<BombBlast>();
            if (BombBlast* fire = blast.Get()) {
                // If the draw covers 0 to 40, the offsets span -20 to +20 across and -40 to 0
                // upward. A draw of 0 and 0 puts the blast 20 left and 40 above the spot.
                fire->SetX(GetX() + (rx - 20));
                fire->SetY(GetY() + (ry - 40));
                fire->SetUser(user_);
                Effects::AddToMap(blast.CopyAsBase<Sprite>());
            }
            // count_ reaches 10 on the tenth frame, when the generator removes itself. A frame
            // whose pool yields nothing still counts, giving fewer blasts.
            if (++count_ > kBlasts - 1) {
                Effects::RemoveFromMap(*this);
            }
        }

    private:
        int32_t count_ = 0;
        Heroine* user_;
    };

    RefObj<BombBlastGenerator> generator(new BombBlastGenerator(GetUser()));
    generator.Get()->SetX(GetX());
    generator.Get()->SetY(GetY());
    Effects::AddToMap(generator.CopyAsBase<Sprite>());
    PlayEffect(u"bomb1");
}

ItemBomb::BombBlast::BombBlast() {
    SetScale(1.0);
    SetCharacter(FindSpriteCharacter(u"weapon"));
}

void ItemBomb::BombBlast::Update() {
    if (Effects::PlayOnce(*this, u"爆弾_爆発", counter_, 1)) {
        return;
    }
    // hitsLeft_ starts at 1, so a blast files requests only until its first hit.
    if (hitsLeft_ <= 0) {
        return;
    }
    if (HitChecker* checker = CommonUse::GetHitChecker()) {
        checker->RequestHitCheck(this, kHitAttackRects, kHitAttackRects, SpriteGroup::kEnemy, false,
                                 std::nullopt, std::nullopt, 1.0, RefObj<SendValue>());
    }
}

void ItemBomb::BombBlast::OnHit(const std::vector<Sprite*>& sprites,
                                const std::vector<HitInfo>& infos, RefObj<SendValue> payload) {
    if (!sprites.empty()) {
        --hitsLeft_;
        // The power of her equipment at this hit, not at the throw.
        StrikeEachOnce(this, sprites, infos, [this](Mover* target) {
            return WeaponBase::ComputePowerFor(user_, this, target);
        });
        // A blast that has hit is removed at once, before its animation finishes.
        Effects::RemoveFromMap(*this);
    }
    payload.Release();
}

void ItemBomb::CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                                  int32_t angle) {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    if (!pools || !user) {
        LogError(u"ItemBomb::CreateRangedAttack  no pools or no thrower: nothing thrown");
        return;
    }
    RefObj<BombEntity> bomb = pools->New<BombEntity>();
    bomb.Get()->AttachToPart(HeroineMover(*user), launchPart, true, false, false);
    bomb.Get()->Launch(angle, HeroineActionMode(*user) == HeroineMode::kSquatAttack);
    out = bomb.CopyAsBase<WeaponBase>();
}
