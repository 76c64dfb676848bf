// The base command set that every interpreter understands, whatever its owner: waits, loops,
// variables, jumps, scene changes, message windows, the party, flags and sound effects.
#include "script/TFCommandExecuter.h"

#include "base/Log.h"
#include "base/StringUtility.h"
#include "base/WideFormat.h"
#include "data/GameFlagDef.h"
#include "data/Sound.h"
#include "data/StringEnum.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/InstanceGenerator.h"
#include "framework/MapBase.h"
#include "framework/MapModes.h"
#include "framework/MessageWindowServices.h"
#include "framework/SceneChange.h"
#include "kit/kit.h"
#include "script/SEStartDelay.h"

#include <cstdint>
#include <vector>

namespace Pelmora {

namespace {

// These characters are trimmed from each array-loop item before it becomes the loop variable.
constexpr char16_t kBlanks[] = u" \t\v\r\n";
// Items of a list argument, and the two halves of a pair.
constexpr char16_t kListSeparator[] = u"/";
// The spaces belong to the separator, so "0-3 eq a" splits in two, but "0-3eq a" stays one part.
constexpr char16_t kPairSeparator[] = u" eq ";
// Window mode: only windows update while a message window is open.
constexpr int32_t kWindowMode = 16;

// The close callback of every message window opened here; it undoes the PushMapMode that was made
// when the window opened.
void PopMapModeOnClose(void* /*context*/) {
    PopMapMode();
}

void RunExitCodeBranchOf(const std::u16string& scriptKey, const std::u16string& scriptLabel,
                         const ThreeTypesHolder& exitCode, void* context) {
    // The context is the executer that opened the window, passed as exitCodeContext in
    // RunShowMessageWindow.
    RunExitCodeBranch(scriptKey, scriptLabel, exitCode, static_cast<TFCommandExecuter*>(context));
}

// A pair item cut at " eq " into its first two parts; the second is empty when the item has
// no separator.
std::vector<std::u16string> SplitPair(const std::u16string& item) {
    std::vector<std::u16string> parts = SplitString(item, kPairSeparator);
    parts.resize(2);
    return parts;
}

// The variable's value for a counted loop's pass: the double printed with "%f".
ThreeTypesHolder LoopValue(int32_t pass) {
    return ThreeTypesHolder(static_cast<double>(pass));
}

ThreeTypesHolder ItemValue(const std::u16string& item) {
    return ThreeTypesHolder(TrimChars(item, kBlanks));
}

} // namespace

// A missing argument yields a shared empty holder instead of failing, so callers read whatever an
// empty holder gives for GetInt or GetString.
const ThreeTypesHolder& TFCommandExecuter::Required(const std::u16string& name) const {
    static const ThreeTypesHolder kEmpty;
    const ThreeTypesHolder* value = FindParam(cmdInfo_.arguments, name);
    return value ? *value : kEmpty;
}

const ThreeTypesHolder& TFCommandExecuter::Optional(const std::u16string& name,
                                                    const std::u16string& defaultText) {
    return GetParamOrDefault(cmdInfo_.arguments, name, defaultText);
}

bool TFCommandExecuter::RunWait() {
    // Counted down in the statement's copy, so a wait met again starts from its written count.
    const int32_t count = Required(u"count").GetInt();
    // Trace: a count of 3 is rewritten to 2, 1 and 0 over three calls without moving on; the
    // fourth call sees 0 and fetches the next statement. A count of 0 or less moves on at once.
    if (count > 0) {
        SetParam(cmdInfo_.arguments, u"count", ThreeTypesHolder(FormatWide(u"%d", count - 1)));
    } else {
        FetchNextCommand();
    }
    return true;
}

bool TFCommandExecuter::RunLoopStart() {
    loopState_.arrayLoop = 0;
    loopState_.loopVariable = Required(u"use_var").GetString();
    loopState_.start = Required(u"start_count").GetInt();
    loopState_.end = Required(u"end_count").GetInt();
    loopState_.current = loopState_.start;
    loopState_.items.clear();
    // RunLoopNext puts the index back here, so the fetch that follows continues from the loop's
    // start statement.
    loopState_.loopStatementIndex = cmdInfo_.index;
    SetVariable(loopState_.loopVariable, LoopValue(loopState_.start));
    FetchNextCommand();
    return false;
}

bool TFCommandExecuter::RunArrayLoopStart() {
    loopState_.arrayLoop = 1;
    loopState_.loopVariable = Required(u"use_var").GetString();
    // Never empty: a text without "/" is one item.
    loopState_.items = SplitString(Required(u"array_list").GetString(), kListSeparator);
    loopState_.start = 0;
    loopState_.current = 0;
    // The end is the last item's index: "a/b/c" gives items 0 to 2 and an end of 2. The first item
    // is set at once, and each later pass takes the next one.
    loopState_.end = static_cast<int32_t>(loopState_.items.size()) - 1;
    loopState_.loopStatementIndex = cmdInfo_.index;
    SetVariable(loopState_.loopVariable, ItemValue(loopState_.items.front()));
    FetchNextCommand();
    return false;
}

bool TFCommandExecuter::RunLoopNext() {
    ScriptLoopState& loop = loopState_;
    // current + 1 <= end, without passing the largest integer.
    const bool again = loop.current < loop.end;
    if (loop.current < INT32_MAX) {
        ++loop.current;
    }
    if (again) {
        const auto pass = static_cast<size_t>(loop.current);
        // Array loops get the trimmed item at the new index, and counted loops get the number as a
        // double.
        SetVariable(loop.loopVariable, loop.arrayLoop != 0 && pass < loop.items.size()
                                           ? ItemValue(loop.items[pass])
                                           : LoopValue(loop.current));
        cmdInfo_.index = loop.loopStatementIndex;
    }
    FetchNextCommand();
    return false;
}

bool TFCommandExecuter::RunSpriteGroupEnable() {
    int32_t mask = 0;
    for (const std::u16string& name : SplitString(Required(u"group").GetString(), kListSeparator)) {
        // Group names are OR-ed into one mask, and an unknown name adds 0.
        mask |= SpriteGroupDef.GetValue(name, 0);
    }
    // Nothing pops this mode again.
    PushMapMode(mask);
    FetchNextCommand();
    return false;
}

bool TFCommandExecuter::RunSetVar() {
    // The value is always stored as text, whatever it looks like.
    SetVariable(Required(u"name").GetString(), ThreeTypesHolder(Required(u"value").GetString()));
    FetchNextCommand();
    return false;
}

bool TFCommandExecuter::RunLabelJump() {
    // A jump is only an index change inside the current script key, followed by the usual fetch.
    cmdInfo_.index = GetStore().FindLabel(cmdInfo_.scriptKey, Required(u"label").GetString());
    FetchNextCommand();
    return false;
}

bool TFCommandExecuter::RunRndJump() {
    const int32_t r = GetRandomUpTo(Required(u"max").GetInt());
    // Cases are tried in order, the bounds are inclusive, and the first range holding r wins. With
    // r = 4, "0-3 eq a/4-9 eq b" jumps to b. A malformed case is logged and skipped; when no case
    // matches, the next statement follows.
    for (const std::u16string& item : SplitString(Required(u"case").GetString(), kListSeparator)) {
        const bool paired = item.find(kPairSeparator) != std::u16string::npos;
        const std::vector<std::u16string> pair = SplitPair(item);
        const std::vector<std::u16string> bounds = SplitString(pair[0], u"-");
        if (!paired || bounds.size() != 2) {
            LogError(u"TFCommandExecuter #rnd_jump %s: a case is not \"lo-hi eq label\": %s",
                     cmdInfo_.scriptKey.c_str(), item.c_str());
            continue;
        }
        if (ThreeTypesHolder(bounds[0]).GetInt() <= r &&
            r <= ThreeTypesHolder(bounds[1]).GetInt()) {
            cmdInfo_.index = GetStore().FindLabel(cmdInfo_.scriptKey, pair[1]);
            break;
        }
    }
    FetchNextCommand();
    return false;
}

bool TFCommandExecuter::RunNextEvent() {
    // #previous_event shares this handler. It takes its event from SceneChangeState.previousEvent
    // instead of event_name, and it alone may return to the saved position.
    const bool previous = cmdInfo_.command == u"#previous_event";
    CommonUse::SceneChangeParameters parameters;
    parameters.nextEvent =
        previous ? SceneChangeState.previousEvent : Required(u"event_name").GetString();
    parameters.startPositionName = Required(u"start_pos_def").GetString();
    parameters.scriptKey = Optional(u"start_cmd_key_name", u"").GetString();
    parameters.scriptLabel = Optional(u"start_cmd_label_name", u"").GetString();
    parameters.scriptTarget = Optional(u"start_cmd_target_class_name", u"").GetString();
    // Any nonzero start_sprite_direction becomes 1.
    const int32_t direction = Optional(u"start_sprite_direction", u"0").GetInt() != 0 ? 1 : 0;
    parameters.keepPositions = false;
    // The loading text shows unless show_loading_message is given as something other than 1.
    parameters.showLoadingText = Optional(u"show_loading_message", u"1").GetInt() == 1;
    if (previous) {
        if (Optional(u"back_to_before_position", u"0").GetInt() == 1) {
            parameters.startX = SceneChangeState.beforeX;
            parameters.startY = SceneChangeState.beforeY;
        }
    } else if (Optional(u"start_pos_is_now_pos", u"0").GetInt() == 1 && PlayerHeroine) {
        GetHeroinePosition(*PlayerHeroine, parameters.startX, parameters.startY);
    }
    CommonUse::ChangeScene(&PartyList, direction, parameters);
    // Where "#previous_event" with back_to_before_position returns her.
    if (PlayerHeroine) {
        GetHeroinePosition(*PlayerHeroine, SceneChangeState.beforeX, SceneChangeState.beforeY);
    }
    FetchNextCommand();
    return true;
}

bool TFCommandExecuter::RunEventJump() {
    const std::u16string& event = Required(u"event_name").GetString();
    // Outside a scenario scene no event is running, so nothing equals the name.
    if (CurrentScenarioScene && ScenarioEventClassName &&
        ScenarioEventClassName(*CurrentScenarioScene) == event) {
        // The label jump happens only when the running event's class name equals event_name;
        // otherwise the next statement follows.
        cmdInfo_.index = GetStore().FindLabel(cmdInfo_.scriptKey, Required(u"label").GetString());
    }
    FetchNextCommand();
    return false;
}

bool TFCommandExecuter::RunCheckBackToGallery() {
    if (!GalleryReplay) {
        FetchNextCommand();
        return false;
    }
    // The change is requested once. Later frames find SceneChangePending set and only wait, so no
    // second change is queued.
    if (!SceneChangePending) {
        CommonUse::SceneChangeParameters parameters;
        parameters.keepPositions = false;
        parameters.showLoadingText = true;
        parameters.nextEvent = u"EventMemory";
        CommonUse::ChangeScene(nullptr, 0, parameters);
    }
    // Met again every frame until the scene has changed.
    return true;
}

bool TFCommandExecuter::RunShowMessageWindow() {
    MessageWindowRequest request;
    request.x = Optional(u"x", u"10.0").GetDouble();
    request.y = Optional(u"y", u"10.0").GetDouble();
    request.z = Optional(u"z", u"-0.1").GetDouble();
    // "name eq value" pre-sets one variable for the window; without " eq " the value is empty.
    if (const std::u16string setVar = Optional(u"set_var", u"").GetString(); !setVar.empty()) {
        const std::vector<std::u16string> pair = SplitPair(setVar);
        request.variable.emplace(pair[0], ThreeTypesHolder(pair[1]));
    }
    // Until the window closes only windows update: the owner waits for it.
    PushMapMode(kWindowMode);
    // The presence of cmd_key_name picks the form: either a script runs in the window, or the
    // window shows the plain msg text.
    const bool scriptForm = HasParam(cmdInfo_.arguments, u"cmd_key_name");
    if (scriptForm) {
        request.store = &GetStore();
        request.scriptKey = Required(u"cmd_key_name").GetString();
        request.scriptLabel = Required(u"cmd_label_name").GetString();
    } else {
        request.text = Required(u"msg").GetString();
        const ThreeTypesHolder* closeType = FindParam(cmdInfo_.arguments, u"close_type");
        // Only a close_type of exactly "AutoClose" turns key closing off; a missing close_type
        // keeps it on.
        request.keyClose = !closeType || closeType->GetString() != u"AutoClose";
    }
    request.closeCallback = &PopMapModeOnClose;
    request.closeContext = this;
    const std::u16string branches = Optional(u"exit_code_brunch", u"").GetString();
    // Branches apply only to the script form. Each new list replaces the previous one, and each
    // item's two halves are stored as one branch.
    if (scriptForm && !branches.empty()) {
        exitCodeBranches_.clear();
        for (const std::u16string& item : SplitString(branches, kListSeparator)) {
            const std::vector<std::u16string> pair = SplitPair(item);
            exitCodeBranches_.push_back({pair[0], pair[1]});
        }
        request.exitCodeCallback = &RunExitCodeBranchOf;
        request.exitCodeContext = this;
    }
    OpenMessageWindow(request);
    FetchNextCommand();
    return true;
}

bool TFCommandExecuter::RunAddPartyMember() {
    const std::u16string& className = Required(u"class_name").GetString();
    RefObj<Heroine> member = HeroineOf(InstanceGenerator::Create(className));
    if (Heroine* heroine = member.Get()) {
        // The status is reset before she joins, so she enters the party from her starting values.
        ResetHeroineStatus(*heroine);
        // She joins the party the next scene change carries; this map does not show her.
        PartyList.push_back(member);
    } else {
        LogError(u"TFCommandExecuter #add_party_member %s: no heroine class is registered as %s; "
                 u"nobody joins",
                 cmdInfo_.scriptKey.c_str(), className.c_str());
    }
    FetchNextCommand();
    return true;
}

bool TFCommandExecuter::RunRemovePartyMember() {
    const std::u16string& className = Required(u"class_name").GetString();
    // Only the first member whose class name matches leaves. The break right after erase keeps the
    // loop from stepping the erased iterator.
    for (auto it = PartyList.begin(); it != PartyList.end(); ++it) {
        const Heroine* member = it->Get();
        if (member && HeroineClassName(*member) == className) {
            // The sprite stays on the map.
            PartyList.erase(it);
            break;
        }
    }
    FetchNextCommand();
    return true;
}

bool TFCommandExecuter::RunSetFlag() {
    const std::u16string& flagName = Required(u"flag_name").GetString();
    const GameFlagDef* def = CommonUse::GetGameFlagDef();
    if (!def) {
        // A scene without flag definitions knows no flag names.
        LogFatal(u"GameFlagDef::GetFlagID フラグ名が不明です(%s)", flagName.c_str());
    }
    const int32_t id = def->GetFlagID(flagName);
    // The unsigned cast turns a negative id into a very large value, so both negative and
    // too-large ids leave the flags untouched. Any nonzero value is stored as 1.
    if (static_cast<size_t>(id) < GameFlags.Size()) {
        GameFlags[static_cast<size_t>(id)] = Required(u"value").GetInt() != 0 ? 1 : 0;
    }
    FetchNextCommand();
    return false;
}

bool TFCommandExecuter::RunSetGalleryFlag() {
    FetchNextCommand();
    return false;
}

bool TFCommandExecuter::RunPlaySE() {
    CommonUse::GetSEPlayer();
    const std::u16string& seName = Required(u"se_name").GetString();
    const int32_t delay = Optional(u"start_delay_count", u"0").GetInt();
    // A delay of 0 plays the effect at once. Any other value hands the name and count to an
    // SEStartDelay sprite on the current map, and with no map the effect is dropped.
    if (delay == 0) {
        PlaySoundOnce(SETable.Get(seName));
    } else if (MapBase* map = CurrentMap.Get()) {
        map->AddSprite(RefObj<Sprite>(new SEStartDelay(delay, seName)));
    }
    FetchNextCommand();
    return false;
}

bool TFCommandExecuter::RunStopSE() {
    CommonUse::GetSEPlayer();
    const Sound* sound = SETable.Get(Required(u"se_name").GetString());
    // An effect the table lacks has no handle: stopping it fails the same way.
    if (StopSoundMem(sound ? sound->GetHandle() : -1) == -1) {
        LogError(u"SoundController::StopBGM StopSoundMem error");
    }
    FetchNextCommand();
    return false;
}

} // namespace Pelmora
