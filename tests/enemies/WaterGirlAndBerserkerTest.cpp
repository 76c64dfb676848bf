// The water girl's bubbles and stream, her opening, guard, charges and leap, and her defeat; the
// berserker's still figure, its rush and its defeat.
#include "EnemyWorld.h"

#include "data/SpriteGroup.h"
#include "data/SpritePart.h"
#include "enemies/EnemyBerserker.h"
#include "enemies/EnemyWaterGirl.h"
#include "enemies/EnemyWaterGirlAttackBubble.h"
#include "enemies/EnemyWaterGirlBubbleGenerator.h"
#include "framework/HitChecker.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace {

// The girl's row names the action table クリスタ_行動表, which Stage always supplies (empty unless a test
// gives rules).
const std::u16string kGirlRow = u"#define\\:id\\=EnemyWaterGirl\\,hp\\=220\\,attack_power\\=18"
                                u"\\,down_count\\=99\\,battle_cmd_key_name\\=クリスタ_行動表";
const std::u16string kBerserkerRow =
    u"#define\\:id\\=EnemyBerserker\\,hp\\=60\\,attack_power\\=20"
    u"\\,down_count\\=99\\,battle_cmd_key_name\\=バーサーカー_行動表";

// A floor on row `floor` under an open room 60 cells wide.
std::vector<std::string> WaterRoom(int floor = 8) {
    // Builds floor + 2 rows, each 60 cells wide. The default 10 rows are open except rows 8 and 9,
    // which are solid.
    std::vector<std::string> rows(static_cast<size_t>(floor + 2), std::string(60, '.'));
    rows[static_cast<size_t>(floor)] = rows[static_cast<size_t>(floor + 1)] = std::string(60, '#');
    return rows;
}

std::vector<uint8_t> Flags(std::initializer_list<std::pair<int, int>> set, int images) {
    // Every image starts with flag 0, and each pair sets one image's flag: Flags({{2, 1}, {3, 1}},
    // 6) gives {0, 0, 1, 1, 0, 0}.
    std::vector<uint8_t> flags(static_cast<size_t>(images), 0);
    for (const auto& [image, flag] : set) {
        flags[static_cast<size_t>(image)] = static_cast<uint8_t>(flag);
    }
    return flags;
}

// The two characters with the sample's image counts and flags, except a leap long enough to
// come down again and a rush of many rushing images.
void RegisterGirlAndBerserker(int leapImages = 6) {
    struct Anim {
        const char16_t* name;
        int images;
        std::vector<uint8_t> flags;
        SpriteRect rect;
    };
    const auto make = [](const std::u16string& character, const std::vector<Anim>& anims) {
        EnemyWorld::RegisterAnimations(
            character, anims, [](const Anim& a, int, writers::CharacterDefinitionSource& d) {
                // Body and attack rectangles are both the animation's rect.
                d.bodyRects[0] = a.rect;
                d.attackRects[0] = a.rect;
                // Each part at its own height, so that where a bubble starts names its part.
                for (size_t part = 0; part < d.partPoints.size(); ++part) {
                    // Part p sits 3p higher than the rect's centre. With the girl's rect (y −40,
                    // height 40), part 0 is at −20 and part 1 at −23.
                    d.partPoints[part] = {0, static_cast<int16_t>(a.rect.y + a.rect.height / 2 -
                                                                  3 * static_cast<int>(part))};
                }
                return EnemyWorld::Solid(8, 8, 0x3060C0);
            });
    };
    const SpriteRect girl{-10, -40, 20, 40};
    const SpriteRect bubble{-4, -4, 8, 8};
    // Every leap image has flag 1 except the last, which has flag 3.
    std::vector<uint8_t> leap(static_cast<size_t>(leapImages), 1);
    leap.back() = 3;
    make(u"krista", {{u"立ち", 4, {}, girl},
                     {u"移動", 4, {1, 1, 1, 1}, girl},
                     {u"泡攻撃", 6, Flags({{2, 1}, {3, 1}}, 6), girl},
                     {u"体当たり", 6, {1, 1, 1, 1, 2, 3}, girl},
                     {u"ジャンプ体当たり", leapImages, leap, girl},
                     {u"ジャンプ体当たり_着地", 3, {}, girl},
                     {u"ダメージ", 2, {}, girl},
                     {u"泡", 4, {}, bubble},
                     {u"泡_弾ける", 3, {}, bubble},
                     {u"攻撃用の泡", 5, {}, bubble}});
    // One flag-1 image, then forty rushing ones: longer than any rush lasts.
    std::vector<uint8_t> rush(41, 2);
    rush.front() = 1;
    const SpriteRect berserker{-12, -48, 24, 48};
    make(u"berserker", {{u"待機", 2, {}, berserker},
                        {u"移動", 4, {}, berserker},
                        {u"攻撃", 41, rush, berserker},
                        {u"ダメージ", 1, {}, berserker}});
}

