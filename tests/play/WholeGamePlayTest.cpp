// The whole game on the sample data, played from tests/play/whole_game.input exactly as
// tools/playtest plays it: a fresh game folder, the game's own entry, the keys at their frames and
// nothing else (no slot, no enemy taken off, no flag set). At each shot of the script the state
// the driver writes is checked: the scene, the floors reached, the level, hit points left, the
// coins, the party in line order, what she carries and the flags that gate gave. It ends on the
// title after the ending.
#include "DungeonState.h"
#include "GameState.h"
#include "ScriptPlay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct WholeGate {
    const char* shot;
    const char* scene; // "-" on the title
    int deepestFloor;
    int level;
    int coins;
    std::vector<std::string> party; // class names, the player first
    std::vector<std::string> items; // the state's item lines; empty: not checked
    std::vector<std::string> flags; // "NAME VALUE" lines the state must hold
};

// The ending's last scene shows Zivoz alone.
const std::vector<std::string> kSolo{"Zivoz"};
const std::vector<std::string> kTwo{"Zivoz", "Brigitte"};
const std::vector<std::string> kThree{"Zivoz", "Brigitte", "Gloria"};
const std::vector<std::string> kStart{"ItemKnife equipped", "ItemDiary", "ItemBread"};
// Five herbs for the hundred coins she starts with: the deep floors have no shop.
const std::vector<std::string> kBought{"ItemKnife equipped", "ItemDiary", "ItemBread", "ItemHerb",
                                       "ItemHerb",           "ItemHerb",  "ItemHerb",  "ItemHerb"};
const std::vector<std::string> kBoxed{"ItemKnife equipped", "ItemDiary", "ItemBread",
                                      "ItemHerb",           "ItemHerb",  "ItemHerb",
                                      "ItemHerb",           "ItemHerb",  "ItemHerb"};
const std::vector<std::string> kSourced{
    "ItemKnife equipped", "ItemDiary", "ItemBread", "ItemHerb", "ItemHerb",
    "ItemHerb",           "ItemHerb",  "ItemHerb",  "ItemHerb", "ItemMagicSource"};
const std::vector<std::string> kFourHerbs{"ItemKnife equipped", "ItemDiary",      "ItemBread",
                                          "ItemHerb",           "ItemHerb",       "ItemHerb",
                                          "ItemHerb",           "ItemMagicSource"};
const std::vector<std::string> kFruit{"ItemKnife equipped", "ItemDiary",          "ItemBread",
                                      "ItemHerb",           "ItemHerb",           "ItemHerb",
                                      "ItemMagicSource",    "ItemMysteriousFruit"};
const std::vector<std::string> kFed{
    "ItemKnife equipped", "ItemDiary",           "ItemHerb", "ItemHerb",
    "ItemMagicSource",    "ItemMysteriousFruit", "ItemHerb"};
const std::vector<std::string> kSpoils{
    "ItemKnife equipped", "ItemDiary",           "ItemHerb", "ItemHerb",
    "ItemMagicSource",    "ItemMysteriousFruit", "ItemHerb", "ItemRustySword"};

const std::vector<std::string> kHerbKept{"ItemKnife equipped",  "ItemDiary", "ItemMagicSource",
                                         "ItemMysteriousFruit", "ItemHerb",  "ItemRustySword"};
const std::vector<std::string> kHerbsEaten{"ItemKnife equipped", "ItemDiary", "ItemMagicSource",
                                           "ItemMysteriousFruit", "ItemRustySword"};
const std::vector<std::string> kNecklace{"ItemKnife equipped", "ItemDiary",
                                         "ItemMagicSource",    "ItemMysteriousFruit",
                                         "ItemRustySword",     "ItemSacredNecklace"};

const std::vector<std::string> kFour{"Zivoz", "Brigitte", "Gloria", "Krista"};
const std::vector<std::string> kFruitEaten{"ItemKnife equipped", "ItemDiary", "ItemMagicSource",
                                           "ItemRustySword", "ItemSacredNecklace"};
const std::vector<std::string> kMizuame{"ItemKnife equipped", "ItemDiary",
                                        "ItemMagicSource",    "ItemRustySword",
                                        "ItemSacredNecklace", "ItemCrystalMizuame"};
