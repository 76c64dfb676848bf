/*
 * Tests the script executer by writing script entries into a container file, loading that file
 * into a store, then driving a NoteTaker subclass frame by frame and comparing its per-frame notes
 * with expected strings. ExecuterRunner's DoPersonalCmd supplies a small command set that notes
 * each command and decides whether the frame goes on; BattleRunner differs only in the store it
 * reads. Load must come before StartScript, because StartScript already fetches and substitutes
 * the first statement, and TearDown clears both stores so one test's entries never reach the next.
 * Table-driven cases cover labels, idle and past-the-end frames, variable substitution with its
 * length cap, and exit-code branches.
 */
#include "script/TFCommandExecuter.h"
#include "GameKeys.h"
#include "NoteTaker.h"
#include "TempDir.h"
#include "base/StringUtility.h"
#include "base/WideFormat.h"
#include "writers/ContainerWriter.h"

#include <string>
#include <vector>

namespace {

using Pelmora::ExitCodeBranch;
using Pelmora::TFCommandExecuter;
using Statements = std::vector<std::u16string>;

// Converts to UTF-8 so that EXPECT_EQ failures and streamed messages print readable text.
std::string U8(std::u16string_view s) {
    return ToUtf8(s);
}

// A script entry from its statements, separated as the store's texts are.
writers::TextEntry ScriptEntry(const std::u16string& name, const Statements& statements) {
    // Statements are joined, not terminated: the separator (two backslashes, then CR LF) goes only
    // before the second statement onward, so {A, B} gives A, separator, B; an empty list gives an
    // empty body, and a trailing empty statement leaves the body ending in a separator.
    std::u16string body;
    for (size_t i = 0; i < statements.size(); ++i) {
        body += (i == 0 ? u"" : u"\\\\\r\n") + statements[i];
    }
    return {name, body};
}

// The test's own command set, each command noting "name:n" (n its argument n) as it runs:
//   #go    advances, and the next statement runs in the same frame
//   #stop  advances and ends the frame
//   #hold  counts n down in the statement's argument copy, one a frame; advances at 0
//   #jump  restarts the script at label and goes on in the same frame
class ExecuterRunner : public NoteTaker {
public:
    // The executer calls this once a frame with the current statement, and true keeps it going.
    // The loop lets #go and #jump hand the next fetched statement to the same call, so several
    // commands can run in one frame until #stop, #hold or an unknown command returns. info.command
    // is re-read on each pass because FetchNextCommand and StartScript replace what info holds.
    bool DoPersonalCmd(TextFactoryCmdInfo& info) override {
        // Recorded once per call, before the loop, so asked grows by exactly one entry a frame
        // however many commands the loop runs.
        asked.push_back(info.command);
        for (;;) {
            const std::u16string& command = info.command;
            if (command == u"#go") {
                // Noted before fetching, because FetchNextCommand overwrites info's command and
                // arguments.
                Note(info);
                FetchNextCommand();
            } else if (command == u"#stop") {
                Note(info);
                FetchNextCommand();
                return true;
            } else if (command == u"#hold") {
                Note(info);
                // A missing n reads as 0 and advances at once. The count lives in info.arguments,
                // the executer's copy of the statement, so with n=1 frame 1 notes hold:1 and
                // writes 0, and frame 2 notes hold:0 and fetches the next statement.
                const int n = GetParamOrDefault(info.arguments, u"n", u"0").GetInt();
                if (n > 0) {
                    SetParam(info.arguments, u"n", ThreeTypesHolder(FormatWide(u"%d", n - 1)));
                } else {
                    FetchNextCommand();
                }
                return true;
            } else if (command == u"#jump") {
                Note(info);
                // StartScript moves to the label and fetches its first statement into info, so the
                // loop carries on with it in this frame. In the jump case, frame 3 notes jump: and
                // then hold:1, because the re-fetch reads the stored n again.
                StartScript(info.scriptKey, info.arguments.at(u"label").GetString());
            } else {
                // Any other command, including the empty one seen past the end or with no script,
                // ends the frame and stays current.
                return false;
            }
        }
    }

    // Writes the inherited branch table directly, so the branch test can install exit-code/label
    // pairs without a script command.
    void SetBranches(std::vector<ExitCodeBranch> branches) {
        exitCodeBranches_ = std::move(branches);
    }

