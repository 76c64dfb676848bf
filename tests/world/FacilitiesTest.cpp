/*
 * Exercises the map facilities (doors, cage, switch and wall, branch, invisible block, barrier and
 * toilet floor) by placing each on an empty scenario map and stepping frames. SetUp registers
 * characters built from plain rectangles, installs a memory pool factory and a hit checker, loads
 * one silent sound under six names and starts recording the sound log. Step runs the map and then
 * collects and resolves hits, so facilities react to touches only through Step. Place builds a
 * facility from generator info and shifts it from where its constructor put it. Shown reads the
 * name "animation#image" of the current definition, so assertions name the image on screen.
 */
#include "ScenarioFixture.h"
#include "SilentWav.h"
#include "framework/HitChecker.h"
#include "framework/MemPoolFactory.h"
#include "framework/SpriteGeneratorInfo.h"
#include "world/FacilityGoldDoor.h"
#include "world/FacilityJail.h"
#include "world/FacilitySteelDoor.h"
#include "world/FacilitySteelDoor2.h"
#include "world/FacilitySwitchFloor08.h"
#include "world/FacilityWoodBrunch.h"
#include "world/FacilityWoodDoor.h"
#include "world/FacilityWoodDoor2.h"
#include "world/InvisibleBlock.h"
#include "world/MagicBarrier.h"
#include "world/ShieldingBlockFloor8.h"
#include "world/ToiletFloorBlock.h"

#include <cstdio>
#include <map>
#include <set>
#include <typeinfo>

