/*
 * Builds a 10 by 4 scenario map with named chips and three tables (event rows, map-transition rows
 * and event class rows), then checks what the heroine derives from them. SetUp selects the
 * EventTest scene, registers the info and runs the map once. Each test then puts heroines and
 * reads the sprites queued on the map or the global scene-change record. Balloons come from event
 * chip cells; the HUD depends on the scene's status_window_off row and on the Opening and Ending
 * flags; exits fire from exit chip cells; and Zivoz's stand follows the meter her status balloon
 * warns of.
 */
#include "HeroineFixture.h"

#include "characters/Zivoz.h"
#include "framework/SceneChange.h"
#include "scenes/EventScenarioCommon.h"
#include "ui/CoinWindow.h"
#include "ui/EquipShowingWindow.h"
#include "ui/InfoAttentionBalloon.h"
#include "ui/InfoStatusBalloon.h"
#include "ui/StatusMeter.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A 10 x 4 map whose placement layer shows "event_a" (chip 0, 0) on two cells, the exit chip
// "exit_b" (chip 1, 0) on two cells and "start" (chip 2, 0) on one; chip (3, 0) has no name.
class HeroineMapEvents : public HeroineWorld {
protected:
    void SetUp() override {
        HeroineWorld::SetUp();
        // Defines flag A, the name that the event_a row's flag_case and the start row's flag_set
        // refer to.
        extraFlags_ = u"\\\\#define\\:flag_name\\=A\\,event_class_name\\=";
        // Only the placement layer, at index 4, is written here, through Cell.
        writers::MapSource source = EmptyMap(10, 4, 5);
        const std::vector<std::pair<std::u16string, std::vector<ChipPosition>>> places = {
            {u"event_a", {{2, 1}, {5, 2}}}, {u"exit_b", {{7, 1}, {9, 3}}}, {u"start", {{0, 0}}}};
        // Chip i of the first chip row is (i, 0), so event_a gets (0, 0), exit_b (1, 0) and start
        // (2, 0); each is named in namedChips and painted on its listed cells.
        for (size_t i = 0; i < places.size(); ++i) {
            const ChipPosition chip{static_cast<int32_t>(i), 0};
            source.namedChips.push_back({places[i].first, chip});
            for (const ChipPosition& cell : places[i].second) {
                Cell(source, cell) = chip;
            }
        }
        // Chip (3, 0) is never added to namedChips, so cell (1, 1) holds a chip without a name.
        Cell(source, {1, 1}) = {3, 0};
        // Among the EventTest rows, event_a leads to key_a at *a when flag A is 1. The start row's
        // flag_set value "A eq" is incomplete and is the broken row expected to be logged once.
        // The missing row names a chip that no cell holds. The exit_b name carries spaces and a
        // tab, which the exit test expects to be trimmed.
        map_ = MakeScenarioMap(
            source, u"0/0/2000/600",
            {{u"plain",
              u"#define\\:event_class_name\\=EventTest\\,chip_name_def\\=event_a\\,flag_case\\=A "
              u"eq 1\\,check_timing\\=first_time_only\\,next_key_name\\=key_a\\,next_label_name\\="
              u"*a\\\\"
              u"#define\\:event_class_name\\=EventOther\\,chip_name_def\\=event_a\\,next_key_name"
              u"\\=other\\\\"
              u"#define\\:event_class_name\\=EventTest\\,chip_name_def\\=start\\,flag_set\\=A "
              u"eq\\,next_key_name\\=broken\\\\"
              u"#define\\:event_class_name\\=EventTest\\,chip_name_def\\=missing\\,next_key_name"
              u"\\=nowhere"},
             {u"マップ遷移情報",
              u"#define\\:event_class_name\\=EventOther\\,start\\=next_event_name eq EventWrong\\,"
              u"event_a\\=next_event_name eq EventA\\\\"
              u"#define\\:event_class_name\\=EventTest\\,missing\\=next_event_name eq "
              u"EventNever\\,exit_b\\=next_event_name eq  EventNext \t/start_pos_def eq "
              u"gate_front/start_sprite_direction eq 1/start_cmd_key_name eq key_b"
              u"/start_cmd_label_name eq *b/other eq x"},
             {u"イベントクラス定義",
              u"#define\\:event_class_name\\=EventTest\\,status_window_off\\=0\\\\"
              u"#define\\:event_class_name\\=EventQuiet\\,status_window_off\\=1"}});
        SetScene(u"EventTest");
        RegisterInfo();
        map_->Run(); // the map's first run
    }
    // The scene, the pending flag and the change record are shared by every test; resetting them
    // here keeps a change started in one test from showing in the next.
    void TearDown() override {
        CurrentScenarioScene = nullptr;
        SceneChangePending = false;
        SceneChangeState = SceneChangeStateRecord();
        HeroineWorld::TearDown();
    }

