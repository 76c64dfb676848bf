/*
 * Reads the "#define" rows of the enemy table into EnemyInfoList, rescales them to a floor, and
 * picks each enemy's next battle action. LoadEnemyInfo must fill the list first, because
 * ApplyEnemyLevel finds rows by id in it. ApplyEnemyLevel recomputes hit points and attack power
 * from the base values, then reloads the battle commands, whose hit-point bounds depend on those
 * scaled values. ChooseNextAction walks the commands in table order and returns the first
 * candidate whose roll band holds the roll.
 */
#include "enemies/EnemyInfo.h"

#include "base/Log.h"
#include "base/StringUtility.h"
#include "base/WideNumber.h"
#include "data/StringEnum.h"
#include "data/TaskListFactory.h"
#include "enemies/EnemyBase.h"
#include "framework/CommonUse.h"
#include "framework/EnemyServices.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "kit/kit.h"

#include <cmath>
#include <utility>

// Empty until the title loads the table; ready before any other global object asks for it.
std::vector<EnemyInfo> EnemyInfoList;
// Stays null until a scenario scene installs it, and RunningFloorNumber returns 0 while it is
// null.
int32_t (*ScenarioFloorNumber)() = nullptr;

namespace {

const std::u16string kTable = u"敵情報";
constexpr char16_t kBlanks[] = u" \t\v\r\n";
// Percentages keep their inner spaces.
constexpr char16_t kPercentTrim[] = u"\t\v\r\n%";
// Separates a name from its value, for example "Fire eq 1.5". The surrounding spaces are part of
// the separator.
constexpr char16_t kEq[] = u" eq ";

// The bits of a name, 0 for a name that is none.
int32_t AttributeBits(const std::u16string& piece) {
    return AttributeDef.GetValue(TrimChars(piece, kBlanks), 0);
}

// Only the name before " eq " counts: the bits of every piece are ORed together, and each piece is
// recorded with multiplier 0.0. For example, "Physical/Fire" gives the bits of both.
void ReadAttackAttributes(const std::u16string& text, EnemyInfo& info) {
    info.attackAttribute = 0;
    for (const std::u16string& piece : SplitString(text, u"/")) {
        const int32_t bits = AttributeBits(SplitString(piece, kEq).front());
        info.attackAttribute |= bits;
        info.attackAttributes.push_back({bits, 0.0});
    }
}

// Only pieces with a multiplier count.
std::vector<AttributeMultiplier> ReadMultipliers(const std::u16string& text) {
    std::vector<AttributeMultiplier> list;
    for (const std::u16string& piece : SplitString(text, u"/")) {
        const std::vector<std::u16string> parts = SplitString(piece, kEq);
        if (parts.size() < 2) {
            continue;
        }
        // A piece such as "Fire eq 1.5" becomes {bits of Fire, 1.5}.
        list.push_back({AttributeBits(parts[0]), WideToDouble(TrimChars(parts[1], kBlanks))});
    }
    return list;
}

// "min-max" split at its first "-"; false without one.
bool ReadRange(const std::u16string& text, const char16_t* trim, double& low, double& high) {
    // The text is split at its first "-", so "10-200" gives 10 and 200.
    const size_t dash = text.find(u'-');
    if (dash == std::u16string::npos) {
        return false;
    }
    low = WideToDouble(TrimChars(text.substr(0, dash), trim));
    high = WideToDouble(TrimChars(text.substr(dash + 1), trim));
    return true;
}

// Any other text, including an empty one, gives 4, which RelationHolds treats as always true.
int32_t PositionRelation(const std::u16string& text) {
    static const std::pair<const char16_t*, int32_t> kRelations[] = {
        {u"higher", 0}, {u"higher equal", 1}, {u"lower", 2}, {u"lower equal", 3}};
    for (const auto& [name, value] : kRelations) {
        if (text == name) {
            return value;
        }
    }
    return 4;
}

// Relations 0 and 1 hold when the heroine's Y is greater than (or equal to) the enemy's. Relations
// 2 and 3 hold when the enemy's Y is greater (or equal).
bool RelationHolds(int32_t relation, double enemyY, double heroineY) {
    switch (relation) {
    case 0:
        return heroineY > enemyY;
    case 1:
        return heroineY >= enemyY;
    case 2:
        return enemyY > heroineY;
    case 3:
        return enemyY >= heroineY;
    default:
        return true;
    }
}

// Calls visit (index, row) for every "#define" statement of the entry.
template <class Visit>
void ForEachDefine(const TaskListFactory& store, const std::u16string& entry, Visit visit) {
    // The index passed on is the statement's index in the store, counting non-define statements
    // too, so logged indices point at the store's statements.
    const int count = store.GetStatementCount(entry);
    for (int i = 0; i < count; ++i) {
        std::u16string command;
        ParamMap row;
        if (store.GetCommand(entry, i, command, row) && command == u"#define") {
            visit(i, row);
        }
    }
}

} // namespace

