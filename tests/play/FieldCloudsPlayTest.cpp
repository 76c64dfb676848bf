// The opening and the field as their own scenes on the sample data: a new game enters the opening
// with the flag "Opening" already on, and the field shows its pinned sky with clouds drifting
// left over it.
#include "../kit/ScanCodes.h"
#include "FieldScene.h"
#include "characters/Heroine.h"
#include "scenes/CloudGenerator.h"
#include "scenes/EventMapGround.h"
#include "scenes/EventOpening.h"

#include <algorithm>
#include <map>

namespace {

// Fixture helpers that read the game's flag state and the current map's cloud sprites for the
// field tests.
class FieldCloudsPlay : public FieldPlay {
protected:
    // Reads as off whenever no flag definition is loaded yet, so early frames never count as the
    // flag being set.
    static bool OpeningFlag() {
        const GameFlagDef* def = CommonUse::GetGameFlagDef();
        return def && IsFlagOn(GameFlags, def->GetFlagID(u"Opening"));
    }
    static std::vector<CloudGenerator::Cloud*> Clouds() {
        std::vector<Sprite*> found;
        // Collects only once RefObjCleaner has begun; before that the list stays empty, so a cloud
        // count of zero can also mean the run has not started.
        if (MapBase* map = RefObjCleaner::IsBegun() ? CurrentMap.Get() : nullptr) {
            map->CollectSpritesByType(found, typeid(CloudGenerator::Cloud), false, false);
        }
        std::vector<CloudGenerator::Cloud*> clouds;
        // The static_cast relies on the collection being filtered by typeid of
        // CloudGenerator::Cloud.
        for (Sprite* s : found) {
            clouds.push_back(static_cast<CloudGenerator::Cloud*>(s));
        }
        return clouds;
    }
};

TEST_F(FieldCloudsPlay, ANewGamesOpeningHasItsFlagOnBeforeAnySpriteRuns) {
    int entered = -1;
    bool flagAtEntry = false;
    bool spriteStartedAtEntry = true;
    bool flagWhileHeroine = true;
    bool sawHeroine = false;
    EventController::SetFrameHook([&](int frame) {
        // Z is down on frame 5 only and released on every other frame, giving a single press.
        kit::headless::SetKey(kScanZ, frame == 5);
        // Entry is recorded once, on the first frame the opening is the scenario scene; the flag
        // and the sprites are sampled on that same frame.
        if (entered < 0 && dynamic_cast<EventOpening*>(CurrentScenarioScene)) {
            entered = frame;
            flagAtEntry = OpeningFlag();
            const std::list<SpriteBox>& live = CurrentMap.Get()->GetLiveList();
            // True if any live sprite has already started; the test expects none, because the
            // scene is set up before its map runs.
            spriteStartedAtEntry = std::any_of(
                live.begin(), live.end(), [](const SpriteBox& b) { return b.sprite->IsStarted(); });
        }
        if (entered >= 0 && PlayerHeroine) {
            sawHeroine = true;
            // This is ANDed on every frame the heroine exists, so a single frame with the flag off
            // fails the test.
            flagWhileHeroine = flagWhileHeroine && OpeningFlag();
        }
        // If the opening never loads, the run stops at frame 100; otherwise it stops 30 frames
        // after entry (entered 40 stops at 70).
        return entered < 0 ? frame < 100 : frame < entered + 30;
    });
    {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    ASSERT_GE(entered, 0) << "the opening never loaded";
    EXPECT_TRUE(flagAtEntry);
    EXPECT_FALSE(spriteStartedAtEntry) << "the map has not run yet when the scene is set up";
    EXPECT_TRUE(sawHeroine);
    EXPECT_TRUE(flagWhileHeroine);
}

TEST_F(FieldCloudsPlay, CloudsDriftLeftOverTheFieldsSky) {
    int entered = -1;
    size_t cloudsAtStart = 0;
    size_t cloudsAfterNinety = 0;
    std::map<const Sprite*, double> startX;
    int movedLeft = 0;
    bool mapIsField = false;
    bool onPlateau = false;
    EventController::SetFrameHook([&](int frame) {
        if (frame == 3) {
            ChangeToField();
        }
        if (entered < 0 && dynamic_cast<EventMapGround*>(CurrentScenarioScene)) {
            entered = frame;
            mapIsField = CurrentScenarioMap && CurrentScenarioMap->GetMapName() == u"field";
        }
        if (entered < 0) {
            return frame < 100;
        }
        const int since = frame - entered;
        // Start positions are keyed by sprite pointer, so later frames can match the same clouds.
        if (since == 3) {
            cloudsAtStart = Clouds().size();
            for (const CloudGenerator::Cloud* c : Clouds()) {
                startX[c] = c->GetX();
            }
        }
        // The clouds float high over the field: from the walkway they are above the view, from
        // the plateau (walkway row 19, reached up the ramp at column 80) they show at the top.
        if (since == 60 && PlayerHeroine) {
            // Column 90 is 1440 pixels; row 19 plus 15 is y 319, the bottom pixel of that row.
            PlayerHeroine->SetX(90 * 16);
            PlayerHeroine->SetY(19 * 16 + 15);
        }
        if (since == 100) {
            Shot("field_clouds_1.png");
        }
        if (since == 93) {
            // This is 90 frames after the first count at since 3; the expected 30 then 31 means
            // one cloud is added in that span.
            cloudsAfterNinety = Clouds().size();
        }
        if (since == 220) {
            Shot("field_clouds_2.png");
            onPlateau = PlayerHeroine && PlayerHeroine->GetY() == 19 * 16 + 15;
            for (const CloudGenerator::Cloud* c : Clouds()) {
                const auto it = startX.find(c);
                // Only clouds already present at since 3 can count; clouds added later have no
                // start entry.
                movedLeft += it != startX.end() && c->GetX() < it->second ? 1 : 0;
            }
            return false;
        }
        return true;
    });
    {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    ASSERT_GE(entered, 0) << "the field never loaded";
    EXPECT_TRUE(mapIsField);
    EXPECT_EQ(cloudsAtStart, 30u);
    EXPECT_EQ(cloudsAfterNinety, 31u);
    EXPECT_GT(movedLeft, 20) << "the first clouds drift left";
    EXPECT_TRUE(onPlateau);
    // Pale cloud pixels in the top band of the screen, over the blue sky.
    const auto pale = [](Rgb p) { return p.Sum() > 640; };
    // Pale means an RGB sum above 640 out of 765, counted in the top 60 rows of the 800-wide
    // frame.
    EXPECT_GT(Count("field_clouds_1.png", 0, 0, 800, 60, pale), 200);
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

} // namespace