const std::vector<std::string> kFloor8Box{
    "ItemKnife equipped", "ItemDiary", "ItemMagicSource",  "ItemRustySword",
    "ItemSacredNecklace", "ItemHerb",  "ItemMysteryLiquid"};
const std::vector<std::string> kLiquid{"ItemKnife equipped", "ItemDiary",
                                       "ItemMagicSource",    "ItemRustySword",
                                       "ItemSacredNecklace", "ItemMysteryLiquid"};
const std::vector<std::string> kBread{
    "ItemKnife equipped", "ItemDiary",         "ItemMagicSource", "ItemRustySword",
    "ItemSacredNecklace", "ItemMysteryLiquid", "ItemBread"};
const std::vector<std::string> kDrug{
    "ItemKnife equipped", "ItemDiary",         "ItemMagicSource", "ItemRustySword",
    "ItemSacredNecklace", "ItemMysteryLiquid", "ItemBread",       "ItemSuperEnhanceDrug"};

const WholeGate kGates[] = {
    {"01_title", "-", 0, 0, 0, {}, {}, {}},
    {"02_opening", "EventOpening", 0, 1, 100, {"Zivoz"}, kStart, {"Opening 1"}},
    {"03_field", "EventMapGround", 0, 1, 100, kTwo, kStart, {}},
    {"04_bought", "EventMapGround", 0, 1, 0, kTwo, kBought, {}},
    {"05_saved", "EventMapGround", 0, 1, 0, kTwo, kBought, {}},
    {"06_box_open", "EventMapGround", 0, 1, 0, kTwo, kBought, {}},
    {"07_herb", "EventMapGround", 0, 1, 0, kTwo, kBoxed, {"Field_Treasure1 1"}},
    {"08_d01", "EventMapD01", 1, 1, 0, kTwo, kBoxed, {"Field_Treasure1 1"}},
    // The coins the floor's enemies dropped and she walked over.
    {"09_d01boss", "EventMapD01Boss", 1, 1, 8, kTwo, kBoxed, {}},
    {"10_boss_slime", "EventMapD01Boss", 1, 2, 10, kTwo, kBoxed, {"D01_BossSlime 1"}},
    {"11_d02", "EventMapD02", 2, 2, 12, kTwo, kBoxed, {"D01_BossSlime 1"}},
    {"12_d03", "EventMapD03", 3, 2, 12, kTwo, kBoxed, {"D01_BossSlime 1"}},
    {"13_d03boss", "EventMapD03Boss", 3, 2, 12, kTwo, kBoxed, {"D01_BossSlime 1"}},
    {"14_brigitte", "EventMapD03Boss", 3, 2, 12, kTwo, {}, {"D03_BossBrigitte 1"}},
    // Boss Brigitte's coins and her drop, picked up on the way out.
    {"15_d04", "EventMapD04", 4, 2, 35, kTwo, kSourced, {"BrigitteDrunkMagicSource 1"}},
    // Two herbs eaten at the floor's start; the guard dog's flag opens the steel door.
    {"16_dog_guard", "EventMapD04", 4, 2, 36, kTwo, kFourHerbs, {"D04_DogGuard 1"}},
    {"17_d04boss", "EventMapD04Boss", 4, 2, 42, kTwo, kFourHerbs, {"D04_DogGuard 1"}},
    // A herb eaten in the fight; the gargoyle girl's coins and fruit picked up where she fell.
    {"18_gargoyle", "EventMapD04Boss", 4, 3, 76, kTwo, kFruit, {}},
    {"19_gloria", "EventMapD04Boss", 4, 3, 76, kThree, kFruit, {"D04_BossGargoyle 1"}},
    {"20_d05", "EventMapD05", 5, 3, 76, kThree, kFruit, {"D04_BossGargoyle 1"}},
    // The zombies' coins picked up on the way back to the spring.
    {"21_d05_spring", "EventMapD05", 5, 3, 79, kThree, kFruit, {}},
    // A zombie's herb picked up; a herb eaten with the bread.
    {"22_d05_fed", "EventMapD05", 5, 3, 90, kThree, kFed, {}},
    // The skeleton fighter's coin; through the vent hall unhurt to the toilet.
    {"23_d05_toilet", "EventMapD05", 5, 3, 91, kThree, kFed, {}},
    // Saved into the second slot at the save point, then loaded from the title.
    {"24_d05_saved", "EventMapD05", 5, 3, 91, kThree, kFed, {}},
    {"25_d05_loaded", "EventMapD05", 5, 3, 91, kThree, kFed, {"D04_BossGargoyle 1"}},
    {"26_d05_mimic", "EventMapD05Boss", 5, 3, 91, kThree, kFed, {"D05_BossMimic 1"}},
    {"27_d05_spoils", "EventMapD05Boss", 5, 3, 136, kThree, kSpoils, {"D05_BossMimic 1"}},
    // Two herbs eaten before the stairs down.
    {"28_d06", "EventMapD06", 6, 3, 136, kThree, kHerbKept, {"D05_BossMimic 1"}},
    // The black slimes' experience makes level 4; the last herb eaten before the stairs.
    {"29_d06boss", "EventMapD06Boss", 6, 4, 145, kThree, kHerbsEaten, {}},
    // The golem's coins and necklace picked up; its flag opens the door.
    {"30_golem", "EventMapD06Boss", 6, 4, 181, kThree, kNecklace, {"D06_BossGolem 1"}},
    {"31_d07", "EventMapD07", 7, 4, 181, kThree, kNecklace, {"D06_BossGolem 1"}},
    // The mysterious fruit eaten at the spring; the floor crossed without a hit.
    {"32_d07boss", "EventMapD07Boss", 7, 4, 181, kThree, kFruitEaten, {"D06_BossGolem 1"}},
    // Krista beaten by the knives and Brigitte's fire; she joins at the end of the line.
    {"33_krista", "EventMapD07Boss", 7, 4, 181, kFour, kFruitEaten, {"D07_BossKrista 1"}},
    // Krista's coins and the crystal mizuame picked up on the way out.
    {"34_d08", "EventMapD08", 8, 4, 228, kFour, kMizuame, {"D07_BossKrista 1"}},
    // The slimes shot down and the crystal mizuame eaten: level 5.
    {"35_d08_fed", "EventMapD08", 8, 5, 228, kFour, kFruitEaten, {"KristaEatCrystalMizuame 1"}},
    // The knives pushed the switch; the jams' coins, a slime's herb, the box's mystery liquid.
    {"36_d08boss", "EventMapD08Boss", 8, 6, 355, kFour, kFloor8Box, {"Map08_SwitchPushed 1"}},
    // The herb eaten in the room; the evil spirit fell to the knives thrown upward.
    {"37_spirit", "EventMapD08Boss", 8, 6, 363, kFour, kLiquid, {"D08_BossEvilSpirit 1"}},
    // Its coins picked up on the way to the stairs.
    {"38_d09", "EventMapD09", 9, 6, 388, kFour, kLiquid, {"D08_BossEvilSpirit 1"}},
    // The berserkers fell to the knives; the toilet and the spring by the entry, one of their
    // breads eaten.
    {"39_d09_fed", "EventMapD09", 9, 6, 406, kFour, kBread, {}},
    // The sacred armour fell to the knives thrown up from the pit.
    {"40_d09_armour", "EventMapD09", 9, 6, 412, kFour, kBread, {}},
    // The guard berserker beaten (level 7): its flag opens the steel door before the stairs.
    {"41_d09_guard", "EventMapD09", 9, 7, 415, kFour, kBread, {"D09_BerserkerGuard 1"}},
    // The guard's bread picked up at the foot of the step face and the second bread eaten.
    {"42_d09boss", "EventMapD09Boss", 9, 7, 415, kFour, kBread, {"D09_BerserkerGuard 1"}},
    // The battle machine beaten from a squat; its flag opens the cage.
    {"43_machine", "EventMapD09Boss", 9, 7, 415, kFour, kBread, {"D09_BossMachine 1"}},
    // Its coins and the 超強化薬 it dropped picked up on the way out.
    {"44_d10", "EventMapD10", 10, 7, 484, kFour, kDrug, {"D09_BossMachine 1"}},
    // At the step face before the armour guard, unhurt since the evil spirit fell.
    {"45_d10", "EventMapD10", 10, 7, 484, kFour, kDrug, {"D09_BossMachine 1"}},
    // The 超強化薬 and the bread taken; the armour guard beaten, its message closed.
    {"46_d10_armour", "EventMapD10", 10, 7, 486, kFour, kLiquid, {"D10_ArmorGuard 1"}},
    {"47_d10boss", "EventMapD10Boss", 10, 7, 490, kFour, kLiquid, {"D10_ArmorGuard 1"}},
    {"48_frea", "EventMapD10Boss", 10, 7, 490, kFour, kLiquid, {"D10_BossDefeated 1"}},
    // Her coins picked up on the way to the core; the core's message on screen.
    {"49_core", "EventMapD10Boss", 10, 7, 600, kFour, kLiquid, {"D10_BossDefeated 1"}},
    {"50_ending", "EventEndingSaveCheck", 10, 7, 600, kSolo, kLiquid, {"Ending 1"}},
    // いいえ to the save question: the title again.
    {"51_title", "-", 0, 0, 0, {}, {}, {}},
};

