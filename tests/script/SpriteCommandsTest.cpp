/*
 * Tests the sprite-side script commands with Puppet, a scripted mover that runs its script on
 * every update while its event is on and records the picture indexes it shows and the short
 * commands it receives. Stage builds a scenario map that holds script "s" and any extra entries,
 * with a chip named "goal" and a four-picture "walk" character. Put then adds sprites that use
 * that character. Most tests call Frame once so that new sprites go live before any script runs.
 * Run starts the event and steps whole map frames, while StartScript followed by DoTFCmd runs a
 * single step. JumpCommands writes one labelled block per case and checks whether it ended on the
 * next, yes or no statement.
 */
#include "../characters/PlainHeroine.h"
#include "ItemTestSupport.h"
#include "ScenarioFixture.h"
#include "characters/Heroine.h"
#include "data/GameFlagDef.h"
#include "framework/InstanceGenerator.h"
#include "framework/SceneChange.h"
#include "framework/SpriteGeneratorInfo.h"
#include "items/ItemBase.h"
#include "script/SmoothMove.h"
#include "script/TFCommandMoverCommon.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using Statements = std::vector<std::u16string>;

// A scripted sprite that runs its script every frame once its event started, and notes what
// it shows and receives.
class Puppet : public Mover, public TFCommandMoverCommon, public InstanceGenerator {
public:
    // When the value is a SpriteGeneratorInfo, the Puppet copies its params and generating sprite,
    // which the generate test reads back. Any other value leaves params empty and generatingSprite
    // null.
    explicit Puppet(RefObj<SendValue> value = {}) {
        if (auto* info = dynamic_cast<CommonUse::SpriteGeneratorInfo*>(value.Get())) {
            params = info->params;
            generatingSprite = info->generatingSprite;
        }
    }
    // Runs one script step per update, but only between StartEvent and EndEvent; the control test
    // reads the running flag to see that an event ended.
    void Update() override {
        if (running) {
            DoTFCmd();
        }
    }
    // Records the index before delegating, so shown lists every picture in call order, including
    // pictures the test sets directly.
    bool SetImage(const std::u16string& animation, uint32_t index) override {
        shown.push_back(static_cast<int>(index));
        return Mover::SetImage(animation, index);
    }
    void StartEvent(const std::u16string& key, const std::u16string& label) override {
        running = true;
        StartScript(key, label);
    }
    void EndEvent() override { running = false; }
    void ReceiveShortCommand(const std::u16string& command,
                             const ThreeTypesHolder& parameter) override {
        // Records each command as command=parameter, so a command sent without a parameter shows
        // as "hello=".
        received.push_back(command + u"=" + parameter.GetString());
    }

    bool running = false;
    std::vector<int> shown;
    std::vector<std::u16string> received;
    ParamMap params;
    Sprite* generatingSprite = nullptr;
};

// A second class lets commands name a target by class without also matching Puppet itself.
class OtherPuppet : public Puppet {};

// The player heroine of the tests.
class TestHeroine : public PlainHeroine, public InstanceGenerator {
public:
    TestHeroine() : PlainHeroine(true) {}
};

// The factory registered for Puppet, so #generate_sprite can pass its value to the constructor.
// The new Puppet is wrapped through its InstanceGenerator base.
RefObj<InstanceGenerator> MakePuppet(RefObj<SendValue> value) {
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(new Puppet(value)));
}