namespace {

// Every picture is w x h, centred on the foot point's column and standing on it, with its body
// and attack rectangle over the picture (touching) and its seven part points spread apart. Each
// definition is named "animation#image", so a test reads what a sprite shows.
void AddAnimation(writers::CharacterSource& s, const std::u16string& name, int images, int w,
                  int h) {
    // Each image appends one definition, so its index is the definition count before the push: the
    // first animation gets 0 and 1, the next starts at 2.
    std::vector<int16_t> frames;
    for (int i = 0; i < images; ++i) {
        frames.push_back(static_cast<int16_t>(s.definitions.size()));
        SpriteGeometry d;
        d.originY = -h / 2;
        d.bodyRects[0] = {-w / 2, -h / 2, w, h};
        d.attackRects[0] = {-w / 2, -h / 2, w, h};
        for (int p = 0; p < kSpritePartCount; ++p) {
            // Parts p = 0..6 of a 32-high picture run from (-6, -16) to (6, 2), so all seven
            // points differ; the gold door test relies on that when it compares point and piece
            // positions as sets.
            d.partPoints[static_cast<size_t>(p)] = {p * 2 - 6, p * 3 - h / 2};
        }
        d.flags = 0x0B;
        // For example, the third image of "木製ドア2_オープン" is named "木製ドア2_オープン#2", the string Shown
        // returns for it.
        d.name = name + u"#" + FromUtf8(std::to_string(i));
        s.definitions.push_back(d);
        s.pictures.push_back(World::Solid(w, h, 0xC0A060));
    }
    s.animations.push_back({name, frames, {}});
}

// The steel doors' 112-pixel height equals the full rise the steel door tests expect.
writers::CharacterSource FacilitiesCharacter() {
    writers::CharacterSource s;
    AddAnimation(s, u"木製ドア", 2, 16, 32);
    AddAnimation(s, u"木製ドア2", 1, 16, 32);
    AddAnimation(s, u"木製ドア2_オープン", 3, 16, 32);
    AddAnimation(s, u"木製ドア2_クローズ", 3, 16, 32);
    AddAnimation(s, u"鉄製ドア", 1, 16, 112);
    // The empty suffix comes first, so an uncoloured door uses plain "鉄製ドア2" names; "purple" shows
    // "(紫)", as the coloured door test asserts.
    for (const char16_t* colour : {u"", u"(緑)", u"(青)", u"(紫)"}) {
        AddAnimation(s, u"鉄製ドア2" + std::u16string(colour), 1, 16, 112);
        AddAnimation(s, u"鉄製ドア2" + std::u16string(colour) + u"_オープン", 4, 16, 112);
    }
    AddAnimation(s, u"金の扉", 1, 16, 112);
    AddAnimation(s, u"金の扉_破片", 1, 8, 8);
    AddAnimation(s, u"檻", 1, 16, 112);
    AddAnimation(s, u"地下8階のスイッチ", 1, 16, 16);
    AddAnimation(s, u"木の枝", 1, 16, 80);
    AddAnimation(s, u"body", 1, 16, 40);
    return s;
}

// Ten images each: the wall test expects image #7 and the third toilet floor image #2.
writers::CharacterSource Blocks() {
    writers::CharacterSource s;
    AddAnimation(s, u"壊せる壁", 10, 32, 64);
    AddAnimation(s, u"トイレ床", 10, 48, 16);
    return s;
}

// Four images per colour, so the barrier's animation wraps from #3 to #0.
writers::CharacterSource Barriers() {
    writers::CharacterSource s;
    for (const char16_t* name : {u"魔法障壁_白", u"魔法障壁_青", u"魔法障壁_緑", u"魔法障壁_赤"}) {
        AddAnimation(s, name, 4, 16, 112);
    }
    return s;
}

// Used for the one-animation characters "info" and "weapon".
writers::CharacterSource OneAnimation(const std::u16string& name, int images, int w, int h) {
    writers::CharacterSource s;
    AddAnimation(s, name, images, w, h);
    return s;
}

// A mover of any group showing the 16 x 40 figure.
class Walker : public Mover {
public:
    // Choosing the body image every frame gives the walker the 16 x 40 body and attack rectangles
    // that the hit checker matches against facilities.
    void Update() override { SetImage(u"body", 0); }
    // The group is read per call, so a test can change it mid-run, as the automatic door test
    // does.
    int32_t GetSpriteGroup() const override { return group; }
    int32_t group = 8;
};

// Attackers told apart by run-time type, as the weapons and the torch's fire will be.
class FakeWeapon : public Walker {};
// Tells fire from weapons only by run-time type, through the hooks the switch and branch tests
// install.
class FakeTorchFire : public Walker {};

class FacilitiesTest : public ScenarioWorld {
protected:
    void SetUp() override {
        ScenarioWorld::SetUp();
        // Kept so AddWalker can give walkers this character and its "body" animation.
        facilities_ = Register(u"facilities", FacilitiesCharacter());
        Register(u"block", Blocks());
        Register(u"magic_barrier", Barriers());
        Register(u"info", OneAnimation(u"見えないブロック", 1, 16, 112));
        Register(u"weapon", OneAnimation(u"松明_発火", 12, 16, 24));
        // Defines the flags Map08_SwitchPushed and D01_Door that SetFlag and GetFlagID look up by
        // name; it is assigned before the map is made.
        extraFlags_ = u"\\\\#define\\:flag_name\\=Map08_SwitchPushed\\,event_class_name\\="
                      u"\\\\#define\\:flag_name\\=D01_Door\\,event_class_name\\=";
        // A 64 x 16 chip map with five layers and no content.
        map_ = MakeScenarioMap(EmptyMap(64, 16, 5));
        factory_ = RefObj<MemPoolFactory>(new MemPoolFactory);
        // The pools are configured before the factory becomes current, so pooled sprites such as
        // the gold door's pieces can be made from the start.
        factory_.Get()->ConfigurePools();
        CommonUse::SetMemPoolFactory(factory_);
        checker_ = RefObj<HitChecker>(new HitChecker(0, 0, 1, 1));
        // Made current so facilities report hits to the checker that Step resolves.
        CommonUse::SetHitChecker(checker_);
        WriteSilentWav("se.wav");
        for (const char16_t* name : {u"open_wood_door1", u"open_wood_door2", u"open_steel_door",
                                     u"break", u"switch_on", u"fire2"}) {
            Sound& sound = SETable.GetOrCreate(name);
            // Every name gets the same silent file; only the handles differ, and they identify
            // what played.
            sound.Load(u"se.wav", 200);
            // Maps each handle back to its name so Played can turn the sound log into readable
            // names.
            soundNames_[sound.GetHandle()] = ToUtf8(name);
        }
        kit::headless::RecordSoundLog();
        map_->Run(); // the map's first run updates nothing
    }
    void TearDown() override {
        // The hooks belong to the classes rather than to one object, so they are cleared here to
        // keep them from reaching the next test.
        FacilitySwitchFloor08::InstallWeaponTest(nullptr);
        FacilityWoodBrunch::InstallTorchFireTest(nullptr);
        // The factory is released before the base teardown.
        CurrentMemPoolFactory.Release();
        ScenarioWorld::TearDown();
    }

