// The scrolls in play on the sample data, loaded from the floor-7 scrolls slot: from the item
// window (keys and joypad, as a player uses it) the scroll of pain flashes red and strikes the mage
// in view; the scroll of transfer opens the menu of the floors reached and takes the party to
// floor 1; the scroll of return glows and brings her to the field's gate. From floor 5's transfer
// slot the input script tests/play/scroll_transfer_cancel.input cancels the floor menu and reads
// the scroll again. No run writes an error line. With QM_PLAY_SHOTS set the screenshots are kept
// for review.
#include "BossPlay.h"
#include "FieldScene.h"
#include "ScriptPlay.h"
#include "SlotLoad.h"

#include "characters/Heroine.h"
#include "enemies/EnemyMage.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/WinMain.h"
#include "items/ItemBase.h"
#include "items/ItemScrollOfPainEntity.h"
#include "items/ItemScrollOfReturnUse.h"
#include "items/ItemUseShape.h"
#include "items/ItemUseShining.h"
#include "ui/CommandWindow.h"
#include "ui/TitleWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

constexpr int kItemKey = 0x2E;
constexpr int kScrollPadRight = 4, kScrollPadDecide = 0x10;

// Opens the item window at frame 60 of the floor, moves the cursor right to the cell and
// chooses "使う", the first command of a scroll; the frame of that choice.
class ItemUse {
public:
    explicit ItemUse(int cell) : cell_(cell) {}
    int UsedAt() const { return 96 + 2 * cell_; }
    void Step(int t) const {
        kit::headless::SetPad(0);
        if (t == 60 || t == 62) {
            kit::headless::SetKey(kItemKey, t == 60);
        }
        for (int i = 0; i < cell_; ++i) {
            if (t == 76 + 2 * i) {
                kit::headless::SetPad(kScrollPadRight);
            }
        }
        // The cell's menu, then its first command.
        if (t == UsedAt() - 16 || t == UsedAt()) {
            kit::headless::SetPad(kScrollPadDecide);
        }
    }

private:
    int cell_;
};

class ScrollsPlay : public BossPlay {
protected:
    void SetUp() override {
        BossPlay::SetUp();
        ASSERT_TRUE(SlotLoad::CopySlot("d07_scrolls"));
    }
    // Her cell in the scene's map, her facing and the scene, once she has settled on a new floor.
    struct Arrival {
        std::u16string scene;
        int column = -1, row = -1, direction = -1;
    };
    static Arrival ArrivalNow() {
        return {SettledScene(), static_cast<int>(PlayerHeroine->GetX()) / 16,
                static_cast<int>(PlayerHeroine->GetY()) / 16, PlayerHeroine->GetDirection()};
    }
    // The mean colour of the screen's middle.
    Rgb Middle(const std::string& shot) const {
        int r = 0, g = 0, b = 0, n = 0;
        for (int y = 200; y < 400; y += 10) {
            for (int x = 200; x < 600; x += 10) {
                const Rgb p = Pixel(shot, x, y);
                r += p.r;
                g += p.g;
                b += p.b;
                ++n;
            }
        }
        return {r / n, g / n, b / n};
    }
};

TEST_F(ScrollsPlay, ThePainScrollFlashesAndStrikesTheMageInView) {
    SlotLoad slot;
    const ItemUse use(0);
    EnemyMage* mage = nullptr;
    double hpBefore = -1, hpAfter = -1;
    bool shape = false, spent = false;
    int shapeFrames = 0;
    int flashes = 0;
    int strikeAt = -1;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        if (t < 0 || !PlayerHeroine) {
            return frame < 3000;
        }
        use.Step(t);
        if (t == use.UsedAt() - 2) {
            mage = FirstOnMap<EnemyMage>();
            hpBefore = mage ? mage->GetHp() : -1;
            Shot("scroll_pain_before.png");
        }
        // A few frames after it was made, once it shows the scroll's icon.
        if (FirstOnMap<ItemUseShape>() && ++shapeFrames == 3) {
            shape = true;
            Shot("scroll_pain_shape.png");
        }
        if (auto* strike = FirstOnMap<ItemScrollOfPainEntity>()) {
            if (strikeAt < 0) {
                strikeAt = t;
            }
            // The frame just presented was drawn with this counter: even ones flash.
            if (strike->GetCounter() % 2 == 0 && strike->GetCounter() > 0 && flashes < 2) {
                Shot("scroll_pain_flash" + std::to_string(flashes++) + ".png");
            }
        }
        if (strikeAt >= 0 && t == strikeAt + 30) {
            hpAfter = mage && FirstOnMap<EnemyMage>() == mage ? mage->GetHp() : 0;
            spent = true;
            for (const RefObj<ItemBase>& item : PlayerHeroine->GetItemList()) {
                spent = spent && ItemIdOf(*item.Get()) != u"ItemScrollOfPain_Fire";
            }
            Shot("scroll_pain_after.png");
            return false;
        }
        return t < 400;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    ASSERT_NE(mage, nullptr) << "no mage in view";
    EXPECT_TRUE(shape) << "the scroll was never held up";
    ASSERT_GE(strikeAt, 0) << "no strike";
    EXPECT_TRUE(spent);
    EXPECT_LT(hpAfter, hpBefore) << "the mage was not struck";
    ASSERT_EQ(flashes, 2);
    // Red added over the whole screen.
    const Rgb before = Middle("scroll_pain_before.png"), flash = Middle("scroll_pain_flash0.png");
    EXPECT_GT(flash.r, before.r + 60) << flash.r << " " << before.r;
    EXPECT_LT(flash.g, before.g + 20);
    ExpectNoErrorLine();
}