// True when any line of the game log contains text; the whole log is scanned.
bool GameLogContains(const std::string& text) {
    for (const std::string& line : GameLogLines()) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Joins statements with a double backslash followed by CR LF, so the tests depend on the separator
// being accepted with a line break after it.
writers::TextEntry Entry(const std::u16string& name, const Statements& statements) {
    std::u16string body;
    for (size_t i = 0; i < statements.size(); ++i) {
        body += (i == 0 ? u"" : u"\\\\\r\n") + statements[i];
    }
    return {name, body};
}

class SpriteCommands : public ScenarioWorld {
protected:
    void SetUp() override {
        ScenarioWorld::SetUp();
        InstanceGenerator::Initialize();
        // Only Puppet gets a custom factory; the other classes are registered without one.
        InstanceGenerator::Register<Puppet>(u"Puppet", &MakePuppet);
        InstanceGenerator::Register<OtherPuppet>(u"OtherPuppet");
        InstanceGenerator::Register<TestHeroine>(u"TestHeroine");
        // The item commands make items by id.
        LoadTestItemIds({u"A", u"B", u"C"});
        RegisterTestItemCharacter();
        UseSceneWithoutHud();
    }
    void TearDown() override {
        ForgetTestItems();
        PartyList.clear();
        // Cleared because some tests set the start script and target of the scene change.
        SceneChangeState = SceneChangeStateRecord();
        ScenarioWorld::TearDown();
    }

    // A scenario map whose store holds the script "s" and the entries given, with the "walk"
    // character (4 pictures, "歩く") registered.
    MapScenarioCommon* Stage(const Statements& script, std::vector<writers::TextEntry> extra = {}) {
        extra.push_back(Entry(u"s", script));
        // The chip "goal" shows at column 5, row 0 of layer 4.
        writers::MapSource source = EmptyMap(8, 8, 5);
        source.cells[4 * 8 * 8 + 5] = {3, 0};
        // Naming the chip lets the approach and camera commands find it as "goal".
        source.namedChips.push_back({u"goal", {3, 0}});
        map_ = MakeScenarioMap(source, u"0/0/2000/600", extra);
        writers::CharacterSource walk;
        for (int i = 0; i < 4; ++i) {
            walk.definitions.emplace_back();
            walk.definitions.back().partPoints[1] = {2, -6}; // Body
            walk.definitions.back().partAngles[1] = 0.5;
            // Each of the four pictures gets a different solid colour.
            walk.pictures.push_back(Solid(8, 8, 0x102030 * (i + 1)));
        }
        walk.animations.push_back({u"歩く", {0, 1, 2, 3}, {}});
        // Kept in character_ so that Put can give every new sprite this character.
        character_ = Register(u"walk", walk);
        Frame(map_); // the map's first run only starts it
        return map_;
    }
    // Adds the sprite at depth 0.5 with the staged character; Stage must have run first, or
    // character_ is still null.
    template <class T = Puppet> T* Put(double x = 0, double y = 0) {
        T* sprite = Add<T>(map_, x, y, 0.5);
        sprite->SetCharacter(character_);
        return sprite;
    }
    // Starts the script on the sprite and runs the map the given number of frames.
    void Run(TFCommandMoverCommon& scripted, int frames, const std::u16string& label = u"") {
        scripted.StartEvent(u"s", label);
        for (int i = 0; i < frames; ++i) {
            Frame(map_);
        }
    }

    MapScenarioCommon* map_ = nullptr;
    SpriteCharacter* character_ = nullptr;
};

// Each case starts from a new target with angle pi/2 (90 degrees), alpha 128, x 10, y 20 and scale
// 2. Relative 90 gives pi. Relative -190 gives -100 degrees, which wraps once to 260. Absolute
// alpha 300 keeps 300 & 255 = 44. Relative alpha -300 gives -172, which is clamped to 0.
// "Absolute" with a capital is not matched, so x 5 adds to 10 and gives 15.
TEST_F(SpriteCommands, SetSpriteConditionChangesOnlyWhatIsGiven) {
    struct Case {
        const char* what;
        std::u16string statement;
        double angle;
        int alpha;
        double x;
    };
    const double pi = M_PI;
    const Case cases[] = {
        {"relative rotate from 90 degrees", u"mode\\=relative\\,rotate\\=90", pi, 128, 10},
        {"relative rotate below 0 wraps once", u"mode\\=relative\\,rotate\\=-190", 260 * pi / 180,
         128, 10},
        {"absolute rotate is not wrapped", u"rotate\\=450", 450 * pi / 180, 128, 10},
        {"relative alpha is clamped", u"mode\\=relative\\,alpha\\=-300", pi / 2, 0, 10},
        {"absolute alpha keeps its low eight bits", u"alpha\\=300", pi / 2, 44, 10},
        {"a capital Absolute works relatively", u"mode\\=Absolute\\,x\\=5", pi / 2, 128, 15},
        {"relative x alone moves x only", u"mode\\=relative\\,x\\=-4", pi / 2, 128, 6},
    };
    Statements script;
    for (size_t i = 0; i < std::size(cases); ++i) {
        script.push_back(u"L" + FromUtf8(std::to_string(i)));
        script.push_back(u"#set_sprite_condition\\:target_class_name\\=OtherPuppet\\," +
                         cases[i].statement);
        // The "#unknown" after each block marks where the script should stop: one DoTFCmd must
        // leave the script on it.
        script.push_back(u"#unknown\\:n\\=1");
    }
    Stage(script);
    Puppet* self = Put();
    Frame(map_);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each case uses a fresh target, which is removed at the end of the iteration so the class
        // name matches only one sprite.
        auto* target = Put<OtherPuppet>(10, 20);
        target->SetAngle(pi / 2);
        target->SetAlpha(128);
        target->SetScale(2.0);
        Frame(map_); // the target goes live
        self->StartScript(u"s", u"L" + FromUtf8(std::to_string(i)));
        self->DoTFCmd();
        EXPECT_NEAR(target->GetAngle(), cases[i].angle, 1e-9) << cases[i].what;
        EXPECT_EQ(target->GetAlpha(), cases[i].alpha) << cases[i].what;
        EXPECT_EQ(target->GetX(), cases[i].x) << cases[i].what;
        EXPECT_EQ(target->GetY(), 20.0) << cases[i].what;
        EXPECT_EQ(target->GetScale(), 2.0) << cases[i].what;
        EXPECT_EQ(self->GetCmdInfo().command, u"#unknown") << cases[i].what;
        map_->RemoveSprite(target);
    }
}

