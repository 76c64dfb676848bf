// A loaded save applied to the running game: the input (see WriteSaveInput) is read as the
// save/load window reads a slot, and a slot that passes its checks is loaded as the window's
// ロード loads it. The game plays on until the saved scene stands with its party, and a few
// frames more. Every load replaces the party, the flags and the scene, so each input starts
// from the slot alone.
#include "FuzzGame.h"
#include "FuzzSupport.h"
#include "framework/SaveFile.h"
#include "ui/SaveLoadWindow.h"

namespace {

// Long enough for the fade out, the loading and the fade in.
constexpr int kMaxChangeFrames = 200;
constexpr int kFramesAfter = 8;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Tidy();
    fuzz::WriteSaveInput(data, size, fuzz::WorkFolder() / "save03.dat");
    int started = -1;
    int settled = -1;
    fuzz::PlayFrames([&](int frame) {
        if (started < 0) {
            started = frame;
            SaveSlotRecord slot;
            loadData(3, slot);
            return !slot.damaged && !slot.characterRecords.empty() &&
                   SaveLoadWindow::LoadSlotIntoGame(slot);
        }
        if (settled < 0 && fuzz::SceneSettled()) {
            settled = frame;
        }
        return settled < 0 ? frame - started < kMaxChangeFrames : frame - settled < kFramesAfter;
    });
    return 0;
}
