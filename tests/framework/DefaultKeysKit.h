// The headless kit with the default key table and an idle joypad around each test, so that a
// test that changes the keys leaves none of it to the next.
#pragma once

#include "../kit/HeadlessKit.h"
#include "framework/CommonUse.h"
#include "framework/Globals.h"

class DefaultKeysKit : public HeadlessKit {
protected:
    void SetUp() override {
        HeadlessKit::SetUp();
        CommonUse::SetDefaultKeyConfig();
        PadInputWord = 0;
    }
    void TearDown() override {
        PadInputWord = 0;
        CommonUse::SetDefaultKeyConfig();
        HeadlessKit::TearDown();
    }
};
