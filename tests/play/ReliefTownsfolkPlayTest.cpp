// A play test of the field's public toilet and its townsfolk from a test slot: the title's
// "続ける" loads content/saves/field_toilet.save (Zivoz's bladder at 60). The check key at the
// toilet plays the relief scene (her squat in close-up, the relieved face on her head, drops at
// her hip, then a white puff) and empties her bladder; at the villager's place a villager comes,
// bows and leaves; the man on the bench by the inn stands up when spoken to; Milene by the gate
// keeps her picture while the others' events run. From another slot she uses the mobile toilet
// from the item window on floor 1. Screenshots are kept with QM_PLAY_SHOTS.
#include "BossPlay.h"
#include "FieldScene.h"
#include "KeyQueue.h"
#include "SlotLoad.h"
#include "characters/ExcreteScene.h"
#include "characters/Heroine.h"
#include "characters/Milene.h"
#include "characters/Mob.h"
#include "characters/Murabito.h"
#include "framework/WinMain.h"
#include "items/ItemBase.h"
#include "items/ItemMobileToiletUsingEntity.h"
#include "ui/ItemWindow.h"
#include "world/EffectFart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kScanZ = 0x2C, kScanC = 0x2E, kScanV = 0x2F, kScanRight = 0xCD;
// The middle of each event's cell on the walkway row 23.
constexpr double kToiletX = 20 * 16 + 8;
constexpr double kVillagerX = 36 * 16 + 8;
constexpr double kBenchX = 61 * 16 + 8;
constexpr double kMileneX = 143 * 16 + 8;

// Reads the definition an image of a character shows.
class Probe : public Sprite {
public:
    void Update() override {}
    static const SpriteDefinition* Definition(SpriteCharacter* character,
                                              const std::u16string& animation, uint32_t index) {
        Probe probe;
        probe.SetCharacter(character);
        probe.SetImage(animation, index);
        return probe.GetCurrentDefinition();
    }
};

struct Seen {
    double bladderBefore = -1, bladderAfter = -1;
    bool scene = false, sceneInZivozLook = false, faceShown = false, drops = false, puff = false;
    bool villager = false, villagerBowed = false, villagerGreeted = false, villagerLeft = false;
    bool benchSat = false, benchStood = false, benchSpoke = false;
    bool mileneSpoke = false, mileneHeld = true;
};

class ReliefTownsfolkPlay : public FieldPlay {};

