/*
 * Checks field scenes on a small scenario map: the order in which three kinds of map draw their
 * layers around a marked sprite, where the field map places its sky layer for a given camera, and
 * how the cloud generator fills the sky, adds clouds, and fails without cloud pictures.
 * LayerRecorder and MarkedSprite write into the fixture's log through drawLog, which points at
 * log_ only between SetUp and TearDown. RegisterFacilities and PublishPools must run before a
 * CloudGenerator or Cloud is made, and QueuedClouds reads back the clouds the current map holds.
 */
#include "ScenarioFixture.h"

#include "framework/Globals.h"
#include "framework/MemPoolFactory.h"
#include "scenes/CloudGenerator.h"
#include "scenes/EventMapGround.h"
#include "scenes/EventOpening.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Lets the recorder and sprite classes, which have no link to the fixture, append to the running
// test's log_; it is null outside a test.
std::vector<std::string>* drawLog = nullptr;

// Records the chip layers the map asks for and lets the sprites draw as usual.
class LayerRecorder : public MapBase::MapSprShow {
public:
    using MapSprShow::MapSprShow;
    // Logs the layer number and draws nothing, so the log shows the order in which the map asks
    // for layers; sprite drawing is left to the base class, which reaches MarkedSprite::Draw.
    void ShowMap(int32_t layer, int32_t, double, double, double) override {
        drawLog->push_back("layer " + std::to_string(layer));
    }
};

// A sprite that notes in the log when it is drawn.
class MarkedSprite : public TestSprite {
public:
    void Draw(int32_t, int32_t, int32_t, int32_t, double, double, int32_t, int32_t,
              int32_t) override {
        drawLog->push_back("sprite");
    }
};

class FieldScenesTest : public ScenarioWorld {
protected:
    void SetUp() override {
        ScenarioWorld::SetUp();
        drawLog = &log_;
    }
    void TearDown() override {
        drawLog = nullptr;
        // Clears the published pool factory so pools made by PublishPools in one test are not seen
        // by the next.
        CommonUse::SetMemPoolFactory(RefObj<MemPoolFactory>());
        ScenarioWorld::TearDown();
    }

    // "facilities" with the cloud frames of the given widths, or without "雲" when none.
    static void RegisterFacilities(const std::vector<int32_t>& widths) {
        writers::CharacterSource s;
        std::vector<int16_t> frames;
        // Each width becomes one definition and a solid w by 8 picture, and the frame index is
        // that definition's index, so widths {48, 64, 80} give frames 0, 1 and 2.
        for (int32_t w : widths) {
            frames.push_back(static_cast<int16_t>(s.definitions.size()));
            s.definitions.emplace_back();
            s.pictures.push_back(Solid(w, 8, 0xF0F0F0));
        }
        // With no widths the only animation has another name than 雲, so the generator finds no
        // cloud frames; one picture is still registered.
        if (frames.empty()) {
            s.definitions.emplace_back();
            s.pictures.push_back(Solid(16, 16, 0x806040));
            s.animations.push_back({u"木製ドア", {0}, {}});
        } else {
            s.animations.push_back({u"雲", frames, {}});
        }
        Register(u"facilities", s);
    }

    static void PublishPools() {
        RefObj<MemPoolFactory> pools(new MemPoolFactory);
        pools.Get()->ConfigurePools();
        CommonUse::SetMemPoolFactory(pools);
    }

    static std::vector<CloudGenerator::Cloud*> QueuedClouds() {
        std::vector<CloudGenerator::Cloud*> clouds;
        std::vector<Sprite*> queued;
        // Collects the current map's sprites of type Cloud; the static_cast below relies on that
        // type filter.
        CurrentMap.Get()->CollectSpritesByType(queued, typeid(CloudGenerator::Cloud), true, false);
        for (Sprite* s : queued) {
            clouds.push_back(static_cast<CloudGenerator::Cloud*>(s));
        }
        return clouds;
    }

