// The base of the player and the party members: a mover that runs her action-mode machine once a
// frame (the player's keys choose the mode, gravity and the map's collision move her, and each
// mode calls a hook that the subclass fills with its animations and attacks), and carries her
// meters, owned items and equipment, the camera that follows the player, a five-entry history of
// her positions for the member behind her, and her script part, which runs story events while she
// is in the command mode.
#pragma once

#include "base/RefObj.h"
#include "data/DataHangar.h"
#include "data/HeroineMode.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/Mover.h"
#include "script/TFCommandMoverCommon.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class ItemBase;
class MapScenarioCommon;

class Heroine : public Mover, public TFCommandMoverCommon {
public:
    // HeroineActionModeDefClass values, shared with the items.
    using enum HeroineMode::ActionMode;
    // InputState bits.
    static constexpr int32_t kInputDown = 1;
    static constexpr int32_t kInputLeft = 2;
    static constexpr int32_t kInputRight = 4;
    static constexpr int32_t kInputUp = 8;
    static constexpr double kGravity = 0.75;
    // A hit's knock-back: she flies up and away from the attacker at these speeds until she
    // lands; the data checker keeps every map's arrivals out of its reach of the exits.
    static constexpr double kKnockBackX = 5.0;
    static constexpr double kKnockBackY = -8.0;
    static constexpr int32_t kDefaultItemCapacity = 56;
    static constexpr double kDefaultMaximum = 100.0;
    static constexpr size_t kHistorySize = 5;

    // One entry of her position history, newest first.
    struct PositionRecord {
        double x = 0.0, y = 0.0, z = 0.0;
        int32_t actionMode = kStand;
        int32_t direction = 0;
        double vy = 0.0;
        bool onRidable = false;
    };

    // The player publishes herself in PlayerHeroine and takes the running scene's event class
    // name; meters, level and speeds come with RestoreState.
    explicit Heroine(bool isPlayer);
    ~Heroine() override;

    // ---- Sprite and Mover overrides ----
    // Player only: her place, needs and status in the top left corner.
    void DrawDebugInfo() override;
    int32_t GetSpriteGroup() const override { return GetGroupBits(); }
    // The mode machine, then the player's item hooks, blinking, need limits and needs.
    void Update() override;
    // Runs once before her first update: RestoreState.
    void InitOnStage() override { OnAdded(); }

    // ---- her own virtual operations ----
    virtual void ResetPee();
    virtual void ResetPoo();
    // The meters to their maxima: hit points, water and food full, bladder and bowel empty,
    // and the bladder and bowel increase flags cleared.
    virtual void FullRecovery();
    // The scene-start restore from the records the scene change carries.
    virtual void RestoreState();
    virtual void GetMoveSpeeds(double& walk, double& jump) = 0;
    virtual void GetEventListName(std::u16string& name) = 0;
    // The mode hooks: first is set in the frame the mode began; done and cancel are out flags the
    // caller clears first.
    virtual void OnStand(bool first) = 0;
    virtual void OnMove(bool first) = 0;
    virtual void OnJump(bool first) = 0;
    virtual void OnLand() {}
    virtual void OnSquat(bool first, bool& done) = 0;
    virtual void OnSquatStand(bool first, bool& done) = 0;
    virtual void OnStandAttack(bool first, bool& cancelAllowed, bool& done) = 0;
    virtual void OnSquatAttack(bool first, bool& cancelAllowed, bool& done) = 0;
    virtual void OnSnipeAirAttack(bool first, bool& cancelAllowed, bool& done) = 0;
    virtual void OnJumpAttack(bool first, bool& cancelAllowed) = 0;
    virtual void OnJumpSnipeGroundAttack(bool first, bool& cancelAllowed) = 0;
    virtual void OnJumpSnipeSkyAttack(bool first, bool& cancelAllowed) = 0;
    virtual void OnDammage(bool first) = 0;
    virtual void OnHp0Down1(bool first) = 0;
    virtual void OnHp0Down2(bool first, bool& done) = 0;
    virtual void OnHungryDown(bool first, bool waterEmpty, bool foodEmpty, bool& done) = 0;
    virtual void OnPeePooDown(bool first, bool bladderFull, bool bowelFull, bool& done) = 0;
    // The player's per-frame thirst, hunger, bladder and bowel.
    virtual void UpdateNeeds();

