// A play test of the field's public toilet and its townsfolk from a test slot: the title's
// "続ける" loads content/saves/field_toilet.save (Zivoz's bladder at 60). She walks to the toilet
// and the check key there takes her to the scene before it, "EventMapGroundToilet": two people
// squat in the queue, Krista's portable toilet stands by the booth until it is taken off (it
// fades out), then the relief scene plays (her squat in close-up, the relieved face on her head,
// drops at her hip and one falling, then a white puff), empties her bladder and brings her back
// to the field at the toilet. There, at the villager's place a villager comes, bows and leaves;
// the man on the bench by the inn stands up when spoken to; Milene by the gate keeps her picture
// while the others' events run. From another slot she uses the mobile toilet from the item window
// on floor 1. Screenshots are kept with QM_PLAY_SHOTS.
#include "../kit/ScanCodes.h"
#include "BossPlay.h"
#include "FieldScene.h"
#include "KeyQueue.h"
#include "SlotLoad.h"
#include "characters/ExcreteScene.h"
#include "characters/FallingPoop.h"
#include "characters/Heroine.h"
#include "characters/KristaToiletObject.h"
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
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// The middle of each event's cell on the walkway row 23.
constexpr double kToiletX = 20 * 16 + 8;
// The queue's people stand at their cells' left edges.
constexpr double kQueueX[] = {22 * 16, 24 * 16};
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

struct ReliefSeen {
    double bladderBefore = -1, bladderAfter = -1;
    double walkedFrom = -1;
    bool toiletFront = false, queue = false, propShown = false, propFading = false;
    bool propGoneBeforeScene = false, poop = false, poopFell = false, back = false;
    double poopY = 0, backX = -1;
    bool scene = false, sceneInZivozLook = false, faceShown = false, drops = false, puff = false;
    bool villager = false, villagerBowed = false, villagerGreeted = false, villagerLeft = false;
    bool benchSat = false, benchStood = false, benchSpoke = false;
    bool mileneSpoke = false, mileneHeld = true;
};

class ReliefTownsfolkPlay : public FieldPlay {};

