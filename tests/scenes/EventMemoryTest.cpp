/*
 * Tests the gallery cursor of EventMemory on gallery tables that each test builds. Row writes one
 * table line. Open loads the flag list and those rows into the common store and publishes flags,
 * the sample memory map and a message drawer. It then stages a new cursor at a chosen base
 * position. Each test then steps frames, setting the global input word before every cursor update,
 * and reads back the row, column, shown text, queued sprites and log lines. The checks cover moves
 * at the edges, key repeat, leaving, meshes over locked entries, bad rows and the cursor's easing
 * toward its target.
 */
#include "scenes/EventMemory.h"
#include "SampleSceneTest.h"
#include "archive/ArchiveFileSystem.h"
#include "archive/ArchiveKey.h"
#include "data/GameFlagDef.h"
#include "framework/EventController.h"
#include "framework/FadeInOut.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "ui/MessageDrawer.h"

#include <memory>
#include <typeinfo>

namespace {

// These are the input word's bits as the cursor reads them from MenuInputWord. OR-ing two of them
// presses both in one frame.
constexpr int32_t kDown = 1, kLeft = 2, kRight = 4, kUp = 8, kZ = 0x10, kX = 0x20;

// The index is written as one character, '0' plus index, so only 0 to 9 come out as digits. The
// description is the name followed by の話, which is what Description later expects after a line
// feed.
std::u16string Row(const std::u16string& className, int index, const std::u16string& name,
                   const std::u16string& chip, const std::u16string& flag = u"Gallery_A") {
    return u"#define\\:class_name\\=" + className + u"\\,index\\=" +
           std::u16string(1, static_cast<char16_t>(u'0' + index)) + u"\\,name\\=" + name +
           u"\\,start_sprite_direction\\=0\\,gallery_flag_name\\=" + flag +
           u"\\,generate_party_member\\=Brigitte\\,description\\=" + name +
           u"の話\\,chip_def_name\\=" + chip;
}

// A cursor over a gallery table of the test's own, on the sample data's gallery map.
class GalleryCursor : public ControlledSceneTest {
protected:
    void TearDown() override {
        // MenuInputWord and GalleryFlags are globals. Zeroing them keeps one test's held keys and
        // unlocked entries out of the next.
        MenuInputWord = 0;
        ResetFlagArray(GalleryFlags);
        ControlledSceneTest::TearDown();
    }
    // The store holds the flags and the gallery rows; the map and text service are published.
    void Open(const std::vector<std::u16string>& rows, double x = 0.0, double y = 0.0) {
        LoadCommonStore({{u"フラグ一覧", Rows({u"#define\\:flag_name\\=Nothing",
                                               u"#define\\:flag_name\\=Gallery_A",
                                               u"#define\\:flag_name\\=Gallery_B"})},
                         {u"回想情報", Rows(rows)}});
        // The flag definitions are loaded from the store just filled, so Gallery_A and Gallery_B
        // resolve for the rows.
        RefObj<GameFlagDef> flags(new GameFlagDef);
        flags.Get()->Load();
        CommonUse::SetGameFlagDef(flags);
        RefObj<MapBase> map(new MapBase(u"data\\memory.mpda", 1));
        CommonUse::SetCurrentMap(map);
        RefObj<MessageDrawer> drawer(new MessageDrawer);
        CommonUse::SetMessageDrawer(drawer);
        cursor_ = new Cursor;
        // handle_ keeps a counted reference to the cursor for the length of the test; cursor_ is
        // only a plain pointer to it.
        handle_ = RefObj<Sprite>(cursor_);
        cursor_->SetX(x);
        cursor_->SetY(y);
        cursor_->InitOnStage();
    }
    // One frame with the input word; the first frame after opening releases the keys.
    void Frame(int32_t input) {
        MenuInputWord = input;
        cursor_->Update();
    }
    std::u16string Description() {
        MessageDrawer::TextRecord* text = GetMessageDrawer()->FindText(cursor_->GetTextId());
        // A question mark stands for a missing text record, which keeps it apart from a record
        // whose text is empty.
        return text ? text->text : u"?";
    }
    int Queued(const std::type_info& type) {
        std::vector<Sprite*> found;
        CurrentMap.Get()->CollectSpritesByType(found, type, true, false);
        return static_cast<int>(found.size());
    }

