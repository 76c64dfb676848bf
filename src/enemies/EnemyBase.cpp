/*
 * The enemy base: Update runs a mode machine that calls each subclass's step hook with a
 * first-frame flag. SetMode or a hit re-arms that flag. InitOnStage loads the enemy's row and a
 * hidden hp meter. OnDammaged scales the power by the row's attributes and moves the enemy to
 * Dammage, Down or Dead. Down runs a knock-back flight, Dead drops the loot, and Script mode runs
 * commands until "#exit" picks the next mode. The free functions at the end expose hit points,
 * experience values and generator flags to other code.
 */
#include "enemies/EnemyBase.h"

#include "base/Log.h"
#include "base/WideNumber.h"
#include "data/GameFlagDef.h"
#include "data/HeroineMode.h"
#include "data/Sound.h"
#include "data/SpriteGroup.h"
#include "enemies/EnemyInfo.h"
#include "framework/EnemyServices.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "framework/InstanceGenerator.h"
#include "framework/MapBase.h"
#include "framework/MapItemServices.h"
#include "kit/kit.h"
#include "ui/EnemyHpMeter.h"
#include "world/EffectHitmark.h"
#include "world/MapScenarioCommon.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int32_t kEndingFlag = 1; // SpecificGameFlagDefClass "Ending"
constexpr int32_t kGroupRidable = 1024;
constexpr int32_t kActionableInCommandMode = 2048;
constexpr double kDownSpeedX = 3.0;
constexpr double kDownSpeedY = -10.0;
constexpr double kFall = 0.75;

void PlayEffect(const char16_t* name) {
    PlaySoundOnce(SETable.Get(name));
}

void LayCoins(EnemyBase& enemy, int32_t count) {
    CommonUse::SpawnCoins(enemy, count);
}

void LayItem(EnemyBase& enemy, const std::u16string& id) {
    CommonUse::DropItem(enemy, MakeOwnedItem(id));
}

const std::pair<const char16_t*, EnemyBase::EnemyMode> kExitModes[] = {
    {u"Opening", EnemyBase::Opening}, {u"Move", EnemyBase::Move},
    {u"Dammage", EnemyBase::Dammage}, {u"Down", EnemyBase::Down},
    {u"Dead", EnemyBase::Dead},       {u"AfterDead", EnemyBase::AfterDead},
};

} // namespace

EnemyBase::EnemyBase() = default;

EnemyBase::~EnemyBase() = default;

// Direct writes to mode_ elsewhere leave firstFrame_ as it is. After Dammage, for example, Move
// resumes without a first frame, so the running action keeps its counters.
void EnemyBase::SetMode(EnemyMode mode) {
    mode_ = mode;
    firstFrame_ = true;
}

double EnemyBase::GetMaxHp() const {
    return info_ ? info_->hp : 0.0;
}

void EnemyBase::Draw(int32_t x, int32_t y, int32_t centerX, int32_t centerY, double scale,
                     double angle, int32_t handle, int32_t transparent, int32_t turn) {
    // During Dammage each draw alternates between +2 and -2 units, so the enemy shakes.
    if (mode_ == Dammage) {
        x += shakePhase_ == 0 ? 2 : -2;
        shakePhase_ = shakePhase_ == 0 ? 1 : 0;
    }
    Mover::Draw(x, y, centerX, centerY, scale, angle, handle, transparent, turn);
}

void EnemyBase::OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                      RefObj<SendValue> payload) {
    payload.Release();
    if (sprites.empty() || infos.empty()) {
        return;
    }
    if (auto* target = dynamic_cast<Mover*>(sprites.front())) {
        AttackTarget(target, infos.front());
    }
}

int32_t EnemyBase::GetSpriteGroup() const {
    // The enemy cannot be hit while invincible, downed, defeated or before InitOnStage has
    // succeeded.
    const bool passThrough = invincibleCount_ > 0 || mode_ == Down || defeated_ || !stageReady_;
    return passThrough ? kGroupUnhittable : kGroupHittable;
}

int32_t EnemyBase::GetSpriteGroupInScripts() const {
    return GetSpriteGroup() | kActionableInCommandMode;
}

