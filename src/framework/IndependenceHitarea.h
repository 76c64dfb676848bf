// A pooled, invisible hit area that follows a part of its owner sprite, files hit requests for
// it and hands what it hits and the damage it takes to callbacks of the owner. It leaves the map
// once its owner has.
#pragma once

#include "base/RefObj.h"
#include "framework/MemPool.h"
#include "framework/Mover.h"

#include <cstdint>
#include <vector>

class IndependenceHitarea : public Mover, public MemPooledObj {
public:
    static constexpr const char* kPoolName = "IndependenceHitarea";

    using HitCallback = void (*)(const std::vector<Sprite*>& sprites,
                                 const std::vector<HitInfo>& infos, RefObj<SendValue> payload,
                                 Sprite* owner, IndependenceHitarea* area);
    using DamageCallback = void (*)(Sprite* attacker, int32_t power, Sprite* owner);

    IndependenceHitarea();
    ~IndependenceHitarea() override = default;

    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    int32_t GetSpriteGroup() const override { return groupBits_; }
    void Update() override;
    bool OnDammaged(Sprite* attacker, int32_t power) override;

    // Follows the owner's part and sets the owner; the owner's id arrives through the id callback
    // the area registers with the owner.
    void Attach(Sprite* owner, int32_t part, int32_t requestMask, HitCallback hit,
                DamageCallback damage);
    // Switching also restarts the period, so an area switched on requests at once.
    void SetRequesting(bool on) {
        requesting_ = on;
        counter_ = 0;
    }
    void SetGroupBits(int32_t bits) { groupBits_ = bits; }
    void SetFirstOnly(int32_t firstOnly) { firstOnly_ = firstOnly; }
    void SetPeriod(int32_t period) { period_ = period; }
    void SetRectKinds(int32_t requester, int32_t candidate) {
        requesterKind_ = requester;
        candidateKind_ = candidate;
    }
    RefObjId GetOwnerId() const { return ownerId_; }

private:
    static void CopyOwnerId(RefObjId id, void* area);
    // The owner, when the map still holds it live.
    Sprite* LiveOwner() const;

    int32_t part_ = 0;
    int32_t requestMask_ = 0;
    HitCallback hitCallback_ = nullptr;
    bool requesting_ = true;
    RefObjId ownerId_;
    int32_t groupBits_ = 8;
    int32_t firstOnly_ = 1;
    int32_t period_ = 1;
    int32_t counter_ = 0;
    DamageCallback damageCallback_ = nullptr;
    int32_t requesterKind_ = 1;
    int32_t candidateKind_ = 1;
};
