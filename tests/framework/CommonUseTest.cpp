#include "framework/CommonUse.h"
#include "DataTestSupport.h"
#include "DefaultKeysKit.h"
#include "HeadlessKit.h"
#include "Picture.h"
#include "archive/ArchiveFileSystem.h"
#include "archive/ArchiveKey.h"
#include "data/SpriteCharacter.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "writers/CharacterWriter.h"
#include "writers/Encoding.h"
#include "writers/GameFiles.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace {

using KeyTable = std::array<int32_t, 8>;

KeyTable CurrentKeys() {
    return {KeyConfigKeys[0],     KeyConfigKeys[1],     KeyConfigKeys[2],     KeyConfigKeys[3],
            KeyConfigPadMasks[0], KeyConfigPadMasks[1], KeyConfigPadMasks[2], KeyConfigPadMasks[3]};
}

constexpr KeyTable kDefaults = {0x2C, 0x2D, 0x2E, 0x2F, 0x10, 0x20, 0x40, 0x80};

using Keys = DefaultKeysKit;

TEST_F(Keys, ConfiguredButtonsFollowTheKeyTable) {
    EXPECT_EQ(CurrentKeys(), kDefaults);
    struct Case {
        const char* what;
        int key;     // scan code held, or 0
        int32_t pad; // PadInputWord
        bool first, second;
    };
    const Case defaults[] = {
        {"nothing", 0, 0, false, false},
        {"Z", 0x2C, 0, true, false},
        {"X", 0x2D, 0, false, true},
        {"button 1", 0, 0x10, true, false},
        {"button 2 among others", 0, 0x1 | 0x20 | 0x80, false, true},
        {"C is not a first or second key", 0x2E, 0x40, false, false},
    };
    auto check = [](const Case& c) {
        kit::headless::ReleaseAllKeys();
        if (c.key) {
            kit::headless::SetKey(c.key, true);
        }
        PadInputWord = c.pad;
        EXPECT_EQ(CommonUse::IsFirstButtonDown(), c.first) << c.what;
        EXPECT_EQ(CommonUse::IsSecondButtonDown(), c.second) << c.what;
    };
    for (const Case& c : defaults) {
        check(c);
    }
    // The player rebinds attack to A and button 3, jump to Z.
    KeyConfigKeys[0] = 0x1E;
    KeyConfigPadMasks[0] = 0x40;
    KeyConfigKeys[1] = 0x2C;
    const Case rebound[] = {
        {"Z now jumps", 0x2C, 0, false, true},
        {"A attacks", 0x1E, 0, true, false},
        {"button 1 no longer attacks", 0, 0x10, false, false},
        {"button 3 attacks", 0, 0x40, true, false},
    };
    for (const Case& c : rebound) {
        check(c);
    }
    CommonUse::SetDefaultKeyConfig();
    EXPECT_EQ(CurrentKeys(), kDefaults);
}

class Files : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        CommonUse::SetDefaultKeyConfig();
        GameDifficulty = 0;
    }
    void TearDown() override {
        CommonUse::SetDefaultKeyConfig();
        GameDifficulty = 0;
        DataTest::TearDown();
    }
    static writers::Bytes FileBytes(const char* name) {
        return writers::ReadFile(name).value_or(writers::Bytes{});
    }
    // Nothing but the named files is left in the folder (no temporary file).
    std::vector<std::string> FolderFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The screen's charts, as far as these tests use them: a few letters and the 16 buttons.
bool TestChoice(int32_t code, bool joypad) {
    if (joypad) {
        return code >= 0x10 && code <= 0x80000 && (code & (code - 1)) == 0;
    }
    for (int32_t key : {0x10, 0x11, 0x1E, 0x2C, 0x2D, 0x2E, 0x2F, 0x39}) {
        if (key == code) {
            return true;
        }
    }
    return false;
}

