// Starts a play test from a test save slot, as a player would: the slot (written by the data
// tool from content/saves/NAME.save into the build's test folder) is copied in as "save00.dat",
// and from the title the keys choose "続ける", "データ01" and "ロード".
#pragma once

#include "FieldScene.h"

#include "framework/Globals.h"
#include "framework/SceneChange.h"
#include "kit/headless.h"
#include "scenes/EventScenarioCommon.h"
#include "scenes/EventTitle.h"

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

class SlotLoad {
public:
    // Copies the slot into the working folder as "save00.dat"; false when it was not built.
    static bool CopySlot(const std::string& name) {
        std::error_code error;
        std::filesystem::copy_file(std::filesystem::path(TEST_SAVES_DIR) / (name + ".dat"),
                                   "save00.dat", std::filesystem::copy_options::overwrite_existing,
                                   error);
        return !error;
    }

    // For a frame hook from the game's first frame: drives the title's menu, then returns the
    // frames since the loaded scene's player came on stage, or -1 before.
    int Step(int frame) {
        if (titleAt_ < 0 && dynamic_cast<EventTitle*>(CurrentScene)) {
            titleAt_ = frame;
        }
        if (titleAt_ >= 0) {
            // Down to "続ける", Z opens the load window, Z on "データ01", Z on "ロード"; each key
            // held two frames once the title has settled.
            static const std::tuple<int, int> kPresses[] = {
                {41, kScanDown}, {47, kScanZ}, {60, kScanZ}, {75, kScanZ}};
            for (const auto& [at, scan] : kPresses) {
                if (frame == titleAt_ + at) {
                    kit::headless::SetKey(scan, true);
                } else if (frame == titleAt_ + at + 2) {
                    kit::headless::SetKey(scan, false);
                }
            }
        }
        if (enteredAt_ < 0 && titleAt_ >= 0 && CurrentScenarioScene && !SceneChangePending &&
            PlayerHeroine) {
            enteredAt_ = frame;
        }
        return enteredAt_ < 0 ? -1 : frame - enteredAt_;
    }

    // Whether the loaded scene's player has come on stage.
    bool Entered() const { return enteredAt_ >= 0; }

    static constexpr int kScanZ = 0x2C, kScanDown = 0xD0;

private:
    int titleAt_ = -1;
    int enteredAt_ = -1;
};

// A field play test with a save slot: the one it copied in, or the one the game wrote, is removed
// after it.
class SlotPlay : public FieldPlay {
protected:
    void TearDown() override {
        std::filesystem::remove("save00.dat");
        FieldPlay::TearDown();
    }
    // The game's log holds no error line.
    static void ExpectNoErrorLine() {
        const std::string log = TempDir::Read("gamelog.txt");
        EXPECT_EQ(log.find("error:"), std::string::npos) << log;
    }
};

// A field play test that starts from the arsenal slot: all nine special weapons in Zivoz's items.
class ArsenalSlotPlay : public SlotPlay {
protected:
    void SetUp() override {
        FieldPlay::SetUp();
        ASSERT_TRUE(SlotLoad::CopySlot("field_arsenal"));
    }
    SlotLoad slot_;
};