    using Cursor = EventMemory::Cursor;
    Cursor* cursor_ = nullptr;
    RefObj<Sprite> handle_;
};

TEST_F(GalleryCursor, AGapInTheIndexesShowsAnEmptyEntryAndTheCursorReachesTheLast) {
    Open({Row(u"一", 0, u"甲", u"回想_出会い"), Row(u"一", 1, u"乙", u"回想_お店"),
          Row(u"一", 3, u"丁", u"回想_クリスタ")});
    // All three rows share class 一 and so form one gallery row. Its largest index is 3 even though
    // index 2 is absent.
    ASSERT_EQ(cursor_->Rows().size(), 1u);
    EXPECT_EQ(cursor_->MaxIndexOfRow(0), 3);
    Frame(0);
    EXPECT_EQ(Description(), u"甲\n甲の話");
    // The gap at index 2 shows an entry with no name or description, just the line feed. The
    // fourth press stays on 3, the last index.
    const std::u16string shown[] = {u"乙\n乙の話", u"\n", u"丁\n丁の話", u"丁\n丁の話"};
    for (int32_t step = 0; step < 4; ++step) {
        Frame(kRight);
        Frame(0);
        EXPECT_EQ(cursor_->GetColumn(), std::min(step + 1, 3));
        EXPECT_EQ(Description(), shown[step]) << "step " << step;
    }
}

TEST_F(GalleryCursor, EdgesAndTwoDirectionsAtOnce) {
    Open({Row(u"一", 0, u"a", u"回想_出会い"), Row(u"一", 4, u"b", u"回想_お店"),
          Row(u"二", 0, u"c", u"回想_グローリア"), Row(u"二", 1, u"d", u"回想_クリスタ")});
    struct Case {
        int32_t input;
        int32_t row, column;
    };
    // From (0, 0): each case is one press after a release.
    const Case cases[] = {
        {kUp, 0, 0},
        {kLeft, 0, 0},
        {kUp | kDown, 0, 0},
        {kDown, 1, 0},
        {kUp | kDown, 0, 0},
        {kRight, 0, 1},
        {kLeft | kRight, 0, 0},
        {kRight, 0, 1},
        {kRight, 0, 2},
        {kRight, 0, 3},
        {kRight, 0, 4},
        {kRight, 0, 4},
        // A row whose largest index is 1 pulls the column in.
        {kDown, 1, 1},
        {kDown, 1, 1},
        {kRight, 1, 1},
    };
    // The first frame after opening releases the keys, so every case starts from a released state.
    Frame(0);
    for (const Case& c : cases) {
        Frame(c.input);
        Frame(0);
        EXPECT_EQ(cursor_->GetRow(), c.row) << "input " << c.input;
        EXPECT_EQ(cursor_->GetColumn(), c.column) << "input " << c.input;
    }
}

// Ten entries give the held key room: it reaches column 4 without meeting the end.
TEST_F(GalleryCursor, AHeldDirectionMovesAtThePressTenFramesLaterThenEverySecondFrame) {
    std::vector<std::u16string> rows;
    for (int i = 0; i < 10; ++i) {
        rows.push_back(Row(u"一", i, u"e", u"回想_出会い"));
    }
    Open(rows);
    Frame(0);
    std::vector<int> moves;
    for (int frame = 1; frame <= 16; ++frame) {
        const int32_t before = cursor_->GetColumn();
        Frame(kRight);
        if (cursor_->GetColumn() != before) {
            moves.push_back(frame);
        }
    }
    // Worked: the press moves at frame 1, the repeat starts ten frames later at 11, then moves
    // come every second frame at 13 and 15.
    EXPECT_EQ(moves, (std::vector<int>{1, 11, 13, 15}));
}

TEST_F(GalleryCursor, KeysHeldFromTheTitleAndDecideDoNothingCancelLeavesOnce) {
    Open({Row(u"一", 0, u"a", u"回想_出会い"), Row(u"一", 1, u"b", u"回想_お店")});
    // Keys already down on the first frame count as held from before and are ignored, so neither
    // the move nor the cancel happens.
    Frame(kX | kRight); // held since the title
    EXPECT_FALSE(cursor_->IsLeaving());
    EXPECT_EQ(cursor_->GetColumn(), 0);
    Frame(0);
    Frame(kZ); // deciding on an entry does nothing
    EXPECT_EQ(cursor_->GetColumn(), 0);
    EXPECT_FALSE(cursor_->IsLeaving());
    Frame(0);
    Frame(kZ | kX);
    EXPECT_FALSE(cursor_->IsLeaving()) << "X while Z is down";
    Frame(0);
    Frame(kRight);
    EXPECT_EQ(cursor_->GetColumn(), 1);
    Frame(kRight | kX);
    EXPECT_FALSE(cursor_->IsLeaving()) << "X while a direction was down";
    EXPECT_EQ(Queued(typeid(FadeInOut)), 0);
    Frame(0);
    // A clean cancel press starts leaving and queues one FadeInOut on the current map.
    Frame(kX);
    EXPECT_TRUE(cursor_->IsLeaving());
    EXPECT_EQ(Queued(typeid(FadeInOut)), 1);
    Frame(0);
    Frame(kLeft | kX);
    EXPECT_EQ(cursor_->GetColumn(), 1) << "input is ignored while leaving";
    EXPECT_EQ(Queued(typeid(FadeInOut)), 1);
}

TEST_F(GalleryCursor, LockedEntriesGetAMeshOverTheirChipOnlyWhereTheMapHasIt) {
    // Setting index 2, the third flag in list order, unlocks only Gallery_B, so a, c and d stay
    // locked. d's chip is not on the map, so it gets a log line instead of a mesh, which leaves
    // two meshes.
    GalleryFlags[2] = 1; // Gallery_B
    Open({Row(u"一", 0, u"a", u"回想_出会い", u"Gallery_A"),
          Row(u"一", 1, u"b", u"回想_お店", u"Gallery_B"),
          Row(u"二", 0, u"c", u"回想_クリスタ", u"Gallery_A"),
          Row(u"二", 1, u"d", u"どこにもない", u"Gallery_A")});
    std::vector<Sprite*> meshes;
    CurrentMap.Get()->CollectSpritesByType(meshes, typeid(EventMemory::Mesh), true, false);
    ASSERT_EQ(meshes.size(), 2u);
    // The sample memory map's chips of 回想_出会い and 回想_クリスタ, in its 8-pixel chips.
    EXPECT_EQ(meshes[0]->GetX(), 25 * 8);
    EXPECT_EQ(meshes[0]->GetY(), 19 * 8);
    EXPECT_EQ(meshes[1]->GetX(), 35 * 8);
    EXPECT_EQ(meshes[1]->GetY(), 24 * 8);
    const std::vector<std::string> log = LogLines();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("どこにもない"), std::string::npos) << log[0];
    EXPECT_EQ(cursor_->Rows().size(), 2u) << "the entry itself stays";
}

