// The save/load window on a scenario map: slots written and read through the window, damaged
// files beside good ones, and saves whose writing fails at each step.
#include "ItemTestSupport.h"
#include "SameBytes.h"
#include "ScenarioFixture.h"
#include "SilentWav.h"

#include "../characters/PlainHeroine.h"
#include "characters/CharacterRecord.h"
#include "characters/Heroine.h"
#include "data/ByteReader.h"
#include "data/Sound.h"
#include "framework/HeroineServices.h"
#include "framework/InstanceGenerator.h"
#include "framework/SaveFile.h"
#include "framework/SceneChange.h"
#include "scenes/EventScenarioCommon.h"
#include "ui/MenuCursor.h"
#include "ui/MessageWindow.h"
#include "ui/SaveLoadWindow.h"
#include "writers/Encoding.h"
#include "writers/GameFiles.h"

#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <regex>

namespace {

using namespace MenuInput;

// A CharacterRecord of the class holding the items, as play writes one: full meters, her place
// on the test map, and the name of one unit, the fill, so that records tell apart.
DataHangar<unsigned char>
RecordOf(const std::u16string& className, char16_t fill,
         const std::vector<std::u16string>& items = {},
         const std::function<void(CharacterRecord::CharacterRecordFields&)>& change = {}) {
    CharacterRecord::CharacterRecordFields f;
    f.name = std::u16string(1, fill);
    f.className = className;
    f.hpMax = f.waterMax = f.foodMax = f.peeMax = f.pooMax = 100.0;
    f.hp = f.water = f.food = 100.0;
    f.capacity = 56;
    f.walkSpeed = f.jumpSpeed = 1.0;
    f.lastX = 100;
    f.lastY = 300;
    f.itemIds = items;
    if (change) {
        change(f);
    }
    return CharacterRecord::BuildCharacterRecord(f);
}

SaveSlotRecord SlotOf(const std::u16string& place, int32_t floor) {
    SaveSlotRecord s;
    s.summary = u"LV:1\nCOIN:5\n場所:" + place;
    s.eventClassName = u"EventMapGround";
    s.description = place;
    // The chakram under its older id, which saves may still hold.
    s.characterRecords.push_back(RecordOf(u"Zivoz", 0x11, {u"ItemKnife", u"ItemBroadSword"}));
    s.characterRecords.push_back(RecordOf(u"Brigitte", 0x22));
    ResetFlagArray(s.gameFlags);
    s.gameFlags[3] = 1;
    s.deepestFloor = floor;
    return s;
}

void WriteSlot(int32_t slot, const writers::Bytes& bytes) {
    ASSERT_TRUE(writers::WriteFile(ToUtf8(MakeSaveFileName(slot)), bytes));
}

// Puts the byte sum of everything before the checksum back after a patch that kept the sizes.
void Reseal(writers::Bytes& image) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 4 < image.size(); ++i) {
        sum += image[i];
    }
    for (size_t i = 0; i < 4; ++i) {
        image[image.size() - 4 + i] = static_cast<uint8_t>(sum >> (8 * i));
    }
}

void PutI32(writers::Bytes& image, size_t at, int32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        image[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    }
}

class SaveLoadWindowTest : public ScenarioWorld {
protected:
    void SetUp() override {
        ScenarioWorld::SetUp();
        RegisterInfo();
        InstanceGenerator::Initialize(); // the player's class name
        LoadTestItemIds({u"ItemKnife", u"ItemChakram"});
        map_ = MakeScenarioMap(
            EmptyMap(4, 3, 5), u"0/0/2000/600",
            {{u"イベントクラス定義",
              u"#define\\:event_class_name\\=EventMapGround\\,description\\=クイル野原"
              u"\\,map_name\\=test\\\\"
              u"#define\\:event_class_name\\=EventEndingSaveCheck\\,description\\="
              u"冒険の終わり\\,map_name\\=test"}});
        map_->Run();
        scene_ = std::make_unique<EventScenarioCommon>(u"EventMapGround");
        scene_->LoadEventClassDefinition();
        CurrentScenarioScene = scene_.get();
    }
    void TearDown() override {
        CurrentScenarioScene = nullptr;
        PlayerHeroine = nullptr;
        PartyList.clear();
        DeepestFloorReached = 0;
        SceneChangePending = false;
        SceneChangeState = SceneChangeStateRecord();
        ForgetTestItems();
        ScenarioWorld::TearDown();
    }

