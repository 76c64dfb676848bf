// The dungeon on the sample data. The route: an input script walks from the field's gate down
// every floor and boss room to the deepest room and takes one step back up, and at every gate
// the state the play-test driver writes names the scene, the deepest floor reached and where and
// how the party arrived. The slots: every floor's entry and exit hall and every room, loaded from
// its test slot as a player loads it, runs idle with what it places, without an error line.
#include "DungeonState.h"
#include "GameState.h"
#include "ScriptPlay.h"
#include "SlotLoad.h"

#include "base/WideFormat.h"
#include "characters/Heroine.h"
#include "data/GameFlagDef.h"
#include "enemies/EnemyBase.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "ui/EquipShowingWindow.h"
#include "ui/FloorShowingWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

// The flags of the bosses and guards, and of floor 8's switch.
constexpr const char16_t* kBossFlags[] = {
    u"D01_BossSlime",      u"D03_BossBrigitte", u"D04_DogGuard",       u"D09_BossMachine",
    u"D10_BossDefeated",   u"D04_BossGargoyle", u"D05_BossMimic",      u"D06_BossGolem",
    u"D08_BossEvilSpirit", u"D07_BossKrista",   u"D09_BerserkerGuard", u"D10_ArmorGuard",
    u"Map08_SwitchPushed"};

// The route is about the maps and their exits: the enemies are taken off the map as they come,
// so they neither block the walk nor knock her about, and the rooms' bosses count as beaten, so
// their doors stand open.
void ClearTheWay() {
    MapBase* map = CurrentMap.Get();
    if (!map) {
        return;
    }
    std::vector<Sprite*> movers;
    map->CollectSpritesByGroup(movers, 8, false);
    for (Sprite* sprite : movers) {
        if (dynamic_cast<EnemyBase*>(sprite) && !sprite->IsRemoved()) {
            map->RemoveSprite(sprite);
        }
    }
    const GameFlagDef* flags = CommonUse::GetGameFlagDef();
    if (flags && CurrentScenarioScene) {
        for (const char16_t* boss : kBossFlags) {
            GameFlags[static_cast<size_t>(flags->GetFlagID(boss))] = 1;
        }
    }
}

struct Arrival {
    const char* shot;
    const char* scene;
    int deepestFloor;
    int column, row; // the arrival chip
    int direction;   // 0 right, 1 left
};

// Down arrives on "start" facing right; the field's gate_front and the last step's "arrive_up"
// face left.
constexpr Arrival kRoute[] = {
    {"01_EventMapGround", "EventMapGround", 0, 147, 23, 1},
    {"02_EventMapD01", "EventMapD01", 1, 6, 33, 0},
    {"03_EventMapD01Boss", "EventMapD01Boss", 1, 6, 33, 0},
    {"04_EventMapD02", "EventMapD02", 2, 6, 33, 0},
    {"05_EventMapD03", "EventMapD03", 3, 6, 33, 0},
    {"06_EventMapD03Boss", "EventMapD03Boss", 3, 6, 33, 0},
    {"07_EventMapD04", "EventMapD04", 4, 6, 33, 0},
    {"08_EventMapD04Boss", "EventMapD04Boss", 4, 6, 33, 0},
    {"09_EventMapD05", "EventMapD05", 5, 6, 33, 0},
    {"10_EventMapD05Boss", "EventMapD05Boss", 5, 6, 33, 0},
    {"11_EventMapD06", "EventMapD06", 6, 3, 14, 0},
    {"12_EventMapD06Boss", "EventMapD06Boss", 6, 6, 33, 0},
    {"13_EventMapD07", "EventMapD07", 7, 6, 33, 0},
    {"14_EventMapD07Boss", "EventMapD07Boss", 7, 6, 33, 0},
    {"15_EventMapD08", "EventMapD08", 8, 3, 14, 0},
    {"16_EventMapD08Boss", "EventMapD08Boss", 8, 6, 33, 0},
    {"17_EventMapD09", "EventMapD09", 9, 6, 33, 0},
    {"18_EventMapD09Boss", "EventMapD09Boss", 9, 6, 33, 0},
    {"19_EventMapD10", "EventMapD10", 10, 6, 33, 0},
    {"20_EventMapD10Boss", "EventMapD10Boss", 10, 6, 33, 0},
    {"21_EventMapD10", "EventMapD10", 10, 147, 33, 1},
};

