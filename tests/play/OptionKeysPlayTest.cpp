// The option and key-configuration screens in the real game, played from the input script
// tests/play/option_keys.input exactly as tools/playtest plays it: the title's オプション, easy,
// the key configuration with jump moved from X to V, back to the title, and a new game in which
// the new key jumps. At each shot the test keeps the screenshot and checks the game's state;
// "option.dat" and "key_config.dat" must hold the new values. With QM_PLAY_SHOTS set the shots
// are kept there. tests/play/option_jump_j.input moves jump to J, a key outside the input word.
#include "../kit/ScanCodes.h"
#include "ScriptPlay.h"
#include "framework/CommonUse.h"
#include "scenes/EventKeyConfig.h"
#include "scenes/EventOption.h"
#include "scenes/EventTitle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> FileBytes(const char* name) {
    const std::string text = TempDir::Read(name);
    return {text.begin(), text.end()};
}

class OptionKeysPlay : public ScriptPlay {
protected:
    void TearDown() override {
        GameDifficulty = 0;
        CommonUse::SetDefaultKeyConfig();
        FieldPlay::TearDown();
    }
    template <class T> static T* Running() { return dynamic_cast<T*>(CurrentScene); }
    static std::u16string ShownText(RefObjId id) {
        MessageDrawer* drawer = GetMessageDrawer();
        const MessageDrawer::TextRecord* entry = drawer ? drawer->FindText(id) : nullptr;
        return entry ? entry->text : u"<none>";
    }
    // The keyboard chart open for the jump row.
    static void ExpectChartForJump() {
        const EventKeyConfig* scene = Running<EventKeyConfig>();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->GetSelectedRow(), 2);
        EXPECT_TRUE(scene->IsCapturing());
        EXPECT_NE(FirstOnMap<EventKeyConfig::Cursor2>(), nullptr);
    }
    // The chart closed on the key picked for the jump, which its row now shows.
    static void ExpectJumpKey(int32_t code, const std::u16string& name) {
        const EventKeyConfig* scene = Running<EventKeyConfig>();
        ASSERT_NE(scene, nullptr);
        EXPECT_FALSE(scene->IsCapturing());
        EXPECT_EQ(KeyConfigKeys[1], code);
        EXPECT_EQ(ShownText(scene->GetValueTextIds()[2]), name);
    }
};