int32_t RunningFloorNumber() {
    return ScenarioFloorNumber ? ScenarioFloorNumber() : 0;
}

// The row is built locally and moved into out only on success, so out is untouched on failure.
// "item_drop" is optional, but if present it needs " eq ": "potion eq 30%" gives id "potion" and
// 30. A "muteki_count" of 0 becomes 8.
bool ReadEnemyInfo(ParamMap& row, EnemyInfo& out, std::u16string& error) {
    const ThreeTypesHolder* id = FindParam(row, u"id");
    if (!id || id->GetString().empty()) {
        error = u"no \"id\"";
        return false;
    }
    auto column = [&row](const char16_t* name, const char16_t* defaultText) -> ThreeTypesHolder& {
        return GetParamOrDefault(row, name, defaultText);
    };
    EnemyInfo info;
    const std::u16string drop = column(u"item_drop", u"").GetString();
    if (!drop.empty()) {
        const std::vector<std::u16string> parts = SplitString(drop, kEq);
        if (parts.size() < 2) {
            error = u"\"item_drop\" has no \" eq \"";
            return false;
        }
        info.dropItemId = TrimChars(parts[0], kBlanks);
        info.dropItemPercent = WideToLong(TrimChars(ReplaceAll(parts[1], u"%", u""), kBlanks));
    }
    info.id = id->GetString();
    info.lv = column(u"lv", u"1").GetInt();
    info.baseHp = column(u"hp", u"1").GetInt();
    info.baseAttackPower = column(u"attack_power", u"1").GetInt();
    info.hp = info.baseHp;
    info.attackPower = info.baseAttackPower;
    info.hpStatusUp = column(u"hp_status_up", u"0").GetDouble();
    info.attackPowerStatusUp = column(u"attack_power_status_up", u"0").GetDouble();
    info.dropCoin = column(u"drop_coin", u"0").GetInt();
    info.downCount = column(u"down_count", u"3").GetInt();
    // Any "move_style" other than exactly "Ground" marks the enemy as not bound to the ground.
    info.notGroundBound = column(u"move_style", u"Ground").GetString() != u"Ground";
    const int32_t muteki = column(u"muteki_count", u"0").GetInt();
    info.mutekiCount = muteki == 0 ? 8 : muteki;
    ReadAttackAttributes(column(u"attack_attribute", u"Physical").GetString(), info);
    info.advantageAttributes =
        ReadMultipliers(column(u"advantage_attribute", u"Nothing").GetString());
    info.weakAttributes = ReadMultipliers(column(u"weak_attribute", u"Nothing").GetString());
    out = std::move(info);
    return true;
}

void LoadEnemyInfo() {
    LoadEnemyInfo(CommonStore);
}

void LoadEnemyInfo(const TaskListFactory& store) {
    ForEachDefine(store, kTable, [](int index, ParamMap& row) {
        EnemyInfo info;
        std::u16string error;
        if (!ReadEnemyInfo(row, info, error)) {
            // An enemy half-read would fight with made-up numbers: leave the row out.
            LogError(u"LoadEnemyInfo  \"%s\" statement %d: %s; the row is skipped", kTable.c_str(),
                     index, error.c_str());
            return;
        }
        EnemyInfoList.push_back(std::move(info));
    });
}

// All four columns are required. The hp percentages are scaled by the row's hp: with hp 200,
// "25%-50%" gives 50 to 100.
bool ReadBattleCommand(ParamMap& row, double hp, BattleCommand& out, std::u16string& error) {
    for (const char16_t* required : {u"now_action", u"distance", u"hp", u"next_action"}) {
        if (!HasParam(row, required)) {
            error = u"no \"" + std::u16string(required) + u"\"";
            return false;
        }
    }
    BattleCommand command;
    command.nowAction = FindParam(row, u"now_action")->GetString();
    double low = 0.0, high = 0.0;
    if (!ReadRange(FindParam(row, u"distance")->GetString(), kBlanks, command.distanceMin,
                   command.distanceMax) ||
        !ReadRange(FindParam(row, u"hp")->GetString(), kPercentTrim, low, high)) {
        error = u"a range without \"-\"";
        return false;
    }
    command.hpMin = low * hp / 100.0;
    command.hpMax = high * hp / 100.0;
    command.positionRelation =
        PositionRelation(GetParamOrDefault(row, u"position_relation", u"").GetString());
    // Weights are summed in 64 bits: a table may give any 32-bit weight.
    int64_t upper = -1;
    for (const std::vector<std::u16string>& candidate :
         CommonUse::SplitTwoLevels(FindParam(row, u"next_action")->GetString(), u"/", kEq)) {
        const int32_t weight =
            candidate.size() < 2 ? 0 : WideToLong(TrimChars(candidate[1], kPercentTrim));
        command.nextActions.push_back(TrimChars(candidate.front(), kBlanks));
        command.bandLow.push_back(SaturateToInt32(upper + 1));
        upper += weight;
        command.bandHigh.push_back(SaturateToInt32(upper));
    }
    out = std::move(command);
    return true;
}

