// The key tests of the heroine's input that the windows share.
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "kit/kit.h"

namespace {

constexpr int kItemKey = 2;
constexpr int kCheckKey = 3;

} // namespace

bool IsConfiguredKeyDown(int entry) {
    return IsKeyDown(KeyConfigKeys[entry]) == 1 || (PadInputWord & KeyConfigPadMasks[entry]) != 0;
}

bool IsItemKeyDown() {
    return IsConfiguredKeyDown(kItemKey);
}

bool IsCheckKeyDown() {
    return IsConfiguredKeyDown(kCheckKey);
}
