// A lift: a block that, once its game flag or a script's "start_move" starts it, moves up and
// down between the map's turn chips and carries the heroine standing on it.
#pragma once

#include "enemies/EnemyBase.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>

class EnemyFlyingBlock : public EnemyBase, public InstanceGenerator {
public:
    static constexpr double kOffsetY = -16.0;
    static constexpr double kDepth = 0.00001;
    static constexpr double kSpeed = 2.0;
    // Her feet stand this far below the block's position, on its top edge.
    static constexpr double kRideOffset = 4.0;

    EnemyFlyingBlock();

    // ActionableInCommandMode and Ridable on top of the base's groups.
    int32_t GetSpriteGroup() const override;
    // It touches nobody.
    void OnHit(const std::vector<Sprite*>&, const std::vector<HitInfo>&,
               RefObj<SendValue>) override {}
    void ReceiveShortCommand(const std::u16string& command,
                             const ThreeTypesHolder& parameter) override;

    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override;
    void DownStep(bool first) override { NoOperation(first); }
    // It stays, showing itself, and never goes.
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override { NoOperation(first); }
    std::u16string GetDisplayName() const override { return u""; }

    void StartMoving();
    bool IsMoving() const { return moving_; }
    double GetSpeed() const { return vy_; }

private:
    void ShowBlock();
    // Whether the cell under its position on the placement layer shows the turn chip; never
    // outside the map or on a map without that layer.
    bool IsOnTurnChip() const;
    void CarryRider();

    bool moving_ = false;
    double vy_ = 0.0;
    int32_t imageIndex_ = 0;
};
