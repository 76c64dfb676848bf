// Slots whose checksum holds but whose Zivoz carries a number that play cannot give her, beside a
// good slot, under the play-test driver: the title comes up, the load window shows each forged
// slot as "破損データ", and the good one loads onto the field.
#include "PlaytestRun.h"
#include "TestSlot.h"
#include "base/WideFormat.h"
#include "characters/CharacterRecord.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>

namespace fs = std::filesystem;

namespace {

using Fields = CharacterRecord::CharacterRecordFields;

struct Forged {
    const char* logged; // what the log says of the slot, after its file name
    std::function<void(Fields&)> change;
};

using ForgedSlotsPlay = PlayFolder;

TEST_F(ForgedSlotsPlay, ForgedNumbersAreDamagedSlotsAndTheGoodSlotStillLoads) {
    if (std::string(PLAY_DATA_DIR).empty()) {
        GTEST_SKIP() << "the build names no sample data";
    }
    const fs::path& data = data_;

    writers::Bytes good;
    SaveSlotRecord slot;
    ASSERT_TRUE(ReadTestSlot("field_gate", good, slot));
    Fields zivoz;
    ASSERT_TRUE(CharacterRecord::ParseCharacterRecord(slot.characterRecords[0], zivoz));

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
    ASSERT_TRUE(writers::WriteFile(data / "save00.dat", good));
    for (size_t i = 0; i < std::size(forged); ++i) {
        Fields f = zivoz;
        forged[i].change(f);
        SaveSlotRecord copy = slot;
        copy.characterRecords[0] = CharacterRecord::BuildCharacterRecord(f);
        ASSERT_TRUE(writers::WriteFile(data / ToUtf8(MakeSaveFileName(static_cast<int32_t>(i + 1))),
                                       writers::BuildSaveFile(copy)));
    }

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

} // namespace
