#include "ScenarioFixture.h"

#include "framework/Mover.h"

namespace {

class ScenarioMapTest : public ScenarioWorld {};

// Records what a map asks its drawer to show.
class RecordingDrawer : public MapBase::MapSprShow {
public:
    using MapSprShow::MapSprShow;
    void ShowMap(int32_t layer, int32_t type, double, double, double) override {
        calls.push_back("layer " + std::to_string(layer) + " type " + std::to_string(type));
    }
    void ShowSpritesInDepthRange(double from, double to) override {
        calls.push_back("depth " + std::to_string(from) + " " + std::to_string(to));
    }
    void ShowSpritesBySide(int32_t side) override {
        calls.push_back("sprites " + std::to_string(side));
    }
    std::vector<std::string> calls;
};

// A sprite that draws a marker line, so its place among the chip pictures shows in the calls.
class MarkerSprite : public TestSprite {
public:
    void Draw(int32_t, int32_t, int32_t, int32_t, double, double, int32_t, int32_t,
              int32_t) override {
        DrawSegment(marker, marker, marker, marker, 0);
    }
    int marker = 0;
};

TEST_F(ScenarioMapTest, MovableAreaAndCameraLimitsFromTheDefinitionRow) {
    struct Case {
        const char16_t* area; // null: no movable_area column
        WorldRect movable;
        WorldRect limits;
    };
    const Case cases[] = {
        {u"0/0/2000/600", {0, 0, 2000, 600}, {184, 134, 1816, 466}},
        {u"2000/600/0/0", {0, 0, 2000, 600}, {184, 134, 1816, 466}},
        // Narrower than the view: the two limits are exchanged.
        {u"0/0/300/600", {0, 0, 300, 600}, {116, 134, 184, 466}},
        {u" 5 /\t6/ 700\n/ 800\r", {5, 6, 700, 800}, {189, 140, 516, 666}},
        {u"1/2/3", {16, 16, 99999, 99999}, {200, 150, 99815, 99865}},
        {u"1/2/3/4/5", {16, 16, 99999, 99999}, {200, 150, 99815, 99865}},
        {u"", {16, 16, 99999, 99999}, {200, 150, 99815, 99865}},
        {nullptr, {16, 16, 99999, 99999}, {200, 150, 99815, 99865}},
        // Values at the 32-bit limit do not overflow with the margins.
        {u"2147483647/0/2147483647/0",
         {2147483647, 0, 2147483647, 0},
         {2147483463, -134, 2147483647, 134}},
    };
    std::u16string rows = u"#other\\:map_name\\=m0\\,file_path\\=wrong\\\\";
    for (size_t i = 0; i < std::size(cases); ++i) {
        rows += u"#define\\:map_name\\=m" + FromUtf8(std::to_string(i)) + u"\\,file_path\\=f" +
                FromUtf8(std::to_string(i)) +
                (cases[i].area ? u"\\,movable_area\\=" + std::u16string(cases[i].area) : u"") +
                u"\\\\";
    }
    rows += u"#define\\:map_name\\=m0\\,file_path\\=second";
    LoadStore(rows);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const auto d = MapScenarioCommon::ReadMapDefinition(u"m" + FromUtf8(std::to_string(i)));
        EXPECT_EQ(d.filePath, u"f" + FromUtf8(std::to_string(i)));
        EXPECT_EQ(d.movableArea, cases[i].movable);
        EXPECT_EQ(d.cameraLimits, cases[i].limits);
    }
    const auto missing = MapScenarioCommon::ReadMapDefinition(u"nowhere");
    EXPECT_EQ(missing.filePath, u"");
    EXPECT_EQ(missing.movableArea, WorldRect{});
    EXPECT_EQ(missing.cameraLimits, WorldRect{});
}