    std::vector<std::string> log_;
};

TEST_F(FieldScenesTest, EachMapDrawsItsLayersAndTheFarSpriteBandInItsOwnOrder) {
    writers::MapSource source = EmptyMap(2, 2, 5);
    MakeScenarioMap(source);
    struct Case {
        const char* name;
        std::function<MapBase*()> make;
        std::vector<std::string> order;
    };
    // Holds the maps the cases create so they stay alive through the loop; the scenario map is
    // held by CurrentMap instead.
    std::vector<RefObj<MapBase>> kept;
    auto keep = [&kept](MapBase* map) {
        kept.emplace_back(map);
        return map;
    };
    const Case cases[] = {
        {"scenario map", [] { return CurrentMap.Get(); }, {"layer 2", "layer 3"}},
        {"opening map",
         [&] { return keep(new EventOpening::Map(u"test")); },
         {"layer 1", "layer 2", "sprite", "layer 3"}},
        {"field map",
         [&] { return keep(new EventMapGround::Map01(u"test")); },
         {"layer 1", "sprite", "layer 2", "layer 3"}},
    };
    for (const Case& c : cases) {
        MapBase* map = c.make();
        // Every map gets the same camera depth and a sprite at z 0.05, so only the map's own
        // drawing order differs between cases.
        map->SetCameraZ(-0.5);
        Add<MarkedSprite>(map, 0, 0, 0.05);
        map->Run(); // the first run only starts the map
        map->Run();
        // Drops anything logged while the map ran, so the log holds only what this one Draw
        // produced.
        log_.clear();
        LayerRecorder recorder(map);
        map->Draw(recorder);
        EXPECT_EQ(log_, c.order) << c.name;
    }
}

TEST_F(FieldScenesTest, TheFieldsSkyStaysPinnedToTheScreensCorner) {
    writers::MapSource source = EmptyMap(2, 2, 5);
    MakeScenarioMap(source);
    RefObj<MapBase> map(new EventMapGround::Map01(u"test"));
    struct Recorder : MapBase::MapSprShow {
        using MapSprShow::MapSprShow;
        void ShowMap(int32_t layer, int32_t, double dx, double dy, double dz) override {
            if (layer == 1) {
                sky = {dx, dy, dz};
            }
        }
        // Skips sprite drawing; only the layer 1 offsets are checked.
        void ShowSpritesInDepthRange(double, double) override {}
        MapPoint sky;
    } recorder(map.Get());
    map.Get()->SetCameraX(1234);
    map.Get()->SetCameraY(321);
    map.Get()->SetCameraZ(-0.5);
    map.Get()->Draw(recorder);
    // The sky offset must be the camera less 200 in x and 150 in y, with z at 0: 1234 - 200 = 1034
    // and 321 - 150 = 171.
    EXPECT_DOUBLE_EQ(recorder.sky.x, 1034);
    EXPECT_DOUBLE_EQ(recorder.sky.y, 171);
    EXPECT_DOUBLE_EQ(recorder.sky.z, 0.0);
}

