/*
 * Runs a heroine, either the player or a party member, one frame at a time. Update finds the
 * current action mode in kModeSteps and calls its step. The step passes the first-frame state to
 * the subclass hook, then moves her and picks the next mode. Only the player reads input, counts
 * down invincibility, consumes needs and goes down when a need runs out while standing.
 * RestoreState rebuilds her at a scene start from the saved party records, PartyList and the start
 * script, and StartEvent and EndEvent enter and leave the script mode.
 */
#include "characters/Heroine.h"

#include "base/Log.h"
#include "characters/CharacterRecord.h"
#include "data/ByteReader.h"
#include "data/GameFlagDef.h"
#include "data/StringEnum.h"
#include "framework/EnemyServices.h"
#include "framework/InstanceGenerator.h"
#include "framework/MapBase.h"
#include "framework/MapModes.h"
#include "framework/ScenarioSceneServices.h"
#include "framework/SceneChange.h"
#include "kit/kit.h"
#include "world/MapScenarioCommon.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>
#include <utility>

namespace {

// ActionableInCommandMode, Info and PartyMember: during the player's event only these update.
constexpr int32_t kEventMapMode = 0x814;
constexpr int32_t kGroupMember = 12; // Mover | PartyMember
constexpr int32_t kGroupPlayer = 13; // Mover | PartyMember | Heroine
constexpr int32_t kGroupHurt = 14;   // Mover | PartyMember | HeroineDammage

// Whole percent of the maximum, truncated; 0 without a maximum.
int32_t Percent(double value, double maximum) {
    // Example: water 37.5 of a maximum 50 gives 75, and 0.999 of 1 gives 99 since the cast
    // truncates; the clamp keeps huge ratios within int32_t.
    return maximum > 0.0 ? static_cast<int32_t>(std::clamp(value / maximum * 100.0, -1e9, 1e9)) : 0;
}

} // namespace

// Update runs the step of the first row whose mode matches, and a mode with no row runs nothing.
// The three jump attacks share StepJump, which tells them apart by actionMode_.
const Heroine::ModeStep Heroine::kModeSteps[] = {
    {kStand, &Heroine::StepStand},
    {kMove, &Heroine::StepMove},
    {kJump, &Heroine::StepJump},
    {kSquat, &Heroine::StepSquat},
    {kSquatStand, &Heroine::StepSquatStand},
    {kStandAttack, &Heroine::StepGroundAttack},
    {kSquatAttack, &Heroine::StepGroundAttack},
    {kSnipeAirAttack, &Heroine::StepSnipeAirAttack},
    {kJumpAttack, &Heroine::StepJump},
    {kJumpSnipeGroundAttack, &Heroine::StepJump},
    {kJumpSnipeSkyAttack, &Heroine::StepJump},
    {kDammage, &Heroine::StepDammage},
    {kHp0Down1, &Heroine::StepHp0Down1},
    {kHp0Down2, &Heroine::StepHp0Down2},
    {kHungryDown, &Heroine::StepHungryDown},
    {kPeePooDown, &Heroine::StepPeePooDown},
    {kGameOver, &Heroine::StepNothing},
    {kCommandModeExecuting, &Heroine::StepCommandMode},
    {kWait, &Heroine::StepNothing},
};

// scenarioMap_ is null when the current map is no MapScenarioCommon, which turns off the
// movable-area clamp. A member becomes active only when RestoreState finds her in PartyList.
Heroine::Heroine(bool isPlayer)
    : scenarioMap_(dynamic_cast<MapScenarioCommon*>(CurrentMap.Get())), isPlayer_(isPlayer),
      cameraFollow_(isPlayer) {
    if (isPlayer) {
        PlayerHeroine = this;
        eventClassName_ = RunningEventClassName();
        active_ = true;
    }
}

Heroine::~Heroine() {
    // A newer player may already have taken her place.
    if (PlayerHeroine == this) {
        PlayerHeroine = nullptr;
    }
}

// A member always reports kGroupMember. The player reports the hurt group in every mode from
// kDammage through kCommandModeExecuting in the enum's order, and while any invincibility is left.
int32_t Heroine::GetGroupBits() const {
    if (!isPlayer_) {
        return kGroupMember;
    }
    const bool hurt = actionMode_ >= kDammage && actionMode_ <= kCommandModeExecuting;
    return hurt || invincibleCount_ >= 1 ? kGroupHurt : kGroupPlayer;
}