// A weapon as the enemies meet it: it asks for group Enemy (128) and strikes what it finds.
class WeaponProbe : public Mover {
public:
    // Each frame the probe asks for its attack rects to be checked against group 128. It does
    // nothing while no hit checker exists.
    void Update() override {
        if (HitChecker* checker = CommonUse::GetHitChecker()) {
            checker->RequestHitCheck(this, kHitAttackRects, kHitAttackRects, 128, false,
                                     std::nullopt, std::nullopt, 1.0, {});
        }
    }
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>&,
               RefObj<SendValue>) override {
        // Every mover found takes 1 damage, with the probe as attacker.
        for (Sprite* sprite : sprites) {
            if (auto* mover = dynamic_cast<Mover*>(sprite)) {
                mover->OnDammaged(this, 1);
            }
        }
    }
    int32_t GetSpriteGroup() const override { return 0x848; }
};

class WaterGirlAndBerserkerTest : public EnemyWorld {
protected:
    // Called first in each test, before any enemy is put. It loads the two rows with their action
    // tables, then registers the two characters and loads the sounds.
    void Stage(const std::vector<std::u16string>& girlTable = {},
               const std::vector<std::u16string>& berserkerTable = {},
               const std::vector<std::string>& rows = WaterRoom(), int leapImages = 6) {
        StageEnemies(rows, {kGirlRow, kBerserkerRow},
                     {{u"クリスタ_行動表", girlTable}, {u"バーサーカー_行動表", berserkerTable}});
        RegisterGirlAndBerserker(leapImages);
        LoadSounds({u"bubble", u"slash"});
    }
    EnemyWaterGirl* Girl(double x, double y, const char16_t* mode = u"battle") {
        ParamMap params;
        // A null mode adds no options at all; the battle-mode test checks that case.
        if (mode) {
            params[u"mode"] = ThreeTypesHolder(std::u16string(mode));
        }
        return PutEnemy<EnemyWaterGirl>(u"EnemyWaterGirl", x, y, std::move(params));
    }
    EnemyBerserker* Berserker(double x, double y, ParamMap params = {}) {
        return PutEnemy<EnemyBerserker>(u"EnemyBerserker", x, y, std::move(params));
    }
    // A bubble is made from the memory pool, given its girl (null for one of Krista's) and a
    // position, and added to the map. The returned handle lets the test keep watching it after it
    // leaves the map.
    template <class T> RefObj<T> Bubble(EnemyWaterGirl* girl, double x, double y) {
        RefObj<T> bubble = CommonUse::GetMemPoolFactory()->New<T>();
        bubble.Get()->SetGirl(girl);
        bubble.Get()->SetX(x);
        bubble.Get()->SetY(y);
        map_->AddSprite(bubble.template CopyAsBase<Sprite>());
        return bubble;
    }
};

bool OnMap(const MapBase& map, Sprite& sprite) {
    // A sprite can still be in the map in the frame it is removed, so the removed flag is checked
    // as well.
    return map.ContainsSprite(sprite.GetId(), true) && !sprite.IsRemoved();
}