// The destination stands at (100, 50) showing picture 0, whose Body point is (2, -6) at angle 0.5.
// Fitting onto Body therefore puts self at (102, 44) with z 0.5 + 0.25 = 0.75 and, with fit_rotate
// 1, an angle of 0.5. The Head case gives a zero offset here, so self lands on (100, 50).
TEST_F(SpriteCommands, FitSpritePartsPutsOneSpriteOnAPartOfAnother) {
    struct Case {
        const char* what;
        std::u16string arguments;
        MapPoint place;
        double angle;
    };
    const Case cases[] = {
        {"on the body, turned with it",
         u"dest_class_name\\=OtherPuppet\\,parts_name\\=Body\\,z\\=0.25\\,fit_rotate\\=1",
         {102, 44, 0.75},
         0.5},
        {"a part name the table lacks means Head",
         u"dest_class_name\\=OtherPuppet\\,parts_name\\=Tail",
         {100, 50, 0.5},
         0.0},
        {"a missing destination changes nothing",
         u"dest_class_name\\=Nobody\\,parts_name\\=Body",
         {7, 7, 0.5},
         0.0},
    };
    Statements script;
    for (size_t i = 0; i < std::size(cases); ++i) {
        script.insert(script.end(),
                      {u"L" + FromUtf8(std::to_string(i)),
                       u"#fit_sprite_parts\\:src_identity_name\\=me\\," + cases[i].arguments,
                       u"#unknown"});
    }
    Stage(script);
    Puppet* self = Put();
    self->SetIdentityName(u"me");
    auto* destination = Put<OtherPuppet>(100, 50);
    destination->SetImage(u"歩く", 0);
    Frame(map_);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Self is put back at (7, 7) with angle 0 before each case, so a case that changes nothing
        // leaves those values.
        self->SetX(7);
        self->SetY(7);
        self->SetAngle(0.0);
        self->StartScript(u"s", u"L" + FromUtf8(std::to_string(i)));
        self->DoTFCmd();
        EXPECT_EQ(self->GetX(), cases[i].place.x) << cases[i].what;
        EXPECT_EQ(self->GetY(), cases[i].place.y) << cases[i].what;
        EXPECT_EQ(self->GetZ(), cases[i].place.z) << cases[i].what;
        EXPECT_EQ(self->GetAngle(), cases[i].angle) << cases[i].what;
        // Each block holds its label, the statement and "#unknown", at indexes 3i, 3i+1 and 3i+2,
        // so index 3i+2 means the step advanced past the fit.
        EXPECT_EQ(self->GetCmdInfo().index, static_cast<int>(3 * i + 2)) << cases[i].what;
    }
}

TEST_F(SpriteCommands, ActionPlaysWaitTimesPicturesLoopTimesAndMovesFromItsSecondFrame) {
    struct Case {
        const char* what;
        std::u16string arguments;
        int frames; // the frame in which the next statement becomes current
        std::vector<int> shown;
        double x;
    };
    // Wait 3 shows each of the 4 pictures for 3 frames, which gives 12 frames per loop; loop 2
    // doubles that to 24.
    const std::vector<int> once = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3};
    std::vector<int> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    // With x_add 2 the sprite moves in frames 2 to 4, three moves of 2, which gives x 6. In the
    // approach case, five moves of 16 bring it to 80 in frame 6, and the test expects the action
    // to end there on the goal chip's cell although loop 9 remains.
    const Case cases[] = {
        {"wait 3, 4 pictures, loop 2", u"wait\\=3\\,loop\\=2", 24, twice, 0},
        {"pinpoint shows one picture for one frame", u"pinpoint\\=2\\,total_frame\\=1", 1, {2}, 0},
        {"x_add moves from the second frame", u"x_add\\=2", 4, {0, 1, 2, 3}, 6},
        {"total_frame cuts the animation", u"total_frame\\=2", 2, {0, 1}, 0},
        {"a wait of 0 shows one picture a frame", u"wait\\=0", 4, {0, 1, 2, 3}, 0},
        {"it ends on the cell of the approach chip",
         u"x_add\\=16\\,loop\\=9\\,approach_target_chip_def_name\\=goal",
         6,
         {0, 1, 2, 3, 0, 1},
         80},
    };
    Statements script;
    for (size_t i = 0; i < std::size(cases); ++i) {
        script.push_back(u"L" + FromUtf8(std::to_string(i)));
        script.push_back(u"#action\\:animation_name\\=歩く\\," + cases[i].arguments);
        script.push_back(u"#unknown\\:n\\=1");
    }
    Stage(script);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Puppet* self = Put();
        self->StartEvent(u"s", u"L" + FromUtf8(std::to_string(i)));
        Frame(map_); // live; its first update runs the first step
        // Through frame frames-1 the action must still be current; after the last frame the next
        // statement must be current.
        for (int f = 1; f < c.frames; ++f) {
            EXPECT_EQ(self->GetCmdInfo().command, u"#action") << c.what << " frame " << f;
            Frame(map_);
        }
        EXPECT_EQ(self->GetCmdInfo().command, u"#unknown") << c.what;
        EXPECT_EQ(self->shown, c.shown) << c.what;
        EXPECT_EQ(self->GetX(), c.x) << c.what;
        map_->RemoveSprite(self);
    }
}

