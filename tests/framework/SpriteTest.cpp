/*
 * Checks the Sprite against a character, "figure", that each test registers. The checks cover
 * picking frames by animation name and index, timing animations with a counter, and mirroring and
 * rotating part points and hit rectangles with scale and direction. They also cover saving and
 * restoring blend and brightness around a draw, traced through the headless call log. The rest
 * covers caching a reread file with its own pictures, serial numbers, id callbacks, start hooks
 * run in order, and giving pictures up when a reread fails.
 */
#include "WorldFixture.h"

#include "data/DXLCache.h"

#include <cmath>

namespace {

using writers::CharacterSource;

// Definition 0: an 8 x 6 picture with geometry; 1: a 4 x 4 picture; 2: no picture (P < N).
CharacterSource Figure() {
    CharacterSource s;
    // Three definitions but only two pictures, so definition 2 keeps no picture.
    s.definitions.resize(3);
    auto& d = s.definitions[0];
    d.originX = 2;
    d.originY = -3;
    // Body rectangle as left, top, width, height relative to the origin; with origin (2, -3) and
    // scale 2 it covers x 96 to 111 and y 38 to 49 around (100, 50), right and bottom inclusive.
    d.bodyRects[0] = {-4, -3, 8, 6};
    d.partPoints[0] = {1, -2};
    d.partAngles[0] = 0.5;
    d.flags = 3;
    s.pictures = {World::Solid(8, 6, 0xFF0000), World::Solid(4, 4, 0x00FF00)};
    // The animation 歩き shows definitions 0 and 1; 無画像 shows only definition 2, which has no
    // picture.
    s.animations = {{u"歩き", {0, 1}, {}}, {u"無画像", {2}, {}}};
    return s;
}

class SpriteTest : public World {
protected:
    void SetUp() override {
        World::SetUp();
        figure_ = Register(u"figure", Figure());
        // Every test starts with sprite_ bound to the freshly registered character.
        sprite_.SetCharacter(figure_);
    }
    SpriteCharacter* figure_ = nullptr;
    TestSprite sprite_;
};

TEST_F(SpriteTest, SetImageSelectsFramesWithinTheAnimation) {
    // Index 1 of 歩き is definition 1, the 4 x 4 picture.
    EXPECT_TRUE(sprite_.SetImage(u"歩き", 1));
    EXPECT_EQ(sprite_.GetCurrentDefinition(), figure_->GetDefinition(1));
    EXPECT_EQ(sprite_.GetCurrentDefinition()->image.width, 4);
    // Past the frames: false, the picture stays.
    EXPECT_FALSE(sprite_.SetImage(u"歩き", 2));
    EXPECT_EQ(sprite_.GetCurrentDefinition(), figure_->GetDefinition(1));
    // A definition without a picture is selected but reports false.
    EXPECT_FALSE(sprite_.SetImage(u"無画像", 0));
    EXPECT_EQ(sprite_.GetImageHandle(), -1);
    // An empty animation name clears the current definition rather than throwing, unlike an
    // unknown name.
    EXPECT_FALSE(sprite_.SetImage(u"", 0));
    EXPECT_EQ(sprite_.GetCurrentDefinition(), nullptr);
    EXPECT_THROW(sprite_.SetImage(u"走り", 0), AnimationInformationTable::NotFoundException);
}

TEST_F(SpriteTest, ASpriteWithoutACharacterShowsNothingAndPlaysOn) {
    // Made where its character row is missing: the sprite draws nothing, moves and animates.
    TestSprite orphan;
    orphan.SetX(10);
    const size_t linesBefore = GameLogLines().size();
    EXPECT_FALSE(orphan.SetImage(u"歩き", 0));
    EXPECT_EQ(orphan.GetCurrentDefinition(), nullptr);
    EXPECT_EQ(orphan.GetImageHandle(), -1);
    int32_t counter = 0;
    // With no character, each animation query reports its end, so a caller waiting for the end
    // never stalls.
    EXPECT_TRUE(orphan.Animate(u"歩き", counter, 3, true)) << "no pictures: always at the end";
    EXPECT_TRUE(orphan.AnimateLoop(u"歩き", counter, 3));
    EXPECT_TRUE(orphan.IsAnimationEnd(u"歩き", 0));
    std::array<WorldRect, 2> body;
    std::array<WorldRect, 4> attack;
    EXPECT_FALSE(orphan.GetWorldHitRects(body, attack));
    orphan.Draw(0, 0, 0, 0, 1.0, 0.0, orphan.GetImageHandle(), 1, 0);
    EXPECT_EQ(orphan.GetX(), 10);
    // One line names the sprite, however often it asks.
    const std::vector<std::string> lines = GameLogLines();
    ASSERT_EQ(lines.size(), linesBefore + 1);
    EXPECT_NE(lines.back().find("キャラクターがありません("), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find("TestSprite, animation=\"歩き\")"), std::string::npos)
        << lines.back();
}

TEST_F(SpriteTest, AnimateShowsEachPictureForItsFrames) {
    // 3 frames per picture on a two-picture animation.
    const int expectedDefinition[] = {0, 0, 0, 1, 1, 1};
    int32_t counter = 0;
    // The counter advances by one per call and the picture index is counter / 3. Calls 0 to 2 show
    // definition 0, calls 3 to 5 show definition 1, and the end comes once the counter reaches 6.
    for (int frame = 0; frame < 6; ++frame) {
        const bool end = sprite_.Animate(u"歩き", counter, 3, true);
        EXPECT_EQ(sprite_.GetCurrentDefinition(), figure_->GetDefinition(expectedDefinition[frame]))
            << frame;
        EXPECT_EQ(end, frame == 5) << frame;
        EXPECT_EQ(counter, frame + 1);
    }
    EXPECT_TRUE(sprite_.IsAnimationEnd(u"歩き", 2));
    EXPECT_FALSE(sprite_.IsAnimationEnd(u"歩き", 1));
    counter = 4;
    // With false as the last argument the counter stays where it is.
    sprite_.Animate(u"歩き", counter, 3, false);
    EXPECT_EQ(counter, 4);
    // A rate of 0 shows one picture a frame instead of dividing by zero.
    counter = 1;
    EXPECT_TRUE(sprite_.Animate(u"歩き", counter, 0, false));
    EXPECT_EQ(sprite_.GetCurrentDefinition(), figure_->GetDefinition(1));
}

TEST_F(SpriteTest, PartsAndHitRectanglesAreMirroredWhenFacingLeft) {
    sprite_.SetImage(u"歩き", 0);
    sprite_.SetX(100);
    sprite_.SetY(50);
    sprite_.SetScale(2.0);
    double x = 0, y = 0;
    // Part 0 before mirroring and rotation.
    sprite_.GetPartPosition(0, x, y); // (origin + head) x 2 = (6, -10)
    EXPECT_EQ(x, 106.0);
    EXPECT_EQ(y, 40.0);
    std::array<WorldRect, 2> body;
    std::array<WorldRect, 4> attack;
    ASSERT_TRUE(sprite_.GetWorldHitRects(body, attack));
    // Left (-4 + 2) x 2 = -4 and top (-3 - 3) x 2 = -12 from (100, 50); the size 16 x 12 ends at
    // 111 and 49.
    EXPECT_EQ(body[0], (WorldRect{96, 38, 111, 49}));

    sprite_.SetDirection(1);
    sprite_.GetPartPosition(0, x, y);
    EXPECT_EQ(x, 93.0); // mirrored, one pixel further left
    EXPECT_EQ(y, 40.0);
    sprite_.GetWorldHitRects(body, attack);
    // The edges reflect around x = 100: 200 - 111 = 89 and 200 - 96 = 104.
    EXPECT_EQ(body[0], (WorldRect{89, 38, 104, 49}));

    sprite_.SetDirection(0);
    sprite_.SetAngle(M_PI / 2);
    sprite_.GetPartPosition(0, x, y);
    // The offset (6, -10) turned by a quarter turn becomes (10, 6), giving (110, 56).
    EXPECT_NEAR(x, 110.0, 1e-9);
    EXPECT_NEAR(y, 56.0, 1e-9);
    sprite_.GetWorldHitRects(body, attack); // the angle is not applied to rectangles
    EXPECT_EQ(body[0], (WorldRect{96, 38, 111, 49}));
    // A part index the definition does not have yields the sprite's own x.
    sprite_.GetPartPosition(7, x, y);
    EXPECT_EQ(x, 100.0);

    // Attached with a mirrored angle to a left-facing owner.
    TestSprite hand;
    sprite_.SetDirection(1);
    sprite_.SetAngle(0.25);
    hand.AttachToPart(sprite_, 0, true, true, true);
    EXPECT_EQ(hand.GetDirection(), 1);
    // The owner's 0.25 and the part's 0.5 sum to 0.75, which the left-facing owner mirrors to 3π -
    // 0.75.
    EXPECT_NEAR(hand.GetAngle(), 3 * M_PI - 0.75, 1e-12);
    sprite_.GetPartPosition(0, x, y);
    EXPECT_EQ(hand.GetX(), x);
    sprite_.SetImage(u"", 0);
    hand.AttachToPart(sprite_, 0, false, true, true);
    // With no current definition there is no part to follow: angle and place fall to zero.
    EXPECT_EQ(hand.GetAngle(), 0.0);
    EXPECT_EQ(hand.GetX(), 0.0);
}

TEST_F(SpriteTest, DrawSetsAndRestoresBlendAndBrightness) {
    sprite_.SetImage(u"歩き", 0);
    const int handle = sprite_.GetImageHandle();
    const std::string draw =
        "DrawImageRotatedAbout(10,20,3,4,1,0," + std::to_string(handle) + ",1,0)";
    struct Case {
        const char* what;
        uint8_t alpha;
        std::array<uint8_t, 3> bright;
        int savedMode, savedParam;
        std::vector<std::string> calls;
    };
    // Each case lists the exact calls expected in order. A zero alpha draws nothing. Any other
    // draw reads the blend mode first and restores it afterwards. Full brightness is reset only
    // when it was changed.
    const Case cases[] = {
        {"alpha 0", 0, {255, 255, 255}, 0, 0, {}},
        {"opaque, no blending",
         255,
         {255, 255, 255},
         0,
         0,
         {"GetDrawBlendMode()", draw, "SetDrawBlendMode(0,0)"}},
        {"opaque over blending",
         255,
         {255, 255, 255},
         2,
         100,
         {"GetDrawBlendMode()", "SetDrawBlendMode(0,0)", draw, "SetDrawBlendMode(2,100)"}},
        {"half",
         128,
         {255, 255, 255},
         0,
         0,
         {"GetDrawBlendMode()", "SetDrawBlendMode(1,128)", draw, "SetDrawBlendMode(0,0)"}},
        {"dimmed",
         255,
         {255, 255, 254},
         0,
         0,
         {"GetDrawBlendMode()", "SetDrawBright(255,255,254)", draw, "SetDrawBlendMode(0,0)",
          "SetDrawBright(255,255,255)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The blend state in force before the draw, which the sprite must put back.
        SetDrawBlendMode(c.savedMode, c.savedParam);
        sprite_.SetAlpha(c.alpha);
        sprite_.SetBright(c.bright[0], c.bright[1], c.bright[2]);
        kit::headless::RecordCalls(
            {"GetDrawBlendMode", "SetDrawBlendMode", "SetDrawBright", "DrawImageRotatedAbout"});
        sprite_.Draw(10, 20, 3, 4, 1.0, 0.0, handle, 1, 0);
        kit::headless::StopRecording();
        EXPECT_EQ(kit::headless::TakeCallLog(), c.calls);
    }
    // No picture: nothing at all.
    kit::headless::RecordCalls({"*"});
    sprite_.SetAlpha(255);
    sprite_.Draw(10, 20, 3, 4, 1.0, 0.0, -1, 1, 0);
    kit::headless::StopRecording();
    EXPECT_TRUE(kit::headless::TakeCallLog().empty());

    // Failures are logged and drawing goes on.
    SetDrawBlendMode(2, 100);
    sprite_.SetBright(1, 2, 3);
    kit::headless::FailCall("SetDrawBlendMode");
    kit::headless::FailCall("SetDrawBright");
    kit::headless::FailCall("GetDrawBlendMode");
    sprite_.Draw(10, 20, 3, 4, 1.0, 0.0, handle, 1, 0);
    kit::headless::ClearFailures();
    // Each failing call logs one line and the draw still runs through its later steps.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "error: Sprite::Draw GetDrawBlendMode error",
                              "error: Sprite::Draw SetDrawBright error 1",
                              "error: Sprite::Draw SetDrawBlendMode error 3",
                              "error: Sprite::Draw SetDrawBright error 2",
                          }));
}

