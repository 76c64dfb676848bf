/*
 * Shows one text in a window frame, either fixed text that closes on a key or after
 * kAutoCloseFrames frames, or text driven by a script whose #msg and #exit statements
 * DoPersonalCmd handles. The text is an entry in the scene's MessageDrawer, owned by this window,
 * hidden while the frame opens and shown in OnOpened. A #msg of type yes/no puts a CommandWindow
 * on the map and waits until OnCommandSelected restarts the script at the chosen label, and a face
 * name opens a FaceWindow. After closing, the exit-code callback runs before the close callback.
 */
#include "ui/MessageWindow.h"

#include "base/Log.h"
#include "base/StringUtility.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "framework/CommonUse.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "framework/MessageWindowServices.h"
#include "ui/FaceWindow.h"
#include "ui/MessageDrawer.h"

namespace {

constexpr double kTextDepth = 0.0001;
constexpr int32_t kFontSize = 18;
constexpr int32_t kThickness = 6;
constexpr double kChoiceBelow = 184.0;
constexpr double kFaceX = 492.0, kFaceY = 10.0;

void PlayClick() {
    PlaySoundOnce(SETable.Get(u"click"));
}

} // namespace

MessageWindow::MessageWindow(bool keyClose, bool small, bool removeOnClose,
                             const std::u16string& text, double x, double y, double z)
    : GeneralWindow(CurrentMap.Get(), GetMessageDrawer(), x, y, z, u"MESSAGE"), messageText_(text),
      keyClose_(keyClose), small_(small), oneShot_(removeOnClose) {
    CreateMessageText();
}

MessageWindow::MessageWindow(const TaskListFactory& store, bool small,
                             const std::u16string& scriptKey, const std::u16string& scriptLabel,
                             double x, double y, double z)
    : GeneralWindow(CurrentMap.Get(), GetMessageDrawer(), x, y, z, u"MESSAGE"), small_(small),
      store_(&store), scriptKey_(scriptKey), scriptLabel_(scriptLabel) {
    // The script starts before the text entry exists; OpenMessageWindow starts it again when it
    // has set a variable.
    StartScript(scriptKey, scriptLabel);
    CreateMessageText();
}

MessageWindow::~MessageWindow() {
    // While the registry ends, nothing runs any more to answer.
    if (CommandWindow* choice = RefObjCleaner::IsBegun() ? choice_.Get() : nullptr) {
        choice->DetachReceiver();
    }
    // As the base does with the title: the drawer is left alone when it is ending or gone.
    MessageDrawer* drawer = GetDrawer();
    if (RefObjCleaner::IsBegun() && drawer && drawer == GetMessageDrawer()) {
        drawer->RemoveText(messageId_);
    }
}

void MessageWindow::CreateMessageText() {
    UseInfoCharacter();
    waitState_ = kRunning;
    if (MessageDrawer* drawer = GetDrawer()) {
        // This window owns the entry, so the drawer's Update removes the text once the window has
        // left the map; it starts empty and DrawContents fills it.
        drawer->AddText(messageId_, u"", this, 16, GetMap(), kFontSize, 255, 255, 255, kThickness,
                        GetX(), GetY(), GetZ() - kTextDepth);
    }
}

std::u16string MessageWindow::BreakLines(const std::u16string& text, bool small) {
    return InsertLineBreaks(text, small ? kSmallLineLength : kLineLength);
}

void MessageWindow::GetFramePictureName(std::u16string& name) {
    name = small_ ? u"メッセージウィンドウ(小)" : u"メッセージウィンドウ";
}

void MessageWindow::PutAwayText() {
    MessageDrawer* drawer = GetDrawer();
    if (!drawer) {
        return;
    }
    // A one-shot window drops its entry for good; any other only hides it, so a later Open reuses
    // the same entry.
    if (oneShot_) {
        drawer->RemoveText(messageId_);
    } else {
        drawer->SetShown(messageId_, false);
    }
}

void MessageWindow::Open() {
    if (MessageDrawer* drawer = GetDrawer()) {
        // Hidden while the frame animates open; OnOpened shows it again.
        drawer->SetShown(messageId_, false);
    }
    GeneralWindow::Open();
}

void MessageWindow::OpenImmediately() {
    if (MessageDrawer* drawer = GetDrawer()) {
        drawer->SetShown(messageId_, false);
    }
    GeneralWindow::OpenImmediately();
}