bool Heroine::IsDown() const {
    return actionMode_ >= kHp0Down1 && actionMode_ <= kGameOver;
}

// Order matters: input sets the mode before it is stepped, the step moves her before her position
// is recorded, and the camera follows the moved position. An absent heroine is hidden, and an
// inactive one stays frozen.
void Heroine::Update() {
    if (!present_) {
        SetVisible(false);
        return;
    }
    if (!active_) {
        return;
    }
    if (isPlayer_) {
        HandleInput();
    }
    // Any mode change since the last frame, whether by a step, by input or by StartEvent, makes
    // the new mode's hook see first as true.
    if (actionMode_ != previousMode_) {
        firstFrame_ = true;
        previousMode_ = actionMode_;
    }
    onRidable_ = false;
    for (const ModeStep& row : kModeSteps) {
        if (row.mode == actionMode_) {
            (this->*row.step)();
            break;
        }
    }
    SetLastPosition(GetX(), GetY(), GetZ(), GetDirection());
    PushPositionHistory();
    if (isPlayer_) {
        UpdatePlayer();
    }
    if (cameraFollow_) {
        UpdateCamera(4);
    }
    deferredReleases_.clear();
}

void Heroine::UpdatePlayer() {
    // A copy of the list: a hook may remove its own item.
    const std::list<RefObj<ItemBase>> held = items_;
    for (const RefObj<ItemBase>& item : held) {
        if (ItemBase* i = item.Get()) {
            ItemUpdateWhileHeld(*i, *this, i == weapon_ || i == protector_);
        }
    }
    // Blinking while invincible; a hit taken while hurt neither blinks nor counts down.
    if (invincibleCount_ < 1 || actionMode_ == kDammage) {
        SetVisible(true);
    } else {
        // Example: with invincibleCount_ at 3 she toggles visibility on three frames, then shows
        // steadily once it reaches 0.
        --invincibleCount_;
        SetVisible(!IsVisible());
    }
    const bool hungry = water_ <= 0.0 || food_ <= 0.0;
    // Needs floor her only from kStand, so a hit or an attack finishes first. Empty water or food
    // wins over a full bladder or bowel, and invincibility is cleared so she stays visible while
    // down.
    if (actionMode_ == kStand && (hungry || pee_ >= peeMax_ || poo_ >= pooMax_)) {
        SetVisible(true);
        invincibleCount_ = 0;
        actionMode_ = hungry ? kHungryDown : kPeePooDown;
    }
    // Needs stop changing while she is hurt, in a script, waiting, down or leaving the scene.
    const bool paused = actionMode_ == kDammage || actionMode_ == kCommandModeExecuting ||
                        actionMode_ == kWait || IsDown() || SceneChangePending;
    if (!paused) {
        UpdateNeeds();
    }
    if (scenarioMap_) {
        const WorldRect& area = scenarioMap_->GetMovableArea();
        // The max keeps the upper bound at least area.top, so std::clamp never gets a low bound
        // above its high bound, even for an inverted area.
        SetY(std::clamp<double>(GetY(), area.top, std::max(area.top, area.bottom)));
    }
}

// ---- the mode steps ----

void Heroine::StepStand() {
    OnStand(firstFrame_);
    firstFrame_ = false;
    // On something ridable she keeps standing; otherwise, with no ground under her, she drops into
    // kJump from rest.
    if (IsOnRidable()) {
        onRidable_ = true;
    } else if (!IsOnGround()) {
        actionMode_ = kJump; // she falls
        vx_ = vy_ = 0.0;
    }
}

void Heroine::StepMove() {
    OnMove(firstFrame_);
    firstFrame_ = false;
    // Direction 0 faces right and 1 left, as in TurnByInput, and a vx_ of exactly 0 faces left.
    SetDirection(vx_ <= 0.0 ? 1 : 0);
    if (!IsBlockedHorizontally(vx_, false)) {
        SetX(GetX() + vx_);
    }
    if (IsOnRidable()) {
        onRidable_ = true;
        CheckMapTransition();
        return;
    }
    double y = GetY();
    // FindGround writes the ground height into y when it finds one; without one she keeps walking
    // only while IsOnGround still holds.
    const bool ground = FindGround(y);
    if (ground) {
        SetY(y);
    } else if (!IsOnGround()) {
        actionMode_ = kJump;
        vx_ = vy_ = 0.0;
    }
    CheckMapTransition();
}