    // ---- the script part ----
    // The command mode and her script; the player holds the map in the event mode meanwhile.
    void StartEvent(const std::u16string& key, const std::u16string& label) override;
    // Back to Stand, from its first frame; the player lets the map go.
    void EndEvent() override;
    // The sprite command set first; its frame-ending commands hand back to the base set, so that
    // a base command after a finished "#action" runs in the same frame.
    bool DoPersonalCmd(TextFactoryCmdInfo& info) override;

    // ---- operations ----
    void OnAdded() { RestoreState(); }
    // A new member's status: her class name, level 1, no experience, plain multipliers, maxima
    // of 100, no coins, room for 56 items, then fully recovered.
    void ResetStatus();
    // Player 13 (Heroine), or 14 (HeroineDammage) while hurt, down, in a script or invincible;
    // members 12.
    int32_t GetGroupBits() const;
    bool IsDown() const;
    // The camera of the current map toward her by 1/divisor of the way, 80 pixels above her
    // feet, inside the scenario map's camera limits.
    void UpdateCamera(int32_t divisor);
    void UpdateHeldToolFlags();
    std::u16string GetClassName() const { return className_; }

    const std::list<RefObj<ItemBase>>& GetItemList() const { return items_; }
    // An empty handle ends the process. Refused (onFailure) while she is down or her list holds
    // her capacity; else appended (onSuccess).
    void AddItem(ItemCallback onSuccess, ItemCallback onFailure, void* context,
                 RefObj<ItemBase> item);
    // Takes the entry out of the list and empties the equipment slot that held it; the item
    // lives until the end of her next update.
    void RemoveItem(ItemBase* item);
    // The player's entry that holds old gets new in its place; old lives to the end of her
    // update.
    void ReplaceItem(ItemBase* old, RefObj<ItemBase> item);

    // ---- meters, damage and level (HeroineStatus.cpp) ----
    // Each adds and clamps the meter into [0, its maximum]; the ratios are of the maximum.
    void AddHp(double value);
    void AddWater(double value);
    void AddFood(double value);
    void AddHpRatio(double ratio);
    void AddWaterRatio(double ratio);
    void AddFoodRatio(double ratio);
    // Heroine::TakeDamage. A hit: the player is knocked back and hurt; a member, or the player
    // whose game over runs, ignores it. Always taken.
    bool OnDammaged(Sprite* attacker, int32_t power) override;
    // What the hit costs her after defence, the protector's guard (physical attacks only) and
    // the items' hooks: at least 1. attacker is null when the one who hit is not a Mover.
    void ApplyDamage(Mover* attacker, int32_t power);
    // Credits the player heroine, whoever is asked, with a defeated enemy's experience.
    void GainExperience(int32_t enemyLevel, double hpStatusUp, double attackPowerStatusUp);
    // Levels up while the experience reaches ten times the level she had on entry.
    void LevelUp();

    // ---- the game over (HeroineGameOver.cpp) ----
    // The player's game over: the game-over scene over the running map, and its picture.
    void StartGameover();
    // In GameOver once the picture is done, a new press of the decide key goes back to the
    // field with the party.
    void HandleGameOverInput();

    // ---- her keys and her own script commands (HeroineInput.cpp, HeroineCommands.cpp) ----
    // The sprite that lets the player skip a scripted scene (HeroineInput.h).
    class SceneSkipChecker;
    // The player's keys of this frame: her mode and speeds, the item window, and the way back
    // from a game over.
    void HandleInput();
    // "#exit": her event ends and she goes on in the mode, from its first frame when first is
    // set.
    void ExitEvent(int32_t mode, bool first);

    // ---- party following and records (HeroineFollowing.cpp, CharacterRecord.cpp) ----
    // A member replays the oldest entry of the history of the heroine ahead of her.
    void FollowLeader();
    // A member's bowel, the only need she has.
    void UpdateMemberNeed();
    // A member met outside the party faces the player and loops her idle animation (nothing
    // without a character).
    void IdleFacingPlayer(const std::u16string& animation, int32_t& counter,
                          int32_t framesPerImage);
    // Moves the history one place back and writes her present state as entry 0.
    void PushPositionHistory();
    // Every history entry set to her present state.
    void ResetPositionHistory();
    // Her CharacterRecord; the scene change and the save files carry these.
    DataHangar<unsigned char> SaveRecord() const;
    // Restores her from a record; a short or inconsistent record is logged and changes nothing.
    bool LoadRecord(const DataHangar<unsigned char>& record);

