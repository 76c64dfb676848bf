// Until the main loop exists: open the window and draw a test pattern until it is closed.
#include "kit/kit.h"

int main() {
    SetWindowIconResource(101);
    if (ChangeWindowMode(1) == -1 || SetGraphMode(800, 600, 32, 60) == -1 ||
        SetMainWindowText(u"Quillmarsh ver1.3.1") == -1) {
        return 0;
    }
    if (DxLib_Init() == -1) {
        return 1;
    }
    SetWindowUserCloseEnableFlag(0);
    for (int frame = 0; !PollCloseRequest(1) && !IsKeyDown(0x01); ++frame) {
        SetDrawScreen(kScreenBack);
        ClearDrawScreen();
        for (int i = 0; i < 8; ++i) {
            FillRectangle(i * 100, 0, i * 100 + 100, 300,
                          PackColor(i & 1 ? 255 : 0, i & 2 ? 255 : 0, i & 4 ? 255 : 0));
        }
        DrawCircleShape(400 + (frame % 200) - 100, 450, 60, PackColor(255, 200, 0));
        DrawRectangle(100, 350, 700, 550, PackColor(255, 255, 255));
        SetDrawBlendMode(kBlendAlpha, 128);
        FillRectangle(200, 200, 600, 400, PackColor(0, 0, 255));
        SetDrawBlendMode(kBlendNone, 0);
        PresentFrame();
        WaitMilliseconds(33);
    }
    DxLib_End();
    return 1;
}
