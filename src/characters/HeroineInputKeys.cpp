// The key tests of the heroine's input that the windows share.
#include "framework/CommonUse.h"
#include "framework/HeroineServices.h"

namespace {

constexpr int kItemKey = 2;
constexpr int kCheckKey = 3;

} // namespace

bool IsItemKeyDown() {
    return CommonUse::IsConfiguredButtonDown(kItemKey);
}

bool IsCheckKeyDown() {
    return CommonUse::IsConfiguredButtonDown(kCheckKey);
}
