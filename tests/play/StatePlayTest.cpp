// The play-test driver's state description on the sample field: the scene, the player, a flag set
// by name and an enemy with its mode and hit points.
#include "FieldScene.h"
#include "GameState.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyInfo.h"
#include "framework/InstanceGenerator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An enemy that comes on stage at once and stands.
class EnemyStateProbe : public EnemyBase, public InstanceGenerator {
public:
    // Reports its opening as done on the first step, so the probe goes straight to Move, which the
    // " mode Move" check below expects.
    void OpeningStep(bool, bool& done) override { done = true; }
    void MoveStep(bool) override {}
    void DammageStep(bool, bool& done) override { done = true; }
    void DownStep(bool) override {}
    // Dying also finishes in one step, with the probe asking to be taken off the map at once.
    void DeadStep(bool, bool& done, bool& removeAtOnce) override {
        done = true;
        removeAtOnce = true;
    }
    void AfterDeadStep(bool) override {}
    std::u16string GetDisplayName() const override { return u"プローブ"; }
};

class StatePlay : public FieldPlay {
protected:
    // Erases the info row the test pushed under the probe's id, so tests run later in the same
    // process do not find it, then runs the base teardown.
    void TearDown() override {
        std::erase_if(EnemyInfoList, [](const EnemyInfo& e) { return e.id == u"EnemyStateProbe"; });
        FieldPlay::TearDown();
    }
};

TEST_F(StatePlay, TheStateNamesTheSceneThePlayerTheFlagsAndTheEnemies) {
    int enteredAt = -1;
    std::string state;
    EventController::SetFrameHook([&](int frame) {
        const int t = FramesOnField(frame, enteredAt);
        // Sixty frames on the field: registers the probe by its id, adds its info row with 9 hit
        // points (shown as "hp 9.00"), places it 100 to her right at her height, and sets the sign
        // flag through its name's ID.
        if (t == 60) {
            InstanceGenerator::Register<EnemyStateProbe>(u"EnemyStateProbe");
            EnemyInfo row;
            row.id = u"EnemyStateProbe";
            row.hp = row.baseHp = 9.0;
            EnemyInfoList.push_back(row);
            RefObj<EnemyStateProbe> probe(new EnemyStateProbe);
            probe.Get()->SetX(PlayerHeroine->GetX() + 100);
            probe.Get()->SetY(PlayerHeroine->GetY());
            CurrentMap.Get()->AddSprite(probe.CopyAsBase<Sprite>());
            GameFlags[static_cast<size_t>(
                CommonUse::GetGameFlagDef()->GetFlagID(u"Field_SignRead"))] = 1;
        }
        // Ten frames later the description is taken, and returning false ends the run.
        if (t == 70) {
            state = DescribeGameState();
            return false;
        }
        // Without the field, the run stops at frame 400 and leaves the state empty for the first
        // assertion.
        return frame < 400;
    });
    {
        // Scoped so the controller is gone before the final check, which describes the state
        // outside any scene.
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    ASSERT_FALSE(state.empty()) << "the field never loaded";
    // rfind with position 0 only matches at the start, so this checks that the description begins
    // with these lines.
    EXPECT_EQ(state.rfind("scene EventMapGround\ndeepest_floor 0\nplayer x ", 0), 0u) << state;
    EXPECT_NE(state.find(" level 1 mode "), std::string::npos) << state;
    EXPECT_NE(state.find("\npurse coins 100 water "), std::string::npos) << state;
    EXPECT_NE(state.find("\nitem ItemKnife equipped\nitem ItemDiary\nitem ItemBread\n"),
              std::string::npos)
        << state;
    EXPECT_NE(state.find("\nflag Field_SignRead 1\n"), std::string::npos) << state;
    EXPECT_NE(state.find("\nenemy EnemyStateProbe x "), std::string::npos) << state;
    EXPECT_NE(state.find(" mode Move hp 9.00\n"), std::string::npos) << state;
    // Outside any scene only the scene line and the floor are left.
    EXPECT_EQ(DescribeGameState().rfind("scene -\ndeepest_floor ", 0), 0u);
}

} // namespace