    // The window opened (ten frames) with nothing held; closes report to closes_.
    SaveLoadWindow* Open(int32_t mode) {
        auto* window = new SaveLoadWindow(mode, false);
        window->SetCloseCallback(
            [](bool saved, SaveLoadWindow*, void* context) {
                static_cast<std::vector<bool>*>(context)->push_back(saved);
            },
            &closes_);
        map_->AddSprite(RefObj<Sprite>(window));
        for (int i = 0; i < 10; ++i) {
            Frame(map_);
        }
        EXPECT_EQ(window->GetState(), GeneralWindow::kOpen);
        return window;
    }
    void Frames(int n, int32_t input = 0) {
        for (int i = 0; i < n; ++i) {
            Frame(map_, input);
        }
    }
    // Moves to the slot, decides, and answers the menu with its first item (or cancels).
    void Choose(SaveLoadWindow* window, int32_t slot, bool confirm = true) {
        for (int32_t i = window->GetCursor(); i < slot; ++i) {
            Frame(map_, kDown);
            Frame(map_, 0);
        }
        ASSERT_EQ(window->GetCursor(), slot);
        Frame(map_, kDecide);
        Frame(map_, 0);
        Frames(10); // the menu opens
        Frame(map_, confirm ? kDecide : kCancel);
        Frames(10); // the menu closes and answers
    }
    std::vector<Sprite*> Menus() const {
        std::vector<Sprite*> menus;
        map_->CollectSpritesByType(menus, typeid(CommandWindow), true, false);
        return menus;
    }
    // The player with coins, alone in the party, under the player's class name as Zivoz saves
    // it.
    void
    AddPlayer(int32_t coins, const std::vector<std::u16string>& items = {},
              const std::function<void(CharacterRecord::CharacterRecordFields&)>& change = {}) {
        RefObj<Heroine> heroine(new PlainHeroine(true));
        ASSERT_TRUE(heroine.Get()->LoadRecord(RecordOf(PlayerClassName(), u'Z', items, change)));
        heroine.Get()->SetCoins(coins);
        PartyList.push_back(heroine);
        PlayerHeroine = heroine.Get();
    }
    // Another member behind her.
    void
    AddMember(const std::vector<std::u16string>& items = {},
              const std::function<void(CharacterRecord::CharacterRecordFields&)>& change = {}) {
        RefObj<Heroine> heroine(new PlainHeroine(false));
        ASSERT_TRUE(heroine.Get()->LoadRecord(RecordOf(u"Brigitte", u'B', items, change)));
        PartyList.push_back(heroine);
    }
    // The save failure's message is the one window left on the map; it goes, with every mode.
    void ExpectToldOfTheFailedSave() {
        std::vector<Sprite*> messages;
        map_->CollectSpritesByType(messages, typeid(MessageWindow), true, false);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(static_cast<MessageWindow*>(messages[0])->GetText(), u"セーブに失敗しました。");
        map_->RemoveSprite(messages[0]);
        Frame(map_);
        while (map_->GetModeStackSize() > 0) {
            map_->PopMode();
        }
    }
    bool Logged(const std::string& line) const {
        const std::vector<std::string> lines = LogLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    bool LoggedStart(const std::string& start) const {
        const std::vector<std::string> lines = LogLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.starts_with(start); });
    }

    MapScenarioCommon* map_ = nullptr;
    std::unique_ptr<EventScenarioCommon> scene_;
    std::vector<bool> closes_;
};