class DungeonRoutePlay : public ScriptPlay {
protected:
    void SetUp() override {
        ScriptPlay::SetUp();
        ASSERT_TRUE(SlotLoad::CopySlot("field_gate"));
    }
    void TearDown() override {
        std::filesystem::remove("save00.dat");
        ScriptPlay::TearDown();
    }
};

TEST_F(DungeonRoutePlay, TheRouteLeadsFromTheGateDownToTheDeepestRoomAndBackUp) {
    Gates gates;
    for (const Arrival& a : kRoute) {
        gates[a.shot] = {true, [a](Heroine*) {
                             const std::string state = DescribeGameState();
                             SCOPED_TRACE(state);
                             EXPECT_EQ(StateLine(state, "scene"), a.scene);
                             EXPECT_EQ(StateLine(state, "deepest_floor"),
                                       std::to_string(a.deepestFloor));
                             double x = 0, y = 0;
                             int direction = -1;
                             ASSERT_EQ(std::sscanf(StateLine(state, "player").c_str(),
                                                   "x %lf y %lf direction %d", &x, &y, &direction),
                                       3);
                             EXPECT_EQ(static_cast<int>(x) / 16, a.column);
                             EXPECT_EQ(static_cast<int>(y) / 16, a.row);
                             EXPECT_EQ(direction, a.direction);
                         }};
    }
    PlayScript(DUNGEON_ROUTE_INPUT, gates, [](int, Heroine*) { ClearTheWay(); });
}

// Each floor's entry and exit hall and each room, from its slot.
class DungeonSlotPlay : public SlotPlay, public ::testing::WithParamInterface<const char*> {};

// Idle, with whatever the scene places: no error line, and every enemy class whose chip lies in
// the camera's window (where "InArea" makes them) comes on stage and is listed in the state.
TEST_P(DungeonSlotPlay, RunsIdleAndItsEnemiesInViewComeOnStage) {
    constexpr int32_t kUntouchable = 60;
    const std::string slotName = GetParam();
    ASSERT_TRUE(SlotLoad::CopySlot(slotName));
    SlotLoad slot;
    std::set<std::string> expected, listed;
    std::u16string scene;
    int ran = 0;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        // Untouchable, so the enemies near where the slot puts her neither wear her down nor
        // knock her about while the scene runs.
        if (t > 0 && PlayerHeroine) {
            PlayerHeroine->SetInvincibleCount(kUntouchable);
        }
        if (t == 1) {
            expected = ClassesInView();
            scene = SettledScene();
        }
        if (t == 60) {
            Shot(slotName + ".png");
        }
        // What the state lists while the slot's scene runs.
        if (t > 0 && t % 30 == 0 && SettledScene() == scene) {
            const std::set<std::string> now = ClassesInState(DescribeGameState());
            listed.insert(now.begin(), now.end());
            ran = t;
        }
        return t < 600 && frame < 2000;
    });
    kit::headless::Use(1000);
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered()) << "the slot's scene never came";
    EXPECT_TRUE(scene.starts_with(u"EventMapD"));
    EXPECT_GE(ran, 300) << "the slot's scene ran";
    for (const std::string& name : expected) {
        EXPECT_TRUE(listed.count(name)) << name;
    }
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

std::string SlotTestName(const ::testing::TestParamInfo<const char*>& info) {
    return info.param;
}

