/*
 * Tests for the utility sprites (fades, frequency and sprite generators, independent hit areas),
 * each placed on the fixture's empty map and driven one update at a time with map_->Run(). Every
 * test registers the sprites it needs, runs a fixed or bounded number of updates, and then checks
 * alphas, call counters, positions or whether the sprite is still on the map. The hit-area damage
 * callback takes no captures, so it reports through the file-level gDamage, which the test resets
 * first.
 */
#include "WorldFixture.h"

#include "framework/FadeInOut.h"
#include "framework/FrequencyMoverGenerator.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/IndependenceHitarea.h"
#include "framework/MemPoolFactory.h"
#include "framework/SpriteGenerator.h"

namespace {

// "info" with a dark fade picture 16 pixels wide (pure black is the colour key).
writers::CharacterSource Info() {
    writers::CharacterSource s;
    s.definitions.resize(1);
    s.pictures = {World::Solid(16, 16, 0x080808)};
    // One animation named "fade" that shows picture 0.
    s.animations = {{u"fade", {0}, {}}};
    return s;
}

class UtilitySpriteTest : public World {
protected:
    void SetUp() override {
        World::SetUp();
        // MakeMap also publishes the map as CurrentMap, which the sprites added later rely on.
        map_ = MakeMap(EmptyMap(4, 4, 1));
        map_->Run(); // the first run only starts the map
    }

    // Runs the map until the fade has called back (at most 40 runs); the alpha after each run.
    std::vector<int> RunFade(int32_t mode, int32_t step, int& callbackRun) {
        // The callback is a plain function pointer with no captures, so its state travels through
        // this struct as the void* argument; callbackRun receives the number of the run in which
        // it fired.
        struct Context {
            int run = 0;
            int* callbackRun;
            int calls = 0;
        } context{0, &callbackRun};
        // -1 stays if the fade never calls back within the run limit.
        callbackRun = -1;
        RefObj<Sprite> keep;
        auto* fade = new FadeInOut(mode,
                                   [](void* c, RefObj<SendValue>) {
                                       auto* ctx = static_cast<Context*>(c);
                                       *ctx->callbackRun = ctx->run;
                                       ++ctx->calls;
                                   },
                                   &context, step, {});
        keep = RefObj<Sprite>(fade); // read after its removal too
        map_->AddSprite(keep);
        std::vector<int> alphas;
        RefObjId id = fade->GetId();
        // context.run counts runs from 1, so alphas[i] is the alpha after run i + 1; the loop ends
        // once the map no longer holds the fade, or after 40 runs.
        for (context.run = 1; context.run <= 40 && map_->ContainsSprite(id, true); ++context.run) {
            map_->Run();
            alphas.push_back(fade->GetAlpha());
        }
        EXPECT_EQ(context.calls, 1);
        return alphas;
    }

    MapBase* map_ = nullptr;
};

// Step 15 from 255 takes 17 steps: runs 1 to 17 give 255, 240, …, 15, run 18 gives 0 and the
// callback comes in run 19. Step 255 gives 255 then 0, with the callback in run 3. Fading out by
// 10 reaches 240 in run 25, and the test expects 255 in run 26, not 250.
TEST_F(UtilitySpriteTest, FadesRunTheirAlphaAndCallBackOnceInTheFollowingUpdate) {
    Register(u"info", Info());
    int callbackRun = 0;
    std::vector<int> in = RunFade(FadeInOut::kIn, 15, callbackRun);
    ASSERT_GE(in.size(), 18u);
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(in[i], 255 - 15 * i) << "update " << i + 1;
    }
    EXPECT_EQ(in[17], 0);
    EXPECT_EQ(callbackRun, 19);

    std::vector<int> fast = RunFade(FadeInOut::kIn, 255, callbackRun);
    ASSERT_GE(fast.size(), 2u);
    EXPECT_EQ(fast[0], 255);
    EXPECT_EQ(fast[1], 0);
    EXPECT_EQ(callbackRun, 3);

    std::vector<int> out = RunFade(FadeInOut::kOut, 10, callbackRun);
    ASSERT_GE(out.size(), 26u);
    EXPECT_EQ(out.front(), 0);
    EXPECT_EQ(out[24], 240);
    EXPECT_EQ(out[25], 255);
    EXPECT_EQ(callbackRun, 27);
}

TEST_F(UtilitySpriteTest, AFadeOutCoversTheWholeScreen) {
    Register(u"info", Info());
    // With the camera at depth -1, a z of -0.9 puts the fade in front of it.
    map_->SetCameraZ(-1.0);
    auto* fade = new FadeInOut(FadeInOut::kOut, nullptr, nullptr, 255, {});
    EXPECT_DOUBLE_EQ(fade->GetZ(), -0.9) << "nearer than everything else";
    map_->AddSprite(RefObj<Sprite>(fade));
    map_->Run(); // alpha 0
    SetDrawScreen(kScreenBack);
    // A white back screen, so any pixel the fade leaves uncovered would read white.
    FillRectangle(0, 0, 800, 600, PackColor(255, 255, 255));
    map_->Run(); // alpha 255
    EXPECT_DOUBLE_EQ(fade->GetScale(), 50.0) << "800 / 16";
    int width = 0;
    const std::vector<uint32_t> screen = kit::headless::ReadScreen(kScreenBack, &width);
    // The four corners and the centre must all show the fade colour; the mask drops the top byte.
    for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {0, 599}, {799, 599}, {400, 300}}) {
        EXPECT_EQ(screen.at(static_cast<size_t>(y) * width + x) & 0xFFFFFF, 0x080808u)
            << x << "," << y;
    }
}

