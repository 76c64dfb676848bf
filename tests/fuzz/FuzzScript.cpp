// The interpreter on a container's statements: the decoded container fills the common store,
// and every entry runs as a script from its start and from its first label. The owner's one
// command sets a variable from its "name" and "value" arguments, so that scripts can make the
// substitution grow; every other statement is passed over, the base commands too.
#include "FuzzSupport.h"
#include "base/Log.h"
#include "data/TaskListFactory.h"
#include "script/TFCommandExecuter.h"

namespace {

constexpr int kMaxFrames = 64;

class Owner : public Pelmora::TFCommandExecuter {
public:
    // Takes every statement itself: the base commands need a running scene, which this has not.
    bool DoPersonalCmd(TextFactoryCmdInfo& info) override {
        while (++steps_ <= 4 * kMaxFrames) {
            if (info.command == u"#set") {
                const ThreeTypesHolder* name = FindParam(info.arguments, u"name");
                const ThreeTypesHolder* value = FindParam(info.arguments, u"value");
                if (name != nullptr && value != nullptr) {
                    SetVariable(name->GetString(), *value);
                }
            }
            const bool frameEnds = info.command == u"#wait";
            FetchNextCommand();
            if (frameEnds || info.index >= GetStore().GetStatementCount(info.scriptKey)) {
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
    CommonStore.Clear();
    try {
        CommonStore.FillFromBytes(u"fuzz", data, size);
    } catch (const fuzz::ProcessEnded&) {
        return 0;
    }
    CommonStore.Convert(1);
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
