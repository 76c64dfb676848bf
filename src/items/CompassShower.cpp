/*
 * Draws the compass as a screen overlay: the dial at a fixed spot, then one needle per place,
 * springs on the first row and toilets on the second. Each needle turns toward its place as seen
 * from the player heroine. Needles computes the layout from the given position and the current
 * pulse; Draw paints it and then advances the pulse.
 */
#include "items/CompassShower.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "kit/kit.h"
#include "ui/GeneralWindow.h"

#include <cmath>
#include <iterator>

namespace {

const AnimationUses kAnimations(u"info", {u"コンパス"});

constexpr int32_t kDialX = 500, kDialY = 560;
constexpr int32_t kRowX = 548, kRowY = 544, kPitch = 32;
constexpr double kScale = 2.0;
// From here on a place gets no circle.
constexpr int32_t kReach = 800;
// Eleven radii that grow to 20 and shrink back, one step per draw.
constexpr int32_t kPulseRadii[] = {15, 16, 17, 18, 19, 20, 19, 18, 17, 16, 15};
constexpr int32_t kPulseCount = static_cast<int32_t>(std::size(kPulseRadii));

int32_t HandleOf(const DXLImgIDTable* picture) {
    return picture ? picture->handle : -1;
}

} // namespace

CompassShower::CompassShower(const ItemCompass::Places& springs, const ItemCompass::Places& toilets)
    : springs_(springs), toilets_(toilets) {
    SetCharacter(FindSpriteCharacter(u"info"));
    SetZ(-0.1);
    if (GetCharacter()) {
        SetImage(u"コンパス", 0);
    }
}

std::vector<CompassShower::Needle> CompassShower::Needles(double x, double y) const {
    std::vector<Needle> needles;
    const ItemCompass::Places* rows[] = {&springs_, &toilets_};
    for (int32_t k = 0; k < 2; ++k) {
        int32_t j = 0;
        for (const auto& [px, py] : *rows[k]) {
            // Offsets and distance are truncated to whole pixels before use. For example, a place
            // at (300, 400) seen from (0, 0) gives d 500 and v 500 × 255 / 800 = 159, so red is 96
            // and blue 159.
            const auto dx = static_cast<int32_t>(std::trunc(px - x));
            const auto dy = static_cast<int32_t>(std::trunc(py - y));
            const auto d = static_cast<int32_t>(
                std::trunc(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy)));
            Needle needle;
            // Each place sits kPitch pixels right of the one before in its row, and the second row
            // is kPitch lower, so the third toilet stands at (612, 576).
            needle.x = kRowX + kPitch * j;
            needle.y = kRowY + kPitch * k;
            needle.angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
            // A place at kReach or farther keeps radius 0 and colour 0, so it draws no circle,
            // though its needle still shows.
            if (d < kReach) {
                const int32_t v = d * 255 / kReach;
                needle.radius = kPulseRadii[pulse_];
                needle.red = 255 - v;
                needle.blue = v;
            }
            needles.push_back(needle);
            ++j;
        }
    }
    return needles;
}

void CompassShower::Draw(int32_t, int32_t, int32_t, int32_t, double, double, int32_t, int32_t,
                         int32_t) {
    Heroine* player = PlayerHeroine;
    if (GetCharacter()) {
        SetImage(u"コンパス", 0);
        DrawImageRotated(kDialX, kDialY, kScale, 0.0, GetImageHandle(), 1);
    }
    if (player && GetCharacter()) {
        double x = 0.0, y = 0.0;
        GetHeroinePosition(*player, x, y);
        const std::vector<Needle> needles = Needles(x, y);
        // The circles all go under the needles.
        for (const Needle& n : needles) {
            if (n.radius > 0) {
                DrawCircleShape(n.x, n.y, n.radius, PackColor(n.red, 0, n.blue), 1);
            }
        }
        // Frames 1 and 2 of the "コンパス" animation are the hub, drawn unturned, and the arrow,
        // turned by the needle's angle.
        const int32_t hub = HandleOf(AnimationPicture(GetCharacter(), u"コンパス", 1));
        const int32_t arrow = HandleOf(AnimationPicture(GetCharacter(), u"コンパス", 2));
        for (const Needle& n : needles) {
            DrawImageRotated(n.x, n.y, kScale, 0.0, hub, 1);
            DrawImageRotated(n.x, n.y, kScale, n.angle, arrow, 1);
        }
    }
    // The pulse advances even when nothing was drawn, wrapping from 10 back to 0.
    if (++pulse_ >= kPulseCount) {
        pulse_ = 0;
    }
}
