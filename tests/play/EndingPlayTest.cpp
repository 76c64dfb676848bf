// The ending on the sample data, from a slot in Frea's room after her fall: Zivoz touches the
// core, the dungeon breaks and "EventEnding2" plays on the field (the collapsing dungeon, her
// figure with its caption), then "EventEndingSaveCheck" asks whether to save. "いいえ" brings back
// the title; "はい" opens the save window (cancelled once, which asks again), and the slot written
// there is refused when loaded from the title, whose load window says so on the slot; the title
// stays usable. Once, an input script plays the whole way from before Frea's fight to the title.
#include "BossPlay.h"
#include "ScriptPlay.h"
#include "SlotLoad.h"

#include "../framework/TempDir.h"
#include "characters/Milene.h"
#include "characters/Zivoz.h"
#include "enemies/BossFrea.h"
#include "framework/FadeInOut.h"
#include "framework/SaveFile.h"
#include "scenes/BreakingDungeonImage.h"
#include "scenes/EndingMessage.h"
#include "scenes/EventEnding2.h"
#include "scenes/EventEndingSaveCheck.h"
#include "scenes/EventTitle.h"
#include "scenes/ZivozEnding.h"
#include "ui/InfoAttentionBalloon.h"
#include "ui/MessageDrawer.h"
#include "ui/MessageWindow.h"
#include "ui/SaveLoadWindow.h"
#include "world/MapScenarioCommon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace {

constexpr int kScanV = 0x2F, kScanZ = 0x2C, kScanX = 0x2D, kScanDown = 0xD0;

bool IsCursorYellow(Rgb p) {
    return p.r > 200 && p.g > 170 && p.b < 140;
}

// What the way through the ending showed.
struct EndingSeen {
    bool coreMessage = false;
    bool ending2 = false;
    bool fieldMap = false;
    bool ownRowsOnly = false;
    bool heroineHidden = false;
    bool collapse = false;
    bool caption = false;
    std::u16string captionText;
    bool zivozFigureMoved = false;
    // The save check: its first and second updates, its services and Zivoz.
    bool questionOnFirstUpdate = true;
    bool questionOnSecondUpdate = false;
    int32_t modeOnSecondUpdate = -1;
    bool noHitChecker = false, noSoundController = false;
    double zivozX = 0, zivozY = 0, zivozLaterY = -1;
    bool title = false;
    int titleAt = -1;
};

class EndingPlay : public ScriptPlay {
protected:
    void TearDown() override {
        std::filesystem::remove("save00.dat");
        ScriptPlay::TearDown();
    }

    // Plays from the slot after Frea's fall through the ending to the save check; from its first
    // frame on, answer(frames since then, frames since the title came back or -1) drives the keys
    // and returns false to stop.
    void PlayEnding(const std::function<bool(int t, int title)>& answer) {
        ASSERT_TRUE(SlotLoad::CopySlot("d10boss_defeated"));
        SlotLoad slot;
        int checkAt = -1, endingAt = -1, titleAt = -1, coreAt = -1;
        std::map<int, int> presses;
        EventController::SetFrameHook([&](int frame) {
            for (auto it = presses.begin(); it != presses.end();) {
                if (frame >= it->first) {
                    kit::headless::SetKey(it->second, frame < it->first + 2);
                }
                it = frame >= it->first + 2 ? presses.erase(it) : std::next(it);
            }
            if (frame > 6000) {
                return false;
            }
            const int t = slot.Step(frame);
            if (auto* check = dynamic_cast<EventEndingSaveCheck*>(CurrentScene)) {
                SaveCheckFrame(*check, frame, checkAt);
            }
            if (checkAt >= 0) {
                if (titleAt < 0 && dynamic_cast<EventTitle*>(CurrentScene)) {
                    titleAt = frame;
                    seen_.title = true;
                }
                return answer(frame - checkAt, titleAt < 0 ? -1 : frame - titleAt);
            }
            if (SettledScene() == u"EventEnding2") {
                EndingFrame(frame, endingAt);
                return true;
            }
            if (t == 60) {
                Shot("1_core.png");
                presses[frame] = kScanV;
            }
            if (t > 60 && AnyMessageHas(u"核が砕けた") && !seen_.coreMessage) {
                seen_.coreMessage = true;
                coreAt = frame;
            }
            if (coreAt >= 0 && frame == coreAt + 10) {
                Shot("2_core_breaks.png");
            }
            return true;
        });
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }

    void EndingFrame(int frame, int& endingAt) {
        if (endingAt < 0) {
            endingAt = frame;
            seen_.ending2 = dynamic_cast<EventEnding2*>(CurrentScenarioScene) != nullptr;
            seen_.fieldMap = CurrentScenarioMap && CurrentScenarioMap->GetMapName() == u"field";
            // Only its own generator rows: none of the field's boxes, doors or townsfolk.
            seen_.ownRowsOnly =
                CurrentScenarioMap && !CurrentScenarioMap->GetGeneratorRows().empty();
            if (CurrentScenarioMap) {
                for (const ParamMap& row : CurrentScenarioMap->GetGeneratorRows()) {
                    const ThreeTypesHolder* name = FindParam(row, u"event_class_name");
                    seen_.ownRowsOnly =
                        seen_.ownRowsOnly && name && name->GetString() == u"EventEnding2";
                }
            }
            seen_.heroineHidden = PlayerHeroine == nullptr;
        }
        if (auto* image = FirstOnMap<BreakingDungeonImage>(); image && image->GetCounter() == 8) {
            seen_.collapse = true;
            Shot("3_collapse.png");
        }
        if (auto* caption = FirstOnMap<EndingMessage>(); caption && !seen_.caption) {
            seen_.caption = true;
            seen_.captionText = caption->GetText();
            captionAt_ = frame;
            figureX_ = FirstOnMap<ZivozEnding>() ? FirstOnMap<ZivozEnding>()->GetX() : 0;
        }
        if (captionAt_ >= 0 && frame == captionAt_ + 40) {
            Shot("4_caption.png");
            const ZivozEnding* figure = FirstOnMap<ZivozEnding>();
            seen_.zivozFigureMoved = figure && figure->GetX() > figureX_;
        }
    }

    void SaveCheckFrame(EventEndingSaveCheck& check, int frame, int& checkAt) {
        if (checkAt < 0) {
            checkAt = frame;
            seen_.noHitChecker = check.GetHitChecker() == nullptr;
            seen_.noSoundController = check.GetSoundController() == nullptr;
            if (!PartyList.empty()) {
                seen_.zivozX = PartyList.front().Get()->GetX();
                seen_.zivozY = PartyList.front().Get()->GetY();
            }
        }
        // The hook runs after the frame's update: after the first one the count is 1.
        if (check.GetFrameCount() == 1) {
            seen_.questionOnFirstUpdate = FirstOnMap<MessageWindow>() != nullptr;
        }
        if (frame == checkAt + 1) {
            seen_.questionOnSecondUpdate = FirstOnMap<MessageWindow>() != nullptr;
            seen_.modeOnSecondUpdate = CurrentScenarioMap ? CurrentScenarioMap->GetMapMode() : -1;
        }
        if (frame == checkAt + 40 && !PartyList.empty()) {
            seen_.zivozLaterY = PartyList.front().Get()->GetY();
        }
    }

    // The cursor's yellow pictures beside the title's entry (0 "初めから", 1 "続ける").
    int CursorPixels(const std::string& shot, int entry) const {
        const int y = 408 + 36 * entry;
        return Count(shot, 530, y - 16, 575, y + 16, IsCursorYellow);
    }

    // The load window's text under its list, empty without the window.
    static std::u16string DetailText() {
        const SaveLoadWindow* window = FirstOnMap<SaveLoadWindow>();
        const MessageDrawer::TextRecord* detail =
            window ? GetMessageDrawer()->FindText(window->GetDetailId()) : nullptr;
        return detail ? detail->text : u"";
    }

    // Each key is held for two frames from the given time; other calls leave it alone.
    static void Press(int scan, int t, int at) {
        if (t == at || t == at + 2) {
            kit::headless::SetKey(scan, t == at);
        }
    }

    EndingSeen seen_;
    int captionAt_ = -1;
    double figureX_ = 0;
};