TEST_F(UtilitySpriteTest, AFrequencyGeneratorCallsAtEveryPeriodUpToItsDuration) {
    struct Case {
        int32_t period, duration;
        bool fireAtStart;
        std::vector<int32_t> counters; // the counter at each call
    };
    std::vector<int32_t> even;
    for (int32_t c = 0; c <= 60; c += 2) {
        even.push_back(c);
    }
    const Case cases[] = {
        {2, 60, true, even},
        {1, 0, true, {0}},
        {3, 7, false, {3, 6}},
        {0, 5, true, {}},
    };
    for (const Case& c : cases) {
        // Starts as null because the lambda captures it by reference before the assignment; it is
        // set before any run can call it.
        FrequencyMoverGenerator* generator = nullptr;
        std::vector<int32_t> counters;
        generator = new FrequencyMoverGenerator(
            c.period, c.duration,
            [&](RefObj<SendValue>) { counters.push_back(generator->GetCounter()); }, {});
        generator->SetFireAtStart(c.fireAtStart);
        map_->AddSprite(RefObj<Sprite>(generator));
        const RefObjId id = generator->GetId();
        int runs = 0;
        while (map_->ContainsSprite(id, true) && runs < 100) {
            map_->Run();
            ++runs;
        }
        EXPECT_EQ(counters, c.counters) << "period " << c.period << ", duration " << c.duration;
        // The expected counts are 62, 3, 9 and 7 runs; the period 0 case also leaves its generator
        // for duration + 2 runs.
        EXPECT_EQ(runs, c.duration + 2) << "removed after the update that reached the duration";
    }
    // The period 0 case is the last one, so the log's last line must be its complaint.
    const std::vector<std::string> lines = LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("period 0"), std::string::npos) << lines.back();
}

} // namespace

namespace {

class SpriteGeneratorTest : public UtilitySpriteTest {
protected:
    // A generator whose creation function counts its calls and makes a TestSprite (or nothing).
    SpriteGenerator* Generator(int32_t period, int32_t type, bool oneShot, double x, double y,
                               double z) {
        // The creation function ignores its argument and hands back an empty handle while
        // makeNothing_ is set.
        auto* generator = new SpriteGenerator(
            [this](RefObj<SendValue>) {
                ++made_;
                return makeNothing_ ? RefObj<Sprite>() : RefObj<Sprite>(new TestSprite);
            },
            period, 0, type, oneShot, {});
        generator->SetX(x);
        generator->SetY(y);
        generator->SetZ(z);
        map_->AddSprite(RefObj<Sprite>(generator));
        return generator;
    }
    int made_ = 0;
    bool makeNothing_ = false;
};

TEST_F(SpriteGeneratorTest, ANearCameraGeneratorWaitsForTheCameraWithinItsDepthsReach) {
    struct Case {
        double x, y, z;
        bool generates;
    };
    // With the camera at 0,0, a generator at depth 1 triggers up to 800 across or 600 down, but
    // not at 801. At depth 0 it triggers at 400,300 but not at 401 or 301, half that reach.
    const Case cases[] = {
        {800, 0, 1, true},   {0, 600, 1, true},  {801, 0, 1, false},
        {400, 300, 0, true}, {401, 0, 0, false}, {0, 301, 0, false},
    };
    map_->SetCameraX(0);
    map_->SetCameraY(0);
    for (const Case& c : cases) {
        made_ = 0;
        SpriteGenerator* generator =
            Generator(0, SpriteGenerator::kNearCamera, false, c.x, c.y, c.z);
        // Two runs give the generator time to see the camera and create.
        map_->Run();
        map_->Run();
        EXPECT_EQ(made_, c.generates ? 1 : 0) << c.x << "," << c.y << " at z " << c.z;
        map_->RemoveSprite(generator);
        // This run takes the generator off the map, so the next case starts with none.
        map_->Run();
    }
}

TEST_F(SpriteGeneratorTest, OneShotsLeaveAndPeriodZeroGeneratesOnceAndStays) {
    // Period 5, one shot, at 10,20: it creates in the first run and is gone after the second.
    SpriteGenerator* once = Generator(5, SpriteGenerator::kAnywhere, true, 10, 20, 0);
    const RefObjId onceId = once->GetId();
    map_->Run();
    EXPECT_EQ(made_, 1);
    Sprite* sprite = once->GetLastGenerated().Get();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetX(), 10.0) << "the sprite is placed at the generator";
    EXPECT_EQ(sprite->GetY(), 20.0);
    map_->Run();
    EXPECT_FALSE(map_->ContainsSprite(onceId, true));