TEST_F(SaveLoadWindowTest, SlotsAreNamed01To10WithTheirFileDates) {
    WriteSlot(2, writers::BuildSaveFile(SlotOf(u"野原", 0)));
    SaveLoadWindow* window = Open(SaveLoadWindow::kLoad);
    const MessageDrawer::TextRecord* list = Drawer()->FindText(window->GetListId());
    ASSERT_NE(list, nullptr);
    const std::vector<std::u16string> lines = MessageDrawer::SplitLines(list->text);
    ASSERT_EQ(lines.size(), 11u) << "every line ends with a line feed";
    EXPECT_EQ(lines[0], u"データ01 [----/--/-- --:--:--]");
    EXPECT_EQ(lines[9], u"データ10 [----/--/-- --:--:--]");
    EXPECT_TRUE(std::regex_match(ToUtf8(lines[2]),
                                 std::regex("データ03 \\[\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d\\]")))
        << ToUtf8(lines[2]);
    EXPECT_EQ(list->x, 440);
    EXPECT_EQ(list->y, 10 + 11 + 40);
    // The detail text follows the cursor: nothing for an empty slot, the summary for a saved one.
    const MessageDrawer::TextRecord* detail = Drawer()->FindText(window->GetDetailId());
    EXPECT_EQ(detail->text, u"");
    Frame(map_, kDown);
    Frame(map_, 0);
    Frame(map_, kDown);
    Frame(map_, 0);
    EXPECT_EQ(detail->text, u"LV:1\nCOIN:5\n場所:野原");
}

TEST_F(SaveLoadWindowTest, ASaveReadsBackThroughTheLoadWindowAndStartsTheSavedScene) {
    AddPlayer(80);
    GameFlags[5] = 1;
    DeepestFloorReached = 3;
    const size_t modes = map_->GetModeStackSize();
    SaveLoadWindow* saving = Open(SaveLoadWindow::kSave);
    EXPECT_EQ(map_->GetMapMode(), 16) << "only windows update";
    EXPECT_EQ(map_->GetModeStackSize(), modes + 1);
    Choose(saving, 1);
    Frames(10); // the window closes
    EXPECT_TRUE(std::filesystem::exists("save01.dat"));
    EXPECT_FALSE(std::filesystem::exists("save01.dat.tmp"));
    EXPECT_EQ(saving->GetState(), GeneralWindow::kClosed);
    EXPECT_EQ(closes_, std::vector<bool>{true});
    EXPECT_EQ(map_->GetModeStackSize(), modes);

    ResetFlagArray(GameFlags);
    DeepestFloorReached = 0;
    SaveLoadWindow* loading = Open(SaveLoadWindow::kLoad);
    const SaveSlotRecord& slot = loading->GetSlot(1);
    EXPECT_EQ(slot.summary, u"LV:1\nCOIN:80\n場所:クイル野原");
    EXPECT_EQ(slot.eventClassName, u"EventMapGround");
    EXPECT_EQ(slot.description, u"クイル野原");
    ASSERT_EQ(slot.characterRecords.size(), 1u) << "one record for the one member";
    Choose(loading, 1);
    EXPECT_TRUE(SceneChangePending);
    EXPECT_EQ(GameFlags[5], 1);
    EXPECT_EQ(DeepestFloorReached, 3);
    EXPECT_TRUE(SceneChangeState.keepPositions);
    EXPECT_EQ(SceneChangeState.partyRecords.size(), 1u);
    EXPECT_EQ(loading->GetState(), GeneralWindow::kOpen) << "it waits for the scene change";
    EXPECT_FALSE(loading->IsInputEnabled());
}

TEST_F(SaveLoadWindowTest, LoadingCarriesTheSavedPartyByClassName) {
    WriteSlot(0, writers::BuildSaveFile(SlotOf(u"野原", 7)));
    SaveLoadWindow* window = Open(SaveLoadWindow::kLoad);
    Choose(window, 0);
    ASSERT_TRUE(SceneChangePending);
    EXPECT_EQ(SceneChangeState.partyClassNames,
              (std::vector<std::u16string>{u"Zivoz", u"Brigitte"}));
    ASSERT_EQ(SceneChangeState.partyRecords.size(), 2u);
    EXPECT_EQ(SceneChangeState.partyRecords[1][0], 0x22);
    EXPECT_EQ(SceneChangeState.startDirection, 0);
    EXPECT_TRUE(SceneChangeState.startPositionName.empty());
    EXPECT_EQ(DeepestFloorReached, 7);
}

