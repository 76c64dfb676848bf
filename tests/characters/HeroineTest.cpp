// The heroine's mode machine on a small collision map, her camera, and her scene-start restore.
#include "PlainHeroine.h"
#include "ScenarioFixture.h"
#include "framework/ChipShapeBitmap.h"
#include "framework/InstanceGenerator.h"
#include "framework/SceneChange.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

class TestHeroine : public PlainHeroine, public InstanceGenerator {
public:
    TestHeroine() : PlainHeroine(true) {}
};

class TestMember : public PlainHeroine, public InstanceGenerator {};

constexpr int32_t kPressDown = Heroine::kInputDown;
// The floor's top row is y 112, so a heroine standing on it has her foot at y 111.
constexpr double kFloorY = 111.0;
constexpr int kCeilingColumn = 34;

// A CharacterRecord of the class at level 3 with a bladder of 30, its last position and
// direction, full meters of 100; the rest zero.
DataHangar<unsigned char> Record(const std::u16string& className, double x, double y, double z,
                                 int32_t direction) {
    DataHangar<unsigned char> record(300);
    for (size_t i = 0; i < className.size(); ++i) {
        record[64 + 2 * i] = static_cast<unsigned char>(className[i] & 0xFF);
        record[65 + 2 * i] = static_cast<unsigned char>(className[i] >> 8);
    }
    const int32_t level = 3;
    const double bladder = 30.0;
    std::memcpy(record.Data() + 128, &level, sizeof level);
    std::memcpy(record.Data() + 176, &bladder, sizeof bladder);
    // Full meters of 100, so that she neither falls down nor has her needs clamped to 0.
    const double full = 100.0;
    for (size_t offset : {136, 160, 168, 192, 200, 208, 216, 224}) {
        std::memcpy(record.Data() + offset, &full, sizeof full);
    }
    const double position[] = {x, y, z};
    std::memcpy(record.Data() + 256, position, sizeof position);
    std::memcpy(record.Data() + 280, &direction, sizeof direction);
    const int32_t none = -1;
    std::memcpy(record.Data() + 292, &none, sizeof none);
    std::memcpy(record.Data() + 296, &none, sizeof none);
    return record;
}

class HeroineTest : public ScenarioWorld {
protected:
    void SetUp() override {
        ScenarioWorld::SetUp();
        InstanceGenerator::Initialize();
        InstanceGenerator::Register<TestHeroine>(u"TestHeroine");
        InstanceGenerator::Register<TestMember>(u"TestMember");
        // 40 x 8 cells: a floor on the bottom row, and a low ceiling over columns 34 to 37 whose
        // underside is y 96.
        writers::MapSource m = EmptyMap(40, 8, 5);
        for (int c = 0; c < 40; ++c) {
            m.attributes[7 * 40 + c] = 1;
        }
        for (int c = kCeilingColumn; c < kCeilingColumn + 4; ++c) {
            m.attributes[5 * 40 + c] = 1;
        }
        map_ = MakeScenarioMap(m, u"0/0/640/128");
        RefObj<ChipShapeBitmap> bitmap(new ChipShapeBitmap(map_));
        bitmap.Get()->Build();
        CommonUse::SetChipShapeBitmap(bitmap);
        UseSceneWithoutHud();
        Frame(map_); // the map's first run
    }
    void TearDown() override {
        SceneChangeState = SceneChangeStateRecord();
        PartyList.clear();
        PlayerHeroine = nullptr;
        ScenarioWorld::TearDown();
    }

    // A heroine at (x, y) on the map, restored by her first frame.
    template <class T = TestHeroine> T* Enter(double x, double y) {
        T* heroine = new T;
        heroine->SetX(x);
        heroine->SetY(y);
        heroine->SetZ(0.5);
        entered_ = RefObj<Sprite>(heroine).CastToHeroine();
        map_->AddSprite(entered_.CopyAsBase<Sprite>());
        Frame(map_);
        heroine->calls.clear();
        return heroine;
    }
    void Frames(int count, int32_t input = 0) {
        for (int i = 0; i < count; ++i) {
            Frame(map_, input);
        }
    }

    MapScenarioCommon* map_ = nullptr;
    // The handle of the heroine that entered last.
    RefObj<Heroine> entered_;
};

