// The relief scene started by "#generate_excrete_scene" from a scripted sprite: its fade, its face
// and objects, its "#exit", two scenes at once, a scene removed from outside, scripts that lack
// arguments, a target without a look or without a script, and the falling drop.
#include "characters/ExcreteScene.h"
#include "ReliefWorld.h"
#include "characters/FallingPoop.h"

#include <string>
#include <vector>

namespace {

// Starts a relief scene that runs the 休憩 script from label *場面; StartScene builds that script.
constexpr char16_t kGenerate[] = u"#generate_excrete_scene\\:command_key_name\\=休憩\\,"
                                 u"command_label_name\\=*場面";
// Every scene script in StartScene begins with this action, before the statements under test.
constexpr char16_t kSquat[] = u"#action\\:animation_name\\=しゃがむ\\,pinpoint\\=0";
// A wait long enough that no script reaches its end during a test.
constexpr char16_t kWaitLong[] = u"#wait\\:count\\=1000";

class ExcreteSceneTest : public ReliefWorld {
protected:
    // Registers the relief character, the look that the scenes are expected to find on their
    // target.
    void SetUp() override {
        ReliefWorld::SetUp();
        RegisterText(u"relief", kReliefCharacter);
    }

    // The puppet starts one scene whose script is the squat, then the statements given.
    ExcreteScene* StartScene(const std::vector<std::u16string>& sceneStatements) {
        // The label comes first so the generate command's command_label_name finds it.
        std::vector<std::u16string> scene = {u"*場面", kSquat};
        scene.insert(scene.end(), sceneStatements.begin(), sceneStatements.end());
        // The テスト script generates the scene and waits; the 休憩 script holds the scene's own
        // statements.
        Build({Script(u"テスト", {u"*開始", kGenerate, kWaitLong}), Script(u"休憩", scene)});
        Stage(u"*開始");
        Frames(2); // the puppet makes the scene; the scene comes on stage
        // Returns null if no scene came on stage, which each caller asserts against.
        return First<ExcreteScene>();
    }

    // The scene's hip or head in world pixels.
    static std::pair<double, double> PartOf(const Sprite& scene, int part) {
        double x = 0, y = 0;
        scene.GetPartPosition(part, x, y);
        return {x, y};
    }
};

// The scene's alpha is 10 when StartScene returns and rises 10 per update. Twenty-five samples
// reach 250; the next would be 260 and is held at 255. Twenty-six updates plus the first value
// make 27 samples.
TEST_F(ExcreteSceneTest, FadesInOverTwentySixUpdatesWithItsFaceInTheTargetsLook) {
    ExcreteScene* scene = StartScene({u"#set_face\\:face_name\\=顔\\,fit_parts\\=Head", kWaitLong});
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetCharacter(), FindSpriteCharacter(u"relief"));
    EXPECT_TRUE(scene->IsRunning());
    // Placed on the camera, half a unit nearer than it.
    EXPECT_EQ(scene->GetZ(), map_->GetCamera().z + 0.5);
    std::vector<int> alphas = {scene->GetAlpha()};
    for (int i = 1; i < 27; ++i) {
        Frame(map_);
        alphas.push_back(scene->GetAlpha());
        ExcreteFace* face = scene->GetFace();
        ASSERT_NE(face, nullptr);
        // The face copies the scene's alpha in its own update, a frame behind at most.
        EXPECT_LE(face->GetAlpha(), scene->GetAlpha());
        EXPECT_GE(face->GetAlpha() + 10, scene->GetAlpha());
    }
    std::vector<int> expected;
    for (int a = 10; a <= 250; a += 10) {
        expected.push_back(a);
    }
    expected.push_back(255);
    expected.push_back(255);
    EXPECT_EQ(alphas, expected);
    Frame(map_);
    // One more update lets the face, which runs a frame behind, reach 255 as well.
    EXPECT_EQ(scene->GetFace()->GetAlpha(), 255);
}

