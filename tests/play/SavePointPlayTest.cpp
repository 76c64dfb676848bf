// The dungeon's save point on the sample data. From the test slot "d05_exit" the input script
// tests/play/d05_save_point.input walks Zivoz into the glow in floor 5's exit hall, saves into
// slot 02 with the diary, goes back to the title and loads slot 02: the game comes back on floor
// 5 with the scene, floors, party, items, flags and meters it had when it was saved. The other
// floors of the same layout place no save point at its chip. Away from the glow, after the scroll
// of transfer or a load from the title, the diary offers ロード alone, and a save the load would
// refuse is not written. No run writes an error line but the refused save's. With QM_PLAY_SHOTS
// set the screenshots are kept for review.
#include "../framework/SameBytes.h"
#include "DungeonState.h"
#include "ScriptPlay.h"
#include "SlotLoad.h"

#include "GameState.h"
#include "base/StringUtility.h"
#include "characters/Heroine.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/SaveFile.h"
#include "framework/WinMain.h"
#include "items/ItemDefinition.h"
#include "kit/headless.h"
#include "scenes/EventTitle.h"
#include "ui/CommandWindow.h"
#include "ui/MessageDrawer.h"
#include "ui/MessageWindow.h"
#include "ui/SaveLoadWindow.h"
#include "ui/TitleWindow.h"
#include "world/EffectSavepoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What a save must bring back, from the state description: every line but the enemies' and the
// moving meters', which are compared apart.
struct Kept {
    std::string lines;
    double water = 0, food = 0, bladder = 0, bowel = 0;
};

Kept KeptOf(const std::string& state) {
    Kept kept;
    std::istringstream lines(state);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("purse ")) {
            std::istringstream purse(line);
            std::string word, coins;
            int experience = 0;
            purse >> word >> word >> coins >> word >> kept.water >> word >> kept.food >> word >>
                kept.bladder >> word >> kept.bowel >> word >> experience;
            kept.lines += "coins " + coins + " experience " + std::to_string(experience) + "\n";
        } else if (line.starts_with("player ")) {
            // Her place to the pixel, her hit points and level; not her pose.
            std::istringstream player(line);
            std::string word, x, y, direction, hp, level;
            player >> word >> word >> x >> word >> y >> word >> direction >> word >> hp >> word >>
                level;
            kept.lines += "player " + x + " " + y + " hp " + hp + " level " + level + "\n";
        } else if (line.starts_with("party ")) {
            kept.lines += line.substr(0, line.find(' ', 6)) + "\n";
        } else if (!line.starts_with("enemy ")) {
            kept.lines += line + "\n";
        }
    }
    return kept;
}

// The frame of the loaded scene whose state is compared with the saved one: in its first the
// party stands at the scene's start, before the slot's record is put on it.
constexpr int kLoadedFrame = 2;

// The command mask of the diary she carries.
int32_t DiaryMask(const Heroine& h) {
    const ItemDefinition* diary = FindOwnedItemDefinition(h, u"ItemDiary");
    return diary ? diary->commandMask : -1;
}

class SavePointPlay : public ScriptPlay {
protected:
    void TearDown() override {
        for (int32_t slot = 0; slot < kSaveSlotCount; ++slot) {
            std::filesystem::remove(ToUtf8(MakeSaveFileName(slot)));
        }
        ScriptPlay::TearDown();
    }
    // The commands of the menu open over the item window, as the player reads them.
    static std::u16string MenuText() {
        const CommandWindow* menu = FirstOnMap<CommandWindow>();
        const MessageDrawer::TextRecord* text =
            menu ? GetMessageDrawer()->FindText(menu->GetListId()) : nullptr;
        return text ? text->text : u"(no menu)";
    }
    // In floor 5's save point glow, where the diary offers Save.
    static void ExpectInTheGlow(Heroine* h) {
        EXPECT_EQ(SettledScene(), u"EventMapD05");
        EXPECT_EQ(DiaryMask(*h), EffectSavepoint::ValidSaveArea::kSaveAndLoad);
    }
    static void ExpectLoadWindow(Heroine*) {
        const SaveLoadWindow* window = FirstOnMap<SaveLoadWindow>();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetMode(), SaveLoadWindow::kLoad);
    }
};