int32_t EnemyBase::GetAttribute() const {
    return info_ ? info_->attackAttribute : Mover::GetAttribute();
}

void EnemyBase::InitOnStage() {
    // In the ending, enemies stay inactive but count as stage-ready, so only invincibility or Down
    // would make them unhittable.
    if (IsFlagOn(GameFlags, FlagInfo::getFlagID(kEndingFlag))) {
        mode_ = Inactive;
        ignoreMovableArea_ = true;
        stageReady_ = true;
        return;
    }
    const std::u16string className = InstanceGenerator::GetClassName(*this);
    info_ = FindEnemyInfo(className);
    if (!info_) {
        // Hit points, damage and loot all come from the row: without one the enemy stays
        // still and out of reach instead of fighting with made-up numbers.
        LogError(u"EnemyBase::InitOnStage  \"敵情報\" has no row for \"%s\"; the enemy is inactive",
                 className.c_str());
        mode_ = Inactive;
        ignoreMovableArea_ = true;
        SetHittable(false);
        return;
    }
    hp_ = info_->hp;
    if (MapBase* map = CurrentMap.Get()) {
        // The meter starts hidden. OnDammaged shows it on each hit.
        RefObj<EnemyHpMeter> meter(new EnemyHpMeter(this));
        meter.Get()->SetVisible(false);
        hpMeter_ = meter.Get();
        map->AddSprite(meter.CopyAsBase<Sprite>());
    }
    stageReady_ = true;
}

void EnemyBase::Update() {
    bool done = false;
    // first is taken before the step runs, and firstFrame_ is cleared after it. A SetMode made
    // after the step, such as Opening's move to Move, therefore keeps its own first frame.
    const bool first = firstFrame_;
    switch (mode_) {
    case Opening:
        OpeningStep(first, done);
        firstFrame_ = false;
        if (done) {
            SetMode(Move);
        }
        break;
    case Move:
        MoveStep(first);
        firstFrame_ = false;
        break;
    case Dammage:
        if (first) {
            shakePhase_ = 0;
            PlayEffect(u"enemy_dammage");
        }
        DammageStep(first, done);
        firstFrame_ = false;
        if (done) {
            // Set directly, so Move continues without a first frame.
            mode_ = Move;
        }
        break;
    case Down:
        if (first) {
            StartDownFlight();
            PlayEffect(u"enemy_down");
        }
        DownStep(first);
        firstFrame_ = false;
        DownFlightStep();
        break;
    case Dead: {
        bool removeAtOnce = false;
        DeadStep(first, done, removeAtOnce);
        firstFrame_ = false;
        if (done) {
            // DropLootNow leaves the mode at DropLoot. With removeAtOnce and no map, the enemy
            // stays there and does nothing.
            DropLootNow();
            if (removeAtOnce) {
                if (MapBase* map = CurrentMap.Get()) {
                    map->RemoveSprite(this);
                }
            } else {
                SetMode(AfterDead);
            }
        }
        break;
    }
    case AfterDead:
        AfterDeadStep(first);
        firstFrame_ = false;
        break;
    case Script:
        DoTFCmd();
        break;
    case DropLoot:
    case Inactive:
        break;
    }
    // Stun and invincibility tick down only in Move. Invincibility blinks the sprite every frame;
    // for example, 60 frames of it mean 60 toggles, then steady visibility.
    if (mode_ == Move) {
        if (hitStun_ > 0) {
            --hitStun_;
        }
        if (invincibleCount_ > 0) {
            --invincibleCount_;
            SetVisible(!IsVisible());
        } else {
            SetVisible(true);
        }
    }
    KeepInsideMovableArea();
}

void EnemyBase::KeepInsideMovableArea() {
    // Every frame that an enemy is not exempt, it is clamped into the scenario's movable area.
    if (ignoreMovableArea_ || !CurrentScenarioMap) {
        return;
    }
    const WorldRect& area = CurrentScenarioMap->GetMovableArea();
    if (GetX() < area.left) {
        SetX(area.left);
    } else if (GetX() > area.right) {
        SetX(area.right);
    }
    if (GetY() < area.top) {
        SetY(area.top);
    } else if (GetY() > area.bottom) {
        SetY(area.bottom);
    }
}

