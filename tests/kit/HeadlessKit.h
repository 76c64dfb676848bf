// A headless kit started for one test and ended after it.
#pragma once

#include "kit/headless.h"
#include "kit/kit.h"

#include <gtest/gtest.h>

class HeadlessKit : public ::testing::Test {
protected:
    // Every test begins with the clock at 1000 ms; tests that need another start call Stop and
    // then Start.
    void SetUp() override { Start(1000); }
    void TearDown() override { Stop(); }

    void Start(uint32_t startMs) {
        kit::headless::Use(startMs);
        // kit::headless::Use runs before SetGraphMode and DxLib_Init, and running_ is set only
        // after both return 0.
        ASSERT_EQ(SetGraphMode(800, 600, 32, 60), 0);
        ASSERT_EQ(DxLib_Init(), 0);
        running_ = true;
    }
    // Clears the hooks, logs, input and any pending close request even when the kit is not
    // running. DxLib_End runs only while running_ is set, so a Stop before TearDown ends the kit
    // once.
    void Stop() {
        kit::headless::ClearFailures();
        kit::headless::StopRecording();
        kit::headless::TakeCallLog();
        kit::headless::RecordSoundLog(false);
        kit::headless::ReleaseAllKeys();
        kit::headless::SetPad(0);
        kit::headless::OnWait(nullptr);
        kit::headless::OnPresent(nullptr);
        PollCloseRequest(1);
        if (running_) {
            DxLib_End();
            running_ = false;
        }
    }
    // One pixel of a screen as 0xRRGGBB.
    static uint32_t Pixel(int screen, int x, int y) {
        int w = 0;
        auto px = kit::headless::ReadScreen(screen, &w);
        // Indexes the row-major pixels with the width from ReadScreen; at() throws for a point
        // past the end.
        return px.at(static_cast<size_t>(y) * w + x);
    }

    bool running_ = false;
};