TEST_F(WaterGirlAndBerserkerTest, ThrownBubbleLivesItsLifeThenLeavesOnlyOutOfView) {
    Stage();
    EnemyWaterGirl* girl = Girl(300, Floor(8));
    EnemyTarget* her = Target(500, Floor(8));
    Step();
    const MapPoint camera = map_->GetCamera();
    // This bubble starts 3000 to the right of the camera, out of view.
    auto far = Bubble<EnemyWaterGirlAttackBubble1>(girl, camera.x + 3000, camera.y);
    far.Get()->Launch(0.0, SpriteGroup::kHeroine);
    const double heldX = camera.x - 100, heldY = camera.y - 20;
    auto drifting = Bubble<EnemyWaterGirlAttackBubble1>(girl, heldX, heldY);
    // An angle of pi sends it left. Ten frames move it 40 to the left, 4 a frame, while its vy
    // falls to −0.5.
    drifting.Get()->Launch(std::numbers::pi, SpriteGroup::kHeroine);
    Step(10);
    EXPECT_NEAR(drifting.Get()->GetVy(), -0.5, 1e-9) << "0.05 a frame from 0";
    EXPECT_NEAR(drifting.Get()->GetX(), heldX - 40, 1e-9);
    // The other is held in view while its life runs out.
    for (int i = 0; i < 140; ++i) {
        drifting.Get()->SetX(heldX);
        drifting.Get()->SetY(heldY);
        Step();
        if (i == 138) {
            EXPECT_TRUE(OnMap(*map_, *far.Get())) << "out of view but still alive";
        }
    }
    EXPECT_FALSE(OnMap(*map_, *far.Get())) << "gone at the end of its life";
    EXPECT_TRUE(OnMap(*map_, *drifting.Get()));
    // Past its life, one brought back into view drifts on and can still hit.
    drifting.Get()->SetX(her->GetX());
    // Placed 18 above her, where its body meets hers.
    drifting.Get()->SetY(her->GetY() - 18);
    ASSERT_FALSE(drifting.Get()->IsOutOfView());
    Step();
    EXPECT_EQ(drifting.Get()->GetLife(), 0);
    EXPECT_TRUE(OnMap(*map_, *drifting.Get()));
    EXPECT_EQ(her->damage, std::vector<int32_t>{9}) << "half her attack power";
    EXPECT_TRUE(drifting.Get()->IsPopping());
}

TEST_F(WaterGirlAndBerserkerTest, WeaponPopsTheGirlsBubblesButNotKristasWhichDealTwo) {
    Stage();
    EnemyWaterGirl* girl = Girl(300, Floor(8));
    EnemyBerserker* berserker = Berserker(820, Floor(8));
    // Hits are looked for only in the camera's view, which follows her.
    Target(900, Floor(8));
    // Waits until the berserker is in Move before the bubbles are made.
    UntilMoving(*berserker);
    auto hers = Bubble<EnemyWaterGirlAttackBubble1>(girl, 700, 40);
    hers.Get()->Launch(0.0, SpriteGroup::kHeroine);
    // Krista's bubble, apart from the girl's: it would strike hers (group Enemy).
    auto kristas = Bubble<EnemyWaterGirlAttackBubble1>(nullptr, 700, 100);
    kristas.Get()->Launch(0.0, SpriteGroup::kEnemy);
    // The group given to Launch decides the bubble's sprite group, so the two bubbles differ.
    EXPECT_EQ(hers.Get()->GetSpriteGroup(), 136);
    EXPECT_EQ(kristas.Get()->GetSpriteGroup(), 8);
    std::vector<WeaponProbe*> weapons;
    for (const double y : {40.0, 100.0}) {
        // One probe at each bubble's height, a little right of x 700. Taking the bubble's image
        // gives the probe that image's rect as its attack rect.
        weapons.push_back(Add<WeaponProbe>(map_, 704, y));
        weapons.back()->SetCharacter(FindSpriteCharacter(u"krista"));
        weapons.back()->SetImage(u"攻撃用の泡", 0);
    }
    Played();
    Step();
    EXPECT_TRUE(hers.Get()->IsPopping());
    EXPECT_FALSE(kristas.Get()->IsPopping());
    EXPECT_EQ(Played(), std::vector<std::string>{"bubble"});
    // The probes are removed first, so only the berserker meets Krista's bubble afterwards.
    for (WeaponProbe* weapon : weapons) {
        map_->RemoveSprite(weapon);
    }
    // Krista's bubble meets the berserker.
    kristas.Get()->SetX(berserker->GetX());
    kristas.Get()->SetY(berserker->GetY() - 30);
    Step();
    // From 60 the berserker drops to 58, so Krista's bubble deals two.
    EXPECT_EQ(berserker->GetHp(), 58);
    EXPECT_TRUE(kristas.Get()->IsPopping());
}

