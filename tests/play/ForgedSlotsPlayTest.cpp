// Slots whose checksum holds but whose Zivoz carries a number that play cannot give her, beside a
// good slot, under the play-test driver: the title comes up, the load window shows each forged
// slot as "破損データ", and the good one loads onto the field, or into the first boss room and
// its fight.
#include "PlaytestRun.h"
#include "TestSlot.h"
#include "base/WideFormat.h"
#include "characters/CharacterRecord.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iomanip>
#include <limits>
#include <span>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using Fields = CharacterRecord::CharacterRecordFields;

struct Forged {
    const char* logged; // what the log says of the slot, after its file name
    std::function<void(Fields&)> change;
};

// The test slot as save00.dat, and a copy of it as each following slot, its Zivoz forged.
void WriteSlots(const fs::path& data, const std::string& name, std::span<const Forged> forged) {
    writers::Bytes good;
    SaveSlotRecord slot;
    ASSERT_TRUE(ReadTestSlot(name, good, slot));
    Fields zivoz;
    ASSERT_TRUE(CharacterRecord::ParseCharacterRecord(slot.characterRecords[0], zivoz));
    ASSERT_TRUE(writers::WriteFile(data / "save00.dat", good));
    for (size_t i = 0; i < forged.size(); ++i) {
        Fields f = zivoz;
        forged[i].change(f);
        SaveSlotRecord copy = slot;
        copy.characterRecords[0] = CharacterRecord::BuildCharacterRecord(f);
        ASSERT_TRUE(writers::WriteFile(data / ToUtf8(MakeSaveFileName(static_cast<int32_t>(i + 1))),
                                       writers::BuildSaveFile(copy)));
    }
}

class ForgedSlotsPlay : public PlayFolder {
protected:
    // The driver on the data folder with the input file of the test's folder, the clock at
    // 1000 ms; its shots are kept in QM_PLAY_SHOTS when that is set.
    PlaytestResult Play(const std::string& input, int frames, const std::string& state) {
        const char* keep = std::getenv("QM_PLAY_SHOTS");
        const fs::path shots = keep ? fs::path(keep) : dir_.Path() / "out";
        return RunPlaytest("--data " + data_.string() + " --frames " + std::to_string(frames) +
                           " --start-ms 1000 --input " + (dir_.Path() / input).string() +
                           " --out " + shots.string() + " --state " + state);
    }
    // Each forged slot, from データ02 on, is logged as damaged with what is wrong with its Zivoz.
    void ExpectEachLogged(std::span<const Forged> forged, const std::string& after = "") {
        const std::string log = TempDir::Read(data_ / "gamelog.txt");
        for (size_t i = 0; i < forged.size(); ++i) {
            const std::string line = "loadData データ不正(" +
                                     ToUtf8(MakeSaveFileName(static_cast<int32_t>(i + 1))) +
                                     "): member 1: " + forged[i].logged + after;
            EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
        }
    }
};

