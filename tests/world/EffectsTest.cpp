/*
 * Drives the visual effects on a 64 x 8 map the way the main loop would. A pool factory and a hit
 * checker are installed as the shared ones, and each Step runs the map, then has the checker
 * collect and resolve hits. Live finds effects of one exact type on the map, and LiveInPool counts
 * occupied slots in that type's pool. A test can therefore see both that an effect left and that
 * its object was given back. The tests cover healing sparks, hit marks, save points and the
 * diary's command mask, fart puffs, the level-up mark and a jumping piece.
 */
#include "../characters/PlainHeroine.h"
#include "ItemTestSupport.h"
#include "ScenarioFixture.h"
#include "characters/Heroine.h"
#include "framework/HitChecker.h"
#include "framework/MemPoolFactory.h"
#include "framework/SpriteGeneratorInfo.h"
#include "items/ItemBase.h"
#include "world/EffectFart.h"
#include "world/EffectHealLight.h"
#include "world/EffectHitmark.h"
#include "world/EffectLevelup.h"
#include "world/EffectSavepoint.h"
#include "world/JumpingSprite.h"

#include <set>
#include <typeinfo>

namespace {

// The commands the diary offers now.
int32_t DiaryCommands() {
    // The save areas change this mask. 16 is the table's value; once the areas exist, the tests
    // expect 96 inside one and 64 outside both.
    return FindItemDefinition(u"ItemDiary")->commandMask;
}

// "effect" with four-image animations of 8 x 8, the save area as in the sample data (48 x 48,
// its attack rectangle over the picture, anchored at its foot), and a 40 x 48 figure "body"
// whose attack rectangle the areas touch.
writers::CharacterSource EffectCharacter() {
    // Each image gets a definition whose body and attack rectangles cover the whole picture around
    // its centre. For the 48 x 48 save area, that is originY -24 and rectangles {-24, -24, 48,
    // 48}.
    writers::CharacterSource s;
    auto add = [&s](const std::u16string& name, int images, int w, int h, uint8_t flags) {
        std::vector<int16_t> frames;
        for (int i = 0; i < images; ++i) {
            frames.push_back(static_cast<int16_t>(s.definitions.size()));
            SpriteGeometry d;
            // Geometry is kept from the picture's centre: the origin puts the foot at (x, y).
            d.originY = -h / 2;
            d.bodyRects[0] = {-w / 2, -h / 2, w, h};
            d.attackRects[0] = {-w / 2, -h / 2, w, h};
            d.flags = flags;
            s.definitions.push_back(d);
            s.pictures.push_back(World::Solid(w, h, 0xFFFFFF));
        }
        s.animations.push_back({name, frames, {}});
    };
    for (const char16_t* name :
         {u"ヒット", u"回復の光", u"セーブポイント", u"レベルアップ", u"悪臭", u"悪臭(白)"}) {
        add(name, 4, 8, 8, 0);
    }
    add(u"セーブ可能領域", 1, 48, 48, 0x0A);
    add(u"body", 1, 40, 48, 0x0B);
    return s;
}

class EffectsTest : public ScenarioWorld {
protected:
    void SetUp() override {
        ScenarioWorld::SetUp();
        // effect_ keeps the registered character, so the player and test sprites can show its
        // "body" image.
        effect_ = Register(u"effect", EffectCharacter());
        map_ = MakeScenarioMap(EmptyMap(64, 8, 5));
        // The pool factory and hit checker become the shared ones, so pooled effects come from
        // factory_ and Step's checker sees the map's sprites.
        factory_ = RefObj<MemPoolFactory>(new MemPoolFactory);
        factory_.Get()->ConfigurePools();
        CommonUse::SetMemPoolFactory(factory_);
        checker_ = RefObj<HitChecker>(new HitChecker(0, 0, 1, 1));
        CommonUse::SetHitChecker(checker_);
        map_->Run(); // the map's first run updates nothing
        InstanceGenerator::Initialize();
        LoadTestItemIds({u"ItemDiary", u"ItemDiaryCopy"});
    }
    void TearDown() override {
        ForgetTestItems();
        PlayerHeroine = nullptr;
        heroine_.Release();
        // The global pool factory is released after the player and before the base teardown.
        CurrentMemPoolFactory.Release();
        ScenarioWorld::TearDown();
    }