// Clearing first means a reload replaces the commands rather than appending to them. Invalid
// statements are logged and left out.
void LoadBattleCommands(const std::u16string& name, EnemyInfo& row, const TaskListFactory& battle) {
    if (name.empty()) {
        return;
    }
    row.battleCommands.clear();
    ForEachDefine(battle, name, [&](int index, ParamMap& statement) {
        BattleCommand command;
        std::u16string error;
        if (!ReadBattleCommand(statement, row.hp, command, error)) {
            LogError(u"LoadBattleCommands  \"%s\" statement %d: %s; the row is skipped",
                     name.c_str(), index, error.c_str());
            return;
        }
        row.battleCommands.push_back(std::move(command));
    });
}

void ApplyEnemyLevel(int32_t floor) {
    ApplyEnemyLevel(floor, CommonStore, BattleStore);
}

// With steps = floor - 1, floor 1 gives the base values. Floor 3 with hpStatusUp 0.5 and baseHp
// 100 gives (2 × 0.5 + 1) × 100 = 200. Table rows whose id has no loaded row are skipped.
void ApplyEnemyLevel(int32_t floor, const TaskListFactory& common, const TaskListFactory& battle) {
    const double steps = floor - 1;
    ForEachDefine(common, kTable, [&](int, ParamMap& row) {
        const ThreeTypesHolder* id = FindParam(row, u"id");
        EnemyInfo* info = id ? FindEnemyInfo(id->GetString()) : nullptr;
        if (!info) {
            return;
        }
        // Always from the base values, so that scene after scene never compounds.
        info->hp = (steps * info->hpStatusUp + 1.0) * info->baseHp;
        info->attackPower = (steps * info->attackPowerStatusUp + 1.0) * info->baseAttackPower;
        LoadBattleCommands(GetParamOrDefault(row, u"battle_cmd_key_name", u"").GetString(), *info,
                           battle);
    });
}

// A linear scan of the list, so a duplicated id always resolves to its first row.
EnemyInfo* FindEnemyInfo(const std::u16string& id) {
    for (EnemyInfo& info : EnemyInfoList) {
        if (info.id == id) {
            return &info;
        }
    }
    return nullptr;
}

// The scaled attack power is a double and is clamped into int32_t range.
int32_t RowAttackPower(const std::u16string& id, const char16_t* outcome) {
    if (const EnemyInfo* info = FindEnemyInfo(id)) {
        return ClampToInt32(info->attackPower);
    }
    LogError(u"%s  \"敵情報\" has no row for \"%s\"; %s", id.c_str(), id.c_str(), outcome);
    return 0;
}

std::u16string ChooseNextAction(const EnemyInfo& info, const std::u16string& current,
                                double distance, double enemyY, double heroineY, double enemyHp,
                                int32_t roll) {
    // A row that matches every condition but whose bands miss the roll does not end the search, so
    // a later matching row can still decide.
    for (const BattleCommand& command : info.battleCommands) {
        if (command.nowAction != current || distance < command.distanceMin ||
            distance > command.distanceMax || enemyHp < command.hpMin || enemyHp > command.hpMax ||
            !RelationHolds(command.positionRelation, enemyY, heroineY)) {
            continue;
        }
        for (size_t i = 0; i < command.nextActions.size(); ++i) {
            if (command.bandLow[i] <= roll && roll <= command.bandHigh[i]) {
                return command.nextActions[i];
            }
        }
    }
    return u"";
}

// Without a player heroine, the distance and height are measured to (0, 0). The roll is drawn even
// when the enemy has no row.
std::u16string ChooseNextAction(const EnemyBase& enemy, const std::u16string& current) {
    const EnemyInfo* info = enemy.GetInfo();
    double heroineX = 0.0, heroineY = 0.0;
    if (PlayerHeroine) {
        GetHeroinePosition(*PlayerHeroine, heroineX, heroineY);
    }
    const double distance = std::hypot(enemy.GetX() - heroineX, enemy.GetY() - heroineY);
    const int32_t roll = GetRandomUpTo(99);
    if (!info) {
        return u"";
    }
    return ChooseNextAction(*info, current, distance, enemy.GetY(), heroineY, enemy.GetHp(), roll);
}

// On false, attackPower is left unchanged.
bool EnemyTableAttackPower(const std::u16string& id, double& attackPower) {
    const EnemyInfo* info = FindEnemyInfo(id);
    if (!info) {
        return false;
    }
    attackPower = info->attackPower;
    return true;
}