TEST_F(ForgedSlotsPlay, ForgedNumbersAreDamagedSlotsAndTheGoodSlotStillLoads) {
    if (std::string(PLAY_DATA_DIR).empty()) {
        GTEST_SKIP() << "the build names no sample data";
    }
    const fs::path& data = data_;

    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const Forged forged[] = {
        {"jump speed nan", [](Fields& f) { f.jumpSpeed = kNaN; }},
        {"jump speed -inf", [](Fields& f) { f.jumpSpeed = -kInf; }},
        {"jump speed 1e+308", [](Fields& f) { f.jumpSpeed = 1e308; }},
        {"hp -100", [](Fields& f) { f.hp = -100; }},
        {"level 2147483647", [](Fields& f) { f.level = INT32_MAX; }},
        {"coins -2147483648", [](Fields& f) { f.coins = INT32_MIN; }},
        {"x 1000000000", [](Fields& f) { f.lastX = 1e9; }},
        {"direction 7", [](Fields& f) { f.lastDirection = 7; }},
        {"weapon index 99", [](Fields& f) { f.weaponIndex = 99; }},
    };
    WriteSlots(data, "field_gate", forged);
    ASSERT_FALSE(HasFatalFailure());

    // 続ける: the window with every slot; then down to the last forged slot, where decide does
    // nothing, back up to the first slot and ロード.
    std::string input = "60 shot 01_title\n61 down down\n63 down up\n67 z down\n69 z up\n"
                        "95 shot 02_slots\n";
    int frame = 100;
    for (int i = 0; i < 9; ++i, frame += 4) {
        input += std::to_string(frame) + " down down\n" + std::to_string(frame + 2) + " down up\n";
    }
    input += std::to_string(frame) + " shot 03_forged\n" + std::to_string(frame + 1) + " z down\n" +
             std::to_string(frame + 3) + " z up\n";
    frame += 10;
    input += std::to_string(frame) + " shot 04_no_menu\n";
    for (int i = 0; i < 9; ++i, frame += 4) {
        input += std::to_string(frame + 1) + " up down\n" + std::to_string(frame + 3) + " up up\n";
    }
    input += std::to_string(frame + 4) + " z down\n" + std::to_string(frame + 6) + " z up\n" +
             std::to_string(frame + 19) + " z down\n" + std::to_string(frame + 21) + " z up\n";
    const int frames = frame + 300;
    input += std::to_string(frames - 1) + " shot 05_loaded\n";
    std::ofstream("forged.input") << input;

    PlaytestResult r = Play("forged.input", frames, "loaded.txt");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("frame limit"), std::string::npos) << r.output;
    // The good slot's Zivoz, at level 10, on the field.
    const std::string loaded = TempDir::Read("loaded.txt");
    EXPECT_EQ(loaded.rfind("scene EventMapGround\n", 0), 0u) << loaded;
    EXPECT_NE(loaded.find(" level 10 "), std::string::npos) << loaded;
    ExpectEachLogged(forged, " is not from ");
}

// A Zivoz of level 1 with all the experience an int32 holds would climb some 214 million levels
// at her first kill, and one placed below the boss room's movable area would hang off its map:
// both slots are damaged, and the good slot beside them plays the boss fight to its end.
TEST_F(ForgedSlotsPlay, ExperienceBeyondALevelAndAPlaceOffTheSlotsMapAreDamaged) {
    if (std::string(PLAY_DATA_DIR).empty()) {
        GTEST_SKIP() << "the build names no sample data";
    }
    const Forged forged[] = {
        {"experience 2147483647 is not from 0 to 9",
         [](Fields& f) {
             f.level = 1;
             f.experience = INT32_MAX;
         }},
        // The arena's movable area ends at 544; other maps reach lower.
        {"y 545 is not from 320 to 544", [](Fields& f) { f.lastY = 545; }},
    };
    WriteSlots(data_, "d01boss", forged);
    ASSERT_FALSE(HasFatalFailure());
    // The fight's own input loads データ01; a shot of the load window as ロード is chosen.
    std::ifstream fight(D01BOSS_FIGHT_INPUT);
    std::stringstream input;
    input << fight.rdbuf() << "74 shot 0_slots\n";
    std::ofstream("fight.input") << input.str();

    PlaytestResult r = Play("fight.input", 540, "fought.txt");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("frame limit"), std::string::npos) << r.output;
    const std::string fought = TempDir::Read("fought.txt");
    EXPECT_EQ(fought.rfind("scene EventMapD01Boss\n", 0), 0u) << fought;
    EXPECT_NE(fought.find("D01_BossSlime"), std::string::npos) << "the boss fell\n" << fought;
    ExpectEachLogged(forged);
}

