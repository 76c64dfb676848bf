/*
 * Drives the base script commands through a Runner whose "#note" statements write text, so each
 * test can see which frame a statement takes effect in. SetUp resets the game flags and registers
 * the Zoe, Bea and Stone classes and the "ding" effect. Load builds a scenario map from named
 * script entries. TearDown clears the party, player, scene and scene-change globals that tests
 * assign directly, so no test sees another's state. EachStatementHasItsEffect is table-driven and
 * gives every case a new map, fresh game flags and a new Runner. The other tests cover results
 * that live outside the notes: scene changes, message windows, delayed sound effects and the party
 * list.
 */
#include "../characters/PlainHeroine.h"
#include "NoteTaker.h"
#include "ScenarioFixture.h"
#include "characters/Heroine.h"
#include "framework/InstanceGenerator.h"
#include "framework/SceneChange.h"
#include "scenes/EventScenarioCommon.h"
#include "script/SEStartDelay.h"
#include "script/TFCommandExecuter.h"
#include "ui/MessageWindow.h"

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace std::string_literals;
using Pelmora::ExitCodeBranch;
using Statements = std::vector<std::u16string>;

// The store's statement separator.
std::u16string Join(const Statements& statements) {
    // Puts a double backslash between statements and none at either end, so {"a", "b"} becomes
    // a\\b and an empty list becomes an empty body.
    std::u16string body;
    for (size_t i = 0; i < statements.size(); ++i) {
        body += (i == 0 ? u"" : u"\\\\") + statements[i];
    }
    return body;
}

// Runs the base set; its one own command, "#note", writes its argument n down and goes on.
class Runner : public NoteTaker {
public:
    // Loops over consecutive "#note" statements, fetching the next command after each, so a run of
    // notes all lands in the current frame. A note without an n parameter adds an empty note. The
    // method always returns false, once it has stepped past every leading note.
    bool DoPersonalCmd(TextFactoryCmdInfo& info) override {
        while (info.command == u"#note") {
            const ThreeTypesHolder* n = FindParam(info.arguments, u"n");
            AddNote(n ? ToUtf8(n->GetString()) : "");
            FetchNextCommand();
        }
        return false;
    }
};

// Heroine classes for the party commands.
class Zoe : public PlainHeroine, public InstanceGenerator {};
// Bea is a second heroine class, so the party and scene-change tests can tell two members apart by
// class name.
class Bea : public PlainHeroine, public InstanceGenerator {};
// Stone is registered but is no heroine, which lets the party test check that #add_party_member
// refuses a registered class that cannot become a heroine.
class Stone : public InstanceGenerator {};

