/*
 * Tests the fixed binary record a heroine saves and loads. Each test writes a heroine with
 * SaveRecord, then either reads raw fields with I32At or loads the bytes into a fresh heroine with
 * LoadRecord and compares the two. The layout checked here is 300 bytes plus 128 per item. The
 * level is at byte 128 and the item count at 288, and the weapon and protector indices follow the
 * item blocks. Other tests cover carrying records into the opening scene, refusing short or
 * inconsistent records without changing the heroine, and CheckHeroineRecord, which names a field
 * lying outside the values play produces.
 */
#include "characters/CharacterRecord.h"
#include "HeroineFixture.h"
#include "base/WideFormat.h"
#include "framework/SceneChange.h"
#include "world/MapScenarioCommon.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// Uses the HeroineWorld fixture unchanged; Put, Own, At, Ids, LogLines and the scene helpers all
// come from it.
class CharacterRecordTest : public HeroineWorld {};

// Reads the four bytes at offset as a little-endian signed 32-bit value: byte i is shifted by 8*i
// bits, so 07 00 00 00 gives 7 and FF FF FF FF gives -1. The caller must keep offset + 4 within
// the record.
int32_t I32At(const DataHangar<unsigned char>& record, size_t offset) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) {
        v |= uint32_t{record[offset + i]} << (8 * i);
    }
    // Going through uint32_t keeps the top bit as the sign, which is how the empty equipment slots
    // read back as -1.
    return static_cast<int32_t>(v);
}

// A heroine with no items saves only the 300-byte base. The -1 at 292 and 296 mark the empty
// weapon and protector slots, and the class name is read back from the bytes themselves.
TEST_F(CharacterRecordTest, ARecordWithoutItemsIs300BytesWithNoEquipment) {
    TestHeroine* heroine = Put();
    heroine->SetName(u"ジヴォズ");
    const DataHangar<unsigned char> record = heroine->SaveRecord();
    ASSERT_EQ(record.Size(), 300u);
    EXPECT_EQ(I32At(record, 128), 1) << "level";
    EXPECT_EQ(I32At(record, 288), 0) << "no items";
    EXPECT_EQ(I32At(record, 292), -1);
    EXPECT_EQ(I32At(record, 296), -1);
    EXPECT_EQ(ReadRecordClassName(record), u"TestHeroine");
}

// Saves a heroine with unusual values (a 40-unit name, fractional meters, negative coins) and four
// items. It then loads them into a second heroine that already owns a herb.
TEST_F(CharacterRecordTest, ARoundTripKeepsStatusItemsAndEquipment) {
    TestHeroine* saved = Put(40, 60);
    saved->SetName(std::u16string(40, u'名')); // cut to 32 units
    saved->SetLevel(7);
    saved->SetExperience(33);
    saved->SetHitPoints(41.5);
    saved->SetWater(12.25);
    saved->SetBladder(99.0);
    saved->SetCoins(-5);
    saved->SetItemCapacity(9);
    for (const char16_t* id : {u"ItemKnife", u"ItemDiary", u"ItemLeatherArmor", u"ItemBread"}) {
        Own(*saved, id);
    }
    saved->SetWeapon(At(*saved, 0));
    saved->SetProtector(At(*saved, 2));
    const DataHangar<unsigned char> record = saved->SaveRecord();
    // Four items add 4 * 128 = 512 bytes to the 300-byte base.
    ASSERT_EQ(record.Size(), 300u + 4 * 128);

    TestHeroine* loaded = Put(0, 0, false);
    // This herb must be gone after loading, which shows that LoadRecord replaces the item list
    // rather than appending to it.
    Own(*loaded, u"ItemHerb");
    ASSERT_TRUE(loaded->LoadRecord(record));
    EXPECT_EQ(loaded->GetName(), std::u16string(32, u'名'));
    // The qualified call skips any override in TestHeroine, so the name checked is the one the
    // base class holds.
    EXPECT_EQ(loaded->Heroine::GetClassName(), u"TestHeroine");
    EXPECT_EQ(loaded->GetLevel(), 7);
    EXPECT_EQ(loaded->GetExperience(), 33);
    EXPECT_EQ(loaded->GetHitPoints(), 41.5);
    EXPECT_EQ(loaded->GetWater(), 12.25);
    EXPECT_EQ(loaded->GetBladder(), 99.0);
    EXPECT_EQ(loaded->GetCoins(), -5);
    EXPECT_EQ(loaded->GetItemCapacity(), 9);
    EXPECT_EQ(Ids(*loaded), (std::vector<std::u16string>{u"ItemKnife", u"ItemDiary",
                                                         u"ItemLeatherArmor", u"ItemBread"}));
    // Equipment comes back by index into the loaded items: slots 0 and 2 point at the knife and
    // the leather armor.
    EXPECT_EQ(loaded->GetWeapon(), At(*loaded, 0));
    EXPECT_EQ(loaded->GetProtector(), At(*loaded, 2));
    // Saving the loaded heroine again must give the same size and the same bytes past the first
    // 64, so a second round trip loses nothing there.
    EXPECT_EQ(loaded->SaveRecord().Size(), record.Size());
    EXPECT_EQ(std::memcmp(loaded->SaveRecord().Data() + 64, record.Data() + 64, record.Size() - 64),
              0);
}