// One step serves the plain jump and the three jump attacks: the attack hooks get no done flag, so
// only landing ends them.
void Heroine::StepJump() {
    TurnByInput(false);
    const bool first = firstFrame_;
    switch (actionMode_) {
    case kJumpAttack:
        OnJumpAttack(first, cancelAllowed_);
        break;
    case kJumpSnipeGroundAttack:
        OnJumpSnipeGroundAttack(first, cancelAllowed_);
        break;
    case kJumpSnipeSkyAttack:
        OnJumpSnipeSkyAttack(first, cancelAllowed_);
        break;
    default:
        OnJump(first);
        break;
    }
    firstFrame_ = false;
    bool solid = false;
    // StepAirborne is true on touching solid ground or something ridable; both end in kStand, but
    // only a solid landing calls OnLand and restarts the first frame.
    if (StepAirborne(solid)) {
        actionMode_ = kStand;
        if (solid) {
            OnLand();
            firstFrame_ = true;
        }
    }
    CheckMapTransition();
}

// She stays crouched while down is held; on release she goes to kSquatStand once OnSquat has
// reported done, else straight to kStand.
void Heroine::StepSquat() {
    bool done = false;
    OnSquat(firstFrame_, done);
    firstFrame_ = false;
    onRidable_ = IsOnRidable();
    if (done) {
        TurnByInput(true);
    }
    if (!(MenuInputWord & kInputDown)) {
        actionMode_ = done ? kSquatStand : kStand;
    }
}

void Heroine::StepSquatStand() {
    bool done = false;
    OnSquatStand(firstFrame_, done);
    firstFrame_ = false;
    onRidable_ = IsOnRidable();
    // Until OnSquatStand reports done she may turn, with right winning when both directions are
    // held.
    if (done) {
        actionMode_ = kStand;
        return;
    }
    TurnByInput(true);
    if (MenuInputWord & kInputDown) {
        firstFrame_ = true; // the stand-up restarts, so she stays crouched
    }
}

void Heroine::StepGroundAttack() {
    const bool first = firstFrame_;
    // Turning by input happens only on the attack's first frame, so the attack keeps its
    // direction.
    if (first) {
        TurnByInput(true);
    }
    bool done = false;
    if (actionMode_ == kStandAttack) {
        OnStandAttack(first, cancelAllowed_, done);
    } else {
        OnSquatAttack(first, cancelAllowed_, done);
    }
    firstFrame_ = false;
    onRidable_ = IsOnRidable();
    if (!done) {
        return;
    }
    firstFrame_ = true;
    // A squat attack that ends with down still held returns to kSquatStand, and any other attack
    // returns to kStand.
    const bool crouched = actionMode_ == kSquatAttack && (MenuInputWord & kInputDown);
    actionMode_ = crouched ? kSquatStand : kStand;
}

void Heroine::StepSnipeAirAttack() {
    bool done = false;
    OnSnipeAirAttack(firstFrame_, cancelAllowed_, done);
    firstFrame_ = false;
    onRidable_ = IsOnRidable();
    if (done) {
        actionMode_ = kStand;
        firstFrame_ = true;
    }
}

void Heroine::StepDammage() {
    OnDammage(firstFrame_);
    firstFrame_ = false;
    if (StepKnockback()) {
        actionMode_ = kStand;
    }
    CheckMapTransition();
}

void Heroine::StepHp0Down1() {
    OnHp0Down1(firstFrame_);
    firstFrame_ = false;
    // She reaches kHp0Down2 only after the knockback lands, and starts it from rest.
    if (StepKnockback()) {
        actionMode_ = kHp0Down2;
        vx_ = vy_ = 0.0;
    }
}

void Heroine::StepHp0Down2() {
    bool done = false;
    OnHp0Down2(firstFrame_, done);
    firstFrame_ = false;
    if (done) {
        StartGameover();
    }
}

void Heroine::StepHungryDown() {
    bool done = false;
    // The hook is told which of water and food ran out, and both may be true.
    OnHungryDown(firstFrame_, water_ <= 0.0, food_ <= 0.0, done);
    firstFrame_ = false;
    if (done) {
        StartGameover();
    }
}

