/*
 * Shows a line of text in a window that closes and removes itself after a fixed number of updates.
 * The text lives in the scene's message drawer and stays hidden until OnOpened. The base state
 * starts as opening, so the window also stretches open over its first ten updates.
 */
#include "ui/FloorShowingWindow.h"

#include "data/AnimationUses.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "ui/MessageDrawer.h"

namespace {

const AnimationUses kAnimations(u"info", {u"フロア表示ウィンドウ"});

constexpr int32_t kShownFrames = 60;

} // namespace

FloorShowingWindow::FloorShowingWindow(const std::u16string& text)
    : GeneralWindow(CurrentMap.Get(), GetMessageDrawer(), 490, 460, -0.1, u"") {
    UseInfoCharacter();
    SetAlpha(255);
    if (MessageDrawer* drawer = GetDrawer()) {
        // Full-width characters of 20 pixels stand about centred on the 300-pixel frame.
        const double x = GetX() + 150 - 12.0 * static_cast<double>(text.size());
        drawer->AddText(textId_, text, this, 16, GetMap(), 20, 255, 255, 255, 6, x, GetY() + 20,
                        GetZ() - 0.0001);
        // Hiding the text keeps it off the screen during the opening stretch.
        drawer->SetShown(textId_, false);
    }
}

void FloorShowingWindow::OnOpened() {
    if (MessageDrawer* drawer = GetDrawer()) {
        drawer->SetShown(textId_, true);
    }
}

void FloorShowingWindow::Update() {
    GeneralWindow::Update();
    // Frames count from the first update, opening stretch included. The text goes at once, and the
    // frame then shrinks away and the window leaves the map.
    if (++frames_ == kShownFrames) {
        if (MessageDrawer* drawer = GetDrawer()) {
            drawer->RemoveText(textId_);
        }
        CloseAndRemove();
    }
}