TEST_F(Files, KeyConfigIsReadOverTheCurrentKeys) {
    CommonUse::ReadKeyConfigFile(TestChoice); // missing: the defaults stay
    EXPECT_EQ(CurrentKeys(), kDefaults);

    writers::KeyConfig config;
    config.keys = {0x10, 0x11, 0x39, 0x1E};
    config.padMasks = {0x100, 0x200, 0x80000, 0x10};
    ASSERT_TRUE(writers::WriteFile("key_config.dat", writers::BuildKeyConfigFile(config)));
    CommonUse::ReadKeyConfigFile(TestChoice);
    EXPECT_EQ(CurrentKeys(), (KeyTable{0x10, 0x11, 0x39, 0x1E, 0x100, 0x200, 0x80000, 0x10}));

    EXPECT_FALSE(std::filesystem::exists("gamelog.txt"));

    // A short file replaces only its own bytes: the first key whole, the low byte of the second;
    // an empty one keeps the keys. Either is logged.
    CommonUse::SetDefaultKeyConfig();
    writers::Bytes shortFile = writers::BuildKeyConfigFile(config);
    shortFile.resize(5);
    ASSERT_TRUE(writers::WriteFile("key_config.dat", shortFile));
    CommonUse::ReadKeyConfigFile(TestChoice);
    EXPECT_EQ(CurrentKeys(), (KeyTable{0x10, 0x11, 0x2E, 0x2F, 0x10, 0x20, 0x40, 0x80}));
    ASSERT_TRUE(writers::WriteFile("key_config.dat", {}));
    CommonUse::ReadKeyConfigFile(TestChoice);
    EXPECT_EQ(CurrentKeys(), (KeyTable{0x10, 0x11, 0x2E, 0x2F, 0x10, 0x20, 0x40, 0x80}));
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "error: CommonUse::ReadKeyConfigFile  \"key_config.dat\"は5バイト"
                              "で、32バイトに足りません。あるだけ使います",
                              "error: CommonUse::ReadKeyConfigFile  \"key_config.dat\"は0バイト"
                              "で、32バイトに足りません。あるだけ使います",
                          }));
}

TEST_F(Files, KeyConfigWithKeysTheScreenCannotChooseIsRefusedAndLeftAsItIs) {
    struct Case {
        const char* what;
        writers::Bytes file;
    };
    writers::KeyConfig noDecide;
    noDecide.keys[0] = 0x01; // Escape: not on the keyboard chart
    writers::KeyConfig twoButtons;
    twoButtons.padMasks[1] = 0x30;
    writers::KeyConfig noButton;
    noButton.padMasks[3] = 0;
    writers::Bytes shortZero(5, 0); // the decide key's code becomes 0
    const Case cases[] = {
        {"32 zero bytes", writers::Bytes(32, 0)},
        {"a key not on the chart", writers::BuildKeyConfigFile(noDecide)},
        {"a mask of two buttons", writers::BuildKeyConfigFile(twoButtons)},
        {"a mask of no button", writers::BuildKeyConfigFile(noButton)},
        {"a short file of zeros", shortZero},
    };
    for (const Case& c : cases) {
        std::filesystem::remove("gamelog.txt");
        ASSERT_TRUE(writers::WriteFile("key_config.dat", c.file));
        KeyConfigKeys[2] = 0x39; // what a file could have set before: the defaults replace it
        CommonUse::ReadKeyConfigFile(TestChoice);
        EXPECT_EQ(CurrentKeys(), kDefaults) << c.what;
        const std::vector<std::string> lines = LogLines();
        ASSERT_FALSE(lines.empty()) << c.what;
        EXPECT_NE(lines.back().find("は選べないキーです。初期設定を使います"), std::string::npos)
            << c.what;
        EXPECT_EQ(FileBytes("key_config.dat"), c.file) << c.what << ": left for the player";
    }
}

TEST_F(Files, KeyConfigWriteRoundTrips) {
    KeyConfigKeys[2] = 0x39;
    KeyConfigPadMasks[3] = 0x800;
    CommonUse::WriteKeyConfigFile();
    writers::KeyConfig expected;
    expected.keys[2] = 0x39;
    expected.padMasks[3] = 0x800;
    EXPECT_EQ(FileBytes("key_config.dat"), writers::BuildKeyConfigFile(expected));
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{"key_config.dat"});
    CommonUse::SetDefaultKeyConfig();
    CommonUse::ReadKeyConfigFile(TestChoice);
    EXPECT_EQ(CurrentKeys(), (KeyTable{0x2C, 0x2D, 0x39, 0x2F, 0x10, 0x20, 0x40, 0x800}));
}

