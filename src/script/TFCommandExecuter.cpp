#include "script/TFCommandExecuter.h"

#include "base/Log.h"
#include "base/StringUtility.h"

namespace Pelmora {

namespace {

constexpr char16_t kBlanks[] = u" \t\v\r\n";

// The replacement for one match at [begin, end) of text, the value read as a replacement
// format. The name is matched literally, so there are no groups: "$1" and the like stay as
// they are written. False as soon as out grows past maxUnits.
bool AppendReplacement(std::u16string& out, std::u16string_view text, size_t begin, size_t end,
                       std::u16string_view value, size_t maxUnits) {
    for (size_t i = 0; i < value.size(); ++i) {
        if (out.size() > maxUnits) {
            return false;
        }
        if (value[i] != u'$' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[i + 1]) {
        case u'$':
            out += u'$';
            break;
        case u'&':
            out += text.substr(begin, end - begin);
            break;
        case u'`':
            out += text.substr(0, begin);
            break;
        case u'\'':
            out += text.substr(end);
            break;
        default:
            out += u'$';
            continue;
        }
        ++i;
    }
    return out.size() <= maxUnits;
}

} // namespace

Substitution SubstituteScriptVariable(std::u16string& text, std::u16string_view name,
                                      std::u16string_view value, size_t maxUnits) {
    std::u16string pattern;
    pattern.reserve(name.size() + 2);
    pattern += u'$';
    pattern += name;
    pattern += u'$';
    // "$name$" is looked for as plain text, never read as a pattern.
    size_t found = text.find(pattern);
    if (found == std::u16string::npos) {
        return Substitution::None;
    }
    std::u16string out;
    size_t done = 0;
    while (found != std::u16string::npos) {
        out.append(text, done, found - done);
        done = found + pattern.size();
        if (!AppendReplacement(out, text, found, done, value, maxUnits)) {
            return Substitution::TooLong;
        }
        found = text.find(pattern, done);
    }
    out.append(text, done);
    if (out.size() > maxUnits) {
        return Substitution::TooLong;
    }
    text = std::move(out);
    return Substitution::Done;
}

void TFCommandExecuter::StartScript(const std::u16string& key, const std::u16string& label) {
    cmdInfo_.scriptKey = key;
    cmdInfo_.label = label;
    cmdInfo_.index = GetStore().FindLabel(key, label);
    FetchNextCommand();
}

void TFCommandExecuter::FetchNextCommand() {
    ++cmdInfo_.index;
    if (!GetStore().GetCommand(cmdInfo_.scriptKey, cmdInfo_.index, cmdInfo_.command,
                               cmdInfo_.arguments)) {
        return;
    }
    for (auto& [argumentName, argument] : cmdInfo_.arguments) {
        std::u16string text = argument.GetString();
        bool substituted = false;
        for (const auto& [name, variable] : cmdInfo_.variables) {
            // Every reference starts with "$": without one no later variable can match either.
            if (text.find(u'$') == std::u16string::npos) {
                break;
            }
            const Substitution result = SubstituteScriptVariable(text, name, variable.GetString());
            if (result == Substitution::TooLong) {
                LogError(u"TFCommandExecuter %s %s: an argument grows past %d units when its "
                         u"variables are substituted; it is kept as written",
                         cmdInfo_.scriptKey.c_str(), cmdInfo_.label.c_str(),
                         static_cast<int>(kMaxSubstitutedUnits));
                substituted = false;
                break;
            }
            if (result == Substitution::Done) {
                text = TrimChars(text, kBlanks);
                substituted = true;
            }
        }
        // An argument without a reference keeps its text exactly as the store holds it.
        if (substituted) {
            argument = ThreeTypesHolder(text);
        }
    }
}

void TFCommandExecuter::SetVariable(const std::u16string& name, const ThreeTypesHolder& value) {
    SetParam(cmdInfo_.variables, name, value);
}

const TaskListFactory& TFCommandExecuter::GetStore() const {
    return CommonStore;
}

bool TFCommandExecuter::RunBaseCommand(bool& frameEnds) {
    // The base command set in the order it is tried.
    static const std::vector<BaseCommand> kBaseCommands = {
        {u"#wait", &TFCommandExecuter::RunWait},
        {u"#loop_start", &TFCommandExecuter::RunLoopStart},
        {u"#array_loop_start", &TFCommandExecuter::RunArrayLoopStart},
        {u"#loop_next", &TFCommandExecuter::RunLoopNext},
        {u"#sprite_group_enable", &TFCommandExecuter::RunSpriteGroupEnable},
        {u"#set_var", &TFCommandExecuter::RunSetVar},
        {u"#label_jump", &TFCommandExecuter::RunLabelJump},
        {u"#rnd_jump", &TFCommandExecuter::RunRndJump},
        {u"#next_event", &TFCommandExecuter::RunNextEvent},
        {u"#previous_event", &TFCommandExecuter::RunNextEvent},
        {u"#event_jump", &TFCommandExecuter::RunEventJump},
        {u"#check_back_to_gallery", &TFCommandExecuter::RunCheckBackToGallery},
        {u"#show_message_window", &TFCommandExecuter::RunShowMessageWindow},
        {u"#add_party_member", &TFCommandExecuter::RunAddPartyMember},
        {u"#remove_party_member", &TFCommandExecuter::RunRemovePartyMember},
        {u"#set_flag", &TFCommandExecuter::RunSetFlag},
        {u"#set_gallery_flag", &TFCommandExecuter::RunSetGalleryFlag},
        {u"#play_se", &TFCommandExecuter::RunPlaySE},
        {u"#stop_se", &TFCommandExecuter::RunStopSE},
    };
    for (const BaseCommand& base : kBaseCommands) {
        if (cmdInfo_.command == base.name) {
            frameEnds = (this->*base.run)();
            return true;
        }
    }
    return false;
}

void TFCommandExecuter::DoTFCmd() {
    // The test comes after the body: past the end the owner is still asked once a frame.
    bool frameEnds = false;
    do {
        if (DoPersonalCmd(cmdInfo_)) {
            return;
        }
        if (!RunBaseCommand(frameEnds)) {
            return;
        }
    } while (!frameEnds && cmdInfo_.index < GetStore().GetStatementCount(cmdInfo_.scriptKey));
}

void RunExitCodeBranch(const std::u16string& /*scriptKey*/, const std::u16string& /*scriptLabel*/,
                       const ThreeTypesHolder& exitCode, TFCommandExecuter* context) {
    if (context == nullptr) {
        return;
    }
    for (const ExitCodeBranch& branch : context->GetExitCodeBranches()) {
        if (branch.exitCode == exitCode.GetString()) {
            // StartScript may refill the list; the label is copied first.
            const std::u16string label = branch.label;
            context->StartScript(context->GetCmdInfo().scriptKey, label);
            return;
        }
    }
}

} // namespace Pelmora
