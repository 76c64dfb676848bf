/*
 * Tests the sound test scene over tables set up by the fixture: four music rows, one of them
 * naming a missing file, and two effect rows. The fixture makes and starts EventSoundTest, finds
 * each entry's text through the message drawer, and calls that text's click callback the way a
 * click would. The entries list the music first and the effects after it. Each entry's text is
 * placed by its kind and row, shifted by the scroll that the arrow texts change, and a left or
 * right click plays or stops the entry's sound.
 */
#include "scenes/EventSoundTest.h"
#include "SampleSceneTest.h"
#include "archive/ArchiveFileSystem.h"
#include "archive/ArchiveKey.h"
#include "data/Sound.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "ui/MessageDrawer.h"

#include <algorithm>
#include <memory>

namespace {

// The scene over tables of the test's own; the sounds are the sample data's.
class SoundTestScene : public ControlledSceneTest {
protected:
    void SetUp() override {
        ControlledSceneTest::SetUp();
        // The comment row and the #exit row take no entry, and the rows after #exit are still
        // read. The row for 三 names a file that does not exist. Rows without a volume get 128 for
        // music and 200 for effects.
        LoadCommonStore(
            {{u"フラグ一覧", Rows({u"#define\\:flag_name\\=Nothing"})},
             {u"マップ定義", Rows({u"#define\\:map_name\\=blank\\,file_path\\=data\\title.mpda"})},
             {u"BGM情報",
              Rows({u"#define\\:bgm_name\\=一\\,filename\\=sound\\bgm\\title.ogg",
                    u"// a comment row does not take a row", u"#exit\\:",
                    u"#define\\:bgm_name\\=二\\,filename\\=sound\\bgm\\field.ogg\\,volume\\=90",
                    u"#define\\:bgm_name\\=三\\,filename\\=sound\\bgm\\nothing.ogg",
                    u"#define\\:bgm_name\\=四\\,filename\\=sound\\bgm\\opening.ogg"})},
             {u"SE情報", Rows({u"#define\\:se_name\\=decision\\,filename\\=sound\\se\\decision.ogg",
                               u"#define\\:se_name\\=cancel\\,filename\\=sound\\se\\cancel.ogg"
                               u"\\,volume\\=50"})}});
        // Start builds the entries and their texts and logs each sound it cannot load.
        scene_ = std::make_unique<EventSoundTest>();
        scene_->Init();
        scene_->Start();
    }
    void TearDown() override {
        // Stops the music before scene_.reset() so the controller does not keep playing one of the
        // scene's sounds.
        GlobalSoundController.StopBGM();
        // Undoes the StopSoundMem failure that the last test injects.
        kit::headless::ClearFailures();
        scene_.reset();
        CurrentScene = nullptr;
        ControlledSceneTest::TearDown();
    }
    // Walks the entries with an iterator, so i must be below Entries().size().
    const EventSoundTest::Entry& At(size_t i) {
        auto it = scene_->Entries().begin();
        std::advance(it, i);
        return *it;
    }
    MessageDrawer::TextRecord* Text(RefObjId id) { return GetMessageDrawer()->FindText(id); }
    void Click(RefObjId id, bool right) {
        MessageDrawer::TextRecord* text = Text(id);
        ASSERT_NE(text, nullptr);
        ASSERT_NE(text->clickCallback, nullptr);
        // Calls the callback as a click would, passing the record, which button, and the record's
        // own parameter.
        text->clickCallback(text, right, text->clickParameter);
    }

