// Scene tests on a copy of the sample data: the headless kit in the game's 800 x 600 mode.
#pragma once

#include "DataTestSupport.h"
#include "SampleData.h"
#include "archive/ArchiveFileSystem.h"
#include "archive/ArchiveKey.h"
#include "framework/EventController.h"
#include "kit/headless.h"
#include "kit/kit.h"

#include <memory>

class SampleSceneTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        kit::headless::Use(1000);
        SetGraphMode(800, 600, 32, 60);
        CopySampleData();
    }
};

// A scene built by the test itself: a controller and the archive key, as the controller's start
// sets them before anything is loaded.
class ControlledSceneTest : public SampleSceneTest {
protected:
    void SetUp() override {
        SampleSceneTest::SetUp();
        controller_ = std::make_unique<EventControllerEx>();
        ASSERT_EQ(SetDXArchiveKeyString(HexToString(kArchiveKeyHex).c_str()), 0);
    }
    void TearDown() override {
        ArchiveLayerEnd();
        SetDXArchiveKeyString(nullptr);
        SetFileOperations(nullptr);
        controller_.reset();
        DataTest::TearDown();
    }
    std::unique_ptr<EventControllerEx> controller_;
};
