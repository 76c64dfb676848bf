#include "WorldFixture.h"

#include "framework/EventExecuter.h"
#include "framework/HitChecker.h"
#include "framework/MapFileMng.h"
#include "writers/Encoding.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace {

using namespace std::string_literals;
using writers::MapSource;

// A 3 x 2 map of five layers (layer 4 places sprites) on a 100 x 32 picture of 32-pixel chips:
// three chip columns, so column 3 has no image.
MapSource Sample() {
    MapSource m = World::EmptyMap(3, 2, 5);
    m.chipSize = 32;
    m.picture = World::Solid(100, 32, 0x404040);
    m.pictureWidth = 100;
    m.pictureHeight = 32;
    m.colourKey = 0x12AB34;
    m.cells[0] = {0, 0};
    m.cells[1] = {3, 0};
    m.cells[2] = {-1, 7}; // written as a lone -1
    m.cells[6 + 4] = {2, 0};
    m.cells[4 * 6 + 1] = {1, 0}; // placement layer: (1, 0) at cells (1, 0) and (2, 1)
    m.cells[4 * 6 + 5] = {1, 0};
    m.attributes = {0, -1, 3, 9, -128, 127};
    m.animatedTables = {{{3, 0}, {0, 0}, {1, 0}}, {{2, 0}}};
    m.namedChips = {{u"入口", {1, 0}}, {u"出口", {2, 0}}, {u"入口", {0, 0}}};
    return m;
}

class MapTest : public World {};

TEST_F(MapTest, ReadsWhatTheWriterWrote) {
    std::string error;
    ASSERT_TRUE(writers::WriteMapFile("m.map", Sample(), error)) << error;
    MapData m;
    MapFileMng::Read(u"m.map", m);
    EXPECT_EQ(m.layerCount, 5);
    EXPECT_EQ(m.width, 3);
    EXPECT_EQ(m.pixelWidth, 96);
    EXPECT_EQ(m.pixelHeight, 64);
    EXPECT_EQ(m.GetChipSize(), 32);
    EXPECT_EQ((std::array<int, 3>{m.keyRed, m.keyGreen, m.keyBlue}),
              (std::array<int, 3>{0x12, 0xAB, 0x34}));
    EXPECT_EQ(m.GetCell(0, 2, 0)->column, -1);
    EXPECT_EQ(m.GetCell(0, 2, 0)->row, -1);
    EXPECT_TRUE(m.GetCell(0, 2, 0)->present);
    EXPECT_EQ(m.GetCell(1, 1, 1)->column, 2); // the cell after the lone -1 read right
    EXPECT_EQ(m.GetCell(5, 0, 0), nullptr);
    EXPECT_EQ(m.GetCell(0, 3, 0), nullptr);
    EXPECT_EQ(m.GetAttribute(1, 0), -1);
    EXPECT_EQ(m.GetAttribute(1, 1), -128);
    EXPECT_EQ(m.GetAttribute(3, 0), 0);
    ASSERT_EQ(m.chips->columns, 3);
    EXPECT_EQ(m.chips->rows, 1);

    // Named chips: the first record of a name wins.
    EXPECT_EQ(m.GetNamedChip(u"入口"), (ChipPosition{1, 0}));
    EXPECT_EQ(m.GetNamedChip(u"なし"), (ChipPosition{-1, -1}));
    EXPECT_EQ(m.GetChipNames(1, 0), std::vector<std::u16string>{u"入口"});
    std::list<ChipPosition> cells;
    m.FindNamedChip(u"入口", cells, true);
    EXPECT_EQ(cells, (std::list<ChipPosition>{{32, 0}, {64, 32}}));
    cells.clear();
    m.FindChipCells(1, 0, cells, false);
    EXPECT_EQ(cells, (std::list<ChipPosition>{{1, 0}, {2, 1}}));
    std::map<std::u16string, std::list<ChipPosition>> named;
    m.CollectNamedChipPositions(named);
    EXPECT_EQ(named.size(), 2u);
    EXPECT_TRUE(named[u"出口"].empty());

    // Pictures: column 3 has none; the animated table of (3, 0) shows its entries in turn,
    // on every layer.
    const int32_t chip0 = m.chips->ImageOf(0, 0), chip1 = m.chips->ImageOf(1, 0);
    EXPECT_GE(chip0, 0);
    EXPECT_EQ(m.chips->ImageOf(3, 0), -1);
    EXPECT_EQ(m.GetChipGraph(0, 0, 0, {0, 0}), chip0);
    EXPECT_EQ(m.GetChipGraph(0, 1, 0, {0, 0}), -1);
    EXPECT_EQ(m.GetChipGraph(0, 1, 0, {1, 0}), chip0);
    EXPECT_EQ(m.GetChipGraph(0, 1, 0, {2, 0}), chip1);
    EXPECT_EQ(m.GetChipGraph(0, 2, 0, {1, 0}), -1);
}

