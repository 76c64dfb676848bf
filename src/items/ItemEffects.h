// What the held and usable items do to the world beyond the heroine: the events they start on
// the player and the game flags they set.
#pragma once

#include <cstdint>
#include <string>

class Sprite;

class ItemEffects {
public:
    // AttributeDefClass bits.
    static constexpr int32_t kFire = 1;
    static constexpr int32_t kWater = 2;
    static constexpr int32_t kThunder = 4;
    static constexpr int32_t kWood = 8;
    static constexpr int32_t kLight = 16;
    static constexpr int32_t kDark = 32;
    static constexpr int32_t kPhysical = 64;

    // The player heroine enters her scripted mode at the label of the script entry; logged and
    // nothing without a player.
    static void StartPlayerEvent(const std::u16string& key, const std::u16string& label);
    // The game flag of that name := value.
    static void SetSpecificFlag(const std::u16string& name, int16_t value);
    // Mover::GetAttribute of the sprite; 0 for a sprite that is no Mover.
    static int32_t AttributeOf(Sprite* sprite);
    // Whether a member of the party list is of the class registered under that name.
    static bool PartyHasMember(const std::u16string& className);
    // value × factor truncated towards zero.
    static int32_t Scale(int32_t value, double factor);
};
