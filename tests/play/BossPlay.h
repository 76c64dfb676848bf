// What the boss rooms' play tests share: the flags and message windows they read, and a fixture
// that removes the slot it copied in and closes the defeat messages as they show.
#pragma once

#include "FieldScene.h"
#include "SlotLoad.h"

#include "data/GameFlagDef.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "ui/MessageWindow.h"
#include "world/FacilitySteelDoor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline bool FlagSet(const char16_t* name) {
    const GameFlagDef* flags = CommonUse::GetGameFlagDef();
    return flags && IsFlagOn(GameFlags, flags->GetFlagID(name));
}

// Whether a message window on the map shows text holding part (any text for an empty part):
// an item's name may stand in a window of its own beside the story's. A closed window's last text
// does not count.
inline bool AnyMessageHas(const std::u16string& part) {
    std::vector<Sprite*> windows;
    CurrentMap.Get()->CollectSpritesByType(windows, typeid(MessageWindow), true, false);
    for (Sprite* window : windows) {
        const auto* message = static_cast<MessageWindow*>(window);
        const std::u16string& text = message->GetText();
        if (!text.empty() && message->GetState() != GeneralWindow::kClosed &&
            text.find(part) != std::u16string::npos) {
            return true;
        }
    }
    return false;
}

// The boss-mode one of a kind of enemy on the map (a floor's guard), not the roaming ones; null
// where none is.
template <class T> T* BossModeOnMap() {
    std::vector<Sprite*> found;
    if (MapBase* map = CurrentMap.Get()) {
        map->CollectSpritesByType(found, typeid(T), true, false);
    }
    for (Sprite* sprite : found) {
        if (auto* enemy = static_cast<T*>(sprite); enemy->IsBossMode()) {
            return enemy;
        }
    }
    return nullptr;
}

class BossPlay : public SlotPlay {
protected:
    // After a boss's fall: the message is closed with Z (held two frames) as it shows.
    static void CloseMessages(int frame) {
        kit::headless::SetKey(SlotLoad::kScanZ, AnyMessageHas(u"") && frame % 8 < 2);
    }

    // A boss's fall as a frame hook sees it: the test sets felledAt as it fells the boss; then
    // the frame its defeat message shows (holding messagePart, any text for an empty part) and
    // the frame its flag is set.
    struct FallWatch {
        const char16_t* flag;
        std::u16string messagePart;
        int felledAt = -1, messageAt = -1, flagAt = -1;

        // Every frame on stage; after the fall the message is closed as it shows, Z timed by
        // clock. True on the frame the message first shows.
        bool Step(int t, int clock) {
            bool showed = false;
            if (felledAt >= 0) {
                if (messageAt < 0 && AnyMessageHas(messagePart)) {
                    messageAt = t;
                    showed = true;
                }
                CloseMessages(clock);
            }
            if (flagAt < 0 && FlagSet(flag)) {
                flagAt = t;
            }
            return showed;
        }
        // The defeat script runs 120 frames after the death's own frames, shows its message and
        // sets the flag.
        void ExpectDefeatScript(int deathFrames) const {
            ASSERT_GE(felledAt, 0);
            ASSERT_GE(messageAt, 0) << "no defeat message";
            EXPECT_GE(messageAt - felledAt, deathFrames + 120);
            EXPECT_GE(flagAt, 0);
        }
    };

    // The steel door that closes a boss room: its height 30 frames on stage, and whether it has
    // risen by its full rise since the boss's flag was set.
    struct SteelDoorRise {
        double closedY = 0.0;
        bool risen = false;

        // Every frame on stage; true on the frame it is first seen risen.
        bool Step(int t, bool flagSet) {
            auto* door = FirstOnMap<FacilitySteelDoor>();
            if (door && t == 30) {
                closedY = door->GetY();
            }
            if (flagSet && door && !risen &&
                door->GetY() <= closedY - FacilitySteelDoor::kRise + 1) {
                risen = true;
                return true;
            }
            return false;
        }
    };
};