// Without a character no picture is shown and each loop ends at once. The statement is still
// current after two frames and is left in the third, having moved 3 in two of them, which gives x
// 6.
TEST_F(SpriteCommands, ActionOnASpriteWithoutACharacterEndsEachLoopAtOnce) {
    Stage({u"#action\\:animation_name\\=走る\\,wait\\=3\\,loop\\=3\\,x_add\\=3",
           u"#unknown\\:n\\=1"});
    Puppet* self = Put();
    self->SetCharacter(nullptr);
    Frame(map_);
    Run(*self, 2);
    EXPECT_EQ(self->GetCmdInfo().command, u"#action");
    Frame(map_);
    EXPECT_EQ(self->GetCmdInfo().command, u"#unknown");
    EXPECT_EQ(self->GetX(), 6.0);
    EXPECT_TRUE(self->shown.empty());
}

TEST_F(SpriteCommands, ActionOnAMissingTargetIsLoggedAndAdvances) {
    Stage({u"#action\\:action_target_class_name\\=Nobody\\,animation_name\\=歩く",
           u"#unknown\\:n\\=1"});
    Puppet* self = Put();
    Frame(map_);
    Run(*self, 1);
    EXPECT_EQ(self->GetCmdInfo().command, u"#unknown");
    EXPECT_TRUE(GameLogContains("#action s : no sprite Nobody"));
}

// A count of 4 takes four steps, with the vertical offset alternating 4, 0, 4, 0, and then leaves
// the script at index 1. A count of 0 at B moves straight on to index 4, the "#unknown" after it,
// and is logged.
TEST_F(SpriteCommands, ShakeScreenAlternatesTheViewOffsetAndEndsAfterCount) {
    Stage({u"#shake_screen\\:count\\=4", u"#unknown", u"B", u"#shake_screen\\:count\\=0",
           u"#unknown"});
    Puppet* self = Put();
    Frame(map_);
    self->StartScript(u"s", u"");
    std::vector<double> offsets;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(self->GetCmdInfo().command, u"#shake_screen");
        self->DoTFCmd();
        offsets.push_back(map_->GetViewOffset().y);
    }
    EXPECT_EQ(offsets, (std::vector<double>{4, 0, 4, 0}));
    EXPECT_EQ(self->GetCmdInfo().index, 1);
    // A count below 1 shakes nothing and goes on.
    self->StartScript(u"s", u"B");
    self->DoTFCmd();
    EXPECT_EQ(self->GetCmdInfo().index, 4);
    EXPECT_EQ(map_->GetViewOffset().y, 0.0);
    EXPECT_TRUE(GameLogContains("#shake_screen s B: a count of 0"));
}

// A statement without the arguments it needs reads them as empty texts: nothing crashes and the
// script goes on. (A flag name the table lacks ends the game, as an unknown item id and an
// animation the character lacks do.)
TEST_F(SpriteCommands, CommandsWithoutTheirArgumentsGoOn) {
    // Gives every command an argument list with nothing in it.
    Statements script;
    for (const char16_t* command :
         {u"#set_sprite_condition", u"#fit_sprite_parts", u"#set_command_mode",
          u"#exit_command_mode", u"#set_command", u"#send_short_command", u"#generate_sprite",
          u"#remove_sprite", u"#shake_screen", u"#party_member_exists", u"#item_exists",
          u"#remove_item", u"#set_camera_pos", u"#generate_excrete_scene"}) {
        script.push_back(std::u16string(command) + u"\\:");
    }
    script.push_back(u"#unknown\\:n\\=1");
    Stage(script);
    Puppet* self = Put();
    self->SetIdentityName(u"me"); // so that the empty identity names no sprite
    Frame(map_);
    // After three frames all fourteen statements must have been passed.
    Run(*self, 3);
    EXPECT_EQ(self->GetCmdInfo().command, u"#unknown");
}

// The glide covers a quarter of the remaining distance each frame. From 0 toward 100 that gives
// 25, then 25 + 0.25 * 75 = 43.75. It stays below 100 until it lands exactly on its thirtieth
// update and is gone after the next frame.
TEST_F(SpriteCommands, SmoothMoveCoversAQuarterAFrameAndLandsInItsThirtiethUpdate) {
    Stage({});
    RefObj<Sprite> glide(new SmoothMove(100.0, 0.0, -0.5));
    map_->AddSprite(glide);
    const RefObjId id = glide.GetId();
    // The map keeps the sprite; the test keeps only its id to check that it was removed.
    glide.Release();
    map_->SetCameraX(0.0);
    std::vector<double> xs;
    for (int i = 0; i < 30; ++i) {
        Frame(map_);
        xs.push_back(map_->GetCamera().x);
    }
    EXPECT_DOUBLE_EQ(xs[0], 25.0);
    EXPECT_DOUBLE_EQ(xs[1], 43.75);
    EXPECT_LT(xs[28], 100.0);
    EXPECT_EQ(xs[29], 100.0);
    Frame(map_);
    EXPECT_FALSE(map_->ContainsSprite(id, true));
}

