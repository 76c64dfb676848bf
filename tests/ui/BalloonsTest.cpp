/*
 * Tests the two info balloons on a headless scenario map. The attention balloon parses its flag
 * condition text and bobs. On a new press of the check key, while the heroine stands inside its
 * attack rectangle, it sets flags and starts her script event. The status balloon cycles through
 * the heroine's critical meters. BalloonsTest builds an 8 x 8 map that has flags A and B and a
 * script label, registers the "info" and "body" characters, and adds a balloon or a waiting
 * heroine on request. Each Frame runs the map once, so a test sets flags, keys and modes before
 * the call and reads visibility, position or counter after it.
 */
#include "../characters/PlainHeroine.h"
#include "ScenarioFixture.h"

#include "characters/Heroine.h"
#include "framework/CommonUse.h"
#include "framework/InstanceGenerator.h"
#include "ui/InfoAttentionBalloon.h"
#include "ui/InfoStatusBalloon.h"
#include "ui/StatusMeter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kCheckKey = 0x2F; // V, the check key of the default configuration

// A player whose body is a 12 x 36 figure standing on her foot point, touching.
class BodyHeroine : public PlainHeroine {
public:
    BodyHeroine() : PlainHeroine(true) {
        // The "body" character only exists after RegisterCharacters in SetUp has run, so a
        // BodyHeroine can be built only after that.
        SetCharacter(SpriteCharacterRegistry::Get(u"body"));
        SetImage(u"立ち", 0);
    }
};

class BalloonsTest : public ScenarioWorld {
protected:
    void SetUp() override {
        ScenarioWorld::SetUp();
        // Set before the map is made, so the flags A and B exist when Flag looks up their ids.
        extraFlags_ = u"\\\\#define\\:flag_name\\=A\\,event_class_name\\=\\\\"
                      u"#define\\:flag_name\\=B\\,event_class_name\\=";
        RegisterCharacters();
        // The script table gives the balloons a script "test_script" with the label "*label",
        // which Balloon names as the event to start.
        map_ = MakeScenarioMap(EmptyMap(8, 8, 5), u"0/0/2000/600",
                               {{u"test_script", u"*label\\\\#wait\\:count\\=100"}});
        // The default key configuration makes kCheckKey the check key that the attention balloon
        // polls.
        CommonUse::SetDefaultKeyConfig();
        InstanceGenerator::Initialize();
        UseSceneWithoutHud(); // the players here build no HUD of their own
        map_->Run();          // the map's first run
    }
    void TearDown() override {
        // PlayerHeroine is a global; clearing it keeps it from pointing into this test's map once
        // the map is torn down.
        PlayerHeroine = nullptr;
        // Keys set through the headless keyboard would otherwise stay down into the next test.
        kit::headless::ReleaseAllKeys();
        ScenarioWorld::TearDown();
    }

    // "info" with the balloon pictures (the attention balloon reaches 30 pixels above and 14
    // below its place, as the sample data's does) and "body" with the heroine's figure.
    static void RegisterCharacters() {
        writers::CharacterSource info;
        // Each call adds one definition, its picture and a one-frame animation whose frame number
        // is that definition's index, so names and definitions stay in step.
        auto add = [&info](const std::u16string& name, SpriteRect attack) {
            SpriteGeometry d;
            d.attackRects[0] = attack;
            // Only a rectangle with a width gets nonzero flags; the five meter pictures get an
            // empty rectangle and no flags.
            d.flags = attack.width > 0 ? 0x0A : 0;
            info.animations.push_back({name, {static_cast<int16_t>(info.definitions.size())}, {}});
            info.definitions.push_back(d);
            info.pictures.push_back(Solid(16, 16, 0xE04040));
        };
        // Placed at (100, 100), this rectangle spans x 90 to 110 and y 70 to 114.
        add(u"イベントアテンション", {-10, -30, 20, 44});
        for (const char16_t* name : {u"吹き出し_hp", u"吹き出し_渇き", u"吹き出し_空腹",
                                     u"吹き出し_尿意", u"吹き出し_便意"}) {
            add(name, {});
        }
        Register(u"info", info);
        writers::CharacterSource body;
        SpriteGeometry d;
        // With her foot point at (100, 110), her body spans x 94 to 106 and y 74 to 110, which
        // lies inside the balloon's rectangle.
        d.bodyRects[0] = d.attackRects[0] = {-6, -36, 12, 36};
        d.flags = 0x0B;
        body.definitions.push_back(d);
        body.pictures.push_back(Solid(12, 36, 0x4040E0));
        body.animations.push_back({u"立ち", {0}, {}});
        Register(u"body", body);
    }