    // One frame as the main loop runs it: the map, then the hits.
    void Step(int frames = 1) {
        // Each frame runs the map first, and only then collects and resolves hits, in the main
        // loop's order.
        for (int i = 0; i < frames; ++i) {
            map_->Run();
            checker_.Get()->Collect(*map_);
            checker_.Get()->Resolve();
        }
    }
    template <class T> std::vector<T*> Live() {
        std::vector<Sprite*> found;
        map_->CollectSpritesByType(found, typeid(T), true, false);
        std::vector<T*> out;
        for (Sprite* s : found) {
            // The static_cast relies on CollectSpritesByType returning only sprites of type T.
            out.push_back(static_cast<T*>(s));
        }
        return out;
    }
    template <class T> size_t LiveInPool() {
        size_t n = 0;
        // A slot counts while its live flag is set, so zero after an effect ends means each pooled
        // object went back.
        for (const auto& slot : factory_.Get()->Pool<T>().Slots()) {
            n += slot.live ? 1 : 0;
        }
        return n;
    }
    // The player: a heroine showing the 40-pixel figure at (x, y).
    Heroine* MakePlayer(double x, double y) {
        // heroine_ owns the player and PlayerHeroine points at her; she is not added to the map.
        heroine_ = RefObj<Heroine>(new PlainHeroine(true));
        Heroine* h = heroine_.Get();
        h->SetCharacter(effect_);
        h->SetImage(u"body", 0);
        h->SetX(x);
        h->SetY(y);
        h->SetZ(2.0);
        PlayerHeroine = h;
        return h;
    }

    SpriteCharacter* effect_ = nullptr;
    MapScenarioCommon* map_ = nullptr;
    RefObj<MemPoolFactory> factory_;
    RefObj<HitChecker> checker_;
    RefObj<Heroine> heroine_;
};

TEST_F(EffectsTest, HealLightMakes61SparksOverHerPictureThenLeavesAndTheSparksReturnToThePool) {
    const Heroine* heroine = MakePlayer(300, 200);
    map_->AddSprite(RefObj<Sprite>(new EffectHealLight));
    std::set<uint64_t> sparks;
    double left = 1e9, right = -1e9;
    for (int frame = 0; frame < 80; ++frame) {
        Step();
        // Each spark is counted once, by serial. The x range of 280 to 320 is her 40-pixel width
        // around x 300. Its y stays within 24 pixels above her foot, and its z sits 0.0001 below
        // hers.
        for (EffectHealLight::Light* light : Live<EffectHealLight::Light>()) {
            if (sparks.insert(light->GetSerial()).second) {
                left = std::min(left, light->GetX());
                right = std::max(right, light->GetX());
                EXPECT_LE(light->GetY(), heroine->GetY());
                EXPECT_GE(light->GetY(), heroine->GetY() - 24);
                EXPECT_DOUBLE_EQ(light->GetZ(), heroine->GetZ() - 0.0001);
            }
        }
    }
    EXPECT_EQ(sparks.size(), 61u);
    EXPECT_GE(left, 280);
    EXPECT_LE(right, 320);
    EXPECT_TRUE(Live<EffectHealLight>().empty()) << "the spawner leaves after its last spark";
    EXPECT_TRUE(Live<EffectHealLight::Light>().empty());
    EXPECT_EQ(LiveInPool<EffectHealLight::Light>(), 0u) << "every spark went back to its pool";
}

TEST_F(EffectsTest, HitmarkAtAMoverStandsJustInFrontOfItAndGoesBackToThePoolAfterItsAnimation) {
    Mover mover;
    mover.SetX(120);
    mover.SetY(64);
    mover.SetZ(3.0);
    // The mark at the mover takes its x and y and a z 0.001 below its own. The second mark takes z
    // as given, 30 here, and both occupy pool slots.
    CommonUse::SpawnHitmarkAtMover(mover);
    CommonUse::SpawnHitmark(10, 20, 30);
    std::vector<EffectHitmark*> marks = Live<EffectHitmark>();
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0]->GetX(), 120);
    EXPECT_EQ(marks[0]->GetY(), 64);
    EXPECT_DOUBLE_EQ(marks[0]->GetZ(), 3.0 - 0.001);
    EXPECT_EQ(marks[1]->GetZ(), 30);
    EXPECT_EQ(LiveInPool<EffectHitmark>(), 2u);

    Step(4); // the four pictures of "ヒット"
    EXPECT_EQ(Live<EffectHitmark>().size(), 2u) << "the last picture is shown";
    // The fifth step, after the last picture, removes both marks and frees their slots.
    Step();
    EXPECT_TRUE(Live<EffectHitmark>().empty());
    EXPECT_EQ(LiveInPool<EffectHitmark>(), 0u);
}