// Where a saved party member may stand: her map's movable area (the default one for a row
// without it), a view wider on each side, and the origin, where a member who has just joined
// stands; other maps' areas do not widen it.
TEST_F(ScenarioMapTest, TheReachableAreaIsTheMapsOwnWithAViewAround) {
    LoadStore(u"#define\\:map_name\\=a\\,movable_area\\=16/16/2544/464\\\\"
              u"#define\\:map_name\\=b\\,movable_area\\=48/320/784/624\\\\"
              u"#define\\:map_name\\=c");
    const std::pair<const char16_t*, WorldRect> cases[] = {
        {u"a", {-384, -284, 2944, 764}},
        {u"b", {-352, 0, 1184, 924}},
        {u"c", {-384, -284, 100399, 100299}},
    };
    for (const auto& [map, reachable] : cases) {
        SCOPED_TRACE(ToUtf8(map));
        EXPECT_EQ(MapScenarioCommon::ReachableArea(map), reachable);
    }
}

// Movers are kept inside the running scenario map's movable area, and only while it runs.
TEST_F(ScenarioMapTest, MoversKeepToTheRunningMapsMovableArea) {
    MakeScenarioMap(EmptyMap(8, 4, 2), u"16/0/100/600");
    Mover* mover = Add<Mover>(CurrentMap.Get(), 15.5, 20);
    double outX = 0;
    EXPECT_TRUE(mover->PushBackIfBlocked(1.0, outX, false));
    mover->SetX(16);
    EXPECT_FALSE(mover->PushBackIfBlocked(1.0, outX, false));
    mover->SetX(100.5);
    EXPECT_TRUE(mover->PushBackIfBlocked(1.0, outX, false));
    CurrentScenarioMap = nullptr; // the next scene has none
    EXPECT_FALSE(mover->PushBackIfBlocked(1.0, outX, false));
}

TEST_F(ScenarioMapTest, TheModeStackPopsBackToMinusOneThenToZeroAndNoFurther) {
    MapScenarioCommon* map = MakeScenarioMap(EmptyMap(4, 3, 5));
    EXPECT_EQ(map->GetMapName(), u"test");
    EXPECT_EQ(map->GetDrawOrderMode(), 1);
    EXPECT_EQ(map->GetMapMode(), -1);
    std::vector<int32_t> modes;
    PushMapMode(16);
    modes.push_back(map->GetMapMode());
    PushMapMode(0x814);
    modes.push_back(map->GetMapMode());
    PopMapMode();
    modes.push_back(map->GetMapMode());
    PopMapMode();
    modes.push_back(map->GetMapMode());
    EXPECT_EQ(modes, (std::vector<int32_t>{16, 0x814, 16, -1}));
    EXPECT_TRUE(LogLines().empty());

    // One pop beyond the pushes takes the 0 beneath; a further one is logged and changes nothing.
    map->PopMode();
    EXPECT_EQ(map->GetMapMode(), 0);
    EXPECT_EQ(map->GetModeStackSize(), 0u);
    map->PopMode();
    EXPECT_EQ(map->GetMapMode(), 0);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "error: MapScenarioCommon::PopMode mode stack empty error"}));
    map->PushMode(16);
    EXPECT_EQ(map->GetMapMode(), 16);

    // On a map that is not a scenario map the helpers do nothing.
    MapBase* plain = MakeMap(EmptyMap(4, 3, 2));
    PushMapMode(16);
    PopMapMode();
    EXPECT_EQ(dynamic_cast<MapScenarioCommon*>(plain), nullptr);
    EXPECT_TRUE(LogLines().size() == 1);
}