std::vector<std::string> Lines(const std::string& state, const std::string& key) {
    std::vector<std::string> found;
    std::istringstream lines(state);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + " ", 0) == 0) {
            found.push_back(line.substr(key.size() + 1));
        }
    }
    return found;
}

// A gate whose purse line (coins, the four meters, experience) must repeat an earlier gate's: the
// loaded game's meters are the saved game's, since the save window and the title stop the world.
struct SamePurse {
    const char* shot;
    const char* asShot;
};
const SamePurse kSamePurse[] = {{"25_d05_loaded", "24_d05_saved"}};

void CheckGate(const WholeGate& gate, std::map<std::string, std::string>& purses) {
    const std::string state = DescribeGameState();
    SCOPED_TRACE(state);
    purses[gate.shot] = StateLine(state, "purse");
    for (const SamePurse& same : kSamePurse) {
        if (gate.shot == std::string(same.shot)) {
            EXPECT_EQ(purses[gate.shot], purses[same.asShot]) << "the purse at " << same.asShot;
        }
    }
    EXPECT_EQ(StateLine(state, "scene"), gate.scene);
    EXPECT_EQ(StateLine(state, "deepest_floor"), std::to_string(gate.deepestFloor));
    if (gate.level == 0) {
        return; // no player on the title
    }
    double hp = 0;
    int level = 0;
    ASSERT_EQ(std::sscanf(StateLine(state, "player").c_str(),
                          "x %*f y %*f direction %*d hp %lf level %d", &hp, &level),
              2);
    EXPECT_GT(hp, 0.0);
    EXPECT_EQ(level, gate.level);
    int coins = -1;
    ASSERT_EQ(std::sscanf(StateLine(state, "purse").c_str(), "coins %d", &coins), 1);
    EXPECT_EQ(coins, gate.coins);
    std::vector<std::string> party;
    for (const std::string& line : Lines(state, "party")) {
        party.push_back(line.substr(0, line.find(' ')));
    }
    EXPECT_EQ(party, gate.party);
    if (!gate.items.empty()) {
        EXPECT_EQ(Lines(state, "item"), gate.items);
    }
    for (const std::string& flag : gate.flags) {
        EXPECT_NE(state.find("\nflag " + flag + "\n"), std::string::npos) << flag;
    }
}

class WholeGamePlay : public ScriptPlay {
protected:
    void TearDown() override {
        std::filesystem::remove("save00.dat");
        std::filesystem::remove("save01.dat");
        ScriptPlay::TearDown();
    }
};

TEST_F(WholeGamePlay, FromANewGameToTheEndingByInputAlone) {
    Gates gates;
    std::map<std::string, std::string> purses;
    for (const WholeGate& gate : kGates) {
        gates[gate.shot] = {gate.level != 0,
                            [&gate, &purses](Heroine*) { CheckGate(gate, purses); }};
    }
    PlayScript(WHOLE_GAME_INPUT, gates);
}

} // namespace
