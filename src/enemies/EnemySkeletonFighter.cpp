/*
 * A skeleton that walks, lunges with a club and falls. The club is a separate sprite made in
 * InitOnStage, placed on the right hand after every update, and hittable only on lunge frames
 * flagged for it. The club's hits reach ForwardHit through its rig and are passed to the
 * skeleton's OnHit while the skeleton is on the map. A club whose owner has left removes itself,
 * and on death the skeleton removes its club.
 */
#include "enemies/EnemySkeletonFighter.h"

#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "data/SpritePart.h"
#include "enemies/EnemySkeletonGladiator.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"

namespace {

void RegisterFighter() {
    InstanceGenerator::Register<EnemySkeletonFighter>(u"EnemySkeletonFighter");
}
const InstanceGenerator::Registrar registrar(&RegisterFighter);

const AnimationUses kShown(u"skeleton_fighter", {u"立ち", u"歩く", u"攻撃", u"ダメージ", u"棍棒"});
const BattleActions kActions(u"EnemySkeletonFighter",
                             {u"Stand", u"Move_Forward", u"Move_Back", u"Attack", u"FallDown",
                              u"Dammage"},
                             {u"Stand", u"Move_Forward", u"Move_Back", u"Dammage"});

// Flags on the attack animation: flag 1 images lunge forward with the club live, flag 2 images
// play the slash sound.
constexpr int32_t kLungeFlag = 1;
constexpr int32_t kSlashFlag = 2;
constexpr double kFall = 0.75;
constexpr double kClubBeforeOwner = 0.0001;
constexpr int32_t kDammageFrames = 4;
constexpr int32_t kDeathFrames = 8;

} // namespace

EnemySkeletonFighter::EnemySkeletonFighter() {
    SetCharacter(FindSpriteCharacter(u"skeleton_fighter"));
    SetScale(kScale);
}

void EnemySkeletonFighter::InitOnStage() {
    EnemyBase::InitOnStage();
    MapBase* map = CurrentMap.Get();
    if (!map) {
        return;
    }
    RefObj<Club> club(new Club(this));
    club_ = club.Get();
    // The club is placed before it joins the map, so its first frame there already sits on the
    // hand.
    PlaceClub();
    map->AddSprite(club.CopyAsBase<Sprite>());
}

void EnemySkeletonFighter::Update() {
    EnemyBase::Update();
    // Only a lunge makes the club hurt; a hit or a knock-down in the middle of one ends it.
    if (GetMode() != Move) {
        SetClubHittable(false);
    }
    // Placed after EnemyBase::Update, so the club follows this frame's pose and position.
    PlaceClub();
}

void EnemySkeletonFighter::PlaceClub() {
    if (!club_) {
        return;
    }
    const SpriteDefinition* shown = GetCurrentDefinition();
    double x = 0.0, y = 0.0;
    // With no current definition, the club goes to (0, 0) at angle 0 rather than keeping its last
    // place.
    if (shown) {
        GetPartPosition(SpritePart::kRhand, x, y);
    }
    club_->SetX(x);
    club_->SetY(y);
    club_->SetZ(GetZ() - kClubBeforeOwner);
    // The angle is the skeleton's own angle plus the right hand's part angle.
    club_->SetAngle(shown ? GetAngle() + shown->GetPartAngle(SpritePart::kRhand) : 0.0);
    club_->SetDirection(GetDirection());
}

void EnemySkeletonFighter::SetClubHittable(bool on) {
    if (club_) {
        club_->SetHittable(on);
    }
}

void EnemySkeletonFighter::OpeningStep(bool, bool& done) {
    SetImage(u"立ち", 0);
    done = true;
}

void EnemySkeletonFighter::MoveStep(bool first) {
    if (first) {
        frameCounter_ = 0;
        action_ = u"Stand";
    }
    if (action_ == u"Stand") {
        SetImage(u"立ち", 0);
    } else if (action_ == u"Move_Forward" || action_ == u"Move_Back") {
        AnimateLoop(u"歩く", frameCounter_, 2);
        const double step = GetDirection() == 1 ? -speed_ : speed_;
        // A failed walking step turns the skeleton round. Direction 1 steps toward negative x.
        if (WalkStep(step) != WalkResult::kMoved) {
            SetDirection(GetDirection() == 1 ? 0 : 1);
        }
    } else if (action_ == u"Attack") {
        Lunge();
    } else if (action_ == u"FallDown") {
        FallDown();
    }
    // Only on the frame an action is chosen: forward faces the heroine, and back faces her and
    // then turns away. Other actions keep whatever speed_ last had.
    if (ChooseBattleAction(action_, frameCounter_, false)) {
        if (action_ == u"Move_Forward") {
            speed_ = kWalkSpeed;
            FaceHeroine();
        } else if (action_ == u"Move_Back") {
            speed_ = kWalkSpeed;
            FaceHeroine();
            SetDirection(GetDirection() == 1 ? 0 : 1);
        }
    }
}

