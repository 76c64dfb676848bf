// A play test of the windows on the sample data: the real title loads the data, then a test
// scene shows the field's scenario map, opens a general window with a menu over it, moves the
// cursor and decides with the keyboard. Screenshots are checked by probe pixels; with
// QM_PLAY_SHOTS set they are also kept in that folder for review.
#include "../framework/SampleData.h"
#include "../framework/TempDir.h"
#include "../kit/ScanCodes.h"
#include "FieldScene.h"
#include "PlayShots.h"
#include "base/RefObjCleaner.h"
#include "data/GameFlagDef.h"
#include "data/Sound.h"
#include "framework/CommonUse.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "ui/CommandWindow.h"
#include "ui/MessageDrawer.h"
#include "world/MapScenarioCommon.h"

#include <gtest/gtest.h>

namespace {

// What the test watches of the running scene.
struct MenuWatch {
    GeneralWindow* host = nullptr;
    CommandWindow* menu = nullptr;
    bool answered = false;
    bool cancelled = false;
    int32_t answer = 0;
    int walkerUpdates = 0;
    int32_t mode = 0;
};
MenuWatch gMenuWatch;

// A villager stand-in that only counts its updates: the world stands still under the menu.
class Walker : public Sprite {
public:
    int32_t GetSpriteGroup() const override { return 8; }
    void Update() override { ++gMenuWatch.walkerUpdates; }
};

// A general window that pauses the map while it lives and opens its menu once it is open.
class MenuHost : public GeneralWindow, public CommandWindow::CommandReceiver {
public:
    MenuHost() : GeneralWindow(CurrentMap.Get(), GetMessageDrawer(), 200, 120, -0.1, u"MENU") {
        UseInfoCharacter();
        PushMapMode(16);
    }
    void GetFramePictureName(std::u16string& name) override { name = u"アイテムウィンドウ"; }
    void OnOpened() override {
        auto* menu =
            new CommandWindow(this, {{1, u"話す"}, {2, u"調べる"}, {3, u"持ち物"}, {4, u"閉じる"}},
                              true, false, 240, 160, -0.2);
        gMenuWatch.menu = menu;
        GetMap()->AddSprite(RefObj<Sprite>(menu));
    }
    void OnCommandSelected(bool cancelled, int32_t id) override {
        gMenuWatch.menu = nullptr;
        gMenuWatch.answered = true;
        gMenuWatch.cancelled = cancelled;
        gMenuWatch.answer = id;
        CloseAndRemove();
    }
    void OnClosed() override {
        PopMapMode();
        gMenuWatch.host = nullptr;
    }
};

// The scene: the field with a walker and the menu's host.
class MenuScene : public FieldTestScene {
public:
    void Start() override {
        MapBase* map = GetRootMap();
        // Zivoz's house and the general store fill the view.
        map->SetCameraX(540);
        map->SetCameraY(300);
        map->SetCameraZ(-0.5);
        auto* walker = new Walker;
        walker->SetX(540);
        walker->SetY(367);
        map->AddSprite(RefObj<Sprite>(walker));
        auto* host = new MenuHost;
        gMenuWatch.host = host;
        map->AddSprite(RefObj<Sprite>(host));
    }
    void Update(RefObj<SendValue> value) override {
        FieldTestScene::Update(value);
        gMenuWatch.mode = CurrentScenarioMap ? CurrentScenarioMap->GetMapMode() : 0;
    }
};

class MenuPlay : public FieldPlay {
protected:
    void SetUp() override {
        FieldPlay::SetUp();
        gMenuWatch = {};
    }
    // Whether a pixel of the cursor's yellow lies within 3 pixels of (x, y).
    bool CursorNear(const std::string& shot, int x, int y) {
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                const Rgb p = Pixel(shot, x + dx, y + dy);
                if (p.r > 200 && p.g > 170 && p.b < 140) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(MenuPlay, AMenuOverTheFieldMovesItsCursorAndDecides) {
    int openedAt = -1;
    int updatesWhileOpen = -1;
    std::vector<std::string> sounds;
    EventController::SetFrameHook([&](int frame) {
        if (frame == 1) {
            CurrentScene->GetController()->QueueNextScene(&CreateFieldTestScene<MenuScene>,
                                                          nullptr);
        }
        if (openedAt < 0 && gMenuWatch.menu &&
            gMenuWatch.menu->GetState() == GeneralWindow::kOpen) {
            openedAt = frame;
            updatesWhileOpen = gMenuWatch.walkerUpdates;
        }
        if (openedAt < 0) {
            return frame < 200;
        }
        const int t = frame - openedAt;
        switch (t) {
        case 1:
            Shot("menu_open.png");
            break;
        case 2:
        case 6:
            kit::headless::SetKey(kScanDown, true);
            break;
        case 3:
        case 7:
            kit::headless::SetKey(kScanDown, false);
            break;
        case 10:
            Shot("menu_moved.png");
            kit::headless::RecordSoundLog();
            kit::headless::SetKey(kScanZ, true);
            break;
        case 11:
            kit::headless::SetKey(kScanZ, false);
            break;
        case 13:
            Shot("menu_closing.png");
            sounds = kit::headless::TakeSoundLog();
            break;
        case 40:
            Shot("menu_closed.png");
            return false;
        default:
            break;
        }
        return true;
    });
    {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
        EXPECT_EQ(updatesWhileOpen, 0) << "the world stands still while the windows are up";
        EXPECT_GT(gMenuWatch.walkerUpdates, 0) << "and runs again once they are gone";
        EXPECT_EQ(gMenuWatch.mode, -1);
    }
    ASSERT_GE(openedAt, 0) << "the menu never opened";
    EXPECT_TRUE(gMenuWatch.answered);
    EXPECT_FALSE(gMenuWatch.cancelled);
    EXPECT_EQ(gMenuWatch.answer, 3) << "two steps down: 持ち物";
    EXPECT_EQ(gMenuWatch.host, nullptr);
    ASSERT_FALSE(sounds.empty()) << "the decision clicks";
    EXPECT_EQ(sounds[0].rfind("play ", 0), 0u) << sounds[0];

    // The menu (240, 160): its cursor at (262, 187 + 24 x row).
    EXPECT_TRUE(CursorNear("menu_open.png", 262, 187));
    EXPECT_FALSE(CursorNear("menu_open.png", 262, 235));
    EXPECT_TRUE(CursorNear("menu_moved.png", 262, 235));
    EXPECT_FALSE(CursorNear("menu_moved.png", 262, 187));
    // The host window's dark blue lies over the field while it is up, and is gone afterwards.
    const Rgb host = Pixel("menu_open.png", 500, 380);
    EXPECT_GT(host.b, host.r + 20);
    const Rgb field = Pixel("menu_closed.png", 500, 380);
    EXPECT_TRUE(field.r != host.r || field.g != host.g || field.b != host.b);
    EXPECT_FALSE(CursorNear("menu_closed.png", 262, 235));
    // The field's grass: chip row 24 lies at 468 to 499 under this camera.
    const Rgb grass = Pixel("menu_closed.png", 400, 484);
    EXPECT_GT(grass.g, grass.r);
    EXPECT_GT(grass.g, grass.b);
}

} // namespace
