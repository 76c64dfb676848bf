// The interpreter on a container's statements: the decoded container fills the common store,
// and every entry runs as a script from its start and from its first label. The base commands
// that steer the interpreter itself (waits, loops, variables and jumps) run as in the game; the
// others need a running scene, which this has not, and are passed over. The owner's one command
// sets a variable from its "name" and "value" arguments, so that scripts can make the
// substitution grow.
#include "FuzzSupport.h"
#include "base/Log.h"
#include "data/TaskListFactory.h"
#include "script/TFCommandExecuter.h"

namespace {

constexpr int kMaxFrames = 64;

constexpr const char16_t* kInterpreterCommands[] = {
    u"#wait",    u"#loop_start", u"#array_loop_start", u"#loop_next",
    u"#set_var", u"#label_jump", u"#rnd_jump",
};

bool IsInterpreterCommand(const std::u16string& command) {
    for (const char16_t* name : kInterpreterCommands) {
        if (command == name) {
            return true;
        }
    }
    return false;
}

class Owner : public Pelmora::TFCommandExecuter {
public:
    // Takes every statement but the interpreter's own; a jump back or a loop runs until the
    // steps are spent.
    bool DoPersonalCmd(TextFactoryCmdInfo& info) override {
        while (++steps_ <= 4 * kMaxFrames) {
            if (IsInterpreterCommand(info.command)) {
                return false;
            }
            if (info.command == u"#set") {
                const ThreeTypesHolder* name = FindParam(info.arguments, u"name");
                const ThreeTypesHolder* value = FindParam(info.arguments, u"value");
                if (name != nullptr && value != nullptr) {
                    SetVariable(name->GetString(), *value);
                }
            }
            FetchNextCommand();
            if (info.index >= GetStore().GetStatementCount(info.scriptKey)) {
                break;
            }
        }
        return true;
    }

private:
    int steps_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::WorkFolder();
    fuzz::ThrowOnEndProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Tidy();
    if (!fuzz::FillCommonStore(data, size)) {
        return 0;
    }
    for (const auto& [name, statements] : CommonStore.Statements()) {
        const std::u16string firstLabel = statements.empty() ? u"" : statements.front();
        for (const std::u16string& label : {std::u16string(), firstLabel}) {
            Owner owner;
            owner.SetVariable(u"v", ThreeTypesHolder(std::u16string(u"$`$'")));
            owner.StartScript(name, label);
            for (int frame = 0; frame < kMaxFrames; ++frame) {
                owner.DoTFCmd();
            }
        }
    }
    CommonStore.Clear();
    return 0;
}