void ExpectTheWayThroughTheEnding(const EndingSeen& seen) {
    EXPECT_TRUE(seen.coreMessage) << "the core's message";
    EXPECT_TRUE(seen.ending2) << "EventEnding2 is the field's scene class";
    EXPECT_TRUE(seen.fieldMap);
    EXPECT_TRUE(seen.ownRowsOnly) << "the field's own rows stay out of the ending";
    EXPECT_TRUE(seen.heroineHidden) << "the party is not placed: her ending figure plays her";
    EXPECT_TRUE(seen.collapse) << "the collapsing dungeon";
    EXPECT_EQ(seen.captionText, u"クイル野原に朝が来た。\n\u3000おしまい");
    EXPECT_TRUE(seen.zivozFigureMoved) << "her figure runs its script";
    EXPECT_FALSE(seen.questionOnFirstUpdate);
    EXPECT_TRUE(seen.questionOnSecondUpdate);
    EXPECT_EQ(seen.modeOnSecondUpdate, 16);
    EXPECT_TRUE(seen.noHitChecker);
    EXPECT_TRUE(seen.noSoundController);
    EXPECT_DOUBLE_EQ(seen.zivozX, EventEndingSaveCheck::kZivozX);
    EXPECT_DOUBLE_EQ(seen.zivozY, EventEndingSaveCheck::kZivozY);
    EXPECT_DOUBLE_EQ(seen.zivozLaterY, EventEndingSaveCheck::kZivozY) << "not updated under 16";
}