INSTANTIATE_TEST_SUITE_P(
    Slots, DungeonSlotPlay,
    ::testing::Values("d01_entry", "d01_exit", "d01boss", "d02_entry", "d02_exit", "d03_entry",
                      "d03_exit", "d03boss", "d04_entry", "d04_exit", "d04boss", "d05_entry",
                      "d05_exit", "d05boss", "d06_entry", "d06_exit", "d06boss", "d07_entry",
                      "d07_exit", "d07boss", "d08_entry", "d08_exit", "d08boss", "d09_entry",
                      "d09_exit", "d09boss", "d10_entry", "d10_exit", "d10boss"),
    SlotTestName);

// Each floor's entry and each room's slots, left alone: whatever the enemies and the boss do to
// the party, it stays on the map it has just entered, with no flag set for it in advance.
class DungeonArrivalPlay : public SlotPlay, public ::testing::WithParamInterface<const char*> {};

TEST_P(DungeonArrivalPlay, NoHitThrowsThePartyOutOfTheMapItHasJustEntered) {
    constexpr int kIdleFrames = 900;
    const std::string slotName = GetParam();
    ASSERT_TRUE(SlotLoad::CopySlot(slotName));
    SlotLoad slot;
    std::string entered, left, atEnd;
    std::vector<std::string> flagsAtEntry;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        if (t == 1) {
            const std::string state = DescribeGameState();
            entered = StateLine(state, "scene");
            const GameFlagDef* flags = CommonUse::GetGameFlagDef();
            for (const char16_t* boss : kBossFlags) {
                if (flags && GameFlags[static_cast<size_t>(flags->GetFlagID(boss))] != 0) {
                    flagsAtEntry.push_back(ToUtf8(boss));
                }
            }
        }
        if (const std::string now = ToUtf8(SettledScene());
            t > 1 && left.empty() && !now.empty() && now != entered) {
            left = now + " after " + std::to_string(t) + " frames";
            Shot(slotName + "_left.png");
        }
        if (t == kIdleFrames) {
            atEnd = StateLine(DescribeGameState(), "scene");
            Shot(slotName + "_idle.png");
        }
        return t < kIdleFrames && frame < kIdleFrames + 1000;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered()) << "the slot's scene never came";
    EXPECT_TRUE(entered.starts_with("EventMapD")) << entered;
    EXPECT_EQ(left, "") << "the party left " << entered;
    EXPECT_EQ(atEnd, entered) << "after " << kIdleFrames << " frames";
    EXPECT_TRUE(flagsAtEntry.empty()) << flagsAtEntry.front() << " was set in the slot";
}

INSTANTIATE_TEST_SUITE_P(Slots, DungeonArrivalPlay,
                         ::testing::Values("d01_entry", "d01boss", "d02_entry", "d03_entry",
                                           "d03boss", "d03boss_fight", "d04_entry", "d04boss",
                                           "d04boss_reach", "d05_entry", "d05boss", "d05boss_reach",
                                           "d06_entry", "d06boss", "d06boss_reach", "d07_entry",
                                           "d07boss", "d07boss_reach", "d08_entry", "d08boss",
                                           "d08boss_reach", "d09_entry", "d09boss", "d09boss_reach",
                                           "d10_entry", "d10boss", "d10boss_reach"),
                         SlotTestName);

// The lowest places a member can stand on each kind of map: the camera follows her down until
// she stands above the status display.
struct LowPlace {
    const char* slot;
    const char* name;
    int column, row;
};

constexpr LowPlace kLowPlaces[] = {
    {"d01_entry", "d01_pit", 58, 36},   {"d01_entry", "d01_vent_hall", 130, 36},
    {"d02_entry", "d02_pit", 58, 36},   {"d02_entry", "d02_vent_hall", 130, 36},
    {"d06_entry", "d06_floor", 40, 14}, {"d08_entry", "d08_floor", 40, 14},
    {"d01boss", "arena_floor", 20, 33},
};