const std::u16string kLoadOnly = CommandWindow::BuildListText({{64, u"ロード"}});
const std::u16string kSaveAndLoad =
    CommandWindow::BuildListText({{32, u"セーブ"}, {64, u"ロード"}});

// The slot files that stand beside the game, in slot order.
std::vector<std::string> SlotFiles() {
    std::vector<std::string> files;
    for (int32_t slot = 0; slot < kSaveSlotCount; ++slot) {
        if (std::filesystem::exists(ToUtf8(MakeSaveFileName(slot)))) {
            files.push_back(ToUtf8(MakeSaveFileName(slot)));
        }
    }
    return files;
}

std::string TestSlotBytes(const std::string& name) {
    return TempDir::Read(std::filesystem::path(TEST_SAVES_DIR) / (name + ".dat"));
}

TEST_F(SavePointPlay, Floor5SavedAtItsSavePointComesBackFromTheTitle) {
    ASSERT_TRUE(SlotLoad::CopySlot("d05_exit"));
    std::filesystem::remove("save01.dat");
    bool titleSeen = false;
    int loadedFrames = 0;
    std::string atSave, atLoad;
    Gates gates;
    gates["1_at_point"] = {
        true, [](Heroine* h) {
            EXPECT_EQ(SettledScene(), u"EventMapD05");
            ASSERT_NE(FirstOnMap<EffectSavepoint>(), nullptr);
            const ItemDefinition* diary = FindOwnedItemDefinition(*h, u"ItemDiary");
            ASSERT_NE(diary, nullptr);
            EXPECT_EQ(diary->commandMask, EffectSavepoint::ValidSaveArea::kSaveAndLoad);
        }};
    gates["2_slot_list"] = {true,
                            [](Heroine*) { EXPECT_NE(FirstOnMap<SaveLoadWindow>(), nullptr); }};
    gates["3_saved"] = {true, [&](Heroine*) {
                            EXPECT_TRUE(std::filesystem::exists("save01.dat")) << "slot 02";
                            EXPECT_FALSE(atSave.empty());
                        }};
    gates["4_title"] = {
        false, [](Heroine*) { EXPECT_NE(dynamic_cast<EventTitle*>(CurrentScene), nullptr); }};
    gates["5_load_list"] = {false, [](Heroine*) {
                                auto* window = FirstOnMap<SaveLoadWindow>();
                                ASSERT_NE(window, nullptr);
                                const std::u16string summary = window->GetSlot(1).summary;
                                EXPECT_NE(summary.find(u"場所:地下5階"), std::u16string::npos);
                            }};
    gates["6_loaded"] = {true, [&](Heroine*) {
                             EXPECT_EQ(SettledScene(), u"EventMapD05");
                             EXPECT_NE(FirstOnMap<EffectSavepoint>(), nullptr);
                         }};
    gates["7_walks_on"] = {true, [](Heroine* h) { EXPECT_GT(h->GetX(), 2400.0); }};
    PlayScript(D05_SAVE_POINT_INPUT, gates, [&](int, Heroine* h) {
        // The title counts once the save is made: the slot's own load passes it first.
        titleSeen = titleSeen || (!atSave.empty() && dynamic_cast<EventTitle*>(CurrentScene));
        if (!h || SettledScene() != u"EventMapD05") {
            return;
        }
        // The state in the frame slot 02 is written (the windows hold the meters still), and
        // once the loaded game has put its record on the player.
        if (atSave.empty() && std::filesystem::exists("save01.dat")) {
            atSave = DescribeGameState();
        }
        if (titleSeen && ++loadedFrames == kLoadedFrame) {
            atLoad = DescribeGameState();
        }
    });
    ASSERT_FALSE(atSave.empty()) << "slot 02 was never written";
    ASSERT_FALSE(atLoad.empty()) << "floor 5 never came back";
    const Kept saved = KeptOf(atSave), loaded = KeptOf(atLoad);
    EXPECT_EQ(loaded.lines, saved.lines);
    EXPECT_NE(saved.lines.find("scene EventMapD05\ndeepest_floor 5\n"), std::string::npos)
        << saved.lines;
    EXPECT_NE(saved.lines.find("party Zivoz\nparty Brigitte\n"), std::string::npos) << saved.lines;
    // One frame of need at most between the two.
    EXPECT_NEAR(loaded.water, saved.water, 0.02);
    EXPECT_NEAR(loaded.food, saved.food, 0.02);
    EXPECT_NEAR(loaded.bladder, saved.bladder, 0.02);
    EXPECT_NEAR(loaded.bowel, saved.bowel, 0.02);
}

