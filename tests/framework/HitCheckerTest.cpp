#include "WorldFixture.h"

#include "framework/HitChecker.h"

#include <limits>

namespace {

struct Payload : SendValue {};

// Definition 0: a 16 x 16 square centred on the sprite, as body and as attack rectangle 1
// (enabled); definition 1: the same 2 pixels wide.
writers::CharacterSource Box() {
    writers::CharacterSource s;
    s.definitions.resize(2);
    for (int i = 0; i < 2; ++i) {
        auto& d = s.definitions[i];
        const int32_t w = i == 0 ? 16 : 2;
        d.bodyRects[0] = {-w / 2, -8, w, 16};
        d.attackRects[0] = {-w / 2, -8, w, 16};
        d.flags = 0x03 | 0x08;
    }
    s.pictures = {World::Solid(16, 16, 0xFFFFFF), World::Solid(2, 16, 0xFFFFFF)};
    s.animations = {{u"box", {0}, {}}, {u"thin", {1}, {}}};
    return s;
}

class HitCheckerTest : public World {
protected:
    void SetUp() override {
        World::SetUp();
        box_ = Register(u"box", Box());
        map_ = MakeMap(EmptyMap(4, 4, 2));
        checker_ = RefObj<HitChecker>(new HitChecker(0, 0, 1, 1));
        CommonUse::SetHitChecker(checker_);
        map_->Run();
    }
    TestSprite* Put(double x, double y, int32_t group, double z = 0.0) {
        TestSprite* s = Add(map_, x, y, z);
        s->SetCharacter(box_);
        s->SetImage(u"box", 0);
        s->group = group;
        return s;
    }
    // One frame as the main loop runs it.
    void Frame() {
        map_->Run();
        checker_.Get()->Collect(*map_);
        checker_.Get()->Resolve();
    }
    void Request(TestSprite* s, bool firstOnly, int32_t mask = 128, double tolerance = 1.0,
                 SendValue* payload = nullptr) {
        checker_.Get()->RequestHitCheck(s, kHitAttackRects, kHitBodyRects, mask, firstOnly,
                                        std::nullopt, std::nullopt, tolerance,
                                        RefObj<SendValue>(payload));
    }

