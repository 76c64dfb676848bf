/*
 * Builds a vertical menu whose labels form one text entry in the scene's message drawer, with a
 * cursor picture drawn beside them. Update moves the cursor and closes the window on decide or
 * cancel. OnClosed then reports the choice to the receiver, and Dismiss and DetachReceiver clear
 * the receiver so that nothing is reported.
 */
#include "ui/CommandWindow.h"

#include "base/Log.h"
#include "data/AnimationUses.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "framework/CommonUse.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "kit/kit.h"
#include "ui/MessageDrawer.h"

namespace {

const AnimationUses kAnimations(u"info", {u"コマンドウィンドウ", u"コマンドウィンドウ(大)",
                                          u"コマンドウィンドウ_カーソル"});

constexpr const char16_t* kCursor = u"コマンドウィンドウ_カーソル";

} // namespace

CommandWindow::CommandWindow(CommandReceiver* receiver, const std::vector<CommandItem>& items,
                             bool cancellable, bool useKeyConfig, double x, double y, double z)
    : GeneralWindow(CurrentMap.Get(), GetMessageDrawer(), x, y, z, u""), receiver_(receiver),
      items_(items), cancellable_(cancellable), useKeyConfig_(useKeyConfig) {
    UseInfoCharacter();
    if (MessageDrawer* drawer = GetDrawer()) {
        // The list text is registered slightly in front of the window. DrawContents moves it to
        // the window's current position every frame.
        drawer->AddText(listId_, u"", this, 16, GetMap(), 16, 255, 255, 255, 6, x + 40, y + 16,
                        z - 0.0001);
    }
    if (items_.empty()) {
        LogError(u"CommandWindow::CommandWindow コマンドがありません");
    }
    listText_ = BuildListText(items_);
}

CommandWindow::~CommandWindow() = default;

// Labels are joined by newlines without a trailing one, so {Yes, No} gives "Yes\nNo". No items
// give an empty string.
std::u16string CommandWindow::BuildListText(const std::vector<CommandItem>& items) {
    std::u16string text;
    for (const CommandItem& item : items) {
        if (!text.empty()) {
            text += u'\n';
        }
        text += item.label;
    }
    return text;
}

void CommandWindow::GetFramePictureName(std::u16string& name) {
    name = large_ ? u"コマンドウィンドウ(大)" : u"コマンドウィンドウ";
}

void CommandWindow::OnClosed() {
    if (receiver_) {
        // The id under the cursor is reported even on cancel, and the cancelled flag tells the two
        // cases apart.
        const int32_t id = items_.empty() ? -1 : items_[static_cast<size_t>(cursor_)].id;
        receiver_->OnCommandSelected(cancelled_, id);
    }
}

void CommandWindow::Dismiss() {
    // Cleared first, so closing cannot call back into a receiver that is going away.
    receiver_ = nullptr;
    if (MessageDrawer* drawer = GetDrawer()) {
        drawer->RemoveText(listId_);
    }
    CloseAndRemove();
}

void CommandWindow::Update() {
    GeneralWindow::Update();
    if (GetState() != kOpen) {
        return;
    }
    const int32_t input = MenuInputWord;
    // The last index is passed as the cursor's upper bound.
    cursorMover_.Step(input, cursor_, static_cast<int32_t>(items_.size()) - 1);

    const bool decide =
        useKeyConfig_ ? CommonUse::IsFirstButtonDown() : (input & MenuInput::kDecide) != 0;
    const bool cancel =
        useKeyConfig_ ? CommonUse::IsSecondButtonDown() : (input & MenuInput::kCancel) != 0;
    // decideLatch_ starts true and stays true while either button is held. A press already down
    // when the menu opens, or held from the last frame, is therefore not taken until it is
    // released.
    if (decide) {
        // A menu without items has nothing to decide.
        if (!decideLatch_ && !items_.empty()) {
            if (MessageDrawer* drawer = GetDrawer()) {
                drawer->RemoveText(listId_);
            }
            CloseAndRemove();
            // Only a decision plays the click sound.
            PlaySoundOnce(SETable.Get(u"click"));
        }
    } else if (cancellable_ && cancel && !decideLatch_) {
        cancelled_ = true;
        if (MessageDrawer* drawer = GetDrawer()) {
            drawer->RemoveText(listId_);
        }
        CloseAndRemove();
    }
    decideLatch_ = decide || cancel;

    ++cursorFrame_;
    // The cursor animation loops by resetting its frame at the end.
    if (IsAnimationEnd(kCursor, static_cast<uint32_t>(cursorFrame_))) {
        cursorFrame_ = 0;
    }
}

void CommandWindow::DrawContents(int32_t x, int32_t y) {
    if (MessageDrawer* drawer = GetDrawer()) {
        drawer->SetPosition(listId_, x + 40, y + 5, GetZ() - 0.0001);
        drawer->SetText(listId_, listText_);
    }
    const DXLImgIDTable* cursor =
        AnimationPicture(GetCharacter(), kCursor, static_cast<size_t>(cursorFrame_));
    // Rows are 24 pixels apart, so cursor 2 is drawn 48 pixels below the first row. -1 is passed
    // when the cursor picture is missing.
    DrawImageRotated(x + 22, y + 16 + 24 * cursor_, 2.0, 0.0, cursor ? cursor->handle : -1, 1, 0);
}