// There are two knives, at indices 0 and 2. Equipping the first still stores index 2, and loading
// equips that later knife.
TEST_F(CharacterRecordTest, EqualWeaponIdsStoreAndEquipTheLaterOne) {
    TestHeroine* saved = Put();
    for (const char16_t* id : {u"ItemKnife", u"ItemBread", u"ItemKnife", u"ItemBroadSword"}) {
        Own(*saved, id);
    }
    saved->SetWeapon(At(*saved, 0));
    const DataHangar<unsigned char> record = saved->SaveRecord();
    // With four items the weapon index sits at 292 + 512 = 804, after the item blocks.
    EXPECT_EQ(I32At(record, 292 + 4 * 128), 2);

    TestHeroine* loaded = Put(0, 0, false);
    ASSERT_TRUE(loaded->LoadRecord(record));
    EXPECT_EQ(loaded->GetWeapon(), At(*loaded, 2));
    EXPECT_EQ(loaded->GetProtector(), nullptr);
    // The last item, saved as ItemBroadSword, loads under the id ItemChakram.
    EXPECT_EQ(Ids(*loaded).back(), u"ItemChakram") << "the old id of the chakram";
}

// With capacity 2 and three items, the knife at index 2 is left out on load. The weapon slot that
// pointed at it reads as empty rather than at an item that is not there.
TEST_F(CharacterRecordTest, ItemsPastHerCapacityAreLeftOutAndTheirSlotStaysEmpty) {
    TestHeroine* saved = Put();
    for (const char16_t* id : {u"ItemBread", u"ItemBread", u"ItemKnife"}) {
        Own(*saved, id);
    }
    saved->SetWeapon(At(*saved, 2));
    // Capacity is lowered after equipping, so the weapon already points at the item that will not
    // fit.
    saved->SetItemCapacity(2);
    TestHeroine* loaded = Put(0, 0, false);
    ASSERT_TRUE(loaded->LoadRecord(saved->SaveRecord()));
    EXPECT_EQ(Ids(*loaded), (std::vector<std::u16string>{u"ItemBread", u"ItemBread"}));
    EXPECT_EQ(loaded->GetWeapon(), nullptr);
}

// Starting the opening with carried records takes away the items that are not inherited; the
// slots that held them are emptied, not left pointing at the freed items.
TEST_F(CharacterRecordTest, TheOpeningTakesUninheritedItemsAndEmptiesTheirSlots) {
    // Appends inheritance_off=1 to the knife and leather armor rows, so only those two are not
    // inherited; the diary row stays as it is.
    std::vector<std::u16string> rows = SampleItemRows();
    for (std::u16string& row : rows) {
        if (row.find(u"id\\=ItemKnife\\,") != std::u16string::npos ||
            row.find(u"id\\=ItemLeatherArmor\\,") != std::u16string::npos) {
            row += u"\\,inheritance_off\\=1";
        }
    }
    LoadTestItems(rows);
    // The opening also sets "GameCleared", which the scene's flags must name.
    extraFlags_ = u"\\\\#define\\:flag_name\\=GameCleared\\,event_class_name\\=";
    LoadStore(u"#define\\:map_name\\=test\\,file_path\\=data\\test.mpda");
    TestHeroine* saved = Put(40, 60, false);
    for (const char16_t* id : {u"ItemKnife", u"ItemDiary", u"ItemLeatherArmor"}) {
        Own(*saved, id);
    }
    saved->SetWeapon(At(*saved, 0));
    saved->SetProtector(At(*saved, 2));
    // The saved record is carried in SceneChangeState, which the opening reads its party from.
    SceneChangeState.partyRecords.push_back(saved->SaveRecord());
    EventScenarioCommon opening(u"EventOpening");
    // Makes the opening the current scenario scene for the rest of the test. On scope exit, even
    // after a failed ASSERT, it clears that and resets SceneChangeState so later tests see no
    // carried records.
    struct SceneOfTheTest {
        explicit SceneOfTheTest(EventScenarioCommon& scene) { CurrentScenarioScene = &scene; }
        ~SceneOfTheTest() {
            CurrentScenarioScene = nullptr;
            SceneChangeState = SceneChangeStateRecord();
        }
    } running(opening);
    TestHeroine* started = Put(0, 0, false);
    // RestoreState loads the carried record into the new heroine while the opening runs.
    started->RestoreState();
    EXPECT_EQ(Flag(u"GameCleared"), 1);
    // Only the diary survives. The weapon and protector had pointed at the removed knife and
    // armor, so both must now be null.
    EXPECT_EQ(Ids(*started), std::vector<std::u16string>{u"ItemDiary"});
    EXPECT_EQ(started->GetWeapon(), nullptr);
    EXPECT_EQ(started->GetProtector(), nullptr);
}