TEST_F(SaveLoadWindowTest, LoadModeIgnoresEmptySlotsAndSavesWithoutAParty) {
    SaveSlotRecord noParty = SlotOf(u"野原", 0);
    noParty.characterRecords.clear();
    WriteSlot(1, writers::BuildSaveFile(noParty));
    SaveLoadWindow* window = Open(SaveLoadWindow::kLoad);
    kit::headless::TakeSoundLog();
    for (int32_t slot : {0, 1}) {
        Frame(map_, kDecide);
        Frame(map_, 0);
        EXPECT_TRUE(window->IsInputEnabled()) << slot;
        EXPECT_TRUE(Menus().empty()) << slot;
        Frame(map_, kDown);
        Frame(map_, 0);
    }
    // Cancel closes the window without a save.
    Frame(map_, kCancel);
    Frames(10);
    EXPECT_EQ(window->GetState(), GeneralWindow::kClosed);
    EXPECT_EQ(closes_, std::vector<bool>{false});
}

TEST_F(SaveLoadWindowTest, HoldingDownStopsAtSlot10AndTheMenuCancelReturnsToTheList) {
    SaveLoadWindow* window = Open(SaveLoadWindow::kSave);
    Frames(40, kDown);
    EXPECT_EQ(window->GetCursor(), 9);
    Frame(map_, 0);
    Choose(window, 9, false);
    EXPECT_TRUE(window->IsInputEnabled());
    EXPECT_FALSE(std::filesystem::exists("save09.dat"));
}

// The confirmation menu opens beside the list, its first line level with the chosen slot's
// line, and its frame (64 pixels square at twice the size) covers no slot's text.
TEST_F(SaveLoadWindowTest, TheConfirmationMenuLeavesTheChosenSlotInView) {
    SaveLoadWindow* window = Open(SaveLoadWindow::kSave);
    const MessageDrawer::TextRecord* list = Drawer()->FindText(window->GetListId());
    ASSERT_NE(list, nullptr);
    for (int32_t slot : {0, 4, 9}) {
        while (window->GetCursor() < slot) {
            Frame(map_, kDown);
            Frame(map_, 0);
        }
        Frame(map_, kDecide);
        Frame(map_, 0);
        Frames(10);
        const std::vector<Sprite*> menus = Menus();
        ASSERT_EQ(menus.size(), 1u) << slot;
        auto* menu = static_cast<CommandWindow*>(menus[0]);
        const MessageDrawer::TextRecord* item = Drawer()->FindText(menu->GetListId());
        ASSERT_NE(item, nullptr) << slot;
        EXPECT_EQ(item->y, list->y + 24 * slot) << slot;
        EXPECT_LE(menu->GetX() + 128, window->GetX()) << slot;
        EXPECT_GE(menu->GetX(), 0) << slot;
        EXPECT_LE(menu->GetY() + 128, 600) << slot;
        Frame(map_, kCancel);
        Frames(10);
        ASSERT_TRUE(window->IsInputEnabled()) << slot;
    }
}

// The window's sounds: "click" as the confirmation opens (and the menu's own click on its
// decide), "decision" once a slot is written or loads; a cancelled menu says nothing more.
TEST_F(SaveLoadWindowTest, TheConfirmationClicksAndASaveOrALoadSoundsItsDecision) {
    WriteSilentWav("se.wav");
    kit::headless::RecordSoundLog();
    std::map<int, std::string> names;
    for (const char16_t* name : {u"click", u"decision"}) {
        Sound& sound = SETable.GetOrCreate(name);
        sound.Load(u"se.wav", 200);
        names[sound.GetHandle()] = ToUtf8(name);
    }
    const auto played = [&names] { return TakePlayedSounds(names); };
    // Decide on the slot, then answer the menu (decide or cancel), each step's sounds apart.
    const auto confirm = [&](SaveLoadWindow* window, bool answer) {
        Frame(map_, kDecide);
        Frame(map_, 0);
        EXPECT_EQ(played(), std::vector<std::string>{"click"}) << "the menu opens";
        Frames(10);
        Frame(map_, answer ? kDecide : kCancel);
        Frame(map_, 0);
        EXPECT_EQ(played(), answer ? std::vector<std::string>{"click"} : std::vector<std::string>{})
            << "the menu's own answer";
        for (int i = 0; i < 30 && Menus().size() == 1; ++i) {
            Frame(map_, 0);
        }
        ASSERT_TRUE(Menus().empty());
        EXPECT_EQ(window->IsInputEnabled(), !answer);
    };
    AddPlayer(10);
    SaveLoadWindow* saving = Open(SaveLoadWindow::kSave);
    played();
    confirm(saving, false);
    EXPECT_EQ(played(), std::vector<std::string>{}) << "cancelled";
    confirm(saving, true);
    EXPECT_TRUE(saving->IsSaved());
    EXPECT_EQ(played(), std::vector<std::string>{"decision"}) << "saved";
    Frames(10);
    SaveLoadWindow* loading = Open(SaveLoadWindow::kLoad);
    played();
    confirm(loading, true);
    EXPECT_TRUE(SceneChangePending);
    EXPECT_EQ(played(), std::vector<std::string>{"decision"}) << "loaded";
}