TEST_F(WaterGirlAndBerserkerTest, HerBubblesPopTheFrameAfterSheEntersDeadAndStandFiveLoops) {
    Stage();
    EnemyWaterGirl* girl = Girl(300, Floor(8));
    Target(900, Floor(8));
    UntilMoving(*girl);
    auto thrown = Bubble<EnemyWaterGirlAttackBubble1>(girl, 100, 40);
    // This one is thrown straight up.
    thrown.Get()->Launch(-std::numbers::pi / 2, SpriteGroup::kHeroine);
    auto standing = Bubble<EnemyWaterGirlAttackBubble2>(girl, 120, 40);
    auto kristas = Bubble<EnemyWaterGirlAttackBubble1>(nullptr, 140, 40);
    kristas.Get()->Launch(0.0, SpriteGroup::kEnemy);
    // 9 is half of the girl's attack power of 18.
    EXPECT_EQ(standing.Get()->GetPower(), 9);
    // After 74 frames one loop is left, and the 75th frame pops it: five loops of 15.
    Step(74);
    EXPECT_FALSE(standing.Get()->IsPopping());
    EXPECT_EQ(standing.Get()->GetLoopsLeft(), 1);
    Step();
    EXPECT_TRUE(standing.Get()->IsPopping()) << "after five loops of 15 frames";
    EXPECT_FALSE(thrown.Get()->IsPopping());

    // Made just before she dies, this one shows that even the newest bubble pops with the rest.
    auto late = Bubble<EnemyWaterGirlAttackBubble2>(girl, 160, 40);
    Step();
    // Her death is entered at once, but her bubbles pop only on the next frame.
    girl->OnDammaged(nullptr, 9999);
    ASSERT_EQ(girl->GetMode(), EnemyBase::Dead);
    EXPECT_FALSE(thrown.Get()->IsPopping());
    Step();
    EXPECT_FALSE(girl->AreBubblesAlive());
    EXPECT_TRUE(thrown.Get()->IsPopping());
    EXPECT_TRUE(late.Get()->IsPopping());
    EXPECT_FALSE(kristas.Get()->IsPopping()) << "Krista's bubbles have no girl";
}

TEST_F(WaterGirlAndBerserkerTest, StreamWaitsForItsOwnersIdFollowsHerAndLeavesWithHer) {
    Stage();
    RefObj<Sprite> ownerHandle(new TestSprite);
    // The owner is held by its handle and not on the map yet, so it has no id.
    Sprite* owner = ownerHandle.Get();
    owner->SetCharacter(FindSpriteCharacter(u"krista"));
    owner->SetImage(u"立ち", 0);
    owner->SetX(400);
    owner->SetY(Floor(8));
    auto* stream = new EnemyWaterGirlBubbleGenerator(owner);
    map_->AddSprite(RefObj<Sprite>(stream));
    const RefObjId streamId = stream->GetId();
    Step(40);
    EXPECT_TRUE(map_->ContainsSprite(streamId, false)) << "waits while she has no id";
    EXPECT_EQ(CountOnMap<EnemyWaterGirlBubbleGenerator::EnemyWaterGirlBubble>(), 0u);
    // Once on the map she has an id, and the stream starts giving bubbles.
    map_->AddSprite(ownerHandle);
    Step(60);
    const auto bubbles = AllOnMap<EnemyWaterGirlBubbleGenerator::EnemyWaterGirlBubble>();
    ASSERT_FALSE(bubbles.empty());
    for (const auto* bubble : bubbles) {
        // Each bubble stays within 1 of her x of 400, above the floor, with alpha 160.
        EXPECT_NEAR(bubble->GetX(), 400, 1);
        EXPECT_LT(bubble->GetY(), Floor(8));
        EXPECT_EQ(bubble->GetAlpha(), 160);
    }
    // Removing her removes the stream on the next frame. The frame after that, it is gone from the
    // map.
    map_->RemoveSprite(owner);
    Step();
    EXPECT_TRUE(stream->IsRemoved()) << "the first frame she is gone";
    Step();
    EXPECT_FALSE(map_->ContainsSprite(streamId, true));
}

