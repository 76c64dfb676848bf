/*
 * Drives Zivoz's attack modes with two test weapons and a small built character, and checks when
 * each weapon's hooks are called and what they leave on the map. SetUp adds item rows for a
 * thrower and a sword, registers their classes under the same ids, clears their static call
 * records and registers the character. PutZivoz places her and equips a weapon by id. ThrowFrames
 * keeps her stand attack going and notes each frame whose step raised her attack cooldown. The
 * later tests cover the cancel flag, the swing entity's lifetime through landing and downs,
 * attacks without a weapon, and the down pictures' counter.
 */
#include "WeaponTestWorld.h"

#include "characters/Zivoz.h"
#include "items/ItemKnife.h"

#include <vector>

namespace {

// An entity that stays where it is made.
class StillEntity : public WeaponBase {
public:
    // An empty Update leaves the entity untouched, so whether it is on the map depends only on
    // Zivoz adding and removing it.
    void Update() override {}
};

// Weapons whose hooks count their calls and hand back a still entity.
class ItemTestThrow : public ItemExtensionProc, public InstanceGenerator {
public:
    // Records the part and angle of each throw; the vector is static, so it spans every instance
    // and is cleared in SetUp.
    void CreateRangedAttack(RefObj<WeaponBase>& out, Heroine*, int32_t part,
                            int32_t angle) override {
        calls.push_back({part, angle});
        out = RefObj<WeaponBase>(new StillEntity);
    }
    static inline std::vector<std::pair<int32_t, int32_t>> calls;
};

class ItemTestSword : public ItemExtensionProc, public InstanceGenerator {
public:
    // Counts swings only; the user and the other arguments are ignored.
    void CreateMeleeAttack(RefObj<WeaponBase>& out, Heroine*, int32_t, int32_t) override {
        ++calls;
        out = RefObj<WeaponBase>(new StillEntity);
    }
    static inline int calls = 0;
};

// "立ち攻撃" and "しゃがみ攻撃" of four images whose last two are flagged, the stand, and the two
// down pictures of two and three images.
void RegisterZivoz() {
    writers::CharacterSource zivoz;
    // Five definitions share one body rect, reused as the attack rect; picture i is a 12 x 36
    // solid whose colour adds i, so every image differs.
    for (int i = 0; i < 5; ++i) {
        writers::CharacterDefinitionSource d;
        d.bodyRects[0] = {-6, -36, 12, 36};
        d.attackRects[0] = d.bodyRects[0];
        d.flags = 0x0B;
        zivoz.definitions.push_back(d);
        zivoz.pictures.push_back(World::Solid(12, 36, 0x8040C0 + i));
    }
    // Each entry lists the definitions of its images and then a flag per image: 0,0,1,1 flags
    // images 2 and 3, the stand uses definition 4 alone, and the second down picture reuses
    // definitions 2 to 4.
    zivoz.animations = {{u"立ち", {4}, {}},
                        {u"立ち攻撃", {0, 1, 2, 3}, {0, 0, 1, 1}},
                        {u"しゃがみ攻撃", {0, 1, 2, 3}, {0, 0, 1, 1}},
                        {u"ジャンプ攻撃", {0, 1, 2, 3}, {0, 0, 1, 1}},
                        {u"ダウン1", {0, 1}, {0, 0}},
                        {u"ダウン2", {2, 3, 4}, {0, 0, 0}}};
    World::Register(u"zivoz", zivoz);
}

class ZivozAttackTest : public WeaponWorld {
protected:
    void SetUp() override {
        WeaponWorld::SetUp();
        std::vector<std::u16string> rows = SampleItemRows();
        // wait_after_attack 20 is the cooldown the first test expects between throws; the sword's
        // row gives no wait.
        rows.push_back(u"#item\\:id\\=ItemTestThrow\\,name\\=投\\,description\\=\\,price\\=0"
                       u"\\,command\\=Equip\\,image_name\\=アイテム_ナイフ\\,item_type\\=Weapon"
                       u"\\,power\\=1\\,wait_after_attack\\=20\\,attack_range\\=Long"
                       u"\\,allow_duplicate\\=1");
        rows.push_back(u"#item\\:id\\=ItemTestSword\\,name\\=剣\\,description\\=\\,price\\=0"
                       u"\\,command\\=Equip\\,image_name\\=アイテム_ナイフ\\,item_type\\=Weapon"
                       u"\\,power\\=1\\,attack_range\\=Short\\,allow_duplicate\\=1");
        LoadTestItems(rows);
        // Each class is registered under the id its item row gives.
        InstanceGenerator::Register<ItemTestThrow>(u"ItemTestThrow");
        InstanceGenerator::Register<ItemTestSword>(u"ItemTestSword");
        // The statics outlive a test, so they are reset here before each one.
        ItemTestThrow::calls.clear();
        ItemTestSword::calls = 0;
        RegisterZivoz();
    }