struct OptionCase {
    const char* what;
    std::optional<writers::Bytes> file; // nullopt: no file
    int32_t start;                      // GameDifficulty before
    int32_t difficulty;                 // afterwards
    int shortOf;                        // the size logged as short of 4 bytes, or -1
    bool damaged;                       // logged and set aside
};

TEST_F(Files, OptionFileCases) {
    writers::Bytes longFile = writers::BuildOptionFile(1);
    longFile.push_back(0);
    const OptionCase cases[] = {
        {"missing", std::nullopt, 1, 1, -1, false},
        {"normal", writers::BuildOptionFile(0), 1, 0, -1, false},
        {"easy", writers::BuildOptionFile(1), 0, 1, -1, false},
        // A damaged value means normal difficulty, whatever it was before.
        {"2", writers::BuildOptionFile(2), 1, 0, -1, true},
        {"-1", writers::BuildOptionFile(-1), 1, 0, -1, true},
        // The bytes a file has replace the value's low bytes; a short file is logged.
        {"1 byte 01", writers::Bytes{1}, 0, 1, 1, false},
        {"1 byte 02", writers::Bytes{2}, 0, 0, 1, true},
        {"3 bytes of 0", writers::Bytes{0, 0, 0}, 1, 0, 3, false},
        {"empty", writers::Bytes{}, 1, 1, 0, false},
        {"5 bytes", longFile, 0, 1, -1, false},
    };
    for (const OptionCase& c : cases) {
        std::filesystem::remove("option.dat");
        std::filesystem::remove("option.dat.damaged");
        std::filesystem::remove("gamelog.txt");
        if (c.file) {
            ASSERT_TRUE(writers::WriteFile("option.dat", *c.file));
        }
        GameDifficulty = c.start;
        CommonUse::LoadGameOption();
        EXPECT_EQ(GameDifficulty, c.difficulty) << c.what;
        std::vector<std::string> expected;
        if (c.shortOf >= 0) {
            expected.push_back("error: CommonUse::LoadGameOption  \"option.dat\"は" +
                               std::to_string(c.shortOf) +
                               "バイトで、4バイトに足りません。あるだけ使います");
        }
        if (c.damaged) {
            expected.push_back("error: CommonUse::LoadGameOption  読み込みエラー");
            expected.push_back(
                "error: \"option.dat\"は壊れているため\"option.dat.damaged\"に移しました");
            EXPECT_FALSE(std::filesystem::exists("option.dat")) << c.what;
            EXPECT_EQ(FileBytes("option.dat.damaged"), *c.file) << c.what;
        } else {
            EXPECT_FALSE(std::filesystem::exists("option.dat.damaged")) << c.what;
        }
        EXPECT_EQ(LogLines(), expected) << c.what;
    }
}

// What stands in place of a side file and is no file to read: a folder, a pipe (whose open
// would wait for a writer), a device, a file far larger than the game writes. Each is logged,
// left where it is and not opened, and the defaults are used.
TEST_F(Files, SideFilesThatAreNoFilesToReadAreRefusedUnopened) {
    struct Odd {
        const char* what;
        std::function<void(const char*)> make;
        const char* reason;
    };
    const Odd odds[] = {
        {"folder", [](const char* name) { std::filesystem::create_directory(name); },
         "a folder, not a file"},
        {"pipe", [](const char* name) { ASSERT_EQ(mkfifo(name, 0600), 0); }, "not a regular file"},
        {"device", [](const char* name) { std::filesystem::create_symlink("/dev/zero", name); },
         "not a regular file"},
        {"3 GB",
         [](const char* name) {
             std::ofstream(name).close();
             std::filesystem::resize_file(name, uint64_t(3) << 30); // sparse
         },
         "3221225472 bytes, more than 65536"},
    };
    for (const Odd& odd : odds) {
        SCOPED_TRACE(odd.what);
        for (const char* name : {"option.dat", "key_config.dat"}) {
            odd.make(name);
        }
        GameDifficulty = 1;
        KeyConfigKeys[2] = 0x39;
        CommonUse::LoadGameOption();
        CommonUse::ReadKeyConfigFile(TestChoice);
        EXPECT_EQ(GameDifficulty, 0);
        EXPECT_EQ(CurrentKeys(), kDefaults);
        const std::string reason = odd.reason;
        EXPECT_EQ(LogLines(), (std::vector<std::string>{
                                  "error: CommonUse::LoadGameOption  \"option.dat\"を読めません(" +
                                      reason + ")。初期設定を使います",
                                  "error: CommonUse::ReadKeyConfigFile  \"key_config.dat\"を読め"
                                  "ません(" +
                                      reason + ")。初期設定を使います",
                              }));
        for (const char* name : {"option.dat", "key_config.dat"}) {
            EXPECT_TRUE(std::filesystem::symlink_status(name).type() !=
                        std::filesystem::file_type::not_found)
                << name << " is left for the player";
            std::filesystem::remove_all(name);
        }
        EXPECT_FALSE(std::filesystem::exists("option.dat.damaged"));
        std::filesystem::remove("gamelog.txt");
    }
}

