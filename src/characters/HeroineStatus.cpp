// The heroine's meters, the damage she takes, and her experience and level.
#include "characters/Heroine.h"

#include "base/WideNumber.h"
#include "data/EasyModeSetting.h"
#include "data/GameFlagDef.h"
#include "data/Sound.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/MapBase.h"
#include "framework/ScenarioSceneServices.h"
#include "kit/kit.h"
#include "world/EffectLevelup.h"

#include <algorithm>
#include <cmath>

namespace {

// SpecificGameFlagDefClass values.
constexpr int32_t kPeeValueIncrease = 3;
constexpr int32_t kPooValueIncrease = 4;
// While either hold flag is above zero, each UpdateNeeds call spends one count instead of lowering
// that meter.
constexpr int32_t kWaterHungryPermanentCount = 5;
constexpr int32_t kFoodHungryPermanentCount = 6;

// AttributeDefClass: only physical attacks are stopped by a protector.
constexpr int32_t kPhysical = 64;
// Frames of invincibility after a hit that leaves her standing; easy mode scales them.
constexpr int32_t kInvincibleFrames = 30;

// Difficulty 1 is read as easy mode.
bool IsEasy() {
    return GameDifficulty == 1;
}

// The game flag of a SpecificGameFlagDefClass value; null when the array has no such entry.
short* SpecificFlag(int32_t value) {
    // An id that is negative or past the array gives null, so reads see 0 and writes are skipped.
    const int32_t id = FlagInfo::getFlagID(value);
    if (id < 0 || static_cast<size_t>(id) >= GameFlags.Size()) {
        return nullptr;
    }
    return &GameFlags[static_cast<size_t>(id)];
}

int32_t SpecificFlagValue(int32_t value) {
    const short* flag = SpecificFlag(value);
    return flag ? *flag : 0;
}

void ClearSpecificFlag(int32_t value) {
    if (short* flag = SpecificFlag(value)) {
        *flag = 0;
    }
}

// The maximum is floored at zero: water 0.3 plus -0.5 gives 0, and a negative maximum pins the
// meter at 0.
void AddClamped(double& meter, double value, double maximum) {
    meter = std::clamp(meter + value, 0.0, std::max(maximum, 0.0));
}

} // namespace

void Heroine::AddHp(double value) {
    AddClamped(hp_, value, hpMax_);
}

void Heroine::AddWater(double value) {
    AddClamped(water_, value, waterMax_);
}

void Heroine::AddFood(double value) {
    AddClamped(food_, value, foodMax_);
}

// The ratio is a share of the maximum: 0.25 with hpMax 40 adds 10 before clamping.
void Heroine::AddHpRatio(double ratio) {
    AddHp(ratio * hpMax_);
}

void Heroine::AddWaterRatio(double ratio) {
    AddWater(ratio * waterMax_);
}

void Heroine::AddFoodRatio(double ratio) {
    AddFood(ratio * foodMax_);
}

void Heroine::ResetPee() {
    pee_ = 0.0;
}

void Heroine::ResetPoo() {
    poo_ = 0.0;
}

// Also clears the two flags that raise the bladder and bowel rates.
void Heroine::FullRecovery() {
    hp_ = hpMax_;
    water_ = waterMax_;
    food_ = foodMax_;
    ResetPee();
    ResetPoo();
    ClearSpecificFlag(kPeeValueIncrease);
    ClearSpecificFlag(kPooValueIncrease);
}

void Heroine::UpdateNeeds() {
    // Runs for the player only, and not at all in easy mode while the scenario is in boss mode.
    if (!IsPlayer() || (IsEasy() && ScenarioBossMode())) {
        return;
    }
    struct Need {
        int32_t holdFlag;
        void (Heroine::*add)(double);
    };
    static constexpr Need kNeeds[] = {{kWaterHungryPermanentCount, &Heroine::AddWater},
                                      {kFoodHungryPermanentCount, &Heroine::AddFood}};
    for (const Need& need : kNeeds) {
        short* hold = SpecificFlag(need.holdFlag);
        if (hold && *hold > 0) {
            --*hold;
            continue;
        }
        // The drain falls with level: 0.01 at level 0, 0.009 at level 10, and 0.005 from level 50
        // on.
        double rate = std::max(0.01 - level_ * 0.0001, 0.005);
        if (IsEasy()) {
            rate *= EasyModeMultipliers[kEasyHungryDecMag];
        }
        (this->*need.add)(-rate);
    }
    // Each point of an increase flag adds 0.001, so flag 5 makes the bladder rate 0.015 per call.
    double bladderRate = 0.01 + SpecificFlagValue(kPeeValueIncrease) / 1000.0;
    double bowelRate = 0.0034 + SpecificFlagValue(kPooValueIncrease) / 1000.0;
    if (IsEasy()) {
        bladderRate *= EasyModeMultipliers[kEasyPeeIncMag];
        bowelRate *= EasyModeMultipliers[kEasyPooIncMag];
    }
    // Bladder and bowel keep rising even while a hold count runs; once either reaches its maximum,
    // HandleInput freezes her.
    AddClamped(pee_, bladderRate, peeMax_);
    AddClamped(poo_, bowelRate, pooMax_);
}