    // One frame as the main loop runs it: the map, then the hits.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            map_->Run();
            // Hits are collected after the map has run, so they use this frame's positions, then
            // resolved in the same frame.
            checker_.Get()->Collect(*map_);
            checker_.Get()->Resolve();
        }
    }
    // The names of the sound effects started since the last call.
    std::vector<std::string> Played() { return TakePlayedSounds(soundNames_); }
    // The constructor sets a starting position and x, y are added to it: a wooden door 2 placed at
    // y 216 stands at 200, so its constructor set y to -16.
    template <class T> T* Place(double x, double y, ParamMap params = {}) {
        RefObj<SendValue> info(
            static_cast<SendValue*>(new CommonUse::SpriteGeneratorInfo(u"", std::move(params))));
        T* object = new T(info);
        object->SetX(object->GetX() + x);
        object->SetY(object->GetY() + y);
        // The map takes a counted reference; the returned pointer stays usable while the sprite is
        // in the map.
        map_->AddSprite(RefObj<Sprite>(object));
        return object;
    }
    Walker* AddWalker(double x, double y, int32_t group) {
        Walker* w = Add<Walker>(map_, x, y);
        // Without this character the walker's "body" image would not resolve.
        w->SetCharacter(facilities_);
        w->group = group;
        return w;
    }
    template <class T> size_t Count() {
        std::vector<Sprite*> found;
        map_->CollectSpritesByType(found, typeid(T), true, false);
        return found.size();
    }
    bool InMap(RefObjId id) { return map_->ContainsSprite(id, true); }
    // Gives an empty string when the sprite has no current definition.
    static std::u16string Shown(const Sprite& sprite) {
        const SpriteDefinition* d = sprite.GetCurrentDefinition();
        return d ? d->name : u"";
    }
    static void SetFlag(const std::u16string& name, short value) {
        // GetFlagID turns the name into an index into GameFlags.
        GameFlags[static_cast<size_t>(CommonUse::GetGameFlagDef()->GetFlagID(name))] = value;
    }
    // Every value is passed to ThreeTypesHolder as its string.
    static ParamMap Params(std::initializer_list<std::pair<std::u16string, std::u16string>> pairs) {
        ParamMap params;
        for (const auto& [name, value] : pairs) {
            params.emplace(name, ThreeTypesHolder(value));
        }
        return params;
    }

    SpriteCharacter* facilities_ = nullptr;
    // Made by MakeScenarioMap in SetUp; the fixture only borrows it.
    MapScenarioCommon* map_ = nullptr;
    RefObj<MemPoolFactory> factory_;
    RefObj<HitChecker> checker_;
    // Sound handle to the name it was loaded under.
    std::map<int, std::string> soundNames_;
};

// Heroine, PartyMember and Mover: the player as she reports herself when not hurt.
constexpr int32_t kPlayer = 13;
// The default group of Walker.
constexpr int32_t kMover = 8;