// One good slot and one damaged slot per case: the damaged one is logged and shown damaged, the
// good one still loads, and nothing ends the game.
TEST_F(SaveLoadWindowTest, DamagedFilesAreShownDamagedWhileTheOthersLoad) {
    using Fields = CharacterRecord::CharacterRecordFields;
    // In the good slot Brigitte trails where a member may stand and the leader may not.
    const auto trailing = [](Fields& f) {
        f.lastX = -300;
        f.lastY = 850;
    };
    SaveSlotRecord good = SlotOf(u"野原", 1);
    good.characterRecords[1] = RecordOf(u"Brigitte", 0x22, {}, trailing);
    const writers::Bytes image = BuildSaveImage(good);
    const writers::Bytes file = writers::EncodeSaveImage(image);
    auto patched = [&](auto patch) {
        writers::Bytes copy = image;
        patch(copy);
        return writers::EncodeSaveImage(copy);
    };
    auto truncatedImage = [&](size_t size) {
        return writers::EncodeSaveImage(writers::Bytes(image.begin(), image.begin() + size));
    };
    // Offsets in the image: the sizes, A (256), B (2 x 17 units), C, D, E.
    const size_t c = 40 + 256 + 34, d = c + 4;
    SaveSlotRecord shortFlags = SlotOf(u"野原", 1);
    shortFlags.gameFlags.Reallocate(511);
    // Slots that decode and parse but that the game could not start from.
    auto slotWith = [](auto change) {
        SaveSlotRecord slot = SlotOf(u"野原", 1);
        change(slot);
        return writers::BuildSaveFile(slot);
    };
    auto firstRecord = [&](DataHangar<unsigned char> record) {
        return slotWith([&](SaveSlotRecord& slot) { slot.characterRecords[0] = record; });
    };
    auto resized = [](const DataHangar<unsigned char>& record, size_t size) {
        DataHangar<unsigned char> copy(size);
        std::copy(record.Data(), record.Data() + std::min(size, record.Size()), copy.Data());
        return copy;
    };
    DataHangar<unsigned char> negativeCount = RecordOf(u"Zivoz", 0x11);
    std::fill(negativeCount.Data() + 288, negativeCount.Data() + 292, 0xFF);
    std::vector<std::pair<std::string, writers::Bytes>> cases = {
        {"empty file", {}},
        {"file cut short", writers::Bytes(file.begin(), file.begin() + file.size() / 2)},
        {"one byte flipped in the file",
         [&] {
             writers::Bytes copy = file;
             copy[copy.size() / 2] ^= 0x40;
             return copy;
         }()},
        {"image cut in the sizes", truncatedImage(20)},
        {"image cut in a block", truncatedImage(400)},
        {"image cut before the checksum", truncatedImage(image.size() - 4)},
        {"image cut in the checksum", truncatedImage(image.size() - 1)},
        {"wrong checksum", patched([](writers::Bytes& b) { b.back() ^= 1; })},
        {"flipped byte under the checksum", patched([](writers::Bytes& b) { b[300] ^= 1; })},
        {"block size past the end", patched([](writers::Bytes& b) {
             PutI32(b, 16, 1 << 30);
             Reseal(b);
         })},
        {"negative block size", patched([](writers::Bytes& b) {
             PutI32(b, 28, -4);
             Reseal(b);
         })},
        {"short flag block", writers::BuildSaveFile(shortFlags)},
        {"record count above the sizes", patched([&](writers::Bytes& b) {
             PutI32(b, c, 3);
             Reseal(b);
         })},
        {"record count below the sizes", patched([&](writers::Bytes& b) {
             PutI32(b, c, 1);
             Reseal(b);
         })},
        {"record size past its block", patched([&](writers::Bytes& b) {
             PutI32(b, d, 400);
             Reseal(b);
         })},
        {"negative record size", patched([&](writers::Bytes& b) {
             PutI32(b, d, -1);
             Reseal(b);
         })},
        {"record shorter than its items",
         firstRecord(resized(RecordOf(u"Zivoz", 0x11, {u"ItemKnife", u"ItemKnife"}), 428))},
        {"record longer than its items", firstRecord(resized(RecordOf(u"Zivoz", 0x11), 301))},
        {"record shorter than a record", firstRecord(resized(RecordOf(u"Zivoz", 0x11), 200))},
        {"negative item count", firstRecord(negativeCount)},
        {"unknown item id", firstRecord(RecordOf(u"Zivoz", 0x11, {u"ItemKnife", u"ItemNowhere"}))},
        {"party led by another member", slotWith([](SaveSlotRecord& slot) {
             std::swap(slot.characterRecords[0], slot.characterRecords[1]);
         })},
        {"unknown scene",
         slotWith([](SaveSlotRecord& slot) { slot.eventClassName = u"EventNowhere"; })},
        {"negative deepest floor", slotWith([](SaveSlotRecord& slot) { slot.deepestFloor = -1; })},
    };
    // Zivoz with one number that play cannot give her, under a checksum that holds.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const std::pair<const char*, std::function<void(Fields&)>> forged[] = {
        {"jump speed NaN", [](Fields& f) { f.jumpSpeed = kNaN; }},
        {"jump speed -inf", [](Fields& f) { f.jumpSpeed = -kInf; }},
        {"jump speed 1e308", [](Fields& f) { f.jumpSpeed = 1e308; }},
        {"hit points -100", [](Fields& f) { f.hp = -100; }},
        {"hit points NaN", [](Fields& f) { f.hp = kNaN; }},
        {"level -5", [](Fields& f) { f.level = -5; }},
        {"level 2^31-1", [](Fields& f) { f.level = INT32_MAX; }},
        {"coins -2^31", [](Fields& f) { f.coins = INT32_MIN; }},
        {"x 1e9", [](Fields& f) { f.lastX = 1e9; }},
        {"y NaN", [](Fields& f) { f.lastY = kNaN; }},
        {"where only a member may stand", trailing},
        {"direction 7", [](Fields& f) { f.lastDirection = 7; }},
        {"weapon index 99", [](Fields& f) { f.weaponIndex = 99; }},
    };
    for (const auto& [name, change] : forged) {
        cases.emplace_back(name, firstRecord(RecordOf(u"Zivoz", 0x11, {u"ItemKnife"}, change)));
    }
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::filesystem::remove("gamelog.txt");
        WriteSlot(0, file);
        WriteSlot(4, bytes);
        SaveLoadWindow* window = Open(SaveLoadWindow::kLoad);
        EXPECT_TRUE(window->GetSlot(4).damaged);
        EXPECT_TRUE(window->GetSlot(4).characterRecords.empty());
        EXPECT_FALSE(window->GetSlot(0).damaged);
        EXPECT_EQ(window->GetSlot(0).characterRecords.size(), 2u);
        EXPECT_TRUE(LoggedStart("error: loadData データ不正(save04.dat)"))
            << ::testing::PrintToString(LogLines());
        const auto lines = MessageDrawer::SplitLines(Drawer()->FindText(window->GetListId())->text);
        EXPECT_EQ(lines[4], u"データ05 [破損データ]");
        // Decide on the damaged slot does nothing; the good one still loads.
        for (int i = 0; i < 4; ++i) {
            Frame(map_, kDown);
            Frame(map_, 0);
        }
        EXPECT_EQ(Drawer()->FindText(window->GetDetailId())->text, u"このデータは壊れています。");
        Frame(map_, kDecide);
        Frame(map_, 0);
        EXPECT_TRUE(Menus().empty());
        Frames(16, 8); // back up to slot 0: moves on frames 1, 11, 13 and 15
        Frame(map_, 0);
        Choose(window, 0);
        EXPECT_TRUE(SceneChangePending);
        SceneChangePending = false;
        window->CloseImmediately();
        map_->RemoveSprite(window);
        Frame(map_);
        while (map_->GetModeStackSize() > 0) {
            map_->PopMode();
        }
    }
}