TEST_F(ReliefTownsfolkPlay, TheToiletEmptiesHerBladderAndTheTownsfolkActThroughTheirEvents) {
    ASSERT_TRUE(SlotLoad::CopySlot("field_toilet")) << "the test slot was not built";
    SlotLoad slot;
    Seen seen;
    int phase = 0;
    int mark = 0;
    const SpriteDefinition* milenePicture = nullptr;
    const SpriteDefinition* villagerFirst = nullptr;
    KeyQueue keys;
    EventController::SetFrameHook([&](int frame) {
        keys.Feed(frame);
        if (frame > 4000) {
            return false;
        }
        const int onStage = slot.Step(frame);
        Heroine* h = PlayerHeroine;
        const int t = frame - mark;
        auto next = [&] {
            ++phase;
            mark = frame;
        };
        // Somewhere she stands still before a check, the camera settled on her.
        auto moveTo = [&](double x) {
            h->SetX(x);
            next();
        };
        Milene* milene = FirstOnMap<Milene>();
        switch (phase) {
        case 0:
            if (onStage == 60) {
                seen.bladderBefore = h->GetBladder();
                moveTo(kToiletX);
            }
            return onStage < 0 ? frame < 600 : true;
        case 1: // the check key at the toilet
            if (t == 30) {
                keys.Press(frame + 1, kScanV);
            }
            if (ExcreteScene* scene = FirstOnMap<ExcreteScene>()) {
                seen.scene = true;
                seen.sceneInZivozLook = scene->GetCharacter() == h->GetCharacter();
                next();
            }
            return t < 120;
        case 2: { // the relief scene: its face, then its drops
            ExcreteScene* scene = FirstOnMap<ExcreteScene>();
            ExcreteFace* face = scene ? scene->GetFace() : nullptr;
            if (face && !face->GetFaceName().empty() && face->GetCurrentDefinition() &&
                scene->GetAlpha() == 255 && !seen.faceShown) {
                seen.faceShown = true;
                Shot("1_relief_face.png");
            }
            if (FirstOnMap<ExcreteObject>() && !seen.drops && t > 0) {
                seen.drops = FirstOnMap<ExcreteObject>()->GetCurrentDefinition() != nullptr;
                if (seen.drops) {
                    Shot("2_relief_drops.png");
                }
            }
            if (FirstOnMap<EffectFart>() && !seen.puff) {
                // "#reset_pee" runs just before the puff is made.
                seen.puff = true;
                seen.bladderAfter = h->GetBladder();
                mark = frame;
            }
            if (seen.puff && t == 6) {
                Shot("3_puff.png");
                next();
            }
            return t < 200;
        }
        case 3: // the event ends
            if (h->GetActionMode() != Heroine::kCommandModeExecuting && t > 5) {
                moveTo(kVillagerX);
            }
            return t < 200;
        case 4: // the villager comes and bows; Milene, far off, stands still meanwhile
            if (t == 30) {
                keys.Press(frame + 1, kScanV);
            }
            if (Murabito* villager = FirstOnMap<Murabito>(); villager && !villager->IsRemoved()) {
                if (!seen.villager) {
                    seen.villager = true;
                    milenePicture = milene ? milene->GetCurrentDefinition() : nullptr;
                }
                if (milene && milene->GetCurrentDefinition() != milenePicture) {
                    seen.mileneHeld = false;
                }
                if (const SpriteDefinition* shown = villager->GetCurrentDefinition()) {
                    if (!villagerFirst) {
                        villagerFirst = shown;
                    } else if (shown != villagerFirst && !seen.villagerBowed) {
                        seen.villagerBowed = true;
                        Shot("4_villager_bows.png");
                    }
                }
            } else if (seen.villagerGreeted) {
                seen.villagerLeft = true;
                next();
            }
            if (!seen.villagerGreeted && !ShownMessage().empty()) {
                seen.villagerGreeted = true;
                Shot("5_villager_greets.png");
                keys.Press(frame + 10, kScanZ);
            }
            return t < 200;
        case 5:
            if (h->GetActionMode() != Heroine::kCommandModeExecuting && t > 5) {
                moveTo(kBenchX);
            }
            return t < 200;
        case 6: { // the man on the bench stands up
            Mob* mob = FirstOnMap<Mob>();
            if (!mob) {
                return false;
            }
            if (t == 29) {
                seen.benchSat = mob->GetAction() == u"Squat" &&
                                mob->GetCurrentDefinition() ==
                                    Probe::Definition(mob->GetCharacter(), u"椅子に座る", 0);
                Shot("6_bench_sits.png");
            }
            if (t == 30) {
                keys.Press(frame + 1, kScanV);
            }
            if (!seen.benchSpoke && !ShownMessage().empty()) {
                seen.benchSpoke = true;
                seen.benchStood = mob->GetAction().empty() &&
                                  mob->GetCurrentDefinition() ==
                                      Probe::Definition(mob->GetCharacter(), u"立ち上がる", 2);
                Shot("7_bench_stands.png");
                keys.Press(frame + 10, kScanZ);
                next();
            }
            return t < 200;
        }
        case 7:
            if (h->GetActionMode() != Heroine::kCommandModeExecuting && t > 15) {
                moveTo(kMileneX);
            }
            return t < 200;
        case 8: // Milene by the gate
            if (t == 40) {
                keys.Press(frame + 1, kScanV);
            }
            if (!seen.mileneSpoke && !ShownMessage().empty()) {
                seen.mileneSpoke = true;
                Shot("8_milene.png");
                keys.Press(frame + 10, kScanZ);
                next();
            }
            return t < 200;
        default:
            return t < 30;
        }
    });
    EXPECT_EQ(WinMain(), 1);
    EXPECT_EQ(phase, 9);
    // It fills a little every frame after the slot loads.
    EXPECT_GE(seen.bladderBefore, 60.0);
    EXPECT_LT(seen.bladderBefore, 61.0);
    EXPECT_TRUE(seen.scene);
    EXPECT_TRUE(seen.sceneInZivozLook);
    EXPECT_TRUE(seen.faceShown);
    EXPECT_TRUE(seen.drops);
    EXPECT_TRUE(seen.puff);
    // Emptied: read a frame later, it has filled by one frame's 0.01.
    EXPECT_LT(seen.bladderAfter, 0.02);
    EXPECT_TRUE(seen.villager);
    EXPECT_TRUE(seen.villagerBowed);
    EXPECT_TRUE(seen.villagerGreeted);
    EXPECT_TRUE(seen.villagerLeft);
    EXPECT_TRUE(seen.mileneHeld);
    EXPECT_TRUE(seen.benchSat);
    EXPECT_TRUE(seen.benchStood);
    EXPECT_TRUE(seen.mileneSpoke);
}