void Heroine::StepPeePooDown() {
    bool done = false;
    OnPeePooDown(firstFrame_, pee_ >= peeMax_, poo_ >= pooMax_, done);
    firstFrame_ = false;
    if (done) {
        StartGameover();
    }
}

void Heroine::StepCommandMode() {
    DoTFCmd();
}

// Hitting a ceiling zeroes vy_ and she does not move this frame; the fall resumes under gravity on
// later frames.
bool Heroine::StepKnockback() {
    const double dx = IsBlockedHorizontally(vx_, false) ? 0.0 : vx_;
    double x = 0.0, y = 0.0;
    if (HitsCeiling(dx, vy_, x, y)) {
        vy_ = 0.0;
        return false;
    }
    bool solid = false;
    return FallBy(dx, solid);
}

bool Heroine::StepAirborne(bool& solid) {
    return FallBy(IsBlockedHorizontally(vx_, false) ? 0.0 : vx_, solid);
}

// If the cast by (dx, vy_) meets something solid, she snaps to the contact point and lands.
// Otherwise she moves the full step and vy_ grows by kGravity for the next frame. Reaching
// something ridable also ends the fall, with solid false.
bool Heroine::FallBy(double dx, bool& solid) {
    double x = 0.0, y = 0.0;
    if (CastToSolid(dx, vy_, x, y)) {
        SetX(x);
        SetY(y);
        solid = true;
        return true;
    }
    SetX(GetX() + dx);
    SetY(GetY() + vy_);
    vy_ += kGravity;
    solid = false;
    if (IsOnRidable()) {
        onRidable_ = true;
        return true;
    }
    return false;
}

// With both directions held, rightFirst decides: the ground modes turn right and the jump modes
// turn left. With neither held, the direction is kept.
void Heroine::TurnByInput(bool rightFirst) {
    const bool left = MenuInputWord & kInputLeft;
    const bool right = MenuInputWord & kInputRight;
    if (right && (rightFirst || !left)) {
        SetDirection(0);
    } else if (left) {
        SetDirection(1);
    }
}

// ---- the scene start ----

void Heroine::RestoreState() {
    className_ = InstanceGenerator::GetClassName(typeid(*this));
    const SceneChangeStateRecord& state = SceneChangeState;
    const auto inParty = std::find_if(PartyList.begin(), PartyList.end(),
                                      [this](const RefObj<Heroine>& h) { return h.Get() == this; });
    // With no party records saved she starts from defaults and her own move speeds. Otherwise her
    // record is found by class name, and a class with no record keeps its current status.
    if (state.partyRecords.empty()) {
        ResetStatus();
        GetMoveSpeeds(walkSpeed_, jumpSpeed_);
    } else {
        const auto record =
            std::find_if(state.partyRecords.begin(), state.partyRecords.end(),
                         [this](const auto& r) { return ReadRecordClassName(r) == className_; });
        if (record != state.partyRecords.end()) {
            LoadRecord(*record);
        }
        // Without kept positions only the direction comes from the scene change, plus full
        // recovery after a game over. Kept positions restore the last recorded place, but only for
        // heroines in PartyList.
        if (!state.keepPositions) {
            if (state.previousEvent == u"EventGameover") {
                FullRecovery();
            }
            SetDirection(state.startDirection);
        } else if (inParty != PartyList.end()) {
            SetX(lastX_);
            SetY(lastY_);
            SetZ(lastZ_);
            SetDirection(lastDirection_);
        }
        if (RunningEventClassName() == u"EventOpening") {
            // Items with inheritance off are unequipped before they leave the list, so no equipped
            // slot keeps an item she no longer holds.
            std::erase_if(items_, [this](const RefObj<ItemBase>& item) {
                ItemBase* owned = item.Get();
                if (!owned || !ItemInheritanceOff(*owned)) {
                    return false;
                }
                Unequip(owned);
                return true;
            });
            GameFlags[FlagInfo::getFlagID(SpecificGameFlagDef.GetValue(u"GameCleared", 0))] = 1;
        }
    }
    if (!state.startScriptKey.empty()) {
        const std::u16string& target = state.startScriptTarget;
        // An empty target sends the start script to the player; otherwise only the heroine of that
        // class runs it.
        if (target.empty() ? isPlayer_ : target == className_) {
            StartEvent(state.startScriptKey, state.startScriptLabel);
        }
    }
    if (isPlayer_) {
        GetEventListName(eventListName_);
        ReadMapEvents();
        CreateHud();
        UpdateHeldToolFlags();
    }
    ResetPositionHistory();
    // partyIndex_ is her place in PartyList, or -1 when she is absent from it, and only a listed
    // heroine is made active here.
    partyIndex_ = -1;
    if (inParty != PartyList.end()) {
        partyIndex_ = static_cast<int32_t>(std::distance(PartyList.begin(), inParty));
        active_ = true;
    }
    present_ = IsPartyMemberAllowedHere(typeid(*this));
    // Only the heroine the camera follows puts it on herself.
    if (cameraFollow_) {
        UpdateCamera(1);
    }
}