// Falling from the air she turns into Jump at once, lands on the floor's top, and both a jump
// and an air attack (which never ends by itself) end with OnLand and a fresh Stand.
TEST_F(HeroineTest, AFallLandsOnTheFloorWithOnLandAndAFreshStand) {
    for (int32_t mode : {Heroine::kJump, Heroine::kJumpAttack}) {
        SCOPED_TRACE(mode);
        TestHeroine* heroine = Enter(100, 40);
        ASSERT_EQ(heroine->GetActionMode(), Heroine::kJump) << "no ground under her Stand";
        heroine->SetActionMode(mode);
        heroine->done = true;
        int frames = 0;
        while (heroine->GetActionMode() != Heroine::kStand && frames < 30) {
            Frame(map_);
            ++frames;
        }
        EXPECT_EQ(heroine->GetY(), kFloorY);
        EXPECT_EQ(heroine->landings, 1);
        EXPECT_TRUE(heroine->calls.front().second) << "a new mode starts with first set";
        Frame(map_);
        EXPECT_EQ(heroine->calls.back(), (std::pair<std::string, bool>("Stand", true)));
        EXPECT_EQ(heroine->GetHistory()[0].y, kFloorY);
        EXPECT_EQ(heroine->GetHistory()[0].actionMode, Heroine::kStand);
        map_->RemoveSprite(heroine);
        Frame(map_);
    }
}

// A knock-back into a low ceiling stops her rise where she is, lethal or not; she then falls back
// to the floor and lands in the mode that follows.
TEST_F(HeroineTest, AKnockBackUnderACeilingStopsItsRiseAndFallsBackToTheFloor) {
    struct Case {
        int32_t mode;
        int32_t landed;
        const char* hook;
    };
    const Case cases[] = {
        {Heroine::kDammage, Heroine::kStand, "Dammage"},
        {Heroine::kHp0Down1, Heroine::kHp0Down2, "Hp0Down1"},
    };
    const double x = (kCeilingColumn + 1) * 16.0 + 8.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hook);
        TestHeroine* heroine = Enter(x, kFloorY);
        heroine->SetActionMode(c.mode);
        heroine->SetVy(-20.0); // her foot would end at y 91, inside the ceiling
        Frame(map_);
        EXPECT_EQ(heroine->GetY(), kFloorY) << "nothing moves in the frame she meets it";
        EXPECT_EQ(heroine->GetVy(), 0.0);
        EXPECT_EQ(heroine->GetActionMode(), c.mode);
        int frames = 0;
        while (heroine->GetActionMode() == c.mode && frames < 30) {
            Frame(map_);
            ++frames;
        }
        EXPECT_EQ(heroine->GetActionMode(), c.landed);
        EXPECT_EQ(heroine->GetY(), kFloorY) << "back on the floor, not on the ceiling";
        EXPECT_EQ(heroine->calls.front(), (std::pair<std::string, bool>(c.hook, true)));
        map_->RemoveSprite(heroine);
        Frame(map_);
    }
}

// The mode table's own rule, seen on a member: the player's keys turn a released Squat into
// SquatStand before her step runs.
TEST_F(HeroineTest, SquatReleasedEarlyStandsAndSquatStandRestartsWhileDownIsHeld) {
    TestMember* heroine = Enter<TestMember>(100, kFloorY);
    PartyList.push_back(entered_);
    heroine->SetPartyActive(true);
    heroine->SetActionMode(Heroine::kSquat);
    Frame(map_, kPressDown);
    Frame(map_); // released before the crouch has finished
    EXPECT_EQ(heroine->GetActionMode(), Heroine::kStand);

    heroine->SetActionMode(Heroine::kSquat);
    heroine->done = true;
    Frame(map_, kPressDown);
    Frame(map_); // released once it has
    EXPECT_EQ(heroine->GetActionMode(), Heroine::kSquatStand);
    heroine->done = false;
    heroine->calls.clear();
    Frames(3, kPressDown);
    EXPECT_EQ(heroine->calls, (std::vector<std::pair<std::string, bool>>(3, {"SquatStand", true})));
    heroine->done = true;
    Frame(map_);
    EXPECT_EQ(heroine->GetActionMode(), Heroine::kStand);
}

