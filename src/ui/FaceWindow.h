// A face picture beside a message; its message window shows and hides it.
#pragma once

#include "ui/GeneralWindow.h"

class FaceWindow : public GeneralWindow {
public:
    FaceWindow(double x, double y, Sprite* owner);

    // The first frame of the character's animation (definition 0 when it has none), shown at
    // twice its size.
    void SetFace(const SpriteCharacter* character, const std::u16string& animation);
    void DrawContents(int32_t x, int32_t y) override;
    void GetFramePictureName(std::u16string& name) override { name = u"顔ウィンドウ"; }

    int32_t GetFaceHandle() const { return faceHandle_; }

private:
    // No picture until SetFace gives one.
    int32_t faceHandle_ = -1;
    int32_t faceWidth_ = 0;
    int32_t faceHeight_ = 0;
};
