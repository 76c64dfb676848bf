/*
 * Draws the gold door until a script sends "Break". It then places seven pooled fragments at the
 * part points of its picture and leaves the map. Each fragment flies off with a random speed and
 * angle, falls under kGravity every frame and leaves the map once out of view.
 */
#include "world/FacilityGoldDoor.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "kit/kit.h"
#include "world/FacilityDoorBase.h"
#include "world/SimpleEffect.h"

#include <numbers>

namespace {

const AnimationUses kAnimations(u"facilities", {u"金の扉", u"金の扉_破片"});
// SpritePartsNameDefClass values: Head, Body, Hip, Rhand, Lhand, Rfoot, Lfoot.
constexpr int kPieceParts[] = {0, 1, 6, 2, 3, 4, 5};

void RegisterGoldDoor() {
    InstanceGenerator::Register<FacilityGoldDoor>(u"FacilityGoldDoor",
                                                  &Facilities::Create<FacilityGoldDoor>);
}
const InstanceGenerator::Registrar registrar(&RegisterGoldDoor);

} // namespace

FacilityGoldDoor::Flagment::Flagment() {
    SetCharacter(FindSpriteCharacter(u"facilities"));
    // Horizontal speed in pixels per frame, centred on zero: a draw of 350 gives (350 − 200) / 100
    // = 1.5 to the right, and a draw of 50 gives 1.5 to the left.
    velocityX_ = (GetRandomUpTo(400) - 200) / 100.0;
    // Starts upward or still, and gravity turns it downward: −6 reaches 0 after eight frames of
    // +0.75.
    velocityY_ = -GetRandomUpTo(600) / 100.0;
    // Degrees to radians: a draw of 90 gives π/2.
    SetAngle(GetRandomUpTo(359) * std::numbers::pi / 180.0);
}

void FacilityGoldDoor::Flagment::Update() {
    SetImage(u"金の扉_破片", 0);
    SetX(GetX() + velocityX_);
    SetY(GetY() + velocityY_);
    velocityY_ += kGravity;
    if (IsOutOfView()) {
        Effects::RemoveFromMap(*this);
    }
}

FacilityGoldDoor::FacilityGoldDoor(const RefObj<SendValue>&) {
    SetCharacter(FindSpriteCharacter(u"facilities"));
    SetY(-16.0);
    SetZ(Facilities::kDepth);
}

void FacilityGoldDoor::Update() {
    SetImage(u"金の扉", 0);
}

void FacilityGoldDoor::ReceiveShortCommand(const std::u16string& command, const ThreeTypesHolder&) {
    if (command != u"Break") {
        return;
    }
    for (const int part : kPieceParts) {
        RefObj<Flagment> piece = Effects::TakeFromPool<Flagment>();
        // A piece the pool cannot supply is skipped, so fewer than seven may appear.
        if (Flagment* p = piece.Get()) {
            double x = 0.0, y = 0.0;
            GetPartPosition(part, x, y);
            p->SetX(x);
            p->SetY(y);
            Effects::AddToMap(piece.CopyAsBase<Sprite>());
        }
    }
    Effects::RemoveFromMap(*this);
    Facilities::PlayEffect(u"break");
}