// Entry t holds A, "#unknown n=2", B and "#unknown n=3" at indexes 0 to 3. The other puppet, sent
// to B, sits at index 3. Self, sent to A, jumps into t at index 1 instead of continuing with "s".
TEST_F(SpriteCommands, SetCommandHandsTheScriptOverAndTheCallerGoesOn) {
    Stage({u"#set_command\\:target_class_name\\=OtherPuppet\\,command_key_name\\=t\\,"
           u"command_label_name\\=B",
           u"#set_command\\:target_class_name\\=Nobody\\,command_key_name\\=t\\,"
           u"command_label_name\\=B",
           u"#set_command\\:target_class_name\\=Puppet\\,command_key_name\\=t\\,"
           u"command_label_name\\=A",
           u"#unknown\\:n\\=1"},
          {Entry(u"t", {u"A", u"#unknown\\:n\\=2", u"B", u"#unknown\\:n\\=3"})});
    Puppet* self = Put();
    auto* other = Put<OtherPuppet>();
    Frame(map_);
    Run(*self, 1);
    // The other's script moved, its state did not; the missing target was logged; naming
    // itself jumped into the other entry.
    EXPECT_EQ(other->GetCmdInfo().scriptKey, u"t");
    EXPECT_EQ(other->GetCmdInfo().index, 3);
    // Only the script moved: the other's event was never started, so it is not running.
    EXPECT_FALSE(other->running);
    EXPECT_TRUE(GameLogContains("#set_command s : no scripted sprite Nobody"));
    EXPECT_EQ(self->GetCmdInfo().scriptKey, u"t");
    EXPECT_EQ(self->GetCmdInfo().index, 1);
}

// The second puppet is found by identity, gets command mode with script t and receives go=7. A
// short command with no target reaches no one. Naming Puppet in #exit_command_mode ends self's own
// event, which leaves it at index 4.
TEST_F(SpriteCommands, ControlCommandsFindTheirTargetsByClassOrIdentity) {
    Stage({u"#set_command_mode\\:target_identity_name\\=second\\,command_key_name\\=t",
           u"#send_short_command\\:target_identity_name\\=second\\,command\\=go\\,parameter\\=7",
           u"#send_short_command\\:command\\=lost",
           u"#exit_command_mode\\:target_class_name\\=Puppet", u"#unknown"},
          {Entry(u"t", {u"#unknown"})});
    Puppet* self = Put();
    auto* second = Put<OtherPuppet>();
    second->SetIdentityName(u"second");
    Frame(map_);
    Run(*self, 1);
    EXPECT_TRUE(second->running);
    EXPECT_EQ(second->GetCmdInfo().scriptKey, u"t");
    EXPECT_EQ(second->received, (std::vector<std::u16string>{u"go=7"}));
    EXPECT_FALSE(self->running); // it ended its own event
    EXPECT_EQ(self->GetCmdInfo().index, 4);
}

// The first statement's params text holds three pairs. The test expects two entries, with hp
// keeping the 10 from its first pair and "eq2" read as 2. The second sprite is based on the other
// puppet at (100, 50) and is expected at (105, 50), z 0.5 + 0.25 = 0.75, owned by that base.
// "Nothing" queues no sprite.
TEST_F(SpriteCommands, GenerateSpritePlacesAndNamesWhatItCreates) {
    Stage({u"#generate_sprite\\:class_name\\=Puppet\\,add_x\\=5\\,identity_name\\=made\\,"
           u"params\\= hp eq 10 / speed eq2/hp eq 3",
           u"#send_short_command\\:target_identity_name\\=made\\,command\\=hello",
           u"#generate_sprite\\:class_name\\=Puppet\\,position_base_class_name\\=OtherPuppet\\,"
           u"add_x\\=5\\,add_z\\=0.25",
           u"#generate_sprite\\:class_name\\=Nothing", u"#unknown"});
    Puppet* self = Put();
    auto* base = Put<OtherPuppet>(100, 50);
    Frame(map_);
    Run(*self, 1);
    // Two sprites are queued, not yet live; the next Frame adds them.
    ASSERT_EQ(map_->GetQueuedCount(), 2u);
    Frame(map_);
    // The live list is in drawing order: find them by their names.
    std::vector<Puppet*> made(2);
    for (const SpriteBox& box : map_->GetLiveList()) {
        // typeid matches the exact class only, so OtherPuppet is skipped, and self is skipped by
        // pointer.
        if (typeid(*box.sprite) == typeid(Puppet) && box.sprite != self) {
            auto* puppet = static_cast<Puppet*>(box.sprite);
            made[puppet->GetIdentityName() == u"made" ? 0 : 1] = puppet;
        }
    }
    ASSERT_TRUE(made[0] && made[1]);
    // Without a base the add values are not used.
    EXPECT_EQ(made[0]->GetX(), 0.0);
    EXPECT_EQ(made[0]->GetIdentityName(), u"made");
    EXPECT_EQ(made[0]->params.size(), 2u);
    EXPECT_EQ(made[0]->params.at(u"hp").GetInt(), 10);
    EXPECT_EQ(made[0]->params.at(u"speed").GetInt(), 2);
    EXPECT_EQ(made[0]->generatingSprite, self);
    EXPECT_EQ(made[0]->received, (std::vector<std::u16string>{u"hello="}));
    EXPECT_EQ(made[1]->GetX(), 105.0);
    EXPECT_EQ(made[1]->GetY(), 50.0);
    EXPECT_EQ(made[1]->GetZ(), 0.75);
    EXPECT_EQ(made[1]->GetOwner(), base);
    EXPECT_TRUE(made[1]->params.empty());
    EXPECT_TRUE(GameLogContains("#generate_sprite s : Nothing makes no sprite"));
}