TEST_F(Files, AnEarlierDamagedOptionFileIsNeverReplaced) {
    ASSERT_TRUE(writers::WriteFile("option.dat.damaged", writers::BuildOptionFile(7)));
    ASSERT_TRUE(writers::WriteFile("option.dat", writers::BuildOptionFile(9)));
    GameDifficulty = 1;
    CommonUse::LoadGameOption();
    EXPECT_EQ(GameDifficulty, 0);
    EXPECT_EQ(FileBytes("option.dat.damaged"), writers::BuildOptionFile(7));
    EXPECT_EQ(FileBytes("option.dat"), writers::BuildOptionFile(9)) << "it stays where it is";
    const std::vector<std::string> lines = LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("に移せません(File exists)"), std::string::npos) << lines.back();
    // Leaving the option screen writes a good file over it.
    CommonUse::SaveGameOption();
    CommonUse::LoadGameOption();
    EXPECT_EQ(FileBytes("option.dat"), writers::BuildOptionFile(0));
}

TEST_F(Files, OptionSaveRoundTrips) {
    GameDifficulty = 1;
    CommonUse::SaveGameOption();
    EXPECT_EQ(FileBytes("option.dat"), writers::BuildOptionFile(1));
    GameDifficulty = 0;
    CommonUse::SaveGameOption();
    EXPECT_EQ(FileBytes("option.dat"), writers::BuildOptionFile(0));
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{"option.dat"});
    GameDifficulty = 1;
    CommonUse::LoadGameOption();
    EXPECT_EQ(GameDifficulty, 0);
}

TEST_F(Files, FailedWritesAreLoggedAndKeepTheOldFiles) {
    ASSERT_TRUE(writers::WriteFile("option.dat", writers::BuildOptionFile(0)));
    writers::KeyConfig old;
    old.keys[0] = 0x10;
    ASSERT_TRUE(writers::WriteFile("key_config.dat", writers::BuildKeyConfigFile(old)));
    // The temporary file cannot be made where a folder that is not empty stands in its way (an
    // empty one is cleared away as a killed save's leftover).
    std::filesystem::create_directories("option.dat.tmp/inside");
    std::filesystem::create_directories("key_config.dat.tmp/inside");
    GameDifficulty = 1;
    KeyConfigKeys[0] = 0x39;
    CommonUse::SaveGameOption();
    CommonUse::WriteKeyConfigFile();
    EXPECT_EQ(FileBytes("option.dat"), writers::BuildOptionFile(0));
    EXPECT_EQ(FileBytes("key_config.dat"), writers::BuildKeyConfigFile(old));
    // A target that cannot be replaced keeps the old one and leaves no temporary file.
    std::filesystem::remove_all("option.dat.tmp");
    std::filesystem::remove("option.dat");
    std::filesystem::create_directories("option.dat/inside");
    CommonUse::SaveGameOption();
    EXPECT_FALSE(std::filesystem::exists("option.dat.tmp"));
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "error: CommonUse::SaveGameOption  書き込みエラー",
                              "error: CommonUse::WriteKeyConfigFile  書き込みエラー",
                              "error: CommonUse::SaveGameOption  書き込みエラー",
                          }));
}