TEST_F(GalleryCursor, EmptyGalleryAndRowsMissingARequiredColumn) {
    // This row has no gallery_flag_name. It is dropped with one log line naming that column, and
    // the #exit line adds no entry.
    Open({u"#define\\:class_name\\=一\\,index\\=0\\,name\\=欠け\\,start_sprite_direction\\=0"
          u"\\,generate_party_member\\=Brigitte\\,description\\=x\\,chip_def_name\\=回想_お店",
          u"#exit\\:"});
    EXPECT_TRUE(cursor_->Rows().empty());
    EXPECT_EQ(cursor_->MaxIndexOfRow(0), -1);
    const std::vector<std::string> log = LogLines();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("gallery_flag_name"), std::string::npos) << log[0];
    // Every direction on an empty gallery leaves the cursor at row 0, column 0 with nothing shown
    // and an empty description.
    for (int32_t input : {0, kDown, 0, kRight, 0, kUp, 0, kLeft}) {
        Frame(input);
    }
    EXPECT_EQ(cursor_->GetRow(), 0);
    EXPECT_EQ(cursor_->GetColumn(), 0);
    EXPECT_EQ(cursor_->ShownEntry(), nullptr);
    EXPECT_EQ(Description(), u"");
}

TEST_F(GalleryCursor, TheCursorClosesAFifthOfTheRestAFrameAndTheCameraFollows) {
    // The base position is where it entered the stage.
    Open({Row(u"一", 0, u"a", u"回想_出会い"), Row(u"一", 1, u"b", u"回想_お店")}, 96.0, 96.0);
    Frame(0);
    Frame(kRight);
    double x = 96.0 + 40.0 / 5; // one step is five of the memory map's 8-pixel chips
    EXPECT_DOUBLE_EQ(cursor_->GetX(), x);
    for (int i = 0; i < 5; ++i) {
        Frame(0);
        // Worked: each frame closes a fifth of the distance to the target 136, which is 96 + 40.
        // From 104 that gives 110.4, then 115.52, and so on.
        x += (136.0 - x) / 5;
        EXPECT_DOUBLE_EQ(cursor_->GetX(), x);
        // The camera tracks the cursor's x every frame, while its y stays at the base 96.
        EXPECT_DOUBLE_EQ(CurrentMap.Get()->GetCamera().x, x);
        EXPECT_DOUBLE_EQ(CurrentMap.Get()->GetCamera().y, 96.0);
    }
}

} // namespace
