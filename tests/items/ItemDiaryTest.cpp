// The diary's commands on a scenario map: Save and Load open the window of the ten slots in their
// modes over the map, and other commands do nothing.
#include "ItemTestSupport.h"
#include "ScenarioFixture.h"

#include "framework/InstanceGenerator.h"
#include "items/ItemBase.h"
#include "items/ItemDiary.h"
#include "ui/SaveLoadWindow.h"

namespace {

class ItemDiaryTest : public ScenarioWorld {
protected:
    void SetUp() override {
        ScenarioWorld::SetUp();
        InstanceGenerator::Initialize();
        RegisterInfo();
        map_ = MakeScenarioMap(EmptyMap(4, 3, 5));
        map_->Run();
        LoadTestItems();
        RegisterTestItemCharacter();
    }
    void TearDown() override {
        ForgetTestItems();
        ScenarioWorld::TearDown();
    }
    // Every SaveLoadWindow on the map; the static_cast relies on CollectSpritesByType having
    // filtered for that type.
    std::vector<SaveLoadWindow*> Windows() const {
        std::vector<Sprite*> found;
        map_->CollectSpritesByType(found, typeid(SaveLoadWindow), true, false);
        std::vector<SaveLoadWindow*> windows;
        for (Sprite* sprite : found) {
            windows.push_back(static_cast<SaveLoadWindow*>(sprite));
        }
        return windows;
    }

    MapScenarioCommon* map_ = nullptr;
};

TEST_F(ItemDiaryTest, SaveAndLoadOpenTheSlotWindowInTheirModes) {
    RefObj<ItemBase> diary(new ItemBase(u"ItemDiary"));
    auto* behaviour = dynamic_cast<ItemDiary*>(diary.Get()->GetBehaviour().Get());
    ASSERT_NE(behaviour, nullptr) << "the diary's id names its behaviour";
    struct Case {
        int32_t command;
        int32_t mode;
    };
    // The diary's kSave and kLoad commands should open the window in its kSave and kLoad modes
    // respectively.
    for (const Case c : {Case{ItemDiary::kSave, SaveLoadWindow::kSave},
                         Case{ItemDiary::kLoad, SaveLoadWindow::kLoad}}) {
        SCOPED_TRACE(c.command);
        bool close = false;
        ItemExtensionProc::AfterCloseAction after = nullptr;
        // With a null first argument, neither command closes the item window or sets an
        // after-close action.
        behaviour->OnCommand(nullptr, c.command, &close, &after);
        const std::vector<SaveLoadWindow*> windows = Windows();
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0]->GetMode(), c.mode);
        EXPECT_EQ(map_->GetMapMode(), 16) << "the map waits for the window";
        EXPECT_FALSE(close);
        EXPECT_EQ(after, nullptr);
        // Removing the window, running the map and popping its mode put the map back as it was, so
        // the next case finds exactly one window.
        map_->RemoveSprite(windows[0]);
        map_->Run();
        map_->PopMode();
    }
    // Each single command bit from 1 to 16 opens no window; these calls pass a null after-close
    // pointer.
    for (int32_t other : {1, 2, 4, 8, 16}) {
        bool close = false;
        behaviour->OnCommand(nullptr, other, &close, nullptr);
        EXPECT_TRUE(Windows().empty()) << other;
    }
}

} // namespace
