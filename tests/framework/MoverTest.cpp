#include "WorldFixture.h"

#include "framework/ChipShapeBitmap.h"
#include "framework/Mover.h"

#include <algorithm>
#include <limits>

namespace {

class TestMover : public Mover {
public:
    int32_t GetSpriteGroup() const override { return group; }
    int32_t group = 8;
};

// Definition 0: a 16 x 16 square as attack rectangles 1 and 3.
writers::CharacterSource Block() {
    writers::CharacterSource s;
    s.definitions.resize(1);
    s.definitions[0].attackRects[0] = {-8, -16, 16, 16};
    s.definitions[0].attackRects[2] = {-8, -16, 16, 16};
    s.definitions[0].flags = 0x02;
    s.pictures = {World::Solid(16, 16, 0xFFFFFF)};
    s.animations = {{u"block", {0}, {}}};
    return s;
}

// An 8 x 4 map of 16-pixel cells: a floor on the bottom row; on the row above it a slope rising
// to the right (column 2), a wall (3), a slope rising to the left (5) and a soft block (6).
// Rows 0 and 1 are free.
constexpr int8_t kAttributes[4][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 2, 1, 0, 4, 3, 9},
    {1, 1, 1, 1, 1, 1, 1, 1},
};

// The scenario map of these tests is only its movable area: the reader below reads it back.
WorldRect gArea;
const WorldRect& ReadArea(const MapScenarioCommon& map) {
    return *reinterpret_cast<const WorldRect*>(&map);
}
void SetScenarioMap(const std::optional<WorldRect>& area) {
    gArea = area.value_or(WorldRect{});
    CurrentScenarioMap = area ? reinterpret_cast<MapScenarioCommon*>(&gArea) : nullptr;
}

class MoverTest : public World {
protected:
    void SetUp() override {
        World::SetUp();
        writers::MapSource m = EmptyMap(8, 4, 2);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 8; ++c) {
                m.attributes[r * 8 + c] = kAttributes[r][c];
            }
        }
        map_ = MakeMap(m);
        RefObj<ChipShapeBitmap> bitmap(new ChipShapeBitmap(map_));
        bitmap.Get()->Build();
        CommonUse::SetChipShapeBitmap(bitmap);
        block_ = Register(u"block", Block());
        map_->Run();
    }
    void TearDown() override {
        SetMovableAreaReader(nullptr);
        CurrentScenarioMap = nullptr;
        World::TearDown();
    }
    TestMover* Put(double x, double y, int32_t group = 8) {
        TestMover* m = Add<TestMover>(map_, x, y);
        m->group = group;
        m->SetCharacter(block_);
        m->SetImage(u"block", 0);
        return m;
    }

    MapBase* map_ = nullptr;
    SpriteCharacter* block_ = nullptr;
};

TEST_F(MoverTest, WallsStepsSlopesAndTheMovableArea) {
    SetMovableAreaReader(&ReadArea);
    struct Case {
        const char* what;
        double x, y;
        bool slopeIsWall;
        std::optional<WorldRect> area;
        bool blocked;
    };
    const Case cases[] = {
        {"floor", 20, 48, false, {}, false},
        {"wall", 50, 48, false, {}, true},
        {"wall, 4 pixels below its top: a step", 50, 36, false, {}, false},
        {"wall, 5 pixels below its top", 50, 37, false, {}, true},
        {"slope rising right, low end", 33, 48, true, {}, false},
        {"slope rising right, high end, passable", 45, 48, false, {}, false},
        {"slope rising right, high end, as a wall", 45, 48, true, {}, true},
        {"slope rising left, high end, as a wall", 81, 48, true, {}, true},
        {"soft block", 100, 48, false, {}, false},
        {"soft block as a wall", 100, 48, true, {}, true},
        {"free air beyond the attributes", 120, 48, true, {}, false},
        {"movable area, left edge", 16, 20, false, WorldRect{16, 16, 100, 99999}, false},
        {"movable area, left of it", 15.5, 20, false, WorldRect{16, 16, 100, 99999}, true},
        {"movable area, right edge", 100, 20, false, WorldRect{16, 16, 100, 99999}, false},
        {"movable area, right of it", 100.5, 20, false, WorldRect{16, 16, 100, 99999}, true},
    };
    TestMover* mover = Put(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetScenarioMap(c.area);
        mover->SetX(c.x);
        mover->SetY(c.y);
        double outX = -1;
        EXPECT_EQ(mover->PushBackIfBlocked(2.0, outX, c.slopeIsWall), c.blocked);
        EXPECT_EQ(outX, c.blocked ? c.x - 2.0 : c.x);
        mover->SetX(c.x - 3.0);
        EXPECT_EQ(mover->IsBlockedHorizontally(3.0, c.slopeIsWall), c.blocked);
        EXPECT_EQ(mover->GetX(), c.x - 3.0);
    }
}