    std::vector<std::u16string> asked; // the command at each call of DoPersonalCmd

private:
    // Drops the leading # and appends the n argument's text, so #go with n=1 gives go:1, and
    // #jump, which has no n, gives jump:.
    void Note(const TextFactoryCmdInfo& info) {
        const ThreeTypesHolder* n = FindParam(info.arguments, u"n");
        AddNote(U8(info.command.substr(1)) + ":" + (n ? U8(n->GetString()) : ""));
    }
};

// Runs the same command set; only GetStore is overridden, which is what lets
// AnExecuterReadsTheStoreItNames tell which store was read.
class BattleRunner : public ExecuterRunner {
public:
    const TaskListFactory& GetStore() const override { return BattleStore; }
};

class Script : public ::testing::Test {
protected:
    // Clear comes before Load so that entries from an earlier Load do not remain. ASSERT_TRUE in a
    // void helper returns only from Load, so the calling test still goes on after a failed write.
    void Load(const std::vector<writers::TextEntry>& entries,
              TaskListFactory& store = CommonStore) {
        ASSERT_TRUE(writers::WriteContainer("scripts.dat", entries));
        store.Clear();
        store.Load(u"scripts.dat", HexToString(kDataKeyHex));
        store.Convert(2);
    }
    // Both stores outlive the fixture, so both are emptied whichever one the test loaded.
    void TearDown() override {
        CommonStore.Clear();
        BattleStore.Clear();
    }

    // Held for the whole test; the cap test reads gamelog.txt from its path.
    TempDir dir_;
};

struct FrameCase {
    const char* what;
    Statements statements;
    std::u16string key; // empty: the case's own entry
    // Passed to StartScript and expected back unchanged in the command info, even when no
    // statement has that label.
    std::u16string label;
    // Expected notes for each frame; its size is also the number of frames Run is given.
    std::vector<std::string> frames;
    int index; // current after the last frame
    // The current command after the last frame; empty once the script has run past its end.
    std::u16string command;
};

TEST_F(Script, RunsFrameByFrame) {
    // The first case traces as follows: frame 1 runs go:1 then stop:2; frame 2 runs go:3 and halts
    // on label B at index 4; later frames note nothing, and the index stays 4. In the second case,
    // starting at B (index 2) runs stop:2 and leaves the index at 4, the statement count.
    const FrameCase cases[] = {
        {"a block runs on into the next label and stops there for good",
         {u"A", u"#go\\:n\\=1", u"#stop\\:n\\=2", u"#go\\:n\\=3", u"B", u"#go\\:n\\=4"},
         u"",
         u"A",
         {"go:1 stop:2", "go:3", "", ""},
         4,
         u""},
        {"starting at a later label skips the blocks before it",
         {u"A", u"#go\\:n\\=1", u"B", u"#stop\\:n\\=2"},
         u"",
         u"B",
         {"stop:2", ""},
         4,
         u""},
        {"a missing label runs the entry from statement 0",
         {u"#go\\:n\\=1", u"A", u"#go\\:n\\=2"},
         u"",
         u"Z",
         {"go:1", ""},
         1,
         u""},
        {"a label is found only by its whole trimmed text",
         {u"#stop\\:n\\=1", u"A", u"#stop\\:n\\=2"},
         u"",
         u"A ",
         {"stop:1", ""},
         1,
         u""},
        {"a missing entry leaves the executer idle", {}, u"nothing", u"A", {"", ""}, 0, u""},
        {"plain text and a # statement without \\: are nobody's commands",
         {u"#go\\:n\\=1", u"#go", u"#go\\:n\\=2"},
         u"",
         u"",
         {"go:1", ""},
         1,
         u""},
        {"a command nobody takes ends the frame and stays current",
         {u"#go\\:n\\=1", u"#unknown\\:n\\=1", u"#go\\:n\\=2"},
         u"",
         u"",
         {"go:1", ""},
         1,
         u"#unknown"},
        {"a counter in the argument copy; a jump back fetches the written count again",
         {u"L", u"#hold\\:n\\=1", u"#jump\\:label\\=L"},
         u"",
         u"L",
         {"hold:1", "hold:0", "jump: hold:1", "hold:0"},
         2,
         u"#jump"},
        {"an empty last statement counts and stops the script",
         {u"#go\\:n\\=1", u""},
         u"",
         u"Z",
         {"go:1", ""},
         1,
         u""},
    };
    // All cases go into one store with a single Load, because each Load clears the store; case i's
    // entry name matches cases[i] by index.
    std::vector<writers::TextEntry> entries;
    for (size_t i = 0; i < std::size(cases); ++i) {
        entries.push_back(
            ScriptEntry(FormatWide(u"case%d", static_cast<int>(i)), cases[i].statements));
    }
    Load(entries);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const FrameCase& c = cases[i];
        ExecuterRunner runner;
        // An empty key selects the case's own entry; the idle case names an entry that was never
        // written.
        runner.StartScript(c.key.empty() ? entries[i].name : c.key, c.label);
        EXPECT_EQ(runner.Run(static_cast<int>(c.frames.size())), c.frames) << c.what;
        EXPECT_EQ(runner.GetCmdInfo().index, c.index) << c.what;
        EXPECT_EQ(runner.GetCmdInfo().command, c.command) << c.what;
        EXPECT_EQ(runner.GetCmdInfo().label, c.label) << c.what;
    }
}

