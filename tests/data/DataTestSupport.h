// What the data tests share: a temporary working folder, the process end turned into an
// exception, and the log lines without their time stamps.
#pragma once

#include "GameKeys.h"
#include "GameLogLines.h"
#include "TempDir.h"
#include "base/Log.h"
#include "base/StringUtility.h"
#include "data/TaskListFactory.h"
#include "framework/EventController.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "writers/ContainerWriter.h"

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

struct ProcessEnded : std::runtime_error {
    ProcessEnded() : std::runtime_error("EndProcess") {}
};

class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetEndProcessHook([] { throw ProcessEnded(); });
    }
    void TearDown() override {
        SetEndProcessHook(nullptr);
        if (clearStore_) {
            CommonStore.Clear();
        }
    }

    // The lines of "gamelog.txt", each without its "[date time] " stamp.
    static std::vector<std::string> LogLines() { return GameLogLines(); }

    // Writes the entries as "data\\common.dat" with the tools' writer and fills CommonStore from
    // it; TearDown empties the store again.
    void LoadCommonStore(const std::vector<writers::TextEntry>& entries) {
        std::filesystem::create_directories("data");
        ASSERT_TRUE(writers::WriteContainer("data/common.dat", entries));
        CommonStore.Clear();
        CommonStore.Load(u"data\\common.dat", HexToString(kDataKeyHex));
        CommonStore.Convert(1);
        clearStore_ = true;
    }
    // Table rows as stored: the statements joined by the two-backslash separator.
    static std::u16string Rows(const std::vector<std::u16string>& statements) {
        std::u16string body;
        for (size_t i = 0; i < statements.size(); ++i) {
            body += (i == 0 ? u"" : u"\\\\") + statements[i];
        }
        return body;
    }

    TempDir dir_;
    bool clearStore_ = false;
};

// A running game controller (for the data key and the file cache) in the fresh folder.
class ControllerTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        kit::headless::Use(1000);
        SetGraphMode(800, 600, 32, 60);
        controller_ = std::make_unique<EventControllerEx>();
    }
    void TearDown() override {
        controller_.reset();
        DataTest::TearDown();
    }

    std::unique_ptr<EventControllerEx> controller_;
};
