// The base of every enemy, boss and breakable block: a mover with a script part that binds its
// row of "敵情報" by its registered class name, runs the mode machine (appearance, free action,
// hit reaction, knock-down flight, death, after death, scripts), takes damage with the row's
// attribute multipliers, blinks while invincible, gives the player experience, lays its loot,
// stays inside the movable area and owns its hit-point meter. What an enemy does in each mode is
// left to the hooks of its class.
#pragma once

#include "data/ThreeTypesHolder.h"
#include "framework/Mover.h"
#include "script/TFCommandMoverCommon.h"

#include <cstdint>
#include <string>

class EnemyHpMeter;
struct EnemyInfo;

class EnemyBase : public Mover, public TFCommandMoverCommon {
public:
    enum EnemyMode : int32_t {
        Opening = 0,
        Move = 1,
        Dammage = 2,
        Down = 3,
        Dead = 4,
        AfterDead = 5,
        DropLoot = 6,
        Script = 7,
        Inactive = 8,
    };
    // Mover|Enemy, and Mover|EnemyDammage, which weapons do not ask for.
    static constexpr int32_t kGroupHittable = 0x88;
    static constexpr int32_t kGroupUnhittable = 0x108;
    static constexpr int32_t kStunPerHit = 60;

    EnemyBase();
    ~EnemyBase() override;

    // Shaken 2 pixels right and left on alternate frames of Dammage.
    void Draw(int32_t x, int32_t y, int32_t centerX, int32_t centerY, double scale, double angle,
              int32_t handle, int32_t transparent, int32_t turn) override;
    // A contact hit on the heroine attacks her.
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    // 0x108 while invincible, down, defeated or not yet on stage; 0x88 otherwise.
    int32_t GetSpriteGroup() const override;
    void Update() override;
    // Puts the enemy on stage: its meter and its row, or nothing at all while the ending runs.
    void InitOnStage() override;
    // Every hit costs at least 1 hit point; always taken.
    bool OnDammaged(Sprite* attacker, int32_t power) override;
    // The row's attack attribute bits.
    int32_t GetAttribute() const override;

    // ---- the hooks of each class ----
    virtual void OpeningStep(bool first, bool& done) = 0;
    virtual void MoveStep(bool first) = 0;
    virtual void DammageStep(bool first, bool& done) = 0;
    virtual void DownStep(bool first) = 0;
    virtual void DeadStep(bool first, bool& done, bool& removeAtOnce) = 0;
    virtual void AfterDeadStep(bool first) = 0;
    virtual std::u16string GetDisplayName() const = 0;
    // Files this frame's contact request against the heroine with the enemy's rectangles of kind.
    virtual void RegisterHitArea(int32_t kind);
    // Hurts the target with the row's attack power and marks the hit where it landed.
    virtual void AttackTarget(Mover* target, const HitInfo& info);

    // ---- the script part ----
    void StartEvent(const std::u16string& key, const std::u16string& label) override;
    void EndEvent() override;
    // The sprite commands, then "#exit" with its next_action_mode.
    bool DoPersonalCmd(TextFactoryCmdInfo& info) override;

    // ---- shared hook bodies ----
    static void StepDoneAtOnce(bool first, bool& done);
    static void NoOperation(bool first);
    void DammageImageStep(bool first);
    void StandbyImageStep(bool first);
    int32_t GetSpriteGroupInScripts() const;

    // Whether the enemy overlaps a Ridable sprite now.
    bool IsOnRidable();
    // Ends the knock-down flight: invincible for the row's count, back to Move.
    void LandFromDown();

    // Coins laid at death: drop_coin plus the floor when drop_coin is at least 1, else none.
    static int32_t CoinCount(const EnemyInfo& info, int32_t floor);

    EnemyMode GetMode() const { return mode_; }
    void SetMode(EnemyMode mode);
    bool IsFirstFrame() const { return firstFrame_; }
    const EnemyInfo* GetInfo() const { return info_; }
    double GetHp() const { return hp_; }
    double GetMaxHp() const;
    bool IsDefeated() const { return defeated_; }
    bool IsStageReady() const { return stageReady_; }
    int32_t GetHitStun() const { return hitStun_; }
    int32_t GetInvincibleCount() const { return invincibleCount_; }
    EnemyHpMeter* GetHpMeter() const { return hpMeter_; }
    void SetIgnoreMovableArea(bool on) { ignoreMovableArea_ = on; }
    bool IsIgnoringMovableArea() const { return ignoreMovableArea_; }

protected:
    // ---- the steps that the enemies share ----
    // The player heroine's foot point; the enemy's own without her.
    void HeroinePosition(double& x, double& y) const;
    // Direction 1 when the player heroine's x is at most the enemy's, else 0.
    void FaceHeroine();
    // Whether she stands behind the enemy's facing.
    bool IsHeroineBehind() const;
    enum class WalkResult { kMoved, kWall, kLedge };
    // One step of dx along the floor: a wall stops it before it moves; otherwise it settles on
    // the ground below, and past a ledge it steps back.
    WalkResult WalkStep(double dx);
    // The battle commands asked after action, every frame. An empty answer keeps the action;
    // with onlyWhenDifferent so does a row that answers the running action again. A still
    // figure (wait mode) asks nothing. True when the action was replaced (its counter reset).
    bool ChooseBattleAction(std::u16string& action, int32_t& counter, bool onlyWhenDifferent,
                            bool waitMode = false);
    // The blinking death: the visible flag inverted every frame, done after frames of them.
    bool BlinkingDeathStep(bool first, int32_t& counter, int32_t frames);
    // A reaction that holds the animation's first image, done after frames of them.
    bool HoldImageStep(bool first, const std::u16string& animation, int32_t& counter,
                       int32_t frames);
    // A sound effect by name, unless the enemy is out of view.
    void PlayEffectInView(const char16_t* name);
    // ---- for the classes with damage rules of their own (walls, traps) ----
    void SetHp(double hp) { hp_ = hp; }
    void SetInvincibleCount(int32_t count) { invincibleCount_ = count; }
    // Dead and defeated, with no experience and no defeat sound.
    void SetDefeatedQuietly();
    // The meter drains away and is forgotten.
    void DetachHpMeter();
    // A remaining meter is shown from the start of its display time.
    void ShowHpMeter();
    // Binds a row the enemy owns instead of the shared one (a spider changes its own values).
    void UseOwnInfo(EnemyInfo* info) { info_ = info; }

private:
    void StartDownFlight();
    void DownFlightStep();
    void KeepInsideMovableArea();
    void DropLootNow();

    int32_t shakePhase_ = 0;
    double hp_ = 0.0;
    EnemyInfo* info_ = nullptr;
    EnemyMode mode_ = Opening;
    bool firstFrame_ = true;
    int32_t hitStun_ = 0;
    int32_t invincibleCount_ = 0;
    double downVx_ = 0.0, downVy_ = 0.0;
    double downStartX_ = 0.0, downStartY_ = 0.0;
    bool defeated_ = false;
    EnemyHpMeter* hpMeter_ = nullptr;
    bool ignoreMovableArea_ = false;
    bool stageReady_ = false;
};

// A creation option of a generator row that counts as set when its integer is 1; an absent key
// leaves the flag as it was.
void ReadGeneratorFlag(const ParamMap& params, const std::u16string& key, bool& flag);
