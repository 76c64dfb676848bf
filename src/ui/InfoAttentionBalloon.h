// The "!" balloon over a map event: it shows while its flag condition holds and bobs up and
// down; a new press of the check key while the player stands or walks touching it applies its
// flag settings and starts the player's event at its script key and label.
#pragma once

#include "framework/Sprite.h"

#include <cstdint>
#include <string>
#include <vector>

class InfoAttentionBalloon : public Sprite {
public:
    static constexpr int32_t kGroupMover = 8;

    // One flag of a condition or a setting: on means "eq 1".
    struct FlagPair {
        int32_t flagId = 0;
        bool on = false;
    };

    InfoAttentionBalloon(bool evaluateOnce, const std::u16string& flagCase,
                         const std::u16string& flagSet, std::u16string scriptKey,
                         std::u16string scriptLabel);

    // "A eq 1 and B eq 0": a pair per piece, in order; an empty text gives none. A piece without
    // " eq " makes the text invalid (false, with a log line); an unknown flag name ends the
    // process.
    static bool ParseFlagCondition(const std::u16string& text, std::vector<FlagPair>& pairs);

    int32_t GetSpriteGroup() const override { return kGroupMover; }
    void Update() override;

    // False when a flag text of the row is invalid: the balloon then never shows nor starts.
    bool IsValid() const { return valid_; }
    bool IsConditionHeld() const { return active_; }
    const std::u16string& GetScriptKey() const { return scriptKey_; }
    const std::u16string& GetScriptLabel() const { return scriptLabel_; }

private:
    bool Evaluate() const;

    std::u16string scriptKey_;
    std::u16string scriptLabel_;
    std::vector<FlagPair> condition_;
    std::vector<FlagPair> settings_;
    bool evaluateOnce_;
    bool checkLatch_ = true;
    int32_t angle_ = 0;
    bool evaluated_ = false;
    bool active_ = true;
    bool valid_ = true;
};