    SpriteCharacter* box_ = nullptr;
    MapBase* map_ = nullptr;
    RefObj<HitChecker> checker_;
};

TEST_F(HitCheckerTest, EveryRequestIsAnsweredOnce) {
    TestSprite* weapon = Put(100, 100, 0);
    Frame();
    auto* payload = new Payload;
    Request(weapon, false, 128, 1.0, payload);
    Frame();
    ASSERT_EQ(weapon->hits.size(), 1u);
    EXPECT_TRUE(weapon->hits[0].empty());
    EXPECT_TRUE(weapon->hitInfos[0].empty());
    EXPECT_EQ(weapon->payloads[0], payload);
    Frame();
    EXPECT_EQ(weapon->hits.size(), 1u);
    EXPECT_EQ(weapon->GridCells(), std::vector<int32_t>{3});
}

TEST_F(HitCheckerTest, SpritesAcrossTheGridLinesAreListedPerSharedCell) {
    // Both straddle the vertical middle line of the view (x = 0).
    TestSprite* weapon = Put(0, 100, 0);
    TestSprite* enemy = Put(4, 100, 128);
    Frame();
    EXPECT_EQ(enemy->GridCells(), (std::vector<int32_t>{2, 3}));
    Request(weapon, false);
    Frame();
    ASSERT_EQ(weapon->hits.size(), 1u);
    EXPECT_EQ(weapon->hits[0], (std::vector<Sprite*>{enemy, enemy}));
    // Contact point: the overlap of [-8, 8) and [-4, 12) in x, the same squares in y.
    EXPECT_EQ(weapon->hitInfos[0][0].x, (-4 - 16 + -8 + 16) / 2.0);
    EXPECT_EQ(weapon->hitInfos[0][0].y, 92);
    Request(weapon, true);
    Frame();
    EXPECT_EQ(weapon->hits[1], (std::vector<Sprite*>{enemy}));
}

TEST_F(HitCheckerTest, OnlyHittableCandidatesOfTheMaskAtTheDepthAreHit) {
    TestSprite* weapon = Put(100, 100, 128);
    TestSprite* other = Put(100, 100, 8);    // not in the mask
    TestSprite* hidden = Put(104, 100, 128); // not hittable
    hidden->SetHittable(false);
    TestSprite* near = Put(100, 104, 128, 0.9999);
    TestSprite* far = Put(100, 104, 128, 1.0);
    TestSprite* tiny = Put(96, 100, 128); // scaled to a width of 0
    tiny->SetScale(0.05);
    (void)other;
    (void)far;
    Frame();
    Request(weapon, false);
    Frame();
    EXPECT_EQ(weapon->hits.at(0), std::vector<Sprite*>{near});
}

TEST_F(HitCheckerTest, RemovedRequesterIsNeverAnswered) {
    auto* weapon = new TestSprite;
    RefObj<Sprite> keep(weapon); // outlives its removal from the map
    weapon->SetCharacter(box_);
    weapon->SetImage(u"box", 0);
    weapon->SetX(100);
    weapon->SetY(100);
    map_->AddSprite(keep);
    TestSprite* thin = Put(100, 100, 128);
    thin->SetImage(u"thin", 0); // a box 2 pixels wide is filed nowhere
    Frame();
    EXPECT_TRUE(thin->GridCells().empty());
    Request(weapon, false);
    Request(thin, false);
    EXPECT_EQ(checker_.Get()->PendingRequestCount(), 2u);
    map_->RemoveSprite(weapon); // before the next collection
    Frame();
    EXPECT_TRUE(weapon->hits.empty());
    ASSERT_EQ(thin->hits.size(), 1u);
    EXPECT_TRUE(thin->hits[0].empty());
}

TEST_F(HitCheckerTest, ACameraAtDepthZeroFilesNothing) {
    TestSprite* weapon = Put(0, 0, 0);
    Put(0, 0, 128);
    map_->SetCameraZ(0.0);
    Frame();
    Request(weapon, false);
    Frame();
    ASSERT_EQ(weapon->hits.size(), 1u);
    EXPECT_TRUE(weapon->hits[0].empty());
    EXPECT_EQ(checker_.Get()->Cells()[3].width, 0);
}

// A NaN or an infinity in a sprite's place or scale, or in the camera, files and resolves in one
// frame like any far value: every request is still answered once, and the map still draws.
TEST_F(HitCheckerTest, NaNsAndInfinitiesFileAndResolveInOneFrame) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    for (double bad : {kNaN, kInf, -kInf}) {
        SCOPED_TRACE(bad);
        TestSprite* weapon = Put(bad, 100, 0);
        TestSprite* enemy = Put(100, bad, 128, bad);
        enemy->SetScale(bad);
        TestSprite* near = Put(100, 100, 128);
        Frame();
        Request(weapon, false);
        Request(near, false);
        Frame();
        EXPECT_EQ(weapon->hits.size(), 1u);
        EXPECT_EQ(near->hits.size(), 1u);
        MapBase::MapSprShow show(map_);
        for (void (MapBase::*set)(double) :
             {&MapBase::SetCameraX, &MapBase::SetCameraY, &MapBase::SetCameraZ}) {
            (map_->*set)(bad);
            Request(near, false);
            Frame();
            map_->Draw(show);
        }
        EXPECT_EQ(near->hits.size(), 4u);
        for (Sprite* sprite : {static_cast<Sprite*>(weapon), static_cast<Sprite*>(enemy),
                               static_cast<Sprite*>(near)}) {
            map_->RemoveSprite(sprite);
        }
        map_->SetCameraX(0.0);
        map_->SetCameraY(0.0);
        map_->SetCameraZ(-1.0);
        Frame();
    }
}

TEST_F(HitCheckerTest, DirectOverlapQuestions) {
    TestSprite* mover = Put(100, 100, 8);
    TestSprite* platform = Put(110, 100, 1024);
    TestSprite* farAway = Put(300, 100, 1024);
    Frame();
    std::vector<Sprite*> found;
    std::vector<HitInfo> infos;
    EXPECT_TRUE(
        HitChecker::FindOverlapping(mover, *map_, 1024, false, found, &infos, std::nullopt, 1.0));
    EXPECT_EQ(found, std::vector<Sprite*>{platform});
    EXPECT_EQ(infos.size(), 1u);
    found.clear();
    // The mover's only attack rectangle switched off: nothing.
    EXPECT_FALSE(HitChecker::FindOverlapping(mover, *map_, 1024, false, found, nullptr,
                                             HitSwitches{0, 1, 1, 1}, 1.0));
    EXPECT_TRUE(HitChecker::TestPair(mover, platform, std::nullopt, 1.0));
    EXPECT_FALSE(HitChecker::TestPair(mover, farAway, std::nullopt, 1.0));
    EXPECT_FALSE(HitChecker::TestPair(mover, mover, std::nullopt, 1.0));
}

// Shapes for the pair test, each one attack rectangle 10 high at the sprite's foot line:
// "ten" (0, 10 wide), "four" (0, 4 wide), "wide" (-10, 30 wide), "left" (2, 4 wide), each with
// its per-rectangle switch on, and "unswitched" (0, 10 wide) with it off.
writers::CharacterSource Shapes() {
    writers::CharacterSource s;
    const std::pair<const char16_t*, SpriteRect> shapes[] = {
        {u"ten", {0, 0, 10, 10}}, {u"four", {0, 0, 4, 10}},        {u"wide", {-10, 0, 30, 10}},
        {u"left", {2, 0, 4, 10}}, {u"unswitched", {0, 0, 10, 10}},
    };
    for (const auto& [name, rect] : shapes) {
        auto& d = s.definitions.emplace_back();
        d.attackRects[0] = rect;
        d.flags = std::u16string_view(name) == u"unswitched" ? 0x02 : 0x02 | 0x08;
        s.pictures.push_back(World::Solid(4, 4, 0xFFFFFF));
        s.animations.push_back({name, {static_cast<int16_t>(s.definitions.size() - 1)}, {}});
    }
    return s;
}