// The mobile toilet works anywhere: on floor 1 the item window's "使う" puts up the booth, plays
// the relief scene, empties her bladder and uses the toilet up.
TEST_F(ReliefTownsfolkPlay, TheMobileToiletFromTheItemWindowEmptiesHerBladderOnFloorOne) {
    ASSERT_TRUE(SlotLoad::CopySlot("d01_mobile_toilet")) << "the test slot was not built";
    SlotLoad slot;
    auto toilets = [](const Heroine* h) {
        return std::count_if(h->GetItemList().begin(), h->GetItemList().end(),
                             [](const RefObj<ItemBase>& item) {
                                 return item.Get()->GetId() == u"ItemMobileToilet";
                             });
    };
    double bladderBefore = -1, bladderAfter = -1;
    long toiletsBefore = -1, toiletsAfter = -1;
    int32_t column = -1;
    bool used = false, inEvent = false, booth = false, scene = false, boothGone = false;
    int boothAt = -1, doneAt = -1;
    // C opens the window; Right to the toilet's cell; Z opens its menu; Z on "使う".
    KeyQueue keys;
    for (const auto& [at, scan] : {std::pair{60, kScanC}, std::pair{75, kScanRight},
                                   std::pair{85, kScanZ}, std::pair{100, kScanZ}}) {
        keys.Press(at, scan);
    }
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        Heroine* h = PlayerHeroine;
        if (t < 0) {
            return frame < 600;
        }
        keys.Feed(t);
        if (t == 60) {
            bladderBefore = h->GetBladder();
            toiletsBefore = toilets(h);
        }
        if (t == 85) {
            column = FirstOnMap<ItemWindow>() ? FirstOnMap<ItemWindow>()->GetColumn() : -1;
        }
        if (t == 98) {
            Shot("9_mobile_toilet_menu.png");
        }
        used = used || AnyMessageHas(u"「携帯トイレ」を使った");
        inEvent = inEvent || h->GetActionMode() == Heroine::kCommandModeExecuting;
        if (!booth && FirstOnMap<ItemMobileToiletUsingEntity>()) {
            booth = true;
            boothAt = t;
        }
        if (boothAt >= 0 && t == boothAt + 10) {
            Shot("10_mobile_toilet_booth.png");
        }
        ExcreteScene* relief = FirstOnMap<ExcreteScene>();
        ExcreteFace* face = relief ? relief->GetFace() : nullptr;
        if (face && !face->GetFaceName().empty() && relief->GetAlpha() == 255 && !scene) {
            scene = true;
            Shot("11_mobile_toilet_relief.png");
        }
        if (scene && inEvent && h->GetActionMode() != Heroine::kCommandModeExecuting &&
            doneAt < 0) {
            doneAt = t;
            bladderAfter = h->GetBladder();
            toiletsAfter = toilets(h);
            const auto* left = FirstOnMap<ItemMobileToiletUsingEntity>();
            boothGone = !left || left->IsRemoved();
        }
        // The screen shows the frame before, and the meter runs down.
        if (doneAt >= 0 && t == doneAt + 20) {
            Shot("12_mobile_toilet_done.png");
            return false;
        }
        return t < 400;
    });
    EXPECT_EQ(WinMain(), 1);
    EXPECT_GE(bladderBefore, 60.0);
    EXPECT_EQ(toiletsBefore, 1);
    EXPECT_EQ(column, 1) << "the toilet's cell, beside the knife";
    EXPECT_TRUE(used);
    EXPECT_TRUE(booth) << "the booth stands while she uses it";
    EXPECT_TRUE(scene) << "the relief scene";
    EXPECT_LT(bladderAfter, 0.05) << "emptied";
    EXPECT_EQ(toiletsAfter, 0) << "used up";
    EXPECT_TRUE(boothGone);
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

} // namespace