TEST_F(SaveLoadWindowTest, ASaveThatFailsAtAnyStepKeepsTheSlotsPreviousSave) {
    AddPlayer(999);
    const writers::Bytes previous = writers::BuildSaveFile(SlotOf(u"前の場所", 2));
    struct Step {
        std::string name;
        std::string message;
        int times; // 0: every call, as a write that never makes progress
    };
    const Step steps[] = {
        {"WriteFileReplacing.open", "error: saveData ファイルオープン失敗(save00.dat)", 1},
        {"WriteFileReplacing.write", "error: saveData データセーブ失敗(save00.dat)", 1},
        {"WriteFileReplacing.write", "error: saveData データセーブ失敗(save00.dat)", 0},
        {"WriteFileReplacing.flush", "error: saveData データセーブ失敗(save00.dat)", 1},
        {"WriteFileReplacing.rename", "error: saveData データセーブ失敗(save00.dat)", 1},
    };
    for (const auto& [step, message, times] : steps) {
        SCOPED_TRACE(step + " failing " + (times == 0 ? "always" : "once"));
        WriteSlot(0, previous);
        closes_.clear();
        kit::headless::FailCall(step, times);
        kit::headless::RecordCalls({"WriteFileReplacing.write"});
        SaveLoadWindow* window = Open(SaveLoadWindow::kSave);
        Choose(window, 0);
        Frames(10);
        kit::headless::ClearFailures();
        kit::headless::StopRecording();
        // A write that wrote nothing ends the save: it is not tried again and again.
        EXPECT_LE(kit::headless::TakeCallLog().size(), 1u);
        EXPECT_TRUE(Logged(message));
        EXPECT_EQ(closes_, std::vector<bool>{false}) << "the close callback hears of no save";
        EXPECT_FALSE(std::filesystem::exists("save00.dat.tmp"));
        SaveSlotRecord slot;
        loadData(0, slot);
        EXPECT_FALSE(slot.damaged);
        EXPECT_EQ(slot.description, u"前の場所");
        ExpectToldOfTheFailedSave();
    }
    // Without a failure the same save replaces the old one.
    SaveLoadWindow* window = Open(SaveLoadWindow::kSave);
    Choose(window, 0);
    SaveSlotRecord slot;
    loadData(0, slot);
    EXPECT_EQ(slot.summary, u"LV:1\nCOIN:999\n場所:クイル野原");
}