void EnemyBase::StartDownFlight() {
    double heroineX = 0.0, heroineY = 0.0;
    if (PlayerHeroine) {
        GetHeroinePosition(*PlayerHeroine, heroineX, heroineY);
    }
    // The direction is chosen as it is in FaceHeroine, and vx follows it. With the heroine to the
    // left, direction is 1 and vx is +3, so the enemy is knocked away from her.
    SetDirection(heroineX <= GetX() ? 1 : 0);
    downVx_ = GetDirection() == 1 ? kDownSpeedX : -kDownSpeedX;
    downVy_ = kDownSpeedY;
    downStartX_ = GetX();
    downStartY_ = GetY();
}

void EnemyBase::DownFlightStep() {
    // When a wall blocks the way, the flight keeps only its vertical part.
    const double step = IsBlockedHorizontally(downVx_, true) ? 0.0 : downVx_;
    // Ground-bound enemies stop rising at a ceiling and land on solid ground or on anything
    // ridable. Others, including an enemy with no row, fall back to their starting height.
    if (info_ && !info_->notGroundBound) {
        double x = GetX(), y = GetY();
        if (HitsCeiling(step, downVy_, x, y)) {
            SetX(x);
            SetY(y);
            downVy_ = 0.0;
            return;
        }
        if (CastToSolid(step, downVy_, x, y)) {
            SetX(x);
            SetY(y);
            LandFromDown();
            return;
        }
        SetX(GetX() + step);
        SetY(GetY() + downVy_);
        downVy_ += kFall;
        if (IsOnRidable()) {
            LandFromDown();
        }
        return;
    }
    SetX(GetX() + step);
    SetY(GetY() + downVy_);
    downVy_ += kFall;
    // Starting at -10 with 0.75 added each frame, the enemy passes its start height on the 28th
    // step, 3.5 units low, and is put back there.
    if (GetY() > downStartY_) {
        SetY(downStartY_);
        LandFromDown();
    }
}

void EnemyBase::LandFromDown() {
    // Invincibility after landing comes from the row's mutekiCount; without a row there is none.
    invincibleCount_ = info_ ? info_->mutekiCount : 0;
    SetMode(Move);
}

bool EnemyBase::IsOnRidable() {
    MapBase* map = CurrentMap.Get();
    if (!map) {
        return false;
    }
    std::vector<Sprite*> found;
    return HitChecker::FindOverlapping(this, *map, kGroupRidable, true, found, nullptr,
                                       std::nullopt, 1.0);
}

bool EnemyBase::OnDammaged(Sprite* attacker, int32_t power) {
    if (!info_) {
        // Inactive without a row: nothing to lose.
        return true;
    }
    // In each list, only the first entry sharing any attribute bit with the attacker applies, and
    // both lists multiply. For example, power 10 with advantage 0.5 and weak 2 gives 10. The
    // result is at least 1, so even power 0 takes one point.
    double v = power;
    if (auto* mover = dynamic_cast<Mover*>(attacker)) {
        const auto multiplier = [mover](const std::vector<AttributeMultiplier>& list) {
            const int32_t bits = mover->GetAttribute();
            const auto found = std::find_if(list.begin(), list.end(), [bits](const auto& entry) {
                return (entry.attributes & bits) != 0;
            });
            return found == list.end() ? 1.0 : found->multiplier;
        };
        v = multiplier(info_->advantageAttributes) * v;
        v = multiplier(info_->weakAttributes) * v;
    }
    v = std::max(v, 1.0);
    hp_ -= ClampToInt32(v);
    if (hp_ <= 0.0) {
        hp_ = 0.0;
        // Experience, the Dead mode and the defeat sound happen only on the first killing hit.
        if (mode_ != Dead) {
            if (PlayerHeroine) {
                HeroineGainExperience(*PlayerHeroine, *this);
            }
            mode_ = Dead;
            defeated_ = true;
            PlayEffect(u"enemy_defeated");
        }
        if (hpMeter_) {
            hpMeter_->SetEnding();
            hpMeter_ = nullptr;
        }
    } else if (mode_ != Down) {
        // Stun builds per hit and drains one per Move frame. For example, with downCount 3, three
        // hits before any drain reach the threshold and knock the enemy down. A hit while already
        // Down adds no stun.
        hitStun_ += kStunPerHit;
        if (hitStun_ >= kStunPerHit * info_->downCount) {
            hitStun_ = 0;
            mode_ = Down;
        } else {
            mode_ = Dammage;
        }
    }
    if (hpMeter_) {
        hpMeter_->SetVisible(true);
        hpMeter_->ResetShowCounter();
    }
    // A mode re-enters its first frame even unchanged: a hit in Down starts a new flight.
    firstFrame_ = true;
    return true;
}