    made_ = 0;
    // Period 0 without one shot: a single creation in 20 runs, and the generator remains.
    SpriteGenerator* stays = Generator(0, SpriteGenerator::kAnywhere, false, 0, 0, 0);
    for (int i = 0; i < 20; ++i) {
        map_->Run();
    }
    EXPECT_EQ(made_, 1);
    EXPECT_TRUE(map_->ContainsSprite(stays->GetId(), false));

    // An empty handle from the creation function: the generator keeps running.
    made_ = 0;
    makeNothing_ = true;
    SpriteGenerator* empty = Generator(1, SpriteGenerator::kAnywhere, false, 0, 0, 0);
    for (int i = 0; i < 60; ++i) {
        map_->Run();
    }
    EXPECT_GT(made_, 1) << "periodic draws go on";
    EXPECT_TRUE(map_->ContainsSprite(empty->GetId(), false));
}

} // namespace

namespace {

// The damage callback's last arguments and its call count.
struct Damage {
    int calls = 0;
    Sprite* owner = nullptr;
    int32_t power = 0;
};
Damage gDamage;

TEST_F(UtilitySpriteTest, AHitAreaFollowsItsOwnerTakesDamageForItAndLeavesWithIt) {
    gDamage = {};
    MemPoolFactory pools;
    TestSprite* owner = new TestSprite;
    owner->SetX(50);
    owner->SetY(60);
    owner->SetZ(0.5);
    map_->AddSprite(RefObj<Sprite>(owner));
    map_->Run();
    RefObj<IndependenceHitarea> area = pools.New<IndependenceHitarea>();
    // Index 7 names no part point: the owner's own position.
    area.Get()->Attach(owner, 7, 0, nullptr, [](Sprite*, int32_t power, Sprite* who) {
        ++gDamage.calls;
        gDamage.power = power;
        gDamage.owner = who;
    });
    // The area is added after the owner has already had one update.
    map_->AddSprite(area.CopyAsBase<Sprite>());
    map_->Run();
    EXPECT_EQ(area.Get()->GetX(), 50.0);
    EXPECT_EQ(area.Get()->GetY(), 60.0);
    // Just below the owner's depth of 0.5.
    EXPECT_DOUBLE_EQ(area.Get()->GetZ(), 0.4999);
    // Alpha 0: the area is not drawn.
    EXPECT_EQ(area.Get()->GetAlpha(), 0);

    EXPECT_FALSE(area.Get()->OnDammaged(nullptr, 3)) << "group 8 takes no hits";
    // Bit 128 is the group that accepts hits here.
    area.Get()->SetGroupBits(128);
    EXPECT_TRUE(area.Get()->OnDammaged(nullptr, 3));
    EXPECT_EQ(gDamage.calls, 1);
    EXPECT_EQ(gDamage.owner, owner);
    EXPECT_EQ(gDamage.power, 3);

    map_->RemoveSprite(owner);
    map_->Run(); // the owner leaves; the area sees it and asks for its own removal
    // The hit is still accepted, but with no owner the callback does not run.
    EXPECT_TRUE(area.Get()->OnDammaged(nullptr, 4));
    EXPECT_EQ(gDamage.calls, 1) << "no owner, no callback";
    map_->Run();
    // The area has left the map one run after it asked for its removal.
    EXPECT_FALSE(map_->ContainsSprite(area.GetId(), true));
}

// Switching a hit area on or off restarts its period, so an area switched on requests in its
// next update whatever its count had reached.
TEST_F(UtilitySpriteTest, SwitchingAHitAreaRestartsItsPeriod) {
    MemPoolFactory pools;
    RefObj<HitChecker> checker(new HitChecker(0, 0, 1, 1));
    // Publishes the checker so the area's requests reach it.
    CommonUse::SetHitChecker(checker);
    TestSprite* owner = new TestSprite;
    map_->AddSprite(RefObj<Sprite>(owner));
    map_->Run();
    RefObj<IndependenceHitarea> area = pools.New<IndependenceHitarea>();
    area.Get()->Attach(owner, 7, 1, nullptr, nullptr);
    area.Get()->SetPeriod(3);
    map_->AddSprite(area.CopyAsBase<Sprite>());
    std::vector<size_t> requests;
    // Records how many requests each single run added to the checker.
    const auto run = [&] {
        const size_t before = checker.Get()->PendingRequestCount();
        map_->Run();
        requests.push_back(checker.Get()->PendingRequestCount() - before);
    };
    run(); // count 0: a request
    // Without the restart, the count would reach 2 in the next run and make no request.
    run(); // count 1: none
    area.Get()->SetRequesting(true);
    run(); // back to 0: a request
    area.Get()->SetRequesting(false);
    // Switching off and straight back on still restarts the count at 0.
    area.Get()->SetRequesting(true);
    run();
    EXPECT_EQ(requests, (std::vector<size_t>{1, 0, 1, 1}));
}

} // namespace