// A save that the load would refuse as damaged is not written: the slot keeps its file to the
// byte, the log says why as the load does, and the player is told as of any failed save.
TEST_F(SaveLoadWindowTest, ASaveTheLoadWouldRefuseKeepsTheSlotsFile) {
    using Fields = CharacterRecord::CharacterRecordFields;
    const writers::Bytes previous = writers::BuildSaveFile(SlotOf(u"前の場所", 2));
    const std::vector<std::u16string> fullBag(56, u"ItemKnife");
    struct Case {
        std::string name;
        std::function<void()> party;
        std::string logged; // after "saveData データ不正(save00.dat): "
    };
    const Case cases[] = {
        {"Zivoz off the map's movable area",
         [&] { AddPlayer(5, {}, [](Fields& f) { f.lastX = -1; }); },
         "member 1: x -1 is not from 0 to 2000"},
        // Where a member may stand and the leader may not, then past the member's bound.
        {"Brigitte beyond a view below the map",
         [&] {
             AddPlayer(5);
             AddMember({}, [](Fields& f) { f.lastY = 850; });
             AddMember({}, [](Fields& f) { f.lastY = 901; });
         },
         "member 3: y 901 is not from -300 to 900"},
        {"a party whose save is larger than a slot's file may be",
         [&] {
             AddPlayer(5, fullBag);
             for (int i = 0; i < 9; ++i) {
                 AddMember(fullBag);
             }
         },
         "more than 65536"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSlot(0, previous);
        closes_.clear();
        PartyList.clear();
        c.party();
        SaveLoadWindow* window = Open(SaveLoadWindow::kSave);
        Choose(window, 0);
        Frames(10);
        EXPECT_TRUE(SameBytes(writers::ReadFile("save00.dat"), previous));
        EXPECT_FALSE(std::filesystem::exists("save00.dat.tmp"));
        const std::vector<std::string> lines = LogLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.back().starts_with("error: saveData データ不正(save00.dat): ") &&
                    lines.back().ends_with(c.logged))
            << lines.back();
        EXPECT_EQ(closes_, std::vector<bool>{false}) << "the close callback hears of no save";
        ExpectToldOfTheFailedSave();
    }
}

