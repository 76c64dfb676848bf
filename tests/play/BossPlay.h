// What the boss rooms' play tests share: the flags and message windows they read, and a fixture
// that removes the slot it copied in and closes the defeat messages as they show.
#pragma once

#include "FieldScene.h"
#include "SlotLoad.h"

#include "data/GameFlagDef.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "ui/MessageWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

inline bool FlagSet(const char16_t* name) {
    const GameFlagDef* flags = CommonUse::GetGameFlagDef();
    return flags && IsFlagOn(GameFlags, flags->GetFlagID(name));
}

// Whether a message window on the map shows text holding part (any text for an empty part):
// an item's name may stand in a window of its own beside the story's.
inline bool AnyMessageHas(const std::u16string& part) {
    std::vector<Sprite*> windows;
    CurrentMap.Get()->CollectSpritesByType(windows, typeid(MessageWindow), true, false);
    for (Sprite* window : windows) {
        const std::u16string& text = static_cast<MessageWindow*>(window)->GetText();
        if (!text.empty() && text.find(part) != std::u16string::npos) {
            return true;
        }
    }
    return false;
}

class BossPlay : public FieldPlay {
protected:
    void TearDown() override {
        std::filesystem::remove("save00.dat");
        FieldPlay::TearDown();
    }
    void ExpectNoErrorLine() {
        const std::string log = TempDir::Read("gamelog.txt");
        EXPECT_EQ(log.find("error:"), std::string::npos) << log;
    }
    // After a boss's fall: the message is closed with Z (held two frames) as it shows.
    static void CloseMessages(int frame) {
        kit::headless::SetKey(SlotLoad::kScanZ, AnyMessageHas(u"") && frame % 8 < 2);
    }
};
