// The heroine's action modes, by the values "HeroineActionModeDefClass" gives them in its order.
// Her mode machine runs on them; the items read them to tell a throw made squatting.
#pragma once

#include <cstdint>

namespace HeroineMode {
enum ActionMode : int32_t {
    kStand = 0,
    kMove = 1,
    kJump = 2,
    kSquat = 3,
    kSquatStand = 4,
    kStandAttack = 5,
    kSquatAttack = 6,
    kSnipeAirAttack = 7,
    kJumpAttack = 8,
    kJumpSnipeGroundAttack = 9,
    kJumpSnipeSkyAttack = 10,
    kDammage = 11,
    kHp0Down1 = 12,
    kHp0Down2 = 13,
    kHungryDown = 14,
    kPeePooDown = 15,
    kGameOver = 16,
    kCommandModeExecuting = 17,
    kWait = 18,
};
} // namespace HeroineMode
