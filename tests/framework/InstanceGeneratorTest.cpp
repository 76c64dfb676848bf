/*
 * Tests the name-to-class registry that creates objects by class name. Before the first
 * Initialize, both Create and GetClassName log an error and end the process. Initialize registers
 * only names from the game's list, and each registered name creates an object that reports the
 * same name back. Classes registered by a test through Register are found only by their exact
 * name, and the next Initialize refills the registry without them. Objects made before that refill
 * stay alive.
 */
#include "framework/InstanceGenerator.h"

#include "TempDir.h"
#include "base/Log.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {

// Every class the game creates by name. The registry fills up to all of them as the classes
// land; the test below checks that nothing else is registered and that each one round-trips.
const std::vector<std::u16string> kAllClassNames = {
    u"EffectFart",
    u"EffectHealLight",
    u"EffectSavepoint",
    u"FacilityGoldDoor",
    u"FacilityJail",
    u"FacilitySteelDoor",
    u"FacilitySteelDoor2",
    u"FacilitySwitchFloor08",
    u"FacilityWoodBrunch",
    u"FacilityWoodDoor",
    u"FacilityWoodDoor2",
    u"InvisibleBlock",
    u"MagicBarrier",
    u"ShieldingBlockFloor8",
    u"ToiletFloorBlock",
    u"TrapTreasureBox",
    u"TreasureBox",
    u"Brigitte",
    u"BrigitteMagicLight",
    u"BrigitteWand",
    u"Zivoz",
    u"ExcreteScene",
    u"FallingPoop",
    u"Gloria",
    u"Krista",
    u"KristaToiletObject",
    u"Milene",
    u"Mob",
    u"Monica",
    u"Murabito",
    u"Sophie",
    u"BossBrigitte",
    u"BossFrea",
    u"BreakableBlock",
    u"BreakableSteelBlock",
    u"EnemyBat",
    u"EnemyBattleMachine",
    u"EnemyBerserker",
    u"EnemyBlackDog",
    u"EnemyBlackSlime",
    u"EnemyDancingSword",
    u"EnemyDarkHand",
    u"EnemyEvilSpirit",
    u"EnemyFallingBlock",
    u"EnemyFireJet",
    u"EnemyFlyingBlock",
    u"EnemyGolem",
    u"EnemyGurgoyle",
    u"EnemyLivingJam",
    u"EnemyMage",
    u"EnemyMimic",
    u"EnemyNeedle",
    u"EnemyPoisonWall",
    u"EnemySacredArmor",
    u"EnemySkeletonFighter",
    u"EnemySkeletonGladiator",
    u"EnemySlime",
    u"EnemySpider",
    u"EnemySuperZombie",
    u"EnemyWallBlaster",
    u"EnemyWaterGirl",
    u"EnemyZombie",
    u"Appraiser",
    u"ItemBag",
    u"ItemBloodHoucho",
    u"ItemBomb",
    u"ItemBowlingBall",
    u"ItemBrickSenbei",
    u"ItemBroadSwordVer2",
    u"ItemBugGlass",
    u"ItemCapture",
    u"ItemChakram",
    u"ItemCompass",
    u"ItemCross",
    u"ItemCrystalMizuame",
    u"ItemDiary",
    u"ItemElectricMes",
    u"ItemGumGlove",
    u"ItemHealPierce",
    u"ItemHealRing",
    u"ItemHelmet",
    u"ItemKeyPurple",
    u"ItemKnife",
    u"ItemKunai",
    u"ItemLamp",
    u"ItemLampUse",
    u"ItemLightKnife",
    u"ItemLightningSaver",
    u"ItemMagicSource",
    u"ItemMobileToilet",
    u"ItemMobileToiletUsingEntity",
    u"ItemMysteriousFruit",
    u"ItemMysteryLiquid",
    u"ItemRainbowBangle",
    u"ItemSacredNecklace",
    u"ItemScrollOfPainEntity",
    u"ItemScrollOfPain_Dark",
    u"ItemScrollOfPain_Earth",
    u"ItemScrollOfPain_Fire",
    u"ItemScrollOfPain_Light",
    u"ItemScrollOfPain_NoAttribute",
    u"ItemScrollOfPain_Thunder",
    u"ItemScrollOfPain_Water",
    u"ItemScrollOfReturn",
    u"ItemScrollOfReturnUse",
    u"ItemScrollOfTransfer",
    u"ItemShuriken",
    u"ItemSkullRing",
    u"ItemSteelGeta",
    u"ItemSteelHammer",
    u"ItemSuperEnhanceDrug",
    u"ItemTalisman",
    u"ItemTestItemPMem1",
    u"ItemTestItemPMem2",
    u"ItemTorch",
    u"ItemUseShape",
    u"ItemUseShining",
    u"ItemWaterBalloon",
    u"ItemWaterRing",
    u"ItemWoodHammer",
    u"Mushroom",
    u"BreakingDungeonImage",
    u"ZivozEnding",
    u"EndingCastIntroduction",
    u"EndingMessage",
    u"EndingSpaceSprite",
    u"EventEnding2",
    u"EventEndingSaveCheck",
    u"EventGameover",
    u"EventMapD06",
    u"EventMapD08",
    u"EventMapGround",
    u"EventMapGroundToilet",
    u"EventMapGround_Leak",
    u"EventMemory",
    u"EventOpening",
    u"EventSoundTest",
    u"EventTitle",
};