bool Heroine::OnDammaged(Sprite* attacker, int32_t power) {
    // Members take no damage; the game over's own run takes no more hits.
    if (!IsPlayer() || gameOverState_ != 0) {
        return true;
    }
    // A hit while she is still in the damage state is divided by a growing divisor: 30 lands as
    // 20, then 15, then 12; any other hit lands in full and resets the divisor to 1.5.
    if (actionMode_ == kDammage) {
        power = ClampToInt32(power / hitDivisor_);
        hitDivisor_ += 0.5;
        // Only a negative quotient becomes 1; a zero stays zero, and ApplyDamage still takes at
        // least 1 HP.
        if (power < 0) {
            power = 1;
        }
    } else {
        hitDivisor_ = 1.5;
    }
    // Zeroed before the hit so a downing hit leaves her with no invincibility.
    invincibleCount_ = 0;
    PlaySoundOnce(SETable.Get(u"player_dammage"));

    // The protector's guard and its hook read the attacker as a Mover; any other counts as one
    // without an attribute.
    ApplyDamage(dynamic_cast<Mover*>(attacker), power);

    // An exact compare works here because AddClamped pins any overkill to 0.0.
    if (hp_ == 0.0) {
        actionMode_ = kHp0Down1;
    } else {
        actionMode_ = kDammage;
        invincibleCount_ += IsEasy() ? ClampToInt32(EasyModeMultipliers[kEasyMutekiCountMag] *
                                                    static_cast<double>(kInvincibleFrames))
                                     : kInvincibleFrames;
    }
    // With no attacker, or one at or left of her, she is pushed by +kKnockBackX.
    const bool fromLeft = !attacker || attacker->GetX() <= GetX();
    vx_ = fromLeft ? kKnockBackX : -kKnockBackX;
    vy_ = kKnockBackY;
    return true;
}

void Heroine::ApplyDamage(Mover* attacker, int32_t power) {
    if (IsEasy()) {
        power = ClampToInt32(power * EasyModeMultipliers[kEasyDammageMag]);
    }
    double guard = 0.0;
    // The protector's power only counts against attacks carrying the physical bit; a null attacker
    // gets no guard.
    if (protector_ && attacker && (attacker->GetAttribute() & kPhysical) != 0) {
        guard = ItemPowerOf(*protector_);
    }
    // Power 20, defence 6 and guard 4 give 10; a result below zero becomes 0.
    int32_t damage = std::max(ClampToInt32(power - defence_ - guard), 0);
    // The protector's hook runs unless she is her own attacker; it may rewrite damage, which is
    // floored at 0 again.
    if (protector_ && attacker != this) {
        ItemProtectorDefend(*protector_, attacker, *this, damage, &damage);
        damage = std::max(damage, 0);
    }
    // A hook may remove its own item from the list, so walk a copy of the handles.
    const std::vector<RefObj<ItemBase>> held(items_.begin(), items_.end());
    for (const RefObj<ItemBase>& item : held) {
        if (ItemBase* owned = item.Get()) {
            ItemHeldDamage(*owned, attacker, this, damage, &damage);
        }
    }
    // Every hit costs at least 1 HP, even when defence, guard and hooks bring damage to 0.
    AddHp(-static_cast<double>(std::max(damage, 1)));
}

// Always credits the player, not this heroine: floor 2 with status ups 1.5 and 0.5 gives k 4, so
// enemy level 5 against her level 7 gains 2; a gain of zero or less still gives 1.
void Heroine::GainExperience(int32_t enemyLevel, double hpStatusUp, double attackPowerStatusUp) {
    Heroine* player = PlayerHeroine;
    if (!player) {
        return;
    }
    const int32_t k =
        std::max(ClampToInt32(CurrentScenarioFloor() * (hpStatusUp + attackPowerStatusUp)), 0);
    const int64_t gain = int64_t{k} + enemyLevel - player->level_;
    const int64_t total = int64_t{player->experience_} + (gain > 0 ? gain : 1);
    // Summed in 64 bits and capped at INT32_MAX.
    player->experience_ = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
    player->LevelUp();
}

void Heroine::LevelUp() {
    // Fixed on entry: a large gain climbs several levels at the first level's price.
    const int32_t threshold = 10 * level_;
    // A threshold of zero or less would never let the loop below finish.
    if (threshold <= 0) {
        return;
    }
    // Level 3 with 75 experience: threshold 30 twice, leaving 15, and she ends at level 5.
    while (experience_ >= threshold) {
        experience_ -= threshold;
        ++level_;
        // Max HP grows by 8 plus a random amount each level; current HP is left as it is.
        hpMax_ += 8 + GetRandomUpTo(2);
        attack_ += 1.0 + GetRandomUpTo(1000) / 1000.0;
        defence_ += 1.0 + GetRandomUpTo(1000) / 1000.0;
        // Each level gained adds its own effect and sound.
        if (MapBase* map = CurrentMap.Get()) {
            map->AddSprite(RefObj<Sprite>(new EffectLevelup(this)));
        }
        PlaySoundOnce(SETable.Get(u"level_up"));
    }
}

void HeroineAddHitPoints(Heroine& heroine, double value) {
    heroine.AddHp(value);
}