// The area belongs to the running scenario map: a scene without one (the title after a
// scenario scene) has no area, whatever the last scenario map said.
TEST_F(MoverTest, TheWorldRectFollowsTheScenarioMap) {
    TestMover* mover = Put(10, 20);
    double outX = 0;
    SetScenarioMap(WorldRect{16, 16, 100, 99999});
    EXPECT_FALSE(mover->PushBackIfBlocked(1.0, outX, false)) << "no reader: logged, not read";
    EXPECT_FALSE(mover->PushBackIfBlocked(1.0, outX, false));
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "error: Mover: the scenario map's movable area cannot be read"}))
        << "once for the map";
    SetMovableAreaReader(&ReadArea);
    EXPECT_TRUE(mover->PushBackIfBlocked(1.0, outX, false));
    SetScenarioMap(std::nullopt);
    EXPECT_FALSE(mover->PushBackIfBlocked(1.0, outX, false));
    EXPECT_FALSE(mover->IsBlockedHorizontally(0.0, false));
}

TEST_F(MoverTest, FlickerSpritesBlock) {
    TestMover* mover = Put(20, 40);
    TestMover* door = Put(60, 40, 512);
    map_->Run();
    double outX = 0;
    EXPECT_FALSE(mover->PushBackIfBlocked(1.0, outX, false));
    EXPECT_TRUE(mover->IsBlockedByFlicker(50, 40));
    EXPECT_EQ(mover->GetX(), 20.0); // put back
    mover->SetX(46);
    EXPECT_TRUE(mover->PushBackIfBlocked(1.0, outX, false));
    EXPECT_EQ(outX, 45.0);
    door->SetHittable(false);
    EXPECT_FALSE(mover->PushBackIfBlocked(1.0, outX, false));
    // Ridable platforms are found with the third attack rectangle.
    EXPECT_FALSE(mover->IsOnRidable());
    door->group = 1024;
    door->SetHittable(true);
    EXPECT_TRUE(mover->IsOnRidable());
}

TEST_F(MoverTest, GroundIsFoundOnFloorsAndSlopes) {
    TestMover* mover = Put(20, 40);
    double y = 40;
    EXPECT_TRUE(mover->FindGround(y)); // the floor within one chip below
    EXPECT_EQ(y, 47.0);
    mover->SetY(47);
    EXPECT_TRUE(mover->IsOnGround());
    y = 10;
    EXPECT_FALSE(mover->FindGround(y));
    EXPECT_EQ(y, 10.0);
    mover->SetY(63);
    EXPECT_FALSE(mover->IsOnGround()); // below the map reads free

    // Walking right up the slope climbs 4 pixels for every 4 pixels.
    const double expected[] = {43, 39, 35, 31};
    for (int i = 0; i < 4; ++i) {
        mover->SetX(33 + 4 * i);
        y = 47;
        EXPECT_TRUE(mover->FindGround(y));
        EXPECT_EQ(y, expected[i]) << i;
    }
    double outY = 0;
    EXPECT_FALSE(mover->ScanUpToFree(20, 30, outY));
    EXPECT_TRUE(mover->ScanUpToFree(20, 60.5, outY));
    EXPECT_EQ(outY, 47.0);
}

