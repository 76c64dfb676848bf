// Brigitte in the party line with her wand, her fire balls against walls, the view and targets,
// and her light spell, on a small map with a character of her own made from a text source.
#include "characters/Brigitte.h"
#include "MemberWorld.h"
#include "characters/BrigitteFireBall.h"
#include "characters/BrigitteMagicLight.h"
#include "characters/BrigitteWand.h"
#include "enemies/EnemyInfo.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Figures of 24 x 40 at the feet with the wand in the left hand; the cast's ball leaves on
// image 3, the jump turns on image 1; the wand's tip is 16 pixels over its grip.
constexpr const char* kCharacter = R"(size 24x40
pose p head=0,-34 body=0,-22 hip=0,-14 rhand=-7,-22 lhand=7,-24 rfoot=3,-1 lfoot=-3,-1
anim 立ち
frame pose=p body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11
anim 走る
frame pose=p body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11
anim ジャンプ
frame pose=p body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11
frame pose=p body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11 frameflag=1
anim 立ち攻撃
frame pose=p body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11
frame pose=p body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11
frame pose=p body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11
frame pose=p lhand=10,-28 body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11 frameflag=1
frame pose=p body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11
frame pose=p body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11
anim ジャンプ攻撃1
frame pose=p body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11
frame pose=p body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11 frameflag=1
anim ジャンプ攻撃2
frame pose=p lhand=12,-20 body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11
frame pose=p body1=-6,-36,12,36 attack1=-6,-36,12,36 flags=11 frameflag=1
anim トイレにしゃがむ
frame pose=p flags=0
anim 杖
frame picture=fill size=4x20 colour=8a5a2a anchor=2,16 head=0,-16
anim ファイアボール発生
frame picture=spark size=12x12 colour=ffe070 attack1=-6,-6,12,12 flags=10
frame picture=spark size=12x12 colour=ffc040 attack1=-6,-6,12,12 flags=10
frame picture=spark size=12x12 colour=ffa040 attack1=-6,-6,12,12 flags=10
anim ファイアボール発射
frame picture=ring size=12x12 colour=ff8020 attack1=-6,-6,12,12 flags=10
frame picture=ring size=12x12 colour=ffb040 attack1=-6,-6,12,12 flags=10
anim ファイアボール消滅
frame picture=spark size=12x12 colour=ffd060 attack1=-6,-6,12,12 flags=10
frame picture=spark size=12x12 colour=a04010 attack1=-6,-6,12,12 flags=10
anim 魔法_光
frame picture=ring size=24x24 colour=fff8c0
)";

// Something a ball may hit: an enemy mover that notes the damage, or a sprite that is no mover.
class Target : public Mover {
public:
    bool OnDammaged(Sprite*, int32_t power) override {
        taken.push_back(power);
        return true;
    }
    void Update() override { SetImage(u"立ち", 0); }
    int32_t GetSpriteGroup() const override { return group; }
    std::vector<int32_t> taken;
    int32_t group = 0x88; // Mover | Enemy
};
class Post : public Sprite {
public:
    void Update() override { SetImage(u"立ち", 0); }
    int32_t GetSpriteGroup() const override { return 128; }
};

constexpr int kWallColumn = 30;

class BrigitteTest : public MemberWorld {
protected:
    void SetUp() override {
        MemberWorld::SetUp();
        // A wall on one column above the floor.
        writers::MapSource m = FloorMap();
        for (int r = 0; r < 7; ++r) {
            m.attributes[static_cast<size_t>(r * kColumns + kWallColumn)] = 1;
        }
        SetUpWorld(
            {{u"brigitte", kCharacter}},
            u"\\\\#define\\:flag_name\\=BrigitteDrunkMagicSource\\,event_class_name\\=", m,
            {{u"テスト", u"*トイレ\\\\#action\\:animation_name\\=トイレにしゃがむ\\,wait\\=2\\\\"
                         u"#action\\:animation_name\\=立ち\\,wait\\=2\\\\"}});
        EnemyInfoList.clear();
        EnemyInfo boss;
        boss.id = u"BossBrigitte";
        boss.attackPower = 12.0;
        EnemyInfoList.push_back(boss);
    }
    void TearDown() override {
        EnemyInfoList.clear();
        MemberWorld::TearDown();
    }

