/*
 * Shows the heroine's coin count as a number inside a fully opaque info-style window that is open
 * as soon as it is built.
 */
#include "ui/CoinWindow.h"

#include "data/AnimationUses.h"
#include "framework/CommonUse.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/MapBase.h"

namespace {
const AnimationUses kAnimations(u"info", {u"コイン"});
} // namespace

CoinWindow::CoinWindow(double x, double y, Heroine* heroine)
    : GeneralWindow(CurrentMap.Get(), GetMessageDrawer(), x, y, -0.1, u""), heroine_(heroine) {
    UseInfoCharacter();
    SetAlpha(255);
    OpenImmediately();
}

void CoinWindow::DrawContents(int32_t x, int32_t y) {
    // Nothing is drawn without a heroine. The number starts 32 pixels right of the content origin.
    if (heroine_) {
        CommonUse::DrawNumber(HeroineCoins(*heroine_), x + 32, y);
    }
}