TEST_F(FacilitiesTest, AutomaticDoorOpensOnHerTouchClosesWhenLeftAndAnyMoverReopensIt) {
    // Z is set to 0.0001 by the constructor and y lands at 216 - 16 = 200.
    FacilityWoodDoor2* door = Place<FacilityWoodDoor2>(300, 216);
    EXPECT_DOUBLE_EQ(door->GetY(), 200.0);
    EXPECT_DOUBLE_EQ(door->GetZ(), 0.0001);
    // A plain mover does not open an idle door.
    Walker* other = AddWalker(300, 216, kMover);
    Step(3);
    EXPECT_EQ(door->GetState(), FacilityDoorBase::kIdle);
    EXPECT_EQ(Shown(*door), u"木製ドア2#0");
    EXPECT_TRUE(Played().empty());
    // Removed so that only the heroine is near the door from here on.
    map_->RemoveSprite(other);

    Walker* heroine = AddWalker(300, 216, kPlayer);
    Step();
    // The door reports opening only after two frames with her in place.
    Step();
    EXPECT_EQ(door->GetState(), FacilityDoorBase::kOpening);
    EXPECT_EQ(Played(), std::vector<std::string>{"open_wood_door2"});
    Step(20);
    // The opening animation has three images; after it ends the door keeps showing #2.
    EXPECT_EQ(Shown(*door), u"木製ドア2_オープン#2"); // the last image stays
    EXPECT_TRUE(Played().empty());

    // At x 600 she is far outside the 16-pixel-wide door.
    heroine->SetX(600);
    Step(2);
    EXPECT_EQ(door->GetState(), FacilityDoorBase::kClosing);
    // Closing plays the same sound as opening.
    EXPECT_EQ(Played(), std::vector<std::string>{"open_wood_door2"});
    Step(20);
    EXPECT_EQ(Shown(*door), u"木製ドア2_クローズ#2");
    EXPECT_TRUE(Played().empty());

    // Closed (closing) doors open for any mover, as an enemy walking into it.
    heroine->group = kMover;
    heroine->SetX(300);
    Step(2);
    EXPECT_EQ(door->GetState(), FacilityDoorBase::kOpening);
    EXPECT_EQ(Played(), std::vector<std::string>{"open_wood_door2"});
}

TEST_F(FacilitiesTest, WoodenDoorOpensAndClosesWhenToldWithItsCreak) {
    FacilityWoodDoor* door = Place<FacilityWoodDoor>(300, 216);
    EXPECT_EQ(door->GetSpriteGroup(), 0x828);
    Step();
    EXPECT_EQ(Shown(*door), u"木製ドア#0");
    // Open marks the first frame, and the next Step clears it; image #1 is the open door and #0
    // the shut one.
    door->Open();
    EXPECT_TRUE(door->IsFirstFrame());
    Step();
    EXPECT_EQ(Shown(*door), u"木製ドア#1");
    EXPECT_FALSE(door->IsFirstFrame());
    door->Close();
    Step();
    EXPECT_EQ(Shown(*door), u"木製ドア#0");
    // One creak for the open and one for the close.
    EXPECT_EQ(Played(), (std::vector<std::string>{"open_wood_door1", "open_wood_door1"}));
}

TEST_F(FacilitiesTest, SteelDoorWhoseFlagIsSetStandsRaisedFromItsFirstFrame) {
    // Set before Place so that the constructor already sees the flag.
    SetFlag(u"D01_Door", 1);
    FacilitySteelDoor* door =
        Place<FacilitySteelDoor>(100, 216, Params({{u"check_flag_name", u"D01_Door"}}));
    EXPECT_TRUE(door->IsOpenFromStart());
    Step();
    // Fully raised, 112 pixels, by the first frame and kept there.
    EXPECT_DOUBLE_EQ(door->GetY(), 200.0 - 112.0);
    Step(5);
    EXPECT_DOUBLE_EQ(door->GetY(), 200.0 - 112.0);
}

TEST_F(FacilitiesTest, SteelDoorRisesSilentlyOnOpenAndStaysUpWhenClosed) {
    FacilitySteelDoor* door =
        Place<FacilitySteelDoor>(100, 216, Params({{u"check_flag_name", u"D01_Door"}}));
    Step();
    EXPECT_DOUBLE_EQ(door->GetY(), 200.0);
    door->ReceiveShortCommand(u"open", ThreeTypesHolder());
    // 27 frames give 108 pixels, 4 a frame from 200; five more frames stop it at 112, the height
    // of the picture.
    Step(27);
    EXPECT_DOUBLE_EQ(door->GetY(), 200.0 - 108.0);
    Step(5);
    EXPECT_DOUBLE_EQ(door->GetY(), 200.0 - 112.0);
    EXPECT_TRUE(Played().empty());
    // Close leaves the door raised but plays the sound, as does the later Open, giving the two
    // entries; the "open" command played none.
    door->Close();
    Step(5);
    EXPECT_DOUBLE_EQ(door->GetY(), 200.0 - 112.0);
    door->Open();
    EXPECT_EQ(Played(), (std::vector<std::string>{"open_steel_door", "open_steel_door"}));
}