TEST_F(OptionKeysPlay, EasyAndAJumpKeyOfOwnChoiceLastIntoANewGame) {
    const std::vector<unsigned char> keyFile = {0x2C, 0, 0, 0, kScanV, 0, 0, 0, 0x2E, 0, 0, 0,
                                                0x2F, 0, 0, 0, 0x10,   0, 0, 0, 0x20, 0, 0, 0,
                                                0x40, 0, 0, 0, 0x80,   0, 0, 0};
    double fieldY = 0;
    const Gates gates = {
        {"01_title",
         {false,
          [](Heroine*) {
              EXPECT_NE(Running<EventTitle>(), nullptr);
              EXPECT_FALSE(std::filesystem::exists("option.dat")) << "the sample data has none";
          }}},
        {"02_option",
         {false,
          [](Heroine*) {
              ASSERT_NE(Running<EventOption>(), nullptr);
              const auto* cursor = FirstOnMap<EventOption::Cursor>();
              ASSERT_NE(cursor, nullptr);
              EXPECT_EQ(ShownText(cursor->GetValueTextId()), u"普通");
          }}},
        {"03_keyconfig",
         {false,
          [](Heroine*) {
              ASSERT_NE(Running<EventKeyConfig>(), nullptr);
              EXPECT_EQ(GameDifficulty, 1);
              EXPECT_EQ(FileBytes("option.dat"), (std::vector<unsigned char>{1, 0, 0, 0}))
                  << "the way to the keys writes the difficulty";
          }}},
        {"04_chart", {false, [](Heroine*) { ExpectChartForJump(); }}},
        {"05_rebound",
         {false,
          [](Heroine*) {
              ExpectJumpKey(kScanV, u"Vキー");
              EXPECT_FALSE(std::filesystem::exists("key_config.dat")) << "written on leaving";
          }}},
        {"06_option_again",
         {false,
          [&](Heroine*) {
              EXPECT_NE(Running<EventOption>(), nullptr);
              EXPECT_EQ(FileBytes("key_config.dat"), keyFile);
              const auto* cursor = FirstOnMap<EventOption::Cursor>();
              ASSERT_NE(cursor, nullptr);
              EXPECT_EQ(ShownText(cursor->GetValueTextId()), u"易しい");
          }}},
        {"07_title",
         {false,
          [&](Heroine*) {
              EXPECT_NE(Running<EventTitle>(), nullptr);
              EXPECT_EQ(FileBytes("option.dat"), (std::vector<unsigned char>{1, 0, 0, 0}));
              EXPECT_EQ(FileBytes("key_config.dat"), keyFile);
              // The title has read both files again.
              EXPECT_EQ(GameDifficulty, 1);
              EXPECT_EQ(KeyConfigKeys[1], kScanV);
          }}},
        {"08_field",
         {true,
          [&](Heroine* h) {
              EXPECT_EQ(SettledScene(), u"EventMapGround");
              fieldY = h->GetY();
          }}},
        {"09_x_stays",
         {true, [&](Heroine* h) { EXPECT_EQ(h->GetY(), fieldY) << "X is no key now"; }}},
        {"10_v_jumps",
         {true, [&](Heroine* h) { EXPECT_LT(h->GetY(), fieldY - 40) << "in the air"; }}},
    };

    PlayScript(OPTION_KEYS_INPUT, gates);
}

// tests/play/option_jump_j.input: jump moved to J, which gives the input word no bit, jumps
// when pressed alone, and held it is one press.
TEST_F(OptionKeysPlay, AJumpKeyOutsideTheInputWordJumpsAlone) {
    double fieldY = 0;
    int jumps = 0;
    int32_t lastMode = -1;
    const Gates gates = {
        {"01_chart", {false, [](Heroine*) { ExpectChartForJump(); }}},
        {"02_rebound", {false, [](Heroine*) { ExpectJumpKey(kScanJ, u"Jキー"); }}},
        {"03_title",
         {false,
          [](Heroine*) {
              EXPECT_NE(Running<EventTitle>(), nullptr);
              EXPECT_EQ(FileBytes("key_config.dat")[4], kScanJ);
              EXPECT_EQ(KeyConfigKeys[1], kScanJ) << "read again by the title";
          }}},
        {"04_field",
         {true,
          [&](Heroine* h) {
              EXPECT_EQ(SettledScene(), u"EventMapGround");
              fieldY = h->GetY();
          }}},
        {"05_x_stays", {true, [&](Heroine* h) { EXPECT_EQ(h->GetY(), fieldY); }}},
        {"06_j_jumps",
         {true,
          [&](Heroine* h) {
              EXPECT_EQ(MenuInputWord, 0) << "J gives the input word no bit";
              EXPECT_LT(h->GetY(), fieldY - 40) << "in the air";
          }}},
        {"07_j_held_lands",
         {true,
          [&](Heroine* h) {
              EXPECT_EQ(IsKeyDown(kScanJ), 1);
              EXPECT_EQ(h->GetY(), fieldY) << "back on the ground";
              EXPECT_EQ(jumps, 1) << "a held key is one press";
          }}},
    };
    PlayScript(OPTION_JUMP_J_INPUT, gates, [&](int, Heroine* h) {
        const int32_t mode = h ? h->GetActionMode() : -1;
        if (mode == Heroine::kJump && lastMode != Heroine::kJump) {
            ++jumps;
        }
        lastMode = mode;
    });
}

} // namespace