// A need at its limit turns her Stand into the down in the same update, after the mode step;
// members have no such limit.
TEST_F(HeroineTest, ANeedAtItsLimitDownsThePlayerInTheSameUpdate) {
    struct Case {
        const char* what;
        void (Heroine::*set)(double);
        double value;
        int32_t mode;
    };
    const Case cases[] = {
        {"water 0", &Heroine::SetWater, 0.0, Heroine::kHungryDown},
        {"food 0", &Heroine::SetFood, 0.0, Heroine::kHungryDown},
        {"bladder full", &Heroine::SetBladder, 100.0, Heroine::kPeePooDown},
        {"bowel full", &Heroine::SetBowel, 100.0, Heroine::kPeePooDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHeroine* heroine = Enter(100, kFloorY);
        TestMember* member = Enter<TestMember>(140, kFloorY);
        PartyList.push_back(entered_);
        member->SetPartyActive(true);
        heroine->calls.clear();
        (heroine->*c.set)(c.value);
        (member->*c.set)(c.value);
        heroine->SetInvincibleCount(20);
        Frame(map_);
        EXPECT_EQ(heroine->GetActionMode(), c.mode);
        EXPECT_EQ(heroine->calls, (std::vector<std::pair<std::string, bool>>{{"Stand", false}}));
        EXPECT_EQ(heroine->GetInvincibleCount(), 0);
        EXPECT_TRUE(heroine->IsVisible());
        EXPECT_EQ(member->GetActionMode(), Heroine::kStand);
        PartyList.clear();
        map_->RemoveSprite(heroine);
        map_->RemoveSprite(member);
        Frame(map_);
    }
}

TEST_F(HeroineTest, GroupBitsHideThePlayerFromEnemiesWhileHurtDownScriptedOrInvincible) {
    TestHeroine* heroine = Enter(100, kFloorY);
    const std::pair<int32_t, int32_t> modes[] = {
        {Heroine::kStand, 13},    {Heroine::kSquatAttack, 13},          {Heroine::kDammage, 14},
        {Heroine::kGameOver, 14}, {Heroine::kCommandModeExecuting, 14}, {Heroine::kWait, 13},
    };
    for (auto [mode, bits] : modes) {
        heroine->SetActionMode(mode);
        EXPECT_EQ(heroine->GetSpriteGroup(), bits) << mode;
    }
    heroine->SetActionMode(Heroine::kStand);
    heroine->SetInvincibleCount(1);
    EXPECT_EQ(heroine->GetSpriteGroup(), 14);
    TestMember member;
    member.SetActionMode(Heroine::kDammage);
    EXPECT_EQ(member.GetSpriteGroup(), 12);
}

// The camera snaps onto her (80 pixels above her feet) as she enters, then closes a quarter of
// the distance a frame, inside the camera limits.
TEST_F(HeroineTest, TheCameraSnapsAtTheStartThenFollowsAQuarterOfTheWayWithinItsLimits) {
    const WorldRect limits = map_->GetCameraLimits();
    ASSERT_LT(limits.left, limits.right);
    const double x0 = limits.left + 20.0;
    TestHeroine* heroine = Enter(x0, kFloorY);
    const double cameraY = std::clamp<double>(kFloorY - 80.0, limits.top, limits.bottom);
    EXPECT_EQ(map_->GetCamera().x, x0);
    EXPECT_EQ(map_->GetCamera().y, cameraY);
    EXPECT_EQ(map_->GetCamera().z, 0.0);
    heroine->SetX(x0 + 40.0);
    Frame(map_);
    EXPECT_EQ(map_->GetCamera().x, x0 + 10.0);
    Frame(map_);
    EXPECT_EQ(map_->GetCamera().x, x0 + 17.5);
    heroine->SetX(limits.left - 400.0);
    Frames(3);
    EXPECT_EQ(map_->GetCamera().x, limits.left);
}

// A jump at a NaN, an infinity or a speed far beyond the map ends each frame, and the camera is
// never sent to a NaN or an infinity: it keeps its place; she logs her first refusal only.
TEST_F(HeroineTest, AJumpAtANaNOrAnInfinityEndsEachFrameAndTheCameraKeepsItsPlace) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    auto refusals = [] {
        const std::vector<std::string> lines = LogLines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("not a finite number") != std::string::npos;
        });
    };
    for (double speed : {kNaN, kInf, -kInf, 1e308, -1e308}) {
        SCOPED_TRACE(speed);
        TestHeroine* heroine = Enter(100, kFloorY);
        heroine->SetActionMode(Heroine::kJump);
        heroine->SetVy(speed);
        heroine->SetVx(speed);
        Frames(5);
        const MapPoint camera = map_->GetCamera();
        EXPECT_TRUE(std::isfinite(camera.x) && std::isfinite(camera.y) && std::isfinite(camera.z));
        map_->RemoveSprite(heroine);
        Frame(map_);
    }
    const long before = refusals();
    TestHeroine* heroine = Enter(100, kFloorY);
    const MapPoint placed = map_->GetCamera();
    for (double bad : {kNaN, kInf}) {
        heroine->SetX(bad);
        Frames(2);
        heroine->SetX(100);
        heroine->SetZ(bad);
        Frames(2);
        EXPECT_EQ(map_->GetCamera().x, placed.x);
        EXPECT_EQ(map_->GetCamera().z, placed.z);
        heroine->SetZ(0.5);
    }
    EXPECT_EQ(refusals(), before + 1) << "one line for her, at the first refusal";
}

