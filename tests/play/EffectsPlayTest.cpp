// A play test of the effects on the sample data: the real title loads the data, then a test scene
// on the field puts a save point at the chip "save_point", a hit mark and a level-up mark over a
// stand-in, and the screenshot shows their pictures from the character "effect". With
// QM_PLAY_SHOTS set the screenshot is also kept in that folder for review.
#include "../framework/SampleData.h"
#include "../framework/TempDir.h"
#include "FieldScene.h"
#include "PlayShots.h"
#include "framework/EventController.h"
#include "framework/SceneChange.h"
#include "kit/headless.h"
#include "scenes/EventScenarioCommon.h"
#include "world/EffectHitmark.h"
#include "world/EffectLevelup.h"
#include "world/EffectSavepoint.h"

#include <gtest/gtest.h>

namespace {

// The save point's chip on the field (column 52, row 23 of 16-pixel chips): the generator stands
// at the cell's bottom-left pixel.
constexpr double kPointX = 52 * 16;
constexpr double kPointY = 23 * 16 + 15;

struct Watch {
    bool started = false;
    int lights = 0;
    bool area = false;
};
Watch gWatch;

// Someone to mark: stands on the walkway left of the save point.
class StandIn : public Sprite {
public:
    int32_t GetSpriteGroup() const override { return 8; }
    void Update() override {}
};

class EffectsScene : public FieldTestScene {
public:
    void Start() override {
        MapBase* map = GetRootMap();
        map->SetCameraX(kPointX - 40);
        map->SetCameraY(kPointY - 40);
        map->SetCameraZ(-0.5);
        auto* point = new EffectSavepoint;
        point->SetX(kPointX);
        point->SetY(kPointY);
        map->AddSprite(RefObj<Sprite>(static_cast<Sprite*>(point)));
        auto* standIn = new StandIn;
        standIn->SetX(kPointX - 80);
        standIn->SetY(kPointY);
        map->AddSprite(RefObj<Sprite>(standIn));
        map->AddSprite(RefObj<Sprite>(new EffectLevelup(standIn)));
        gWatch.started = true;
    }
    void Update(RefObj<SendValue> value) override {
        FieldTestScene::Update(value);
        std::vector<Sprite*> found;
        GetRootMap()->CollectSpritesByType(found, typeid(EffectSavepoint::SavepointLight), true,
                                           false);
        gWatch.lights = static_cast<int>(found.size());
        found.clear();
        GetRootMap()->CollectSpritesByType(found, typeid(EffectSavepoint::ValidSaveArea), true,
                                           false);
        gWatch.area = found.size() == 1;
    }
};

class EffectsPlay : public FieldPlay {
protected:
    void SetUp() override {
        FieldPlay::SetUp();
        gWatch = {};
    }
    // The sprites of exactly that class on the running map, queued ones included.
    static size_t CountOnMap(const std::type_info& type) {
        std::vector<Sprite*> found;
        if (MapBase* map = CurrentMap.Get()) {
            map->CollectSpritesByType(found, type, true, false);
        }
        return found.size();
    }
};

TEST_F(EffectsPlay, TheSavePointsLightsTheHitMarkAndTheLevelUpShowOnTheField) {
    int startedAt = -1;
    int lights = 0;
    bool area = false;
    EventController::SetFrameHook([&](int frame) {
        if (frame == 1) {
            CurrentScene->GetController()->QueueNextScene(&CreateFieldTestScene<EffectsScene>,
                                                          nullptr);
        }
        if (startedAt < 0 && gWatch.started) {
            startedAt = frame;
        }
        if (startedAt < 0) {
            return frame < 200;
        }
        const int t = frame - startedAt;
        if (t == 8) {
            CommonUse::SpawnHitmark(kPointX - 120, kPointY - 20, -0.01);
        }
        if (t == 10) {
            Shot("effects.png");
            lights = gWatch.lights;
            area = gWatch.area;
            return false;
        }
        return true;
    });
    {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    ASSERT_GE(startedAt, 0) << "the scene never started";
    EXPECT_GE(lights, 3) << "one light a frame, each lives four";
    EXPECT_TRUE(area) << "the save area beside the point";
    // The view is 400 world pixels wide at twice the size: the point stands 40 pixels right of
    // and 40 below the camera, at screen (480, 380); its lights rise from there in pale blue.
    const auto blue = [](Rgb p) { return p.b > 120 && p.b > p.r + 40 && p.b >= p.g; };
    EXPECT_GT(Count("effects.png", 440, 320, 560, 400, blue), 10);
    // "LV UP" over the stand-in at (320, 380), in yellow or white; the hit spark at (240, 340).
    const auto bright = [](Rgb p) { return p.r > 230 && p.g > 190; };
    EXPECT_GT(Count("effects.png", 270, 200, 370, 370, bright), 10);
    EXPECT_GT(Count("effects.png", 215, 315, 265, 365, bright), 4);

    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

TEST_F(EffectsPlay, TheFieldsGeneratorRowPutsTheSavePointAtItsChip) {
    int enteredAt = -1;
    size_t lights = 0, areas = 0, points = 0;
    double pointX = 0, pointY = 0;
    EventController::SetFrameHook([&](int frame) {
        if (frame == 1) {
            ChangeToField();
        }
        if (enteredAt < 0 && CurrentScenarioScene) {
            enteredAt = frame;
        }
        if (enteredAt < 0) {
            return frame < 200;
        }
        if (frame == enteredAt + 45) {
            Shot("field_save_point.png");
            lights = CountOnMap(typeid(EffectSavepoint::SavepointLight));
            areas = CountOnMap(typeid(EffectSavepoint::ValidSaveArea));
            std::vector<Sprite*> found;
            CurrentMap.Get()->CollectSpritesByType(found, typeid(EffectSavepoint), true, false);
            points = found.size();
            if (!found.empty()) {
                pointX = found[0]->GetX();
                pointY = found[0]->GetY();
            }
            return false;
        }
        return true;
    });
    {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    ASSERT_GE(enteredAt, 0) << "the field never loaded";
    ASSERT_EQ(points, 1u);
    EXPECT_EQ(pointX, kPointX) << "at the bottom-left pixel of the chip save_point";
    EXPECT_EQ(pointY, kPointY);
    EXPECT_EQ(areas, 1u);
    EXPECT_GE(lights, 3u);
    // The camera follows the heroine, who enters at the start chip: the save point is in view,
    // and its lights are the only pale blue below the sky (the window's frame is paler).
    const auto light = [](Rgb p) { return p.b > 120 && p.r < 170 && p.b > p.r + 40 && p.b >= p.g; };
    EXPECT_GT(Count("field_save_point.png", 0, 150, 800, 600, light), 10);

    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

} // namespace