void EnemyBase::DropLootNow() {
    mode_ = DropLoot;
    if (!info_) {
        return;
    }
    // The coin count grows with the floor. For example, dropCoin 2 on floor 3 gives 5 coins, and
    // dropCoin 0 gives none.
    LayCoins(*this, CoinCount(*info_, RunningFloorNumber()));
    // An empty item id drops nothing. Otherwise the item drops when a draw from GetRandomUpTo(99)
    // is below dropItemPercent.
    if (!info_->dropItemId.empty() && GetRandomUpTo(99) < info_->dropItemPercent) {
        LayItem(*this, info_->dropItemId);
    }
}

int32_t EnemyBase::CoinCount(const EnemyInfo& info, int32_t floor) {
    return info.dropCoin >= 1 ? info.dropCoin + floor : 0;
}

void EnemyBase::RegisterHitArea(int32_t kind) {
    if (HitChecker* checker = CommonUse::GetHitChecker()) {
        // kind selects this enemy's own rects. They are checked against the attack rects of the
        // heroine's group.
        checker->RequestHitCheck(this, kind, kHitAttackRects, SpriteGroup::kHeroine, true,
                                 std::nullopt, std::nullopt, 1.0, RefObj<SendValue>());
    }
}

void EnemyBase::AttackTarget(Mover* target, const HitInfo& info) {
    // Without a row the attack deals 0. A hitmark appears only where the target accepted the blow.
    const int32_t power = info_ ? ClampToInt32(info_->attackPower) : 0;
    if (target->OnDammaged(this, power)) {
        CommonUse::SpawnHitmark(info.x, info.y, info.z);
    }
}

void EnemyBase::StartEvent(const std::u16string& key, const std::u16string& label) {
    // The mode becomes Script before the heroine's state is checked.
    mode_ = Script;
    if (PlayerHeroine) {
        const int32_t heroineMode = HeroineActionMode(*PlayerHeroine);
        // Downed or game over: she runs no enemy's story then.
        if (heroineMode >= HeroineMode::kHp0Down1 && heroineMode <= HeroineMode::kGameOver) {
            return;
        }
    }
    StartScript(key, label);
}

void EnemyBase::EndEvent() {
    SetMode(Move);
}

bool EnemyBase::DoPersonalCmd(TextFactoryCmdInfo& info) {
    if (TFCommandMoverCommon::DoPersonalCmd(info)) {
        return true;
    }
    if (info.command != u"#exit") {
        return false;
    }
    // A missing "next_action_mode", or a name not in kExitModes, returns the enemy to Opening.
    const ThreeTypesHolder* next = FindParam(info.arguments, u"next_action_mode");
    EnemyMode mode = Opening;
    for (const auto& [name, value] : kExitModes) {
        if (next && next->GetString() == name) {
            mode = value;
        }
    }
    SetMode(mode);
    FetchNextCommand();
    return true;
}

void EnemyBase::StepDoneAtOnce(bool, bool& done) {
    done = true;
}

void EnemyBase::NoOperation(bool) {}

void EnemyBase::DammageImageStep(bool) {
    SetImage(u"ダメージ", 0);
}

void EnemyBase::StandbyImageStep(bool) {
    SetImage(u"待機", 0);
}