    // A ball from a wand at (x, y) facing right, thrown in direction code.
    BrigitteFireBall* Throw(double x, double y, int32_t code, int32_t targetMask = 128) {
        wand_ = RefObj<Sprite>(new BrigitteWand);
        wand_.Get()->SetX(x);
        wand_.Get()->SetY(y);
        map_->AddSprite(wand_);
        RefObj<BrigitteFireBall> ball = pools_.Get()->New<BrigitteFireBall>();
        ball.Get()->SetOwner(wand_.Get());
        ball.Get()->SetDirectionCode(code);
        ball.Get()->SetTargetMask(targetMask);
        map_->AddSprite(ball.CopyAsBase<Sprite>());
        return ball.Get();
    }
    // Runs frames until the ball has charged: true once it flies.
    bool ChargeDone(BrigitteFireBall* ball) {
        for (int i = 0; i < 10 && ball->GetState() == BrigitteFireBall::kCharging; ++i) {
            Frame();
        }
        return ball->GetState() == BrigitteFireBall::kFlying;
    }

    RefObj<Sprite> wand_;
};

// Brigitte is drawn just behind the player, so the depth sort puts her first and she is updated
// before her: in frame k she reads the entry the player pushed in frame k - 5. She takes the
// attack at the end of frame 6 and starts casting in frame 7; the ball leaves the wand at the
// start of the flagged image 3, nine frames into the cast.
TEST_F(BrigitteTest, SheCopiesTheLeadersAttackSixFramesLaterAndThrowsOnTheFlaggedImage) {
    auto [leader, brigitte] = Party<Brigitte>(300, 100);
    Frames(60);
    EXPECT_NEAR(brigitte->GetX(), 268.0, 1e-3) << "32 pixels short of her side";
    EXPECT_EQ(brigitte->GetActionMode(), Heroine::kStand);

    // The history keeps her mode after her step: an attack that ends in the frame it starts
    // never shows. This one lasts one frame and ends in the next.
    leader->SetActionMode(Heroine::kStandAttack);
    std::vector<int32_t> modes;
    for (int frame = 1; frame <= 6; ++frame) {
        Frame();
        leader->done = true;
        modes.push_back(brigitte->GetActionMode());
    }
    EXPECT_EQ(modes, (std::vector<int32_t>{0, 0, 0, 0, 0, Heroine::kStandAttack}));
    for (int frame = 7; frame <= 15; ++frame) {
        Frame();
        ASSERT_TRUE(OnMap<BrigitteFireBall>().empty()) << "frame " << frame;
    }
    Frame(); // frame 16: the tenth frame of her cast
    ASSERT_EQ(OnMap<BrigitteFireBall>().size(), 1u);
    EXPECT_EQ(OnMap<BrigitteFireBall>().front()->GetOwner(), brigitte->GetWand());
    EXPECT_EQ(OnMap<BrigitteFireBall>().front()->GetDirectionCode(), BrigitteFireBall::kRight);
    // The cast runs to its end (6 images of 3 frames), then she stands as the line says.
    Frames(7);
    EXPECT_EQ(brigitte->GetActionMode(), Heroine::kStandAttack);
    Frame();
    EXPECT_EQ(brigitte->GetActionMode(), Heroine::kStand);
}

// The wand sits in her left hand, mirrored with her, and follows her visibility.
// Once her jump has shown its flagged picture her air attacks use their second pictures; a new
// jump starts over with the first. An air attack throws on its flagged image and then keeps its
// last picture.
TEST_F(BrigitteTest, PastTheJumpsFlaggedPictureHerAirAttackUsesItsSecondPictures) {
    auto [leader, brigitte] = Party<Brigitte>(300, 200);
    ExpectAirAttackPictures(brigitte, u"brigitte");
    Frame();
    EXPECT_EQ(OnMap<BrigitteFireBall>().size(), 1u) << "one ball, from the flagged image";
}