// An empty class name removes nothing. The named sprite is only marked: the next statement still
// reaches it in the same step, and it is gone after the following frame.
TEST_F(SpriteCommands, RemoveSpriteTakesTheNamedSpriteAtTheNextRun) {
    Stage({u"#remove_sprite\\:class_name\\=", u"#remove_sprite\\:class_name\\=OtherPuppet",
           u"#set_sprite_condition\\:target_class_name\\=OtherPuppet\\,x\\=9", u"#unknown"});
    Puppet* self = Put();
    auto* other = Put<OtherPuppet>();
    Frame(map_);
    Run(*self, 1);
    EXPECT_EQ(other->GetX(), 9.0); // still live in this call
    const RefObjId id = other->GetId();
    Frame(map_);
    EXPECT_FALSE(map_->ContainsSprite(id, true));
    EXPECT_TRUE(map_->ContainsSprite(self->GetId(), true));
}

// Each case runs from its label and ends on "#unknown" with n saying which way it went.
struct JumpCase {
    const char* what;
    std::u16string statement;
    std::u16string way; // the n of the "#unknown" reached
};

class JumpCommands : public SpriteCommands {
protected:
    // Writes seven statements per case: label Ln, the statement, "#unknown n=next", label Yn,
    // "#unknown n=yes", label Nn and "#unknown n=no". setUp runs after self is put and before the
    // Frame that makes its sprites live.
    void Check(const std::vector<JumpCase>& cases, const std::function<void()>& setUp = {}) {
        Statements script;
        for (size_t i = 0; i < cases.size(); ++i) {
            const std::u16string n = FromUtf8(std::to_string(i));
            script.insert(script.end(),
                          {u"L" + n, cases[i].statement, u"#unknown\\:n\\=next", u"Y" + n,
                           u"#unknown\\:n\\=yes", u"N" + n, u"#unknown\\:n\\=no"});
        }
        Stage(script);
        Puppet* self = Put();
        if (setUp) {
            setUp();
        }
        Frame(map_);
        for (size_t i = 0; i < cases.size(); ++i) {
            self->StartScript(u"s", u"L" + FromUtf8(std::to_string(i)));
            self->DoTFCmd();
            EXPECT_EQ(self->GetCmdInfo().command, u"#unknown") << cases[i].what;
            EXPECT_EQ(self->GetCmdInfo().arguments.at(u"n").GetString(), cases[i].way)
                << cases[i].what;
        }
    }
};

// Game flag "Opening" is set to 1 and its gallery flag to 2. The test expects the gallery test to
// take the not-on way for 2, and expects a case without not_exists to fall through to next.
TEST_F(JumpCommands, FlagsAndPartyChooseTheWay) {
    const auto flag = [](const std::u16string& name, int i) {
        const std::u16string n = FromUtf8(std::to_string(i));
        return u"#" + name + u"\\:flag_name\\=Opening\\,exists\\=Y" + n + u"\\,not_exists\\=N" + n;
    };
    std::vector<JumpCase> cases = {
        {"game flag 1 is on", flag(u"flag_exists", 0), u"yes"},
        {"gallery flag 2 is not on", flag(u"gallery_flag_exists", 1), u"no"},
        {"without not_exists it advances",
         u"#gallery_flag_exists\\:flag_name\\=Opening\\,exists\\=Y2", u"next"},
        {"a member of the class", u"#party_member_exists\\:class_name\\=TestHeroine\\,exists\\=Y3",
         u"yes"},
        {"no member of the class",
         u"#party_member_exists\\:class_name\\=Puppet\\,exists\\=Y4\\,not_exists\\=N4", u"no"},
    };
    Check(cases, [this] {
        const int32_t id = CommonUse::GetGameFlagDef()->GetFlagID(u"Opening");
        GameFlags[id] = 1;
        GalleryFlags[id] = 2;
        RefObj<Sprite> heroine(new TestHeroine);
        map_->AddSprite(heroine);
        PartyList.push_back(heroine.CastToHeroine());
    });
}