TEST_F(HeroineTest, RestoreStateResetsLoadsRecoversOrPutsHerBack) {
    enum Records { kNone, kHers, kOthers };
    struct Case {
        const char* what;
        Records records;
        bool keepPositions;
        const char16_t* previousEvent;
        bool inParty;
        // Expected:
        int32_t level;
        double walk;
        double x;
        int32_t direction;
        double bladder;
    };
    const Case cases[] = {
        {"a new game resets her", kNone, false, u"", true, 1, 5.0, 100, 0, 0.0},
        {"a transition takes the start direction", kHers, false, u"EventMapD01", true, 3, 0.0, 100,
         1, 30.0},
        {"back from the game over she recovers", kHers, false, u"EventGameover", true, 3, 0.0, 100,
         1, 0.0},
        {"a loaded game puts her back", kHers, true, u"", true, 3, 0.0, 250, 1, 30.0},
        {"not in the party she stays", kHers, true, u"", false, 3, 0.0, 100, 0, 30.0},
        {"another's record leaves her as made", kOthers, false, u"", true, 0, 0.0, 100, 1, 30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneChangeState = SceneChangeStateRecord();
        if (c.records != kNone) {
            SceneChangeState.partyRecords.push_back(
                Record(c.records == kHers ? u"TestHeroine" : u"Someone", 250, 90, 0.25, 1));
        }
        SceneChangeState.keepPositions = c.keepPositions;
        SceneChangeState.previousEvent = c.previousEvent;
        SceneChangeState.startDirection = 1;
        auto* heroine = new TestHeroine;
        heroine->SetX(100);
        heroine->SetY(kFloorY);
        heroine->SetBladder(30.0); // what a heroine without her record keeps
        RefObj<Sprite> handle(heroine);
        if (c.inParty) {
            PartyList.push_back(handle.CastToHeroine());
        }
        map_->AddSprite(handle);
        Frame(map_);
        EXPECT_EQ(heroine->GetLevel(), c.level);
        EXPECT_EQ(heroine->GetWalkSpeed(), c.walk);
        // Her needs may have run for the one frame.
        EXPECT_NEAR(heroine->GetBladder(), c.bladder, 0.02);
        EXPECT_EQ(heroine->GetX(), c.x);
        EXPECT_EQ(heroine->GetDirection(), c.direction);
        EXPECT_EQ(heroine->GetPartyIndex(), c.inParty ? 0 : -1);
        PartyList.clear();
        map_->RemoveSprite(heroine);
        Frame(map_);
    }
}

// Down on the floor, her last down picture hands over to the game over: the game-over picture
// grows over the still-running map and calls her back after 60 updates.
TEST_F(HeroineTest, TheGameOverPictureCallsHerBackAfterSixtyUpdates) {
    TestHeroine* heroine = Enter(100, kFloorY);
    heroine->SetActionMode(Heroine::kHp0Down2);
    heroine->done = true;
    Frame(map_);
    EXPECT_EQ(heroine->GetActionMode(), Heroine::kGameOver);
    EXPECT_EQ(heroine->GetGameOverState(), 1);
    Frames(59); // the picture joins the map in the next frame
    EXPECT_EQ(heroine->GetGameOverState(), 1);
    Frame(map_);
    EXPECT_EQ(heroine->GetGameOverState(), 2);
    EXPECT_EQ(heroine->GetActionMode(), Heroine::kGameOver);
}

} // namespace
