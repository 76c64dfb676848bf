// The name of the scene, shown for a moment when a scenario scene starts: the window opens,
// shows the text until its 60th frame, then closes and removes itself.
#pragma once

#include "ui/GeneralWindow.h"

class FloorShowingWindow : public GeneralWindow {
public:
    explicit FloorShowingWindow(const std::u16string& text);

    void Update() override;
    void OnOpened() override;
    void GetFramePictureName(std::u16string& name) override { name = u"フロア表示ウィンドウ"; }

    RefObjId GetTextId() const { return textId_; }

private:
    RefObjId textId_;
    int32_t frames_ = 0;
};
