/*
 * A caption window whose one text lives in the message drawer. The text is hidden when the window
 * is made, shown once the window has opened, hidden again by either close, and removed from the
 * drawer on destruction.
 */
#include "ui/TitleWindow.h"

#include "data/AnimationUses.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "ui/MessageDrawer.h"

namespace {
const AnimationUses kAnimations(u"info", {u"タイトルウィンドウ"});
} // namespace

TitleWindow::TitleWindow(const std::u16string& text)
    : GeneralWindow(CurrentMap.Get(), GetMessageDrawer(), 300, 108, -0.1, u"") {
    UseInfoCharacter();
    if (MessageDrawer* drawer = GetDrawer()) {
        // The text sits 10 pixels inside the window's corner with a slightly smaller z, which puts
        // it in front of the frame.
        drawer->AddText(textId_, text, this, 16, GetMap(), 16, 255, 255, 255, 6, GetX() + 10,
                        GetY() + 10, GetZ() - 0.0001);
        // Hidden here so the text does not appear before OnOpened, while the window is still
        // opening.
        drawer->SetShown(textId_, false);
    }
}

TitleWindow::~TitleWindow() {
    if (RefObjCleaner::IsBegun()) {
        if (MessageDrawer* drawer = GetMessageDrawer()) {
            drawer->RemoveText(textId_);
        }
    }
}

void TitleWindow::SetTextShown(bool shown) {
    if (MessageDrawer* drawer = GetDrawer()) {
        drawer->SetShown(textId_, shown);
    }
}

void TitleWindow::OnOpened() {
    SetTextShown(true);
}

void TitleWindow::Close() {
    // Both close paths let the base close first and then hide the text.
    GeneralWindow::Close();
    SetTextShown(false);
}

void TitleWindow::CloseImmediately() {
    GeneralWindow::CloseImmediately();
    SetTextShown(false);
}
