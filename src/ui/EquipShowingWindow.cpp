/*
 * Shows the player heroine's equipped weapon and protector as icons in a window that is fully open
 * as soon as it is built. No icon is drawn while there is no player heroine.
 */
#include "ui/EquipShowingWindow.h"

#include "data/AnimationUses.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/MapBase.h"
#include "kit/kit.h"

namespace {

const AnimationUses kAnimations(u"info", {u"装備表示"});

void DrawIcon(const ItemBase* item, int32_t x, int32_t y) {
    if (item) {
        // The icon is centred on (x, y) and drawn at twice its size.
        DrawImageRotated(x, y, 2.0, 0.0, ItemIconHandle(*item), 1, 0);
    }
}

} // namespace

EquipShowingWindow::EquipShowingWindow()
    : GeneralWindow(CurrentMap.Get(), GetMessageDrawer(), 640, kStatusDisplayTop, -0.1, u"") {
    UseInfoCharacter();
    // Full opacity replaces the base window's 200.
    SetAlpha(255);
    OpenImmediately();
}

void EquipShowingWindow::DrawContents(int32_t x, int32_t y) {
    if (PlayerHeroine) {
        DrawIcon(HeroineWeapon(*PlayerHeroine), x + 36, y + 31);
        DrawIcon(HeroineProtector(*PlayerHeroine), x + 114, y + 31);
    }
}