TEST(LoadingText, PercentOfStepsDone) {
    struct Case {
        int32_t done, count, percent;
    };
    const Case cases[] = {{0, 15, 0}, {3, 15, 20}, {14, 15, 93}, {9, 9, 100},
                          {1, 14, 7}, {0, 0, 100}, {5, 0, 100}};
    for (const Case& c : cases) {
        EXPECT_EQ(CommonUse::LoadingPercent(CommonUse::ShowNowLoadingInfo(c.done, c.count, true)),
                  c.percent)
            << c.done << "/" << c.count;
    }
}

class LoadingSteps : public HeadlessKit {
protected:
    void SetUp() override {
        HeadlessKit::SetUp();
        RefObjCleaner::Begin();
    }
    void TearDown() override {
        RefObjCleaner::End();
        HeadlessKit::TearDown();
    }
};

TEST_F(LoadingSteps, EachStepRedrawsTheBackScreenAndShowsIt) {
    std::vector<int> waits;
    kit::headless::OnWait([&](int ms) { waits.push_back(ms); });
    kit::headless::RecordCalls(
        {"SetDrawScreen", "ClearDrawScreen", "ChangeDefaultFontSize", "PresentFrame"});
    RefObj<SendValue> shown(new CommonUse::ShowNowLoadingInfo(0, 15, true));
    CommonUse::PresentLoadingProgress(shown, false);
    for (int i = 0; i < 3; ++i) {
        CommonUse::PresentLoadingProgress(shown);
    }
    RefObj<SendValue> hidden(new CommonUse::ShowNowLoadingInfo(0, 0, false));
    CommonUse::PresentLoadingProgress(hidden);

    auto* info = dynamic_cast<CommonUse::ShowNowLoadingInfo*>(shown.Get());
    EXPECT_EQ(info->stepsDone, 3);
    EXPECT_EQ(CommonUse::LoadingPercent(*info), 20);
    EXPECT_EQ(dynamic_cast<CommonUse::ShowNowLoadingInfo*>(hidden.Get())->stepsDone, 1);
    const std::vector<std::string> step = {"SetDrawScreen(-2)", "ClearDrawScreen()",
                                           "ChangeDefaultFontSize(12)", "PresentFrame()"};
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i) {
        expected.insert(expected.end(), step.begin(), step.end());
    }
    // The hidden text clears and shows the screen without drawing.
    expected.insert(expected.end(), {"SetDrawScreen(-2)", "ClearDrawScreen()", "PresentFrame()"});
    EXPECT_EQ(kit::headless::TakeCallLog(), expected);
    EXPECT_EQ(waits, std::vector<int>(5, 1));
}

// The digit pictures of the character "info": definition d shows picture d, and the animation
// "数字" has frames for the digits 0 to 5 only (digit d shows definition d + 2, so that the
// pictures tell the digits apart by their width: 2 + d + 2 pixels).
class Digits : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // The pictures are read out of the character's archive.
        ArchiveLayerInit();
        ASSERT_EQ(SetDXArchiveKeyString(controller_->GetArchiveKey().c_str()), 0);
        writers::CharacterSource source;
        for (int i = 0; i < 8; ++i) {
            source.definitions.emplace_back();
            source.pictures.push_back(contentgen::EncodePng(
                contentgen::Picture(2 + i, 8, contentgen::Colour{255, 255, 255, 255})));
        }
        source.animations = {{u"数字", {2, 3, 4, 5, 6, 7}, {}}};
        std::string error;
        ASSERT_TRUE(writers::WriteCharacterFile("info.chr", source, error)) << error;
        ASSERT_TRUE(SpriteCharacterRegistry::GetOrCreate(u"info").Read(u"info.chr"));
        CommonUse::ForgetNumberCharacter();
        CommonUse::SetSpriteCharacterTable(
            RefObj<SpriteCharacterTableToken>(new SpriteCharacterTableToken));
    }
    void TearDown() override {
        CommonUse::ForgetNumberCharacter();
        SpriteCharacterRegistry::Entries().clear();
        kit::headless::StopRecording();
        kit::headless::TakeCallLog();
        ArchiveLayerEnd();
        SetDXArchiveKeyString(nullptr);
        SetFileOperations(nullptr);
        ControllerTest::TearDown();
    }
    // The x of each digit drawn, and the width of its picture.
    static std::vector<std::pair<int, int>> Drawn(double n, double x, double y) {
        kit::headless::RecordCalls({"DrawImageRotated"});
        CommonUse::DrawNumber(n, x, y);
        std::vector<std::pair<int, int>> drawn;
        for (const std::string& call : kit::headless::TakeCallLog()) {
            int px = 0, py = 0, handle = 0;
            EXPECT_EQ(
                std::sscanf(call.c_str(), "DrawImageRotated(%d,%d,2,0,%d,1,0)", &px, &py, &handle),
                3)
                << call;
            EXPECT_EQ(py, static_cast<int>(y));
            int w = 0, h = 0;
            GetGraphSize(handle, &w, &h);
            drawn.emplace_back(px, w);
        }
        return drawn;
    }
};

