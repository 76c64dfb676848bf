// The icons of the player's equipped weapon (left) and protector (right), in a window that is
// open from the start.
#pragma once

#include "ui/GeneralWindow.h"

class EquipShowingWindow : public GeneralWindow {
public:
    // The screen row of its top edge, the highest of the status display.
    static constexpr int32_t kStatusDisplayTop = 520;

    EquipShowingWindow();

    void DrawContents(int32_t x, int32_t y) override;
    void GetFramePictureName(std::u16string& name) override { name = u"装備表示"; }
};