TEST_F(EndingPlay, TheCoreLeadsThroughTheEndingToTheQuestionAndNoReturnsToTheTitle) {
    bool fading = false;
    PlayEnding([&](int t, int title) {
        if (t == 28) {
            Shot("5_question.png");
        }
        Press(kScanDown, t, 30); // "いいえ"
        Press(kScanZ, t, 40);
        if (t > 40 && title < 0 && FirstOnMap<FadeInOut>()) {
            fading = true;
        }
        // The title's menu has settled behind its fade-in.
        if (title == 60) {
            Shot("6_title.png");
            return false;
        }
        return t < 400;
    });
    ExpectTheWayThroughTheEnding(seen_);
    EXPECT_TRUE(fading) << "the answer fades out";
    ASSERT_TRUE(seen_.title);
    EXPECT_GT(CursorPixels("6_title.png", 0), 20) << "the title's cursor is drawn";
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

TEST_F(EndingPlay, YesSavesAfterACancelAndTheSlotIsRefusedByTheTitlesLoadWindow) {
    bool askedAgain = false;
    std::u16string savedScene;
    bool windowStillOpen = false, loadWindowClosed = false;
    std::u16string detailAsked, detailRefused;
    std::string log;
    PlayEnding([&](int t, int title) {
        Press(kScanZ, t, 40); // "はい"
        Press(kScanX, t, 70); // the save window, cancelled
        if (t == 95) {
            askedAgain = AnyMessageHas(u"セーブしますか");
            Shot("5_asked_again.png");
        }
        Press(kScanZ, t, 110); // "はい" again
        Press(kScanZ, t, 140); // "データ01"
        if (t == 155) {
            Shot("6_save_window.png");
        }
        Press(kScanZ, t, 160); // "セーブ"
        if (t == 175) {
            SaveSlotRecord slot;
            loadData(0, slot);
            savedScene = slot.eventClassName;
        }
        if (title < 0) {
            return t < 600;
        }
        // From the title: "続ける", "データ01", "ロード"; the slot says it cannot be loaded, and
        // is refused.
        Press(kScanDown, title, 41);
        Press(kScanZ, title, 47);
        Press(kScanZ, title, 60);
        if (title == 72) {
            Shot("7_cannot_load.png");
            detailAsked = DetailText();
        }
        Press(kScanZ, title, 75);
        if (title == 100) {
            Shot("8_refused.png");
            windowStillOpen = FirstOnMap<SaveLoadWindow>() != nullptr;
            detailRefused = DetailText();
            log = TempDir::Read("gamelog.txt");
        }
        Press(kScanX, title, 110); // out of the confirmation, then out of the window
        Press(kScanX, title, 125);
        if (title == 170) {
            loadWindowClosed = FirstOnMap<SaveLoadWindow>() == nullptr;
            Shot("9_title_again.png");
            return false;
        }
        return title < 400;
    });
    ExpectTheWayThroughTheEnding(seen_);
    EXPECT_TRUE(askedAgain) << "a cancelled save window asks again";
    EXPECT_EQ(savedScene, u"EventEndingSaveCheck") << "slot 01 was the boss room's before";
    EXPECT_TRUE(windowStillOpen) << "the refused slot leaves the load window open";
    const std::u16string notice = u"冒険を終えたデータです。\nロードできません。";
    EXPECT_EQ(detailAsked, notice) << "said on the slot before ロード";
    EXPECT_EQ(detailRefused, notice) << "and still after";
    const std::string refusal = "SaveLoadWindow::CommandSelectedEvent データ不正";
    EXPECT_NE(log.find(refusal), std::string::npos) << log;
    // No other error line.
    std::istringstream lines(TempDir::Read("gamelog.txt"));
    for (std::string line; std::getline(lines, line);) {
        if (line.find(refusal) == std::string::npos) {
            EXPECT_EQ(line.find("error:"), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(loadWindowClosed) << "the title is still usable";
    EXPECT_GT(CursorPixels("9_title_again.png", 1), 20);
}

// The whole way by input alone: Frea's fight as in d10boss_fight.input, a step onto the core's
// balloon and V, the ending on the field, and "いいえ" at the save check.
TEST_F(EndingPlay, FreasFightTheCoreAndTheEndingLeadByInputToTheTitle) {
    ASSERT_TRUE(SlotLoad::CopySlot("d10boss_reach"));
    auto frea = [] { return FirstOnMap<BossFrea>(); };
    Gates gates;
    gates["1_boss_moves"] = {true, [&](Heroine*) {
                                 EXPECT_EQ(SettledScene(), u"EventMapD10Boss");
                                 ASSERT_NE(frea(), nullptr);
                                 EXPECT_EQ(frea()->GetMode(), EnemyBase::Move);
                             }};
    gates["2_boss_falls"] = {true, [&](Heroine*) {
                                 EXPECT_TRUE(!frea() || frea()->IsDefeated());
                                 EXPECT_FALSE(FlagSet(u"D10_BossDefeated"))
                                     << "not before its script";
                             }};
    gates["3_message"] = {true, [&](Heroine*) { EXPECT_TRUE(AnyMessageHas(u"フレアを倒した")); }};
    // Her flag lights the core's balloon, which she stands on.
    gates["4_core"] = {true, [&](Heroine* player) {
                           EXPECT_TRUE(FlagSet(u"D10_BossDefeated"));
                           auto* balloon = FirstOnMap<InfoAttentionBalloon>();
                           ASSERT_NE(balloon, nullptr);
                           EXPECT_EQ(balloon->GetScriptLabel(), u"*核に触れる");
                           EXPECT_TRUE(balloon->IsConditionHeld());
                           EXPECT_NE(player->GetActionMode(), Heroine::kCommandModeExecuting);
                       }};
    gates["5_core_breaks"] = {true, [&](Heroine* player) {
                                  EXPECT_TRUE(AnyMessageHas(u"ダンジョンの核が砕けた"));
                                  EXPECT_EQ(player->GetActionMode(),
                                            Heroine::kCommandModeExecuting);
                              }};
    // The ending has no player: her figure plays her.
    gates["6_collapse"] = {false, [&](Heroine*) {
                               EXPECT_EQ(SettledScene(), u"EventEnding2");
                               EXPECT_TRUE(FlagSet(u"Ending"));
                               EXPECT_NE(FirstOnMap<BreakingDungeonImage>(), nullptr);
                           }};
    gates["7_caption"] = {false, [&](Heroine*) {
                              auto* caption = FirstOnMap<EndingMessage>();
                              ASSERT_NE(caption, nullptr);
                              EXPECT_EQ(caption->GetText(),
                                        u"クイル野原に朝が来た。\n\u3000おしまい");
                              EXPECT_NE(FirstOnMap<ZivozEnding>(), nullptr);
                          }};
    gates["8_cast"] = {false, [&](Heroine*) { EXPECT_NE(FirstOnMap<Milene>(), nullptr); }};
    gates["9_question"] = {false, [&](Heroine*) {
                               EXPECT_NE(dynamic_cast<EventEndingSaveCheck*>(CurrentScene),
                                         nullptr);
                               EXPECT_TRUE(AnyMessageHas(u"セーブしますか"));
                           }};
    gates["10_title"] = {false, [&](Heroine*) {
                             EXPECT_NE(dynamic_cast<EventTitle*>(CurrentScene), nullptr);
                             EXPECT_GT(CursorPixels("10_title.png", 0), 20) << "its cursor";
                         }};
    PlayScript(D10BOSS_ENDING_INPUT, gates);
}

} // namespace