TEST_F(MapTest, FileWithoutTrailerHasNoNamedChips) {
    MapSource s = Sample();
    s.namedChips.clear();
    std::string error;
    ASSERT_TRUE(writers::WriteMapFile("m.map", s, error)) << error;
    MapData m;
    MapFileMng::Read(u"m.map", m);
    EXPECT_EQ(m.width, 3);
    EXPECT_TRUE(m.namedChips.empty());
    EXPECT_EQ(m.GetNamedChip(u"入口"), (ChipPosition{-1, -1}));
    // A table without entries animates nothing and never advances.
    s.animatedTables.insert(s.animatedTables.begin(), std::vector<ChipPosition>{});
    ASSERT_TRUE(writers::WriteMapFile("m1.map", s, error)) << error;
    MapBase* map = MakeMap(s, 0, "m1.map");
    map->Run();
    map->Run();
    EXPECT_EQ(map->GetChipFrames()[0], 0);
    const MapData& d = map->GetMapData();
    EXPECT_EQ(d.GetChipGraph(0, 0, 0, map->GetChipFrames()), d.chips->ImageOf(0, 0));
    // Fewer than five layers: no placement positions.
    s.layerCount = 2;
    s.cells.resize(12);
    ASSERT_TRUE(writers::WriteMapFile("m2.map", s, error)) << error;
    MapFileMng::Read(u"m2.map", m);
    std::list<ChipPosition> cells;
    m.FindChipCells(-1, -1, cells, false);
    EXPECT_TRUE(cells.empty());
}

TEST_F(MapTest, BrokenFilesLeaveTheMapEmpty) {
    std::string error;
    const writers::Bytes image = *writers::BuildMapImage(Sample(), &error);
    auto withHeader = [&](std::initializer_list<std::pair<size_t, int32_t>> fields) {
        writers::Bytes b = image;
        for (auto [at, value] : fields) {
            std::memcpy(&b[at], &value, 4);
        }
        return b;
    };
    const std::pair<const char*, writers::Bytes> cases[] = {
        {"header cut", writers::Bytes(image.begin(), image.begin() + 40)},
        {"cells cut", writers::Bytes(image.begin(), image.begin() + 60)},
        {"archive cut", writers::Bytes(image.begin(), image.end() - 100)},
        {"named chips cut", writers::Bytes(image.begin(), image.end() - 3)},
        {"chip size 0", withHeader({{12, 0}})},
        {"huge layer count", withHeader({{0, 0x7FFFFFFF}})},
        {"huge layer count, width and height",
         withHeader({{0, 0x7FFFFFFF}, {4, 0x7FFFFFFF}, {8, 0x7FFFFFFF}})},
        {"chip size past the pixel range", withHeader({{12, 0x7FFFFFFF}})},
        {"negative width", withHeader({{4, -3}})},
        {"archive larger than the data", withHeader({{44, 0x7FFFFFF0}})},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        std::filesystem::remove("gamelog.txt");
        writers::WriteFile("bad.map", writers::Encode(bytes, *writers::KeyByName("data")));
        MapData m;
        MapFileMng::Read(u"bad.map", m);
        EXPECT_EQ(m.layerCount, 0);
        EXPECT_TRUE(m.cells.empty());
        EXPECT_EQ(m.GetChipGraph(0, 0, 0, {}), -1);
        EXPECT_EQ(LogLines().back(),
                  "error: MapFileMng::Read マップファイル形式エラー filename=\"bad.map\"");
    }
    // A map on a missing file still runs and draws, with nothing to draw.
    std::filesystem::remove("gamelog.txt");
    RefObj<MapBase> broken(new MapBase(u"missing.map"));
    CommonUse::SetCurrentMap(broken);
    broken.Get()->Run();
    kit::headless::RecordCalls({"DrawExtendGraph", "DrawImageRotatedAbout"});
    broken.Get()->Run();
    broken.Get()->Run();
    EXPECT_EQ(kit::headless::TakeCallLog(), std::vector<std::string>{});
    EXPECT_EQ(broken.Get()->GetMapData().layerCount, 0);
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{
                  "error: USDecode::DecodeData  filename='missing.map'の読み込みエラー",
                  "error: MapFileMng::Read マップファイル形式エラー filename=\"missing.map\"",
              }));
}

