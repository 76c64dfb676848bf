// The interpreter's sprite commands in the running game: the input is a container, and its first
// entry runs as the script of a villager placed beside the party on the field, for a few seconds
// of frames. Its commands reach the party, the map's other sprites, the flags and the items as
// the game's own scripts do. Afterwards the game is put back to the field as it was after the
// start, so that each input starts from the same game.
#include "FuzzGame.h"
#include "FuzzSupport.h"
#include "characters/Heroine.h"
#include "characters/Mob.h"
#include "data/TaskListFactory.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "ui/SaveLoadWindow.h"

#include <vector>

namespace {

constexpr int kScriptFrames = 30;
// Long enough for the fade out, the loading and the fade in.
constexpr int kMaxChangeFrames = 200;

TaskListFactory& InputStore() {
    static TaskListFactory store;
    return store;
}

// A villager whose scripts come from the input.
class InputMob : public Mob {
public:
    const TaskListFactory& GetStore() const override { return InputStore(); }
};

// The steps of one input: place the villager and start its script, let it run, take it off.
class Run {
public:
    explicit Run(std::u16string entry) : entry_(std::move(entry)) {}

    bool Step(int frame) {
        if (placedAt_ < 0) {
            placedAt_ = frame;
            return Place();
        }
        if (frame - placedAt_ < kScriptFrames) {
            return true;
        }
        if (resetAt_ < 0) {
            resetAt_ = frame;
            TakeOff();
            return SaveLoadWindow::LoadSlotIntoGame(fuzz::StartState());
        }
        return !fuzz::SceneSettled() && frame - resetAt_ < kMaxChangeFrames;
    }

private:
    bool Place() {
        map_ = CurrentMap.Get();
        if (!map_ || !PlayerHeroine) {
            return false;
        }
        RefObj<InputMob> mob(new InputMob);
        mob.Get()->SetX(PlayerHeroine->GetX() + 40);
        mob.Get()->SetY(PlayerHeroine->GetY());
        mob.Get()->SetZ(PlayerHeroine->GetZ());
        mob.Get()->SetIdentityName(u"fuzz");
        mob_ = mob.Get();
        map_->AddSprite(mob.CopyAsBase<Sprite>());
        mob_->StartEvent(entry_, u"");
        return true;
    }
    // The villager leaves with its map when the script changed the scene.
    void TakeOff() {
        if (CurrentMap.Get() == map_ && !mob_->IsRemoved()) {
            mob_->EndEvent();
            map_->RemoveSprite(mob_);
        }
    }

    std::u16string entry_;
    int placedAt_ = -1;
    int resetAt_ = -1;
    MapBase* map_ = nullptr;
    InputMob* mob_ = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Tidy();
    std::vector<TaskListFactory::ContainerEntry> entries;
    if (!TaskListFactory::ReadContainer(data, size, entries) || entries.empty()) {
        return 0;
    }
    TaskListFactory& store = InputStore();
    store.Clear();
    store.FillFromBytes(u"fuzz", data, size);
    store.Convert(1);
    Run run(store.Statements().begin()->first);
    fuzz::PlayFrames([&run](int frame) { return run.Step(frame); });
    return 0;
}
