/*
 * Implements the window state machine: Open and Close reset a counter, Update advances it, and
 * after ten updates the state settles and the OnOpened or OnClosed hook runs. Draw stretches the
 * frame vertically during the transitions and calls DrawContents only when open. The title is a
 * text entry in the message drawer, repositioned every update to follow the window.
 * AnimationPicture is the shared way windows, meters and balloons fetch a picture by animation
 * name and frame.
 */
#include "ui/GeneralWindow.h"

#include "base/Log.h"
#include "data/SpriteCharacter.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "kit/kit.h"
#include "ui/MessageDrawer.h"

namespace {

constexpr int32_t kAnimationFrames = 10;
constexpr double kTitleDepth = 0.0001;

} // namespace

const DXLImgIDTable* AnimationPicture(const SpriteCharacter* character,
                                      const std::u16string& animation, size_t frame) {
    const AnimationInformation& info = character
                                           ? character->GetAnimation(animation)
                                           : AnimationInformationTable::getVal(nullptr, animation);
    // A frame past the animation's end falls back to definition number 0.
    const int32_t number = frame < info.FrameCount() ? info.definitionNumbers[frame] : 0;
    const SpriteDefinition* definition = character ? character->GetDefinition(number) : nullptr;
    return definition ? &definition->image : nullptr;
}

GeneralWindow::GeneralWindow(MapBase* map, MessageDrawer* drawer, double x, double y, double z,
                             const std::u16string& title)
    : map_(map), drawer_(drawer) {
    SetX(x);
    SetY(y);
    SetZ(z);
    SetAlpha(200);
    SetTitle(title);
}

GeneralWindow::~GeneralWindow() {
    // When the registry is ending, or the scene's drawer went first, the drawer is left alone.
    if (RefObjCleaner::IsBegun() && drawer_ && drawer_ == GetMessageDrawer()) {
        drawer_->RemoveText(titleId_);
    }
}

void GeneralWindow::UseInfoCharacter() {
    SetCharacter(FindSpriteCharacter(u"info"));
    SetScale(2.0);
}

void GeneralWindow::SetTitle(const std::u16string& title) {
    if (!drawer_) {
        return;
    }
    // The first call creates the text entry; later calls only change its wording. The position is
    // set in both cases, a hair in front of the window.
    if (titleId_.IsNone()) {
        drawer_->AddText(titleId_, title, this, 16, map_, 10, 255, 255, 255, 6, GetX(), GetY(),
                         GetZ() - kTitleDepth);
    } else {
        drawer_->SetText(titleId_, title);
    }
    drawer_->SetPosition(titleId_, GetX(), GetY(), GetZ() - kTitleDepth);
}

void GeneralWindow::SetTitleShown(bool shown) {
    if (drawer_) {
        drawer_->SetShown(titleId_, shown);
    }
}

void GeneralWindow::Open() {
    state_ = kOpening;
    // Opening starts from counter 0, so the open state comes after ten updates.
    counter_ = 0;
    SetTitleShown(true);
}

void GeneralWindow::Close() {
    state_ = kClosing;
    counter_ = 0;
}

void GeneralWindow::OpenImmediately() {
    state_ = kOpen;
    // Showing the window at once skips the stretch but still runs the OnOpened hook.
    SetTitleShown(true);
    OnOpened();
}

void GeneralWindow::CloseImmediately() {
    FinishClosing();
}

void GeneralWindow::FinishClosing() {
    // The order matters: the hook runs while the window is still on its map, and the window is
    // removed last, only when CloseAndRemove asked for it.
    SetTitleShown(false);
    state_ = kClosed;
    OnClosed();
    if (removeOnClose_ && map_) {
        map_->RemoveSprite(this);
    }
}

void GeneralWindow::CloseAndRemove() {
    Close();
    removeOnClose_ = true;
}

void GeneralWindow::Update() {
    if (drawer_ && !titleId_.IsNone()) {
        // The title follows the window even while it is open or closed.
        drawer_->SetPosition(titleId_, GetX(), GetY(), GetZ() - kTitleDepth);
    }
    if (framePictureName_.empty()) {
        GetFramePictureName(framePictureName_);
    }
    if (state_ == kOpen || state_ == kClosed) {
        return;
    }
    // The counter reaches kAnimationFrames on the tenth call after Open or Close.
    if (++counter_ < kAnimationFrames) {
        return;
    }
    if (state_ == kOpening) {
        state_ = kOpen;
        OnOpened();
    } else {
        FinishClosing();
    }
}

void GeneralWindow::Draw(int32_t, int32_t, int32_t, int32_t, double, double, int32_t, int32_t,
                         int32_t) {
    if (state_ == kClosed || framePictureName_.empty()) {
        return;
    }
    const DXLImgIDTable* picture = AnimationPicture(GetCharacter(), framePictureName_, 0);
    const int32_t handle = picture ? picture->handle : -1;
    const int32_t w = picture ? picture->width : 0, h = picture ? picture->height : 0;
    const auto x = static_cast<int32_t>(GetX()), y = static_cast<int32_t>(GetY());
    // The blend mode is saved and restored so that the window's alpha does not leak into later
    // drawing.
    int savedMode = 0, savedParam = 0;
    if (GetDrawBlendMode(&savedMode, &savedParam) == -1) {
        LogError(u"GeneralWindow::Draw GetDrawBlendMode error");
    }
    if (SetDrawBlendMode(kBlendAlpha, GetAlpha()) == -1) {
        LogError(u"GeneralWindow::Draw SetDrawBlendMode error 1");
    }
    const double scale = GetScale();
    if (state_ == kOpen) {
        DrawImageRotatedAbout(x, y, 0, 0, scale, 0.0, handle, 1, 0);
    } else {
        // Opening divides the height by 10 - counter: counter 1 gives 1/9 of the height and
        // counter 9 the full height. Closing divides by the counter itself, so the frame shrinks.
        // A divisor of 0 becomes 1.
        int32_t divisor = state_ == kOpening ? kAnimationFrames - counter_ : counter_;
        if (divisor <= 0) {
            divisor = 1;
        }
        DrawExtendGraph(x, y, x + static_cast<int32_t>(w * scale),
                        y + static_cast<int32_t>(h * scale / divisor), handle, 1);
    }
    if (SetDrawBlendMode(savedMode, savedParam) == -1) {
        LogError(u"GeneralWindow::Draw SetDrawBlendMode error 2");
    }
    if (state_ == kOpen) {
        // The contents start 11 pixels below the frame's top edge.
        DrawContents(x, y + 11);
    }
}