TEST_F(Digits, EachDigitAdvancesByTwiceTheFirstWidthAndTwo) {
    using Row = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Drawn(0, 10.9, 20.7), (Row{{10, 2 + 2}}));
    // 1, 0, 5 at x, x + 2w + 2, x + 4w + 4 with w the width of the 1.
    EXPECT_EQ(Drawn(105, 100, 50), (Row{{100, 5}, {112, 4}, {124, 9}}));
    // Digits past the animation's frames show definition 0.
    EXPECT_EQ(Drawn(79, 0, 0), (Row{{0, 2}, {6, 2}}));
    EXPECT_EQ(Drawn(-3, 100, 50), Row{});
    EXPECT_EQ(Drawn(1e300, 100, 50), Row{});
    EXPECT_EQ(Drawn(std::nan(""), 100, 50), Row{});
}

// Positions beyond the integer range are held to it, never converted out of range (the calls
// are only recorded: the kit's own drawing is not under test here).
TEST_F(Digits, FarPositionsAreHeldToTheIntegerRange) {
    kit::headless::RecordCalls({"DrawImageRotated"});
    kit::headless::FailCall("DrawImageRotated");
    CommonUse::DrawNumber(15, 1e300, -1e300);
    CommonUse::DrawNumber(1, std::nan(""), 3.5);
    kit::headless::ClearFailures();
    const std::vector<std::string> calls = kit::headless::TakeCallLog();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(calls[0].starts_with("DrawImageRotated(2147483647,-2147483648,")) << calls[0];
    EXPECT_TRUE(calls[1].starts_with("DrawImageRotated(2147483647,-2147483648,")) << calls[1];
    EXPECT_TRUE(calls[2].starts_with("DrawImageRotated(0,3,")) << calls[2];
}

TEST_F(Digits, TheCharacterIsRememberedUntilForgotten) {
    EXPECT_EQ(Drawn(1, 0, 0).size(), 1u);
    SpriteCharacterRegistry::Entries().clear();
    SpriteCharacterRegistry::GetOrCreate(u"other");
    // The remembered character is gone from the registry now; a scenario scene's set-up makes
    // DrawNumber look again, and a missing "info" then draws nothing.
    CommonUse::ForgetNumberCharacter();
    EXPECT_EQ(Drawn(1, 0, 0).size(), 0u);
    ASSERT_TRUE(SpriteCharacterRegistry::GetOrCreate(u"info").Read(u"info.chr"));
    EXPECT_EQ(Drawn(1, 0, 0).size(), 0u); // "none" is remembered too
    CommonUse::ForgetNumberCharacter();
    EXPECT_EQ(Drawn(1, 0, 0).size(), 1u);
}

TEST(CommonStrings, SplitTwoLevelsAndDefaults) {
    using Levels = std::vector<std::vector<std::u16string>>;
    EXPECT_EQ(CommonUse::SplitTwoLevels(u"a:b/c/d:", u"/", u":"),
              (Levels{{u"a", u"b"}, {u"c"}, {u"d", u""}}));
    EXPECT_EQ(CommonUse::SplitTwoLevels(u"", u"/", u":"), (Levels{{u""}}));
    EXPECT_EQ(CommonUse::StringOrDefault(u"", u"none"), u"none");
    EXPECT_EQ(CommonUse::StringOrDefault(u" ", u"none"), u" ");
}

} // namespace
