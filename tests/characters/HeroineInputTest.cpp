// The player's keys: the frame's direction bits and action keys turn into her modes and speeds;
// every action is a press; the item key and the scene-skip offer.
#include "characters/HeroineInput.h"
#include "FloorWorld.h"
#include "kit/headless.h"
#include "ui/ItemWindow.h"
#include "ui/MessageDrawer.h"
#include "ui/StatusMeter.h"

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kDown = Heroine::kInputDown;
constexpr int32_t kLeft = Heroine::kInputLeft;
constexpr int32_t kRight = Heroine::kInputRight;
constexpr int32_t kUp = Heroine::kInputUp;
// The configured keys: attack Z, jump X, item C; their joypad buttons are 0x10, 0x20, 0x40, and
// the keyboard's Z, X, C read as those bits of the input word too.
constexpr int kAttack = 1, kJump = 2;
constexpr int kScanCodes[] = {0x2C, 0x2D, 0x2E};

class HeroineInputTest : public FloorWorld {
protected:
    // Holds the keys (a mask of kAttack, kJump, kItem) on the keyboard or on the joypad, and
    // returns the input word the frame reads with the directions.
    static int32_t Hold(int keys, bool pad, int32_t directions) {
        kit::headless::ReleaseAllKeys();
        PadInputWord = 0;
        int32_t buttons = 0;
        for (int i = 0; i < 3; ++i) {
            if (keys & (1 << i)) {
                buttons |= 0x10 << i;
                if (!pad) {
                    kit::headless::SetKey(kScanCodes[i], true);
                }
            }
        }
        if (pad) {
            PadInputWord = buttons;
        }
        return directions | buttons;
    }
};

TEST_F(HeroineInputTest, TheFrameInputChoosesHerModeAndSpeeds) {
    struct Case {
        const char* what;
        int32_t mode;
        int32_t directions;
        int keys;
        bool latch;
        bool cancelAllowed;
        // Expected:
        int32_t newMode;
        double vx, vy;
    };
    using H = Heroine;
    const Case cases[] = {
        {"nothing held stands", H::kMove, 0, 0, false, false, H::kStand, 3.0, 0.0},
        {"right walks", H::kStand, kRight, 0, false, false, H::kMove, 5.0, 0.0},
        {"left wins over right", H::kStand, kLeft | kRight, 0, false, false, H::kMove, -5.0, 0.0},
        {"down crouches", H::kMove, kDown | kRight, 0, false, false, H::kSquat, 3.0, 0.0},
        {"released, the crouch stands up", H::kSquat, 0, 0, false, false, H::kSquatStand, 3.0, 0.0},
        {"down keeps the stand-up crouched", H::kSquatStand, kDown, 0, false, false, H::kSquatStand,
         3.0, 0.0},
        {"the stand-up runs its course", H::kSquatStand, 0, 0, false, false, H::kSquatStand, 3.0,
         0.0},
        {"attack", H::kStand, 0, kAttack, false, false, H::kStandAttack, 3.0, 0.0},
        {"attack with down and up crouches", H::kMove, kDown | kUp, kAttack, false, false,
         H::kSquatAttack, 3.0, 0.0},
        {"attack with up aims up", H::kStand, kUp, kAttack, false, false, H::kSnipeAirAttack, 3.0,
         0.0},
        {"a held attack key only moves", H::kStand, kRight, kAttack, true, false, H::kMove, 5.0,
         0.0},
        {"attack wins over jump", H::kStand, 0, kAttack | kJump, false, false, H::kStandAttack, 3.0,
         0.0},
        {"jump straight up", H::kStand, 0, kJump, false, false, H::kJump, 0.0, -10.0},
        {"jump with both sides goes left", H::kMove, kLeft | kRight, kJump, false, false, H::kJump,
         -5.0, -10.0},
        {"air attack down wins over up", H::kJump, kDown | kUp, kAttack, false, false,
         H::kJumpSnipeGroundAttack, 3.0, 0.0},
        {"air attack up", H::kJump, kUp, kAttack, false, false, H::kJumpSnipeSkyAttack, 3.0, 0.0},
        {"air attack", H::kJump, kLeft, kAttack, false, false, H::kJumpAttack, 3.0, 0.0},
        {"in the air a direction alone does nothing", H::kJump, kRight, 0, false, false, H::kJump,
         3.0, 0.0},
        {"no cancel without leave", H::kStandAttack, kUp, kAttack, false, false, H::kStandAttack,
         3.0, 0.0},
        {"a cancel prefers up over down", H::kStandAttack, kDown | kUp, kAttack, false, true,
         H::kSnipeAirAttack, 3.0, 0.0},
        {"a cancel with down crouches", H::kSnipeAirAttack, kDown, kAttack, false, true,
         H::kSquatAttack, 3.0, 0.0},
        {"an air cancel prefers up", H::kJumpAttack, kDown | kUp, kAttack, false, true,
         H::kJumpSnipeSkyAttack, 3.0, 0.0},
        {"an air cancel with down", H::kJumpSnipeSkyAttack, kDown, kAttack, false, true,
         H::kJumpSnipeGroundAttack, 3.0, 0.0},
        {"a held key cancels nothing", H::kJumpAttack, 0, kAttack, true, true, H::kJumpAttack, 3.0,
         0.0},
        {"hurt she takes no keys", H::kDammage, kRight, kAttack, false, true, H::kDammage, 3.0,
         0.0},
    };
    Build();
    FloorHeroine* heroine = Enter();
    for (bool pad : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (pad ? " (joypad)" : " (keyboard)"));
            heroine->SetActionMode(c.mode);
            heroine->SetFirstFrame(false);
            heroine->SetKeyLatch(c.latch);
            heroine->SetCancelAllowed(c.cancelAllowed);
            heroine->SetVx(3.0);
            heroine->SetVy(0.0);
            MenuInputWord = Hold(c.keys, pad, c.directions);
            heroine->HandleInput();
            EXPECT_EQ(heroine->GetActionMode(), c.newMode);
            EXPECT_EQ(heroine->GetVx(), c.vx);
            EXPECT_EQ(heroine->GetVy(), c.vy);
            const bool attackStarted = c.newMode != c.mode && c.newMode >= H::kStandAttack &&
                                       c.newMode <= H::kJumpSnipeSkyAttack;
            if (attackStarted) {
                EXPECT_FALSE(heroine->IsCancelAllowed());
            }
            EXPECT_EQ(heroine->GetKeyLatch(), c.keys != 0) << "any action key held latches";
        }
    }
}