TEST_F(ExcreteSceneTest, TheFaceAnimatesHoldsOrStandsStillOnItsPart) {
    struct Case {
        const char16_t* arguments;
        int part; // SpritePartsNameDefClass: Head 0, Hip 6
        std::vector<int> images;
    };
    const Case cases[] = {
        // Four frames an image, then the last image stays.
        {u"\\,wait\\=4\\,fit_parts\\=Head", 0, {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2,
                                                3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4}},
        // A pinpointed image never advances.
        {u"\\,wait\\=2\\,pinpoint\\=3\\,fit_parts\\=Hip", 6, {3, 3, 3, 3, 3, 3}},
        // No wait shows image 0 still; a part the table lacks is the head.
        {u"\\,wait\\=0\\,fit_parts\\=Tail", 0, {0, 0, 0, 0}},
    };
    // With wait=4 over 23 updates, images 0 to 3 take four updates each (16 in all), then image 4
    // holds for the remaining seven.
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.arguments));
        ExcreteScene* scene =
            StartScene({std::u16string(u"#set_face\\:face_name\\=顔") + c.arguments, kWaitLong});
        ASSERT_NE(scene, nullptr);
        ExcreteFace* face = scene->GetFace();
        ASSERT_NE(face, nullptr);
        std::vector<int> images;
        for (size_t i = 0; i < c.images.size(); ++i) {
            Frame(map_);
            // Ten is taken off the shown image before comparing it with the case's list.
            images.push_back(Shown(face) - 10);
        }
        EXPECT_EQ(images, c.images);
        // The face sits exactly on its part's position and reports that part. Tail is not in the
        // table, so the face falls back to part 0.
        EXPECT_EQ(std::pair(face->GetX(), face->GetY()), PartOf(*scene, c.part));
        EXPECT_EQ(face->GetPart(), c.part);
    }
}

// One play is 3 images × 2 updates = 6. With loop=2 the object lives 18 updates, three plays. With
// no loop or loop=-1 it lives one play. auto_delete 0 or 2 keeps it, and alpha=256 makes it start
// at 0.
TEST_F(ExcreteSceneTest, ObjectsPlayTheirLoopsThenGoOrHoldTheirLastImage) {
    struct Case {
        const char16_t* arguments;
        int liveFrames; // -1: it stays
        int firstAlpha;
    };
    // Three images of two frames: one play is six updates.
    const Case cases[] = {
        {u"\\,auto_delete\\=1\\,loop\\=2", 18, 255},
        {u"\\,auto_delete\\=1", 6, 255},
        {u"\\,auto_delete\\=1\\,loop\\=-1", 6, 255},
        {u"\\,auto_delete\\=0\\,loop\\=1", -1, 255},
        {u"\\,auto_delete\\=2", -1, 255},
        {u"\\,auto_delete\\=1\\,alpha\\=256", 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.arguments));
        ExcreteScene* scene =
            StartScene({std::u16string(u"#generate_excrete_object\\:animation_name\\=しずく\\,"
                                       u"animation_wait\\=2\\,fit_parts\\=Hip") +
                            c.arguments,
                        kWaitLong});
        ASSERT_NE(scene, nullptr);
        Frames(2); // the object is made, then comes on stage
        ExcreteObject* object = First<ExcreteObject>();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetAlpha(), c.firstAlpha);
        EXPECT_TRUE(object->IsFollowing());
        // The object starts on the scene's hip, part 6, and follows the scene.
        EXPECT_EQ(std::pair(object->GetX(), object->GetY()), PartOf(*scene, 6));
        // Starting at 1 counts the update in which the object came on stage. The loop stops once
        // the object is gone, or after 40 updates for objects that stay.
        int updates = 1;
        for (; updates < 40 && First<ExcreteObject>(); ++updates) {
            Frame(map_);
        }
        if (c.liveFrames < 0) {
            ASSERT_EQ(First<ExcreteObject>(), object);
            // A kept object holds image 22 once its play is over.
            EXPECT_EQ(Shown(object), 22);
        } else {
            EXPECT_EQ(updates, c.liveFrames);
        }
    }
}

