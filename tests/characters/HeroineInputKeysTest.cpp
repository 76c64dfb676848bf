// The item and check keys that the windows and the heroine's input share: each follows its own
// entry of the key table, on the keyboard or on the joypad.
#include "DefaultKeysKit.h"
#include "framework/CommonUse.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"

namespace {

using InputKeys = DefaultKeysKit;

TEST_F(InputKeys, TheItemAndCheckKeysFollowTheirEntriesOfTheKeyTable) {
    struct Case {
        const char* what;
        int key;     // scan code held, or 0
        int32_t pad; // PadInputWord
        bool item, check;
    };
    const auto run = [](const Case& c) {
        kit::headless::ReleaseAllKeys();
        if (c.key != 0) {
            kit::headless::SetKey(c.key, true);
        }
        PadInputWord = c.pad;
        EXPECT_EQ(IsItemKeyDown(), c.item) << c.what;
        EXPECT_EQ(IsCheckKeyDown(), c.check) << c.what;
    };
    const Case defaults[] = {
        {"nothing", 0, 0, false, false},
        {"C", 0x2E, 0, true, false},
        {"V", 0x2F, 0, false, true},
        {"button 3", 0, 0x40, true, false},
        {"button 4 among others", 0, 0x1 | 0x10 | 0x80, false, true},
        {"Z and button 1 are neither", 0x2C, 0x10 | 0x20, false, false},
    };
    for (const Case& c : defaults) {
        run(c);
    }
    // The player binds the item display to A and button 1.
    KeyConfigKeys[2] = 0x1E;
    KeyConfigPadMasks[2] = 0x10;
    const Case rebound[] = {
        {"C no longer", 0x2E, 0, false, false},
        {"A", 0x1E, 0, true, false},
        {"button 1", 0, 0x10, true, false},
    };
    for (const Case& c : rebound) {
        run(c);
    }
}

} // namespace
