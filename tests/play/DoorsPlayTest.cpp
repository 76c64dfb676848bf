// A play test of the field's doors on the sample data: the real title loads the data, the party
// enters the field, the generator rows put the store's wooden door and the house's automatic door
// at their chips, and the heroine, moved by direct calls until her own input lands, walks into the
// house door, which opens with its creak. With QM_PLAY_SHOTS set the screenshots are also kept in
// that folder for review.
#include "../framework/SampleData.h"
#include "../framework/TempDir.h"
#include "FieldScene.h"
#include "PlayShots.h"
#include "characters/Heroine.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "framework/EventController.h"
#include "framework/SceneChange.h"
#include "kit/headless.h"
#include "scenes/EventScenarioCommon.h"
#include "world/FacilityWoodDoor.h"
#include "world/FacilityWoodDoor2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// The chips house_door (column 30) and shop_door (column 43) on the walkway row 23; a generator
// stands at its cell's bottom-left pixel and a door 16 pixels above it.
constexpr double kWalkwayY = 23 * 16 + 15;
constexpr double kHouseDoorX = 30 * 16;
constexpr double kShopDoorX = 43 * 16;

class DoorsPlay : public FieldPlay {};

TEST_F(DoorsPlay, TheFieldsDoorsStandAtTheirChipsAndTheHouseDoorOpensWithItsCreakAtHerTouch) {
    int enteredAt = -1;
    double shopX = 0, shopY = 0, houseX = 0, houseY = 0;
    int32_t stateBefore = 0, stateAfter = 0;
    std::vector<std::string> sounds;
    std::string creak;
    EventController::SetFrameHook([&](int frame) {
        const int t = FramesOnField(frame, enteredAt);
        if (t < 0) {
            return frame < 200;
        }
        Heroine* heroine = PlayerHeroine;
        if (t == 1) {
            // Between the two doors, both in view.
            heroine->SetX((kHouseDoorX + kShopDoorX) / 2);
            heroine->SetY(kWalkwayY);
        }
        if (t == 40) {
            Shot("field_doors.png");
            const auto* shop = FirstOnMap<FacilityWoodDoor>();
            const auto* house = FirstOnMap<FacilityWoodDoor2>();
            if (!shop || !house) {
                return false;
            }
            shopX = shop->GetX();
            shopY = shop->GetY();
            houseX = house->GetX();
            houseY = house->GetY();
            stateBefore = house->GetState();
            if (const Sound* s = SETable.Get(u"open_wood_door2")) {
                creak = "play " + std::to_string(s->GetHandle()) + " ";
            }
            kit::headless::RecordSoundLog();
            heroine->SetX(kHouseDoorX + 4);
        }
        if (t == 60) {
            Shot("field_house_door_open.png");
            sounds = kit::headless::TakeSoundLog();
            stateAfter = FirstOnMap<FacilityWoodDoor2>()->GetState();
            return false;
        }
        return true;
    });
    {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    ASSERT_GE(enteredAt, 0) << "the field never loaded";
    EXPECT_EQ(shopX, kShopDoorX);
    EXPECT_EQ(shopY, kWalkwayY - 16);
    EXPECT_EQ(houseX, kHouseDoorX);
    EXPECT_EQ(houseY, kWalkwayY - 16);
    EXPECT_EQ(stateBefore, FacilityDoorBase::kIdle);
    EXPECT_EQ(stateAfter, FacilityDoorBase::kOpening);
    ASSERT_FALSE(creak.empty()) << "the sample data has the creak";
    EXPECT_EQ(std::count_if(sounds.begin(), sounds.end(),
                            [&](const std::string& line) { return line.starts_with(creak); }),
              1);
    // Both doors stand in their doorways, the store's brown and the house's green; the view is 400
    // world pixels wide at twice the size, centred on her. Then the house's door has swung open
    // to a sliver at its left edge.
    const auto near = [](int r, int g, int b) {
        return [=](Rgb p) {
            return std::abs(p.r - r) < 24 && std::abs(p.g - g) < 24 && std::abs(p.b - b) < 24;
        };
    };
    const auto storeBrown = near(0x8a, 0x5a, 0x2a);
    const auto houseGreen = near(0x6a, 0x7a, 0x3a);
    EXPECT_GT(Count("field_doors.png", 614, 402, 634, 454, storeBrown), 500);
    EXPECT_GT(Count("field_doors.png", 198, 402, 218, 454, houseGreen), 500);
    EXPECT_LT(Count("field_house_door_open.png", 402, 402, 422, 454, houseGreen), 20);
    const auto greenish = [](Rgb p) { return p.g > p.r && p.g > p.b + 16; };
    EXPECT_GT(Count("field_house_door_open.png", 388, 402, 400, 454, greenish), 50);

    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

} // namespace
