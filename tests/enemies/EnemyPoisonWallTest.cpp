// The poison vents: each floor's picture, the puff every 62 frames at a heroine in front, the
// poisoning's 51 ticks, a refused puff, and which way a vent faces as it is made.
#include "SpiritAndGolemWorld.h"

#include "enemies/EnemyPoisonWall.h"
#include "framework/FrequencyMoverGenerator.h"
#include "world/EffectHitmark.h"

#include <set>

namespace {

// The fixture swaps ScenarioFloorNumber for a function that returns floor_, so Put's floor
// argument picks the vent's picture. TearDown restores the saved pointer.
class EnemyPoisonWallTest : public SpiritAndGolemWorld {
protected:
    void SetUp() override {
        SpiritAndGolemWorld::SetUp();
        savedFloor_ = ScenarioFloorNumber;
        // A lambda without captures converts to a plain function pointer. That is why floor_ is a
        // static member the lambda can read without capturing anything.
        ScenarioFloorNumber = [] { return floor_; };
    }
    void TearDown() override {
        ScenarioFloorNumber = savedFloor_;
        SpiritAndGolemWorld::TearDown();
    }
    EnemyPoisonWall* Put(const char16_t* direction, double x, int floor = 1) {
        floor_ = floor;
        StageEnemies(OpenRoom(60), {kPoisonWallRow});
        RegisterSpiritAndGolemCharacters();
        ParamMap params;
        // A null direction leaves the key out of the record entirely.
        if (direction) {
            params[u"direction"] = ThreeTypesHolder(direction);
        }
        return PutEnemy<EnemyPoisonWall>(u"EnemyPoisonWall", x, Floor(20), params);
    }
    // The frames (from 1) on which a new sprite of type T appeared.
    template <class T> std::vector<int> Appearances(int frames) {
        std::set<uint64_t> seen;
        std::vector<int> at;
        for (int i = 1; i <= frames; ++i) {
            Step();
            for (T* sprite : AllOnMap<T>()) {
                if (seen.insert(sprite->GetSerial()).second) {
                    at.push_back(i);
                }
            }
        }
        return at;
    }

    static inline int floor_ = 1;
    int32_t (*savedFloor_)() = nullptr;
};

TEST_F(EnemyPoisonWallTest, EachFloorShowsItsOwnVentOnEveryFrame) {
    // A right-facing vent on floor 3 is expected to show definition 2 on every frame.
    EnemyPoisonWall* vent = Put(u"right", 200, 3);
    const SpriteCharacter* character = FindSpriteCharacter(u"poison_wall");
    UntilMoving(*vent);
    for (int i = 0; i < 5; ++i) {
        Step();
        ASSERT_NE(vent->GetCurrentDefinition(), nullptr);
        // The right vents are the character's definitions 0 to 9.
        EXPECT_EQ(vent->GetCurrentDefinition(), character->GetDefinition(2));
    }
}

TEST_F(EnemyPoisonWallTest, AHeroineInFrontGetsAPuffEvery62FramesAndIsPoisoned) {
    EnemyPoisonWall* vent = Put(u"right", 200);
    EnemyTarget* her = Target(260, Floor(20));
    // 200 frames leave room for at least three puffs at 62 frames apart.
    const std::vector<int> puffs = Appearances<EnemyPoisonWall::PoisonMist>(200);
    ASSERT_GE(puffs.size(), 3u);
    EXPECT_EQ(puffs[1] - puffs[0], 62);
    EXPECT_EQ(puffs[2] - puffs[1], 62);
    ASSERT_FALSE(her->damage.empty());
    EXPECT_EQ(her->damage.front(), 6);
    EXPECT_FALSE(AllOnMap<FrequencyMoverGenerator>().empty()) << "she is poisoned";
    EXPECT_EQ(vent->GetSpriteGroup(), 8) << "no weapon reaches it";
    EXPECT_EQ(vent->GetAction(), u"Wait");
}

TEST_F(EnemyPoisonWallTest, ARefusedPuffNeitherPoisonsNorMarks) {
    // The vent faces left at 400, with her at 370, in front of it.
    Put(u"left", 400);
    EnemyTarget* her = Target(370, Floor(20));
    her->refuse = true;
    Step(30);
    EXPECT_FALSE(her->damage.empty()) << "the mist reached her";
    EXPECT_TRUE(AllOnMap<FrequencyMoverGenerator>().empty());
    EXPECT_TRUE(AllOnMap<EffectHitmark>().empty());
}

TEST_F(EnemyPoisonWallTest, APoisoningTicks51TimesForHalfAPointEachNeverBelowZero) {
    struct Case {
        double hp;
        double after;
    };
    // 51 ticks of 0.5 come to 25.5, so 80 falls to 54.5. Starting from 10, the ticks would go to
    // -15.5, so hp is held at 0.
    const Case cases[] = {{80.0, 54.5}, {10.0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        Put(u"right", 800);
        EnemyTarget* her = Target(200, Floor(20));
        Step(); // she restores her state as she comes on stage
        her->SetHitPoints(c.hp);
        // Called directly, with no puff. The right-facing vent at 800 has her behind it at 200, so
        // it never poisons her a second time.
        EnemyPoisonWall::PoisonPlayer();
        // 170 frames are enough for all 51 bubbles to appear.
        const std::vector<int> bubbles = Appearances<EnemyPoisonWall::PoisonEffect>(170);
        EXPECT_EQ(bubbles.size(), 51u);
        EXPECT_DOUBLE_EQ(her->GetHitPoints(), c.after);
        EXPECT_TRUE(AllOnMap<FrequencyMoverGenerator>().empty()) << "the poisoning has ended";
    }
}

TEST_F(EnemyPoisonWallTest, AVentFacesRightOnlyWhenItsRowSaysRight) {
    // Staged once; each case only creates a vent through the factory.
    StageEnemies(OpenRoom(20), {kPoisonWallRow});
    RegisterSpiritAndGolemCharacters();
    struct Case {
        const char* label;
        bool record;
        const char16_t* direction; // null: the record lacks it
        bool left;
    };
    // A vent faces right only when the record says exactly "right", or when there is no record at
    // all. Any other text, or a missing direction, faces it left.
    const Case cases[] = {{"no record", false, nullptr, false},
                          {"no direction", true, nullptr, true},
                          {"right", true, u"right", false},
                          {"left", true, u"left", true},
                          {"other text", true, u"up", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RefObj<SendValue> value;
        if (c.record) {
            ParamMap params;
            if (c.direction) {
                params[u"direction"] = ThreeTypesHolder(c.direction);
            }
            value = RefObj<SendValue>(
                new CommonUse::SpriteGeneratorInfo(u"EnemyPoisonWall", std::move(params)));
        }
        RefObj<InstanceGenerator> made = InstanceGenerator::Create(u"EnemyPoisonWall", value);
        auto* vent = dynamic_cast<EnemyPoisonWall*>(made.Get());
        ASSERT_NE(vent, nullptr);
        EXPECT_EQ(vent->FacesLeft(), c.left);
    }
}

} // namespace