void MessageWindow::OnOpened() {
    autoCloseCounter_ = 0;
    if (MessageDrawer* drawer = GetDrawer()) {
        drawer->SetShown(messageId_, true);
    }
}

void MessageWindow::Close() {
    PutAwayText();
    DismissChoice();
    GeneralWindow::Close();
}

void MessageWindow::CloseImmediately() {
    PutAwayText();
    DismissChoice();
    GeneralWindow::CloseImmediately();
}

void MessageWindow::DismissChoice() {
    // The menu is only told to go while the registry runs; the handle is released either way.
    if (CommandWindow* choice = RefObjCleaner::IsBegun() ? choice_.Get() : nullptr) {
        choice->Dismiss();
    }
    choice_.Release();
}

void MessageWindow::OnClosed() {
    // The exit code goes out first, with the key and label the script was started from.
    if (exitCodeCallback_) {
        exitCodeCallback_(scriptKey_, scriptLabel_, exitCode_, exitCodeContext_);
    }
    if (closeCallback_) {
        closeCallback_(closeContext_);
    }
}

bool MessageWindow::TakeKeyAdvance() {
    const bool decide = CommonUse::IsFirstButtonDown();
    // The first button advances once per press and needs a release in between; the second advances
    // on each frame it is down.
    const bool advance = (decide && !keyLatch_) || CommonUse::IsSecondButtonDown();
    keyLatch_ = decide;
    return advance;
}

void MessageWindow::Update() {
    GeneralWindow::Update();
    if (GetState() != kOpen) {
        return;
    }
    // While running, DoTFCmd executes statements; while waiting for a key, a press fetches the
    // next one; while waiting for a choice nothing happens here until OnCommandSelected.
    if (IsScriptForm()) {
        if (waitState_ == kRunning) {
            DoTFCmd();
        } else if (waitState_ == kWaitingForKey && TakeKeyAdvance()) {
            waitState_ = kRunning;
            FetchNextCommand();
            PlayClick();
        }
        return;
    }
    if (keyClose_) {
        if (!TakeKeyAdvance()) {
            return;
        }
        PlayClick();
    } else if (++autoCloseCounter_ < kAutoCloseFrames) {
        return;
    }
    if (oneShot_) {
        CloseAndRemove();
    } else {
        Close();
    }
}

void MessageWindow::DrawContents(int32_t x, int32_t y) {
    MessageDrawer* drawer = GetDrawer();
    if (!drawer) {
        return;
    }
    // The text sits 10 pixels inside the frame, and its line breaks are recomputed on each draw,
    // so a changed messageText_ shows at once.
    drawer->SetPosition(messageId_, x + 10, y + 10, GetZ() - kTextDepth);
    drawer->SetText(messageId_, BreakLines(messageText_, small_));
}

const TaskListFactory& MessageWindow::GetStore() const {
    return store_ ? *store_ : TFCommandExecuter::GetStore();
}

void MessageWindow::OnCommandSelected(bool /*cancelled*/, int32_t id) {
    // The menu has closed itself; the map still holds it until it goes.
    choice_.Release();
    // The cancelled flag is not read: id 1 restarts the script at the yes label, any other id at
    // the no label.
    StartScript(scriptKey_, id == 1 ? yesLabel_ : noLabel_);
    waitState_ = kRunning;
}

bool MessageWindow::DoPersonalCmd(TextFactoryCmdInfo& info) {
    if (info.command == u"#msg") {
        return RunMessage(info);
    }
    if (info.command == u"#exit") {
        return RunExit(info);
    }
    return false;
}