// A map file that stands there but cannot be read ends the game as a damaged one does, and the
// last line, which the terminal shows, names the file and why.
TEST_F(MapTest, AMapFileThatCannotBeReadEndsTheGameNamingIt) {
    std::filesystem::create_directory("folder.map");
    ASSERT_EQ(mkfifo("pipe.map", 0600), 0);
    std::ofstream("huge.map").close();
    std::filesystem::resize_file("huge.map", uint64_t(3) << 30); // sparse
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"folder.map", "error: USDecode::DecodeData  filename='folder.map'の読み込みエラー: a "
                        "folder, not a file"},
        {u"pipe.map", "error: USDecode::DecodeData  filename='pipe.map'の読み込みエラー: not a "
                      "regular file"},
        {u"/dev/null", "error: USDecode::DecodeData  filename='/dev/null'の読み込みエラー: not a "
                       "regular file"},
        {u"huge.map", "error: USDecode::DecodeData  filename='huge.map'の読み込みエラー: "
                      "3221225472 bytes, more than 536870912"},
    };
    for (const auto& [name, line] : cases) {
        SCOPED_TRACE(line);
        MapData m;
        EXPECT_THROW(MapFileMng::Read(name, m), WorldEnded);
        EXPECT_EQ(LogLines().back(), line);
    }
}

// A sprite that records its updates into a shared trace.
class Tracer : public TestSprite {
public:
    ~Tracer() override {
        if (destroyed) {
            *destroyed = true;
        }
    }
    bool* destroyed = nullptr;
};

TEST_F(MapTest, LiveListTakesQueuedSpritesAtTheNextRun) {
    MapBase* map = MakeMap(EmptyMap(4, 4, 2));
    TestSprite* a = Add(map, 0, 0);
    map->Run(); // the first run only starts the map
    EXPECT_EQ(a->updates, 0);
    EXPECT_TRUE(map->GetLiveList().empty());
    EXPECT_TRUE(map->ContainsSprite(a->GetId(), true));
    EXPECT_FALSE(map->ContainsSprite(a->GetId(), false));

    // A sprite added during an update enters at the next run.
    TestSprite* b = nullptr;
    a->onUpdate = [&](TestSprite&) {
        if (!b) {
            b = Add(map, 0, 0);
        }
    };
    map->Run();
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 0);
    map->Run();
    EXPECT_EQ(b->updates, 1);

    // Added and removed before one run: never updated, and released at that run.
    bool destroyed = false;
    Tracer* c = Add<Tracer>(map, 0, 0);
    c->destroyed = &destroyed;
    map->RemoveSprite(c);
    EXPECT_TRUE(c->IsRemoved());
    map->Run();
    EXPECT_TRUE(destroyed);

    // Adding a sprite that has an id does nothing; removing an id twice is harmless.
    RefObj<Sprite> again(new TestSprite);
    map->AddSprite(again);
    map->AddSprite(again);
    EXPECT_EQ(map->GetQueuedCount(), 1u);
    const RefObjId bId = b->GetId();
    map->RemoveSpriteById(bId);
    map->RemoveSpriteById(bId);
    map->Run();
    EXPECT_EQ(map->GetLiveList().size(), 2u);
    EXPECT_FALSE(map->ContainsSprite(bId, true));
}

TEST_F(MapTest, UpdatesRunByLayerAndSkipInactiveAndLayerThree) {
    MapBase* map = MakeMap(EmptyMap(4, 4, 2));
    std::string trace;
    const int32_t layers[] = {2, 3, 0, 1, 1};
    std::vector<TestSprite*> sprites;
    for (int i = 0; i < 5; ++i) {
        TestSprite* s = Add(map, 0, 0);
        s->SetUpdateLayer(layers[i]);
        s->onUpdate = [&trace, i](TestSprite&) { trace += char('a' + i); };
        sprites.push_back(s);
    }
    sprites[4]->SetActive(false);
    map->Run();
    map->Run();
    EXPECT_EQ(trace, "cda");

    // A sprite that moves itself to layer 2 in its layer-1 update runs once in that frame, and
    // in the last pass from the next frame on.
    trace.clear();
    sprites[3]->onUpdate = [&trace](TestSprite& s) {
        trace += 'd';
        s.SetUpdateLayer(2);
    };
    map->Run();
    map->Run();
    EXPECT_EQ(trace, "cdacad");
}