    std::unique_ptr<EventSoundTest> scene_;
};

TEST_F(SoundTestScene, NamesStandInTwoColumnsWithTheirVolumesAndABadFileIsOnlyLogged) {
    ASSERT_EQ(scene_->Entries().size(), 6u);
    struct Expected {
        const char16_t* name;
        int32_t kind, row;
        double x, y;
        int volume; // -1: no sound
    };
    // Music sits in the column at x 10 and effects in the one at x 210, each at y = 10 + 24 * row.
    // For example, row 3 gives 82.
    const Expected expected[] = {
        {u"一", EventSoundTest::kMusic, 0, 10, 10, 128},
        {u"二", EventSoundTest::kMusic, 1, 10, 34, 90},
        {u"三", EventSoundTest::kMusic, 2, 10, 58, -1},
        {u"四", EventSoundTest::kMusic, 3, 10, 82, 128},
        {u"decision", EventSoundTest::kSoundEffect, 0, 210, 10, 200},
        {u"cancel", EventSoundTest::kSoundEffect, 1, 210, 34, 50},
    };
    for (size_t i = 0; i < 6; ++i) {
        const EventSoundTest::Entry& entry = At(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(entry.name, expected[i].name);
        EXPECT_EQ(entry.kind, expected[i].kind);
        EXPECT_EQ(entry.row, expected[i].row);
        const MessageDrawer::TextRecord* text = Text(entry.textId);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, expected[i].name);
        EXPECT_EQ(text->x, expected[i].x);
        EXPECT_EQ(text->y, expected[i].y);
        EXPECT_EQ(text->font.size, 16);
        if (expected[i].volume < 0) {
            EXPECT_EQ(entry.sound.Get(), nullptr);
        } else {
            ASSERT_NE(entry.sound.Get(), nullptr);
            EXPECT_EQ(entry.sound.Get()->GetBaseVolume(), expected[i].volume);
        }
    }
    const std::vector<std::string> log = LogLines();
    const std::vector<std::string> expectedLog = {
        "error: Sound::Sound LoadSoundMem error  filename=\"sound\\bgm\\nothing.ogg\"",
        "error: EventSoundTest::Start  cannot load sound\\bgm\\nothing.ogg"};
    EXPECT_EQ(log, expectedLog);
}

TEST_F(SoundTestScene, TheArrowsScrollByAHundredWithoutLimit) {
    for (int i = 0; i < 3; ++i) {
        Click(scene_->GetDownArrowId(), false);
    }
    // Three down clicks give a scroll of 300. Row 0 moves to 10 - 300 = -290, and the cancel
    // effect at row 1 moves to 34 - 300 = -266.
    EXPECT_EQ(scene_->GetScroll(), 300);
    EXPECT_EQ(Text(At(0).textId)->y, -290);
    EXPECT_EQ(Text(At(5).textId)->y, 24 - 290);
    EXPECT_EQ(Text(At(5).textId)->x, 210) << "x is kept";
    Click(scene_->GetUpArrowId(), false);
    EXPECT_EQ(Text(At(0).textId)->y, -190);
    for (int i = 0; i < 4; ++i) {
        Click(scene_->GetUpArrowId(), false);
    }
    // Four more up clicks take the scroll from 200 to -200, so row 0 lands at 10 + 200 = 210. The
    // scroll has no lower limit.
    EXPECT_EQ(Text(At(0).textId)->y, 210);
    Click(scene_->GetUpArrowId(), true);
    EXPECT_EQ(scene_->GetScroll(), -200) << "a right click on an arrow does nothing";
    // The arrows are read after all that scrolling, so their fixed places show that the scroll
    // does not move them.
    const MessageDrawer::TextRecord* up = Text(scene_->GetUpArrowId());
    EXPECT_EQ(up->x, 600);
    EXPECT_EQ(up->y, 10);
    EXPECT_EQ(up->font.size, 20);
    EXPECT_EQ(Text(scene_->GetDownArrowId())->y, 60);
}

TEST_F(SoundTestScene, MusicReplacesAndAnyRightClickStopsItEffectsPlayAndStop) {
    Click(At(0).textId, false);
    EXPECT_EQ(GlobalSoundController.GetCurrentBGM(), At(0).sound.Get());
    Click(At(1).textId, false);
    EXPECT_EQ(GlobalSoundController.GetCurrentBGM(), At(1).sound.Get());
    // Entry 2 failed to load, so its click leaves the playing music as it is.
    Click(At(2).textId, false); // no sound: nothing changes
    EXPECT_EQ(GlobalSoundController.GetCurrentBGM(), At(1).sound.Get());
    // A right click on a music entry stops the current music, even when it is another entry's.
    Click(At(3).textId, true);
    EXPECT_EQ(GlobalSoundController.GetCurrentBGM(), nullptr);

    kit::headless::RecordSoundLog();
    ASSERT_NE(At(4).sound.Get(), nullptr);
    const int effect = At(4).sound.Get()->GetHandle();
    Click(At(4).textId, false);
    Click(At(4).textId, true);
    const std::vector<std::string> sounds = kit::headless::TakeSoundLog();
    const auto has = [&sounds](const std::string& line) {
        return std::find(sounds.begin(), sounds.end(), line) != sounds.end();
    };
    // The effect plays once at its row-less default volume of 200. A right click on that same
    // effect stops it.
    EXPECT_TRUE(has("play " + std::to_string(effect) + " once volume 200")) << sounds.size();
    EXPECT_TRUE(has("stop " + std::to_string(effect)));

    // A right click on an effect also goes through StopBGM, so the injected StopSoundMem failure
    // shows up as the last log line.
    kit::headless::FailCall("StopSoundMem");
    Click(At(5).textId, true);
    const std::vector<std::string> log = LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "error: SoundController::StopBGM StopSoundMem error");
}

} // namespace