TEST_F(BrigitteTest, TheWandFollowsHerLeftHandAndHerVisibility) {
    auto [leader, brigitte] = Party<Brigitte>(300, 200);
    BrigitteWand* wand = brigitte->GetWand();
    ASSERT_TRUE(wand);
    double x = 0.0, y = 0.0;
    brigitte->GetPartPosition(3, x, y);
    EXPECT_EQ(wand->GetX(), x);
    EXPECT_EQ(wand->GetY(), y);
    EXPECT_EQ(wand->GetDirection(), brigitte->GetDirection());
    EXPECT_LT(wand->GetZ(), brigitte->GetZ()) << "in front of her while she stands";
    brigitte->SetPresent(false);
    Frames(2);
    EXPECT_FALSE(wand->IsVisible());
}

// After its charge a sideways ball flies the way the wand faces then; the other directions
// keep their course.
TEST_F(BrigitteTest, ASidewaysBallTakesTheWandsFacingAtTheEndOfItsCharge) {
    struct Case {
        int32_t code;
        int32_t wandDirection; // set during the charge
        double dx, dy;
    };
    const Case cases[] = {
        {BrigitteFireBall::kRight, 1, -8, 0},    {BrigitteFireBall::kLeft, 0, 8, 0},
        {BrigitteFireBall::kRight, 0, 8, 0},     {BrigitteFireBall::kUp, 1, 0, -8},
        {BrigitteFireBall::kDownRight, 1, 8, 8}, {BrigitteFireBall::kDownLeft, 0, -8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        BrigitteFireBall* ball = Throw(200, 40, c.code);
        Frames(2);
        double tipX = 0.0, tipY = 0.0;
        wand_.Get()->GetPartPosition(0, tipX, tipY);
        EXPECT_EQ(ball->GetX(), tipX) << "charging at the wand's tip";
        EXPECT_EQ(ball->GetY(), tipY);
        wand_.Get()->SetDirection(c.wandDirection);
        ASSERT_TRUE(ChargeDone(ball));
        const double x = ball->GetX(), y = ball->GetY();
        Frame();
        EXPECT_EQ(ball->GetX() - x, c.dx);
        EXPECT_EQ(ball->GetY() - y, c.dy);
        map_->RemoveSprite(ball);
        map_->RemoveSprite(wand_.Get());
        Frame();
    }
}

// The party member's ball costs half the player's attack, truncated, at least 1, and 1.2 times
// that (truncated again) with the magic source drunk; the boss's costs the table's power.
TEST_F(BrigitteTest, AHitCostsHalfThePlayersAttackOrTheBossPowerAndTheBallBursts) {
    RefObj<Sprite> player(new MemberLeader);
    auto* leader = static_cast<MemberLeader*>(player.Get());
    leader->ResetStatus();
    struct Case {
        double attack;
        bool drunk;
        int32_t targetMask;
        int32_t damage;
    };
    const Case cases[] = {
        {9.0, false, 128, 4},  {9.0, true, 128, 4}, {1.0, false, 128, 1},
        {20.0, true, 128, 12}, {9.0, false, 1, 12},
    };
    const int32_t drunkFlag = CommonUse::GetGameFlagDef()->GetFlagID(u"BrigitteDrunkMagicSource");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attack << " " << c.drunk << " " << c.targetMask);
        leader->SetAttackMultiplier(c.attack);
        GameFlags[static_cast<size_t>(drunkFlag)] = c.drunk ? 1 : 0;
        auto* target = Add<Target>(map_, 260, 60);
        target->SetCharacter(FindSpriteCharacter(u"brigitte"));
        target->group = c.targetMask == 128 ? 0x88 : 0x0D;
        BrigitteFireBall* ball = Throw(200, 60, BrigitteFireBall::kRight, c.targetMask);
        EXPECT_EQ(ball->GetSpriteGroup(), c.targetMask == 128 ? 0x848 : 0x1808);
        ASSERT_TRUE(ChargeDone(ball));
        for (int i = 0; i < 10 && ball->GetState() == BrigitteFireBall::kFlying; ++i) {
            Frame();
        }
        EXPECT_EQ(target->taken, std::vector<int32_t>{c.damage});
        EXPECT_EQ(ball->GetState(), BrigitteFireBall::kVanishing);
        Frames(3);
        EXPECT_TRUE(OnMap<BrigitteFireBall>().empty()) << "gone after its burst";
        map_->RemoveSprite(target);
        map_->RemoveSprite(wand_.Get());
        Frame();
    }
}