TEST_F(MoverTest, CastsAndCeilings) {
    TestMover* mover = Put(20, 38);
    double x = 0, y = 0;
    EXPECT_FALSE(mover->CastToSolid(0, 0, x, y));
    EXPECT_FALSE(mover->CastToSolid(0, 0.5, x, y)); // only the current position
    EXPECT_FALSE(mover->CastToSolid(0, 10, x, y));  // 9 points: 39 to 47, all free
    EXPECT_TRUE(mover->CastToSolid(0, 11, x, y));   // the 10th point is the floor
    EXPECT_EQ(x, 20.0);
    EXPECT_EQ(y, 47.0);
    mover->SetX(50);
    mover->SetY(50);
    EXPECT_FALSE(mover->HitsCeiling(0, 5, x, y));
    EXPECT_TRUE(mover->HitsCeiling(1, -5, x, y));
    EXPECT_EQ(x, 49.0);
    EXPECT_EQ(y, 55.0);
    mover->SetY(20);
    EXPECT_FALSE(mover->HitsCeiling(1, -5, x, y));
}

// Whatever value reaches them, the map tests end at once: a march runs no longer than the map is
// high, and one from a value that is no finite number is refused with one log line per mover.
TEST_F(MoverTest, NaNsInfinitiesAndHugeDistancesEndAtOnce) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Cast {
        const char* what;
        double x, y, dx, dy;
        bool lands;
        double landY;
    };
    const Cast casts[] = {
        {"a huge fall lands on the floor", 20, 0, 0, 1e308, true, 47},
        {"a huge fall and step meet the wall", 20, 0, 1e308, 1e308, true, 31},
        {"a huge fall from far above the map", 20, -1e300, 0, 1e308, false, 0},
        {"a huge fall from far below the map", 20, 1e300, 0, 1e308, false, 0},
        {"a huge rise", 20, 38, 0, -1e308, false, 0},
        {"a fall of NaN", 20, 38, 0, kNaN, false, 0},
        {"an infinite fall", 20, 38, 0, kInf, false, 0},
        {"an infinite rise", 20, 38, 0, -kInf, false, 0},
        {"a step of NaN", 20, 38, kNaN, 11, false, 0},
        {"an infinite step", 20, 38, -kInf, 11, false, 0},
        {"from x NaN", kNaN, 38, 0, 11, false, 0},
        {"from an infinite y", 20, kInf, 0, 11, false, 0},
    };
    TestMover* mover = Put(0, 0);
    for (const Cast& c : casts) {
        SCOPED_TRACE(c.what);
        mover->SetX(c.x);
        mover->SetY(c.y);
        double x = -1, y = -1;
        EXPECT_EQ(mover->CastToSolid(c.dx, c.dy, x, y), c.lands);
        if (c.lands) {
            EXPECT_EQ(y, c.landY);
        }
    }
    auto refusals = [] {
        const std::vector<std::string> lines = LogLines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.starts_with("error: Mover::CastToSolid  ") &&
                   line.find("is refused") != std::string::npos;
        });
    };
    EXPECT_EQ(refusals(), 1) << "once for the mover";
    TestMover* other = Put(20, 38);
    double x = 0, y = 0;
    EXPECT_FALSE(other->CastToSolid(0, kNaN, x, y));
    EXPECT_EQ(refusals(), 2);

    // The tests of one point or one column end at the map's edge.
    for (double bad : {kNaN, kInf, -kInf, 1e300}) {
        SCOPED_TRACE(bad);
        double outY = 0;
        EXPECT_FALSE(mover->ScanUpToFree(20, bad, outY));
        EXPECT_FALSE(mover->ScanUpToFree(bad, 60.5, outY));
        mover->SetX(20);
        mover->SetY(bad);
        double ground = bad;
        EXPECT_FALSE(mover->FindGround(ground));
        EXPECT_FALSE(mover->IsOnGround());
        EXPECT_FALSE(mover->HitsCeiling(0, -5, x, y));
        mover->SetX(bad);
        mover->SetY(48);
        EXPECT_FALSE(mover->IsBlockedHorizontally(bad, true));
        EXPECT_FALSE(mover->HitsCeiling(bad, -bad, x, y));
    }
}

