// The gallery and the sound test on the sample data, each played from an input script kept
// beside this file, as tools/playtest plays it: the game's own entry on the headless kit with the
// keys and the mouse at their frames. At each shot the test checks the game's state at that gate;
// every gate must be passed and gamelog.txt must hold no error line.
#include "ScriptPlay.h"
#include "scenes/EventMemory.h"
#include "scenes/EventSoundTest.h"
#include "scenes/EventTitle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class MenuScenesPlay : public ScriptPlay {
protected:
    void TearDown() override {
        kit::headless::SetMouse(0, 0, 0);
        FieldPlay::TearDown();
    }
    static EventMemory::Cursor* GalleryCursor() { return FirstOnMap<EventMemory::Cursor>(); }
    static std::u16string GalleryText() {
        EventMemory::Cursor* cursor = GalleryCursor();
        MessageDrawer* drawer = GetMessageDrawer();
        MessageDrawer::TextRecord* text =
            cursor && drawer ? drawer->FindText(cursor->GetTextId()) : nullptr;
        return text ? text->text : u"?";
    }
    static int MeshCount() {
        std::vector<Sprite*> found;
        CurrentMap.Get()->CollectSpritesByType(found, typeid(EventMemory::Mesh), true, false);
        return static_cast<int>(found.size());
    }
    // The gallery as it is shown: the locked entries' meshes stay off the frame (the title band
    // down to 96, the description bar from 512, the side borders 16 wide), the camera shows no
    // black beyond the grid, and the bar reaches left of the description's first character (x 20).
    void ExpectGalleryLayout(const std::string& shot) const {
        const auto mesh = [](Rgb p) { return p.r == 0x10 && p.g == 0x10 && p.b == 0x18; };
        const auto black = [](Rgb p) { return p.Sum() == 0; };
        const auto bar = [](Rgb p) { return p.r == 0x18 && p.g == 0x18 && p.b == 0x20; };
        EXPECT_EQ(Count(shot, 0, 0, 800, 96, mesh), 0) << "a mesh over the title band";
        EXPECT_EQ(Count(shot, 0, 512, 800, 600, mesh), 0) << "a mesh over the description bar";
        EXPECT_EQ(Count(shot, 0, 96, 16, 512, mesh) + Count(shot, 784, 96, 800, 512, mesh), 0)
            << "a mesh over a side border";
        EXPECT_EQ(Count(shot, 16, 96, 784, 512, black), 0) << "black beyond the grid";
        EXPECT_EQ(Count(shot, 16, 576, 20, 592, bar), 4 * 16) << "the bar starts right of x 20";
    }
};

TEST_F(MenuScenesPlay, TheTitleOpensTheGalleryWhoseCursorMovesOverTheGridAndCancelReturns) {
    const auto at = [](int32_t row, int32_t column, const std::u16string& text) {
        EventMemory::Cursor* cursor = GalleryCursor();
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->GetRow(), row);
        EXPECT_EQ(cursor->GetColumn(), column);
        EXPECT_EQ(GalleryText(), text);
        EXPECT_DOUBLE_EQ(CurrentMap.Get()->GetCamera().x, cursor->GetX()) << "the camera follows";
    };
    const Gates gates = {
        {"01_title",
         {false, [](Heroine*) { EXPECT_NE(dynamic_cast<EventTitle*>(CurrentScene), nullptr); }}},
        {"02_gallery",
         {false,
          [&](Heroine*) {
              ASSERT_NE(dynamic_cast<EventMemory*>(CurrentScene), nullptr);
              // g.dat unlocks the opening and the shop: the other three are covered.
              EXPECT_EQ(MeshCount(), 3);
              at(0, 0, u"朝の出発\nジヴォズとブリジットの朝。");
              ExpectGalleryLayout("02_gallery.png");
          }}},
        {"03_shop",
         {false,
          [&](Heroine*) {
              at(0, 1, u"はじめての買い物\nクイル野原の雑貨屋で。");
              ExpectGalleryLayout("03_shop.png");
              ASSERT_NE(CommonUse::GetEventBGM(), nullptr);
              EXPECT_EQ(GlobalSoundController.GetCurrentBGM(), CommonUse::GetEventBGM())
                  << "the gallery's music plays once the fade-in is over";
          }}},
        {"04_gap",
         {false,
          [&](Heroine*) {
              at(1, 1, u"\n");
              ExpectGalleryLayout("04_gap.png");
          }}},
        {"05_krista",
         {false,
          [&](Heroine*) {
              at(1, 2, u"クリスタ\n泉の間の水の少女。");
              ExpectGalleryLayout("05_krista.png");
          }}},
        {"06_title",
         {false, [](Heroine*) { EXPECT_NE(dynamic_cast<EventTitle*>(CurrentScene), nullptr); }}},
    };
    PlayScript(GALLERY_INPUT, gates);
}