TEST_F(ScrollsPlay, TheTransferScrollListsTheFloorsReachedAndTakesHerToTheFirst) {
    SlotLoad slot;
    const ItemUse use(1);
    int menuAt = -1;
    bool withMenu = false;
    Arrival arrival;
    int settled = 0;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        if (t < 0 || !PlayerHeroine) {
            return frame < 3000;
        }
        if (menuAt < 0) {
            use.Step(t);
        } else {
            kit::headless::SetPad(t == menuAt + 20 ? kScrollPadDecide : 0);
        }
        // The floor menu comes with its caption; the item's own menu has none.
        if (menuAt < 0 && FirstOnMap<TitleWindow>()) {
            menuAt = t;
            withMenu = FirstOnMap<CommandWindow>() != nullptr;
        }
        if (menuAt >= 0 && t == menuAt + 15) {
            Shot("scroll_transfer_menu.png");
        }
        // Ten frames after she has come on stage there.
        if (SettledScene() == u"EventMapD01" && ++settled == 10) {
            arrival = ArrivalNow();
            Shot("scroll_transfer_arrived.png");
            return false;
        }
        return t < 600;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    ASSERT_GE(menuAt, 0) << "no floor menu";
    EXPECT_TRUE(withMenu);
    EXPECT_EQ(arrival.scene, u"EventMapD01");
    EXPECT_EQ(arrival.column, 6);
    EXPECT_EQ(arrival.row, 33);
    ExpectNoErrorLine();
}

TEST_F(ScrollsPlay, TheReturnScrollGlowsAndBringsHerToTheFieldsGate) {
    SlotLoad slot;
    const ItemUse use(2);
    bool held = false;
    Arrival arrival;
    int settled = 0;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        if (t < 0 || !PlayerHeroine) {
            return frame < 3000;
        }
        use.Step(t);
        if (auto* glow = FirstOnMap<ItemUseShining>();
            glow && FirstOnMap<ItemScrollOfReturnUse>() && glow->GetCounter() == 8) {
            held = true;
            Shot("scroll_return_glow.png");
        }
        // Ten frames after she has come on stage there.
        if (SettledScene() == u"EventMapGround" && ++settled == 10) {
            arrival = ArrivalNow();
            Shot("scroll_return_field.png");
            return false;
        }
        return t < 600;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    EXPECT_TRUE(held) << "the scroll and its glow were never shown";
    EXPECT_EQ(arrival.scene, u"EventMapGround");
    // The field's gate_front, facing left.
    EXPECT_EQ(arrival.column, 141);
    EXPECT_EQ(arrival.row, 23);
    EXPECT_EQ(arrival.direction, 1);
    ExpectNoErrorLine();
}

class TransferScriptPlay : public ScriptPlay {
protected:
    void TearDown() override {
        std::filesystem::remove("save00.dat");
        ScriptPlay::TearDown();
    }
    static bool OwnsTheScroll(const Heroine& h) {
        return FindOwnedItemDefinition(h, u"ItemScrollOfTransfer") != nullptr;
    }
};

// The menu cancelled keeps the scroll and says nothing of reading it: the scroll's message comes
// once, with the floor chosen.
TEST_F(TransferScriptPlay, OnlyAChosenFloorSaysTheScrollWasRead) {
    ASSERT_TRUE(SlotLoad::CopySlot("d05_transfer"));
    int shown = 0;
    bool showing = false;
    const auto menuOpen = [&](Heroine* h) {
        EXPECT_NE(FirstOnMap<TitleWindow>(), nullptr) << "no floor menu";
        EXPECT_TRUE(OwnsTheScroll(*h));
        EXPECT_EQ(shown, 0);
    };
    Gates gates;
    gates["1_floors"] = {true, menuOpen};
    gates["2_cancelled"] = {true, [&](Heroine* h) {
                                EXPECT_EQ(FirstOnMap<TitleWindow>(), nullptr);
                                EXPECT_EQ(FirstOnMap<CommandWindow>(), nullptr);
                                EXPECT_EQ(SettledScene(), u"EventMapD05");
                                EXPECT_TRUE(OwnsTheScroll(*h));
                                EXPECT_EQ(shown, 0);
                            }};
    gates["3_floors_again"] = {true, menuOpen};
    gates["4_chosen"] = {true, [&](Heroine* h) {
                             EXPECT_EQ(ShownMessage(), u"「転送の巻物」を使った。");
                             EXPECT_FALSE(OwnsTheScroll(*h));
                         }};
    gates["5_floor3"] = {true, [&](Heroine*) {
                             EXPECT_EQ(SettledScene(), u"EventMapD03");
                             EXPECT_EQ(shown, 1);
                         }};
    PlayScript(SCROLL_TRANSFER_CANCEL_INPUT, gates, [&](int, Heroine* h) {
        const bool now = h && AnyMessageHas(u"を使った。");
        shown += now && !showing ? 1 : 0;
        showing = now;
    });
}

} // namespace
