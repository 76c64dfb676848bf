// The six multipliers of the easy difficulty, read once from table "イージーモード設定". Each
// user tests GameDifficulty itself before it multiplies.
#pragma once

enum EasyModeIndex {
    kEasyDammageMag = 0,
    kEasyMutekiCountMag = 1,
    kEasyPeeIncMag = 2,
    kEasyPooIncMag = 3,
    kEasyHungryDecMag = 4,
    kEasyEnemyRegenerateTimingMag = 5,
    kEasyModeMultiplierCount = 6,
};

// 1.0 each until loaded; a multiplier the table does not set stays 1.0.
extern double EasyModeMultipliers[kEasyModeMultiplierCount];

class EasyModeSetting {
public:
    // From the common store; a table without statements ends the process.
    static void Load();
};