// The scroll of transfer read in the glow does not take the diary's セーブ along: on floor 1, where
// no save point is, the diary offers ロード alone, and nothing is written.
TEST_F(SavePointPlay, AfterTheTransferScrollTheDiaryOnlyLoads) {
    ASSERT_TRUE(SlotLoad::CopySlot("d05_transfer"));
    Gates gates;
    gates["1_glow"] = {true, &ExpectInTheGlow};
    gates["2_floors"] = {true, [](Heroine*) { EXPECT_NE(FirstOnMap<TitleWindow>(), nullptr); }};
    gates["3_floor1"] = {true, [](Heroine* h) {
                             EXPECT_EQ(SettledScene(), u"EventMapD01");
                             EXPECT_EQ(FirstOnMap<EffectSavepoint>(), nullptr);
                             EXPECT_EQ(DiaryMask(*h), EffectSavepoint::ValidSaveArea::kLoad);
                         }};
    gates["4_diary_menu"] = {true, [](Heroine*) { EXPECT_EQ(MenuText(), kLoadOnly); }};
    gates["5_load_window"] = {true, &ExpectLoadWindow};
    gates["6_closed"] = {true, [](Heroine*) {
                             EXPECT_EQ(FirstOnMap<SaveLoadWindow>(), nullptr);
                             EXPECT_EQ(SlotFiles(), std::vector<std::string>{"save00.dat"});
                         }};
    PlayScript(DIARY_TRANSFER_INPUT, gates);
}

// A load from the title does not take the diary's セーブ along either: in floor 3's boss room the
// diary offers ロード alone; back in floor 5's glow it offers セーブ again and saves.
TEST_F(SavePointPlay, AfterALoadFromTheTitleTheDiarySavesOnlyInAGlow) {
    ASSERT_TRUE(SlotLoad::CopySlot("d05_exit"));
    std::filesystem::copy_file(std::filesystem::path(TEST_SAVES_DIR) / "d03_exit.dat",
                               "save01.dat");
    const auto title = [](Heroine*) {
        EXPECT_NE(dynamic_cast<EventTitle*>(CurrentScene), nullptr);
    };
    Gates gates;
    gates["1_glow"] = {true, &ExpectInTheGlow};
    gates["2_title"] = {false, title};
    gates["3_boss_room"] = {true, [](Heroine* h) {
                                EXPECT_EQ(SettledScene(), u"EventMapD03Boss");
                                EXPECT_EQ(DiaryMask(*h), EffectSavepoint::ValidSaveArea::kLoad);
                            }};
    gates["4_diary_menu"] = {true, [](Heroine*) { EXPECT_EQ(MenuText(), kLoadOnly); }};
    gates["5_load_window"] = {true, &ExpectLoadWindow};
    gates["6_title"] = {false, title};
    gates["7_glow_again"] = {true, &ExpectInTheGlow};
    gates["8_diary_menu"] = {true, [](Heroine*) { EXPECT_EQ(MenuText(), kSaveAndLoad); }};
    gates["9_saved"] = {
        true, [](Heroine*) {
            EXPECT_EQ(SlotFiles(),
                      (std::vector<std::string>{"save00.dat", "save01.dat", "save02.dat"}));
            EXPECT_TRUE(SameBytes(TempDir::Read("save01.dat"), TestSlotBytes("d03_exit")));
            SaveSlotRecord saved;
            loadData(2, saved);
            EXPECT_FALSE(saved.damaged);
            EXPECT_EQ(saved.eventClassName, u"EventMapD05");
        }};
    PlayScript(DIARY_TITLE_LOAD_INPUT, gates);
}

