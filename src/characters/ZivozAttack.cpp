// Zivoz's attacks: the six attack hooks, the step that turns her equipped weapon into attack
// entities, and the removal of the short-range entity she holds.
#include "characters/Zivoz.h"

#include "data/SpriteCharacter.h"
#include "data/SpritePart.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "framework/WeaponServices.h"

#include <vector>

namespace {

// Short-range swings (and attacks without a weapon) hold each picture 3 frames; throws 1.
constexpr int32_t kShortFramesPerImage = 3;
constexpr int32_t kLongFramesPerImage = 1;
constexpr int32_t kLaunchPart = SpritePart::kRhand;
constexpr unsigned char kAttackImageFlag = 1;
constexpr int32_t kGroupWeapon = 64;

int32_t SideAngle(const Sprite& self) {
    return self.GetDirection() == 1 ? 180 : 0;
}

} // namespace

void Zivoz::AttackStep(const std::u16string& animation, int32_t angle, bool first,
                       bool& cancelAllowed, bool& done) {
    if (first) {
        animCounter_ = 0;
        RemoveMeleeEntity();
    }
    ItemBase* weapon = GetWeapon();
    // Without a weapon the attack only plays its animation.
    const WeaponAttackTraits traits = weapon ? WeaponTraitsOf(*weapon) : WeaponAttackTraits{};
    const bool shortRange = !weapon || (traits.attackRange & kWeaponRangeShort) != 0;
    const int32_t framesPerImage = shortRange ? kShortFramesPerImage : kLongFramesPerImage;
    SpriteCharacter* character = GetCharacter();
    const auto image = static_cast<uint32_t>(animCounter_ / framesPerImage);
    if (character) {
        SetImage(animation, image);
    }
    MapBase* map = CurrentMap.Get();

    if (weapon && (traits.attackRange & kWeaponRangeShort) && first) {
        RefObj<Sprite> entity = CreateWeaponEntity(*weapon, *this, true, kLaunchPart, angle);
        if (entity.Get() && map) {
            map->AddSprite(entity);
            meleeEntityId_ = entity.Get()->GetId();
        }
    }
    if (weapon && (traits.attackRange & kWeaponRangeLong) && animCounter_ % framesPerImage == 0) {
        const unsigned char flag =
            character ? character->GetFrameFlag(animation, image) : static_cast<unsigned char>(255);
        if (attackCooldown_ != 0) {
            // Waiting for the next throw still lets a flagged image chain into a new attack.
            if (flag == kAttackImageFlag && traits.allowAttackCancel) {
                cancelAllowed = true;
            }
        } else if (flag == kAttackImageFlag) {
            if (WeaponHasBehaviour(*weapon)) {
                RefObj<Sprite> entity =
                    CreateWeaponEntity(*weapon, *this, false, kLaunchPart, angle);
                if (entity.Get() && map) {
                    map->AddSprite(entity);
                }
                attackCooldown_ = traits.waitAfterAttack;
            }
            if (traits.allowAttackCancel) {
                cancelAllowed = true;
            }
        }
    }

    ++animCounter_;
    if (!character ||
        IsAnimationEnd(animation, static_cast<uint32_t>(animCounter_ / framesPerImage))) {
        --animCounter_;
        done = true;
        RemoveMeleeEntity();
    }
}

void Zivoz::OnStandAttack(bool first, bool& cancelAllowed, bool& done) {
    AttackStep(u"立ち攻撃", SideAngle(*this), first, cancelAllowed, done);
}

void Zivoz::OnSquatAttack(bool first, bool& cancelAllowed, bool& done) {
    AttackStep(u"しゃがみ攻撃", SideAngle(*this), first, cancelAllowed, done);
}

void Zivoz::OnSnipeAirAttack(bool first, bool& cancelAllowed, bool& done) {
    AttackStep(u"対空攻撃", 270, first, cancelAllowed, done);
}

// An air attack keeps its last picture until she lands.
void Zivoz::OnJumpAttack(bool first, bool& cancelAllowed) {
    bool done = false;
    AttackStep(u"ジャンプ攻撃", SideAngle(*this), first, cancelAllowed, done);
}

void Zivoz::OnJumpSnipeGroundAttack(bool first, bool& cancelAllowed) {
    bool done = false;
    AttackStep(u"対地攻撃", 90, first, cancelAllowed, done);
}

void Zivoz::OnJumpSnipeSkyAttack(bool first, bool& cancelAllowed) {
    bool done = false;
    AttackStep(u"ジャンプ対空攻撃", 270, first, cancelAllowed, done);
}

void Zivoz::RemoveMeleeEntity() {
    if (meleeEntityId_.IsNone()) {
        return;
    }
    if (MapBase* map = CurrentMap.Get()) {
        if (map->ContainsSprite(meleeEntityId_, true)) {
            map->RemoveSpriteById(meleeEntityId_);
        } else {
            // The id was lost (the entity re-entered the map): every swing's entity goes.
            std::vector<Sprite*> weapons;
            map->CollectSpritesByGroup(weapons, kGroupWeapon, true);
            for (Sprite* sprite : weapons) {
                if (IsMeleeWeaponEntity(*sprite)) {
                    map->RemoveSprite(sprite);
                }
            }
        }
    }
    meleeEntityId_ = RefObjId();
}