TEST_F(FacilitiesTest, SteelDoorWithAnUnknownFlagEndsTheProgram) {
    // An unknown flag name, or none at all, throws WorldEnded from the constructor.
    EXPECT_THROW(Place<FacilitySteelDoor>(100, 216, Params({{u"check_flag_name", u"NoSuch"}})),
                 WorldEnded);
    EXPECT_THROW(Place<FacilitySteelDoor2>(100, 216), WorldEnded);
}

TEST_F(FacilitiesTest, ColouredSteelDoorTakesLowerCaseColoursAndShowsItsOpeningAtOnceWhenFlagged) {
    const std::pair<std::u16string, int32_t> colours[] = {
        {u"green", 1}, {u"blue", 2}, {u"purple", 3}, {u"Green", 0}, {u"", 0}};
    for (const auto& [name, value] : colours) {
        auto* door = Place<FacilitySteelDoor2>(
            200, 216, Params({{u"check_flag_name", u"D01_Door"}, {u"color", name}}));
        EXPECT_EQ(door->GetColour(), value) << ToUtf8(name);
    }
    SetFlag(u"D01_Door", 1);
    auto* open = Place<FacilitySteelDoor2>(
        300, 216, Params({{u"check_flag_name", u"D01_Door"}, {u"color", u"purple"}}));
    // This constructor shifts x by 8 from the placed 300.
    EXPECT_DOUBLE_EQ(open->GetX(), 308.0);
    Step();
    // With the flag set the first frame already shows the last of the four opening images, and no
    // sound plays.
    EXPECT_EQ(Shown(*open), u"鉄製ドア2(紫)_オープン#3");
    Step(3);
    EXPECT_EQ(Shown(*open), u"鉄製ドア2(紫)_オープン#3");
    EXPECT_TRUE(Played().empty());

    SetFlag(u"D01_Door", 0);
    auto* shut = Place<FacilitySteelDoor2>(
        400, 216, Params({{u"check_flag_name", u"D01_Door"}, {u"identity_name", u"扉"}}));
    EXPECT_EQ(shut->GetIdentityName(), u"扉");
    Step();
    EXPECT_EQ(Shown(*shut), u"鉄製ドア2#0");
    shut->ReceiveShortCommand(u"open", ThreeTypesHolder());
    // The command plays the sound at once, before any frame runs.
    EXPECT_EQ(Played(), std::vector<std::string>{"open_steel_door"});
    Step();
    EXPECT_EQ(Shown(*shut), u"鉄製ドア2_オープン#0");
    Step(15);
    // Sixteen frames reach image #3 of the four, which then stays.
    EXPECT_EQ(Shown(*shut), u"鉄製ドア2_オープン#3");
    Step(5);
    EXPECT_EQ(Shown(*shut), u"鉄製ドア2_オープン#3");
}