TEST_F(Script, PastTheEndTheOwnerIsStillAskedOnceAFrame) {
    Load({ScriptEntry(u"s", {u"#go\\:n\\=1", u"#go\\:n\\=2"})});
    ExecuterRunner runner;
    // Nothing runs before the first frame.
    runner.StartScript(u"s", u"");
    EXPECT_TRUE(runner.asked.empty());
    // Both #go statements run in frame 1, where the owner is asked once; frames 2 and 3 still call
    // it with the empty command past the end.
    EXPECT_EQ(runner.Run(3), (std::vector<std::string>{"go:1 go:2", "", ""}));
    EXPECT_EQ(runner.asked, (std::vector<std::u16string>{u"#go", u"", u""}));
    // Past the end, the index equals the statement count.
    EXPECT_EQ(runner.GetCmdInfo().index, 2);

    // A new executer with no script is asked the same way.
    ExecuterRunner idle;
    idle.Run(2);
    EXPECT_EQ(idle.asked, (std::vector<std::u16string>{u"", u""}));
}

TEST_F(Script, AnExecuterReadsTheStoreItNames) {
    // The same entry name goes into both stores with a different n, so the note shows which store
    // was read.
    Load({ScriptEntry(u"enemy", {u"#stop\\:n\\=common"})});
    Load({ScriptEntry(u"enemy", {u"#stop\\:n\\=battle"})}, BattleStore);
    ExecuterRunner common;
    BattleRunner battle;
    common.StartScript(u"enemy", u"");
    battle.StartScript(u"enemy", u"");
    EXPECT_EQ(common.Run(1), std::vector<std::string>{"stop:common"});
    EXPECT_EQ(battle.Run(1), std::vector<std::string>{"stop:battle"});
}

struct SubstitutionCase {
    std::vector<std::pair<std::u16string, ThreeTypesHolder>> variables;
    std::u16string argument; // as written in the statement
    std::u16string text;     // after the fetch
    // Expected GetInt of the substituted text; 0 where the text does not start with a number.
    int integer;
};

// A text-typed holder; double values are built with ThreeTypesHolder(double) directly.
ThreeTypesHolder T(const char16_t* text) {
    return ThreeTypesHolder(std::u16string(text));
}