TEST_F(MapTest, SortOrdersByDepthThenYInModeZero) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        MapBase* map = MakeMap(EmptyMap(4, 4, 2), mode, "m" + std::to_string(mode));
        TestSprite* nearLow = Add(map, 0, 20, 1.0);
        TestSprite* nearHigh = Add(map, 0, 10, 1.0);
        TestSprite* far = Add(map, 0, 0, 2.0);
        map->Run();
        map->Run();
        std::vector<Sprite*> order;
        for (const SpriteBox& box : map->GetLiveList()) {
            order.push_back(box.sprite);
        }
        const std::vector<Sprite*> expected = mode == 0
                                                  ? std::vector<Sprite*>{far, nearHigh, nearLow}
                                                  : std::vector<Sprite*>{far, nearLow, nearHigh};
        EXPECT_EQ(order, expected);
        std::vector<Sprite*> grouped;
        far->group = 8;
        map->CollectSpritesByGroup(grouped, 8 | 16, false);
        EXPECT_EQ(grouped, std::vector<Sprite*>{far});
        grouped.clear();
        map->CollectSpritesByType(grouped, typeid(TestSprite), false, true);
        EXPECT_EQ(grouped, std::vector<Sprite*>{far});
    }
}

TEST_F(MapTest, ChipTablesAnimateAfterEachDraw) {
    MapSource s = EmptyMap(2, 1, 2);
    s.animatedTables = {{{0, 0}, {1, 0}}, {{0, 0}, {1, 0}, {2, 0}}, {{3, 0}}};
    MapBase* map = MakeMap(s);
    std::vector<std::vector<int32_t>> frames;
    map->Run();
    for (int i = 0; i < 4; ++i) {
        frames.push_back(map->GetChipFrames());
        map->Run();
    }
    EXPECT_EQ(frames,
              (std::vector<std::vector<int32_t>>{{0, 0, 0}, {1, 1, 0}, {0, 2, 0}, {1, 0, 0}}));
    map->SetChipAnimationDivisor(0); // counts steps instead of dividing by zero
    map->Run();
    map->SetChipAnimationEnabled(false);
    const std::vector<int32_t> held = map->GetChipFrames();
    map->Run();
    EXPECT_EQ(map->GetChipFrames(), held);
}

// The projection of sprites and chip layers through the camera, read from the kit's call log.
TEST_F(MapTest, DrawingProjectsThroughTheCamera) {
    MapSource s = EmptyMap(2, 1, 2);
    s.cells[0] = {0, 0}; // layer 0
    s.cells[2] = {1, 0}; // layer 1, attribute 0
    s.cells[3] = {2, 0}; // layer 1, attribute -1: drawn over the near sprites
    s.attributes = {0, -1};
    writers::CharacterSource figure;
    figure.definitions.resize(1);
    figure.definitions[0].originX = 3;
    figure.definitions[0].originY = -4;
    figure.pictures = {Solid(7, 10, 0xFF0000)};
    figure.animations = {{u"a", {0}, {}}};
    SpriteCharacter* character = Register(u"fig", figure);
    MapBase* map = MakeMap(s);
    map->SetCameraX(100);
    map->SetCameraY(50);
    map->SetCameraZ(-2.0);
    TestSprite* right = Add(map, 120, 70, 0.0);
    TestSprite* left = Add(map, 120, 70, 1.0);
    TestSprite* atCamera = Add(map, 0, 0, -2.0);
    for (TestSprite* t : {right, left, atCamera}) {
        t->SetCharacter(character);
        t->SetImage(u"a", 0);
    }
    left->SetDirection(1);
    left->SetAngle(0.5);
    map->Run();
    kit::headless::RecordCalls({"DrawImageRotatedAbout", "DrawExtendGraph"});
    map->Run();
    kit::headless::StopRecording();
    const int32_t h = right->GetImageHandle();
    const std::vector<int32_t>& chipFrames = map->GetChipFrames();
    const MapData& data = map->GetMapData();
    auto chip = [&](int layer, int c) {
        return std::to_string(data.GetChipGraph(layer, c, 0, chipFrames));
    };
    // Depth 3 (far, facing left, centre ox + w/2 + w%2 = 7) then the chips of layers 0 and 1
    // (size 16/2 = 8 from (400 - 50, 300 - 25)), the near sprite at depth 2, and last the
    // layer-1 chip of attribute -1.
    EXPECT_EQ(kit::headless::TakeCallLog(),
              (std::vector<std::string>{
                  "DrawImageRotatedAbout(406,306,7,9,0.333333,-0.5," + std::to_string(h) + ",1,1)",
                  "DrawExtendGraph(350,275,358,283," + chip(0, 0) + ",1)",
                  "DrawExtendGraph(350,275,358,283," + chip(1, 0) + ",1)",
                  "DrawImageRotatedAbout(410,310,0,9,0.5,0," + std::to_string(h) + ",1,0)",
                  "DrawExtendGraph(358,275,366,283," + chip(1, 1) + ",1)",
              }));
}

} // namespace

