// A caption above a menu, opened and closed by the menu that made it.
#pragma once

#include "ui/GeneralWindow.h"

class TitleWindow : public GeneralWindow {
public:
    explicit TitleWindow(const std::u16string& text);
    ~TitleWindow() override;

    void Close() override;
    void CloseImmediately() override;
    void OnOpened() override;
    void GetFramePictureName(std::u16string& name) override { name = u"タイトルウィンドウ"; }

    RefObjId GetTextId() const { return textId_; }

private:
    void SetTextShown(bool shown);

    RefObjId textId_;
};
