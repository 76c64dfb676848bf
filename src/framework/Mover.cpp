/*
 * Gives movers an alpha fade that advances on each Update and calls its callback once when it
 * ends, plus foot-point collision tests. The tests read the collision bitmap through CellAt, where
 * 0 is free. IsBlockedAt combines the bitmap, the scenario map's movable area and Flicker sprites,
 * and the push-back and horizontal tests give it the current or the next position. FindGround and
 * CastToSolid settle on a free row through ScanUpToFree.
 */
#include "framework/Mover.h"

#include "base/Log.h"
#include "base/WideFormat.h"
#include "base/WideNumber.h"
#include "data/SpriteCharacter.h"
#include "framework/ChipShapeBitmap.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"

#include <algorithm>
#include <cmath>

namespace {

MovableAreaReader gMovableAreaReader = nullptr;
const MapScenarioCommon* gMapWithoutReader = nullptr; // logged once for each map

constexpr int32_t kGroupFlicker = 512;
constexpr int32_t kGroupRidable = 1024;

// Without a collision bitmap every cell reads free.
uint8_t CellAt(double x, double y) {
    const ChipShapeBitmap* bitmap = GetChipShapeBitmap();
    return bitmap ? bitmap->At(x, y) : 0;
}

// Only values 1 to 4 count as solid here; the tests that compare with 0 also treat any other
// nonzero value as occupied.
bool IsSolid(uint8_t cell) {
    return cell >= 1 && cell <= 4;
}

} // namespace

void SetMovableAreaReader(MovableAreaReader reader) {
    gMovableAreaReader = reader;
}

void Mover::Update() {
    if (fadeState_ == kFadeNone) {
        return;
    }
    if (fadeState_ == kFadeIn) {
        // Steps of 10 end on exactly 255: from 0 the alpha goes 10, 20 ... 250, and the 26th frame
        // sets 255 and ends the fade.
        if (GetAlpha() < 245) {
            SetAlpha(GetAlpha() + 10);
        } else {
            SetAlpha(255);
            fadeState_ = kFadeNone;
        }
    } else if (fadeState_ == kFadeOut) {
        // From 255 the alpha goes 245 ... 5 in 25 frames, and the 26th frame sets 0 and ends the
        // fade.
        if (GetAlpha() > 10) {
            SetAlpha(GetAlpha() - 10);
        } else {
            SetAlpha(0);
            fadeState_ = kFadeNone;
        }
    }
    if (fadeState_ == kFadeNone && fadeCallback_) {
        // Taken out first: the callback may start the next fade, which replaces it.
        FadeCallback callback = std::exchange(fadeCallback_, nullptr);
        callback(this);
    }
}

bool Mover::OnDammaged(Sprite*, int32_t) {
    return true;
}

void Mover::StartFade(FadeState state, FadeCallback callback) {
    fadeState_ = state;
    fadeCallback_ = std::move(callback);
}

bool Mover::IsBlockedAt(double x, double y, bool slopeIsWall) {
    // Cell 1 is always a wall candidate, and cells 2 to 4 only with slopeIsWall; anything else
    // falls through to the area and Flicker checks.
    const uint8_t foot = CellAt(x, y - 1);
    // A rise whose point 4 pixels above the foot is free is a step, not a wall.
    if (foot == 1 || (slopeIsWall && IsSolid(foot))) {
        return CellAt(x, y - 5) != 0;
    }
    if (CurrentScenarioMap) {
        if (gMovableAreaReader) {
            const WorldRect& area = gMovableAreaReader(*CurrentScenarioMap);
            // Only the area's left and right bounds are tested; a foot exactly on a bound is still
            // inside.
            if (x < area.left || x > area.right) {
                return true;
            }
        } else if (gMapWithoutReader != CurrentScenarioMap) {
            LogError(u"Mover: the scenario map's movable area cannot be read");
            gMapWithoutReader = CurrentScenarioMap;
        }
    }
    return IsBlockedByFlicker(x, y);
}

bool Mover::PushBackIfBlocked(double dx, double& outX, bool slopeIsWall) {
    const double x = GetX();
    const bool blocked = IsBlockedAt(x, GetY(), slopeIsWall);
    // The current position is tested, not x + dx; when blocked, outX steps back by dx, so x 100
    // and dx 3 give 97.
    outX = blocked ? x - dx : x;
    return blocked;
}

bool Mover::IsBlockedHorizontally(double dx, bool slopeIsWall) {
    return IsBlockedAt(GetX() + dx, GetY(), slopeIsWall);
}

bool Mover::IsOnGround() const {
    return CellAt(GetX(), GetY() + 1) != 0;
}

bool Mover::ScanUpToFree(double x, double y, double& outY) const {
    // A free start row returns false and leaves outY as it was. For example, y 50.7 with rows 50
    // and 49 occupied and 48 free gives outY 48.
    double y0 = std::floor(y);
    if (CellAt(x, y0) == 0) {
        return false;
    }
    // Rows above the map read free, so the scan ends there at the latest.
    do {
        y0 -= 1;
    } while (CellAt(x, y0) != 0);
    outY = y0;
    return true;
}

