/*
 * Tests GeneralWindow through CountingWindow, which records the update number in which its open
 * and close hooks run, where its contents are drawn, and its destruction through a counter the
 * fixture owns. A window opens and closes over ten map runs by stretching its frame picture. It
 * can push map mode 16 when built and pop it when closed, and it keeps a title text in the message
 * drawer that follows it. DrawFrame runs the map once and reduces each recorded frame draw to
 * "extend WxH" or "full", so tests compare the stretch sequence. Other tests cover a frame
 * animation without frames and destruction at scene end.
 */
#include "ScenarioFixture.h"

#include "ui/GeneralWindow.h"

namespace {

// A window of the "コマンドウィンドウ" frame (64 x 64) that counts its hooks and, like the
// windows that take input, pauses the scenario map while it lives.
class CountingWindow : public GeneralWindow {
public:
    CountingWindow(double x, double y, bool pause)
        : GeneralWindow(CurrentMap.Get(), GetMessageDrawer(), x, y, -0.1, u"TITLE"), pause_(pause) {
        UseInfoCharacter();
        if (pause_) {
            // A pausing window must reach OnClosed, or the mode pushed here is never popped.
            PushMapMode(16);
        }
    }
    // destroyed must point at a live counter before the window dies; Open sets it to the fixture's
    // counter.
    ~CountingWindow() override { ++*destroyed; }
    void GetFramePictureName(std::u16string& name) override { name = u"コマンドウィンドウ"; }
    void DrawContents(int32_t x, int32_t y) override { contents.push_back({x, y}); }
    void OnOpened() override { openedInUpdate.push_back(updates); }
    void OnClosed() override {
        closedInUpdate.push_back(updates);
        if (pause_) {
            PopMapMode();
        }
    }
    void Update() override {
        // Counted before the base update, so hooks fired inside it record this run's number.
        ++updates;
        GeneralWindow::Update();
    }

    int updates = 0;
    std::vector<int> openedInUpdate, closedInUpdate;
    std::vector<std::pair<int32_t, int32_t>> contents;
    int* destroyed = nullptr;

private:
    bool pause_;
};

class GeneralWindowTest : public ScenarioWorld {
protected:
    void SetUp() override {
        ScenarioWorld::SetUp();
        RegisterInfo();
        map_ = MakeScenarioMap(EmptyMap(4, 3, 5));
        map_->SetCameraZ(-0.5);
        map_->Run();
    }
    CountingWindow* Open(bool pause = false) {
        auto* window = new CountingWindow(100, 50, pause);
        window->destroyed = &destroyed_;
        map_->AddSprite(RefObj<Sprite>(window));
        return window;
    }
    // The frame's drawing calls of windows: "extend H" for a stretched frame of height H,
    // "full" for the open frame.
    std::vector<std::string> DrawFrame() {
        kit::headless::RecordCalls({"DrawExtendGraph", "DrawImageRotatedAbout"});
        map_->Run();
        std::vector<std::string> out;
        for (const std::string& call : kit::headless::TakeCallLog()) {
            int x1, y1, x2, y2;
            // A stretched frame is drawn between two corners, so its size is x2 - x1 by y2 - y1.
            // Any other recorded call is the unstretched frame.
            if (std::sscanf(call.c_str(), "DrawExtendGraph(%d,%d,%d,%d", &x1, &y1, &x2, &y2) == 4) {
                out.push_back("extend " + std::to_string(x2 - x1) + "x" + std::to_string(y2 - y1));
            } else {
                out.push_back("full");
            }
        }
        return out;
    }
    std::string TitleText() {
        for (const auto& handle : Drawer()->Entries()) {
            // The title is found by its text, so a window retitled from "TITLE" reports "none".
            if (handle.Get()->text == u"TITLE") {
                return handle.Get()->shown ? "shown" : "hidden";
            }
        }
        return "none";
    }

