/*
 * Exercises scenario scenes in two ways. The ScenarioScene fixture runs the whole game headless
 * from the title through Play. Its frame hook records every scenario scene that becomes current,
 * with the frame it was first seen, and each test presses keys or asks for scene changes from that
 * hook. The ScenarioRows fixture builds EventScenarioCommon objects directly over a common store
 * of event class definition rows and checks the parsed fields, the party filter, cleanup on
 * destruction, the deepest floor record and the game over effect. Both TearDowns reset the globals
 * these tests write, so later tests do not see them.
 */
#include "scenes/EventScenarioCommon.h"
#include "../kit/ScanCodes.h"
#include "DataTestSupport.h"
#include "SampleData.h"
#include "data/Sound.h"
#include "framework/CommonUse.h"
#include "framework/Globals.h"
#include "framework/InstanceGenerator.h"
#include "framework/MemPoolFactory.h"
#include "framework/SceneChange.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "scenes/EventMapGround.h"
#include "world/MapScenarioCommon.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Classes registered under names a scene change or a party row may give.
class NotAScene : public InstanceGenerator {};
class Brigitte : public InstanceGenerator {};
class Gloria : public InstanceGenerator {};
class Sophie : public InstanceGenerator {};

// The names match the ones that rows and scene changes below use: NotAScene as a next event, and
// Brigitte, Gloria and Sophie as party members.
void RegisterTestClasses() {
    InstanceGenerator::Register<NotAScene>(u"NotAScene");
    InstanceGenerator::Register<Brigitte>(u"Brigitte");
    InstanceGenerator::Register<Gloria>(u"Gloria");
    InstanceGenerator::Register<Sophie>(u"Sophie");
}
// The party test calls InstanceGenerator::Initialize before it asks about these types by typeid.
const InstanceGenerator::Registrar registrar(&RegisterTestClasses);

class ScenarioScene : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        kit::headless::Use(1000);
        SetGraphMode(800, 600, 32, 60);
    }
    void TearDown() override {
        // The hook installed by Play refers to Play's own hook argument by reference, so it must
        // not outlive the test.
        EventController::SetFrameHook(nullptr);
        kit::headless::ReleaseAllKeys();
        kit::headless::StopRecording();
        // Discards anything still recorded, so the next test's call log starts empty.
        kit::headless::TakeCallLog();
        SceneChangePending = false;
        SceneChangeState = SceneChangeStateRecord();
        CurrentScenarioScene = nullptr;
        CurrentScenarioMap = nullptr;
        DeepestFloorReached = 0;
        // Dropping the loaded tables makes the next CopySampleData run load them again from the
        // start.
        ForgetLoadedData();
        DataTest::TearDown();
    }

    // Runs the game from the title; each frame the hook sees the frame number, and the game stops
    // when it returns false (or after 200 frames). The scenario scenes entered are listed.
    void Play(const std::function<bool(int frame)>& hook) {
        // The lambda captures hook by reference, so it is only valid while Play is still running.
        EventController::SetFrameHook([&](int frame) {
            // A scene is added only when it is the current scene and differs from the last one
            // added. A scene that stays current for many frames therefore appears once, with the
            // frame it first showed.
            if (CurrentScenarioScene &&
                CurrentScene == static_cast<EventExecuter*>(CurrentScenarioScene) &&
                (entered_.empty() || entered_.back().scene != CurrentScenarioScene)) {
                entered_.push_back(
                    {CurrentScenarioScene, CurrentScenarioScene->GetEventClassName(), frame});
            }
            // The 200-frame limit is tested first, so from frame 200 on the test's hook is not
            // called at all.
            return frame < 200 && hook(frame);
        });
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }

    // scene is only compared with CurrentScenarioScene and is not owned; it may dangle once the
    // game replaces that scene.
    struct Entered {
        EventScenarioCommon* scene;
        std::u16string name;
        int frame;
    };
    std::vector<Entered> entered_;
};