    // ---- fields other code reads and writes ----
    int32_t GetActionMode() const { return actionMode_; }
    void SetActionMode(int32_t mode) { actionMode_ = mode; }
    bool IsFirstFrame() const { return firstFrame_; }
    void SetFirstFrame(bool first) { firstFrame_ = first; }
    bool IsPlayer() const { return isPlayer_; }
    bool IsPresent() const { return present_; }
    // She is the player or in PartyList: only then does her update run.
    bool IsPartyActive() const { return active_; }
    void SetPartyActive(bool on) { active_ = on; }
    bool IsCameraFollow() const { return cameraFollow_; }
    void SetCameraFollow(bool on) { cameraFollow_ = on; }
    bool IsOnRidableNow() const { return onRidable_; }
    bool IsCancelAllowed() const { return cancelAllowed_; }
    void SetCancelAllowed(bool on) { cancelAllowed_ = on; }
    bool GetKeyLatch() const { return keyLatch_; }
    void SetKeyLatch(bool on) { keyLatch_ = on; }
    int32_t GetGameOverState() const { return gameOverState_; }
    void SetGameOverState(int32_t state) { gameOverState_ = state; }
    int32_t GetInvincibleCount() const { return invincibleCount_; }
    void SetInvincibleCount(int32_t count) { invincibleCount_ = count; }
    double GetHitDivisor() const { return hitDivisor_; }
    void SetHitDivisor(double divisor) { hitDivisor_ = divisor; }
    double GetVx() const { return vx_; }
    double GetVy() const { return vy_; }
    void SetVx(double vx) { vx_ = vx; }
    void SetVy(double vy) { vy_ = vy; }
    double GetWalkSpeed() const { return walkSpeed_; }
    double GetJumpSpeed() const { return jumpSpeed_; }
    const std::u16string& GetEventClassName() const { return eventClassName_; }
    const std::u16string& GetEventListNameField() const { return eventListName_; }
    const std::u16string& GetName() const { return name_; }
    const std::vector<PositionRecord>& GetHistory() const { return history_; }
    int32_t GetPartyIndex() const { return partyIndex_; }
    MapScenarioCommon* GetScenarioMap() const { return scenarioMap_; }
    bool HasMagnet() const { return hasMagnet_; }
    bool HasRod() const { return hasRod_; }
    void GetLastPosition(double& x, double& y, double& z, int32_t& direction) const;
    void SetLastPosition(double x, double y, double z, int32_t direction);

    int32_t GetCoins() const { return coins_; }
    void SetCoins(int32_t coins) { coins_ = coins; }
    // The equipped items, null when the slot is empty; the items are owned by her item list.
    ItemBase* GetWeapon() const { return weapon_; }
    void SetWeapon(ItemBase* item) { weapon_ = item; }
    ItemBase* GetProtector() const { return protector_; }
    void SetProtector(ItemBase* item) { protector_ = item; }
    int32_t GetLevel() const { return level_; }
    int32_t GetExperience() const { return experience_; }
    double GetAttackMultiplier() const { return attack_; }
    double GetDefenceMultiplier() const { return defence_; }
    int32_t GetItemCapacity() const { return static_cast<int32_t>(capacity_); }
    void SetItemCapacity(int32_t capacity) { capacity_ = static_cast<uint32_t>(capacity); }
    double GetHitPoints() const { return hp_; }
    void SetHitPoints(double hp) { hp_ = hp; }
    double GetMaxHitPoints() const { return hpMax_; }
    double GetWater() const { return water_; }
    void SetWater(double water) { water_ = water; }
    double GetMaxWater() const { return waterMax_; }
    double GetFood() const { return food_; }
    void SetFood(double food) { food_ = food; }
    double GetMaxFood() const { return foodMax_; }
    double GetBladder() const { return pee_; }
    void SetBladder(double pee) { pee_ = pee; }
    double GetMaxBladder() const { return peeMax_; }
    double GetBowel() const { return poo_; }
    void SetBowel(double poo) { poo_ = poo; }
    void SetDefenceMultiplier(double value) { defence_ = value; }
    void SetAttackMultiplier(double value) { attack_ = value; }
    void SetLevel(int32_t level) { level_ = level; }
    void SetExperience(int32_t experience) { experience_ = experience; }
    void SetName(std::u16string name) { name_ = std::move(name); }
    void SetPartyIndex(int32_t index) { partyIndex_ = index; }
    void SetPresent(bool present) { present_ = present; }
    void SetOnRidable(bool on) { onRidable_ = on; }
    double GetMaxBowel() const { return pooMax_; }

protected:
    // The airborne step of the jumps: true when she has landed, on a solid cell (solid) or on a
    // ridable sprite.
    bool StepAirborne(bool& solid);
    // Direction from the input bits; rightFirst picks which held key wins.
    void TurnByInput(bool rightFirst);

private:
    // One row of the mode machine.
    struct ModeStep {
        int32_t mode;
        void (Heroine::*step)();
    };
    static const ModeStep kModeSteps[];