TEST_F(WaterGirlAndBerserkerTest, GirlFightsOnlyInBattleModeAfterOneStandLoop) {
    struct Case {
        const char16_t* mode;
        bool fights;
    };
    // Only the exact mode "battle" fights. "Battle" differs by case and fights no more than "talk"
    // or no options.
    for (const Case c : {Case{u"battle", true}, Case{u"talk", false}, Case{nullptr, false},
                         Case{u"Battle", false}}) {
        SCOPED_TRACE(c.mode ? ToUtf8(c.mode) : "no options");
        // The single rule answers Stand with Move_Forward.
        Stage({BattleRule(u"Stand", u"Move_Forward")});
        EnemyWaterGirl* girl = Girl(300, Floor(8), c.mode);
        Target(900, Floor(8));
        // After 31 frames she is still in her opening and cannot be hit. The one bubble generator
        // is her stream.
        Step(31);
        EXPECT_EQ(girl->GetMode(), EnemyBase::Opening);
        EXPECT_FALSE(girl->IsHittable());
        EXPECT_EQ(CountOnMap<EnemyWaterGirlBubbleGenerator>(), 1u);
        Step();
        if (c.fights) {
            EXPECT_EQ(girl->GetMode(), EnemyBase::Move) << "at the end of the 32-frame loop";
            EXPECT_TRUE(girl->IsHittable());
            continue;
        }
        // In any other mode she stays in her opening for another 200 frames.
        Step(200);
        EXPECT_EQ(girl->GetMode(), EnemyBase::Opening);
        EXPECT_FALSE(girl->IsHittable());
    }
}

TEST_F(WaterGirlAndBerserkerTest, GirlRefusesHitsWhileWalkingAndAtTheEndOfACharge) {
    struct Case {
        const char16_t* action;
        int frames;
        bool guarded;
    };
    // Body_Attack is open to hits at 9 frames but guarded at 11.
    const Case cases[] = {{u"Stand", 3, false},
                          {u"Move_Forward", 1, true},
                          {u"Move_Back", 5, true},
                          {u"Body_Attack", 9, false},
                          {u"Body_Attack", 11, true},
                          {u"Bubble_Attack", 5, false},
                          {u"Jumping_Body_Attack", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.action) + " " + std::to_string(c.frames));
        Stage();
        EnemyWaterGirl* girl = Girl(300, Floor(8));
        Target(900, Floor(8));
        UntilMoving(*girl);
        girl->SetAction(c.action);
        Step(c.frames);
        ASSERT_EQ(girl->GetAction(), c.action);
        EXPECT_EQ(girl->IsGuarded(), c.guarded);
        const double hp = girl->GetHp();
        // A guarded hit is refused: OnDammaged returns false, her hit points stay and she remains
        // in Move.
        EXPECT_EQ(girl->OnDammaged(nullptr, 10), !c.guarded);
        EXPECT_EQ(girl->GetHp(), c.guarded ? hp : hp - 10);
        EXPECT_EQ(girl->GetMode(), c.guarded ? EnemyBase::Move : EnemyBase::Dammage);
    }
}

// Each thrown bubble starts at her left hand, whichever way she faces.
TEST_F(WaterGirlAndBerserkerTest, GirlThrowsHerBubblesFromHerLeftHand) {
    // The heroine stands right of the girl at 300, then left of her.
    for (const double heroineX : {900.0, 40.0}) {
        SCOPED_TRACE(heroineX);
        Stage();
        EnemyWaterGirl* girl = Girl(300, Floor(8));
        Target(heroineX, Floor(8));
        UntilMoving(*girl);
        girl->SetAction(u"Bubble_Attack");
        // Steps for up to 20 frames, until the first thrown bubble appears.
        for (int i = 0; i < 20 && CountOnMap<EnemyWaterGirlAttackBubble1>() == 0; ++i) {
            Step();
        }
        const auto thrown = AllOnMap<EnemyWaterGirlAttackBubble1>();
        ASSERT_EQ(thrown.size(), 1u);
        double x = 0.0, y = 0.0;
        girl->GetPartPosition(SpritePart::kLhand, x, y);
        // The bubble starts exactly at her left hand's position.
        EXPECT_EQ(thrown[0]->GetX(), x);
        EXPECT_EQ(thrown[0]->GetY(), y);
    }
}