// A kill before the rename leaves the temporary: empty when it came during the write, the whole
// new save when it came before the rename. The slot keeps its old save, and the next save of the
// slot replaces the leftover.
TEST_F(SaveLoadWindowTest, AKilledSaveLeavesTheOldSaveAndTheNextSaveClearsItsTemporary) {
    AddPlayer(999);
    const writers::Bytes previous = writers::BuildSaveFile(SlotOf(u"前の場所", 2));
    for (const auto& [step, emptyLeftover] :
         {std::pair{"WriteFileReplacing.write", true}, {"WriteFileReplacing.rename", false}}) {
        SCOPED_TRACE(step);
        WriteSlot(0, previous);
        kit::headless::FailCall(step, 1);
        kit::headless::FailCall("WriteFileReplacing.removeTemporary", 1);
        Choose(Open(SaveLoadWindow::kSave), 0);
        Frames(10);
        kit::headless::ClearFailures();
        ASSERT_TRUE(std::filesystem::exists("save00.dat.tmp"));
        EXPECT_EQ(std::filesystem::file_size("save00.dat.tmp") == 0, emptyLeftover);
        SaveSlotRecord slot;
        loadData(0, slot);
        EXPECT_EQ(slot.description, u"前の場所");
        std::vector<Sprite*> messages;
        map_->CollectSpritesByType(messages, typeid(MessageWindow), true, false);
        for (Sprite* message : messages) {
            map_->RemoveSprite(message);
        }
        Frame(map_);
        while (map_->GetModeStackSize() > 0) {
            map_->PopMode();
        }
    }
    // The next save goes through the leftover, and the new name is made lasting in the folder.
    kit::headless::RecordCalls({"WriteFileReplacing.rename", "WriteFileReplacing.syncFolder"});
    Choose(Open(SaveLoadWindow::kSave), 0);
    kit::headless::StopRecording();
    EXPECT_EQ(kit::headless::TakeCallLog(),
              (std::vector<std::string>{"WriteFileReplacing.rename()",
                                        "WriteFileReplacing.syncFolder()"}));
    EXPECT_FALSE(std::filesystem::exists("save00.dat.tmp"));
    SaveSlotRecord slot;
    loadData(0, slot);
    EXPECT_EQ(slot.summary, u"LV:1\nCOIN:999\n場所:クイル野原");
    // Even an empty folder of the temporary's name does not stop the slot from being saved.
    std::filesystem::create_directory("save00.dat.tmp");
    EXPECT_TRUE(saveData(0));
    EXPECT_FALSE(std::filesystem::exists("save00.dat.tmp"));
}

// The load window tells on the slot that it cannot be loaded, before and after ロード; the save
// window shows its summary, as the slot may be saved over.
TEST_F(SaveLoadWindowTest, ASaveMadeAtTheEndingsSavePromptIsRefused) {
    SaveSlotRecord ending = SlotOf(u"冒険の終わり", 10);
    ending.eventClassName = u"EventEndingSaveCheck";
    WriteSlot(0, writers::BuildSaveFile(ending));
    const std::u16string notice = u"冒険を終えたデータです。\nロードできません。";
    SaveLoadWindow* window = Open(SaveLoadWindow::kLoad);
    const MessageDrawer::TextRecord* detail = Drawer()->FindText(window->GetDetailId());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->text, notice);
    Choose(window, 0);
    EXPECT_TRUE(Logged("error: SaveLoadWindow::CommandSelectedEvent データ不正"));
    EXPECT_FALSE(SceneChangePending);
    EXPECT_EQ(DeepestFloorReached, 0);
    EXPECT_TRUE(window->IsInputEnabled());
    EXPECT_EQ(window->GetState(), GeneralWindow::kOpen);
    EXPECT_EQ(detail->text, notice);

    Frame(map_, kCancel);
    Frames(10);
    SaveLoadWindow* saving = Open(SaveLoadWindow::kSave);
    EXPECT_EQ(Drawer()->FindText(saving->GetDetailId())->text, u"LV:1\nCOIN:5\n場所:冒険の終わり");
}

} // namespace
