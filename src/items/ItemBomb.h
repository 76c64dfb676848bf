// The bomb: thrown in an arc, it explodes on the first thing it touches, on a wall or floor, or
// where it leaves the view. The explosion is ten fire blasts at random spots around it, one a
// frame, each striking every enemy it touches with her weapon's full power.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/MemPool.h"
#include "items/ItemExtensionProc.h"
#include "items/LobbedEntity.h"
#include "items/WeaponBase.h"

#include <cstdint>
#include <vector>

class ItemBomb : public ItemExtensionProc, public InstanceGenerator {
public:
    class BombEntity : public LobbedEntity, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "ItemBomb::BombEntity";
        static constexpr double kSpeedX = 4.0;
        static constexpr double kSpeedY = -6.0;

        // Plays "throw2".
        BombEntity();
        void Update() override;
        // A direct hit on the first enemy touched, then the explosion.
        void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                   RefObj<SendValue> payload) override;

    private:
        // The blasts' generator where the bomb is, and "bomb1".
        void generateBlast();
    };

    // One fire blast: it strikes in the first frame it touches anything, then goes.
    class BombBlast : public Mover, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "ItemBomb::BombBlast";
        static constexpr int32_t kFire = 1;

        BombBlast();
        void Update() override;
        void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                   RefObj<SendValue> payload) override;
        int32_t GetAttribute() const override { return kFire; }

        // The heroine whose weapon's power the blast deals.
        void SetUser(Heroine* user) { user_ = user; }

    private:
        int32_t counter_ = 0;
        int32_t hitsLeft_ = 1;
        Heroine* user_ = nullptr;
    };

    static constexpr int32_t kBlasts = 10;

    void CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                            int32_t angle) override;
};
