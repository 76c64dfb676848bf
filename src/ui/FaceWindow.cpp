/*
 * Shows one face picture inside a window of the "info" character; SetFace picks the picture and
 * its size, and DrawContents stretches it into place. The window's owner is set at construction.
 */
#include "ui/FaceWindow.h"

#include "data/AnimationUses.h"
#include "data/DXLImgIDTable.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "kit/kit.h"

namespace {
const AnimationUses kAnimations(u"info", {u"顔ウィンドウ"});
} // namespace

FaceWindow::FaceWindow(double x, double y, Sprite* owner)
    : GeneralWindow(CurrentMap.Get(), GetMessageDrawer(), x, y, -0.1, u"") {
    UseInfoCharacter();
    SetOwner(owner);
}

void FaceWindow::SetFace(const SpriteCharacter* character, const std::u16string& animation) {
    const DXLImgIDTable* picture = AnimationPicture(character, animation, 0);
    // With no picture the handle stays -1, and DrawContents then draws nothing.
    faceHandle_ = picture ? picture->handle : -1;
    int width = 0, height = 0;
    GetGraphSize(faceHandle_, &width, &height);
    // The face is stored at twice its pixel size: a 48 by 64 picture fills 96 by 128.
    faceWidth_ = static_cast<int32_t>(width * 2.0);
    faceHeight_ = static_cast<int32_t>(height * 2.0);
}

void FaceWindow::DrawContents(int32_t x, int32_t y) {
    if (faceHandle_ < 0) {
        return;
    }
    // The base passes y + 11; the face covers the frame from the window's own corner.
    const int32_t top = y - 11;
    DrawExtendGraph(x, top, x + faceWidth_, top + faceHeight_, faceHandle_, 1);
}
