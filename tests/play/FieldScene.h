// A test scene on the sample data's field: the scenario map with the services a scenario scene
// publishes (flags, characters, hits, text, sounds and pools). Play tests derive from it and
// place what they show in Start; the real title loads the data first, and the fixture's frame
// hook queues the scene.
#pragma once

#include "../framework/SampleData.h"
#include "../framework/TempDir.h"
#include "PlayShots.h"
#include "framework/EventController.h"
#include "kit/headless.h"

#include "base/RefObjCleaner.h"
#include "characters/Brigitte.h"
#include "data/GameFlagDef.h"
#include "data/Sound.h"
#include "enemies/EnemyBase.h"
#include "framework/EventExecuter.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"
#include "framework/MemPoolFactory.h"
#include "framework/SceneChange.h"
#include "kit/kit.h"
#include "scenes/EventScenarioCommon.h"
#include "ui/MessageDrawer.h"
#include "ui/MessageWindow.h"
#include "world/MapScenarioCommon.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

class FieldTestScene : public EventExecuter {
public:
    void Init() override {
        CurrentScene = this;
        RefObj<MapScenarioCommon> map(new MapScenarioCommon(u"field"));
        CommonUse::SetCurrentMap(map.CopyAsBase<MapBase>());
        CurrentScenarioMap = map.Get();
        RefObj<GameFlagDef> flags(new GameFlagDef);
        flags.Get()->Load();
        CommonUse::SetGameFlagDef(flags);
        CommonUse::SetSpriteCharacterTable(
            RefObj<SpriteCharacterTableToken>(new SpriteCharacterTableToken));
        CommonUse::SetHitChecker(RefObj<HitChecker>(new HitChecker(0, 0, 1, 1)));
        RefObj<MessageDrawer> drawer(new MessageDrawer);
        map.Get()->AddSprite(drawer.CopyAsBase<Sprite>());
        CommonUse::SetMessageDrawer(drawer);
        CommonUse::SetSEPlayer(RefObj<SEPlayerToken>());
        RefObj<MemPoolFactory> pools(new MemPoolFactory);
        pools.Get()->ConfigurePools();
        CommonUse::SetMemPoolFactory(pools);
    }
    void Update(RefObj<SendValue>) override {
        MenuInputWord = ReadPadState(kPadKeyboardAndJoypad1);
        PadInputWord = ReadPadState(kPadJoypad1);
    }
    MapBase* GetRootMap() override { return CurrentMap.Get(); }
    HitChecker* GetHitChecker() override { return CommonUse::GetHitChecker(); }
    SoundController* GetSoundController() override { return &GlobalSoundController; }
};

template <class Scene>
void CreateFieldTestScene(RefObj<EventExecuter>& scene, RefObj<SendValue>*, SendValue*) {
    scene = RefObj<EventExecuter>(new Scene);
}

// A copy of the sample data in the test's folder and the headless kit; screenshots kept there.
class FieldPlay : public ::testing::Test {
protected:
    void SetUp() override {
        CopySampleData();
        kit::headless::Use(1000);
    }
    void TearDown() override {
        EventController::SetFrameHook(nullptr);
        kit::headless::ReleaseAllKeys();
        SceneChangePending = false;
        SceneChangeState = SceneChangeStateRecord();
        CurrentScenarioScene = nullptr;
        CurrentScenarioMap = nullptr;
        MenuInputWord = 0;
        PadInputWord = 0;
        PartyList.clear();
        ForgetLoadedData();
    }
    // Keeps the front screen (the last presented frame) for probing and review.
    void Shot(const std::string& name) { shots_.Take(name); }
    Rgb Pixel(const std::string& shot, int x, int y) const { return shots_.Pixel(shot, x, y); }
    // How many pixels of the rectangle pass the test.
    template <class Test>
    int Count(const std::string& shot, int x0, int y0, int x1, int y1, Test test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                n += test(Pixel(shot, x, y)) ? 1 : 0;
            }
        }
        return n;
    }

    // The first sprite of exactly that class on the running map, queued ones included.
    template <class T> static T* FirstOnMap() {
        std::vector<Sprite*> found;
        if (MapBase* map = RefObjCleaner::IsBegun() ? CurrentMap.Get() : nullptr) {
            map->CollectSpritesByType(found, typeid(T), true, true);
        }
        return found.empty() ? nullptr : static_cast<T*>(found.front());
    }
    // Every sprite of exactly that class on the running map that is not removed.
    template <class T> static std::vector<T*> AllOnMap() {
        std::vector<Sprite*> found;
        CurrentMap.Get()->CollectSpritesByType(found, typeid(T), true, false);
        std::vector<T*> out;
        for (Sprite* sprite : found) {
            if (!sprite->IsRemoved()) {
                out.push_back(static_cast<T*>(sprite));
            }
        }
        return out;
    }
    // Every live enemy on the running map.
    static std::vector<EnemyBase*> Enemies() {
        std::vector<EnemyBase*> out;
        MapBase* map = CurrentMap.Get();
        if (!map) {
            return out;
        }
        std::vector<Sprite*> found;
        map->CollectSpritesByGroup(found, 0x88 | 0x108, false);
        for (Sprite* sprite : found) {
            if (auto* enemy = dynamic_cast<EnemyBase*>(sprite)) {
                out.push_back(enemy);
            }
        }
        return out;
    }
    // Orders the change to the field, with no party (the scene makes the player).
    static void ChangeToField() {
        CommonUse::SceneChangeParameters to;
        to.nextEvent = u"EventMapGround";
        CommonUse::ChangeScene(nullptr, 0, to);
    }
    // For a frame hook: frame 1 orders the change to the field; the frames since the player
    // entered it, or -1 before.
    static int FramesOnField(int frame, int& enteredAt) {
        if (frame == 1) {
            ChangeToField();
        }
        if (enteredAt < 0 && CurrentScenarioScene && PlayerHeroine) {
            enteredAt = frame;
        }
        return enteredAt < 0 ? -1 : frame - enteredAt;
    }
    // Brigitte in the party, or null.
    static Brigitte* PartyBrigitte() {
        for (const RefObj<Heroine>& h : PartyList) {
            if (auto* b = dynamic_cast<Brigitte*>(h.Get())) {
                return b;
            }
        }
        return nullptr;
    }
    // The text of the first message window on the map that shows one. A closed window keeps its
    // last text, which no longer counts.
    static std::u16string ShownMessage() {
        std::vector<Sprite*> windows;
        CurrentMap.Get()->CollectSpritesByType(windows, typeid(MessageWindow), true, false);
        for (Sprite* window : windows) {
            const auto* message = static_cast<MessageWindow*>(window);
            if (const std::u16string& text = message->GetText();
                !text.empty() && message->GetState() != GeneralWindow::kClosed) {
                return text;
            }
        }
        return u"";
    }
    // The running scene's event class name, or empty while a change is pending.
    static std::u16string SettledScene() {
        return CurrentScenarioScene && !SceneChangePending
                   ? CurrentScenarioScene->GetEventClassName()
                   : u"";
    }

    TempDir dir_;
    PlayShots shots_{dir_.Path()};
};