TEST_F(EffectsTest, TwoSaveAreasOfferSaveInsideEitherAndLoadOnlyOutsideBoth) {
    Heroine* player = MakePlayer(0, 0);
    // Only the exact id is the diary.
    for (const char16_t* id : {u"ItemDiaryCopy", u"ItemDiary"}) {
        player->AddItem(nullptr, nullptr, nullptr, RefObj<ItemBase>(new ItemBase(id)));
    }
    for (double x : {60.0, 250.0}) {
        auto* point = Add<EffectSavepoint>(map_, x, 100, 1.0);
        (void)point;
    }
    // The touching body: the player's groups, with the figure's attack rectangle.
    TestSprite* body = Add(map_, 160, 100, 1.0);
    body->SetCharacter(effect_);
    body->SetImage(u"body", 0);
    body->group = 1;

    // Each x is where the 40-pixel body stands, so its left edge is x - 20. The second area stands
    // at 258 and covers 234 to 281. At x 301 her left edge is on 281, and at 302 it is on 282,
    // just outside.
    const struct {
        double x;
        int32_t command;
    } cases[] = {
        {160, 64}, // between the two
        {68, 96},  // on the first area (it stands at the point's x + 8)
        {160, 64}, // left both
        {270, 96}, // on the second area
        {301, 96}, // her left edge on its last column
        {302, 64}, // one pixel past it
    };
    Step(2); // the points make their areas; the areas find each other
    std::vector<EffectSavepoint::ValidSaveArea*> areas = Live<EffectSavepoint::ValidSaveArea>();
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0]->AreaCount(), 2u);
    EXPECT_FALSE(areas[0]->IsVisible());
    for (const auto& c : cases) {
        body->SetX(c.x);
        Step();
        EXPECT_EQ(DiaryCommands(), c.command) << "at x " << c.x;
        // The copy keeps the table's mask of 16 in every case.
        EXPECT_EQ(FindItemDefinition(u"ItemDiaryCopy")->commandMask, 16);
    }
}

TEST_F(EffectsTest, SavePointMakesNothingDuringTheEndingAndNoDiaryMeansNoChange) {
    Add<EffectSavepoint>(map_, 100, 100, 1.0);
    // With this flag set, the point makes neither lights nor an area over three steps.
    GameFlags[FlagInfo::getFlagID(1)] = 1;
    Step(3);
    EXPECT_TRUE(Live<EffectSavepoint::SavepointLight>().empty());
    EXPECT_TRUE(Live<EffectSavepoint::ValidSaveArea>().empty());

    GameFlags[FlagInfo::getFlagID(1)] = 0;
    MakePlayer(108, 100); // owns no diary: nothing to change
    Step(3);
    EXPECT_EQ(Live<EffectSavepoint::ValidSaveArea>().size(), 1u);
    // With the flag cleared, each step adds one light. Their x stays within 16 pixels either side
    // of 108.
    EXPECT_EQ(Live<EffectSavepoint::SavepointLight>().size(), 3u) << "one light a frame";
    for (auto* light : Live<EffectSavepoint::SavepointLight>()) {
        EXPECT_GE(light->GetX(), 92);
        EXPECT_LE(light->GetX(), 124);
        EXPECT_GE(light->GetAlpha(), 150);
        EXPECT_LE(light->GetAlpha(), 250);
    }
    EXPECT_EQ(DiaryCommands(), 16) << "the table's Drop";
}