// Thrown by the end-process hook, so a call that would end the process hands control back to the
// test.
struct ProcessEnded : std::runtime_error {
    ProcessEnded() : std::runtime_error("EndProcess") {}
};

// A registered class whose field shows that Create value-initialises what it makes; Derived checks
// that naming follows the object's own class.
struct Plain : InstanceGenerator {
    int value; // value-initialised by the creator
};
struct Derived : Plain {};
struct NotRegistered : InstanceGenerator {};

// Each test runs inside a begun RefObjCleaner registry. The end-process hook is cleared afterwards
// so a hook set in one test does not reach the next.
class ClassFactory : public ::testing::Test {
protected:
    void SetUp() override { RefObjCleaner::Begin(); }
    void TearDown() override {
        RefObjCleaner::End();
        SetEndProcessHook(nullptr);
    }
};

// Nothing empties the registry once it is initialised, so the state before the first
// Initialize is checked in a fresh process, whatever ran before in this one.
TEST_F(ClassFactory, UseBeforeInitializeIsFatal) {
    // The current style is saved so it can be restored at the end. In the threadsafe style the
    // child re-runs this test from the start in a new process, so it never sees a registry that
    // earlier tests filled.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child re-runs the test and makes its own TempDir. It reads its own gamelog.txt and
    // removes that folder itself, because std::exit skips the destructor.
    TempDir dir;
    // The child exits with 0 only if both calls ended through the hook and the log holds the
    // not-initialised error; the empty pattern accepts any stderr.
    EXPECT_EXIT(
        {
            SetEndProcessHook([] { throw ProcessEnded(); });
            int ended = 0;
            try {
                // Both calls must end through the hook, counted in ended; the expected total of 2
                // means neither returned normally.
                InstanceGenerator::Create(u"EventTitle");
            } catch (const ProcessEnded&) {
                ++ended;
            }
            try {
                InstanceGenerator::GetClassName(typeid(Plain));
            } catch (const ProcessEnded&) {
                ++ended;
            }
            const bool logged =
                TempDir::Read("gamelog.txt")
                    .find("error: InstanceGeneratorクラスが初期化されていません\n") !=
                std::string::npos;
            std::filesystem::current_path("/");
            std::filesystem::remove_all(dir.Path()); // the child's own folder
            std::exit(ended == 2 && logged ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(ClassFactory, RegisteredNamesAreTheGamesClasses) {
    // Checks the list itself: there must be exactly 138 names, so any edit to the list shows up
    // here first.
    ASSERT_EQ(kAllClassNames.size(), 138u);
    InstanceGenerator::Initialize();
    std::vector<std::u16string> registered;
    // The registry may hold fewer names than the list. Every name it does hold must be in the
    // list, must create a non-null object, and must name that object back.
    for (const auto& entry : InstanceGenerator::Registered()) {
        registered.push_back(entry.first);
    }
    for (const std::u16string& name : registered) {
        EXPECT_NE(std::find(kAllClassNames.begin(), kAllClassNames.end(), name),
                  kAllClassNames.end());
        RefObj<InstanceGenerator> object = InstanceGenerator::Create(name);
        ASSERT_NE(object.Get(), nullptr);
        EXPECT_EQ(InstanceGenerator::GetClassName(*object.Get()), name);
    }
    // The count goes into the test's recorded properties and onto the console, so partial coverage
    // stays visible.
    RecordProperty("registered", static_cast<int>(registered.size()));
    std::printf("%zu of %zu classes registered\n", registered.size(), kAllClassNames.size());
    // A second run leaves the same registry.
    InstanceGenerator::Initialize();
    EXPECT_EQ(InstanceGenerator::Registered().size(), registered.size());
}

TEST_F(ClassFactory, CreatesByExactNameAndNamesObjects) {
    InstanceGenerator::Initialize();
    // These two are registered after Initialize, so the Initialize at the end of the test drops
    // them.
    InstanceGenerator::Register<Plain>(u"Plain");
    InstanceGenerator::Register<Derived>(u"Derived");

    RefObj<InstanceGenerator> made = InstanceGenerator::Create(u"Derived");
    ASSERT_NE(made.Get(), nullptr);
    RefObj<Plain> asPlain = made.CastTo<Plain>();
    ASSERT_NE(asPlain.Get(), nullptr);
    // The value is 0 only because Create value-initialises the object.
    EXPECT_EQ(asPlain.Get()->value, 0);
    // Asked through a base, the object still gives its own class's name.
    EXPECT_EQ(InstanceGenerator::GetClassName(*asPlain.Get()), u"Derived");
    EXPECT_EQ(InstanceGenerator::GetClassName(typeid(Plain)), u"Plain");
    // Casting to a class the object does not derive from gives a null handle.
    EXPECT_EQ(made.CastTo<NotRegistered>().Get(), nullptr);

    // Lookup is exact: a name that differs only in case, or an empty name, finds nothing and gives
    // null.
    EXPECT_EQ(InstanceGenerator::Create(u"derived").Get(), nullptr);
    EXPECT_EQ(InstanceGenerator::Create(u"").Get(), nullptr);
    NotRegistered other;
    // A class that was never registered is named by an empty string.
    EXPECT_EQ(InstanceGenerator::GetClassName(other), u"");

    // Initialize again: the registry is refilled, objects made before it live on.
    InstanceGenerator::Initialize();
    EXPECT_NE(made.Get(), nullptr);
    // Plain was registered only by this test, so the refilled registry no longer knows it.
    EXPECT_EQ(InstanceGenerator::Create(u"Plain").Get(), nullptr);
}

} // namespace