TEST_F(Script, SubstitutesVariablesWhenAStatementIsFetched) {
    // Replacement marks in a value are read against the original argument. For ab$v$cd$v$ with
    // <$`|$'>, the first match has ab before it and cd$v$ after it, giving <ab|cd$v$>; the second
    // has ab$v$cd before it and nothing after, giving <ab$v$cd|>.
    const SubstitutionCase cases[] = {
        // Variables are tried in name order, each on what the earlier ones left.
        {{{u"a", T(u"$b$")}, {u"b", T(u"x")}}, u"$a$", u"x", 0},
        {{{u"b", T(u"$a$")}, {u"a", T(u"x")}}, u"$b$", u"$a$", 0},
        // A counted loop's value is the double printed with six decimals.
        {{{u"i", ThreeTypesHolder(3.0)}}, u"$i$", u"3.000000", 3},
        {{{u"n", T(u"1")}}, u"$n$5", u"15", 15},
        {{{u"a", T(u"1")}}, u"$a$+$a$=2", u"1+1=2", 1},
        {{{u"a", T(u"1")}}, u"$nobody$ and $a$", u"$nobody$ and 1", 0},
        // The value is a replacement format.
        {{{u"v", T(u"a$$b")}}, u"$v$", u"a$b", 0},
        {{{u"v", T(u"[$&]")}}, u"x$v$y", u"x[$v$]y", 0},
        {{{u"v", T(u"<$`|$'>")}}, u"ab$v$cd$v$", u"ab<ab|cd$v$>cd<ab$v$cd|>", 0},
        {{{u"v", T(u"$1$0$<g>$")}}, u"$v$", u"$1$0$<g>$", 0},
        // Blanks at the ends go once something was substituted.
        {{{u"v", T(u"  7  ")}}, u"$v$", u"7", 7},
        {{{u"v", T(u"x ")}}, u"$v$y", u"x y", 0},
        // A name is matched as it stands, whatever a pattern language would make of it.
        {{{u"a.b", T(u"y")}}, u"$aXb$|$a.b$", u"$aXb$|y", 0},
        {{{u"(x", T(u"y")}}, u"$(x$", u"y", 0},
        {{{u"a*", T(u"y")}}, u"$aaa$|$a*$", u"$aaa$|y", 0},
        {{{u"", T(u"E")}}, u"a$$b", u"aEb", 0},
        {{{u"名前", T(u"ゾーイ")}}, u"「$名前$」", u"「ゾーイ」", 0},
    };
    std::vector<writers::TextEntry> entries;
    for (size_t i = 0; i < std::size(cases); ++i) {
        entries.push_back(
            ScriptEntry(FormatWide(u"case%d", static_cast<int>(i)),
                        {u"#show\\:arg\\=" + cases[i].argument + u"\\,plain\\=12abc"}));
    }
    Load(entries);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const SubstitutionCase& c = cases[i];
        ExecuterRunner runner;
        // Variables are set before StartScript because substitution happens when the statement is
        // fetched.
        for (const auto& [name, value] : c.variables) {
            runner.SetVariable(name, value);
        }
        runner.StartScript(entries[i].name, u"");
        const ParamMap& arguments = runner.GetCmdInfo().arguments;
        EXPECT_EQ(U8(arguments.at(u"arg").GetString()), U8(c.text)) << U8(c.argument);
        EXPECT_EQ(arguments.at(u"arg").GetInt(), c.integer) << U8(c.argument);
        EXPECT_EQ(arguments.at(u"plain").GetDouble(), 12.0) << U8(c.argument);
    }
}

// Values that copy the text before the match into it grow an argument faster than
// exponentially: five of them would ask for gigabytes. Past the cap the argument stays as written.
TEST_F(Script, AnArgumentThatGrowsPastTheCapIsKeptAsWritten) {
    Load({ScriptEntry(u"grow", {u"開始", u"#show\\:arg\\=$e$$d$$c$$b$$a$\\,other\\=$a$!"})});
    ExecuterRunner runner;
    for (const char16_t* name : {u"a", u"b", u"c", u"d", u"e"}) {
        // Each value inserts the text before its match twice, so every substitution more than
        // doubles what comes before it.
        runner.SetVariable(name, T(u"$`$`"));
    }
    runner.StartScript(u"grow", u"開始");
    const ParamMap& arguments = runner.GetCmdInfo().arguments;
    EXPECT_EQ(U8(arguments.at(u"arg").GetString()), "$e$$d$$c$$b$$a$");
    // $a$ has nothing before it in other's text, so $`$` inserts nothing twice and only ! is left.
    EXPECT_EQ(U8(arguments.at(u"other").GetString()), "!"); // the other argument is substituted
    const std::string log = TempDir::Read(dir_.Path() / "gamelog.txt");
    EXPECT_NE(log.find("TFCommandExecuter grow 開始: an argument grows past 65536 units"),
              std::string::npos)
        << log;

    // Right at the cap the text is still substituted.
    std::u16string text = u"$v$";
    // With a cap of 10 units, a 10-unit result is Done; an 11-unit one is TooLong and leaves text
    // as it was.
    EXPECT_EQ(Pelmora::SubstituteScriptVariable(text, u"v", std::u16string(10, u'x'), 10),
              Pelmora::Substitution::Done);
    EXPECT_EQ(text, std::u16string(10, u'x'));
    text = u"$v$";
    EXPECT_EQ(Pelmora::SubstituteScriptVariable(text, u"v", std::u16string(11, u'x'), 10),
              Pelmora::Substitution::TooLong);
    EXPECT_EQ(text, u"$v$");
}

