// The enemy table: one row of "敵情報" per enemy class, read once at the title into a list that
// lives for the whole run, rescaled to the floor of every scenario scene, with the battle-command
// table of "data\battle.dat" that tells the class's AI which action may follow which.
#pragma once

#include "data/ThreeTypesHolder.h"

#include <cstdint>
#include <string>
#include <vector>

class EnemyBase;
class TaskListFactory;

// A hit whose attribute shares a bit with attributes is multiplied by multiplier.
struct AttributeMultiplier {
    int32_t attributes = 0;
    double multiplier = 0.0;
};

struct BattleCommand {
    std::u16string nowAction;
    double distanceMin = 0.0, distanceMax = 0.0;
    // Hit points, from the table's percentages of the scaled hit points.
    double hpMin = 0.0, hpMax = 0.0;
    // 0 higher, 1 higher equal, 2 lower, 3 lower equal, 4 any: where the enemy stands against
    // the heroine.
    int32_t positionRelation = 4;
    std::vector<std::u16string> nextActions;
    // The inclusive 0-99 roll that picks each candidate.
    std::vector<int32_t> bandLow, bandHigh;
};

struct EnemyInfo {
    std::u16string id; // the enemy's registered class name
    int32_t lv = 1;
    double hp = 1.0;          // scaled to the floor
    double attackPower = 1.0; // scaled to the floor
    double baseHp = 1.0, baseAttackPower = 1.0;
    double hpStatusUp = 0.0, attackPowerStatusUp = 0.0;
    int32_t downCount = 3;
    int32_t dropCoin = 0;
    int32_t attackAttribute = 64;
    std::vector<AttributeMultiplier> attackAttributes;
    std::vector<AttributeMultiplier> advantageAttributes;
    std::vector<AttributeMultiplier> weakAttributes;
    std::u16string dropItemId;
    int32_t dropItemPercent = 0;
    bool notGroundBound = false;
    std::vector<BattleCommand> battleCommands;
    int32_t mutekiCount = 8;
};

// The table in row order. Filled once, before any enemy binds a row, and never resized
// afterwards, so the enemies' pointers stay valid for the run.
extern std::vector<EnemyInfo> EnemyInfoList;

// The floor of the running scenario scene, 0 outside one; the scenario scene installs it.
extern int32_t (*ScenarioFloorNumber)();
int32_t RunningFloorNumber();

// Appends the "#define" rows of "敵情報" in the common store; invalid rows are logged with the
// table and statement and left out.
void LoadEnemyInfo();
void LoadEnemyInfo(const TaskListFactory& store);
// Reads one row. False with the reason when the row is not valid data.
bool ReadEnemyInfo(ParamMap& row, EnemyInfo& out, std::u16string& error);
// Reads one battle-command row against the row's scaled hit points; false with the reason.
bool ReadBattleCommand(ParamMap& row, double hp, BattleCommand& out, std::u16string& error);

// Rescales every row to the floor and reloads its battle commands from the battle store.
void ApplyEnemyLevel(int32_t floor);
void ApplyEnemyLevel(int32_t floor, const TaskListFactory& common, const TaskListFactory& battle);
// Replaces the row's commands with the "#define" rows of the named table; nothing for an empty
// name. A table the store lacks leaves the list empty.
void LoadBattleCommands(const std::u16string& name, EnemyInfo& row, const TaskListFactory& battle);

// The first row of the class name; null when the table has none.
EnemyInfo* FindEnemyInfo(const std::u16string& id);
// The attack power of the class's row for what it throws; without a row, 0 and an error that
// ends with outcome ("its shots deal 0").
int32_t RowAttackPower(const std::u16string& id, const char16_t* outcome);

// The action after current by the enemy's commands, the player's distance and height and one
// roll of 0 to 99; empty when no row decides.
std::u16string ChooseNextAction(const EnemyBase& enemy, const std::u16string& current);
// The same with the facts given, for the enemy's row.
std::u16string ChooseNextAction(const EnemyInfo& info, const std::u16string& current,
                                double distance, double enemyY, double heroineY, double enemyHp,
                                int32_t roll);