    // Cells are stored layer by layer, each layer 4 rows of 10, and the index reaches the layer at
    // index 4. For example, cell (7, 1) is entry (4 * 4 + 1) * 10 + 7 = 177.
    static ChipPosition& Cell(writers::MapSource& source, ChipPosition cell) {
        return source.cells[(4 * 4 + static_cast<size_t>(cell.second)) * 10 +
                            static_cast<size_t>(cell.first)];
    }
    // Replacing scene_ destroys the previous scene, so CurrentScenarioScene is repointed in the
    // same call and is not left pointing at a freed scene.
    void SetScene(const std::u16string& name) {
        scene_ = std::make_unique<EventScenarioCommon>(name);
        scene_->LoadEventClassDefinition();
        CurrentScenarioScene = scene_.get();
    }
    template <class T> std::vector<T*> Queued() const {
        std::vector<Sprite*> found;
        map_->CollectSpritesByType(found, typeid(T), true, false);
        std::vector<T*> out;
        for (Sprite* s : found) {
            out.push_back(static_cast<T*>(s));
        }
        return out;
    }

    // Owns the scene that CurrentScenarioScene points to while a test runs.
    std::unique_ptr<EventScenarioCommon> scene_;
};

TEST_F(HeroineMapEvents, EachCellOfAnEventChipGetsABalloonOfItsRowForThisSceneOnly) {
    Put(100, 100);
    // Only lines logged from here on are counted below, so earlier lines are left out.
    const size_t logged = LogLines().size();
    map_->Run(); // her restore reads the table
    const std::vector<InfoAttentionBalloon*> balloons = Queued<InfoAttentionBalloon>();
    ASSERT_EQ(balloons.size(), 2u) << "the other scene's row, the broken row and the missing "
                                      "chip make none";
    // Cell (2, 1) gives x = 2 * 16 + 8 = 40, the middle of its 16-pixel column, and y = 1 * 16 =
    // 16, the top of its row.
    const std::pair<double, double> places[] = {{2 * 16 + 8, 16}, {5 * 16 + 8, 32}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(balloons[i]->GetX(), places[i].first);
        EXPECT_EQ(balloons[i]->GetY(), places[i].second);
        EXPECT_EQ(balloons[i]->GetScriptKey(), u"key_a");
        EXPECT_EQ(balloons[i]->GetScriptLabel(), u"*a");
        EXPECT_DOUBLE_EQ(balloons[i]->GetZ(), 0.0001);
        EXPECT_EQ(balloons[i]->GetUpdateLayer(), 0);
    }
    const std::vector<std::string> lines = LogLines();
    EXPECT_EQ(std::count_if(lines.begin() + static_cast<long>(logged), lines.end(),
                            [](const std::string& line) {
                                return line.find("\"A eq\"") != std::string::npos;
                            }),
              1)
        << "the broken row is logged once";
}