void ReadGeneratorFlag(const ParamMap& params, const std::u16string& key, bool& flag) {
    if (const ThreeTypesHolder* value = FindParam(params, key)) {
        // Only the integer 1 sets the flag true. Any other value sets it false, and a missing key
        // leaves it unchanged.
        flag = value->GetInt() == 1;
    }
}

Sprite& EnemySprite(EnemyBase& enemy) {
    return enemy;
}

double EnemyHitPoints(const EnemyBase& enemy) {
    return enemy.GetHp();
}

bool EnemyExperienceValues(const EnemyBase& enemy, int32_t& level, double& hpStatusUp,
                           double& attackPowerStatusUp) {
    const EnemyInfo* info = enemy.GetInfo();
    if (!info) {
        return false;
    }
    level = info->lv;
    hpStatusUp = info->hpStatusUp;
    attackPowerStatusUp = info->attackPowerStatusUp;
    return true;
}

double EnemyMaxHitPoints(const EnemyBase& enemy) {
    return enemy.GetMaxHp();
}

// Without a heroine, this reports the enemy's own position. FaceHeroine then picks direction 1.
void EnemyBase::HeroinePosition(double& x, double& y) const {
    x = GetX();
    y = GetY();
    if (PlayerHeroine) {
        GetHeroinePosition(*PlayerHeroine, x, y);
    }
}

void EnemyBase::FaceHeroine() {
    double x = 0.0, y = 0.0;
    HeroinePosition(x, y);
    SetDirection(x <= GetX() ? 1 : 0);
}

bool EnemyBase::IsHeroineBehind() const {
    double x = 0.0, y = 0.0;
    HeroinePosition(x, y);
    return GetDirection() == 1 ? x > GetX() : x < GetX();
}

EnemyBase::WalkResult EnemyBase::WalkStep(double dx) {
    // A wall stops the step before any move.
    if (IsBlockedHorizontally(dx, false)) {
        return WalkResult::kWall;
    }
    SetX(GetX() + dx);
    double y = GetY();
    if (FindGround(y)) {
        SetY(y);
    }
    if (!IsOnGround()) {
        // Only the x step is undone. A y found by FindGround stays.
        SetX(GetX() - dx);
        return WalkResult::kLedge;
    }
    return WalkResult::kMoved;
}

bool EnemyBase::ChooseBattleAction(std::u16string& action, int32_t& counter, bool onlyWhenDifferent,
                                   bool waitMode) {
    // In wait mode no action is ever chosen, so the current one runs on.
    if (waitMode) {
        return false;
    }
    std::u16string next = ChooseNextAction(*this, action);
    if (next.empty() || (onlyWhenDifferent && next == action)) {
        return false;
    }
    action = std::move(next);
    counter = 0;
    return true;
}

// The sprite toggles its visibility on each call and reports done once counter reaches frames.
bool EnemyBase::BlinkingDeathStep(bool first, int32_t& counter, int32_t frames) {
    if (first) {
        counter = 0;
    }
    ++counter;
    SetVisible(!IsVisible());
    return counter >= frames;
}

bool EnemyBase::HoldImageStep(bool first, const std::u16string& animation, int32_t& counter,
                              int32_t frames) {
    if (first) {
        counter = 0;
    }
    SetImage(animation, 0);
    ++counter;
    return counter >= frames;
}

void EnemyBase::PlayEffectInView(const char16_t* name) {
    if (!IsOutOfView()) {
        PlayEffect(name);
    }
}

void EnemyBase::SetDefeatedQuietly() {
    // Unlike OnDammaged's death, there is no experience, no sound and no meter change; the caller
    // handles the meter.
    mode_ = Dead;
    defeated_ = true;
}

void EnemyBase::DetachHpMeter() {
    if (hpMeter_) {
        hpMeter_->SetEnding();
        hpMeter_ = nullptr;
    }
}

void EnemyBase::ShowHpMeter() {
    if (hpMeter_) {
        hpMeter_->SetVisible(true);
        hpMeter_->ResetShowCounter();
    }
}