TEST_F(ScenarioScene, TheTitlesDecideKeyFadesOutAndLoadsTheOpeningScene) {
    CopySampleData();
    int pressed = -1;
    int fadedIn = -1;
    bool statusWindow = true;
    std::u16string mapName;
    bool poolsPublished = false;
    Sound* music = nullptr;
    Sound* playing = nullptr;
    Play([&](int frame) {
        if (frame == 3) {
            // Z is held for one frame, from frame 3 until it is released on frame 4.
            kit::headless::SetKey(kScanZ, true);
            // The title's cursor runs with the map, before the scene reads this frame's keys.
            pressed = frame + 1;
            // Records text draws from the key press on, so the log holds the loading percentages
            // drawn while the opening loads; recording stops on the opening's first frame.
            kit::headless::RecordCalls({"DrawTextAt"});
        }
        if (frame == 4) {
            kit::headless::SetKey(kScanZ, false);
        }
        if (frame == 5) {
            EXPECT_TRUE(SceneChangePending);
        }
        if (entered_.empty()) {
            return true;
        }
        // since counts frames from the opening's first current frame; that frame is 0.
        const int since = frame - entered_.front().frame;
        if (since == 0) {
            EXPECT_FALSE(SceneChangePending);
            statusWindow = CurrentScenarioScene->IsStatusWindow();
            mapName = CurrentScenarioMap ? CurrentScenarioMap->GetMapName() : u"";
            poolsPublished = CommonUse::GetMemPoolFactory() != nullptr;
            music = CommonUse::GetEventBGM();
            kit::headless::StopRecording();
        }
        // fadedIn is the first frame, counted from entry, on which the sound controller plays the
        // scene's own event music.
        if (fadedIn < 0 && GlobalSoundController.GetCurrentBGM() == music && music) {
            fadedIn = since;
            playing = GlobalSoundController.GetCurrentBGM();
        }
        // Keeps running 40 frames past the entry, which leaves room for the fade in.
        return since < 40;
    });
    ASSERT_EQ(entered_.size(), 1u);
    EXPECT_EQ(entered_[0].name, u"EventOpening");
    // The fade out runs 26 updates and calls back in the next; the switch is at the top of the
    // frame after.
    EXPECT_GE(entered_[0].frame - pressed, 27);
    // With pressed = 4, the opening has to become current somewhere from frame 31 to frame 34.
    EXPECT_LE(entered_[0].frame - pressed, 30);
    EXPECT_EQ(mapName, u"opening");
    EXPECT_FALSE(statusWindow) << "status_window_off 1";
    EXPECT_TRUE(poolsPublished);
    ASSERT_NE(music, nullptr) << "the row's bgm_name";
    EXPECT_EQ(playing, music);
    EXPECT_GE(fadedIn, 26) << "the music starts when the fade in ends";

    EXPECT_EQ(SceneChangeState.previousEvent, u"EventTitle");
    EXPECT_EQ(SceneChangeState.startScriptKey, u"オープニング_イベント実行表");
    EXPECT_EQ(SceneChangeState.startScriptLabel, u"*オープニング");
    // The title carries no party; the opening's placement puts the player into the carried list.
    EXPECT_EQ(SceneChangeState.partyClassNames, std::vector<std::u16string>{u"Zivoz"});
    EXPECT_TRUE(SceneChangeState.showLoadingText);

    std::vector<std::string> texts;
    // The text is cut from "LOADING" to the first ')' after it. With no ')', the length wraps
    // around and substr takes the rest of the call.
    for (const std::string& call : kit::headless::TakeCallLog()) {
        const size_t at = call.find("LOADING");
        if (at != std::string::npos) {
            texts.push_back(call.substr(at, call.find(')', at) + 1 - at));
        }
    }
    std::vector<std::string> expected;
    // The list equals k*100/15 rounded down for k = 1 to 14. For example, 7*100/15 = 46.
    for (int percent : {6, 13, 20, 26, 33, 40, 46, 53, 60, 66, 73, 80, 86, 93}) {
        expected.push_back("LOADING... (" + std::to_string(percent) + "%)");
    }
    EXPECT_EQ(texts, expected);
    const std::string log = TempDir::Read("gamelog.txt");
    // The run must leave no "error:" line in the game log.
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

// A change asked for while another is pending takes it over whole: the scene made is the last
// change's, with its data, at the time the first fade ends, whether it came in the same frame,
// while the fade ran, or after the fade had queued the switch.
TEST_F(ScenarioScene, TheLastOfTwoPendingChangesWinsWithItsDataWhenTheFirstFadeEnds) {
    CopySampleData();
    int switchFrame = -1; // the frame whose top makes the next scene when changed once
    // Each run clears the record, asks for the first change on frame 2 and the second on secondAt,
    // then checks that the second change's class, script key and direction are the ones used.
    const auto play = [&](int secondAt) {
        entered_.clear();
        Play([&](int frame) {
            if (frame == 2) {
                CommonUse::SceneChangeParameters first;
                first.nextEvent = u"EventOpening";
                first.scriptKey = u"first";
                CommonUse::ChangeScene(nullptr, 0, first);
            }
            if (frame == secondAt) {
                CommonUse::SceneChangeParameters second;
                second.nextEvent = u"EventMapGround";
                second.scriptKey = u"second";
                // Direction 1 here, against 0 for the first change, shows whose direction reached
                // SceneChangeState.
                CommonUse::ChangeScene(nullptr, 1, second);
            }
            // Stops five frames after the first scenario scene appears.
            return entered_.empty() || frame < entered_.front().frame + 5;
        });
        ASSERT_EQ(entered_.size(), 1u);
        EXPECT_EQ(entered_[0].name, u"EventMapGround");
        EXPECT_EQ(SceneChangeState.startScriptKey, u"second");
        EXPECT_EQ(SceneChangeState.startDirection, 1);
        // The same-frame run comes first, so its switch frame becomes the baseline that the later
        // runs must match.
        if (switchFrame < 0) {
            switchFrame = entered_[0].frame - 1;
        }
        EXPECT_EQ(entered_[0].frame - 1, switchFrame) << "the first fade's time";
        const std::vector<std::string> lines = LogLines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.starts_with("error:"); }),
                  0);
        // TearDown runs once per test, so these resets between runs are done by hand.
        SceneChangePending = false;
        SceneChangeState = SceneChangeStateRecord();
        CurrentScenarioScene = nullptr;
        CurrentScenarioMap = nullptr;
        ForgetLoadedData();
    };
    {
        SCOPED_TRACE("the same frame");
        play(2);
    }
    // A switch frame after 6 means frame 5 falls while the fade is running and differs from the
    // third case's frame.
    ASSERT_GT(switchFrame, 6);
    {
        SCOPED_TRACE("while the fade runs");
        play(5);
    }
    {
        SCOPED_TRACE("after the switch was queued");
        // The second change arrives on the very frame whose top makes the first change's scene.
        play(switchFrame);
    }
}