TEST_F(HeroineMapEvents, TheHudIsBuiltOnlyWithTheStatusWindowOnOutsideTheOpeningAndTheEnding) {
    struct Case {
        const char16_t* scene;
        const char16_t* flag;
        bool hud;
    };
    const Case cases[] = {
        {u"EventTest", nullptr, true},      {u"EventQuiet", nullptr, false}, // status_window_off 1
        {u"EventUnlisted", nullptr, false}, // no row: no status window
        {u"EventTest", u"Opening", false},  {u"EventTest", u"Ending", false},
    };
    for (const Case& c : cases) {
        SetScene(c.scene);
        // Flags are cleared in each case so that an Opening or Ending set by an earlier case does
        // not suppress a later HUD.
        ResetFlagArray(GameFlags);
        if (c.flag) {
            Flag(c.flag) = 1;
        }
        // Sprites from earlier cases stay on the map, so each count is compared as a difference
        // from these values.
        const size_t meters = Queued<StatusMeter>().size();
        const size_t balloons = Queued<InfoStatusBalloon>().size();
        const size_t coins = Queued<CoinWindow>().size();
        const size_t equipment = Queued<EquipShowingWindow>().size();
        TestHeroine* heroine = Put(100, 100);
        heroine->CreateHud();
        const std::string what = ToUtf8(std::u16string(c.scene) + (c.flag ? c.flag : u""));
        EXPECT_EQ(Queued<StatusMeter>().size() - meters, c.hud ? 6u : 0u) << what;
        EXPECT_EQ(Queued<InfoStatusBalloon>().size() - balloons, c.hud ? 1u : 0u) << what;
        EXPECT_EQ(Queued<CoinWindow>().size() - coins, c.hud ? 1u : 0u) << what;
        EXPECT_EQ(Queued<EquipShowingWindow>().size() - equipment, c.hud ? 1u : 0u) << what;
        EXPECT_EQ(heroine->GetStatusBalloon() != nullptr, c.hud) << what;
    }
}

TEST_F(HeroineMapEvents, TheMetersStandInTheirPlacesAndTheLevelIsNeverWarnedOf) {
    TestHeroine* heroine = Put(100, 100);
    heroine->CreateHud();
    const std::vector<StatusMeter*> meters = Queued<StatusMeter>();
    ASSERT_EQ(meters.size(), 6u);
    const double places[][2] = {{280, 530}, {10, 530}, {8, 550}, {8, 570}, {132, 550}, {132, 570}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(meters[i]->GetKind(), static_cast<int32_t>(i));
        EXPECT_EQ(meters[i]->GetX(), places[i][0]) << i;
        EXPECT_EQ(meters[i]->GetY(), places[i][1]) << i;
    }
    // Experience far past its bar and every need critical: five turns, none of them the level.
    heroine->SetExperience(1000);
    heroine->SetHitPoints(1);
    heroine->SetWater(1);
    heroine->SetFood(1);
    heroine->SetBladder(99);
    heroine->SetBowel(99);
    heroine->SetActionMode(Heroine::kWait);
    InfoStatusBalloon* balloon = heroine->GetStatusBalloon();
    ASSERT_NE(balloon, nullptr);
    balloon->Update();
    ASSERT_EQ(balloon->GetCritical().size(), 5u);
    for (const StatusMeter* meter : balloon->GetCritical()) {
        EXPECT_NE(meter->GetKind(), StatusMeter::Level);
    }
}

TEST_F(HeroineMapEvents, AnExitChipChangesTheSceneFromAnyOfItsCells) {
    for (const ChipPosition& cell : {ChipPosition{7, 1}, ChipPosition{9, 3}}) {
        SceneChangePending = false;
        SceneChangeState = SceneChangeStateRecord();
        RefObj<Sprite> handle;
        // Places her near the right edge of the exit cell: (7, 1) gives x = 127.9 and y = 16.5,
        // which still truncate to column 7 and row 1.
        TestHeroine* heroine = Put(cell.first * 16 + 15.9, cell.second * 16 + 0.5, true, &handle);
        // A change pushes one map mode, 16, so the stack must grow by exactly one.
        const size_t modes = CurrentScenarioMap->GetModeStackSize();
        heroine->CheckMapTransition();
        ASSERT_TRUE(SceneChangePending) << cell.first;
        EXPECT_EQ(CurrentScenarioMap->GetMapMode(), 16);
        EXPECT_EQ(CurrentScenarioMap->GetModeStackSize(), modes + 1);
        EXPECT_EQ(SceneChangeState.startPositionName, u"gate_front");
        EXPECT_EQ(SceneChangeState.startDirection, 1);
        EXPECT_EQ(SceneChangeState.startScriptKey, u"key_b");
        EXPECT_EQ(SceneChangeState.startScriptLabel, u"*b");
        EXPECT_TRUE(SceneChangeState.startScriptTarget.empty());
        EXPECT_FALSE(SceneChangeState.keepPositions);
        EXPECT_TRUE(SceneChangeState.showLoadingText);
        // Only EventTest's two exit entries are kept, exit_b first. Exit_b's chip (1, 0) gives
        // column 1, while the missing row's chip has no named chip, so its column is -1.
        const std::vector<Heroine::MapTransitionInfo>& exits = heroine->GetMapTransitions();
        ASSERT_EQ(exits.size(), 2u) << "the other scene's row is ignored";
        EXPECT_EQ(exits[0].chipName, u"exit_b");
        EXPECT_EQ(exits[0].nextEventName, u"EventNext") << "trimmed";
        EXPECT_EQ(exits[0].chipColumn, 1);
        EXPECT_EQ(exits[1].chipName, u"missing");
        EXPECT_EQ(exits[1].chipColumn, -1);
        // Popping the pushed mode and removing her lets the next cell start from the same stack
        // depth, with no earlier heroine left on the exit.
        CurrentScenarioMap->PopMode();
        map_->RemoveSprite(heroine);
    }
}