// After #exit the scene stops running and its face goes at once. The object made with
// auto_delete=0 stops following, then scene and object fade together from 255.
TEST_F(ExcreteSceneTest, ExitTakesTheFaceAtOnceAndFadesSceneAndObjectsWhereTheyStand) {
    ExcreteScene* scene =
        StartScene({u"#set_face\\:face_name\\=顔\\,fit_parts\\=Head",
                    u"#generate_excrete_object\\:animation_name\\=しずく\\,animation_wait\\=1\\,"
                    u"fit_parts\\=Hip\\,auto_delete\\=0",
                    u"#wait\\:count\\=3", u"#exit\\:", kWaitLong});
    ASSERT_NE(scene, nullptr);
    for (int i = 0; i < 20 && scene->IsRunning(); ++i) {
        Frame(map_);
    }
    ASSERT_FALSE(scene->IsRunning());
    EXPECT_EQ(scene->GetFace(), nullptr);
    ExcreteObject* object = First<ExcreteObject>();
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(object->IsFollowing());
    EXPECT_EQ(scene->GetAlpha(), 255);
    EXPECT_EQ(object->GetAlpha(), 255);
    const double objectX = object->GetX(), objectY = object->GetY();
    scene->SetX(scene->GetX() + 50); // a scene that moves no longer takes the object along
    for (int i = 1; i <= 26; ++i) {
        Frame(map_);
        // At update 25 the alpha is 255 - 250 = 5. Update 26 would give -5, so it shows 0, and the
        // scene is no longer first on stage.
        ASSERT_EQ(First<ExcreteScene>(), i < 26 ? scene : nullptr) << i;
        EXPECT_EQ(scene->GetAlpha(), 255 - 10 * i > 0 ? 255 - 10 * i : 0);
        EXPECT_EQ(object->GetAlpha(), scene->GetAlpha());
        EXPECT_EQ(std::pair(object->GetX(), object->GetY()), std::pair(objectX, objectY));
    }
    // One more update and the scene, object and face are all off the stage.
    Frame(map_);
    EXPECT_TRUE(Live<ExcreteScene>().empty());
    EXPECT_TRUE(Live<ExcreteObject>().empty());
    EXPECT_TRUE(Live<ExcreteFace>().empty());
}

// Builds two scenes from one script: the first at the default x, the second at show_x 100. The
// second scene's script makes an object and exits after a four-count wait.
TEST_F(ExcreteSceneTest, ObjectsFollowTheFirstSceneAndEitherExitFadesThemAll) {
    Build({Script(u"テスト", {u"*一", kGenerate, kWaitLong, u"*二",
                              u"#generate_excrete_scene\\:command_key_name\\=休憩\\,"
                              u"command_label_name\\=*後\\,show_x\\=100",
                              kWaitLong}),
           Script(u"休憩",
                  {u"*場面", kSquat, kWaitLong, u"*後", kSquat,
                   u"#generate_excrete_object\\:animation_name\\=しずく\\,animation_wait\\=1\\,"
                   u"fit_parts\\=Head\\,auto_delete\\=0",
                   u"#wait\\:count\\=4", u"#exit\\:", kWaitLong})});
    Stage(u"*一");
    Frames(3);
    Stage(u"*二");
    Frames(4); // the second scene's object is on stage
    std::vector<ExcreteScene*> scenes = Live<ExcreteScene>();
    ASSERT_EQ(scenes.size(), 2u);
    // The scene with the smaller x is taken as the first.
    ExcreteScene* first = scenes[0]->GetX() < scenes[1]->GetX() ? scenes[0] : scenes[1];
    ExcreteObject* object = First<ExcreteObject>();
    ASSERT_NE(object, nullptr);
    // The object made by the second scene sits on the first scene's head, part 0, which shows that
    // objects follow the first scene.
    EXPECT_EQ(std::pair(object->GetX(), object->GetY()), PartOf(*first, 0));
    // Updates until the object starts to fade, at most ten times.
    for (int i = 0; i < 10 && object->GetAlpha() == 255; ++i) {
        Frame(map_);
    }
    // The second scene's "#exit" fades the object it made while it follows the first.
    EXPECT_LT(object->GetAlpha(), 255);
    EXPECT_FALSE(object->IsFollowing());
    // The first scene is neither fading nor stopped; only the object faded.
    EXPECT_NE(first->GetFadeState(), Mover::kFadeOut);
    EXPECT_TRUE(first->IsRunning());
}