TEST_F(ScenarioScene, ARegisteredClassThatIsNoSceneGivesAPlainSceneOfThatName) {
    CopySampleData();
    Play([&](int frame) {
        if (frame == 2) {
            CommonUse::SceneChangeParameters change;
            change.nextEvent = u"NotAScene";
            // No script key is given; only the class name matters here.
            CommonUse::ChangeScene(nullptr, 0, change);
        }
        return entered_.empty() || frame < entered_.front().frame + 2;
    });
    ASSERT_EQ(entered_.size(), 1u);
    EXPECT_EQ(entered_[0].name, u"NotAScene");
    const std::vector<std::string> lines = LogLines();
    ASSERT_FALSE(lines.empty());
    // The mismatch is reported as the first log line, yet the scene is still made under that name.
    EXPECT_NE(lines.front().find("not a scene class"), std::string::npos) << lines.front();
}

TEST_F(ScenarioScene, TheFieldVariantsReadTheirOwnRowsAndStillLoadTheField) {
    CopySampleData();
    struct Seen {
        bool field = false;
        std::u16string description;
        std::u16string mapName;
        bool showFloor = true;
    };
    // The two names are different scene classes from the field's own. Each one reads its own row
    // but must still be built as EventMapGround on the field map.
    for (const char16_t* variant : {u"EventMapGroundToilet", u"EventMapGround_Leak"}) {
        entered_.clear();
        Seen seen;
        Play([&](int frame) {
            if (frame == 2) {
                CommonUse::SceneChangeParameters change;
                change.nextEvent = variant;
                CommonUse::ChangeScene(nullptr, 0, change);
            }
            if (entered_.empty()) {
                return true;
            }
            // Only the entry frame is sampled; returning false there ends the run.
            seen.field = dynamic_cast<EventMapGround*>(CurrentScenarioScene) != nullptr;
            seen.description = CurrentScenarioScene->GetDescription();
            seen.mapName = CurrentScenarioMap ? CurrentScenarioMap->GetMapName() : u"";
            seen.showFloor = CurrentScenarioScene->IsShowFloor();
            return false;
        });
        ASSERT_EQ(entered_.size(), 1u);
        EXPECT_EQ(entered_[0].name, variant);
        EXPECT_TRUE(seen.field) << "made as the field's scene class";
        EXPECT_EQ(seen.mapName, u"field");
        EXPECT_FALSE(seen.showFloor) << "its own row, which has no show_floor";
        EXPECT_EQ(seen.description, std::u16string(variant) == u"EventMapGroundToilet"
                                        ? u"クイル野原(トイレ前)"
                                        : u"クイル野原");
        // The tables are dropped between variants, so the second one loads from scratch.
        ForgetLoadedData();
    }
}