    static short& Flag(const char16_t* name) {
        // Returns a reference into GameFlags indexed by the flag's id, so a test can both set and
        // read a flag.
        return GameFlags[static_cast<size_t>(CommonUse::GetGameFlagDef()->GetFlagID(name))];
    }
    InfoAttentionBalloon* Balloon(bool once, const std::u16string& flagCase,
                                  const std::u16string& flagSet = u"", double x = 100) {
        // The arguments are the first-time-only switch, the condition for showing, the flags to
        // set on a check, and the script and label to start.
        auto* balloon =
            new InfoAttentionBalloon(once, flagCase, flagSet, u"test_script", u"*label");
        balloon->SetX(x);
        balloon->SetY(100);
        // The returned raw pointer is used while the map holds the sprite.
        map_->AddSprite(RefObj<Sprite>(balloon));
        return balloon;
    }
    // Waiting where she is put; a test sets the mode the balloon sees.
    BodyHeroine* Player(double x = 100, double y = 110) {
        auto* heroine = new BodyHeroine;
        heroine->SetX(x);
        heroine->SetY(y);
        heroine->SetActionMode(Heroine::kWait);
        map_->AddSprite(RefObj<Sprite>(heroine));
        heroine->ResetStatus();
        return heroine;
    }
    // The balloons update in layer 0, before her.
    void Frame() { map_->Run(); }

    MapScenarioCommon* map_ = nullptr;
};

TEST_F(BalloonsTest, FlagTextsParseIntoPairsAndAPieceWithoutEqRejectsTheText) {
    struct Case {
        std::u16string text;
        bool valid;
        std::vector<std::pair<std::u16string, bool>> pairs;
    };
    // The cases show that surrounding spaces, tabs and line ends are skipped and that "and" joins
    // pairs. A value other than 1 parses as off ("B eq 2" gives B off). A piece without "eq", or
    // the "=" form, rejects the whole text.
    const Case cases[] = {
        {u"", true, {}},
        {u"A eq 1", true, {{u"A", true}}},
        {u"A eq 1 and B eq 0", true, {{u"A", true}, {u"B", false}}},
        {u" \tA eq  1 \r\n", true, {{u"A", true}}},
        {u"B eq 2", true, {{u"B", false}}},
        {u"A eq 1 and B", false, {}},
        {u"A=1", false, {}},
    };
    for (const Case& c : cases) {
        std::vector<InfoAttentionBalloon::FlagPair> pairs;
        // Each rejected text writes exactly one log line and a valid one writes none, so the count
        // before the call is the reference.
        const size_t logged = LogLines().size();
        EXPECT_EQ(InfoAttentionBalloon::ParseFlagCondition(c.text, pairs), c.valid)
            << ToUtf8(c.text);
        EXPECT_EQ(LogLines().size(), logged + (c.valid ? 0 : 1)) << ToUtf8(c.text);
        if (!c.valid) {
            continue;
        }
        ASSERT_EQ(pairs.size(), c.pairs.size()) << ToUtf8(c.text);
        for (size_t i = 0; i < pairs.size(); ++i) {
            EXPECT_EQ(pairs[i].flagId, CommonUse::GetGameFlagDef()->GetFlagID(c.pairs[i].first));
            EXPECT_EQ(pairs[i].on, c.pairs[i].second);
        }
    }
    // A balloon of a rejected row never shows.
    InfoAttentionBalloon* broken = Balloon(false, u"A eq 1 and B");
    Flag(u"A") = 1;
    Frame();
    EXPECT_FALSE(broken->IsValid());
    EXPECT_FALSE(broken->IsVisible());
}