class DungeonCameraPlay : public SlotPlay, public ::testing::WithParamInterface<LowPlace> {};

TEST_P(DungeonCameraPlay, ShowsThePartyAboveTheStatusDisplay) {
    constexpr int kPlacedAt = 30, kSettled = 150;
    const LowPlace place = GetParam();
    ASSERT_TRUE(SlotLoad::CopySlot(place.slot));
    SlotLoad slot;
    double feetOnScreen = -1;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        Heroine* player = PlayerHeroine;
        if (t > 0 && player) {
            player->SetInvincibleCount(60);
        }
        if (t == kPlacedAt && player) {
            player->SetX(place.column * 16 + 8);
            player->SetY(place.row * 16 + 15);
        }
        if (t == kSettled && player) {
            const MapPoint camera = CurrentMap.Get()->GetCamera();
            const double depth = player->GetZ() - camera.z;
            feetOnScreen =
                (player->GetY() - camera.y) / depth + CurrentMap.Get()->GetScreenHeight() / 2.0;
            Shot(std::string(place.name) + ".png");
        }
        return t < kSettled && frame < 2000;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    EXPECT_GT(feetOnScreen, 300.0) << "she stands in the lower half";
    EXPECT_LT(feetOnScreen, EquipShowingWindow::kStatusDisplayTop);
}

INSTANTIATE_TEST_SUITE_P(Places, DungeonCameraPlay, ::testing::ValuesIn(kLowPlaces),
                         [](const ::testing::TestParamInfo<LowPlace>& info) {
                             return std::string(info.param.name);
                         });

// The place-name box on arrival: the name stands inside the frame, clear of its border (the
// border's bands are plain rows of one colour each).
class PlaceNamePlay : public SlotPlay {};

TEST_F(PlaceNamePlay, TheFloorsNameStandsInsideItsBox) {
    constexpr int kBorder = 6; // three picture pixels at twice the size
    ASSERT_TRUE(SlotLoad::CopySlot("d01_entry"));
    SlotLoad slot;
    int x = -1, y = -1, w = 0, h = 0;
    std::u16string name;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        if (t > 0 && PlayerHeroine) {
            PlayerHeroine->SetInvincibleCount(60);
        }
        if (t == 30) {
            if (FloorShowingWindow* box = FirstOnMap<FloorShowingWindow>()) {
                const MessageDrawer::TextRecord* text =
                    GetMessageDrawer()->FindText(box->GetTextId());
                name = text && text->shown ? text->text : u"";
                const DXLImgIDTable* picture =
                    AnimationPicture(box->GetCharacter(), u"フロア表示ウィンドウ", 0);
                x = static_cast<int>(box->GetX());
                y = static_cast<int>(box->GetY());
                w = picture ? static_cast<int>(picture->width * box->GetScale()) : 0;
                h = picture ? static_cast<int>(picture->height * box->GetScale()) : 0;
            }
            Shot("place_name.png");
        }
        return t < 30 && frame < 2000;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    EXPECT_EQ(name, u"地下1階");
    ASSERT_GT(w, 2 * kBorder);
    ASSERT_GT(h, 2 * kBorder);
    const auto white = [](Rgb p) { return p.r >= 250 && p.g >= 250 && p.b >= 250; };
    EXPECT_GT(
        Count("place_name.png", x + kBorder, y + kBorder, x + w - kBorder, y + h - kBorder, white),
        100)
        << "the name is drawn inside the frame";
    for (int row = y + h - kBorder; row < y + h; ++row) {
        const Rgb first = Pixel("place_name.png", x + kBorder, row);
        const int same =
            Count("place_name.png", x + kBorder, row, x + w - kBorder, row + 1,
                  [&](Rgb p) { return p.r == first.r && p.g == first.g && p.b == first.b; });
        EXPECT_EQ(same, w - 2 * kBorder) << "the name crosses the bottom border at row " << row;
    }
}

} // namespace