TEST_F(BrigitteTest, ABallBurstsWithoutAHitAtAWallAtTheViewsEdgeAndOnANonMover) {
    struct Case {
        const char* what;
        double x;
        bool post;
    };
    // The wall stands at x 480 to 495; the view ends at x 720 with the camera at 320.
    const Case cases[] = {{"wall", 440, false}, {"view", 700, false}, {"post", 200, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* target = Add<Target>(map_, c.x + 120, 60);
        target->SetCharacter(FindSpriteCharacter(u"brigitte"));
        Post* post = nullptr;
        if (c.post) {
            post = Add<Post>(map_, c.x + 40, 60);
            post->SetCharacter(FindSpriteCharacter(u"brigitte"));
        }
        BrigitteFireBall* ball = Throw(c.x, 60, BrigitteFireBall::kRight);
        ASSERT_TRUE(ChargeDone(ball));
        double lastX = ball->GetX();
        for (int i = 0; i < 20 && ball->GetState() == BrigitteFireBall::kFlying; ++i) {
            lastX = ball->GetX();
            Frame();
        }
        EXPECT_EQ(ball->GetState(), BrigitteFireBall::kVanishing);
        EXPECT_TRUE(target->taken.empty());
        if (std::string(c.what) == "wall") {
            EXPECT_LT(ball->GetX(), 16.0 * kWallColumn) << "not inside the wall";
            EXPECT_EQ(ball->GetX(), lastX);
        }
        Frames(3);
        EXPECT_TRUE(OnMap<BrigitteFireBall>().empty());
        map_->RemoveSprite(target);
        if (post) {
            map_->RemoveSprite(post);
        }
        map_->RemoveSprite(wand_.Get());
        Frame();
    }
}

TEST_F(BrigitteTest, WithoutTheBossRowTheBallsPowerIsZeroAndTheLogSaysWhy) {
    EnemyInfoList.clear();
    RefObj<BrigitteFireBall> ball = pools_.Get()->New<BrigitteFireBall>();
    EXPECT_EQ(ball.Get()->GetPower(), 0);
    const std::vector<std::string> lines = LogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("BossBrigitte") != std::string::npos;
    }));
}

TEST_F(BrigitteTest, TheMagicLightPulsesForThirtyFramesAndGoes) {
    RefObj<Sprite> light = InstanceGenerator::Create(u"BrigitteMagicLight").CastToSprite();
    ASSERT_TRUE(light.Get());
    map_->AddSprite(light);
    std::vector<double> scales;
    for (int i = 0; i < 30; ++i) {
        Frame();
        ASSERT_FALSE(OnMap<BrigitteMagicLight>().empty()) << "frame " << i + 1;
        scales.push_back(light.Get()->GetScale());
        EXPECT_EQ(light.Get()->GetAlpha(), i % 2 == 0 ? 128 : 178);
    }
    EXPECT_EQ(scales.front(), 1.0);
    EXPECT_EQ(scales[1], 1.5);
    EXPECT_EQ(scales.back(), 1.5);
    Frame();
    EXPECT_TRUE(OnMap<BrigitteMagicLight>().empty());
}

// In a script the toilet pictures put the wand behind her, any other "#action" in front; a
// short command sets its depth as asked.
TEST_F(BrigitteTest, TheWandGoesBehindHerForTheToiletActionAndInFrontForOthers) {
    auto [leader, brigitte] = Party<Brigitte>(300, 200);
    brigitte->StartEvent(u"テスト", u"*トイレ");
    Frame();
    const double z = brigitte->GetZ();
    EXPECT_DOUBLE_EQ(brigitte->GetWand()->GetZ(), z + 0.00001);
    Frames(2); // the crouch's one picture shown twice; the next action starts
    EXPECT_DOUBLE_EQ(brigitte->GetWand()->GetZ(), z - 0.00001);
    brigitte->ReceiveShortCommand(u"wand_position", ThreeTypesHolder(0.25));
    EXPECT_DOUBLE_EQ(brigitte->GetWand()->GetZ(), z + 0.25);
}

} // namespace
