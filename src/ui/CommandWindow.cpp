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

// Frame input bits of MenuInputWord.
constexpr int32_t kDown = 1;
constexpr int32_t kUp = 8;
constexpr int32_t kDecide = 0x10;
constexpr int32_t kCancel = 0x20;
// A held direction repeats every second frame once it has been held this long.
constexpr int32_t kRepeatDelay = 9;

} // namespace

CommandWindow::CommandWindow(CommandReceiver* receiver, const std::vector<CommandItem>& items,
                             bool cancellable, bool useKeyConfig, double x, double y, double z)
    : GeneralWindow(CurrentMap.Get(), GetMessageDrawer(), x, y, z, u""), receiver_(receiver),
      items_(items), cancellable_(cancellable), useKeyConfig_(useKeyConfig) {
    UseInfoCharacter();
    if (MessageDrawer* drawer = GetDrawer()) {
        drawer->AddText(listId_, u"", this, 16, GetMap(), 16, 255, 255, 255, 6, x + 40, y + 16,
                        z - 0.0001);
    }
    if (items_.empty()) {
        LogError(u"CommandWindow::CommandWindow コマンドがありません");
    }
    listText_ = BuildListText(items_);
}

CommandWindow::~CommandWindow() = default;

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
        const int32_t id = items_.empty() ? -1 : items_[static_cast<size_t>(cursor_)].id;
        receiver_->OnCommandSelected(cancelled_, id);
    }
}

void CommandWindow::Update() {
    GeneralWindow::Update();
    if (GetState() != kOpen) {
        return;
    }
    const int32_t input = MenuInputWord;
    const bool up = (input & kUp) != 0, down = (input & kDown) != 0;
    const bool moveAllowed = !moveLatch_ || repeatCounter_ > kRepeatDelay;
    const auto last = static_cast<int32_t>(items_.size()) - 1;
    if (up) {
        if (moveAllowed && cursor_ > 0) {
            --cursor_;
        }
    } else if (down) {
        if (moveAllowed && cursor_ < last) {
            ++cursor_;
        }
    }
    if (up || down) {
        if (++repeatCounter_ > kRepeatDelay + 1) {
            repeatCounter_ = kRepeatDelay;
        }
    } else {
        repeatCounter_ = 0;
    }

    const bool decide = useKeyConfig_ ? CommonUse::IsFirstButtonDown() : (input & kDecide) != 0;
    const bool cancel = useKeyConfig_ ? CommonUse::IsSecondButtonDown() : (input & kCancel) != 0;
    if (decide) {
        // A menu without items has nothing to decide.
        if (!decideLatch_ && !items_.empty()) {
            if (MessageDrawer* drawer = GetDrawer()) {
                drawer->RemoveText(listId_);
            }
            CloseAndRemove();
            PlaySoundOnce(SETable.Get(u"click"));
        }
    } else if (cancellable_ && cancel && !decideLatch_) {
        cancelled_ = true;
        if (MessageDrawer* drawer = GetDrawer()) {
            drawer->RemoveText(listId_);
        }
        CloseAndRemove();
    }
    moveLatch_ = up || down;
    decideLatch_ = decide || cancel;

    ++cursorFrame_;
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
    DrawImageRotated(x + 22, y + 16 + 24 * cursor_, 2.0, 0.0, cursor ? cursor->handle : -1, 1, 0);
}