// Another script removes the scene six counts after making it. The face goes with the scene, while
// the object stays, stops following and keeps its place.
TEST_F(ExcreteSceneTest, ASceneRemovedByAnotherScriptTakesItsFaceAndFreesItsObjects) {
    Build({Script(u"テスト", {u"*開始", kGenerate, u"#wait\\:count\\=6",
                              u"#remove_sprite\\:class_name\\=ExcreteScene", kWaitLong}),
           Script(u"休憩", {u"*場面", kSquat, u"#set_face\\:face_name\\=顔\\,fit_parts\\=Head",
                            u"#generate_excrete_object\\:animation_name\\=しずく\\,"
                            u"animation_wait\\=1\\,fit_parts\\=Hip\\,auto_delete\\=0",
                            kWaitLong})});
    Stage(u"*開始");
    Frames(5);
    ExcreteObject* object = First<ExcreteObject>();
    ASSERT_NE(object, nullptr);
    ASSERT_NE(First<ExcreteFace>(), nullptr);
    ASSERT_TRUE(object->IsFollowing());
    for (int i = 0; i < 10 && First<ExcreteScene>(); ++i) {
        Frame(map_);
    }
    ASSERT_EQ(First<ExcreteScene>(), nullptr);
    // Records where the object stood when the scene went; two more updates must not move it.
    const double x = object->GetX(), y = object->GetY();
    Frames(2);
    EXPECT_EQ(First<ExcreteFace>(), nullptr);
    ASSERT_EQ(First<ExcreteObject>(), object);
    EXPECT_FALSE(object->IsFollowing());
    EXPECT_EQ(std::pair(object->GetX(), object->GetY()), std::pair(x, y));
}

// Six statements each lack one required argument and are logged and skipped. The last #set_face
// has everything it needs, so the face ends on the hip, part 6.
TEST_F(ExcreteSceneTest, StatementsWithoutTheirArgumentsAreLoggedAndSkipped) {
    ExcreteScene* scene = StartScene(
        {u"#set_face\\:wait\\=2\\,fit_parts\\=Head", u"#set_face\\:face_name\\=顔",
         u"#generate_excrete_object\\:animation_wait\\=1\\,fit_parts\\=Hip\\,auto_delete\\=1",
         u"#generate_excrete_object\\:animation_name\\=しずく\\,fit_parts\\=Hip\\,auto_delete\\=1",
         u"#generate_excrete_object\\:animation_name\\=しずく\\,animation_wait\\=1\\,auto_delete\\="
         u"1",
         u"#generate_excrete_object\\:animation_name\\=しずく\\,animation_wait\\=1\\,fit_parts\\="
         u"Hip",
         u"#set_face\\:face_name\\=顔\\,fit_parts\\=Hip", kWaitLong});
    ASSERT_NE(scene, nullptr);
    Frames(10); // each of the scene's own commands takes a frame of its own
    for (const char* missing :
         {"#set_face 休憩 *場面: no \"face_name\"", "#set_face 休憩 *場面: no \"fit_parts\"",
          "#generate_excrete_object 休憩 *場面: no \"animation_name\"",
          "#generate_excrete_object 休憩 *場面: no \"animation_wait\"",
          "#generate_excrete_object 休憩 *場面: no \"fit_parts\"",
          "#generate_excrete_object 休憩 *場面: no \"auto_delete\""}) {
        EXPECT_TRUE(Logged(missing)) << missing;
    }
    // Every object statement lacked an argument, so none of them made an object.
    EXPECT_TRUE(Live<ExcreteObject>().empty());
    ASSERT_NE(scene->GetFace(), nullptr);
    EXPECT_EQ(scene->GetFace()->GetFaceName(), u"顔");
    EXPECT_EQ(scene->GetFace()->GetPart(), 6);
}