// Should the diary ever offer セーブ where the party could not be loaded again (the test forges
// it on in floor 3's boss room, which Brigitte does not enter), the save is refused: the slot
// keeps its file to the byte, the log says why, the player is told and plays on.
TEST_F(SavePointPlay, ASaveTheLoadWouldRefuseKeepsTheSlotsFile) {
    ASSERT_TRUE(SlotLoad::CopySlot("d03_exit"));
    const std::string slotBytes = TestSlotBytes("d03_exit");
    Gates gates;
    gates["1_boss_room"] = {true, [](Heroine* h) {
                                EXPECT_EQ(SettledScene(), u"EventMapD03Boss");
                                EXPECT_EQ(DiaryMask(*h), EffectSavepoint::ValidSaveArea::kLoad);
                                ItemDefinition* diary = FindOwnedItemDefinition(*h, u"ItemDiary");
                                ASSERT_NE(diary, nullptr);
                                // As a save area's glow sets it.
                                SetItemCommandMask(*diary,
                                                   EffectSavepoint::ValidSaveArea::kSaveAndLoad);
                            }};
    gates["2_diary_menu"] = {true, [](Heroine*) { EXPECT_EQ(MenuText(), kSaveAndLoad); }};
    gates["3_refused"] = {
        true, [&](Heroine*) {
            // Beside the scene's own window, closed and empty.
            const std::vector<MessageWindow*> windows = AllOnMap<MessageWindow>();
            EXPECT_TRUE(std::any_of(windows.begin(), windows.end(), [](const MessageWindow* w) {
                return w->GetText() == u"セーブに失敗しました。";
            }));
            EXPECT_TRUE(SameBytes(TempDir::Read("save00.dat"), slotBytes));
            EXPECT_EQ(SlotFiles(), std::vector<std::string>{"save00.dat"});
        }};
    gates["4_plays_on"] = {true, [](Heroine*) {
                               EXPECT_EQ(SettledScene(), u"EventMapD03Boss");
                               EXPECT_EQ(FirstOnMap<SaveLoadWindow>(), nullptr);
                           }};
    PlayScript(DIARY_REFUSED_SAVE_INPUT, gates, {},
               {"saveData データ不正(save00.dat): member 2: x "});
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_NE(log.find(" is not from -352 to 1184"), std::string::npos) << log;
}

// Floors 1, 3, 7 and 9 share floor 5's layout and its save point's chip, but only floor 5 has
// the point: elsewhere the diary offers Load alone.
class LayoutSavePointPlay : public SlotPlay, public ::testing::WithParamInterface<const char*> {};

TEST_P(LayoutSavePointPlay, OnlyFloor5PlacesItsSavePoint) {
    const std::string slotName = GetParam();
    ASSERT_TRUE(SlotLoad::CopySlot(slotName));
    SlotLoad slot;
    bool found = true;
    int32_t mask = -1;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        if (t == 30) {
            found = FirstOnMap<EffectSavepoint>() != nullptr;
            if (const ItemDefinition* diary =
                    PlayerHeroine ? FindOwnedItemDefinition(*PlayerHeroine, u"ItemDiary")
                                  : nullptr) {
                mask = diary->commandMask;
            }
            Shot(slotName + ".png");
        }
        return t < 30 && frame < 1000;
    });
    kit::headless::Use(1000);
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    EXPECT_EQ(found, slotName == "d05_exit");
    if (slotName != "d05_exit") {
        EXPECT_EQ(mask, EffectSavepoint::ValidSaveArea::kLoad);
    }
    ExpectNoErrorLine();
}

std::string SavePointSlotName(const ::testing::TestParamInfo<const char*>& info) {
    return info.param;
}

INSTANTIATE_TEST_SUITE_P(Slots, LayoutSavePointPlay,
                         ::testing::Values("d01_exit", "d03_exit", "d05_exit", "d07_exit",
                                           "d09_exit"),
                         SavePointSlotName);

} // namespace