class BaseCommands : public ScenarioWorld {
protected:
    void SetUp() override {
        ScenarioWorld::SetUp();
        RegisterInfo();
        ResetFlagArray(GameFlags);
        // The scripts create only the names registered below; Nobody and Eve stay unregistered,
        // and the unknown-class cases depend on that.
        InstanceGenerator::Initialize();
        InstanceGenerator::Register<Zoe>(u"Zoe");
        InstanceGenerator::Register<Bea>(u"Bea");
        InstanceGenerator::Register<Stone>(u"Stone");
        // Only "ding" goes into the effect table, so "nothing" in the play_se and stop_se cases
        // names an effect the table lacks.
        SETable.GetOrCreate(u"ding");
        // The scene-change record and its pending flag are cleared here as well as in TearDown,
        // because several tests read SceneChangeState after a run.
        SceneChangeState = {};
        SceneChangePending = false;
    }
    void TearDown() override {
        // Only globals that tests assign directly are reset here, before the base teardown runs.
        PartyList.clear();
        PlayerHeroine = nullptr;
        CurrentScenarioScene = nullptr;
        GalleryReplay = false;
        SceneChangeState = {};
        SceneChangePending = false;
        ScenarioWorld::TearDown();
    }
    // The scripts, one entry each, on a scenario map.
    MapScenarioCommon* Load(const std::vector<std::pair<std::u16string, Statements>>& scripts) {
        std::vector<writers::TextEntry> entries;
        for (const auto& [name, statements] : scripts) {
            entries.push_back({name, Join(statements)});
        }
        // Every call builds a new map and overwrites map_, which is how the table test gives each
        // case its own map; the camera z is then set on the new map.
        map_ = MakeScenarioMap(EmptyMap(4, 3, 5), u"0/0/2000/600", entries);
        map_->SetCameraZ(-0.5);
        return map_;
    }
    // Collects the map's sprites selected by typeid(T) and casts them to T. An empty result is how
    // the message-window tests detect that a window has closed.
    template <class T> std::vector<T*> OnMap() {
        std::vector<Sprite*> found;
        map_->CollectSpritesByType(found, typeid(T), true, true);
        std::vector<T*> out;
        for (Sprite* sprite : found) {
            out.push_back(static_cast<T*>(sprite));
        }
        return out;
    }
    // Returns true when any log line contains text as a substring, so a message can be matched by
    // a fragment. It scans the whole log, so a line written by an earlier case in the same test
    // also matches.
    static bool Logged(const std::string& text) {
        for (const std::string& line : LogLines()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Null until the first Load; each Load replaces it.
    MapScenarioCommon* map_ = nullptr;
};

// One table row. frames holds the expected notes of each frame, joined by blanks, and its size
// sets how many frames are run. effect, when not null, checks state after those frames.
struct StatementCase {
    const char* what;
    Statements statements;
    std::vector<std::string> frames; // each frame's notes
    std::function<void()> effect;    // checked after the frames
};

TEST_F(BaseCommands, EachStatementHasItsEffect) {
    // The set_flag cases expect "Opening" to be stored in slot 1. Values 5 and -1 both store 1,
    // and 0 stores 0.
    auto flagIs = [](short value) { return [value] { EXPECT_EQ(GameFlags[1], value); }; };
    // Worked examples from the table: "#wait count 2" gives x, two empty frames, then a in the
    // fourth frame. "#wait count 0" still ends the first frame, so a arrives in the second. A
    // 3-to-1 loop runs its body once and prints the number as 3.000000, with "end" in the same
    // frame. A jump to a missing label restarts at statement 0, so "top" is written again after
    // the wait.
    const StatementCase cases[] = {
        {"#wait 0 still ends the frame",
         {u"#wait\\:count\\=0", u"#note\\:n\\=a"},
         {"", "a"},
         nullptr},
        {"#wait 2 holds two more frames",
         {u"#note\\:n\\=x", u"#wait\\:count\\=2", u"#note\\:n\\=a"},
         {"x", "", "", "a"},
         nullptr},
        {"a loop from 3 to 1 runs once",
         {u"#loop_start\\:use_var\\=i\\,start_count\\=3\\,end_count\\=1", u"#note\\:n\\=$i$",
          u"#loop_next\\:", u"#note\\:n\\=end"},
         {"3.000000 end"},
         nullptr},
        {"a loop without a wait runs all its passes in one frame",
         {u"#loop_start\\:use_var\\=i\\,start_count\\=1\\,end_count\\=3", u"#note\\:n\\=$i$",
          u"#loop_next\\:", u"#note\\:n\\=end"},
         {"1.000000 2.000000 3.000000 end"},
         nullptr},
        {"a list loop trims its items",
         {u"#array_loop_start\\:use_var\\=s\\,array_list\\=A/ B /C", u"#note\\:n\\=[$s$]",
          u"#loop_next\\:", u"#note\\:n\\=end"},
         {"[A] [B] [C] end"},
         nullptr},
        {"a list loop over an empty text runs once with it",
         {u"#array_loop_start\\:use_var\\=s\\,array_list\\=", u"#note\\:n\\=[$s$]",
          u"#loop_next\\:"},
         {"[]"},
         nullptr},
        {"#set_var",
         {u"#set_var\\:name\\=v\\,value\\=7 eq x", u"#note\\:n\\=$v$"},
         {"7 eq x"},
         nullptr},
        {"#label_jump goes on after the label in the same frame",
         {u"#label_jump\\:label\\=L", u"#note\\:n\\=skipped", u"L", u"#note\\:n\\=there"},
         {"there"},
         nullptr},
        {"#label_jump to a missing label goes on from statement 0",
         {u"#note\\:n\\=top", u"#wait\\:count\\=0", u"#label_jump\\:label\\=Nowhere"},
         {"top", "top"},
         nullptr},
        {"#rnd_jump max 0: the first case holding 0 wins",
         {u"#rnd_jump\\:max\\=0\\,case\\=1-9 eq B/0-0 eq A/0-0 eq B", u"#note\\:n\\=none", u"A",
          u"#note\\:n\\=A", u"#wait\\:count\\=9", u"B", u"#note\\:n\\=B"},
         {"A"},
         nullptr},
        {"#rnd_jump: no case holds r, the next statement runs",
         {u"#rnd_jump\\:max\\=0\\,case\\=1-9 eq B", u"#note\\:n\\=none", u"B", u"#note\\:n\\=B"},
         {"none"},
         nullptr},
        {"#rnd_jump: a case out of form is logged and passed over",
         {u"#rnd_jump\\:max\\=0\\,case\\=0 eq B/0-0/0-0 eq A", u"#note\\:n\\=none", u"A",
          u"#note\\:n\\=A", u"B", u"#note\\:n\\=B"},
         {"A"},
         [] { EXPECT_TRUE(Logged("a case is not \"lo-hi eq label\": 0 eq B")); }},
        {"#event_jump outside a scenario scene goes on",
         {u"#event_jump\\:event_name\\=EventOpening\\,label\\=L", u"#note\\:n\\=next", u"L",
          u"#note\\:n\\=L"},
         {"next"},
         nullptr},
        {"#set_flag 5 stores 1", {u"#set_flag\\:flag_name\\=Opening\\,value\\=5"}, {""}, flagIs(1)},
        {"#set_flag -1 stores 1",
         {u"#set_flag\\:flag_name\\=Opening\\,value\\=-1"},
         {""},
         flagIs(1)},
        {"#set_flag 0 stores 0",
         {u"#set_flag\\:flag_name\\=Opening\\,value\\=1",
          u"#set_flag\\:flag_name\\=Opening\\,value\\=0"},
         {""},
         flagIs(0)},
        {"#set_gallery_flag changes no flag",
         {u"#set_gallery_flag\\:", u"#note\\:n\\=next"},
         {"next"},
         [] {
             // Each slot's gallery flag and game flag must add up to 0; the failing index is
             // streamed into the message.
             for (size_t i = 0; i < kFlagCount; ++i) {
                 ASSERT_EQ(GalleryFlags[i] + GameFlags[i], 0) << i;
             }
         }},
        {"#check_back_to_gallery outside a recollection goes on",
         {u"#check_back_to_gallery\\:", u"#note\\:n\\=next"},
         {"next"},
         [] { EXPECT_FALSE(SceneChangePending); }},
        {"#sprite_group_enable pushes the OR of the groups; an unknown name adds 0",
         {u"#sprite_group_enable\\:group\\=Info/Enemy/Nobody/ Info", u"#note\\:n\\=next"},
         {"next"},
         [this] { EXPECT_EQ(map_->GetMapMode(), 16 | 128); }},
        {"#stop_se of an effect the table lacks is logged",
         {u"#stop_se\\:se_name\\=nothing", u"#note\\:n\\=next"},
         {"next"},
         [] { EXPECT_TRUE(Logged("SoundController::StopBGM StopSoundMem error")); }},
    };
    // Gallery flags are reset once for the whole table, while game flags are reset for each case.
    ResetFlagArray(GalleryFlags);
    for (const StatementCase& c : cases) {
        // Labels every failure inside this iteration with the case's description.
        SCOPED_TRACE(c.what);
        Load({{u"s", c.statements}});
        ResetFlagArray(GameFlags);
        Runner runner;
        // An empty label starts at the top of entry "s".
        runner.StartScript(u"s", u"");
        // Runs exactly frames.size() frames and compares the whole per-frame trace, so a note that
        // arrives one frame early or late fails.
        EXPECT_EQ(runner.Run(static_cast<int>(c.frames.size())), c.frames);
        if (c.effect) {
            c.effect();
        }
    }
}

// Runs the same script under two scenario scenes. Where the running event is named EventOpening,
// the jump lands on L in the first frame; under EventMapGround the next statement runs instead.
TEST_F(BaseCommands, EventJumpComparesTheRunningEventsClassName) {
    Load({{u"s",
           {u"#event_jump\\:event_name\\=EventOpening\\,label\\=L", u"#note\\:n\\=next", u"L",
            u"#note\\:n\\=L"}}});
    EventScenarioCommon opening(u"EventOpening");
    EventScenarioCommon field(u"EventMapGround");
    for (auto [scene, notes] : {std::pair{&opening, "L"}, std::pair{&field, "next"}}) {
        // Points the global at a stack object; TearDown sets it back to null before the scenes go
        // out of scope.
        CurrentScenarioScene = scene;
        Runner runner;
        runner.StartScript(u"s", u"");
        EXPECT_EQ(runner.Run(1), std::vector<std::string>{notes});
    }
}

// One Runner restarts at label R 400 times, and the first frame's note is counted each time.
TEST_F(BaseCommands, RndJumpTakesEachValueFromZeroToMax) {
    // With the kit's seeded numbers every value of 0 to 3 comes up, and only those.
    Load({{u"s",
           {u"R", u"#rnd_jump\\:max\\=3\\,case\\=0-0 eq A/1-1 eq B/2-2 eq C/3-3 eq D/4-9 eq E",
            u"A", u"#note\\:n\\=A", u"#wait\\:count\\=0", u"B", u"#note\\:n\\=B",
            u"#wait\\:count\\=0", u"C", u"#note\\:n\\=C", u"#wait\\:count\\=0", u"D",
            u"#note\\:n\\=D", u"#wait\\:count\\=0", u"E", u"#note\\:n\\=E"}}});
    std::map<std::string, int> seen;
    Runner runner;
    for (int i = 0; i < 400; ++i) {
        runner.StartScript(u"s", u"R");
        // Each branch writes one note and then waits, so the single string of the frame is the
        // letter chosen.
        ++seen[runner.Run(1).front()];
    }
    // Exactly four distinct notes, together with each of A to D appearing more than 60 times,
    // shows that E, whose range 4-9 lies above max, never came up.
    EXPECT_EQ(seen.size(), 4u);
    for (const char* label : {"A", "B", "C", "D"}) {
        EXPECT_GT(seen[label], 60) << label;
    }
}

TEST_F(BaseCommands, NextAndPreviousEventOrderTheSceneChange) {
    Load({{u"s",
           {u"#next_event\\:event_name\\=EventMapGround\\,start_pos_def\\=start\\,"
            u"start_cmd_key_name\\=K\\,start_cmd_label_name\\=*L\\,"
            u"start_cmd_target_class_name\\=Bea\\,start_sprite_direction\\=5\\,"
            u"show_loading_message\\=2\\,start_pos_is_now_pos\\=1",
            u"#note\\:n\\=after"}},
          {u"back", {u"#previous_event\\:start_pos_def\\=door\\,back_to_before_position\\=1"}},
          {u"plain", {u"#next_event\\:event_name\\=EventOpening\\,start_pos_def\\=start"}}});
    // No map: the change switches at once and logs the event it goes to.
    CurrentMap.Release();
    CurrentScenarioMap = nullptr;
    // Zoe stands at (640, 320) as both the player and the only party member. The test expects
    // those coordinates as the start and the before position of the first change.
    RefObj<Heroine> zoe = InstanceGenerator::Create(u"Zoe").CastToHeroine();
    zoe.Get()->SetX(640);
    zoe.Get()->SetY(320);
    PlayerHeroine = zoe.Get();
    PartyList.push_back(zoe);

    Runner runner;
    runner.StartScript(u"s", u"");
    // The change ends the frame.
    EXPECT_EQ(runner.Run(2), (std::vector<std::string>{"", "after"}));
    EXPECT_TRUE(Logged("switching at once to EventMapGround"));
    const SceneChangeStateRecord& state = SceneChangeState;
    EXPECT_EQ(state.startPositionName, u"start");
    EXPECT_EQ(state.partyClassNames, std::vector<std::u16string>{u"Zoe"});
    EXPECT_EQ(std::pair(state.startX, state.startY), std::pair(640.0, 320.0));
    EXPECT_EQ(state.startScriptKey, u"K");
    EXPECT_EQ(state.startScriptLabel, u"*L");
    EXPECT_EQ(state.startScriptTarget, u"Bea");
    EXPECT_EQ(state.startDirection, 1);
    EXPECT_FALSE(state.keepPositions);
    EXPECT_FALSE(state.showLoadingText) << "only 1 shows it";
    EXPECT_EQ(std::pair(state.beforeX, state.beforeY), std::pair(640.0, 320.0));

    // Back to the event that was left, where she stood when the last change was ordered.
    SceneChangePending = false;
    // Sets previousEvent by hand so that #previous_event has an event to return to. Moving Zoe to
    // x 100 shows two things: the start position returns to the before position of the earlier
    // order (640, 320), and the new before x records where she stands now.
    SceneChangeState.previousEvent = u"EventOpening";
    zoe.Get()->SetX(100);
    runner.StartScript(u"back", u"");
    runner.Run(1);
    EXPECT_TRUE(Logged("switching at once to EventOpening"));
    EXPECT_EQ(std::pair(state.startX, state.startY), std::pair(640.0, 320.0));
    EXPECT_EQ(state.startPositionName, u"door");
    EXPECT_EQ(state.startScriptKey, u"");
    EXPECT_EQ(state.startDirection, 0);
    EXPECT_TRUE(state.showLoadingText);
    EXPECT_EQ(state.beforeX, 100.0);

    // The defaults: the start position is (0, 0).
    SceneChangePending = false;
    runner.StartScript(u"plain", u"");
    runner.Run(1);
    EXPECT_EQ(std::pair(state.startX, state.startY), std::pair(0.0, 0.0));
}

// With gallery replay on and no map, the command orders a change and then stays current for three
// frames instead of advancing. For that reason no note is written.
TEST_F(BaseCommands, CheckBackToGalleryHoldsUntilTheSceneChanges) {
    Load({{u"s", {u"#check_back_to_gallery\\:", u"#note\\:n\\=next"}}});
    CurrentMap.Release();
    CurrentScenarioMap = nullptr;
    GalleryReplay = true;
    PartyList.push_back(InstanceGenerator::Create(u"Zoe").CastToHeroine());
    Runner runner;
    runner.StartScript(u"s", u"");
    EXPECT_EQ(runner.Run(3), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(runner.GetCmdInfo().command, u"#check_back_to_gallery");
    EXPECT_TRUE(SceneChangePending);
    EXPECT_TRUE(SceneChangeState.partyClassNames.empty()) << "no party goes to the gallery";
    EXPECT_TRUE(SceneChangeState.showLoadingText);
    // Ordered once: a second order would have been refused and logged.
    std::vector<std::string> switches;
    // Counts both the switch message and any "already running" refusal, so a single line proves
    // the change was ordered only once over the three frames.
    for (const std::string& line : LogLines()) {
        if (line.find("switching at once to EventMemory") != std::string::npos ||
            line.find("already running") != std::string::npos) {
            switches.push_back(line);
        }
    }
    EXPECT_EQ(switches.size(), 1u);
}

TEST_F(BaseCommands, MessageWindowsInTheirTwoForms) {
    Load({{u"s",
           {u"#show_message_window\\:cmd_key_name\\=talk\\,cmd_label_name\\=*朝\\,"
            u"set_var\\=who eq ゾーイ\\,exit_code_brunch\\=ゾーイ eq YES/2 eq NO",
            u"#note\\:n\\=after", u"YES", u"#note\\:n\\=yes"}},
          {u"talk", {u"*朝", u"#exit\\:return\\=$who$"}},
          {u"auto", {u"#show_message_window\\:msg\\=やあ\\,close_type\\=AutoClose"}},
          {u"key", {u"#show_message_window\\:msg\\=やあ\\,close_type\\=autoclose"}}});
    // One map run before the mode is recorded, so mode holds the value the window has to restore
    // when it closes.
    map_->Run();
    const int32_t mode = map_->GetMapMode();

    Runner runner;
    runner.StartScript(u"s", u"");
    EXPECT_EQ(runner.Run(1), std::vector<std::string>{""});
    // While the script-form window is open, the map reports mode 16 instead of the recorded mode.
    EXPECT_EQ(map_->GetMapMode(), 16);
    std::vector<MessageWindow*> windows = OnMap<MessageWindow>();
    ASSERT_EQ(windows.size(), 1u);
    MessageWindow* window = windows[0];
    EXPECT_TRUE(window->IsScriptForm());
    EXPECT_EQ(std::tuple(window->GetX(), window->GetY(), window->GetZ()),
              std::tuple(10.0, 10.0, -0.1));
    // The variable reaches the window's first statement.
    EXPECT_EQ(window->GetCmdInfo().arguments.at(u"return").GetString(), u"ゾーイ");
    // exit_code_brunch is split on '/' into exit-code and label pairs; the second pair, "2 eq NO",
    // gives exit code 2 and label NO.
    const std::vector<ExitCodeBranch>& branches = runner.GetExitCodeBranches();
    ASSERT_EQ(branches.size(), 2u);
    EXPECT_EQ(std::pair(branches[1].exitCode, branches[1].label), std::pair(u"2"s, u"NO"s));
    // Open, "#exit" with the variable's text as exit code, closed: the opener goes on at the
    // branch's label and the mode is popped.
    for (int i = 0; i < 30 && !OnMap<MessageWindow>().empty(); ++i) {
        Frame(map_);
    }
    EXPECT_TRUE(OnMap<MessageWindow>().empty());
    EXPECT_EQ(map_->GetMapMode(), mode);
    // The window exits with the text of who, ゾーイ, which matches the first branch, so the opener's
    // next frame continues at YES.
    EXPECT_EQ(runner.Run(1), std::vector<std::string>{"yes"});

    // Only the exact "AutoClose" closes by itself; any other close type waits for a key.
    for (const char16_t* key : {u"auto", u"key"}) {
        runner.StartScript(key, u"");
        runner.Run(1);
        ASSERT_EQ(OnMap<MessageWindow>().size(), 1u) << ToUtf8(key);
        EXPECT_EQ(OnMap<MessageWindow>()[0]->GetText(), u"やあ");
        EXPECT_FALSE(OnMap<MessageWindow>()[0]->IsScriptForm());
        // Gives both windows 100 frames; only the "auto" one is expected to be gone after them.
        for (int i = 0; i < 100; ++i) {
            Frame(map_);
        }
        EXPECT_EQ(OnMap<MessageWindow>().size(), key == std::u16string(u"auto") ? 0u : 1u)
            << ToUtf8(key);
    }
}

TEST_F(BaseCommands, PlaySeNowOrAfterItsDelay) {
    Load({{u"now", {u"#play_se\\:se_name\\=ding", u"#play_se\\:se_name\\=nothing"}},
          {u"later", {u"#play_se\\:se_name\\=ding\\,start_delay_count\\=3"}}});
    map_->Run();
    // Records only PlaySoundMem calls, so each log entry is one sound started. "now" plays ding
    // once, and the unknown effect adds no call.
    kit::headless::RecordCalls({"PlaySoundMem"});
    Runner runner;
    runner.StartScript(u"now", u"");
    runner.Run(1);
    EXPECT_EQ(kit::headless::TakeCallLog().size(), 1u) << "an unknown effect plays nothing";

    // N + 1 frames after the statement; a window's mode pauses the count.
    runner.StartScript(u"later", u"");
    runner.Run(1);
    std::vector<int> played;
    for (int frame = 1; frame <= 12; ++frame) {
        // Worked count for a delay of 3, which needs N + 1 = 4 counted frames. Frame 1 counts. The
        // mode pushed before frame 2 pauses frames 2 to 5. After the pop before frame 6, frames 6,
        // 7 and 8 count, so the sound plays in frame 8.
        if (frame == 2) {
            PushMapMode(16);
        } else if (frame == 6) {
            PopMapMode();
        }
        Frame(map_);
        if (!kit::headless::TakeCallLog().empty()) {
            played.push_back(frame);
        }
    }
    EXPECT_EQ(played, std::vector<int>{8});
    // Once it has played, no SEStartDelay sprite is left on the map.
    EXPECT_TRUE(OnMap<SEStartDelay>().empty());
}

TEST_F(BaseCommands, PartyMembersJoinAndLeave) {
    Load({{u"s",
           {u"#add_party_member\\:class_name\\=Bea", u"#add_party_member\\:class_name\\=Zoe",
            u"#add_party_member\\:class_name\\=Nobody", u"#add_party_member\\:class_name\\=Stone",
            u"#remove_party_member\\:class_name\\=Zoe", u"#remove_party_member\\:class_name\\=Eve",
            u"#note\\:n\\=end"}}});
    // Zoe starts as the only member, so the expected list after the two joins is Zoe, Bea, Zoe: a
    // class already in the party joins again.
    RefObj<Heroine> player = InstanceGenerator::Create(u"Zoe").CastToHeroine();
    PartyList.push_back(player);
    auto names = [] {
        std::vector<std::u16string> out;
        for (const RefObj<Heroine>& member : PartyList) {
            out.push_back(InstanceGenerator::GetClassName(*member.Get()));
        }
        return out;
    };
    Runner runner;
    runner.StartScript(u"s", u"");
    // Each party command ends the frame.
    runner.Run(2);
    EXPECT_EQ(names(), (std::vector<std::u16string>{u"Zoe", u"Bea", u"Zoe"}));
    // The second member is the Bea who joined first.
    const Heroine& bea = *std::next(PartyList.begin())->Get();
    EXPECT_EQ(bea.GetClassName(), u"Bea");
    EXPECT_EQ(std::tuple(bea.GetLevel(), bea.GetExperience(), bea.GetItemCapacity()),
              std::tuple(1, 0, 56));
    EXPECT_EQ(std::pair(bea.GetAttackMultiplier(), bea.GetDefenceMultiplier()),
              std::pair(1.0, 1.0));
    for (auto [value, maximum] : {std::pair{bea.GetHitPoints(), bea.GetMaxHitPoints()},
                                  {bea.GetWater(), bea.GetMaxWater()},
                                  {bea.GetFood(), bea.GetMaxFood()}}) {
        EXPECT_EQ(value, 100.0);
        EXPECT_EQ(maximum, 100.0);
    }
    EXPECT_EQ(std::pair(bea.GetBladder(), bea.GetBowel()), std::pair(0.0, 0.0));
    EXPECT_EQ(std::pair(bea.GetMaxBladder(), bea.GetMaxBowel()), std::pair(100.0, 100.0));

    // Neither an unknown class nor one that is no heroine joins; both are logged.
    runner.Run(2);
    EXPECT_EQ(PartyList.size(), 3u);
    EXPECT_TRUE(Logged("no heroine class is registered as Nobody"));
    EXPECT_TRUE(Logged("no heroine class is registered as Stone"));

    // The first member of the class leaves; a class nobody has changes nothing.
    EXPECT_EQ(runner.Run(3), (std::vector<std::string>{"", "", "end"}));
    EXPECT_EQ(names(), (std::vector<std::u16string>{u"Bea", u"Zoe"}));
}

} // namespace
