// The busiest field frame on the sample data: the real game on the headless kit, unthrottled (its
// clock is virtual). The keys start a new game and answer the opening; on the field the party
// stands at the general store, every sprite the field has (boxes, doors, balloons, the save
// point and its lights, the clouds) is brought into the view around it, and Zivoz attacks
// without pause, so her knives and Brigitte's fire balls fly too. Timed from one frame to the
// next (update, hits, draw and present) over 300 frames. Usage: field_frame_bench [DATA_DIR]
#include "FrameBudget.h"
#include "GameRun.h"

#include "characters/Heroine.h"
#include "data/DataGlobals.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "framework/SceneChange.h"
#include "kit/headless.h"
#include "scenes/EventScenarioCommon.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kScanZ = 0x2C;
// Where the party stands: the general store's event, between the house and the save point.
constexpr double kStoreX = 42 * 16 + 8;
// Beside the boxes, so that their generators make them.
constexpr double kBoxesX = 121 * 16;

bool IsPartyMember(const Sprite* sprite) {
    for (const RefObj<Heroine>& h : PartyList) {
        if (h.Get() == sprite) {
            return true;
        }
    }
    return false;
}

// The part of the world a sprite at depth z shows in: the screen scaled by its distance from the
// camera.
struct View {
    double left, top, width, height;
};
bool ViewAt(const MapBase& map, double z, View& view) {
    const MapPoint camera = map.GetCamera();
    const double depth = z - camera.z;
    if (depth <= 0) {
        return false;
    }
    view.width = map.GetScreenWidth() * depth;
    view.height = map.GetScreenHeight() * depth;
    view.left = camera.x - view.width / 2;
    view.top = camera.y - view.height / 2;
    return true;
}

// Moves every sprite of the map that lies outside the view by whole screens into it, once; the
// party stays where it is, and the status display (in front of the scene, at a negative depth)
// follows the camera by itself.
void BringIntoView(MapBase& map) {
    for (const SpriteBox& box : map.GetLiveList()) {
        Sprite* sprite = box.handle.Get();
        View v;
        if (!sprite || IsPartyMember(sprite) || sprite->GetZ() < 0 ||
            !ViewAt(map, sprite->GetZ(), v)) {
            continue;
        }
        sprite->SetX(sprite->GetX() - std::floor((sprite->GetX() - v.left) / v.width) * v.width);
        sprite->SetY(sprite->GetY() - std::floor((sprite->GetY() - v.top) / v.height) * v.height);
    }
}

// How many sprites are live and how many of them are drawn in the view (the status display, in
// front of the scene, always is).
std::pair<size_t, size_t> CountInView(const MapBase& map) {
    size_t live = 0, shown = 0;
    for (const SpriteBox& box : map.GetLiveList()) {
        const Sprite* sprite = box.handle.Get();
        ++live;
        if (!sprite || !sprite->IsVisible()) {
            continue;
        }
        View v;
        if (sprite->GetZ() < 0 || (ViewAt(map, sprite->GetZ(), v) && sprite->GetX() >= v.left &&
                                   sprite->GetX() < v.left + v.width && sprite->GetY() >= v.top &&
                                   sprite->GetY() < v.top + v.height)) {
            ++shown;
        }
    }
    return {live, shown};
}

} // namespace

int main(int argc, char** argv) {
    constexpr int kSettle = 90, kFrames = 300;
    const fs::path sample = argc > 1 ? fs::path(argv[1]) : fs::path(QM_SAMPLE_DATA);
    std::vector<double> times;
    auto last = std::chrono::steady_clock::now();
    int enteredAt = -1;
    std::pair<size_t, size_t> sprites{0, 0};
    const bool ended = bench::RunGame("field_frame_bench", sample, 1000, [&](int frame) {
        const auto now = std::chrono::steady_clock::now();
        Heroine* h = PlayerHeroine;
        const bool onField = CurrentScenarioScene && !SceneChangePending && h &&
                             CurrentScenarioScene->GetEventClassName() == u"EventMapGround";
        if (enteredAt < 0) {
            // The title's 初めから, then the opening's messages: Z every 20 frames, held for 2.
            kit::headless::SetKey(kScanZ, frame >= 60 && frame % 20 < 2);
            if (onField) {
                enteredAt = frame;
                kit::headless::SetKey(kScanZ, false);
            }
            return frame < 3000;
        }
        if (!onField) {
            std::fprintf(stderr, "field_frame_bench: the field was left at frame %d\n", frame);
            return false;
        }
        const int t = frame - enteredAt;
        if (t < 10) {
            h->SetX(kBoxesX); // the boxes come on stage
        } else if (t == 10) {
            for (const RefObj<Heroine>& member : PartyList) {
                member.Get()->SetX(kStoreX);
            }
        }
        if (t == 60) {
            BringIntoView(*CurrentMap.Get());
        }
        if (t >= 10) {
            // Z pressed for 3 frames of every 6: each attack ends and the next begins.
            kit::headless::SetKey(kScanZ, t % 6 < 3);
        }
        if (t == kSettle + kFrames / 2) {
            sprites = CountInView(*CurrentMap.Get());
        }
        if (t > kSettle) {
            times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        }
        last = std::chrono::steady_clock::now();
        return t < kSettle + kFrames;
    });
    if (!ended || times.size() != kFrames) {
        std::fprintf(stderr, "field_frame_bench: the game stopped after %zu timed frames\n",
                     times.size());
        return 1;
    }
    std::printf("%zu sprites live on the field's map, %zu of them in the view\n", sprites.first,
                sprites.second);
    bench::Report("field frame", times, 33.3);
    return 0;
}