void EnemySkeletonFighter::Lunge() {
    if (frameCounter_ == 0) {
        // speed_ shrinks by kLungeSlowing on each flag-1 frame, so after n such frames it is
        // kLungeSpeed × kLungeSlowing^n.
        speed_ = kLungeSpeed;
        FaceHeroine();
    }
    if (Animate(u"攻撃", frameCounter_, 3, true)) {
        SetClubHittable(false);
        action_ = u"Stand";
        frameCounter_ = 0;
        return;
    }
    const int32_t flag = ShownFrameFlag(u"攻撃", frameCounter_, 3);
    if (flag == kLungeFlag) {
        // A wall stops the step; a ledge takes it back.
        WalkStep(GetDirection() == 1 ? -speed_ : speed_);
        speed_ *= kLungeSlowing;
        SetClubHittable(true);
        return;
    }
    // Every frame without flag 1 turns the club off, so it hurts only while lunging.
    SetClubHittable(false);
    if (flag == kSlashFlag) {
        PlaySoundOnce(SETable.Get(u"slash"));
    }
}

void EnemySkeletonFighter::FallDown() {
    if (frameCounter_ == 0) {
        // The counter is bumped every frame only so that this reset happens on the first frame
        // alone.
        vy_ = 0.0;
    }
    ++frameCounter_;
    SetImage(u"立ち", 0);
    double x = GetX(), y = GetY();
    // CastToSolid gives the landing point, and the skeleton stands there again with its counter
    // reset.
    if (CastToSolid(0.0, vy_, x, y)) {
        SetX(x);
        SetY(y);
        action_ = u"Stand";
        frameCounter_ = 0;
        return;
    }
    SetY(GetY() + vy_);
    vy_ += kFall;
}

void EnemySkeletonFighter::DammageStep(bool first, bool& done) {
    done = HoldImageStep(first, u"ダメージ", stepCounter_, kDammageFrames);
    // Setting "Dammage" with a fresh counter hands recovery to ChooseBattleAction on the next move
    // step.
    if (done) {
        action_ = u"Dammage";
        frameCounter_ = 0;
    }
}

void EnemySkeletonFighter::DeadStep(bool first, bool& done, bool& removeAtOnce) {
    SetImage(u"ダメージ", 0);
    // One result serves as both done and removal. The club leaves the map in the same frame, and
    // clearing club_ turns PlaceClub and SetClubHittable into no-ops.
    done = removeAtOnce = BlinkingDeathStep(first, stepCounter_, kDeathFrames);
    if (done && club_) {
        if (MapBase* map = CurrentMap.Get()) {
            map->RemoveSprite(club_);
        }
        club_ = nullptr;
    }
}

// ---- the club ----

EnemySkeletonFighter::Club::Club(EnemySkeletonFighter* owner)
    : owner_(owner), ownerId_(owner->GetId()),
      imageName_(dynamic_cast<EnemySkeletonGladiator*>(owner) ? u"剣" : u"棍棒") {
    // The club shares its owner's character, so its image is found among the skeleton's images. A
    // gladiator owner uses a different image name, and the club starts unhittable.
    SetCharacter(owner->GetCharacter());
    SetHittable(false);
}

bool EnemySkeletonFighter::Club::OwnerInMap(bool alsoQueued) const {
    const MapBase* map = CurrentMap.Get();
    // The owner is tested by id through the map, not through owner_.
    return map && !ownerId_.IsNone() && map->ContainsSprite(ownerId_, alsoQueued);
}

void EnemySkeletonFighter::Club::Update() {
    // The rig is made on the first Update, over both hand parts against the heroine group, with
    // ForwardHit as its callback.
    if (!rig_.IsMade()) {
        rig_.Make(*this, {SpritePart::kRhand, SpritePart::kLhand}, SpriteGroup::kHeroine,
                  &Club::ForwardHit);
    }
    // Update asks with queued sprites counted and ForwardHit without, so a queued owner keeps its
    // club but receives no forwarded hits.
    if (!OwnerInMap(true)) {
        rig_.Release();
        if (MapBase* map = CurrentMap.Get()) {
            map->RemoveSprite(this);
        }
        return;
    }
    // The rig is enabled only while the skeleton holds the club hittable.
    rig_.SetEnabled(IsHittable());
    SetImage(imageName_, 0);
}

void EnemySkeletonFighter::Club::ForwardHit(const std::vector<Sprite*>& sprites,
                                            const std::vector<HitInfo>& infos,
                                            RefObj<SendValue> payload, Sprite* owner,
                                            IndependenceHitarea*) {
    // Here owner is the sprite the rig reports. Unless it is a Club whose skeleton is on the map,
    // the payload is released and the hit dropped.
    auto* club = dynamic_cast<Club*>(owner);
    if (!club || !club->OwnerInMap(false)) {
        payload.Release();
        return;
    }
    // The skeleton's own contact damage.
    club->owner_->OnHit(sprites, infos, payload);
}