// A Zivoz placed left or right of the field's movable area could never walk back into it: each
// such slot is damaged, and the good slot beside them loads at the gate and walks into the cave.
TEST_F(ForgedSlotsPlay, ALeaderOffTheMovableAreaIsDamaged) {
    if (std::string(PLAY_DATA_DIR).empty()) {
        GTEST_SKIP() << "the build names no sample data";
    }
    const Forged forged[] = {
        {"x -384 is not from 16 to 2544", [](Fields& f) { f.lastX = -384; }},
        {"x -1 is not from 16 to 2544", [](Fields& f) { f.lastX = -1; }},
        {"x 2944 is not from 16 to 2544", [](Fields& f) { f.lastX = 2944; }},
    };
    WriteSlots(data_, "field_gate", forged);
    ASSERT_FALSE(HasFatalFailure());
    // The title: 続ける, a shot of the slots, データ01 and ロード; then right, held.
    std::ofstream("gate.input") << "41 down down\n43 down up\n47 z down\n49 z up\n"
                                   "60 z down\n62 z up\n74 shot 0_gate_slots\n75 z down\n"
                                   "77 z up\n110 right down\n130 shot 1_gate_loaded\n"
                                   "400 shot 2_gate_cave\n";

    PlaytestResult r = Play("gate.input", 410, "walked.txt");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("frame limit"), std::string::npos) << r.output;
    const std::string walked = TempDir::Read("walked.txt");
    EXPECT_EQ(walked.rfind("scene EventMapD01\n", 0), 0u) << "she walked into the cave\n" << walked;
    ExpectEachLogged(forged);
}

// The item window opens in the air too: a save made there, at the top of a jump in floor 5's save
// point, holds Zivoz above the ground and still loads; she lands where she jumped.
TEST_F(ForgedSlotsPlay, ASaveMadeInTheAirAtTheSavePointLoads) {
    if (std::string(PLAY_DATA_DIR).empty()) {
        GTEST_SKIP() << "the build names no sample data";
    }
    WriteSlots(data_, "d05_exit", {});
    ASSERT_FALSE(HasFatalFailure());
    // データ01; left into the glow; X, and C while in the air; the diary's セーブ into データ02;
    // the title; データ02 and ロード.
    std::ofstream("air.input") << "41 down press\n47 z press\n60 z press\n75 z press\n"
                                  "158 left down\n+13 left up\n+20 x press\n+5 c press\n"
                                  "+3 shot 0_air_window\n+20 right press\n+15 z press\n"
                                  "+15 z press\n+30 down press\n+15 z press\n+15 z press\n"
                                  "+60 escape press\n+10 t press\n+60 down press\n+6 z press\n"
                                  "+14 down press\n+10 shot 1_air_slots\n+5 z press\n"
                                  "+15 z press\n+80 shot 2_air_loaded\n";

    PlaytestResult r = Play("air.input", 700, "landed.txt");
    EXPECT_EQ(r.status, 0) << r.output;

    writers::Bytes saved;
    SaveSlotRecord air;
    ASSERT_TRUE(ReadSlotFile(data_ / "save01.dat", saved, air))
        << "データ02, written and read back";
    EXPECT_EQ(air.eventClassName, u"EventMapD05");
    Fields zivoz;
    ASSERT_TRUE(CharacterRecord::ParseCharacterRecord(air.characterRecords[0], zivoz));
    // The hall's floor is at 543.
    EXPECT_LT(zivoz.lastY, 533.0) << "saved in the air";

    const std::string landed = TempDir::Read("landed.txt");
    EXPECT_EQ(landed.rfind("scene EventMapD05\n", 0), 0u) << landed;
    std::ostringstream where;
    where << "player x " << std::fixed << std::setprecision(2) << zivoz.lastX << " y 543.00 ";
    EXPECT_NE(landed.find(where.str()), std::string::npos) << where.str() << "\n" << landed;
    const std::string log = TempDir::Read(data_ / "gamelog.txt");
    EXPECT_EQ(log.find("データ不正"), std::string::npos) << log;
}

} // namespace