TEST_F(FacilitiesTest, GoldDoorIgnoresLowerCaseBreakAndBurstsIntoSevenFallingPieces) {
    FacilityGoldDoor* door = Place<FacilityGoldDoor>(300, 216);
    const RefObjId id = door->GetId();
    Step();
    // Lower case is ignored: the door stays and nothing plays.
    door->ReceiveShortCommand(u"break", ThreeTypesHolder());
    Step();
    EXPECT_TRUE(InMap(id));
    EXPECT_TRUE(Played().empty());

    // Each piece starts at one part point, so the seven distinct points become the expected set of
    // piece positions.
    std::set<std::pair<double, double>> starts;
    for (int part = 0; part < kSpritePartCount; ++part) {
        double x = 0, y = 0;
        door->GetPartPosition(part, x, y);
        starts.insert({x, y});
    }
    door->ReceiveShortCommand(u"Break", ThreeTypesHolder());
    EXPECT_EQ(Played(), std::vector<std::string>{"break"});
    std::vector<Sprite*> found;
    map_->CollectSpritesByType(found, typeid(FacilityGoldDoor::Flagment), true, false);
    ASSERT_EQ(found.size(), 7u);
    std::set<std::pair<double, double>> pieces;
    for (Sprite* s : found) {
        pieces.insert({s->GetX(), s->GetY()});
        const auto* piece = static_cast<FacilityGoldDoor::Flagment*>(s);
        // Pieces start with horizontal speed in [-2, 2] and vertical speed in [-6, 0].
        EXPECT_GE(piece->GetVelocityX(), -2.0);
        EXPECT_LE(piece->GetVelocityX(), 2.0);
        EXPECT_GE(piece->GetVelocityY(), -6.0);
        EXPECT_LE(piece->GetVelocityY(), 0.0);
    }
    EXPECT_EQ(pieces, starts);
    // The door is marked removed at once but leaves the map only at the next frame.
    EXPECT_TRUE(door->IsRemoved());
    Step();
    EXPECT_FALSE(InMap(id));
    auto* piece = static_cast<FacilityGoldDoor::Flagment*>(found.front());
    const double vy = piece->GetVelocityY();
    const double y = piece->GetY();
    Step();
    // One frame moves a piece by its old vertical speed and then adds kGravity to that speed.
    EXPECT_DOUBLE_EQ(piece->GetY(), y + vy);
    EXPECT_DOUBLE_EQ(piece->GetVelocityY(), vy + FacilityGoldDoor::kGravity);
    // Out of view they leave, and their places return to the pool.
    Step(200);
    EXPECT_EQ(Count<FacilityGoldDoor::Flagment>(), 0u);
}

TEST_F(FacilitiesTest, CageRises97PixelsOnOpenAndASecondOpenOnlyReplaysTheSound) {
    FacilityJail* jail = Place<FacilityJail>(300, 215);
    Step();
    EXPECT_EQ(Shown(*jail), u"檻#0");
    jail->ReceiveShortCommand(u"open", ThreeTypesHolder());
    // A second open 50 frames in does not restart the rise: 97 frames in all give 97 pixels, one a
    // frame.
    Step(50);
    jail->ReceiveShortCommand(u"open", ThreeTypesHolder());
    Step(47);
    EXPECT_DOUBLE_EQ(jail->GetY(), 215.0 - 97.0);
    Step(10);
    EXPECT_DOUBLE_EQ(jail->GetY(), 215.0 - 97.0);
    // Each open plays the sound, even the second.
    EXPECT_EQ(Played(), (std::vector<std::string>{"open_steel_door", "open_steel_door"}));
}

TEST_F(FacilitiesTest, SwitchStruckByAWeaponSinksTheWallOnceAndRemembersIt) {
    FacilitySwitchFloor08::InstallWeaponTest(
        [](const Sprite& s) { return typeid(s) == typeid(FakeWeapon); });
    auto* sw = Place<FacilitySwitchFloor08>(100, 215);
    auto* wall = Place<ShieldingBlockFloor8>(300, 215);
    // Neither attacker is in the map; the test calls OnDammaged with them directly.
    FakeWeapon weapon;
    Walker stone;
    Step();
    EXPECT_EQ(Shown(*wall), u"壊せる壁#7");
    EXPECT_TRUE(sw->OnDammaged(&stone, 1)); // counts as taken, changes nothing
    Step(5);
    EXPECT_DOUBLE_EQ(wall->GetY(), 215.0);
    EXPECT_TRUE(Played().empty());

    EXPECT_TRUE(sw->OnDammaged(&weapon, 1));
    // The hit sets the flag at once.
    EXPECT_TRUE(IsFlagOn(GameFlags, CommonUse::GetGameFlagDef()->GetFlagID(u"Map08_SwitchPushed")));
    Step(50);
    // A second hit only plays the sound again: after 150 frames the wall is down 96 pixels, not
    // more.
    EXPECT_TRUE(sw->OnDammaged(&weapon, 1));
    Step(100);
    EXPECT_DOUBLE_EQ(wall->GetY(), 215.0 + 96.0);
    EXPECT_EQ(Played(), (std::vector<std::string>{"switch_on", "switch_on"}));

    // On the next visit the flag lowers the wall from its own place again.
    auto* again = Place<ShieldingBlockFloor8>(500, 215);
    // The flag set above makes a new wall start lowered, and in 96 frames it sinks 96 pixels, one
    // a frame.
    EXPECT_TRUE(again->IsLowered());
    Step(96);
    EXPECT_DOUBLE_EQ(again->GetY(), 215.0 + 96.0);
}

