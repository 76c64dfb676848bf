// The scenario script interpreter: runs one script entry of a store for its owner, one frame's
// worth of statements per call.
#pragma once

#include "data/TaskListFactory.h"
#include "data/ThreeTypesHolder.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Pelmora {

// The one loop of an executer: a loop start replaces it, so loops do not nest.
struct ScriptLoopState {
    int32_t arrayLoop = 0; // 1: over the items, 0: counted
    std::u16string loopVariable;
    int32_t start = 0;
    int32_t end = 0;
    int32_t current = 0;
    std::vector<std::u16string> items;
    int32_t loopStatementIndex = 0;
};

// Where the script goes on when the message window it opened closes with this exit code.
struct ExitCodeBranch {
    std::u16string exitCode;
    std::u16string label;
};

class TFCommandExecuter {
public:
    // The running statement and the script's variables.
    struct TextFactoryCmdInfo {
        int32_t index = 0;
        std::u16string scriptKey;
        std::u16string label;
        // Empty for a label, plain text, a "#" statement without "\:" and past the end.
        std::u16string command;
        // A copy with the variables substituted: handlers may count in it, the next fetch
        // replaces it.
        ParamMap arguments;
        // Kept across fetches and restarts.
        ParamMap variables;
    };

    TFCommandExecuter() = default;
    virtual ~TFCommandExecuter() = default;

    // Makes the statement after the label current (statement 0 when the label is missing);
    // nothing runs until the next DoTFCmd. Variables, loop and branches stay.
    virtual void StartScript(const std::u16string& key, const std::u16string& label);
    // Runs statements until one ends the frame. A statement nobody takes ends the frame and
    // stays current.
    virtual void DoTFCmd();
    virtual const TaskListFactory& GetStore() const;
    // The owner's own commands, asked first with the running statement: true ends the frame,
    // false hands the (now current) command to the base set.
    virtual bool DoPersonalCmd(TextFactoryCmdInfo& info) = 0;

    // Makes the next statement current, with the variables substituted into its arguments.
    void FetchNextCommand();
    void SetVariable(const std::u16string& name, const ThreeTypesHolder& value);

    const TextFactoryCmdInfo& GetCmdInfo() const { return cmdInfo_; }
    const ScriptLoopState& GetLoopState() const { return loopState_; }
    const std::vector<ExitCodeBranch>& GetExitCodeBranches() const { return exitCodeBranches_; }

protected:
    TextFactoryCmdInfo cmdInfo_;
    ScriptLoopState loopState_;
    std::vector<ExitCodeBranch> exitCodeBranches_;

private:
    // A command of the base set: its name and its handler, which returns whether the frame ends.
    struct BaseCommand {
        std::u16string_view name;
        bool (TFCommandExecuter::*run)();
    };
    // False when the current command is not in the base set.
    bool RunBaseCommand(bool& frameEnds);

    // The base commands (BaseCommands.cpp); each returns whether the frame ends.
    bool RunWait();
    bool RunLoopStart();
    bool RunArrayLoopStart();
    bool RunLoopNext();
    bool RunSpriteGroupEnable();
    bool RunSetVar();
    bool RunLabelJump();
    bool RunRndJump();
    bool RunNextEvent();
    bool RunEventJump();
    bool RunCheckBackToGallery();
    bool RunShowMessageWindow();
    bool RunAddPartyMember();
    bool RunRemovePartyMember();
    bool RunSetFlag();
    bool RunSetGalleryFlag();
    bool RunPlaySE();
    bool RunStopSE();
    // The argument, or an empty value when the statement lacks it.
    const ThreeTypesHolder& Required(const std::u16string& name) const;
    // The argument, inserted from defaultText when the statement lacks it.
    const ThreeTypesHolder& Optional(const std::u16string& name, const std::u16string& defaultText);
};

// The exit-code callback of a script-form message window: restarts the executer that opened it
// at the label of the first branch whose exit code equals the window's exit code as text; no
// equal branch leaves the executer where it is. The window's own key and label are not used.
void RunExitCodeBranch(const std::u16string& scriptKey, const std::u16string& scriptLabel,
                       const ThreeTypesHolder& exitCode, TFCommandExecuter* context);

// The longest text a substitution may make, in UTF-16 units. "$`" and "$'" copy the text into
// itself, so a few variables could otherwise ask for gigabytes.
constexpr size_t kMaxSubstitutedUnits = 65536;

enum class Substitution { None, Done, TooLong };

// Replaces every "$name$" in text (the name matched as it stands) by value read as a replacement
// format: "$$" gives "$", "$&" the match, "$`" the text before it and "$'" the text after it;
// any other "$" stays. None when nothing matched and TooLong when the result would pass
// maxUnits: text is then untouched.
Substitution SubstituteScriptVariable(std::u16string& text, std::u16string_view name,
                                      std::u16string_view value,
                                      size_t maxUnits = kMaxSubstitutedUnits);

} // namespace Pelmora