TEST_F(Script, SubstitutionWorksOnACopyAndVariablesOutliveRestarts) {
    Load({ScriptEntry(u"s", {u"A", u"#stop\\:n\\=$v$", u"#stop\\:n\\=$v$"})});
    ExecuterRunner runner;
    runner.SetVariable(u"v", ThreeTypesHolder(2.75));
    // The double 2.75 reads back as 2 through GetInt, while its text form is 2.750000, as the note
    // shows.
    EXPECT_EQ(runner.GetCmdInfo().variables.at(u"v").GetInt(), 2);
    runner.StartScript(u"s", u"A");
    EXPECT_EQ(runner.Run(1), std::vector<std::string>{"stop:2.750000"});
    // The next statement was fetched, and substituted, when the first one advanced.
    runner.SetVariable(u"v", T(u"second"));
    // Still 2.750000: the second statement was substituted when frame 1's #stop fetched it, before
    // v changed.
    EXPECT_EQ(runner.Run(1), std::vector<std::string>{"stop:2.750000"});
    std::u16string command;
    ParamMap arguments;
    // The store still holds $v$, so substitution only changed the executer's copy.
    ASSERT_TRUE(CommonStore.GetCommand(u"s", 1, command, arguments));
    EXPECT_EQ(U8(arguments.at(u"n").GetString()), "$v$");
    runner.StartScript(u"s", u"A");
    EXPECT_EQ(runner.Run(1), std::vector<std::string>{"stop:second"});
    // A restart keeps variables and does not add to them: v is still the only one.
    EXPECT_EQ(runner.GetCmdInfo().variables.size(), 1u);
}

struct BranchCase {
    ThreeTypesHolder exitCode;
    std::vector<std::string> frames;
};

TEST_F(Script, AnExitCodeRestartsTheScriptAtItsBranch) {
    Load({ScriptEntry(u"talk", {u"開始", u"#stop\\:n\\=asked", u"#stop\\:n\\=after", u"はい",
                                u"#stop\\:n\\=yes", u"ゼロ", u"#stop\\:n\\=zero"})});
    // The branches are 1→はい, 01→ゼロ and 1→ゼロ. Text 1 takes the first; 01 matches only the second;
    // the double 1.0 is the text 1.000000 and 2 has no branch, so those two go on at stop:after.
    const BranchCase cases[] = {
        {T(u"1"), {"stop:yes"}},
        // Exit codes are compared as texts, and the first equal branch wins.
        {T(u"01"), {"stop:zero"}},
        {ThreeTypesHolder(1.0), {"stop:after"}},
        {T(u"2"), {"stop:after"}},
    };
    for (const BranchCase& c : cases) {
        ExecuterRunner runner;
        runner.SetVariable(u"kept", T(u"1"));
        runner.StartScript(u"talk", u"開始");
        // Runs stop:asked and fetches stop:after, so a case that matches no branch shows the
        // script left where it was.
        runner.Run(1);
        runner.SetBranches({{u"1", u"はい"}, {u"01", u"ゼロ"}, {u"1", u"ゼロ"}});
        Pelmora::RunExitCodeBranch(u"window", u"label", c.exitCode, &runner);
        EXPECT_EQ(runner.Run(1), c.frames) << U8(c.exitCode.GetString());
        // A branch restarts the same script, keeping its variables and the branch table.
        EXPECT_EQ(runner.GetCmdInfo().scriptKey, u"talk");
        EXPECT_EQ(runner.GetCmdInfo().variables.size(), 1u);
        EXPECT_EQ(runner.GetExitCodeBranches().size(), 3u);
    }
    // With no executer, the call must simply return.
    Pelmora::RunExitCodeBranch(u"window", u"label", T(u"1"), nullptr);
}

} // namespace
