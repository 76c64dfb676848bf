// The heroine's coin count, in a window that is open from the start and never animates.
#pragma once

#include "ui/GeneralWindow.h"

class Heroine;

class CoinWindow : public GeneralWindow {
public:
    CoinWindow(double x, double y, Heroine* heroine);

    void DrawContents(int32_t x, int32_t y) override;
    void GetFramePictureName(std::u16string& name) override { name = u"コイン"; }

private:
    Heroine* heroine_;
};
