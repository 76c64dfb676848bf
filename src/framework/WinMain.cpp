/*
 * Sets up the window, and each failing step logs and returns 0 before anything else runs. Once all
 * pass, stale save temporaries are removed, the controller starts with the first scene, and 1 is
 * returned after Start comes back.
 */
#include "framework/WinMain.h"

#include "base/Log.h"
#include "base/WideFormat.h"
#include "framework/EventController.h"
#include "framework/SaveFile.h"
#include "kit/kit.h"

int WinMain() {
    SetWindowIconResource(101);
    if (ChangeWindowMode(1) == -1) {
        LogError(u"WinMain  ChangeWindowMode エラー");
        return 0;
    }
    if (SetGraphMode(800, 600, 32, 60) == -1) {
        LogError(u"WinMain  SetGraphMode エラー");
        return 0;
    }
    std::u16string caption = FormatWide(u"Quillmarsh ver%s", u"1.3.1");
    TruncateUnits(caption, 255);
    if (SetMainWindowText(caption.c_str()) == -1) {
        LogError(u"WinMain  SetMainWindowText エラー");
        return 0;
    }
    RemoveStaleSaveTemporaries();
    EventControllerEx controller;
    controller.Start(&CreateFirstScene);
    return 1;
}