TEST_F(WaterGirlAndBerserkerTest, GirlChargeIntoAWallStopsButKeepsItsAnimationBubblesAndHits) {
    std::vector<std::string> rows = WaterRoom();
    for (int r = 0; r < 8; ++r) {
        // Column 22 covers x 352 to 367, so the wall stands just right of her at 348.
        rows[static_cast<size_t>(r)][22] = '#'; // x 352 to 367
    }
    Stage({}, {}, rows);
    EnemyWaterGirl* girl = Girl(348, Floor(8));
    // The heroine at 351 stands between her and the wall.
    EnemyTarget* her = Target(351, Floor(8));
    UntilMoving(*girl);
    girl->SetAction(u"Body_Attack");
    Step();
    EXPECT_EQ(girl->GetVx(), 0.0) << "stopped by the wall";
    EXPECT_EQ(girl->GetX(), 348);
    Step(7);
    EXPECT_EQ(girl->GetAction(), u"Body_Attack");
    // Four flag-1 images give eight bubbles in eight frames, so each image lasts two frames here.
    // The six images then end after 12 frames.
    EXPECT_EQ(CountOnMap<EnemyWaterGirlAttackBubble2>(), 8u) << "one every flag-1 frame";
    EXPECT_FALSE(her->attackers.empty());
    Step(4);
    EXPECT_EQ(girl->GetAction(), u"Stand") << "when its animation ends";
}

TEST_F(WaterGirlAndBerserkerTest, GirlLeapLandsEarlyOrEndsInTheAir) {
    struct Case {
        int leapImages;
        const char16_t* after;
        bool landed;
    };
    for (const Case c :
         {Case{16, u"Jumping_Body_Attack_Landing", true}, Case{6, u"Stand", false}}) {
        SCOPED_TRACE(c.leapImages);
        Stage({}, {}, WaterRoom(), c.leapImages);
        EnemyWaterGirl* girl = Girl(300, Floor(8));
        Target(900, Floor(8));
        UntilMoving(*girl);
        girl->SetAction(u"Jumping_Body_Attack");
        int frames = 0;
        // Steps for up to 60 frames, or until the leap changes to another action.
        while (frames < 60 && girl->GetAction() == u"Jumping_Body_Attack") {
            Step();
            ++frames;
        }
        EXPECT_EQ(girl->GetAction(), c.after);
        if (c.landed) {
            // Sixteen images last 32 frames, and she touches down before they run out.
            EXPECT_LT(frames, c.leapImages * 2) << "before the animation's end";
            EXPECT_EQ(girl->GetY(), Floor(8));
        } else {
            EXPECT_LT(girl->GetY(), Floor(8) - 40) << "still in the air";
        }
    }
}

TEST_F(WaterGirlAndBerserkerTest, GirlsDefeatScriptStartsOnThePlayerOnce) {
    Stage();
    EnemyWaterGirl* girl = Girl(300, Floor(8));
    EnemyTarget* her = Target(900, Floor(8));
    UntilMoving(*girl);
    girl->OnDammaged(nullptr, 9999);
    ASSERT_EQ(girl->GetMode(), EnemyBase::Dead);
    // Steps for up to 30 frames while she is Dead, until she passes into AfterDead.
    for (int i = 0; i < 30 && girl->GetMode() == EnemyBase::Dead; ++i) {
        Step();
    }
    ASSERT_EQ(girl->GetMode(), EnemyBase::AfterDead);
    // Her script waits 119 frames, starts on the 120th, and is not sent again in the next 150
    // frames.
    Step(119);
    EXPECT_TRUE(her->events.empty());
    Step();
    EXPECT_EQ(her->events, std::vector<std::u16string>{u"ボス_クリスタ *クリスタを倒した"});
    Step(150);
    EXPECT_EQ(her->events.size(), 1u);
    EXPECT_FALSE(girl->IsRemoved());
}

TEST_F(WaterGirlAndBerserkerTest, BerserkerWaitModeOneStandsUnhittable) {
    struct Case {
        const char16_t* waitMode;
        bool still;
    };
    // Only wait_mode "1" keeps it in Wait and out of reach of hits. "2" or no option lets it move.
    for (const Case c : {Case{u"1", true}, Case{u"2", false}, Case{nullptr, false}}) {
        SCOPED_TRACE(c.waitMode ? ToUtf8(c.waitMode) : "none");
        Stage({}, {BattleRule(u"Wait", u"Move")});
        ParamMap params;
        if (c.waitMode) {
            params[u"wait_mode"] = ThreeTypesHolder(std::u16string(c.waitMode));
        }
        EnemyBerserker* berserker = Berserker(300, Floor(8), params);
        Target(900, Floor(8));
        Step(10);
        EXPECT_EQ(berserker->GetMode(), EnemyBase::Move);
        EXPECT_EQ(berserker->GetAction(), c.still ? u"Wait" : u"Move");
        EXPECT_EQ(berserker->IsHittable(), !c.still);
    }
}