TEST_F(ScenarioMapTest, OnlySpritesWhoseGroupMeetsTheModeUpdate) {
    writers::MapSource source = EmptyMap(4, 3, 5);
    source.animatedTables = {{{0, 0}, {1, 0}, {2, 0}}};
    MapScenarioCommon* map = MakeScenarioMap(source);
    TestSprite* window = Add(map, 0, 0);
    window->group = 16;
    TestSprite* party = Add(map, 0, 0);
    party->group = 12;
    TestSprite* door = Add(map, 0, 0);
    door->group = 0x800 | 32;
    TestSprite* none = Add(map, 0, 0);
    none->group = 0;
    map->Run(); // the first run only starts the map
    struct Case {
        int32_t mask;
        std::vector<int> updates; // window, party, door, none
    };
    const Case cases[] = {
        {-1, {1, 1, 1, 0}},
        {16, {1, 0, 0, 0}},
        {0x814, {1, 1, 1, 0}},
        {0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        map->PushMode(c.mask);
        std::vector<TestSprite*> sprites = {window, party, door, none};
        std::vector<int> before, after;
        for (TestSprite* s : sprites) {
            before.push_back(s->updates);
        }
        const std::vector<int32_t> chipFrames = map->GetChipFrames();
        for (int i = 0; i < 3; ++i) {
            map->Run();
        }
        for (size_t i = 0; i < sprites.size(); ++i) {
            after.push_back((sprites[i]->updates - before[i]) / 3);
        }
        EXPECT_EQ(after, c.updates);
        // A window's mode stops the animated chips where they are; three runs are one step.
        if (c.mask == 16) {
            EXPECT_EQ(map->GetChipFrames(), chipFrames);
        } else {
            EXPECT_NE(map->GetChipFrames(), chipFrames);
        }
        map->PopMode();
    }
}

TEST_F(ScenarioMapTest, TheQuakeShakesTheLayersWhileTheDungeonBreaks) {
    MapScenarioCommon* map = MakeScenarioMap(EmptyMap(4, 3, 5));
    const int32_t flag = 3; // DungeonBreaking's row
    std::vector<double> offsets;
    GameFlags[flag] = 1;
    for (int i = 0; i < 3; ++i) {
        map->Run();
        offsets.push_back(map->GetViewOffset().y);
    }
    GameFlags[flag] = 0;
    map->Run();
    offsets.push_back(map->GetViewOffset().y);
    map->SetViewOffsetY(7.0); // a script's shake starts from 0 in the next run
    map->Run();
    offsets.push_back(map->GetViewOffset().y);
    GameFlags[flag] = 1;
    map->Run();
    offsets.push_back(map->GetViewOffset().y);
    EXPECT_EQ(offsets, (std::vector<double>{-4, 0, -4, 0, 0, -4}));
}

TEST_F(ScenarioMapTest, ChipLayersTwoAndThreeFrameTheNearDepthBand) {
    writers::MapSource source = EmptyMap(2, 2, 5);
    source.cells[(2 * 2 + 0) * 2 + 0] = {0, 0}; // layer 2, (0, 0)
    source.cells[(3 * 2 + 0) * 2 + 1] = {1, 0}; // layer 3, (1, 0)
    source.cells[(1 * 2 + 0) * 2 + 0] = {2, 0}; // layer 1 is never drawn
    MapScenarioCommon* map = MakeScenarioMap(source);
    map->SetCameraX(16);
    map->SetCameraY(16);
    map->SetCameraZ(-0.5);
    RecordingDrawer recorder(map);
    map->Draw(recorder);
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"layer 2 type 2", "depth 0.000100 0.010000",
                                        "layer 3 type 2", "depth -1.000000 0.000100"}));

    for (auto [depth, marker] : {std::pair{0.005, 1}, {0.02, 2}, {0.0, 3}, {-1.5, 4}}) {
        auto* sprite = Add<MarkerSprite>(map, 16, 16, depth);
        sprite->marker = marker;
    }
    map->Run();
    kit::headless::RecordCalls({"DrawExtendGraph", "DrawSegment"});
    map->Run();
    std::vector<std::string> order;
    for (const std::string& call : kit::headless::TakeCallLog()) {
        if (call.starts_with("DrawSegment(")) {
            order.push_back("sprite " + call.substr(12, 1));
        } else {
            order.push_back(call.find("(400,268,") != std::string::npos ? "layer 3" : "layer 2");
        }
    }
    // Drawer sprites and the layers' chips at (0, 0) and (1, 0) of the view.
    EXPECT_EQ(order, (std::vector<std::string>{"layer 2", "sprite 1", "layer 3", "sprite 3"}));
}

TEST_F(ScenarioMapTest, AMapWithFewerLayersDrawsWhatItHas) {
    MapScenarioCommon* map = MakeScenarioMap(EmptyMap(2, 2, 3));
    map->Run();
    kit::headless::RecordCalls({"DrawExtendGraph"});
    map->Run();
    EXPECT_TRUE(kit::headless::TakeCallLog().empty());
}

} // namespace