TEST_F(EffectsTest, FartPuffsComeFromTheGeneratingSpritesHipStraightDownWithSpreadZero) {
    TestSprite* owner = Add(map_, 200, 150, 2.0);
    ParamMap params;
    // A max_degree of 0 gives a spread of 0, so every puff falls straight down. The "color" of
    // white picks the white picture.
    SetParam(params, u"max_degree", ThreeTypesHolder(u"0"));
    SetParam(params, u"color", ThreeTypesHolder(u"white"));
    auto* generator = new CommonUse::SpriteGeneratorInfo(u"EffectFart", params);
    generator->generatingSprite = owner;
    RefObj<SendValue> info(generator);
    InstanceGenerator::Initialize();
    RefObj<InstanceGenerator> made = InstanceGenerator::Create(u"EffectFart", info);
    RefObj<EffectFart> cloud = made.CastTo<EffectFart>();
    ASSERT_TRUE(cloud.Get());
    EXPECT_EQ(cloud.Get()->GetSpread(), 0);
    EXPECT_EQ(cloud.Get()->GetPicture(), EffectFart::kWhitePicture);
    EXPECT_EQ(cloud.Get()->GetOwner(), owner) << "the generating sprite owns the cloud";
    map_->AddSprite(cloud.CopyAsBase<Sprite>());

    std::set<uint64_t> puffs;
    // Each puff is counted once, by serial. Thirty steps make 20 of them, each with alpha 40 and a
    // z 0.00001 below the owner's 2.0.
    for (int frame = 0; frame < 30; ++frame) {
        Step();
        for (EffectFart::FartEntity* puff : Live<EffectFart::FartEntity>()) {
            if (puffs.insert(puff->GetSerial()).second) {
                EXPECT_NEAR(puff->GetVelocityX(), 0.0, 1e-12);
                EXPECT_DOUBLE_EQ(puff->GetVelocityY(), 1.0);
                EXPECT_DOUBLE_EQ(puff->GetZ(), 2.0 - 0.00001);
                EXPECT_EQ(puff->GetAlpha(), 40);
            }
        }
    }
    EXPECT_EQ(puffs.size(), 20u);
}

TEST_F(EffectsTest, LevelupFollowsItsSpriteAndLeavesAfterItsFifthPlay) {
    TestSprite* heroine = Add(map_, 100, 120, 2.0);
    // The followed sprite moves 3 pixels each update, so a matching x every frame shows the mark
    // follows it.
    heroine->onUpdate = [](TestSprite& s) { s.SetX(s.GetX() + 3); };
    map_->AddSprite(RefObj<Sprite>(new EffectLevelup(heroine)));
    Step(); // both enter
    // Five plays of four pictures make 20 frames: the entering step plus 19 more keep the mark,
    // and the next step removes it.
    for (int frame = 1; frame < 5 * 4; ++frame) {
        Step();
        std::vector<EffectLevelup*> marks = Live<EffectLevelup>();
        ASSERT_EQ(marks.size(), 1u) << "frame " << frame;
        EXPECT_EQ(marks[0]->GetX(), heroine->GetX());
        EXPECT_DOUBLE_EQ(marks[0]->GetZ(), 2.0 - 0.0001);
    }
    Step(); // the last picture of the fifth play has been shown
    EXPECT_TRUE(Live<EffectLevelup>().empty());
}

TEST_F(EffectsTest, JumpingSpriteRisesTwelveFramesThenFallsOutOfViewAndLeaves) {
    RefObj<JumpingSprite> piece = factory_.Get()->New<JumpingSprite>();
    JumpingSprite* p = piece.Get();
    p->SetCharacter(effect_);
    p->SetAnimation(u"ヒット");
    p->SetX(200);
    p->SetY(150);
    p->SetVelocity(0, -9);
    map_->AddSprite(piece.CopyAsBase<Sprite>());
    // The test's own handle is released, leaving the map's; p stays a raw pointer for reading its
    // position.
    piece.Release();
    int rising = 0;
    // p is read only after a check that the piece is still on the map. A frame counts as rising
    // when y ends below its value before the step; starting at velocity -9, there are 12 such
    // frames.
    for (int frame = 0; frame < 200 && !Live<JumpingSprite>().empty(); ++frame) {
        const double before = p->GetY();
        Step();
        if (!Live<JumpingSprite>().empty() && p->GetY() < before) {
            ++rising;
        }
    }
    EXPECT_EQ(rising, 12);
    EXPECT_TRUE(Live<JumpingSprite>().empty());
    EXPECT_EQ(LiveInPool<JumpingSprite>(), 0u);
}

} // namespace