TEST_F(HeroineMapEvents, NoExitTriggersOffItsChipsOutsideTheMapOrOnAnEmptyCell) {
    struct Case {
        const char* what;
        double x, y;
    };
    // Column 7, row 1 holds the exit; (-0.5, 16) and (-8, 16) truncate onto column 0.
    const Case cases[] = {
        {"an empty cell, which the missing chip's exit does not match", 3 * 16, 16},
        {"a cell of an unnamed chip", 16 + 4, 16 + 4},
        {"the entry chip, an exit only of another scene", 4, 4},
        {"left of the map", -8, 16},
        {"just left of the map", -0.5, 16},
        {"above the map", 7 * 16 + 4, -4},
        {"right of the map", 10 * 16, 16},
        {"below the map", 7 * 16, 4 * 16},
    };
    TestHeroine* heroine = Put();
    for (const Case& c : cases) {
        heroine->SetX(c.x);
        heroine->SetY(c.y);
        heroine->CheckMapTransition();
        EXPECT_FALSE(SceneChangePending) << c.what;
    }
    // The map mode stays -1 because none of the checks pushed a change mode.
    EXPECT_EQ(CurrentScenarioMap->GetMapMode(), -1);
    // A member standing on the exit does not take the party away.
    TestHeroine* member = Put(7 * 16, 16, false);
    member->CheckMapTransition();
    EXPECT_FALSE(SceneChangePending);
}