TEST_F(SpriteTest, AFileReadTwiceIsCachedOnceWithPicturesOfItsOwn) {
    const size_t cached = DXLCache::Count();
    SpriteCharacter again;
    ASSERT_TRUE(again.Read(u"figure.chr"));
    // The file's data is cached once, yet the second character gets picture handles of its own.
    EXPECT_EQ(DXLCache::Count(), cached);
    EXPECT_GE(again.GetDefinition(0)->image.handle, 0);
    EXPECT_NE(again.GetDefinition(0)->image.handle, figure_->GetDefinition(0)->image.handle);
    EXPECT_EQ(again.GetDefinition(1)->image.width, 4);
    // P below N: the definitions past the pictures have none.
    EXPECT_EQ(again.GetDefinition(2)->image.handle, -1);
}

void CountId(RefObjId, void* context) {
    // Counts each id callback through the int that the context points to.
    ++*static_cast<int*>(context);
}

class StagedSprite : public TestSprite {
public:
    void InitOnStage() override { trace->push_back('I'); }
    std::string* trace = nullptr;
};

TEST_F(SpriteTest, SerialsIdCallbacksAndStartHooks) {
    TestSprite a, b;
    // Each sprite made takes the next serial.
    EXPECT_EQ(b.GetSerial(), a.GetSerial() + 1);

    int calls = 0;
    // An unset id is reported as none without calling back; each SetId afterwards calls back once.
    EXPECT_TRUE(a.GetId(&CountId, &calls).IsNone());
    EXPECT_EQ(calls, 0);
    a.SetId({5, 6});
    a.SetId({7, 8});
    EXPECT_EQ(calls, 2);

    std::string trace;
    StagedSprite s;
    s.trace = &trace;
    s.onUpdate = [&](TestSprite&) { trace.push_back('U'); };
    s.AddStartHook(
        1, [](Sprite*, void* t) { static_cast<std::string*>(t)->push_back('1'); }, &trace);
    s.AddStartHook(
        0, [](Sprite*, void* t) { static_cast<std::string*>(t)->push_back('0'); }, &trace);
    s.Step();
    s.Step();
    // The order-0 hook runs before InitOnStage and the order-1 hook after it, all on the first
    // step only. The update then runs on each of the two steps.
    EXPECT_EQ(trace, "0I1UU");
    EXPECT_TRUE(s.IsStarted());
}

// A character read again gives up its old pictures first, also when the new read fails.
TEST_F(SpriteTest, ARereadThatFailsStillReleasesTheOldPictures) {
    SpriteCharacter* c = Register(u"figure", Figure());
    const int32_t old = c->GetDefinition(0)->image.handle;
    ASSERT_GE(old, 0);
    EXPECT_THROW(c->Read(u"missing.chr"), SpriteCharacter::FileNotExistException);
    // The old picture's handle is gone even though the new read threw.
    EXPECT_EQ(GetGraphSize(old, nullptr, nullptr), -1) << "released";
    EXPECT_EQ(c->GetDefinition(0), nullptr);
}

} // namespace