TEST_F(MoverTest, FadesCallBackOnceAtTheEnd) {
    TestMover* mover = Put(0, 0);
    int calls = 0;
    mover->SetAlpha(0);
    mover->StartFade(Mover::kFadeIn, [&](Mover*) { ++calls; });
    int steps = 0;
    while (mover->GetFadeState() != Mover::kFadeNone && steps < 100) {
        mover->Update();
        ++steps;
    }
    EXPECT_EQ(steps, 26);
    EXPECT_EQ(mover->GetAlpha(), 255);
    EXPECT_EQ(calls, 1);
    mover->StartFade(Mover::kFadeOut, [&](Mover*) { ++calls; });
    for (steps = 0; mover->GetFadeState() != Mover::kFadeNone; ++steps) {
        mover->Update();
    }
    EXPECT_EQ(steps, 26);
    EXPECT_EQ(mover->GetAlpha(), 0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(mover->GetAttribute(), 64);
    EXPECT_TRUE(mover->OnDammaged(nullptr, 5));
}

// A callback that starts the next fade (fade in, then out) replaces itself while it runs; its
// captures must stay alive until it returns (AddressSanitizer reads them after the restart).
TEST_F(MoverTest, AFadeCallbackMayStartTheNextFade) {
    TestMover* mover = Put(0, 0);
    mover->SetAlpha(0);
    std::vector<std::string> ends;
    const std::string inName(64, 'i'); // on the heap, so a freed closure is seen
    mover->StartFade(Mover::kFadeIn, [&ends, inName](Mover* m) {
        m->StartFade(Mover::kFadeOut, [&ends](Mover*) { ends.push_back("out"); });
        ends.push_back(inName);
    });
    for (int step = 0; step < 60; ++step) {
        mover->Update();
    }
    EXPECT_EQ(ends, (std::vector<std::string>{inName, "out"}));
    EXPECT_EQ(mover->GetAlpha(), 0);
    EXPECT_EQ(mover->GetFadeState(), Mover::kFadeNone);
}

TEST_F(MoverTest, OutOfViewAroundTheCamera) {
    TestMover* mover = Put(0, 0);
    mover->SetImage(u"", 0);
    const std::pair<double, double> inside[] = {{399, 0}, {-399, 299}};
    const std::pair<double, double> outside[] = {{400, 0}, {-400, 0}, {0, 300}};
    for (auto [x, y] : inside) {
        mover->SetX(x);
        mover->SetY(y);
        EXPECT_FALSE(mover->IsOutOfView()) << x << "," << y;
    }
    for (auto [x, y] : outside) {
        mover->SetX(x);
        mover->SetY(y);
        EXPECT_TRUE(mover->IsOutOfView()) << x << "," << y;
    }
    mover->SetImage(u"block", 0); // half its picture may stick out
    mover->SetX(407);
    EXPECT_FALSE(mover->IsOutOfView());
}

TEST_F(MoverTest, BitmapRefusesInvalidAttributesAndEndsAtItsOwnSize) {
    for (int8_t code : {int8_t{10}, int8_t{-1}}) {
        writers::MapSource m = EmptyMap(2, 2, 1);
        m.attributes[3] = code;
        MapBase* map = MakeMap(m, 0, "bad.map");
        ChipShapeBitmap bitmap(map);
        EXPECT_THROW(bitmap.Build(), WorldEnded);
    }
    // 32-pixel chips: the bitmap covers 16 pixels a cell, the rest reads free.
    writers::MapSource m = EmptyMap(2, 2, 1);
    m.chipSize = 32;
    m.attributes = {1, 1, 1, 1};
    ChipShapeBitmap bitmap(MakeMap(m, 0, "big.map"));
    bitmap.Build();
    EXPECT_EQ(bitmap.At(31, 31), 1);
    EXPECT_EQ(bitmap.At(32, 0), 0);
    EXPECT_EQ(bitmap.At(0, 63), 0);
    EXPECT_EQ(bitmap.At(-0.5, 0), 0);
}

} // namespace

// A short or rising cast tests only the current position; a mover found inside the ground there
// lands where it stands (a knocked-back heroine once landed at x 0).
TEST_F(MoverTest, AShortCastIntoTheGroundLandsWhereTheMoverStands) {
    TestMover* mover = Put(20, 60.5);
    double x = -1, y = -1;
    EXPECT_TRUE(mover->CastToSolid(3, -4, x, y));
    EXPECT_EQ(x, 20.0);
    EXPECT_EQ(y, 47.0);
}