// The other scene's exits name no direction: "start" stands on the map's first column (cell
// (0, 0), chip (2, 0)) and "event_a" is the chip set's first chip (0, 0) (on cell (2, 1)). Each
// triggers across its cell, and the party arrives facing right whatever the last change said.
TEST_F(HeroineMapEvents, ExitsInTheFirstColumnOrOfTheFirstChipWithoutADirectionFaceRight) {
    SetScene(u"EventOther");
    const struct {
        double x, y;
    } cases[] = {{0.0, 4.0}, {15.9, 15.9}, {2 * 16.0, 16.0}, {2 * 16 + 15.9, 31.9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        SceneChangePending = false;
        SceneChangeState = SceneChangeStateRecord();
        // Preset to 1 so that the 0 expected below shows the change wrote the direction rather
        // than leaving it.
        SceneChangeState.startDirection = 1;
        RefObj<Sprite> handle;
        TestHeroine* heroine = Put(c.x, c.y, true, &handle);
        heroine->CheckMapTransition();
        ASSERT_TRUE(SceneChangePending);
        EXPECT_EQ(SceneChangeState.startDirection, 0);
        EXPECT_EQ(heroine->GetMapTransitions().size(), 2u);
        CurrentScenarioMap->PopMode();
        map_->RemoveSprite(heroine);
    }
}

TEST_F(HeroineMapEvents, WalkingOntoTheExitInHerUpdateChangesTheScene) {
    Flag(u"Opening") = 1; // no HUD to draw
    // x = 6 * 16 + 12 = 108 is 4 pixels short of column 7, and y = 31 lies in row 1, so one
    // 5-pixel step to 113 enters the exit cell (7, 1).
    TestHeroine* heroine = Put(6 * 16 + 12, 16 + 15);
    map_->Run();
    ASSERT_FALSE(SceneChangePending);
    heroine->SetActionMode(Heroine::kMove);
    Frame(map_, 4); // right held: one step of 5 pixels
    EXPECT_GE(heroine->GetX(), 7 * 16);
    EXPECT_TRUE(SceneChangePending);
}

// Zivoz's stand pictures, each image its own definition; the warned meters' stands are of
// different lengths.
void RegisterZivozStands() {
    writers::CharacterSource zivoz;
    const std::pair<const char16_t*, int> stands[] = {
        {u"立ち", 4},       {u"立ち(疲労)", 1}, {u"立ち(渇き)", 2},
        {u"立ち(空腹)", 2}, {u"立ち(尿意)", 3}, {u"立ち(便意)", 4},
    };
    for (const auto& [name, images] : stands) {
        std::vector<int16_t> frames;
        for (int i = 0; i < images; ++i) {
            // Each image takes the next definition index, so the stands use, in order, 0 to 3, 4,
            // 5 and 6, 7 and 8, 9 to 11, and 12 to 15.
            frames.push_back(static_cast<int16_t>(zivoz.definitions.size()));
            zivoz.definitions.emplace_back();
            zivoz.pictures.push_back(World::Solid(8, 8, 0x808080));
        }
        zivoz.animations.push_back({name, frames, {}});
    }
    World::Register(u"zivoz", zivoz);
}

// The image of the named animation she shows, or -1.
int ShownImage(const Sprite& sprite, const std::u16string& animation) {
    // Compares the shown definition with each of the animation's definitions in turn. Because
    // every image has its own definition, the first match is the only one.
    const AnimationInformation& info = sprite.GetCharacter()->GetAnimation(animation);
    for (size_t i = 0; i < info.definitionNumbers.Size(); ++i) {
        if (sprite.GetCharacter()->GetDefinition(info.definitionNumbers[i]) ==
            sprite.GetCurrentDefinition()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TEST_F(HeroineMapEvents, ZivozStandsAsTheWarnedMeterAndRestartsAShorterStand) {
    RegisterZivozStands();
    auto* zivoz = new Zivoz;
    map_->AddSprite(RefObj<Sprite>(zivoz));
    zivoz->ResetStatus();
    zivoz->CreateHud();
    InfoStatusBalloon* balloon = zivoz->GetStatusBalloon();
    ASSERT_NE(balloon, nullptr);
    zivoz->OnStand(true);
    EXPECT_EQ(ShownImage(*zivoz, u"立ち"), 0) << "nothing warned";

    zivoz->SetBowel(90);
    balloon->Update();
    ASSERT_EQ(balloon->GetShownKind(), StatusMeter::Bowel);
    // Fifteen stand frames at five frames an image end on image 15 / 5 = 3, the last of the four.
    for (int i = 0; i < 15; ++i) {
        zivoz->OnStand(false);
    }
    EXPECT_EQ(ShownImage(*zivoz, u"立ち(便意)"), 3) << "five frames an image";

    // The balloon moves on to the hit points, whose stand has one image: it starts over.
    zivoz->SetBowel(0);
    zivoz->SetHitPoints(10);
    balloon->Update();
    ASSERT_EQ(balloon->GetShownKind(), StatusMeter::HitPoints);
    zivoz->OnStand(false);
    EXPECT_EQ(ShownImage(*zivoz, u"立ち(疲労)"), 0);
    // The counter held 15 before; after the restart, this single frame brings it to 1.
    EXPECT_EQ(zivoz->GetAnimCounter(), 1);

    // A longer stand goes on from where the counter is.
    zivoz->SetHitPoints(100);
    zivoz->SetBladder(80);
    balloon->Update();
    zivoz->OnStand(false);
    EXPECT_EQ(ShownImage(*zivoz, u"立ち(尿意)"), 0);
    // The 1 from the last frame plus this one gives 2, which is still image 0 at five frames an
    // image.
    EXPECT_EQ(zivoz->GetAnimCounter(), 2);
}

} // namespace