TEST_F(BalloonsTest, TheConditionShowsTheBalloonWhileAIsOnAndBIsNotAndFirstTimeOnlyKeepsItsAnswer) {
    InfoAttentionBalloon* everyFrame = Balloon(false, u"A eq 1 and B eq 0");
    InfoAttentionBalloon* once = Balloon(true, u"A eq 1 and B eq 0", u"", 300);
    struct Step {
        short a, b;
        bool shown;
    };
    // The first-time-only balloon keeps the answer of its first update: shown.
    const Step steps[] = {{1, 0, true}, {0, 0, false}, {1, 1, false}, {1, 2, true}, {0, 1, false}};
    for (const Step& step : steps) {
        Flag(u"A") = step.a;
        Flag(u"B") = step.b;
        Frame();
        EXPECT_EQ(everyFrame->IsVisible(), step.shown) << step.a << " " << step.b;
        EXPECT_TRUE(once->IsVisible()) << step.a << " " << step.b;
    }
    // Here the first update finds A off, so this first-time-only balloon stays hidden after A
    // turns on.
    InfoAttentionBalloon* hiddenForGood = Balloon(true, u"A eq 1");
    Flag(u"A") = 0;
    Frame();
    Flag(u"A") = 1;
    Frame();
    EXPECT_FALSE(hiddenForGood->IsVisible());
}

TEST_F(BalloonsTest, TheBalloonBobsOverEighteenFrames) {
    InfoAttentionBalloon* balloon = Balloon(false, u"");
    std::vector<double> ys;
    // Nineteen samples cover one whole eighteen-frame turn plus the first frame of the next.
    for (int i = 0; i < 19; ++i) {
        Frame();
        ys.push_back(balloon->GetY());
    }
    EXPECT_DOUBLE_EQ(ys[0], 100.0); // sin 0
    // The phase advances 20 degrees a frame, which makes eighteen frames a full 360, and the swing
    // checked here is one pixel.
    EXPECT_NEAR(ys[1], 100.0 + std::sin(20 * std::numbers::pi / 180), 1e-9);
    EXPECT_GT(ys[8], ys[1]);          // down over the first half turn
    EXPECT_NEAR(ys[17], 100.0, 1e-9); // back after a whole turn
    EXPECT_NEAR(ys[18], 100.0, 1e-9); // and the next turn starts at sin 0
}

TEST_F(BalloonsTest, ANewPressOfTheCheckKeyWhileStandingOnTheBalloonSetsTheFlagsAndStartsHerEvent) {
    Balloon(false, u"", u"A eq 1 and B eq 0");
    // B starts at 1 so that the check visibly writes its "B eq 0".
    Flag(u"B") = 1;
    BodyHeroine* heroine = Player(100, 110);
    // Held since before the balloon was made: its latch waits for a release.
    kit::headless::SetKey(kCheckKey, true);
    // Standing inside the rectangle is not enough while the key's latch still waits for a release.
    heroine->SetActionMode(Heroine::kStand);
    Frame();
    EXPECT_NE(heroine->GetActionMode(), Heroine::kCommandModeExecuting);
    EXPECT_EQ(Flag(u"A"), 0);
    kit::headless::SetKey(kCheckKey, false);
    // One frame with the key up clears the latch.
    heroine->SetActionMode(Heroine::kWait);
    Frame();
    kit::headless::SetKey(kCheckKey, true);
    // The new press comes while she is walking, which still counts as a check.
    heroine->SetActionMode(Heroine::kMove);
    Frame();
    EXPECT_EQ(heroine->GetActionMode(), Heroine::kCommandModeExecuting);
    EXPECT_EQ(heroine->GetCmdInfo().scriptKey, u"test_script");
    EXPECT_EQ(heroine->GetCmdInfo().label, u"*label");
    EXPECT_EQ(Flag(u"A"), 1);
    EXPECT_EQ(Flag(u"B"), 0);
    ASSERT_FALSE(heroine->calls.empty());
    EXPECT_EQ(heroine->calls.back(), std::make_pair(std::string("Stand"), true))
        << "she shows her stand picture first";
}