void Heroine::ResetStatus() {
    className_ = InstanceGenerator::GetClassName(typeid(*this));
    name_ = className_;
    attack_ = 1.0;
    defence_ = 1.0;
    level_ = 1;
    experience_ = 0;
    hpMax_ = waterMax_ = foodMax_ = peeMax_ = pooMax_ = kDefaultMaximum;
    coins_ = 0;
    capacity_ = kDefaultItemCapacity;
    SetLastPosition(0.0, 0.0, 0.0, 0);
    FullRecovery();
}

void Heroine::GetLastPosition(double& x, double& y, double& z, int32_t& direction) const {
    x = lastX_;
    y = lastY_;
    z = lastZ_;
    direction = lastDirection_;
}

void Heroine::SetLastPosition(double x, double y, double z, int32_t direction) {
    lastX_ = x;
    lastY_ = y;
    lastZ_ = z;
    lastDirection_ = direction;
}

void Heroine::UpdateHeldToolFlags() {
    auto owns = [this](const std::u16string& id) {
        return std::any_of(items_.begin(), items_.end(), [&id](const RefObj<ItemBase>& item) {
            return item.Get() && ItemIdOf(*item.Get()) == id;
        });
    };
    hasMagnet_ = owns(u"ItemMagnet");
    hasRod_ = owns(u"ItemRod");
}

void Heroine::DrawDebugInfo() {
    if (!isPlayer_) {
        return;
    }
    const MapBase* map = CurrentMap.Get();
    const int32_t sprites = map ? static_cast<int32_t>(map->GetLiveList().size()) : 0;
    const unsigned int white = PackColor(255, 255, 255);
    DrawFormattedText(0, 0, white, u"x=%f, y=%f, hungry=%d%%, %d%%, peepoo=%d%%, %d%%, sprite=%d",
                      GetX(), GetY(), Percent(water_, waterMax_), Percent(food_, foodMax_),
                      Percent(pee_, peeMax_), Percent(poo_, pooMax_), sprites);
    DrawFormattedText(0, 16, white, u"map_hp=%f, atk=%f, dfc=%f", hpMax_, attack_, defence_);
}

// ---- the script part ----

void Heroine::StartEvent(const std::u16string& key, const std::u16string& label) {
    // Each StartEvent on the player pushes a map mode that EndEvent pops, so the two must come in
    // pairs; a member changes only her action mode.
    actionMode_ = kCommandModeExecuting;
    StartScript(key, label);
    if (isPlayer_) {
        PushMapMode(kEventMapMode);
    }
}

void Heroine::EndEvent() {
    actionMode_ = kStand;
    firstFrame_ = true;
    if (isPlayer_) {
        PopMapMode();
    }
}

// Moves the camera 1/divisor of the way toward her. For example, divisor 4 with camera x 100 and
// her x 200 gives 125, while divisor 1 puts the camera on her at once. The target y is hers minus
// 80, the result stays within the map's camera limits, and z sits 0.5 below hers. Divisor 0, or a
// map that is not a scenario map, does nothing.
void Heroine::UpdateCamera(int32_t divisor) {
    MapBase* map = CurrentMap.Get();
    const auto* scenario = dynamic_cast<const MapScenarioCommon*>(map);
    if (!scenario || divisor == 0) {
        return;
    }
    // A camera sent to a NaN or an infinity would stay there: it keeps its place instead.
    if (!AllFinite(u"Heroine::UpdateCamera", {GetX(), GetY(), GetZ()})) {
        return;
    }
    const MapPoint camera = map->GetCamera();
    const WorldRect& limits = scenario->GetCameraLimits();
    const double x = (GetX() - camera.x) / divisor + camera.x;
    const double y = (GetY() - 80.0 - camera.y) / divisor + camera.y;
    map->SetCameraX(std::clamp<double>(x, limits.left, limits.right));
    map->SetCameraY(std::clamp<double>(y, limits.top, limits.bottom));
    map->SetCameraZ(GetZ() - 0.5);
}

