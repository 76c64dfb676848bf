// Floors 6 and 8: the layers they draw, in which order and how opaque, before and after their
// hidden or dark layers are revealed; a new map of either floor starts hidden or dark again.
#include "ScenarioFixture.h"

#include "framework/Globals.h"
#include "kit/kit.h"
#include "world/MapD06.h"
#include "world/MapD08.h"

#include <string>
#include <vector>

namespace {

// Global because the recorder and the sprites cannot reach the fixture; SetUp points it at log_
// and TearDown clears it.
std::vector<std::string>* drawLog = nullptr;

// Notes each chip layer with the blend in force while it is drawn.
class LayerRecorder : public MapBase::MapSprShow {
public:
    using MapSprShow::MapSprShow;
    // The alpha is added only when a blend is in force, so faded layers show their alpha in the
    // log.
    void ShowMap(int32_t layer, int32_t, double, double, double) override {
        int mode = 0, param = 0;
        GetDrawBlendMode(&mode, &param);
        std::string entry = "layer " + std::to_string(layer);
        if (mode != kBlendNone) {
            entry += " alpha " + std::to_string(param);
        }
        drawLog->push_back(entry);
    }
};

class MarkedSprite : public TestSprite {
public:
    void Draw(int32_t, int32_t, int32_t, int32_t, double, double, int32_t, int32_t,
              int32_t) override {
        drawLog->push_back(name);
    }
    std::string name;
};

class FloorMapsTest : public ScenarioWorld {
protected:
    void SetUp() override {
        ScenarioWorld::SetUp();
        drawLog = &log_;
        MakeScenarioMap(EmptyMap(2, 2, 5));
    }
    void TearDown() override {
        drawLog = nullptr;
        ScenarioWorld::TearDown();
    }

    // The floor map with a far and a near sprite, run so the sprites are live.
    template <class Floor> Floor* Make() {
        // keep_ holds the map for the test; a second Make replaces it, so an earlier floor pointer
        // is no longer used.
        keep_ = RefObj<Floor>(new Floor(u"test")).template CopyAsBase<MapBase>();
        MapBase* map = keep_.Get();
        map->SetCameraZ(-0.5);
        // The far and near z values put the sprites at different places among the layers, as the
        // expected orders show.
        Add<MarkedSprite>(map, 0, 0, 0.005)->name = "far";
        Add<MarkedSprite>(map, 0, 0, -0.1)->name = "near";
        map->Run();
        map->Run();
        return static_cast<Floor*>(map);
    }
    std::vector<std::string> Draw() {
        log_.clear();
        // Bound to the map so that its ShowMap calls land in the log.
        LayerRecorder recorder(keep_.Get());
        keep_.Get()->Draw(recorder);
        return log_;
    }

    std::vector<std::string> log_;
    RefObj<MapBase> keep_;
};

using Order = std::vector<std::string>;

TEST_F(FloorMapsTest, FloorSixShowsItsHiddenLayerUnderTheNearSpritesOnceRevealed) {
    MapD06* floor = Make<MapD06>();
    EXPECT_EQ(Draw(), (Order{"layer 2", "far", "layer 3", "near"}));
    floor->ShowHiddenLayer();
    // Once revealed, layer 1 is drawn after layer 3 and before the near sprite.
    EXPECT_EQ(Draw(), (Order{"layer 2", "far", "layer 3", "layer 1", "near"}));
    EXPECT_FALSE(Make<MapD06>()->IsHiddenLayerShown()) << "a new visit starts hidden";
}

TEST_F(FloorMapsTest, FloorEightDrawsOnlyLayerTwoUntilLitThenFadesItsLayersInOver64Frames) {
    MapD08* floor = Make<MapD08>();
    EXPECT_EQ(Draw(), (Order{"far", "layer 2", "near"}));
    EXPECT_EQ(floor->GetLayerAlpha(), 0);

    // The blend is reset first, so the recorder sees only blends the map sets.
    SetDrawBlendMode(kBlendNone, 0);
    floor->Light();
    std::vector<int32_t> alphas;
    for (int frame = 0; frame < 64; ++frame) {
        alphas.push_back(floor->GetLayerAlpha());
        const std::string a = std::to_string(floor->GetLayerAlpha());
        // The alpha read before each Draw matches the one in force during it, and it changes from
        // one draw to the next.
        ASSERT_EQ(Draw(),
                  (Order{"layer 1 alpha " + a, "far", "layer 2", "layer 3 alpha " + a, "near"}))
            << frame;
    }
    EXPECT_EQ(alphas.front(), 0);
    EXPECT_EQ(alphas[1], 4);
    // Four a frame: 0, 4, ..., 63 × 4 = 252, then 255 from the 64th frame.
    EXPECT_EQ(alphas.back(), 252);
    EXPECT_EQ(floor->GetLayerAlpha(), 255) << "from the 64th frame on";
    EXPECT_EQ(Draw(), (Order{"layer 1", "far", "layer 2", "layer 3", "near"}));
    int mode = -1, param = -1;
    GetDrawBlendMode(&mode, &param);
    EXPECT_EQ(mode, kBlendNone) << "the blend is restored";
    EXPECT_FALSE(Make<MapD08>()->IsLit()) << "a new visit starts dark";
}

} // namespace