// These tests make scenes directly, without a game loop, so only the globals they set are reset
// here.
class ScenarioRows : public ControllerTest {
protected:
    void TearDown() override {
        CurrentScenarioScene = nullptr;
        DeepestFloorReached = 0;
        ControllerTest::TearDown();
    }
};

TEST_F(ScenarioRows, TheRowGivesTheScenesFieldsAndAMissingRowItsDefaults) {
    // Within a row, \: \= and \, escape the separators. The party value " Brigitte /\tGloria " has
    // spaces and a tab around the slash, and it must come out as two trimmed names.
    LoadCommonStore(
        {{u"イベントクラス定義", Rows({u"#define\\:event_class_name\\=A\\,description\\=洞窟\\,"
                                       u"floor_number\\=3\\,show_floor\\=1\\,map_name\\=cave\\,"
                                       u"boss_mode\\=1\\,status_window_off\\=1\\,"
                                       u"generate_party_member\\= Brigitte /\tGloria ",
                                       u"#define\\:event_class_name\\=B\\,status_window_off\\=0",
                                       u"#define\\:event_class_name\\=C"})}});
    EventScenarioCommon a(u"A");
    a.LoadEventClassDefinition();
    EXPECT_EQ(a.GetDescription(), u"洞窟");
    EXPECT_EQ(a.GetFloorNumber(), 3);
    EXPECT_TRUE(a.IsShowFloor());
    EXPECT_EQ(a.GetMapName(), u"cave");
    EXPECT_TRUE(a.IsBossMode());
    EXPECT_FALSE(a.IsStatusWindow());
    EXPECT_EQ(a.GetPartyMemberNames(), (std::vector<std::u16string>{u"Brigitte", u"Gloria"}));

    InstanceGenerator::Initialize();
    CurrentScenarioScene = &a;
    // IsPartyMemberAllowed checks a type against the list of whichever scene is
    // CurrentScenarioScene. Sophie is missing from A's list.
    EXPECT_TRUE(EventScenarioCommon::IsPartyMemberAllowed(typeid(Brigitte)));
    EXPECT_TRUE(EventScenarioCommon::IsPartyMemberAllowed(typeid(Gloria)));
    EXPECT_FALSE(EventScenarioCommon::IsPartyMemberAllowed(typeid(Sophie)));

    // B sets status_window_off to 0 and C leaves it out; both show the window. Neither has a party
    // list, so any class is allowed.
    for (const char16_t* name : {u"B", u"C"}) {
        EventScenarioCommon scene(name);
        scene.LoadEventClassDefinition();
        EXPECT_TRUE(scene.IsStatusWindow()) << "a row without status_window_off shows it";
        EXPECT_FALSE(scene.IsBossMode());
        CurrentScenarioScene = &scene;
        EXPECT_TRUE(EventScenarioCommon::IsPartyMemberAllowed(typeid(Sophie)));
    }
    // With no row at all, the constructor's defaults stay. The status window is off here, while a
    // row that omits the field turns it on.
    EventScenarioCommon none(u"Nowhere");
    none.LoadEventClassDefinition();
    EXPECT_EQ(none.GetDescription(), u"");
    EXPECT_EQ(none.GetFloorNumber(), 0);
    EXPECT_FALSE(none.IsShowFloor());
    EXPECT_FALSE(none.IsStatusWindow()) << "no row: the constructor's value";
    EXPECT_TRUE(none.GetPartyMemberNames().empty());
}