// Only one A is owned. A/B fails because B is missing, while "A / A" succeeds, so the spaces are
// trimmed and one owned A satisfies both names. C without not_exists falls through.
TEST_F(JumpCommands, ItemExistsCountsEachListedName) {
    const std::vector<JumpCase> cases = {
        {"A/B with A owned",
         u"#item_exists\\:item_class_name\\=A/B\\,exists\\=Y0\\,not_exists\\=N0", u"no"},
        {"A/A with one A owned",
         u"#item_exists\\:item_class_name\\=A / A\\,exists\\=Y1\\,not_exists\\=N1", u"yes"},
        {"C alone, not owned, no not_exists", u"#item_exists\\:item_class_name\\=C\\,exists\\=Y2",
         u"next"},
    };
    Check(cases, [this] {
        TestHeroine* heroine = Put<TestHeroine>();
        heroine->AddItem(nullptr, nullptr, nullptr, RefObj<ItemBase>(new ItemBase(u"A")));
    });
}

// Each case starts from a heroine holding A, B, A and A. The default removes only the first A, a
// value of All removes every A, and add_item puts C at the end.
TEST_F(SpriteCommands, RemoveItemTakesTheFirstOrEveryMatchAndAddItemAppends) {
    struct Case {
        const char* what;
        std::u16string statement;
        std::vector<std::u16string> left;
    };
    const Case cases[] = {
        {"One removes the first match", u"#remove_item\\:item_class_name\\=A", {u"B", u"A", u"A"}},
        {"any other value removes all",
         u"#remove_item\\:item_class_name\\=A\\,value\\=All",
         {u"B"}},
        {"add_item appends", u"#add_item\\:item_class_name\\=C", {u"A", u"B", u"A", u"A", u"C"}},
    };
    Statements script;
    for (size_t i = 0; i < std::size(cases); ++i) {
        script.insert(script.end(),
                      {u"L" + FromUtf8(std::to_string(i)), cases[i].statement, u"#unknown"});
    }
    Stage(script);
    Puppet* self = Put();
    Frame(map_);
    for (const Case& c : cases) {
        auto* heroine = new TestHeroine;
        RefObj<Sprite> keep(heroine);
        for (const char16_t* id : {u"A", u"B", u"A", u"A"}) {
            heroine->AddItem(nullptr, nullptr, nullptr, RefObj<ItemBase>(new ItemBase(id)));
        }
        // The pointer difference gives the case's index, which selects its label.
        self->StartScript(u"s", u"L" + FromUtf8(std::to_string(&c - cases)));
        self->DoTFCmd();
        std::vector<std::u16string> left;
        for (const RefObj<ItemBase>& item : heroine->GetItemList()) {
            left.push_back(item.Get()->GetId());
        }
        EXPECT_EQ(left, c.left) << c.what;
    }
}

// With capacity 2, the first callback runs for each item added and the second for each refusal:
// three adds give 2 added, and the fourth counts 1 refused. In the down mode an add is refused
// even with capacity 10.
TEST_F(SpriteCommands, HeroineItemListRefusesPastCapacityAndEndsOnAnEmptyHandle) {
    Stage({});
    TestHeroine* heroine = Put<TestHeroine>();
    heroine->SetItemCapacity(2);
    int added = 0;
    int refused = 0;
    const auto count = [](void* c) { ++*static_cast<int*>(c); };
    for (int i = 0; i < 3; ++i) {
        heroine->AddItem(count, nullptr, &added, RefObj<ItemBase>(new ItemBase(u"A")));
    }
    heroine->AddItem(nullptr, count, &refused, RefObj<ItemBase>(new ItemBase(u"A")));
    EXPECT_EQ(added, 2);
    EXPECT_EQ(refused, 1);
    // Down: refused whatever the room.
    heroine->SetItemCapacity(10);
    heroine->SetActionMode(Heroine::kHp0Down1);
    heroine->AddItem(count, count, &refused, RefObj<ItemBase>(new ItemBase(u"A")));
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(heroine->GetItemList().size(), 2u);
    // A removed item stays alive until her update ends.
    ItemBase* first = heroine->GetItemList().front().Get();
    RefObj<ItemBase> watch = heroine->GetItemList().front();
    // Removing the same item twice leaves one item; watch holds a reference to the removed item.
    heroine->RemoveItem(first);
    heroine->RemoveItem(first);
    EXPECT_EQ(heroine->GetItemList().size(), 1u);
    // An empty handle throws WorldEnded and writes the AddItem failure to the game log.
    EXPECT_THROW(heroine->AddItem(nullptr, nullptr, nullptr, RefObj<ItemBase>()), WorldEnded);
    EXPECT_TRUE(GameLogContains("AddItem 所持アイテムへの追加に失敗"));
}