TEST_F(MenuScenesPlay, TheMusicBoxOnTheFieldLeadsToTheSoundTestPlayedWithTheMouse) {
    std::vector<std::string> sounds;
    const auto soundTest = [] { return dynamic_cast<EventSoundTest*>(CurrentScene); };
    const auto entry = [&](const std::u16string& name) -> const EventSoundTest::Entry* {
        for (const EventSoundTest::Entry& e : soundTest()->Entries()) {
            if (e.name == name) {
                return &e;
            }
        }
        return nullptr;
    };
    const auto played = [&](const EventSoundTest::Entry* e) {
        const std::string line = "play " + std::to_string(e->sound.Get()->GetHandle());
        return std::any_of(sounds.begin(), sounds.end(),
                           [&line](const std::string& s) { return s.rfind(line, 0) == 0; });
    };
    const Gates gates = {
        {"01_field", {false, [](Heroine*) { EXPECT_EQ(SettledScene(), u"EventMapGround"); }}},
        {"02_music_box",
         {false,
          [](Heroine*) {
              ASSERT_NE(PlayerHeroine, nullptr);
              EXPECT_NEAR(PlayerHeroine->GetX(), 28 * 16 + 8, 8) << "at the music box";
              EXPECT_EQ(ShownMessage(), u"音楽室に入りますか？");
          }}},
        {"03_sound_test",
         {false,
          [&](Heroine*) {
              ASSERT_NE(soundTest(), nullptr);
              // Every tune (title, opening, field, memory, dungeon, boss, ending) and every sound
              // effect of the tables.
              EXPECT_EQ(soundTest()->Entries().size(), 7u + SETable.Size());
              EXPECT_EQ(GlobalSoundController.GetCurrentBGM(), nullptr) << "it starts no music";
          }}},
        {"04_tune",
         {false,
          [&](Heroine*) {
              ASSERT_NE(soundTest(), nullptr);
              const EventSoundTest::Entry* field = entry(u"field");
              ASSERT_NE(field, nullptr);
              EXPECT_EQ(GlobalSoundController.GetCurrentBGM(), field->sound.Get());
          }}},
        {"05_effect",
         {false,
          [&](Heroine*) {
              ASSERT_NE(soundTest(), nullptr);
              const EventSoundTest::Entry* click = entry(u"click");
              ASSERT_NE(click, nullptr);
              EXPECT_TRUE(played(click)) << "the first effect played";
          }}},
        {"06_stopped",
         {false,
          [&](Heroine*) {
              ASSERT_NE(soundTest(), nullptr);
              EXPECT_EQ(GlobalSoundController.GetCurrentBGM(), nullptr) << "a right click stops";
          }}},
        {"07_scrolled",
         {false,
          [&](Heroine*) {
              ASSERT_NE(soundTest(), nullptr);
              EXPECT_EQ(soundTest()->GetScroll(), 100);
              const MessageDrawer::TextRecord* first =
                  GetMessageDrawer()->FindText(soundTest()->Entries().front().textId);
              ASSERT_NE(first, nullptr);
              EXPECT_EQ(first->y, -90);
          }}},
        {"08_title",
         {false, [](Heroine*) { EXPECT_NE(dynamic_cast<EventTitle*>(CurrentScene), nullptr); }}},
    };
    kit::headless::RecordSoundLog();
    PlayScript(MUSIC_BOX_INPUT, gates, [&](int, Heroine*) {
        for (std::string& line : kit::headless::TakeSoundLog()) {
            sounds.push_back(std::move(line));
        }
    });
}

} // namespace