TEST_F(BalloonsTest, TheCheckKeyDoesNothingWhileJumpingOrAwayFromTheBalloonOrWhenHeldIntoIt) {
    struct Case {
        const char* what;
        int32_t mode;
        double x;
        bool releasedFirst;
    };
    // In the "away" case, x = 140 puts her body at x 134 to 146, clear of the balloon's x 90 to
    // 110.
    const Case cases[] = {
        {"jumping", Heroine::kJump, 100, true},
        {"squatting", Heroine::kSquat, 100, true},
        {"away", Heroine::kStand, 140, true},
        {"held while walking in", Heroine::kMove, 100, false},
    };
    for (const Case& c : cases) {
        InfoAttentionBalloon* balloon = Balloon(false, u"", u"A eq 1");
        Flag(u"A") = 0;
        // She starts outside the rectangle, so in the last case the key is already down before she
        // reaches the balloon.
        BodyHeroine* heroine = Player(140, 110);
        kit::headless::SetKey(kCheckKey, !c.releasedFirst);
        Frame();
        heroine->SetActionMode(c.mode);
        heroine->SetX(c.x);
        kit::headless::SetKey(kCheckKey, true);
        Frame();
        EXPECT_NE(heroine->GetActionMode(), Heroine::kCommandModeExecuting) << c.what;
        EXPECT_EQ(Flag(u"A"), 0) << c.what;
        kit::headless::SetKey(kCheckKey, false);
        // Both sprites leave, and one more run clears them, so each case starts on an empty map
        // with the key up.
        map_->RemoveSprite(heroine);
        map_->RemoveSprite(balloon);
        Frame();
    }
}

// A player with her five watched meters and the balloon over her.
class StatusBalloonTest : public BalloonsTest {
protected:
    void SetUp() override {
        BalloonsTest::SetUp();
        heroine_ = Player(200, 300);
        std::vector<StatusMeter*> meters;
        // meters_ keeps the five meters alive, and the balloon is given raw pointers to them in
        // kind order.
        for (int32_t kind = StatusMeter::HitPoints; kind <= StatusMeter::Bowel; ++kind) {
            meters_.push_back(std::make_unique<StatusMeter>(kind, heroine_));
            meters.push_back(meters_.back().get());
        }
        balloon_ = new InfoStatusBalloon(heroine_, meters);
        map_->AddSprite(RefObj<Sprite>(balloon_));
        // One run lets the balloon take its first state before a test changes her status.
        Frame();
        heroine_->SetActionMode(Heroine::kWait); // she stays where the test puts her
    }
    // The kind shown in each of n frames.
    std::vector<int32_t> Shown(int n) {
        std::vector<int32_t> kinds;
        for (int i = 0; i < n; ++i) {
            Frame();
            kinds.push_back(balloon_->GetShownKind());
        }
        return kinds;
    }
    static int Count(const std::vector<int32_t>& kinds, int32_t kind, size_t from, size_t to) {
        // Counts the kind in the half-open range [from, to) of the per-frame samples.
        return static_cast<int>(std::count(kinds.begin() + static_cast<long>(from),
                                           kinds.begin() + static_cast<long>(to), kind));
    }