TEST_F(ReliefTownsfolkPlay, TheToiletEmptiesHerBladderAndTheTownsfolkActThroughTheirEvents) {
    ASSERT_TRUE(SlotLoad::CopySlot("field_toilet")) << "the test slot was not built";
    SlotLoad slot;
    ReliefSeen seen;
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
                seen.walkedFrom = h->GetX();
                next();
            }
            return onStage < 0 ? frame < 600 : true;
        case 1: // she walks right onto the toilet's cell
            kit::headless::SetKey(kScanRight, h->GetX() < kToiletX - 4);
            if (h->GetX() >= kToiletX - 4) {
                next();
            }
            return t < 120;
        case 2: // the check key there changes to the scene before the toilet
            if (t == 30) {
                keys.Press(frame + 1, kScanV);
            }
            if (SettledScene() == u"EventMapGroundToilet" && PlayerHeroine) {
                seen.toiletFront = true;
                next();
            }
            return t < 300;
        case 3: { // the queue, and Krista's toilet until it is taken off
            const std::vector<Mob*> queue = AllOnMap<Mob>();
            if (queue.size() == 2 && !seen.queue) {
                seen.queue = std::all_of(queue.begin(), queue.end(), [](Mob* mob) {
                    return mob->GetAction() == u"Squat" && mob->GetDirection() == 1 &&
                           std::any_of(std::begin(kQueueX), std::end(kQueueX),
                                       [mob](double x) { return mob->GetX() == x; });
                });
            }
            KristaToiletObject* prop = FirstOnMap<KristaToiletObject>();
            if (prop && !prop->IsRemoved()) {
                if (prop->GetAlpha() == 255 && !seen.propShown) {
                    seen.propShown = true;
                    Shot("1_toilet_queue.png");
                } else if (seen.propShown && prop->GetAlpha() < 255 && !seen.propFading) {
                    // "kill" makes it fade out from full.
                    seen.propFading = true;
                    mark = frame;
                }
                if (seen.propFading && frame == mark + 10) {
                    Shot("2_toilet_prop_fades.png");
                }
            }
            if (FirstOnMap<ExcreteScene>()) {
                seen.propGoneBeforeScene = seen.propFading && (!prop || prop->IsRemoved());
                seen.scene = true;
                seen.sceneInZivozLook =
                    FirstOnMap<ExcreteScene>()->GetCharacter() == h->GetCharacter();
                next();
            }
            return t < 300;
        }
        case 4: { // the relief scene: its face, its drops and a falling one, then the puff
            ExcreteScene* scene = FirstOnMap<ExcreteScene>();
            ExcreteFace* face = scene ? scene->GetFace() : nullptr;
            if (face && !face->GetFaceName().empty() && face->GetCurrentDefinition() &&
                scene->GetAlpha() == 255 && !seen.faceShown) {
                seen.faceShown = true;
                Shot("3_relief_face.png");
            }
            if (FirstOnMap<ExcreteObject>() && !seen.drops && t > 0) {
                seen.drops = FirstOnMap<ExcreteObject>()->GetCurrentDefinition() != nullptr;
                if (seen.drops) {
                    Shot("4_relief_drops.png");
                }
            }
            if (FallingPoop* poop = FirstOnMap<FallingPoop>(); poop && !poop->IsRemoved()) {
                if (!seen.poop) {
                    seen.poop = poop->GetCharacter() == h->GetCharacter();
                    seen.poopY = poop->GetY();
                } else if (poop->GetY() > seen.poopY + 50 && !seen.poopFell) {
                    seen.poopFell = true;
                    Shot("5_relief_drop_falls.png");
                }
            }
            if (FirstOnMap<EffectFart>() && !seen.puff) {
                // "#reset_pee" runs just before the puff is made.
                seen.puff = true;
                seen.bladderAfter = h->GetBladder();
                mark = frame;
            }
            if (seen.puff && t == 6) {
                Shot("6_puff.png");
                next();
            }
            return t < 300;
        }
        case 5: // back on the field at the toilet, the event over
            if (SettledScene() == u"EventMapGround" && PlayerHeroine &&
                h->GetActionMode() != Heroine::kCommandModeExecuting && !seen.back) {
                seen.back = true;
                seen.backX = h->GetX();
                mark = frame;
            }
            if (seen.back && t == 20) {
                Shot("7_back_at_the_toilet.png");
                moveTo(kVillagerX);
            }
            return t < 300;
        case 6: // the villager comes and bows; Milene, far off, stands still meanwhile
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
                        Shot("8_villager_bows.png");
                    }
                }
            } else if (seen.villagerGreeted) {
                seen.villagerLeft = true;
                next();
            }
            if (!seen.villagerGreeted && !ShownMessage().empty()) {
                seen.villagerGreeted = true;
                Shot("9_villager_greets.png");
                keys.Press(frame + 10, kScanZ);
            }
            return t < 200;
        case 7:
            if (h->GetActionMode() != Heroine::kCommandModeExecuting && t > 5) {
                moveTo(kBenchX);
            }
            return t < 200;
        case 8: { // the man on the bench stands up
            Mob* mob = FirstOnMap<Mob>();
            if (!mob) {
                return false;
            }
            if (t == 29) {
                seen.benchSat = mob->GetAction() == u"Squat" &&
                                mob->GetCurrentDefinition() ==
                                    Probe::Definition(mob->GetCharacter(), u"椅子に座る", 0);
                Shot("10_bench_sits.png");
            }
            if (t == 30) {
                keys.Press(frame + 1, kScanV);
            }
            if (!seen.benchSpoke && !ShownMessage().empty()) {
                seen.benchSpoke = true;
                seen.benchStood = mob->GetAction().empty() &&
                                  mob->GetCurrentDefinition() ==
                                      Probe::Definition(mob->GetCharacter(), u"立ち上がる", 2);
                Shot("11_bench_stands.png");
                keys.Press(frame + 10, kScanZ);
                next();
            }
            return t < 200;
        }
        case 9:
            if (h->GetActionMode() != Heroine::kCommandModeExecuting && t > 15) {
                moveTo(kMileneX);
            }
            return t < 200;
        case 10: // Milene by the gate
            if (t == 40) {
                keys.Press(frame + 1, kScanV);
            }
            if (!seen.mileneSpoke && !ShownMessage().empty()) {
                seen.mileneSpoke = true;
                Shot("12_milene.png");
                keys.Press(frame + 10, kScanZ);
                next();
            }
            return t < 200;
        default:
            return t < 30;
        }
    });
    EXPECT_EQ(WinMain(), 1);
    EXPECT_EQ(phase, 11);
    // It fills a little every frame after the slot loads.
    EXPECT_GE(seen.bladderBefore, 60.0);
    EXPECT_LT(seen.bladderBefore, 61.0);
    EXPECT_LT(seen.walkedFrom, kToiletX - 30) << "she walks there";
    EXPECT_TRUE(seen.toiletFront) << "the toilet's check key leads before the toilet";
    EXPECT_TRUE(seen.queue) << "two squat in the queue, facing the toilet";
    EXPECT_TRUE(seen.propShown) << "Krista's toilet fades in";
    EXPECT_TRUE(seen.propFading) << "and out on \"kill\"";
    EXPECT_TRUE(seen.propGoneBeforeScene) << "it is gone before her turn";
    EXPECT_TRUE(seen.scene);
    EXPECT_TRUE(seen.sceneInZivozLook);
    EXPECT_TRUE(seen.faceShown);
    EXPECT_TRUE(seen.drops);
    EXPECT_TRUE(seen.poop) << "a drop in her look";
    EXPECT_TRUE(seen.poopFell);
    EXPECT_TRUE(seen.puff);
    // Emptied: read a frame later, it has filled by one frame's 0.01.
    EXPECT_LT(seen.bladderAfter, 0.02);
    EXPECT_TRUE(seen.back) << "back on the field";
    EXPECT_NEAR(seen.backX, kToiletX, 8) << "at the toilet";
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
            Shot("13_mobile_toilet_menu.png");
        }
        used = used || AnyMessageHas(u"「携帯トイレ」を使った");
        inEvent = inEvent || h->GetActionMode() == Heroine::kCommandModeExecuting;
        if (!booth && FirstOnMap<ItemMobileToiletUsingEntity>()) {
            booth = true;
            boothAt = t;
        }
        if (boothAt >= 0 && t == boothAt + 10) {
            Shot("14_mobile_toilet_booth.png");
        }
        ExcreteScene* relief = FirstOnMap<ExcreteScene>();
        ExcreteFace* face = relief ? relief->GetFace() : nullptr;
        if (face && !face->GetFaceName().empty() && relief->GetAlpha() == 255 && !scene) {
            scene = true;
            Shot("15_mobile_toilet_relief.png");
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
            Shot("16_mobile_toilet_done.png");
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