TEST_F(FieldScenesTest, ThirtyCloudsFillTheSkyThenOneEntersAtTheRightEveryNinetyUpdates) {
    MakeScenarioMap(EmptyMap(2, 2, 5));
    RegisterFacilities({48, 64, 80});
    PublishPools();
    CloudGenerator generator;
    // The first update starts the generator and lays out thirty clouds at once.
    generator.Update();
    EXPECT_TRUE(generator.IsStartedUp());
    std::vector<CloudGenerator::Cloud*> clouds = QueuedClouds();
    ASSERT_EQ(clouds.size(), 30u);
    for (const CloudGenerator::Cloud* c : clouds) {
        // Widths 48, 64 and 80 belong to variants 0, 1 and 2. A variant 1 cloud at scale 0.5 is 32
        // wide, so its x must lie in [32, 2080] and its z is (1 - 0.5) / 100 + 0.01 = 0.015.
        const double w = 48 + 16 * c->GetVariant();
        EXPECT_GE(c->GetScale(), 0.5);
        EXPECT_LE(c->GetScale(), 1.0);
        EXPECT_GE(c->GetX(), w * c->GetScale());
        EXPECT_LE(c->GetX(), w * c->GetScale() + 2048);
        EXPECT_GE(c->GetY(), 50);
        EXPECT_LE(c->GetY(), 100);
        EXPECT_DOUBLE_EQ(c->GetZ(), (1 - c->GetScale()) / 100 + 0.01);
        EXPECT_EQ(c->GetAlpha(), 200);
        EXPECT_EQ(c->GetSpriteGroup(), 8);
    }
    // Updates 2 to 89 add nothing; the 90th adds one cloud at the right end, its width times scale
    // plus 2048.
    for (int update = 2; update <= 89; ++update) {
        generator.Update();
    }
    EXPECT_EQ(QueuedClouds().size(), 30u) << "none before the 90th update";
    generator.Update();
    clouds = QueuedClouds();
    ASSERT_EQ(clouds.size(), 31u);
    const CloudGenerator::Cloud* last = clouds.back();
    EXPECT_DOUBLE_EQ(last->GetX(), (48 + 16 * last->GetVariant()) * last->GetScale() + 2048);
    // Another ninety updates, 91 to 180, bring exactly one more cloud.
    for (int update = 91; update <= 180; ++update) {
        generator.Update();
    }
    EXPECT_EQ(QueuedClouds().size(), 32u);
    // No error line is logged when cloud frames exist.
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(FieldScenesTest, ACloudDriftsLeftAndLeavesOncePastTheLeftEdge) {
    MakeScenarioMap(EmptyMap(2, 2, 5));
    RegisterFacilities({100});
    PublishPools();
    RefObj<CloudGenerator::Cloud> cloud =
        CommonUse::GetMemPoolFactory()->New<CloudGenerator::Cloud>();
    CloudGenerator::Cloud* c = cloud.Get();
    // Scale 0.5 on the 100-wide picture gives the drawn width of 50 checked below.
    c->SetScale(0.5);
    c->SetX(-23.0);
    CurrentMap.Get()->AddSprite(cloud.CopyAsBase<Sprite>());
    CurrentMap.Get()->Run(); // the first run only starts the map
    CurrentMap.Get()->Run(); // listed, and its first update
    EXPECT_DOUBLE_EQ(c->GetDrawnWidth(), 50.0);
    // -23.25, -23.5, ... ; the first x below -25 takes it off the map.
    while (c->GetX() >= -25.0) {
        ASSERT_TRUE(CurrentMap.Get()->ContainsSprite(c->GetId(), true)) << c->GetX();
        // Each update moves x left by 0.25; the loop stops at -25.25, the first value below -25,
        // after checking that the cloud was on the map at every earlier x.
        c->Update();
    }
    EXPECT_DOUBLE_EQ(c->GetX(), -25.25);
    // The next map run removes the cloud whose x has passed -25.
    CurrentMap.Get()->Run();
    EXPECT_FALSE(CurrentMap.Get()->ContainsSprite(c->GetId(), true));
}

TEST_F(FieldScenesTest, WithoutCloudPicturesNoCloudIsMadeAndItIsLoggedOnce) {
    MakeScenarioMap(EmptyMap(2, 2, 5));
    RegisterFacilities({});
    PublishPools();
    CloudGenerator generator;
    // 180 updates pass both points where a cloud would be added, at 90 and 180, yet the missing
    // frames must give one log line in all, not one per attempt.
    for (int update = 1; update <= 180; ++update) {
        generator.Update();
    }
    EXPECT_TRUE(QueuedClouds().empty());
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("error:")) << lines[0];
    EXPECT_NE(lines[0].find("雲"), std::string::npos) << lines[0];
}

} // namespace