TEST_F(WaterGirlAndBerserkerTest, BerserkerRushSlowsToAStopAndKeepsToTheFloor) {
    std::vector<std::string> ledge = WaterRoom();
    std::vector<std::string> wall = WaterRoom();
    for (int col = 15; col < 60; ++col) {
        // The floor of the ledge room ends at column 15, at x 240.
        ledge[8][static_cast<size_t>(col)] = ledge[9][static_cast<size_t>(col)] = '.';
    }
    for (int r = 0; r < 8; ++r) {
        // This wall stands right of the berserker at 100, so the rush has to stop short of x 240.
        wall[static_cast<size_t>(r)][15] = '#'; // x 240 to 255
    }
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        double farthest; // the greatest x the rush may reach
    };
    const Case cases[] = {
        {"open", WaterRoom(), 100 + 264}, {"ledge", ledge, 239.9}, {"wall", wall, 239.9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An answer equal to the running attack must not restart it.
        Stage({}, {BattleRule(u"Attack", u"Attack")}, c.rows);
        EnemyBerserker* berserker = Berserker(100, Floor(8));
        Target(900, Floor(8));
        UntilMoving(*berserker);
        berserker->SetAction(u"Attack");
        // Two frames bring the rush to full speed.
        Step(2);
        EXPECT_EQ(berserker->GetRushSpeed(), EnemyBerserker::kRushSpeed);
        int moving = 0;
        for (int i = 0; i < 40; ++i) {
            const double x = berserker->GetX(), speed = berserker->GetRushSpeed();
            Step();
            // Each frame takes 0.5 off the speed, and it never goes below 0.
            EXPECT_EQ(berserker->GetRushSpeed(), std::max(speed - 0.5, 0.0));
            moving += berserker->GetX() != x ? 1 : 0;
        }
        EXPECT_LE(berserker->GetX(), c.farthest);
        // Even at the ledge it stays on the floor.
        EXPECT_TRUE(berserker->IsOnGround());
        if (std::string(c.name) == "open") {
            // In the open it ends at exactly 364, having moved on 32 of the 40 frames.
            EXPECT_EQ(berserker->GetX(), 364);
            EXPECT_EQ(moving, 32);
        }
    }
}

TEST_F(WaterGirlAndBerserkerTest, BerserkerDeathBlinksThenGoesOrRunsItsScriptOnItself) {
    for (const bool boss : {false, true}) {
        SCOPED_TRACE(boss ? "boss" : "ordinary");
        Stage();
        ParamMap params;
        if (boss) {
            // The option "1" makes the berserker a boss.
            params[u"boss_mode"] = ThreeTypesHolder(u"1");
        }
        EnemyBerserker* berserker = Berserker(300, Floor(8), params);
        Target(900, Floor(8));
        UntilMoving(*berserker);
        berserker->OnDammaged(nullptr, 999);
        ASSERT_EQ(berserker->GetMode(), EnemyBase::Dead);
        // A boss blinks for kBossDeathFrames, an ordinary berserker for kDeathFrames.
        const int blink = boss ? EnemyBerserker::kBossDeathFrames : EnemyBerserker::kDeathFrames;
        Step(blink - 1);
        EXPECT_EQ(berserker->GetMode(), EnemyBase::Dead);
        Step();
        if (!boss) {
            // An ordinary berserker is removed on the last blink frame.
            EXPECT_TRUE(berserker->IsRemoved());
            continue;
        }
        EXPECT_EQ(berserker->GetMode(), EnemyBase::AfterDead);
        // A boss waits 119 frames in AfterDead and starts its own script on the 120th.
        Step(119);
        EXPECT_EQ(berserker->GetMode(), EnemyBase::AfterDead);
        Step();
        EXPECT_EQ(berserker->GetMode(), EnemyBase::Script) << "its own script at the 120th frame";
    }
}

} // namespace