// Each case cuts or edits a valid two-item record. Every one must fail, keep the heroine's herb
// and level 1, and leave a last log line naming Heroine::LoadRecord.
TEST_F(CharacterRecordTest, AShortRecordIsRefusedWithItsLogLineAndChangesNothing) {
    TestHeroine* saved = Put();
    Own(*saved, u"ItemKnife");
    Own(*saved, u"ItemBread");
    // A two-item record is 300 + 256 = 556 bytes.
    const DataHangar<unsigned char> whole = saved->SaveRecord();
    struct Case {
        const char* what;
        size_t size;
        int32_t count; // written at 288 when the record is long enough
    };
    // The one-item-short case is 555 bytes with a count of 2, so the second item block lacks a
    // byte. A count of 3 asks for 128 bytes more than the 556 present, and -1 is a count no record
    // can have.
    const Case cases[] = {
        {"empty", 0, 0},
        {"shorter than a record without items", 299, 0},
        {"one item short", whole.Size() - 1, 2},
        {"a count past the bytes", whole.Size(), 3},
        {"a negative count", whole.Size(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataHangar<unsigned char> record(c.size);
        if (c.size > 0) {
            std::memcpy(record.Data(), whole.Data(), c.size);
        }
        // The count spans bytes 288 to 291, so it is written only when the buffer holds all four.
        // The empty case writes nothing; the 299-byte case writes 0.
        if (c.size >= 292) {
            for (size_t i = 0; i < 4; ++i) {
                // Writes the count little-endian to match I32At, so -1 becomes four 0xFF bytes.
                record[288 + i] =
                    static_cast<unsigned char>(static_cast<uint32_t>(c.count) >> (8 * i));
            }
        }
        TestHeroine* loaded = Put(0, 0, false);
        Own(*loaded, u"ItemHerb");
        EXPECT_FALSE(loaded->LoadRecord(record));
        EXPECT_EQ(Ids(*loaded), std::vector<std::u16string>{u"ItemHerb"});
        EXPECT_EQ(loaded->GetLevel(), 1);
        const std::vector<std::string> lines = LogLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("Heroine::LoadRecord"), std::string::npos) << lines.back();
    }
    // A 100-byte buffer is below the 300-byte base, so no class name is read from it.
    EXPECT_EQ(ReadRecordClassName(DataHangar<unsigned char>(100)), u"");
}

// A record holds only what play can give it: each number at its ends passes, and one number
// beyond them (a NaN, an infinity, a value play never reaches) is named. The leader stands within
// the map's movable area; a member may trail her a view beyond it.
TEST_F(CharacterRecordTest, EveryNumberOutsideWhatPlayWritesIsNamed) {
    using Fields = CharacterRecord::CharacterRecordFields;
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // A valid leader record: full meters with a maximum of 100, speeds and position inside the
    // ranges tested below, and two items with the knife as weapon.
    Fields good;
    good.className = u"TestHeroine";
    good.hpMax = good.waterMax = good.foodMax = good.peeMax = good.pooMax = 100.0;
    good.hp = good.water = good.food = 100.0;
    good.capacity = 56;
    good.walkSpeed = 5.0;
    good.jumpSpeed = 10.0;
    good.lastX = 104;
    good.lastY = 543;
    good.itemIds = {u"ItemKnife", u"ItemBread"};
    good.weaponIndex = 0;
    // Builds bytes from the fields and checks them against map test. An empty result means
    // accepted; otherwise the text names the field and its value.
    auto check = [](const Fields& f, bool leader = true) {
        return CheckHeroineRecord(CharacterRecord::BuildCharacterRecord(f), u"test", leader);
    };
    ASSERT_EQ(check(good), u"");
    // The map's movable area is 0/0/2000/600; a member's, a view wider on each side.
    ASSERT_EQ(MapScenarioCommon::ReadMapDefinition(u"test").movableArea,
              (WorldRect{0, 0, 2000, 600}));
    // The reach widens the area by 400 horizontally and 300 vertically on each side: 0 - 400 =
    // -400, 2000 + 400 = 2400, 0 - 300 = -300, 600 + 300 = 900.
    ASSERT_EQ(MapScenarioCommon::ReachableArea(u"test"), (WorldRect{-400, -300, 2400, 900}));

    using Change = std::function<void(Fields&)>;
    // Each change puts one field exactly on a bound, and the record must still pass.
    const std::pair<const char*, Change> ends[] = {
        {"level 1", [](Fields& f) { f.level = 1; }},
        {"the highest level", [](Fields& f) { f.level = INT32_MAX / 10 + 1; }},
        {"a level's price but one",
         [](Fields& f) {
             // Level 7 accepts 69 experience, while 70 is named below, so experience must stay
             // under ten times the level.
             f.level = 7;
             f.experience = 69;
         }},
        {"all the experience at the highest level",
         [](Fields& f) {
             // At level INT32_MAX/10 + 1 = 214748365, ten times the level is 2147483650, which is
             // past INT32_MAX, so any experience fits. Level 214748366 is named below.
             f.level = INT32_MAX / 10 + 1;
             f.experience = INT32_MAX;
         }},
        {"empty meters", [](Fields& f) { f.hp = f.water = f.food = f.pee = f.poo = 0; }},
        {"full meters", [](Fields& f) { f.pee = f.poo = 100; }},
        {"a maximum of 1", [](Fields& f) { f.hp = f.hpMax = 1; }},
        {"no coins", [](Fields& f) { f.coins = 0; }},
        {"all the coins", [](Fields& f) { f.coins = INT32_MAX; }},
        {"the bag's capacity", [](Fields& f) { f.capacity = 112; }},
        {"standing still", [](Fields& f) { f.walkSpeed = f.jumpSpeed = 0; }},
        {"a map cell a frame", [](Fields& f) { f.walkSpeed = f.jumpSpeed = 16; }},
        {"the area's top left corner",
         [](Fields& f) {
             f.lastX = 0;
             f.lastY = 0;
         }},
        {"the area's bottom right corner",
         [](Fields& f) {
             f.lastX = 2000;
             f.lastY = 600;
         }},
        {"facing left", [](Fields& f) { f.lastDirection = 1; }},
        {"the last item as protector", [](Fields& f) { f.protectorIndex = 1; }},
        {"nothing equipped", [](Fields& f) { f.weaponIndex = -1; }},
    };
    // Every case starts from the good record, so exactly one change separates it from a record
    // that passes.
    for (const auto& [what, change] : ends) {
        SCOPED_TRACE(what);
        Fields f = good;
        change(f);
        EXPECT_EQ(check(f), u"");
    }

    // Each forged case holds the field and printed value the fault must start with, followed by "
    // is not from ".
    struct Forged {
        const char16_t* named;
        Change change;
    };
    const Forged forged[] = {
        {u"jump speed nan", [](Fields& f) { f.jumpSpeed = kNaN; }},
        {u"jump speed -inf", [](Fields& f) { f.jumpSpeed = -kInf; }},
        {u"jump speed 1e+308", [](Fields& f) { f.jumpSpeed = 1e308; }},
        {u"walk speed 16.5", [](Fields& f) { f.walkSpeed = 16.5; }},
        {u"hp -100", [](Fields& f) { f.hp = -100; }},
        {u"hp nan", [](Fields& f) { f.hp = kNaN; }},
        {u"hp 101", [](Fields& f) { f.hp = 101; }},
        {u"hp maximum inf", [](Fields& f) { f.hpMax = kInf; }},
        {u"water maximum 0", [](Fields& f) { f.waterMax = 0; }},
        {u"food -1", [](Fields& f) { f.food = -1; }},
        {u"pee 100.5", [](Fields& f) { f.pee = 100.5; }},
        {u"poo nan", [](Fields& f) { f.poo = kNaN; }},
        {u"level -5", [](Fields& f) { f.level = -5; }},
        {u"level 0", [](Fields& f) { f.level = 0; }},
        {u"level 2147483647", [](Fields& f) { f.level = INT32_MAX; }},
        {u"level 214748366", [](Fields& f) { f.level = INT32_MAX / 10 + 2; }},
        {u"experience -1", [](Fields& f) { f.experience = -1; }},
        // A level-up would climb a level for every ten points.
        {u"experience 10", [](Fields& f) { f.experience = 10; }},
        {u"experience 70",
         [](Fields& f) {
             f.level = 7;
             f.experience = 70;
         }},
        {u"experience 2147483647", [](Fields& f) { f.experience = INT32_MAX; }},
        {u"attack nan", [](Fields& f) { f.attack = kNaN; }},
        {u"defence -1", [](Fields& f) { f.defence = -1; }},
        {u"coins -2147483648", [](Fields& f) { f.coins = INT32_MIN; }},
        {u"capacity 113", [](Fields& f) { f.capacity = 113; }},
        {u"capacity 4294967295", [](Fields& f) { f.capacity = UINT32_MAX; }},
        {u"x 1000000000", [](Fields& f) { f.lastX = 1e9; }},
        {u"x nan", [](Fields& f) { f.lastX = kNaN; }},
        {u"y -inf", [](Fields& f) { f.lastY = -kInf; }},
        {u"y 600.5", [](Fields& f) { f.lastY = 600.5; }},
        {u"x -1", [](Fields& f) { f.lastX = -1; }},
        {u"y -1", [](Fields& f) { f.lastY = -1; }},
        {u"x 2001", [](Fields& f) { f.lastX = 2001; }},
        // Past the bound by the least a double can be: printed so that it shows.
        {u"x 2000.0000000000002", [](Fields& f) { f.lastX = std::nextafter(2000.0, kInf); }},
        {u"walk speed 16.000000000000004",
         [](Fields& f) { f.walkSpeed = std::nextafter(16.0, kInf); }},
        {u"z nan", [](Fields& f) { f.lastZ = kNaN; }},
        {u"z 11", [](Fields& f) { f.lastZ = 11; }},
        {u"direction 7", [](Fields& f) { f.lastDirection = 7; }},
        {u"direction -1", [](Fields& f) { f.lastDirection = -1; }},
        {u"weapon index 99", [](Fields& f) { f.weaponIndex = 99; }},
        {u"weapon index 2", [](Fields& f) { f.weaponIndex = 2; }},
        {u"protector index -2", [](Fields& f) { f.protectorIndex = -2; }},
    };
    for (const Forged& c : forged) {
        SCOPED_TRACE(ToUtf8(c.named));
        Fields f = good;
        c.change(f);
        const std::u16string fault = check(f);
        // rfind(prefix, 0) returns 0 only when the fault starts with the prefix. So the field,
        // value and wording are checked, but the bounds that follow are not.
        EXPECT_EQ(fault.rfind(std::u16string(c.named) + u" is not from ", 0), 0u) << ToUtf8(fault);
    }

    // A member trails her leader up to a view beyond the area, and one who has just joined
    // stands at the origin; the leader may stand at neither place off the area.
    struct Place {
        double x, y;
        const char16_t* asMember; // the fault, empty when the member may stand there
        const char16_t* asLeader;
    };
    // (-400, -300) and (2400, 900) are the reach's corners: a member may stand there, but both lie
    // past the leader's area. One pixel or half a pixel beyond the reach is named for both, each
    // against its own bounds.
    const Place places[] = {
        {0, 0, u"", u""},
        {-400, -300, u"", u"x -400 is not from 0 to 2000"},
        {2400, 900, u"", u"x 2400 is not from 0 to 2000"},
        {1000, 900, u"", u"y 900 is not from 0 to 600"},
        {-401, 0, u"x -401 is not from -400 to 2400", u"x -401 is not from 0 to 2000"},
        {0, 900.5, u"y 900.5 is not from -300 to 900", u"y 900.5 is not from 0 to 600"},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        Fields f = good;
        f.lastX = p.x;
        f.lastY = p.y;
        // With leader false the place is checked against the reach; with true, against the movable
        // area.
        EXPECT_EQ(check(f, false), p.asMember);
        EXPECT_EQ(check(f, true), p.asLeader);
    }
}

} // namespace
