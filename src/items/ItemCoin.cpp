/*
 * Drives a pooled coin's frames, pickup and spawning. SpawnCoins scatters coins from an enemy,
 * each update ages and animates a coin, and a heroine's touch adds one coin to her and removes it
 * from the map.
 */
#include "items/ItemCoin.h"

#include "base/Log.h"
#include "data/AnimationUses.h"
#include "data/Sound.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/MapBase.h"
#include "framework/MapItemServices.h"
#include "framework/MemPoolFactory.h"
#include "kit/kit.h"

namespace {

const AnimationUses kCoin(u"item", {u"拾得可能なコイン"}, AnimationUses::kTouching);
constexpr double kAttraction = 10.0;

} // namespace

void ItemCoin::CoinEntity::AnimateAirborne(bool firstFrame) {
    if (firstFrame) {
        counter_ = 0;
    }
    if (Animate(u"拾得可能なコイン", counter_, 3, true)) {
        counter_ = 0;
    }
    // Life grows on both the airborne and landed paths, since AnimateLanded calls this. Frames 390
    // to 449 therefore toggle visibility every frame, and frame 450 removes the coin.
    ++life_;
    if (life_ >= kLifetime) {
        LeaveMap();
    } else if (life_ >= kBlinkFrom) {
        SetVisible(!IsVisible());
    }
}

void ItemCoin::CoinEntity::AnimateLanded(bool firstFrame) {
    AnimateAirborne(firstFrame);
    if (PlayerHeroine && HeroineHasMagnet(*PlayerHeroine)) {
        double x = 0.0, y = 0.0;
        GetHeroinePosition(*PlayerHeroine, x, y);
        // Each frame closes a tenth of the gap: from x 100 with the heroine at 200 it moves to
        // 110, then 119.
        SetX(GetX() + (x - GetX()) / kAttraction);
        SetY(GetY() + (y - GetY()) / kAttraction);
    }
}

void ItemCoin::CoinEntity::OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>&,
                                 RefObj<SendValue>) {
    if (Heroine* heroine = sprites.empty() ? nullptr : SpriteAsHeroine(sprites.front())) {
        PickUp(heroine);
    }
}

void ItemCoin::CoinEntity::PickUp(Heroine* heroine) {
    // A coin already removed adds nothing, so it is counted once.
    if (IsRemoved()) {
        return;
    }
    AddHeroineCoins(*heroine, 1);
    LeaveMap();
    PlaySoundOnce(SETable.Get(u"get_coin"));
}

namespace CommonUse {

void SpawnCoins(const Mover& enemy, int32_t count) {
    MemPoolFactory* pools = GetMemPoolFactory();
    MapBase* map = CurrentMap.Get();
    if (count > 0 && (!pools || !map)) {
        LogError(u"CommonUse::SpawnCoins  no pools or no map in this scene: %d coins lost", count);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        RefObj<ItemCoin::CoinEntity> coin = pools->New<ItemCoin::CoinEntity>();
        ItemCoin::CoinEntity* c = coin.Get();
        c->SetX(enemy.GetX());
        c->SetY(enemy.GetY());
        // A draw of 3700 gives a sideways speed of 1.2.
        c->SetSpeedX((GetRandomUpTo(5000) - 2500) / 1000.0);
        c->SetPickableInAir(true);
        map->AddSprite(coin.CopyAsBase<Sprite>());
    }
}

} // namespace CommonUse