namespace {

// A scene that publishes a map of "scene.map" with one sprite and a hit checker.
class MapScene : public EventExecuter {
public:
    void Init() override {
        RefObj<MapBase> map(new MapBase(u"scene.map"));
        CommonUse::SetCurrentMap(map);
        CommonUse::SetHitChecker(RefObj<HitChecker>(new HitChecker(0, 0, 1, 1)));
        sprite = new TestSprite;
        sprite->onUpdate = [](TestSprite& s) {
            CommonUse::GetHitChecker()->RequestHitCheck(&s, 0, 0, -1, false, std::nullopt,
                                                        std::nullopt, 1.0, RefObj<SendValue>());
        };
        map.Get()->AddSprite(RefObj<Sprite>(sprite));
    }
    void Start() override {}
    MapBase* GetRootMap() override { return CurrentMap.Get(); }
    HitChecker* GetHitChecker() override { return CommonUse::GetHitChecker(); }
    SoundController* GetSoundController() override { return nullptr; }

    static inline TestSprite* sprite = nullptr;
};

RefObj<EventExecuter>& MakeMapScene(RefObj<EventExecuter>& scene) {
    scene = RefObj<EventExecuter>(new MapScene);
    return scene;
}

TEST_F(MapTest, TheMainLoopRunsTheMapThenResolvesHits) {
    std::string error;
    ASSERT_TRUE(writers::WriteMapFile("scene.map", EmptyMap(2, 2, 2), error)) << error;
    int updates = -1;
    size_t answers = 0;
    EventController::SetFrameHook([&](int frame) {
        if (frame == 3) {
            updates = MapScene::sprite->updates;
            answers = MapScene::sprite->hits.size();
            return false;
        }
        return true;
    });
    controller_->Start(&MakeMapScene);
    EventController::SetFrameHook(nullptr);
    // Frame 0 only starts the map; frames 1 and 2 update, file and answer the request.
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(answers, 2u);
}

} // namespace