    BodyHeroine* heroine_ = nullptr;
    std::vector<std::unique_ptr<StatusMeter>> meters_;
    InfoStatusBalloon* balloon_ = nullptr;
};

TEST_F(StatusBalloonTest, NothingCriticalHidesIt) {
    EXPECT_EQ(Shown(1)[0], InfoStatusBalloon::kNoneShown);
    EXPECT_FALSE(balloon_->IsVisible());
    // The edges: hit points at a quarter and the bladder just under three quarters.
    heroine_->SetHitPoints(25);
    heroine_->SetBladder(74);
    EXPECT_EQ(Shown(1)[0], InfoStatusBalloon::kNoneShown);
}

TEST_F(StatusBalloonTest, OneCriticalMeterShowsThroughoutAboveHerHead) {
    heroine_->SetHitPoints(20);
    // Water at 30 is not critical, so hit points are the only kind shown.
    heroine_->SetWater(30);
    heroine_->SetDirection(1);
    const std::vector<int32_t> kinds = Shown(150);
    EXPECT_EQ(Count(kinds, StatusMeter::HitPoints, 0, 150), 150);
    EXPECT_TRUE(balloon_->IsVisible());
    EXPECT_EQ(balloon_->GetX(), 200);
    // The balloon sits 80 pixels above her foot point (300 - 80), just in front of her in z,
    // facing her way, and updates in layer 2.
    EXPECT_EQ(balloon_->GetY(), 220);
    EXPECT_DOUBLE_EQ(balloon_->GetZ(), heroine_->GetZ() - 0.0001);
    EXPECT_EQ(balloon_->GetDirection(), 1);
    EXPECT_EQ(balloon_->GetUpdateLayer(), 2);
}

TEST_F(StatusBalloonTest, TwoCriticalMetersAlternateEverySeventyFiveFramesAndFiveEveryThirty) {
    heroine_->SetHitPoints(20);
    heroine_->SetBladder(80);
    // From the start of a cycle (in the frame it first shows, it also runs in layer 2).
    do {
        // Waits for a cycle boundary so that the 150 samples line up with the meter turns.
        Frame();
    } while (balloon_->GetCounter() != 0);
    std::vector<int32_t> kinds = Shown(150);
    EXPECT_EQ(Count(kinds, StatusMeter::HitPoints, 0, 75), 75);
    EXPECT_EQ(Count(kinds, StatusMeter::Bladder, 75, 150), 75);

    heroine_->SetWater(10);
    heroine_->SetFood(10);
    heroine_->SetBowel(90);
    // The first 150 samples were two 75-frame turns, so this call also starts at a cycle boundary.
    // With all five meters critical, each gets 30 frames in kind order, the first from frame 0 to
    // 29.
    kinds = Shown(150);
    for (int32_t kind = StatusMeter::HitPoints; kind <= StatusMeter::Bowel; ++kind) {
        const auto at = static_cast<size_t>((kind - 1) * 30);
        EXPECT_EQ(Count(kinds, kind, at, at + 30), 30) << kind;
    }
}

TEST_F(StatusBalloonTest, DuringAnEventOrWhenDownItShowsNoPictureAndKeepsItsCounter) {
    heroine_->SetHitPoints(20);
    Shown(10);
    ASSERT_NE(balloon_->GetImageHandle(), -1);
    for (int32_t mode : {Heroine::kCommandModeExecuting, Heroine::kHp0Down1, Heroine::kGameOver}) {
        heroine_->SetActionMode(mode);
        // Neither the picture nor the cycle advances in these modes; the counter read before the
        // frame must be unchanged after it.
        const int32_t counter = balloon_->GetCounter();
        Frame();
        EXPECT_EQ(balloon_->GetImageHandle(), -1) << mode;
        EXPECT_EQ(balloon_->GetCounter(), counter) << mode;
    }
}

} // namespace