bool Mover::FindGround(double& y) const {
    const double x = GetX();
    if (ScanUpToFree(x, y, y)) {
        return true;
    }
    // The row at y was free. If the cell at y or one chip below is solid, y moves one chip down
    // and the scan runs from there; y keeps that move even if the scan fails.
    const ChipShapeBitmap* bitmap = GetChipShapeBitmap();
    const int32_t size = bitmap ? bitmap->GetChipSize() : 0;
    if (IsSolid(CellAt(x, y)) || IsSolid(CellAt(x, y + size))) {
        y += size;
        return ScanUpToFree(x, y, y);
    }
    return false;
}

bool Mover::CastToSolid(double dx, double dy, double& outX, double& outY) const {
    if (dy == 0) {
        return false;
    }
    const double x = GetX(), y = GetY();
    if (!AllFinite(u"Mover::CastToSolid", {x, y, dx, dy})) {
        return false;
    }
    // Only downward moves of at least 1 march: dy 10.6 gives 9 steps of dx / 10.6 across and 1
    // down, while dy 0.5 or any negative dy gives steps below 0.
    const double steps = std::trunc(dy) - 1;
    const double sx = dx / std::fabs(dy), sy = dy / std::fabs(dy);
    if (steps < 0) {
        // The current position: callers take the landing point from both outs.
        outX = x;
        return ScanUpToFree(x, y, outY);
    }
    // The march runs down one row a step, and only the map's rows can stop it: it starts at the
    // first step that can reach the map and ends below the map, so no distance marches longer
    // than the map is high.
    const ChipShapeBitmap* bitmap = GetChipShapeBitmap();
    const double height = bitmap ? bitmap->GetCoveredHeight() : 0.0;
    // A foot above the map skips the steps that stay above row 0, so y -20.3 starts at step 20.
    // With y 100, dy 10.6 and a tall map, the probes fall at y + 1 through y + 9.
    const double first = std::max(1.0, std::floor(-y));
    if (first > steps) {
        return false;
    }
    const auto count = static_cast<int64_t>(std::min(steps - first, height + 1.0));
    for (int64_t i = 0; i <= count; ++i) {
        const double k = first + static_cast<double>(i);
        const double px = x + k * sx, py = y + k * sy;
        if (IsSolid(CellAt(px, py))) {
            outX = std::floor(px);
            outY = std::floor(py);
            ScanUpToFree(outX, outY, outY);
            return true;
        }
    }
    return false;
}

bool Mover::HitsCeiling(double dx, double dy, double& outX, double& outY) const {
    const double x = GetX(), y = GetY();
    // Only upward moves are tested; the outs mirror the move back, so (100, 200) with dx 2 and dy
    // -3 gives (98, 203).
    if (dy < 0 && IsSolid(CellAt(x + dx, y + dy))) {
        outX = x - dx;
        outY = y - dy;
        return true;
    }
    return false;
}

bool Mover::IsOnRidable() {
    const MapBase* map = CurrentMap.Get();
    std::vector<Sprite*> found;
    return map && HitChecker::FindOverlapping(this, *map, kGroupRidable, true, found, nullptr,
                                              HitSwitches{0, 0, 1, 0}, 1.0);
}

bool Mover::IsBlockedByFlicker(double x, double y) {
    const MapBase* map = CurrentMap.Get();
    if (!map) {
        return false;
    }
    const double oldX = GetX(), oldY = GetY();
    // FindOverlapping tests the sprite where it stands, so it is moved to (x, y) for the test and
    // put back before returning.
    SetX(x);
    SetY(y);
    std::vector<Sprite*> found;
    const bool blocked = HitChecker::FindOverlapping(this, *map, kGroupFlicker, true, found,
                                                     nullptr, std::nullopt, 1.0);
    SetX(oldX);
    SetY(oldY);
    return blocked;
}

bool Mover::AllFinite(const char16_t* where, std::initializer_list<double> values) const {
    if (std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); })) {
        return true;
    }
    if (!nonFiniteLogged_) {
        nonFiniteLogged_ = true;
        std::u16string list;
        for (double value : values) {
            list += (list.empty() ? u"" : u", ") + FormatWide(u"%g", value);
        }
        LogError(u"%s  %s: a value that is not a finite number (%s) is refused", where,
                 TypeName(typeid(*this)).c_str(), list.c_str());
    }
    return false;
}

bool Mover::IsOutOfView() const {
    const MapBase* map = CurrentMap.Get();
    if (!map) {
        return false;
    }
    const MapPoint camera = map->GetCamera();
    // Half the screen is scaled by -camera.z and half the sprite is added, so a sprite is out only
    // when it is wholly past an edge. Width 640, z -1, camera x 1000 and a 32-pixel image at scale
    // 1 put it out at x 664 or less, or at 1336 or more.
    const int32_t hw = ClampToInt32(map->GetScreenWidth() * 0.5 * -camera.z);
    const int32_t hh = ClampToInt32(map->GetScreenHeight() * 0.5 * -camera.z);
    const SpriteDefinition* d = GetCurrentDefinition();
    const double w = d ? d->image.width * GetScale() * 0.5 : 0.0;
    const double h = d ? d->image.height * GetScale() * 0.5 : 0.0;
    const double x = GetX(), y = GetY();
    return x <= camera.x - hw - w || x >= camera.x + hw + w || y <= camera.y - hh - h ||
           y >= camera.y + hh + h;
}
