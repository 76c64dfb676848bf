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

using ForgedSlotsPlay = PlayFolder;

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

    const char* keep = std::getenv("QM_PLAY_SHOTS");
    const fs::path shots = keep ? fs::path(keep) : dir_.Path() / "out";
    PlaytestResult r =
        RunPlaytest("--data " + data.string() + " --frames " + std::to_string(frames) +
                    " --start-ms 1000 --input " + (dir_.Path() / "forged.input").string() +
                    " --out " + shots.string() + " --state loaded.txt");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("frame limit"), std::string::npos) << r.output;
    // The good slot's Zivoz, at level 10, on the field.
    const std::string loaded = TempDir::Read("loaded.txt");
    EXPECT_EQ(loaded.rfind("scene EventMapGround\n", 0), 0u) << loaded;
    EXPECT_NE(loaded.find(" level 10 "), std::string::npos) << loaded;
    const std::string log = TempDir::Read(data / "gamelog.txt");
    for (size_t i = 0; i < std::size(forged); ++i) {
        const std::string line = "loadData データ不正(" +
                                 ToUtf8(MakeSaveFileName(static_cast<int32_t>(i + 1))) +
                                 "): member 1: " + forged[i].logged + " is not from ";
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
}

// A Zivoz of level 1 with all the experience an int32 holds would climb some 214 million levels
// at her first kill, and one placed past the boss room's own bounds would hang off its map:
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
        // The arena's movable area ends at 544, a view below is 844; other maps reach lower.
        {"y 845 is not from 20 to 844", [](Fields& f) { f.lastY = 845; }},
    };
    WriteSlots(data_, "d01boss", forged);
    ASSERT_FALSE(HasFatalFailure());
    // The fight's own input loads データ01; a shot of the load window as ロード is chosen.
    std::ifstream fight(D01BOSS_FIGHT_INPUT);
    std::stringstream input;
    input << fight.rdbuf() << "74 shot 0_slots\n";
    std::ofstream("fight.input") << input.str();

    const char* keep = std::getenv("QM_PLAY_SHOTS");
    const fs::path shots = keep ? fs::path(keep) : dir_.Path() / "out";
    PlaytestResult r =
        RunPlaytest("--data " + data_.string() + " --frames 540 --start-ms 1000 --input " +
                    (dir_.Path() / "fight.input").string() + " --out " + shots.string() +
                    " --state fought.txt");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("frame limit"), std::string::npos) << r.output;
    const std::string fought = TempDir::Read("fought.txt");
    EXPECT_EQ(fought.rfind("scene EventMapD01Boss\n", 0), 0u) << fought;
    EXPECT_NE(fought.find("D01_BossSlime"), std::string::npos) << "the boss fell\n" << fought;
    const std::string log = TempDir::Read(data_ / "gamelog.txt");
    for (size_t i = 0; i < std::size(forged); ++i) {
        const std::string line = "loadData データ不正(" +
                                 ToUtf8(MakeSaveFileName(static_cast<int32_t>(i + 1))) +
                                 "): member 1: " + forged[i].logged;
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
}

} // namespace