    void StepStand();
    void StepMove();
    void StepJump();
    void StepSquat();
    void StepSquatStand();
    void StepGroundAttack();
    void StepSnipeAirAttack();
    // The knock-back fall of a hit, lethal or not: a ceiling stops her rise and nothing else
    // moves that frame. True when she has landed.
    bool StepKnockback();
    // The airborne step with the horizontal step already decided.
    bool FallBy(double dx, bool& solid);
    void StepDammage();
    void StepHp0Down1();
    void StepHp0Down2();
    void StepHungryDown();
    void StepPeePooDown();
    void StepCommandMode();
    void StepNothing() {}
    // The player's part of the update after the mode step.
    void UpdatePlayer();
    // Empties the equipment slot that holds the item, if any.
    void Unequip(const ItemBase* item);

    // ---- fields ----
    bool firstFrame_ = true;
    bool keyLatch_ = true;
    bool cancelAllowed_ = false;
    bool onRidable_ = false;
    int32_t gameOverState_ = 0;
    bool present_ = true;
    std::u16string eventClassName_;
    MapScenarioCommon* scenarioMap_ = nullptr;
    // Removed items, kept to the end of her update so that an item may remove itself.
    std::vector<RefObj<ItemBase>> deferredReleases_;
    double hitDivisor_ = 1.0;
    int32_t actionMode_ = kStand;
    int32_t previousMode_ = kStand;
    double vx_ = 0.0, vy_ = 0.0;
    int32_t level_ = 0;
    int32_t experience_ = 0;
    double hp_ = 0.0, attack_ = 0.0, defence_ = 0.0;
    double water_ = 0.0, food_ = 0.0, pee_ = 0.0, poo_ = 0.0;
    double hpMax_ = 0.0, waterMax_ = 0.0, foodMax_ = 0.0, peeMax_ = 0.0, pooMax_ = 0.0;
    int32_t coins_ = 0;
    uint32_t capacity_ = kDefaultItemCapacity;
    double walkSpeed_ = 0.0, jumpSpeed_ = 0.0;
    double lastX_ = 0.0, lastY_ = 0.0, lastZ_ = 0.0;
    int32_t lastDirection_ = 0;
    std::list<RefObj<ItemBase>> items_;
    ItemBase* weapon_ = nullptr;
    ItemBase* protector_ = nullptr;
    std::u16string eventListName_;
    std::u16string name_, className_;
    bool isPlayer_ = false;
    std::vector<PositionRecord> history_ = std::vector<PositionRecord>(kHistorySize);
    int32_t partyIndex_ = -1;
    bool cameraFollow_ = false;
    int32_t invincibleCount_ = 0;
    bool active_ = false;
    bool hasMagnet_ = false, hasRod_ = false;

    // ---- map events, exits and the HUD (HeroineMapEvents.cpp) ----
public:
    // One exit: walking onto a cell that shows the chip changes the scene.
    struct MapTransitionInfo {
        // The chip's column and row in the chip set; (-1, -1) when the map lacks it.
        int32_t chipColumn = -1, chipRow = -1;
        std::u16string chipName;
        std::u16string nextEventName;
        std::u16string startPositionName;
        std::u16string scriptKey;
        std::u16string scriptLabel;
        int32_t startDirection = 0; // 1 for left
    };
    // Player: an attention balloon on every cell of each event chip of her event table.
    void ReadMapEvents();
    // Player: the six status meters, the warning balloon and the coin and equipment windows,
    // unless the scene has its status window off or the opening or the ending runs.
    void CreateHud();
    // Player: the scene change of the exit she stands on, if any.
    void CheckMapTransition();
    const std::vector<MapTransitionInfo>& GetMapTransitions() const { return mapTransitions_; }
    // The player's warning balloon; null without a HUD.
    using StatusBalloon = class InfoStatusBalloon;
    StatusBalloon* GetStatusBalloon() const { return statusBalloon_; }

private:
    // Filled at the first check that finds rows of this scene.
    std::vector<MapTransitionInfo> mapTransitions_;
    StatusBalloon* statusBalloon_ = nullptr;
};