// Holding the attack key gives one attack; the next needs a release. The attack starts in the
// frame of the press, from its first frame.
TEST_F(HeroineInputTest, HoldingTheAttackKeyAttacksOnce) {
    Build();
    FloorHeroine* heroine = Enter();
    heroine->calls.clear();
    const auto attacks = [heroine] {
        int n = 0;
        for (const auto& [hook, first] : heroine->calls) {
            n += hook == "StandAttack" && first ? 1 : 0;
        }
        return n;
    };
    kit::headless::SetKey(0x2C, true);
    Frame(map_, 0x10);
    EXPECT_EQ(heroine->calls.back(), (std::pair<std::string, bool>("StandAttack", true)));
    heroine->done = true; // the swing ends
    Frames(10, 0x10);
    EXPECT_EQ(attacks(), 1);
    EXPECT_EQ(heroine->GetActionMode(), Heroine::kStand);
    kit::headless::SetKey(0x2C, false);
    Frame(map_, 0);
    kit::headless::SetKey(0x2C, true);
    Frame(map_, 0x10);
    EXPECT_EQ(attacks(), 2);
}

// A need at its limit clears her input, so no key acts, and the limit then downs her; in the
// game over the keys count again.
TEST_F(HeroineInputTest, ANeedAtItsLimitClearsTheInputButNotInTheGameOver) {
    Build();
    FloorHeroine* heroine = Enter();
    heroine->SetWater(0.0);
    heroine->SetKeyLatch(false);
    kit::headless::SetKey(0x2D, true);
    MenuInputWord = kRight | 0x20;
    heroine->HandleInput();
    EXPECT_EQ(heroine->GetActionMode(), Heroine::kStand);
    EXPECT_EQ(heroine->GetVy(), 0.0);
    EXPECT_FALSE(heroine->GetKeyLatch()) << "the cleared bits latch nothing";
    heroine->SetActionMode(Heroine::kGameOver);
    heroine->HandleInput();
    EXPECT_TRUE(heroine->GetKeyLatch()) << "in the game over the keys are read";
}