TEST_F(FacilitiesTest, SwitchWithoutAWallSoundsAndSetsNoFlag) {
    FacilitySwitchFloor08::InstallWeaponTest(
        [](const Sprite& s) { return typeid(s) == typeid(FakeWeapon); });
    auto* sw = Place<FacilitySwitchFloor08>(100, 215);
    Step();
    FakeWeapon weapon;
    // The return value is not checked here; the sound plays even with no wall on the map.
    sw->OnDammaged(&weapon, 1);
    EXPECT_EQ(Played(), std::vector<std::string>{"switch_on"});
    EXPECT_FALSE(
        IsFlagOn(GameFlags, CommonUse::GetGameFlagDef()->GetFlagID(u"Map08_SwitchPushed")));
}

TEST_F(FacilitiesTest, BranchBurnsAmongFlamesAndLeavesSixtyFramesAfterTheFirstTouch) {
    FacilityWoodBrunch::InstallTorchFireTest(
        [](const Sprite& s) { return typeid(s) == typeid(FakeTorchFire); });
    auto* branch = Place<FacilityWoodBrunch>(300, 215);
    const RefObjId id = branch->GetId();
    Step();
    FakeWeapon knife;
    // A hit that is not fire is taken but does not set the branch burning.
    EXPECT_TRUE(branch->OnDammaged(&knife, 1));
    Step();
    EXPECT_FALSE(branch->IsBurning());
    EXPECT_TRUE(branch->IsVisible());

    FakeTorchFire fire;
    branch->OnDammaged(&fire, 1);
    EXPECT_EQ(Played(), std::vector<std::string>{"fire2"});
    size_t flames = 0;
    std::set<uint64_t> seen;
    for (int frame = 0; frame < 30; ++frame) {
        Step();
        // Burning hides the branch on even frames and shows it on odd ones.
        EXPECT_EQ(branch->IsVisible(), frame % 2 == 1);
        std::vector<Sprite*> found;
        map_->CollectSpritesByType(found, typeid(FacilityWoodBrunch::Fire), true, false);
        for (Sprite* s : found) {
            // Serials count each flame once however many frames it lives.
            if (seen.insert(s->GetSerial()).second) {
                ++flames;
                // New flames appear within 30 pixels of x 300 and up to 128 pixels above y 215.
                EXPECT_GE(s->GetX(), 270.0);
                EXPECT_LE(s->GetX(), 330.0);
                EXPECT_LE(s->GetY(), 215.0);
                EXPECT_GE(s->GetY(), 215.0 - 128.0);
            }
        }
    }
    EXPECT_GE(flames, 14u);
    // A second touch starts a second generator that outlives the branch.
    branch->OnDammaged(&fire, 1);
    // The second touch plays the fire sound again.
    EXPECT_EQ(Played(), std::vector<std::string>{"fire2"});
    Step(29);
    EXPECT_FALSE(branch->IsRemoved());
    Step();
    // Removed exactly 60 frames after the first touch: 30 in the loop, then 29, then one more.
    EXPECT_TRUE(branch->IsRemoved());
    Step();
    EXPECT_FALSE(InMap(id));
    Step(60); // the second generator spawns nothing around the gone branch
    EXPECT_EQ(Count<FacilityWoodBrunch::Fire>(), 0u);
}