namespace {

// A sprite that runs a two-picture animation from a given counter, over and over.
class Blinker : public TestSprite {
public:
    void Update() override {
        if (Animate(u"点滅", counter, 1, true)) {
            counter = 0;
        }
    }
    int32_t counter = 0;
};

uint32_t Pixel(int x, int y) {
    int w = 0;
    const std::vector<uint32_t> px = kit::headless::ReadScreen(kScreenBack, &w);
    return px.at(static_cast<size_t>(y) * w + x) & 0xFFFFFF;
}

// Two layers and an animated chip under three animated sprites, drawn by the headless kit.
TEST_F(MapTest, ScreenShowsLayersAndSpritesInOrder) {
    constexpr uint32_t kRed = 0xC00000, kGreen = 0x00C000, kBlue = 0x0000C0, kYellow = 0xC0C000;
    constexpr uint32_t kWhite = 0xFFFFFF, kMagenta = 0xFF00FF;
    MapSource s = EmptyMap(4, 3, 2);
    std::vector<uint32_t> chips(64 * 16);
    for (size_t i = 0; i < chips.size(); ++i) {
        chips[i] = std::array<uint32_t, 4>{kRed, kGreen, kBlue, kYellow}[(i % 64) / 16];
    }
    s.picture = writers::BuildBmp(64, 16, chips);
    s.colourKey = 0x010203;
    for (int c = 0; c < 12; ++c) {
        s.cells[c] = {0, 0}; // layer 0: red everywhere
    }
    s.cells[12 + 4 + 1] = {1, 0}; // layer 1, cell (1, 1): green
    s.cells[12 + 4 + 2] = {2, 0}; // layer 1, cell (2, 1): blue, over the near sprites
    s.attributes[4 + 2] = -1;
    s.cells[12 + 8 + 0] = {3, 0}; // layer 1, cell (0, 2): animated yellow, blue, ...
    s.animatedTables = {{{3, 0}, {2, 0}}};

    writers::CharacterSource figure;
    figure.definitions.resize(2);
    figure.pictures = {Solid(8, 8, kWhite), Solid(8, 8, kMagenta)};
    figure.animations = {{u"点滅", {0, 1}, {}}};
    SpriteCharacter* character = Register(u"blink", figure);
    MapBase* map = MakeMap(s);
    Blinker* nearLeft = Add<Blinker>(map, 8, 8);    // on cell (0, 0)
    Blinker* far = Add<Blinker>(map, 24, 8, 1.0);   // behind layer 0
    Blinker* underChip = Add<Blinker>(map, 48, 24); // half under the blue chip
    underChip->counter = 1;
    for (Blinker* b : {nearLeft, far, underChip}) {
        b->SetCharacter(character);
    }
    map->Run();
    auto frame = [&] {
        SetDrawScreen(kScreenBack);
        ClearDrawScreen();
        map->Run();
    };
    frame();
    EXPECT_EQ(Pixel(100, 100), 0x000000u);
    EXPECT_EQ(Pixel(402, 302), kRed);     // layer 0 beside the sprite
    EXPECT_EQ(Pixel(408, 308), kWhite);   // the near sprite over layer 0
    EXPECT_EQ(Pixel(424, 308), kRed);     // the far sprite is hidden by layer 0
    EXPECT_EQ(Pixel(420, 320), kGreen);   // layer 1
    EXPECT_EQ(Pixel(440, 324), kBlue);    // the attribute -1 chip over the sprite
    EXPECT_EQ(Pixel(449, 324), kMagenta); // the rest of that sprite
    EXPECT_EQ(Pixel(408, 340), kYellow);  // the animated chip, entry 0
    frame();
    EXPECT_EQ(Pixel(408, 308), kMagenta);
    EXPECT_EQ(Pixel(449, 324), kWhite);
    EXPECT_EQ(Pixel(408, 340), kBlue); // entry 1
    frame();
    EXPECT_EQ(Pixel(408, 308), kWhite);
    EXPECT_EQ(Pixel(408, 340), kYellow);
}

// A sprite or a chip whose projection leaves the integer range is handed to the kit at the
// range's ends (the calls are only recorded: the kit's own drawing is not under test here).
TEST_F(MapTest, FarProjectionsAreHeldToTheIntegerRange) {
    MapSource s = EmptyMap(2, 1, 2);
    s.cells[0] = {0, 0};
    writers::CharacterSource figure;
    figure.definitions.resize(1);
    figure.pictures = {Solid(4, 4, 0xFF0000)};
    figure.animations = {{u"a", {0}, {}}};
    SpriteCharacter* character = Register(u"fig", figure);
    MapBase* map = MakeMap(s);
    map->SetCameraZ(-1.0);
    TestSprite* far = Add(map, 1e300, -1e300, 0.0);
    far->SetCharacter(character);
    far->SetImage(u"a", 0);
    map->Run();
    kit::headless::RecordCalls({"DrawImageRotatedAbout", "DrawExtendGraph"});
    kit::headless::FailCall("DrawImageRotatedAbout");
    kit::headless::FailCall("DrawExtendGraph");
    map->Run();
    map->SetCameraZ(-1e-300); // depth 1e-300: a chip of 16 pixels is 1.6e301 wide
    map->Run();
    kit::headless::ClearFailures();
    kit::headless::StopRecording();
    std::vector<std::string> calls = kit::headless::TakeCallLog();
    std::sort(calls.begin(), calls.end());
    ASSERT_EQ(calls.size(), 4u) << testing::PrintToString(calls);
    EXPECT_TRUE(calls[0].starts_with("DrawExtendGraph(400,300,2147483647,2147483647,")) << calls[0];
    EXPECT_TRUE(calls[1].starts_with("DrawExtendGraph(400,300,416,316,")) << calls[1];
    EXPECT_TRUE(calls[2].starts_with("DrawImageRotatedAbout(2147483647,-2147483648,")) << calls[2];
    EXPECT_TRUE(calls[3].starts_with("DrawImageRotatedAbout(2147483647,-2147483648,")) << calls[3];
}

} // namespace