    // Zivoz on the ground holding the weapon (none for an empty id).
    Zivoz* PutZivoz(const std::u16string& weapon) {
        // She is placed one pixel above the ground, and the Step lets her start before any weapon
        // is given.
        Zivoz* zivoz = Add<Zivoz>(map_, 100, kGround - 1);
        Step(); // her start
        if (!weapon.empty()) {
            zivoz->AddItem(nullptr, nullptr, nullptr, MakeOwnedItem(weapon));
            // The weapon is the item just added, the last in her list.
            zivoz->SetWeapon(zivoz->GetItemList().back().Get());
        }
        return zivoz;
    }
    // Holds the stand attack as the mode machine would for a held key: a new attack starts
    // in the frame after one ends.
    static void KeepAttacking(Zivoz& zivoz) {
        // Setting the mode only after she has left it keeps a running attack from restarting each
        // frame.
        if (zivoz.GetActionMode() != Heroine::kStandAttack) {
            zivoz.SetActionMode(Heroine::kStandAttack);
            zivoz.SetFirstFrame(true);
        }
    }
    // The frames, counted from the first attack, in which she threw.
    std::vector<int> ThrowFrames(Zivoz& zivoz, int frames) {
        std::vector<int> thrown;
        for (int f = 0; f < frames; ++f) {
            KeepAttacking(zivoz);
            const int32_t before = zivoz.GetAttackCooldown();
            Step();
            // A throw shows as the cooldown rising over one step; frames where it stays level or
            // falls record nothing.
            if (zivoz.GetAttackCooldown() > before) {
                thrown.push_back(f);
            }
        }
        return thrown;
    }
};

TEST_F(ZivozAttackTest, ThrowsOnlyOnFlaggedImagesThenWaitsTheWeaponsUpdates) {
    struct Case {
        const char16_t* weapon;
        std::vector<int> frames;
    };
    // Attacks of four one-frame images start at frames 0, 4, 8 ...; images 2 and 3 are flagged.
    const Case cases[] = {
        {u"ItemTestThrow", {2, 22, 42}},         // wait_after_attack 20
        {u"ItemKnife", {2, 10, 18, 26, 34, 42}}, // the sample knife: 8
    };
    for (const Case& c : cases) {
        Zivoz* zivoz = PutZivoz(c.weapon);
        EXPECT_EQ(ThrowFrames(*zivoz, 44), c.frames) << ToUtf8(c.weapon);
        // Removing her and stepping leaves the map empty for the next case.
        map_->RemoveSprite(zivoz);
        Step();
    }
    // Only the thrower's three throws are recorded here, the first with part 2 and angle 0.
    EXPECT_EQ(ItemTestThrow::calls.size(), 3u);
    EXPECT_EQ(ItemTestThrow::calls.front(), (std::pair<int32_t, int32_t>{2, 0})) << "Rhand, right";
}

TEST_F(ZivozAttackTest, AThrowAddsItsEntityWithTheWeaponAndAllowsACancelFromItsImage) {
    Zivoz* zivoz = PutZivoz(u"ItemTestThrow");
    // Direction 1 faces her left, so the throw's angle is 180.
    zivoz->SetDirection(1);
    std::vector<bool> cancel;
    for (int f = 0; f < 3; ++f) {
        KeepAttacking(*zivoz);
        Step();
        cancel.push_back(zivoz->IsCancelAllowed());
    }
    // The cancel flag follows the image: off on images 0 and 1, and on from image 2, the flagged
    // image she throws on.
    EXPECT_EQ(cancel, (std::vector<bool>{false, false, true}));
    ASSERT_EQ(ItemTestThrow::calls.size(), 1u);
    EXPECT_EQ(ItemTestThrow::calls[0].second, 180) << "facing left";
    // The entity is looked for one step after the throw.
    Step();
    auto* entity = FirstOnMap<StillEntity>();
    ASSERT_NE(entity, nullptr);
    // The entity carries the weapon item and Zivoz as its user.
    EXPECT_EQ(entity->GetWeaponItem(), zivoz->GetWeapon());
    EXPECT_EQ(entity->GetUser(), zivoz);
}

TEST_F(ZivozAttackTest, ASwingMakesOneEntityOnItsFirstFrameAndTakesItAwayAtItsEnd) {
    Zivoz* zivoz = PutZivoz(u"ItemTestSword");
    zivoz->SetActionMode(Heroine::kStandAttack);
    zivoz->SetFirstFrame(true);
    int frames = 0;
    size_t held = 0;
    do {
        Step();
        ++frames;
        // The count is sampled on the second step, inside the swing.
        if (frames == 2) {
            held = CountOnMap<StillEntity>();
        }
    } while (zivoz->GetActionMode() == Heroine::kStandAttack && frames < 30);
    // A swing's images last three frames each, unlike the thrower's one-frame images, so the loop
    // ends after 4 x 3 = 12 steps.
    EXPECT_EQ(frames, 12) << "four images of three frames each";
    EXPECT_EQ(ItemTestSword::calls, 1);
    EXPECT_EQ(held, 1u);
    EXPECT_FALSE(zivoz->IsCancelAllowed()) << "a swing cannot be cancelled";
    // The entity is gone one step after the mode leaves the attack.
    Step();
    EXPECT_EQ(CountOnMap<StillEntity>(), 0u) << "gone with the swing's end";
}

TEST_F(ZivozAttackTest, LandingDuringAJumpAttackTakesTheSwingsEntityAway) {
    Zivoz* zivoz = PutZivoz(u"ItemTestSword");
    // At 40 pixels above the ground she falls through the jump attack and lands into kStand before
    // 12 frames pass.
    zivoz->SetY(kGround - 40);
    zivoz->SetActionMode(Heroine::kJumpAttack);
    zivoz->SetFirstFrame(true);
    Step();
    EXPECT_EQ(CountOnMap<StillEntity>(), 1u);
    int frames = 0;
    while (zivoz->GetActionMode() == Heroine::kJumpAttack && frames < 30) {
        Step();
        ++frames;
    }
    ASSERT_EQ(zivoz->GetActionMode(), Heroine::kStand) << "landed";
    EXPECT_LT(frames, 12) << "before the swing's animation would have ended";
    Step();
    // Landing removes the swing's entity a step later, and no second swing is made.
    EXPECT_EQ(CountOnMap<StillEntity>(), 0u);
    EXPECT_EQ(ItemTestSword::calls, 1);
}

TEST_F(ZivozAttackTest, AnAttackWithoutAWeaponPlaysItsAnimationAndMakesNothing) {
    // With no weapon, the squat attack still runs its 12 frames, but no cooldown starts and
    // neither the test entity nor a knife entity appears.
    Zivoz* zivoz = PutZivoz(u"");
    zivoz->SetActionMode(Heroine::kSquatAttack);
    zivoz->SetFirstFrame(true);
    int frames = 0;
    do {
        Step();
        ++frames;
    } while (zivoz->GetActionMode() == Heroine::kSquatAttack && frames < 30);
    EXPECT_EQ(frames, 12);
    EXPECT_EQ(zivoz->GetAttackCooldown(), 0);
    EXPECT_EQ(CountOnMap<StillEntity>() + CountOnMap<ItemKnife::KnifeEntity>(), 0u);
}

// The lethal fall holds the last of its two pictures; the second down picture runs on from that
// counter, so it shows from its second picture and is done after four calls, not nine.
TEST_F(ZivozAttackTest, TheSecondDownPictureRunsOnFromTheFallsCounter) {
    Zivoz* zivoz = PutZivoz(u"");
    for (int i = 0; i < 10; ++i) {
        zivoz->OnHp0Down1(i == 0);
    }
    ASSERT_EQ(zivoz->GetAnimCounter(), 5);
    int calls = 0;
    bool done = false;
    while (!done && calls < 20) {
        zivoz->OnHp0Down2(calls == 0, done);
        ++calls;
    }
    EXPECT_EQ(calls, 4);
}

// Hunger's down starts its picture over and takes the swing's entity away; the bladder's or
// bowel's down leaves both as they were.
TEST_F(ZivozAttackTest, OnlyTheHungryDownRestartsThePictureAndTakesTheSwingAway) {
    // Each pass ends by ending her event and removing her and any entity left, so the next pass
    // starts from an empty map.
    for (const bool hungry : {false, true}) {
        SCOPED_TRACE(hungry ? "hungry" : "pee or poo");
        Zivoz* zivoz = PutZivoz(u"ItemTestSword");
        zivoz->SetActionMode(Heroine::kStandAttack);
        zivoz->SetFirstFrame(true);
        Step();
        Step();
        ASSERT_EQ(CountOnMap<StillEntity>(), 1u);
        // The counter is read two steps into the swing, to compare with its value after the down
        // call.
        const int32_t counter = zivoz->GetAnimCounter();
        bool done = false;
        if (hungry) {
            zivoz->OnHungryDown(true, true, false, done);
        } else {
            zivoz->OnPeePooDown(true, false, true, done);
        }
        // Neither down reports done on its first call.
        EXPECT_FALSE(done);
        EXPECT_EQ(zivoz->GetAnimCounter(), hungry ? 0 : counter);
        Step();
        EXPECT_EQ(CountOnMap<StillEntity>(), hungry ? 0u : 1u);
        zivoz->EndEvent();
        map_->RemoveSprite(zivoz);
        // Only in the pee or poo pass does the entity outlive the down, so it is removed here by
        // hand.
        if (StillEntity* entity = FirstOnMap<StillEntity>()) {
            map_->RemoveSprite(entity);
        }
        Step();
    }
}

} // namespace