TEST_F(FacilitiesTest, InvisibleBlockSetsPartyMembersSixteenPixelsToItsSide) {
    auto* block = Place<InvisibleBlock>(300, 215);
    // The constructor shifts the block by (8, 1).
    EXPECT_DOUBLE_EQ(block->GetX(), 308.0);
    EXPECT_DOUBLE_EQ(block->GetY(), 216.0);
    // Groups 12 and 13 both contain 4 and are moved; group 8 does not and stays.
    Walker* left = AddWalker(303, 216, 4 | 8);
    Walker* player = AddWalker(308, 216, kPlayer);
    Walker* stranger = AddWalker(306, 216, kMover);
    Step(2);
    EXPECT_FALSE(block->IsVisible());
    EXPECT_EQ(block->GetUpdateLayer(), 2);
    // The walker left of x 308 goes to 308 - 16 = 292; the one at 308 goes to 308 + 16 = 324.
    EXPECT_DOUBLE_EQ(left->GetX(), 292.0);
    EXPECT_DOUBLE_EQ(player->GetX(), 324.0);
    EXPECT_DOUBLE_EQ(stranger->GetX(), 306.0);
    EXPECT_DOUBLE_EQ(player->GetY(), 216.0);
}

TEST_F(FacilitiesTest, BarrierTakesLowerCaseColoursAndFadesOutOnClear) {
    const std::pair<std::u16string, int32_t> colours[] = {
        {u"white", 0}, {u"blue", 1}, {u"green", 2}, {u"red", 3}, {u"Red", 0}};
    for (const auto& [name, value] : colours) {
        EXPECT_EQ(Place<MagicBarrier>(0, 0, Params({{u"color", name}}))->GetColour(), value);
    }
    auto* barrier =
        Place<MagicBarrier>(300, 215, Params({{u"color", u"blue"}, {u"identity_name", u"障壁"}}));
    EXPECT_EQ(barrier->GetIdentityName(), u"障壁");
    // A barrier starts at alpha 200.
    EXPECT_EQ(barrier->GetAlpha(), 200);
    const RefObjId id = barrier->GetId();
    Step(12);
    // Twelve frames end on the fourth image, and the thirteenth wraps to the first.
    EXPECT_EQ(Shown(*barrier), u"魔法障壁_青#3");
    Step();
    EXPECT_EQ(Shown(*barrier), u"魔法障壁_青#0"); // it loops
    barrier->ReceiveShortCommand(u"close", ThreeTypesHolder());
    barrier->ReceiveShortCommand(u"clear", ThreeTypesHolder());
    Step(10);
    // The second clear does not restart the fade: 19 frames after the first take 200 down to 10,
    // 10 a frame.
    barrier->ReceiveShortCommand(u"clear", ThreeTypesHolder());
    Step(9);
    EXPECT_EQ(barrier->GetAlpha(), 10);
    EXPECT_FALSE(barrier->IsRemoved());
    Step();
    EXPECT_EQ(barrier->GetAlpha(), 0);
    // Alpha 0 marks it removed; it leaves the map one frame later.
    EXPECT_TRUE(barrier->IsRemoved());
    Step();
    EXPECT_FALSE(InMap(id));
}

TEST_F(FacilitiesTest, ToiletFloorShowsTheImageOfItsFloorAndNoneWithoutOne) {
    // Floor "3" shows image #2, the floor number less one.
    auto* third = Place<ToiletFloorBlock>(100, 215, Params({{u"floor", u"3"}}));
    auto* none = Place<ToiletFloorBlock>(200, 215);
    Step();
    EXPECT_EQ(Shown(*third), u"トイレ床#2");
    EXPECT_DOUBLE_EQ(third->GetZ(), -0.0001);
    EXPECT_EQ(third->GetAlpha(), 160);
    EXPECT_EQ(none->GetFloor(), 0);
    // Without a floor the floor is 0 and no image handle is set.
    EXPECT_EQ(none->GetImageHandle(), -1);
}

} // namespace