// ---- what the lower folders reach through HeroineServices.h ----

DataHangar<unsigned char> SaveHeroineRecord(const Heroine& heroine) {
    return heroine.SaveRecord();
}

std::u16string HeroineClassName(const Heroine& heroine) {
    return InstanceGenerator::GetClassName(typeid(heroine));
}

int32_t HeroineCoins(const Heroine& heroine) {
    return heroine.GetCoins();
}

int32_t HeroineLevel(const Heroine& heroine) {
    return heroine.GetLevel();
}

ItemBase* HeroineWeapon(const Heroine& heroine) {
    return heroine.GetWeapon();
}

ItemBase* HeroineProtector(const Heroine& heroine) {
    return heroine.GetProtector();
}

const std::list<RefObj<ItemBase>>& HeroineItemList(const Heroine& heroine) {
    return heroine.GetItemList();
}

void HeroineAddItem(Heroine& heroine, ItemCallback onSuccess, ItemCallback onFailure, void* context,
                    RefObj<ItemBase> item) {
    heroine.AddItem(onSuccess, onFailure, context, std::move(item));
}

void HeroineRemoveItem(Heroine& heroine, ItemBase* item) {
    heroine.RemoveItem(item);
}

void HeroineUpdateCamera(Heroine& heroine, int32_t divisor) {
    heroine.UpdateCamera(divisor);
}

Heroine* SpriteAsHeroine(Sprite* sprite) {
    return dynamic_cast<Heroine*>(sprite);
}

void GetHeroinePosition(const Heroine& heroine, double& x, double& y) {
    x = heroine.GetX();
    y = heroine.GetY();
}

RefObj<Heroine> HeroineOf(const RefObj<InstanceGenerator>& object) {
    return object.CastToHeroine();
}

void ResetHeroineStatus(Heroine& heroine) {
    heroine.ResetStatus();
}

const Mover& HeroineMover(const Heroine& heroine) {
    return heroine;
}

int32_t HeroineActionMode(const Heroine& heroine) {
    return heroine.GetActionMode();
}

void HeroineGainExperience(Heroine& heroine, const EnemyBase& enemy) {
    int32_t level = 0;
    double hpStatusUp = 0.0, attackPowerStatusUp = 0.0;
    // An enemy with no table row gives no experience and only logs an error.
    if (!EnemyExperienceValues(enemy, level, hpStatusUp, attackPowerStatusUp)) {
        LogError(u"HeroineGainExperience: the enemy has no table row; no experience");
        return;
    }
    heroine.GainExperience(level, hpStatusUp, attackPowerStatusUp);
}

void GetHeroineMeterValues(const Heroine& heroine, int32_t kind, double& max, double& value) {
    using Getter = double (Heroine::*)() const;
    static constexpr std::pair<Getter, Getter> kNeeds[] = {
        {&Heroine::GetMaxHitPoints, &Heroine::GetHitPoints},
        {&Heroine::GetMaxWater, &Heroine::GetWater},
        {&Heroine::GetMaxFood, &Heroine::GetFood},
        {&Heroine::GetMaxBladder, &Heroine::GetBladder},
        {&Heroine::GetMaxBowel, &Heroine::GetBowel},
    };
    // Kind 0 is experience against level times 10, so the maximum is 30 at level 3. Kinds 1 to 5
    // are the needs in table order, and any other kind leaves both values at 0.
    max = 0.0;
    value = 0.0;
    if (kind == 0) {
        max = heroine.GetLevel() * 10.0;
        value = heroine.GetExperience();
    } else if (kind >= 1 && kind <= 5) {
        const auto& [maxOf, valueOf] = kNeeds[kind - 1];
        max = (heroine.*maxOf)();
        value = (heroine.*valueOf)();
    }
}