// Target Nobody is not on stage. The scene logs that and gets no character, so the scene, its face
// and its object all show image -1.
TEST_F(ExcreteSceneTest, ASceneWithoutALookDrawsNothingAndEndsItsAnimationsAtOnce) {
    Build({Script(u"テスト", {u"*開始",
                              u"#generate_excrete_scene\\:command_key_name\\=休憩\\,"
                              u"command_label_name\\=*場面\\,target_class_name\\=Nobody",
                              kWaitLong}),
           Script(u"休憩", {u"*場面", kSquat, u"#set_face\\:face_name\\=顔\\,fit_parts\\=Head",
                            u"#generate_excrete_object\\:animation_name\\=しずく\\,"
                            u"animation_wait\\=1\\,fit_parts\\=Hip\\,auto_delete\\=1\\,loop\\=2",
                            kWaitLong})});
    Stage(u"*開始");
    Frames(5);
    EXPECT_TRUE(Logged("#generate_excrete_scene テスト *開始: no sprite Nobody"));
    ExcreteScene* scene = First<ExcreteScene>();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetCharacter(), nullptr);
    ExcreteObject* object = First<ExcreteObject>();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Shown(scene), -1);
    EXPECT_EQ(Shown(scene->GetFace()), -1);
    EXPECT_EQ(Shown(object), -1);
    // Three plays of no images: it goes in its third update.
    Frame(map_);
    // After one update the object is still there; the next update removes it.
    EXPECT_EQ(First<ExcreteObject>(), object);
    Frame(map_);
    EXPECT_EQ(First<ExcreteObject>(), nullptr);
}

// A mover that runs no script of its own.
class Bystander : public Mover, public InstanceGenerator {};

// The target is looked up as a scripted sprite: a mover of that class that runs no script counts
// as not found, and the scene shows no one rather than its look.
TEST_F(ExcreteSceneTest, ATargetThatRunsNoScriptCountsAsNotFound) {
    // Registers Bystander so the scene can look it up by the class name in target_class_name.
    InstanceGenerator::Register<Bystander>(u"Bystander");
    Build({Script(u"テスト", {u"*開始",
                              u"#generate_excrete_scene\\:command_key_name\\=休憩\\,"
                              u"command_label_name\\=*場面\\,target_class_name\\=Bystander",
                              kWaitLong}),
           Script(u"休憩", {u"*場面", kSquat, kWaitLong})});
    auto* bystander = new Bystander;
    bystander->SetCharacter(FindSpriteCharacter(u"relief"));
    bystander->SetX(200.0);
    bystander->SetY(kFloorY);
    // Puts a Bystander with the relief look on stage; it still counts as not found because it runs
    // no script.
    map_->AddSprite(RefObj<Sprite>(bystander));
    // One update brings the bystander on stage before the scene is started.
    Frame(map_);
    Stage(u"*開始");
    Frames(2);
    EXPECT_TRUE(Logged("#generate_excrete_scene テスト *開始: no sprite Bystander"));
    ExcreteScene* scene = First<ExcreteScene>();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetCharacter(), nullptr);
}

// 190 equals 0 + 1 + ... + 19, summed over the twenty updates counted from the one that falls by
// 0. The drop is marked removed in the last of them.
TEST_F(ExcreteSceneTest, ADropFallsOneHundredNinetyPixelsInTwentyUpdatesAndGoes) {
    Build({Script(u"テスト",
                  {u"*開始",
                   u"#generate_sprite\\:class_name\\=FallingPoop\\,position_base_class_name\\="
                   u"ReliefPuppet\\,params\\=animation_name eq しずく",
                   kWaitLong})});
    Stage(u"*開始");
    Frame(map_);
    Frame(map_); // the drop comes on stage and falls by 0
    FallingPoop* drop = First<FallingPoop>();
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->GetCharacter(), FindSpriteCharacter(u"relief"));
    EXPECT_EQ(Shown(drop), 20);
    EXPECT_EQ(drop->GetY(), kFloorY);
    Frames(19);
    EXPECT_EQ(drop->GetY(), kFloorY + 190);
    // Marked removed in its twentieth update; the next update takes it off the stage.
    EXPECT_TRUE(drop->IsRemoved());
    Frame(map_);
    EXPECT_EQ(First<FallingPoop>(), nullptr);
}

} // namespace
