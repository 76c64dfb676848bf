/*
 * An invisible hit area that tracks one part of an owner sprite and files hit requests for it.
 * Attach stores the owner, the part, the request mask and two callbacks. Each Update moves the
 * area onto the owner's part, just in front of it, and files a request every period frames. OnHit
 * and OnDammaged pass results to the callbacks only while LiveOwner still finds the owner on the
 * current map. Once the owner is neither live nor queued, the area removes itself.
 */
#include "framework/IndependenceHitarea.h"

#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"

#include <optional>

namespace {

// The map draws larger z first, so this small z offset makes the area draw after its owner at the
// same position.
constexpr double kBeforeOwner = 0.0001;

} // namespace

IndependenceHitarea::IndependenceHitarea() {
    SetCharacter(FindSpriteCharacter(u"weapon"));
    SetAlpha(0);
}

void IndependenceHitarea::Attach(Sprite* owner, int32_t part, int32_t requestMask, HitCallback hit,
                                 DamageCallback damage) {
    SetOwner(owner);
    part_ = part;
    requestMask_ = requestMask;
    hitCallback_ = hit;
    damageCallback_ = damage;
    if (owner) {
        // The stored id is what LiveOwner and Update check; while it is none, Update does nothing
        // and no callback runs.
        ownerId_ = owner->GetId(&CopyOwnerId, this);
    }
}

void IndependenceHitarea::CopyOwnerId(RefObjId id, void* area) {
    static_cast<IndependenceHitarea*>(area)->ownerId_ = id;
}

// Only the live list is searched, so an owner still queued for addition counts as gone and its
// callbacks are skipped.
Sprite* IndependenceHitarea::LiveOwner() const {
    const MapBase* map = CurrentMap.Get();
    if (ownerId_.IsNone() || !map || !map->ContainsSprite(ownerId_, false)) {
        return nullptr;
    }
    return GetOwner();
}

void IndependenceHitarea::Update() {
    // From its second frame on it runs after every sprite of layers 0 and 1.
    SetUpdateLayer(2);
    if (ownerId_.IsNone()) {
        return;
    }
    MapBase* map = CurrentMap.Get();
    // Queued sprites count here, so an owner added this frame does not make the area remove itself
    // before the owner becomes live.
    if (!map || !map->ContainsSprite(ownerId_, true)) {
        if (map) {
            map->RemoveSprite(this);
        }
        return;
    }
    if (GetCharacter()) {
        SetImage(u"独立判定", 0);
    }
    Sprite* owner = GetOwner();
    double x = 0.0, y = 0.0;
    owner->GetPartPosition(part_, x, y);
    SetX(x);
    SetY(y);
    SetZ(owner->GetZ() - kBeforeOwner);
    // A period below 1 requests every frame rather than dividing by zero.
    const int32_t period = period_ > 0 ? period_ : 1;
    // counter_ starts at 0, so with period 3 the area requests on counts 0, 3 and 6.
    if (requesting_ && counter_ % period == 0) {
        if (HitChecker* checker = CommonUse::GetHitChecker()) {
            // No rectangle switches and an empty payload; 1.0 is the depth tolerance.
            checker->RequestHitCheck(this, requesterKind_, candidateKind_, requestMask_,
                                     firstOnly_ != 0, std::nullopt, std::nullopt, 1.0, {});
        }
    }
    ++counter_;
}

void IndependenceHitarea::OnHit(const std::vector<Sprite*>& sprites,
                                const std::vector<HitInfo>& infos, RefObj<SendValue> payload) {
    if (!sprites.empty() && hitCallback_) {
        if (Sprite* owner = LiveOwner()) {
            hitCallback_(sprites, infos, payload, owner, this);
        }
    }
    // The payload is released whether or not a callback ran.
    payload.Release();
}

bool IndependenceHitarea::OnDammaged(Sprite* attacker, int32_t power) {
    // Without the kEnemy bit in its group bits, the area refuses the damage by returning false.
    if ((groupBits_ & SpriteGroup::kEnemy) == 0) {
        return false;
    }
    if (damageCallback_) {
        if (Sprite* owner = LiveOwner()) {
            damageCallback_(attacker, power, owner);
        }
    }
    return true;
}