bool MessageWindow::RunMessage(TextFactoryCmdInfo& info) {
    const ThreeTypesHolder* value = FindParam(info.arguments, u"value");
    // The two characters backslash and n in the value become a real line feed; a missing value
    // gives an empty text.
    messageText_ = ReplaceAll(value ? value->GetString() : u"", u"\\n", u"\n");
    const ThreeTypesHolder* type = FindParam(info.arguments, u"type");
    if (!type) {
        // The statement stays current and the script waits here for good: say where.
        if (untypedLogged_ != info.index) {
            // Logged once per statement index, since the same statement runs again every frame.
            untypedLogged_ = info.index;
            LogError(u"MessageWindow #msg without type: the script stops here (%s %s)",
                     info.scriptKey.c_str(), info.label.c_str());
        }
    } else if (type->GetString() == u"ok") {
        waitState_ = kWaitingForKey;
        // The latch makes a decide button still down from the last advance need a release first.
        keyLatch_ = true;
    } else if (type->GetString() == u"yes/no") {
        waitState_ = kWaitingForChoice;
        keyLatch_ = true;
        const ThreeTypesHolder* yes = FindParam(info.arguments, u"select_yes");
        const ThreeTypesHolder* no = FindParam(info.arguments, u"select_no");
        yesLabel_ = yes ? yes->GetString() : u"";
        noLabel_ = no ? no->GetString() : u"";
        DismissChoice();
        if (MapBase* map = CurrentMap.Get()) {
            // The menu answers through OnCommandSelected with id 1 or 2 and sits kChoiceBelow
            // (184) pixels below the window, 0.001 lower in z.
            choice_ = RefObj<CommandWindow>(
                new CommandWindow(this, {{1, u"はい"}, {2, u"いいえ"}}, false, true, GetX(),
                                  GetY() + kChoiceBelow, GetZ() - 0.001));
            map->AddSprite(choice_.CopyAsBase<Sprite>());
        }
    }
    const ThreeTypesHolder* faceCharacter = FindParam(info.arguments, u"face_character_name");
    if (faceCharacter) {
        const ThreeTypesHolder* faceAnimation = FindParam(info.arguments, u"face_animation_name");
        MapBase* map = CurrentMap.Get();
        // The face window is made once, on the first #msg that names a face, and reused; a #msg
        // without a face closes it.
        if (!faceWindow_ && map) {
            faceWindow_ = new FaceWindow(kFaceX, kFaceY, this);
            map->AddSprite(RefObj<Sprite>(faceWindow_));
        }
        if (faceWindow_) {
            faceWindow_->SetFace(FindSpriteCharacter(faceCharacter->GetString()),
                                 faceAnimation ? faceAnimation->GetString() : u"");
            faceWindow_->OpenImmediately();
        }
    } else if (faceWindow_) {
        faceWindow_->CloseImmediately();
    }
    return true;
}

bool MessageWindow::RunExit(TextFactoryCmdInfo& info) {
    if (const ThreeTypesHolder* code = FindParam(info.arguments, u"return")) {
        // The code is kept for OnClosed; without a return value the callback is cleared, so
        // nothing is reported.
        exitCode_ = *code;
    } else {
        exitCodeCallback_ = nullptr;
    }
    CloseAndRemove();
    if (faceWindow_) {
        // A face window that is already closed is taken off the map directly; an open one closes
        // first and then leaves.
        if (faceWindow_->GetState() == kClosed) {
            if (MapBase* map = CurrentMap.Get()) {
                map->RemoveSprite(faceWindow_);
            }
        } else {
            faceWindow_->CloseAndRemove();
        }
    }
    FetchNextCommand();
    return true;
}

void OpenMessageWindow(const MessageWindowRequest& request) {
    MapBase* map = CurrentMap.Get();
    // Without a map nothing is made and the request is only logged.
    if (!map) {
        LogError(u"OpenMessageWindow  no map to open the window on: %s%s",
                 request.scriptKey.c_str(), request.text.c_str());
        return;
    }
    // A request with a store gives the script form, otherwise the text form, which removes itself
    // on close; neither uses the small frame.
    MessageWindow* window =
        request.store ? new MessageWindow(*request.store, false, request.scriptKey,
                                          request.scriptLabel, request.x, request.y, request.z)
                      : new MessageWindow(request.keyClose, false, true, request.text, request.x,
                                          request.y, request.z);
    window->SetCloseCallback(request.closeCallback, request.closeContext);
    map->AddSprite(RefObj<Sprite>(window));
    if (request.variable) {
        window->SetVariable(request.variable->first, request.variable->second);
        // The constructor has already fetched the first statement: fetch it again, so that it
        // sees the variable too.
        if (request.store) {
            window->StartScript(request.scriptKey, request.scriptLabel);
        }
    }
    // Only the script form reports an exit code, so the callback is set only when there is a
    // store.
    if (request.store && request.exitCodeCallback) {
        window->SetExitCodeCallback(request.exitCodeCallback, request.exitCodeContext);
    }
}
