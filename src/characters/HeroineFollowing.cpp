// The party line: each member replays what the heroine ahead of her did a few frames before,
// and a member's only need, her bowel.
#include "characters/Heroine.h"

#include "data/EasyModeSetting.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/ScenarioSceneServices.h"
#include "framework/SceneChange.h"
#include "kit/kit.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

constexpr double kSpacing = 32.0;
constexpr double kBehindLeader = 0.00001;

bool IsAttackMode(int32_t mode) {
    return mode >= Heroine::kStandAttack && mode <= Heroine::kJumpSnipeSkyAttack;
}

bool IsAirborneMode(int32_t mode) {
    return mode == Heroine::kJump ||
           (mode >= Heroine::kJumpAttack && mode <= Heroine::kJumpSnipeSkyAttack);
}

Heroine* PartyMemberAt(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= PartyList.size()) {
        return nullptr;
    }
    return std::next(PartyList.begin(), index)->Get();
}

} // namespace

void Heroine::PushPositionHistory() {
    history_.resize(kHistorySize);
    std::move_backward(history_.begin(), history_.end() - 1, history_.end());
    history_[0] = {GetX(), GetY(), GetZ(), actionMode_, GetDirection(), vy_, onRidable_};
}

void Heroine::ResetPositionHistory() {
    history_.assign(kHistorySize,
                    {GetX(), GetY(), GetZ(), actionMode_, GetDirection(), vy_, onRidable_});
}

void Heroine::IdleFacingPlayer(const std::u16string& animation, int32_t& counter,
                               int32_t framesPerImage) {
    if (const Heroine* player = PlayerHeroine) {
        SetDirection(player->GetX() <= GetX() ? 1 : 0);
    }
    if (GetCharacter()) {
        AnimateLoop(animation, counter, framesPerImage);
    }
}

void Heroine::FollowLeader() {
    if (actionMode_ == kCommandModeExecuting || !present_) {
        return;
    }
    Heroine* leader = partyIndex_ > 0 ? PartyMemberAt(partyIndex_ - 1) : nullptr;
    if (!leader || leader == this) {
        return;
    }
    const PositionRecord rec = leader->history_[kHistorySize - 1];
    // An attack runs to its end.
    if (!IsAttackMode(actionMode_)) {
        if (rec.actionMode == kCommandModeExecuting) {
            // She waits in her stand picture while the one ahead runs a script.
            OnStand(true);
            actionMode_ = kWait;
        } else {
            actionMode_ = leader->actionMode_ == kMove ? kMove : rec.actionMode;
        }
    }

    if (leader->GetY() == GetY()) {
        // At the same height she stops short of the leader's side and never pushes into her.
        const bool touching = HitChecker::Intersect(this, leader, 1, 1, leader->GetSpriteGroup(),
                                                    nullptr, std::nullopt, std::nullopt, 1.0);
        if (!touching) {
            const double target =
                leader->GetX() > GetX() ? leader->GetX() - kSpacing : leader->GetX() + kSpacing;
            SetX(GetX() + (target - GetX()) * 0.25);
        }
    } else {
        SetX(GetX() + (rec.x - GetX()) * 0.5);
    }

    if (!rec.onRidable) {
        SetY(rec.y);
    } else if (!IsAirborneMode(leader->actionMode_)) {
        // She rides the leader's platform, and so does the member behind her.
        SetY(leader->GetY());
        history_[0].onRidable = true;
    }
    SetZ(rec.z + kBehindLeader);
    SetDirection(rec.direction);
    vy_ = rec.vy;
    vx_ = rec.direction == 1 ? -1.0 : 1.0;
}

void Heroine::UpdateMemberNeed() {
    if (poo_ == 0.0) {
        // Every scene, and every relief, starts her somewhere in the lower third.
        poo_ = GetRandomUpTo(static_cast<int>(pooMax_ / 3.0));
    }
    const Heroine* player = PlayerHeroine;
    const bool playerInEvent = player && player->actionMode_ == kCommandModeExecuting;
    const bool down = IsDown();
    const bool easyBoss = GameDifficulty == 1 && ScenarioBossMode();
    if (playerInEvent || down || SceneChangePending || easyBoss) {
        return;
    }
    poo_ =
        std::clamp(poo_ + 0.01 * EasyModeMultipliers[kEasyPooIncMag], 0.0, std::max(pooMax_, 0.0));
}