// The heroine at (200, 300) picks up the scene's start script in her first frame. The camera sits
// at 300 - 80 = 220 and at depth 0.5 - 0.5 = 0. Her action of total_frame 2 moves her 3 in its
// second frame, to 203, and the set_flag after it runs in that same frame. EndEvent returns her to
// standing and the map mode to -1.
TEST_F(SpriteCommands, HeroineEventHoldsTheMapModeAndHerActionEndsIntoTheNextStatement) {
    Stage({u"A", u"#action\\:animation_name\\=歩く\\,total_frame\\=2\\,x_add\\=3",
           u"#set_flag\\:flag_name\\=Opening\\,value\\=1", u"#unknown\\:n\\=1"});
    const int32_t opening = CommonUse::GetGameFlagDef()->GetFlagID(u"Opening");
    TestHeroine* heroine = Put<TestHeroine>(200, 300);
    SceneChangeState.startScriptKey = u"s";
    SceneChangeState.startScriptLabel = u"A";
    Frame(map_); // her start starts the scene's start script
    EXPECT_EQ(heroine->GetActionMode(), Heroine::kCommandModeExecuting);
    EXPECT_EQ(map_->GetMapMode(), 0x814);
    EXPECT_EQ(heroine->GetSpriteGroup(), 14);
    // Her camera is on her: (200, 300 - 80) within the limits, z her z - 0.5.
    EXPECT_EQ(map_->GetCamera().y, 220.0);
    EXPECT_EQ(map_->GetCamera().z, 0.0);
    EXPECT_EQ(GameFlags[opening], 0);
    // In the frame her action ends, the base command after it runs too.
    Frame(map_);
    EXPECT_EQ(heroine->GetX(), 203.0);
    EXPECT_EQ(GameFlags[opening], 1);
    EXPECT_EQ(heroine->GetCmdInfo().command, u"#unknown");
    heroine->EndEvent();
    EXPECT_EQ(heroine->GetActionMode(), Heroine::kStand);
    EXPECT_EQ(map_->GetMapMode(), -1);
    EXPECT_EQ(heroine->GetSpriteGroup(), 13);
}

// Any other scripted sprite ends the frame with its last shake: the flag waits a frame.
TEST_F(SpriteCommands, AnotherSpritesLastShakeEndsItsFrame) {
    Stage({u"#shake_screen\\:count\\=1", u"#set_flag\\:flag_name\\=Opening\\,value\\=1",
           u"#unknown\\:n\\=1"});
    const int32_t opening = CommonUse::GetGameFlagDef()->GetFlagID(u"Opening");
    Puppet* self = Put();
    Frame(map_);
    Run(*self, 1);
    EXPECT_EQ(GameFlags[opening], 0);
    Frame(map_);
    EXPECT_EQ(GameFlags[opening], 1);
}

// The target "Other" does not name the heroine's class, so she does not start the script and the
// map mode stays -1.
TEST_F(SpriteCommands, StartScriptOfTheSceneChangeGoesOnlyToItsTarget) {
    Stage({u"#unknown"});
    SceneChangeState.startScriptKey = u"s";
    SceneChangeState.startScriptTarget = u"Other";
    TestHeroine* heroine = Put<TestHeroine>();
    Frame(map_);
    EXPECT_NE(heroine->GetActionMode(), Heroine::kCommandModeExecuting);
    EXPECT_EQ(map_->GetMapMode(), -1);
}

// Case A sets x to 300 and the test expects y unchanged. Case B queues a glide to her x 400 plus
// 100, which reaches 500 after 30 runs. Case C names no chip on the map, so it is logged and the
// script moves on.
TEST_F(SpriteCommands, SetCameraPosSetsOrGlides) {
    Stage({u"A", u"#set_camera_pos\\:absolute_x\\=300\\,relative_y\\=9", u"#unknown\\:n\\=1", u"B",
           u"#set_camera_pos\\:relative_x\\=100", u"#unknown\\:n\\=1", u"C",
           u"#set_camera_pos\\:target_chip_def_name\\=nowhere", u"#unknown\\:n\\=1", u"D",
           u"#set_camera_pos\\:target_chip_def_name\\=goal\\,relative_z\\=1", u"#unknown\\:n\\=1"});
    TestHeroine* heroine = Put<TestHeroine>(400, 300);
    PlayerHeroine = nullptr; // a member: her camera does not follow her
    Frame(map_);
    const MapPoint before = map_->GetCamera();
    heroine->StartScript(u"s", u"A");
    heroine->DoTFCmd();
    EXPECT_EQ(map_->GetCamera().x, 300.0);
    EXPECT_EQ(map_->GetCamera().y, before.y);
    heroine->StartScript(u"s", u"B");
    heroine->DoTFCmd();
    EXPECT_EQ(map_->GetQueuedCount(), 1u); // a glide to (500, 300, 0)
    for (int i = 0; i < 30; ++i) {
        map_->Run();
    }
    EXPECT_EQ(map_->GetCamera().x, 500.0);
    heroine->StartScript(u"s", u"C");
    heroine->DoTFCmd();
    EXPECT_EQ(heroine->GetCmdInfo().command, u"#unknown");
    EXPECT_TRUE(GameLogContains("#set_camera_pos s C: the map has no chip nowhere"));
    // To the chip's bottom-left pixel, at depth relative_z - 0.5.
    heroine->StartScript(u"s", u"D");
    heroine->DoTFCmd();
    for (int i = 0; i < 30; ++i) {
        map_->Run();
    }
    // The goal chip sits at column 5, row 0, which the test expects as the point (80, 15).
    EXPECT_EQ(map_->GetCamera().x, 80.0);
    EXPECT_EQ(map_->GetCamera().y, 15.0);
    EXPECT_EQ(map_->GetCamera().z, 0.5);
}

} // namespace