// The input word has bits for the arrows and Z X C V A S D F Q W E R only: a key configured
// elsewhere acts alone, is a press like the others, and is cleared with the rest at a need's
// limit. The word's own keys act as before: the word is stored after the map runs, so a key
// pressed alone acts from the frame after, and the recorded plays depend on that frame.
TEST_F(HeroineInputTest, AConfiguredKeyOutsideTheInputWordActsWhenPressedAlone) {
    Build();
    FloorHeroine* heroine = Enter();
    constexpr int kScanJ = 0x24, kScanK = 0x25, kScanZ = 0x2C, kScanS = 0x1F;
    struct Case {
        const char* what;
        int attackKey, jumpKey, held;
        int32_t mode;
        bool latch;
        double water;
        int32_t newMode;
        bool newLatch;
    };
    using H = Heroine;
    const Case cases[] = {
        {"J jumps", kScanK, kScanJ, kScanJ, H::kStand, false, 100.0, H::kJump, true},
        {"K attacks", kScanK, kScanJ, kScanK, H::kStand, false, 100.0, H::kStandAttack, true},
        {"K attacks in the air", kScanK, kScanJ, kScanK, H::kJump, false, 100.0, H::kJumpAttack,
         true},
        {"a held J is no new press", kScanK, kScanJ, kScanJ, H::kStand, true, 100.0, H::kStand,
         true},
        {"no water, no jump", kScanK, kScanJ, kScanJ, H::kStand, false, 0.0, H::kStand, false},
        {"Z waits for the word", kScanZ, kScanJ, kScanZ, H::kStand, false, 100.0, H::kStand, false},
        {"S, a key of the word, waits too", kScanS, kScanJ, kScanS, H::kStand, false, 100.0,
         H::kStand, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyConfigKeys[0] = c.attackKey;
        KeyConfigKeys[1] = c.jumpKey;
        kit::headless::ReleaseAllKeys();
        kit::headless::SetKey(c.held, true);
        // The word as the last frame stored it: nothing held then.
        MenuInputWord = 0;
        heroine->SetWater(c.water);
        heroine->SetActionMode(c.mode);
        heroine->SetKeyLatch(c.latch);
        heroine->HandleInput();
        EXPECT_EQ(heroine->GetActionMode(), c.newMode);
        EXPECT_EQ(heroine->GetKeyLatch(), c.newLatch);
    }
    CommonUse::SetDefaultKeyConfig();
    kit::headless::ReleaseAllKeys();
}

// The item key opens the item window from the ground (standing her up) and in the air or an
// attack (keeping the mode); not while a scene change is pending, and not on a held key.
TEST_F(HeroineInputTest, TheItemKeyAsksForTheItemWindowOncePerPress) {
    Build();
    FloorHeroine* heroine = Enter();
    const auto requests = [] {
        std::vector<Sprite*> windows;
        CurrentMap.Get()->CollectSpritesByType(windows, typeid(ItemWindow), true, false);
        return static_cast<int>(windows.size());
    };
    struct Case {
        int32_t mode;
        bool latch;
        bool pending;
        int32_t newMode;
        int requests;
    };
    const Case cases[] = {
        {Heroine::kSquat, false, false, Heroine::kStand, 1},
        {Heroine::kMove, false, false, Heroine::kStand, 1},
        {Heroine::kJump, false, false, Heroine::kJump, 1},
        {Heroine::kJumpAttack, false, false, Heroine::kJumpAttack, 1},
        {Heroine::kStandAttack, false, false, Heroine::kStandAttack, 1},
        {Heroine::kStand, true, false, Heroine::kStand, 0},
        {Heroine::kJump, false, true, Heroine::kJump, 0},
    };
    kit::headless::SetKey(0x2E, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const int before = requests();
        heroine->SetActionMode(c.mode);
        heroine->SetKeyLatch(c.latch);
        SceneChangePending = c.pending;
        MenuInputWord = 0x40;
        heroine->HandleInput();
        EXPECT_EQ(heroine->GetActionMode(), c.newMode);
        EXPECT_EQ(requests() - before, c.requests);
    }
}

// The offer sits lower without the status meters; a key held as it appears does not skip; a new
// press closes the event's windows, sends her script past the label and takes the offer away.
TEST_F(HeroineInputTest, TheSceneSkipSendsHerScriptToItsLabelOnANewPress) {
    Build({Script(u"skip", {u"*start", u"#wait\\:count\\=100", u"*skipped", u"#wait\\:count\\=5",
                            u"#exit\\:"})});
    FloorHeroine* heroine = Enter();
    heroine->StartEvent(u"skip", u"*start");
    kit::headless::SetKey(0x2E, true); // already held
    RefObj<Sprite> handle(new Heroine::SceneSkipChecker(heroine, u"*skipped"));
    auto* checker = static_cast<Heroine::SceneSkipChecker*>(handle.Get());
    EXPECT_EQ(checker->GetTextY(), 560.0);
    map_->AddSprite(handle);
    Frames(3);
    EXPECT_EQ(heroine->GetCmdInfo().command, u"#wait");
    EXPECT_EQ(heroine->GetCmdInfo().index, 1) << "a held key does not skip";
    kit::headless::SetKey(0x2E, false);
    Frame(map_);
    kit::headless::SetKey(0x2E, true);
    Frame(map_);
    EXPECT_EQ(heroine->GetCmdInfo().index, 3) << "the statement after the label";
    Frame(map_);
    std::vector<Sprite*> left;
    map_->CollectSpritesByType(left, typeid(Heroine::SceneSkipChecker), true, false);
    EXPECT_TRUE(left.empty());

    // Above the status meters when they are shown.
    map_->AddSprite(RefObj<Sprite>(new StatusMeter(StatusMeter::HitPoints, heroine)));
    auto* above = new Heroine::SceneSkipChecker(heroine, u"*skipped");
    map_->AddSprite(RefObj<Sprite>(above));
    EXPECT_EQ(above->GetTextY(), 490.0);
}

} // namespace
