// The game's message window, titled "MESSAGE". In its message form it shows one text and closes
// on a key or after 60 frames; in its script form it runs a script of its own from a label,
// showing each "#msg" and waiting for a key or a yes/no choice, until "#exit". Lines are broken
// after 22 characters (17 in the small window).
#pragma once

#include "data/ThreeTypesHolder.h"
#include "script/TFCommandExecuter.h"
#include "ui/CommandWindow.h"
#include "ui/GeneralWindow.h"

#include <cstdint>
#include <string>

class FaceWindow;

class MessageWindow : public GeneralWindow,
                      public CommandWindow::CommandReceiver,
                      public Pelmora::TFCommandExecuter {
public:
    enum WaitState : int32_t { kRunning = 0, kWaitingForKey = 1, kWaitingForChoice = 2 };
    using CloseCallback = void (*)(void* context);
    using ExitCodeCallback = void (*)(const std::u16string& scriptKey,
                                      const std::u16string& scriptLabel,
                                      const ThreeTypesHolder& exitCode, void* context);

    static constexpr int32_t kLineLength = 22;
    static constexpr int32_t kSmallLineLength = 17;
    static constexpr int32_t kAutoCloseFrames = 60;

    // The message form: keyClose closes on a key, otherwise after 60 open frames; removeOnClose
    // makes a one-shot window, otherwise closing only hides it for the next SetText and Open.
    MessageWindow(bool keyClose, bool small, bool removeOnClose, const std::u16string& text,
                  double x, double y, double z);
    // The script form: runs the store's script key from the label.
    MessageWindow(const TaskListFactory& store, bool small, const std::u16string& scriptKey,
                  const std::u16string& scriptLabel, double x, double y, double z);
    ~MessageWindow() override;

    void Update() override;
    void Open() override;
    void Close() override;
    void OpenImmediately() override;
    void CloseImmediately() override;
    void DrawContents(int32_t x, int32_t y) override;
    void GetFramePictureName(std::u16string& name) override;
    void OnOpened() override;
    void OnClosed() override;
    void OnCommandSelected(bool cancelled, int32_t id) override;
    bool DoPersonalCmd(TextFactoryCmdInfo& info) override;
    // The store the window was made with; the common store for the message form.
    const TaskListFactory& GetStore() const override;

    void SetText(const std::u16string& text) { messageText_ = text; }
    void SetCloseCallback(CloseCallback callback, void* context) {
        closeCallback_ = callback;
        closeContext_ = context;
    }
    void SetExitCodeCallback(ExitCodeCallback callback, void* context) {
        exitCodeCallback_ = callback;
        exitCodeContext_ = context;
    }

    // The text as shown: a line feed after every line's 22nd (or 17th) character.
    static std::u16string BreakLines(const std::u16string& text, bool small);

    const std::u16string& GetText() const { return messageText_; }
    RefObjId GetMessageId() const { return messageId_; }
    int32_t GetWaitState() const { return waitState_; }
    const ThreeTypesHolder& GetExitCode() const { return exitCode_; }
    FaceWindow* GetFaceWindow() const { return faceWindow_; }
    bool IsScriptForm() const { return store_ != nullptr; }

private:
    void CreateMessageText();
    // Removes the text entry of a one-shot window, hides that of a reusable one.
    void PutAwayText();
    bool RunMessage(TextFactoryCmdInfo& info);
    bool RunExit(TextFactoryCmdInfo& info);
    // Whether the decide key was newly pressed or the cancel key is held; updates the latch.
    bool TakeKeyAdvance();
    void DismissChoice();

    RefObjId messageId_;
    std::u16string messageText_;
    bool keyClose_ = false;
    bool small_ = false;
    int32_t autoCloseCounter_ = 0;
    const TaskListFactory* store_ = nullptr;
    std::u16string scriptKey_;
    std::u16string scriptLabel_;
    int32_t waitState_ = kRunning;
    bool keyLatch_ = false;
    std::u16string yesLabel_;
    std::u16string noLabel_;
    ThreeTypesHolder exitCode_;
    // A one-shot window: closing removes its text and the window.
    bool oneShot_ = false;
    // The statement whose missing "type" has been logged, so it is logged once.
    int32_t untypedLogged_ = -1;
    CloseCallback closeCallback_ = nullptr;
    void* closeContext_ = nullptr;
    ExitCodeCallback exitCodeCallback_ = nullptr;
    void* exitCodeContext_ = nullptr;
    FaceWindow* faceWindow_ = nullptr;
    // The yes/no menu of the message shown; it answers this window, so it closes with it.
    RefObj<CommandWindow> choice_;
};