// A scenario scene that is gone is reachable neither as the scenario scene nor as the current
// scene; the scene that stays current is left alone.
TEST_F(ScenarioRows, ADestroyedScenarioSceneIsNoLongerCurrent) {
    EventScenarioCommon kept(u"Kept");
    // In each case the scene is destroyed while it is CurrentScenarioScene and CurrentScene, or
    // while kept holds both. Its destructor must clear only the globals that point at it.
    for (bool current : {false, true}) {
        SCOPED_TRACE(current ? "the current scene" : "another scene");
        auto scene = std::make_unique<EventScenarioCommon>(u"Gone");
        EventScenarioCommon* const stays = current ? nullptr : &kept;
        CurrentScenarioScene = current ? scene.get() : &kept;
        CurrentScene = CurrentScenarioScene;
        scene.reset();
        EXPECT_EQ(CurrentScenarioScene, stays);
        EXPECT_EQ(CurrentScene, static_cast<EventExecuter*>(stays));
    }
    CurrentScene = nullptr;
}

TEST_F(ScenarioRows, TheDeepestFloorOnlyEverRises) {
    struct Case {
        const char16_t* floor;
        int32_t before, after;
    };
    // Each case is {floor in the row, record before Start, record after}. 3 and 7 against 5 show
    // that only a higher floor raises the record; 0 and -4 leave 2 as it is.
    const Case cases[] = {{u"3", 5, 5}, {u"7", 5, 7}, {u"0", 2, 2}, {u"-4", 2, 2}};
    for (const Case& c : cases) {
        LoadCommonStore(
            {{u"イベントクラス定義",
              Rows({std::u16string(u"#define\\:event_class_name\\=F\\,floor_number\\=") +
                    c.floor})}});
        EventScenarioCommon scene(u"F");
        scene.LoadEventClassDefinition();
        DeepestFloorReached = c.before;
        scene.Start(); // no map: only the floor record
        EXPECT_EQ(DeepestFloorReached, c.after) << "floor " << std::u16string(c.floor).size();
    }
}

TEST_F(ScenarioRows, TheGameOverPictureGrowsAndCallsBackOnceInItsSixtiethUpdate) {
    int calls = 0;
    int calledAt = -1;
    int update = 0;
    // The callback adds one to the int behind its context, so calls counts how often it fires.
    EventScenarioCommon::GameoverEffect effect([](void* context) { ++*static_cast<int*>(context); },
                                               &calls);
    EXPECT_EQ(effect.GetScale(), 0.0);
    EXPECT_EQ(effect.GetAlpha(), 0);
    for (update = 1; update <= 90; ++update) {
        effect.Update();
        if (update == 30) {
            // The picture grows linearly over 60 updates: at 30 the scale is 30/60 = 0.5 and the
            // alpha is 255*0.5 = 127.5, cut to 127.
            EXPECT_DOUBLE_EQ(effect.GetScale(), 0.5);
            EXPECT_EQ(effect.GetAlpha(), 127);
        }
        if (calls == 1 && calledAt < 0) {
            calledAt = update;
        }
    }
    // Ninety updates still give one call, and the scale and alpha stay at 1.0 and 255 after update
    // 60.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(calledAt, 60);
    EXPECT_DOUBLE_EQ(effect.GetScale(), 1.0);
    EXPECT_EQ(effect.GetAlpha(), 255);
    // With a null callback the effect still runs to full alpha, and nothing is called.
    EventScenarioCommon::GameoverEffect silent(nullptr, nullptr);
    for (int i = 0; i < 61; ++i) {
        silent.Update();
    }
    EXPECT_EQ(silent.GetAlpha(), 255);
}

} // namespace