    MapScenarioCommon* map_ = nullptr;
    int destroyed_ = 0;
};

TEST_F(GeneralWindowTest, OpensOverTenFramesThenDrawsItsContents) {
    CountingWindow* window = Open();
    std::vector<std::string> frames;
    for (int i = 0; i < 10; ++i) {
        const std::vector<std::string> calls = DrawFrame();
        frames.push_back(calls.empty() ? "nothing" : calls[0]);
    }
    // The 64 x 64 frame is drawn 128 wide. The expected heights are 128 / n truncated, for n from
    // 9 down to 1, that is 14, 16 and so on up to 128, before the tenth run draws it full.
    EXPECT_EQ(frames, (std::vector<std::string>{"extend 128x14", "extend 128x16", "extend 128x18",
                                                "extend 128x21", "extend 128x25", "extend 128x32",
                                                "extend 128x42", "extend 128x64", "extend 128x128",
                                                "full"}));
    // The open hook runs in the tenth update, the same run that first draws the full frame.
    EXPECT_EQ(window->openedInUpdate, (std::vector<int>{10}));
    // Contents are drawn 11 pixels below the window's corner at (100, 50).
    EXPECT_EQ(window->contents.front(), (std::pair<int32_t, int32_t>{100, 61}));
    EXPECT_EQ(window->GetAlpha(), 200);
    EXPECT_EQ(window->GetSpriteGroup(), 16);
}

TEST_F(GeneralWindowTest, ClosingWhileOpeningStartsAtFullHeight) {
    CountingWindow* window = Open();
    map_->Run();
    map_->Run();
    window->Close();
    std::vector<std::string> frames;
    for (int i = 0; i < 10; ++i) {
        const std::vector<std::string> calls = DrawFrame();
        frames.push_back(calls.empty() ? "nothing" : calls[0]);
    }
    // Closed after two opening runs, the window starts its close at full height and reverses the
    // opening sequence.
    EXPECT_EQ(frames, (std::vector<std::string>{"extend 128x128", "extend 128x64", "extend 128x42",
                                                "extend 128x32", "extend 128x25", "extend 128x21",
                                                "extend 128x18", "extend 128x16", "extend 128x14",
                                                "nothing"}));
    EXPECT_EQ(window->GetState(), GeneralWindow::kClosed);
    EXPECT_TRUE(window->openedInUpdate.empty());
    // That is update 12: two runs before the close plus ten closing runs. The open hook never ran,
    // because the opening did not finish.
    EXPECT_EQ(window->closedInUpdate, (std::vector<int>{12}));
    EXPECT_EQ(TitleText(), "hidden");
    // A closed window stays in the map, draws nothing, and opens again.
    window->Open();
    EXPECT_EQ(TitleText(), "shown");
    for (int i = 0; i < 10; ++i) {
        map_->Run();
    }
    EXPECT_EQ(window->openedInUpdate.size(), 1u);
}

TEST_F(GeneralWindowTest, AClosedWindowPopsTheMapModeItPushedAndLeavesTheMap) {
    CountingWindow* window = Open(true);
    // The mode is pushed in the constructor, before the window is added to the map.
    EXPECT_EQ(map_->GetMapMode(), 16);
    auto* frozen = Add(map_, 0, 0);
    frozen->group = 8;
    for (int i = 0; i < 11; ++i) {
        map_->Run();
    }
    // The window pushed mode 16, so a sprite of group 8 gets no updates.
    EXPECT_EQ(frozen->updates, 0) << "the world stands still under the window";
    window->CloseAndRemove();
    for (int i = 0; i < 10; ++i) {
        map_->Run();
    }
    // Update 21 is the eleven runs before the close plus ten closing runs.
    EXPECT_EQ(window->closedInUpdate, (std::vector<int>{21}));
    EXPECT_EQ(map_->GetMapMode(), -1);
    EXPECT_EQ(destroyed_, 0);
    EXPECT_EQ(TitleText(), "hidden");
    // After the close, the window is destroyed only at the start of the following run.
    map_->Run(); // the window leaves at the start of the next run, and its title with it
    EXPECT_EQ(destroyed_, 1);
    EXPECT_EQ(TitleText(), "none");
    EXPECT_GE(frozen->updates, 1);
}

TEST_F(GeneralWindowTest, TheTitleFollowsAMovingWindow) {
    CountingWindow* window = Open();
    map_->Run();
    window->SetX(300);
    window->SetY(200);
    map_->Run();
    const MessageDrawer::TextRecord* title = Drawer()->FindText(window->GetTitleId());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->x, 300);
    EXPECT_EQ(title->y, 200);
    // The title lies 0.0001 in front of the window's z of -0.1.
    EXPECT_DOUBLE_EQ(title->z, -0.1001);
    EXPECT_EQ(title->font.size, 10);
    window->SetTitle(u"NEW");
    // The record found before SetTitle changes in place, with no map run in between.
    EXPECT_EQ(title->text, u"NEW");
}

TEST_F(GeneralWindowTest, AFrameAnimationWithoutFramesShowsDefinitionZero) {
    writers::CharacterSource s;
    s.definitions.resize(2);
    s.pictures = {Solid(12, 8, 0xFF0000), Solid(4, 4, 0x00FF00)};
    s.animations = {{u"空", {}, {}}, {u"二", {1}, {}}};
    SpriteCharacter* character = Register(u"frames", s);
    // "空" lists no frames, yet frame 0 still gives definition 0's 12-pixel picture.
    const DXLImgIDTable* picture = AnimationPicture(character, u"空", 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 12);
    EXPECT_EQ(AnimationPicture(character, u"二", 0)->width, 4);
    // A frame number past the list also falls back to definition 0.
    EXPECT_EQ(AnimationPicture(character, u"二", 5)->width, 12) << "past the frames";
    EXPECT_THROW(AnimationPicture(character, u"無", 0),
                 AnimationInformationTable::NotFoundException);
}

TEST_F(GeneralWindowTest, AWindowDestroyedAsTheSceneEndsLeavesTheDrawerAlone) {
    Open();
    map_->Run();
    map_->Run();
    // Ending the registry destroys drawer, window and map in registration order.
    RefObjCleaner::End();
    EXPECT_EQ(destroyed_, 1);
    // Restarts the registry, which the fixture's teardown still uses.
    RefObjCleaner::Begin();
}

} // namespace