// The rectangle conversion (facing, scale) and the four cases of the contact point, asked of
// the pair test directly; the requester at depth 0, the candidate at 0.5.
TEST_F(HitCheckerTest, PairTestConvertsRectanglesAndFindsTheContactPoint) {
    SpriteCharacter* shapes = Register(u"shapes", Shapes());
    auto put = [&](const char16_t* shape, double x, int32_t direction, double scale, double z) {
        TestSprite* s = Add(map_, x, 100, z);
        s->SetCharacter(shapes);
        s->SetImage(shape, 0);
        s->SetDirection(direction);
        s->SetScale(scale);
        s->group = 128;
        return s;
    };
    struct Case {
        const char* what;
        const char16_t* a;
        double ax;
        const char16_t* b;
        double bx;
        int32_t bDirection;
        double bScale;
        double contactX, contactY;
    };
    const Case cases[] = {
        {"contact 1: B within A", u"ten", 0, u"four", 2, 0, 1.0, 2, 100},
        {"contact 2: A within B", u"four", 0, u"ten", -2, 0, 1.0, 0, 100},
        {"contact 3: B reaches past A's right", u"ten", 0, u"ten", 8, 0, 1.0, 4, 100},
        {"contact 4: B reaches past A's left", u"ten", 0, u"ten", -8, 0, 1.0, -4, 100},
        // Facing left: x' = int(X - (x + ox) s) - w', here int(4.5 - 2) - 4 = -2 (not
        // int(-1.5) = -1), taken as the contact x of case 1.
        {"facing left", u"wide", 0, u"left", 4.5, 1, 1.0, -2, 100},
        // Scaled by 1.5: w' = 6, h' = 15, x' = int(10 - 3) - 6 = 1; in y case 2 gives A's y.
        {"facing left, scaled", u"wide", 0, u"left", 10, 1, 1.5, 1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSprite* a = put(c.a, c.ax, 0, 1.0, 0.0);
        TestSprite* b = put(c.b, c.bx, c.bDirection, c.bScale, 0.5);
        HitInfo info;
        EXPECT_TRUE(HitChecker::Intersect(a, b, kHitAttackRects, kHitAttackRects, 128, &info,
                                          std::nullopt, std::nullopt, 1.0));
        EXPECT_EQ(info.x, c.contactX);
        EXPECT_EQ(info.y, c.contactY);
        EXPECT_EQ(info.z, 0.25);
        map_->RemoveSprite(a);
        map_->RemoveSprite(b);
    }
}

// Kind 2 takes only the attack rectangles whose own switch is set in the definition.
TEST_F(HitCheckerTest, KindTwoNeedsEachRectanglesOwnSwitch) {
    SpriteCharacter* shapes = Register(u"shapes", Shapes());
    auto put = [&](const char16_t* shape) {
        TestSprite* s = Add(map_, 0, 100);
        s->SetCharacter(shapes);
        s->SetImage(shape, 0);
        s->group = 128;
        return s;
    };
    TestSprite* on = put(u"ten");
    TestSprite* onToo = put(u"ten");
    TestSprite* off = put(u"unswitched");
    auto hits = [](Sprite* a, Sprite* b, int32_t aKind, int32_t bKind) {
        return HitChecker::Intersect(a, b, aKind, bKind, 128, nullptr, std::nullopt, std::nullopt,
                                     1.0);
    };
    EXPECT_TRUE(hits(on, onToo, kHitEnabledAttackRects, kHitEnabledAttackRects));
    EXPECT_TRUE(hits(on, off, kHitAttackRects, kHitAttackRects));
    EXPECT_FALSE(hits(on, off, kHitAttackRects, kHitEnabledAttackRects));
    EXPECT_FALSE(hits(off, on, kHitEnabledAttackRects, kHitAttackRects));
    EXPECT_FALSE(hits(on, off, kHitAttackRects, kHitBodyRects)) << "no body rectangles";
}

// A camera so far that the view leaves the integer range: the grid is held to it (here from
// INT32_MIN to -1 on both axes) and sprites inside are still filed and hit, with no conversion
// or sum out of range.
TEST_F(HitCheckerTest, AFarCameraHoldsTheGridToTheIntegerRange) {
    TestSprite* weapon = Put(-1000, -1000, 0);
    TestSprite* enemy = Put(-996, -1000, 128);
    map_->SetCameraZ(-1e10);
    Frame();
    EXPECT_EQ(checker_.Get()->Cells()[0].x, INT32_MIN);
    EXPECT_EQ(checker_.Get()->Cells()[3].width, INT32_MAX - INT32_MAX / 2);
    Request(weapon, true);
    Frame();
    ASSERT_EQ(weapon->hits.size(), 1u);
    EXPECT_EQ(weapon->hits[0], std::vector<Sprite*>{enemy});
}

} // namespace
