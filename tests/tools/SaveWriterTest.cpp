// The data tool's save writer: a text source becomes a slot the game's own reader takes, and a
// bad source is refused with its line named.
#include "GameKeys.h"
#include "RunTool.h"
#include "TempDir.h"
#include "base/StringUtility.h"
#include "characters/CharacterRecord.h"
#include "data/ByteReader.h"
#include "data/GameFlagDef.h"
#include "framework/SaveFile.h"
#include "writers/Encoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Small tables in the layout of content/: the source sits in saves/, the tables in tables/.
void WriteTables() {
    // Both folders must exist before the tool runs, because the source is written into saves/ and
    // the tables into tables/.
    fs::create_directories("tables");
    fs::create_directories("saves");
    // The flag rows in this order take indexes 0, 1 and 2, which the slot test reads back as
    // gameFlags[0], [1] and [2].
    WriteText("tables/フラグ一覧", "// flags\n"
                                   "#define\\:flag_name\\=Nothing\\,event_class_name\\=\\\\\n"
                                   "#define\\:flag_name\\=Opening\\,event_class_name\\=\\\\\n"
                                   "#define\\:flag_name\\=Field_Treasure1\\,event_class_name\\="
                                   "EventMapGround\n");
    WriteText("tables/アイテム一覧",
              "#item\\:id\\=ItemKnife\\,name\\=ナイフ\\,description\\=a\\nb\\\\\n"
              "#item\\:id\\=ItemBread\\,name\\=パン\\\\\n"
              "#item\\:id\\=ItemLeatherArmor\\,name\\=革の鎧\n");
    WriteText("tables/イベントクラス定義",
              "#define\\:event_class_name\\=EventMapGround\\,description\\=クイル野原 東\\,"
              "map_name\\=field\\\\\n"
              "#define\\:event_class_name\\=EventMapD01\\,description\\=地下1階\n");
}

// Nothing is never set, Opening is given no value and Field_Treasure1 is given -2. ItemKnife is
// listed twice, and weapon 3 and protector 2 index into her four items. The second member line
// starts Brigitte, so the position line after it belongs to her.
const char* const kGoodSource = "scene EventMapGround   # the field\n"
                                "deepest_floor 3\n"
                                "flag Opening\n"
                                "flag Field_Treasure1=-2\n"
                                "member Zivoz\n"
                                "level 7\n"
                                "hp 50 120\n"
                                "coins 345\n"
                                "position 1040.5 383\n"
                                "direction left\n"
                                "items ItemKnife ItemBread ItemLeatherArmor ItemKnife\n"
                                "weapon 3\n"
                                "protector 2\n"
                                "member Brigitte\n"
                                "position 1000 383\n";

// The slot file read back the way the game reads it.
bool ReadSlot(const fs::path& file, SaveSlotRecord& record) {
    // The file is read, decoded with the save key and parsed as a save image. A failure at any
    // step makes the whole read false.
    const auto coded = writers::ReadFile(file);
    const auto plain = coded ? writers::Decode(*coded, HexToString(kSaveKeyHex)) : std::nullopt;
    return plain && ParseSaveImage(plain->data(), plain->size(), record);
}

// Reads an int32 at byte offset at of a record by skipping a fresh reader to that offset. F64At
// does the same for a double.
int32_t I32At(const DataHangar<unsigned char>& record, size_t at) {
    int32_t value = 0;
    ByteReader reader(record.Data(), record.Size());
    reader.Skip(at);
    reader.I32(value);
    return value;
}

double F64At(const DataHangar<unsigned char>& record, size_t at) {
    double value = 0;
    ByteReader reader(record.Data(), record.Size());
    reader.Skip(at);
    reader.F64(value);
    return value;
}

TEST(SaveWriter, ASourceBecomesASlotTheGamesReaderTakes) {
    TempDir dir;
    WriteTables();
    WriteText("saves/field.save", kGoodSource);
    // On failure the tool's messages are shown.
    ASSERT_EQ(RunTool("save saves/field.save save00.dat"), 0) << TempDir::Read("qmdata.err");

    SaveSlotRecord slot;
    ASSERT_TRUE(ReadSlot("save00.dat", slot));
    EXPECT_EQ(slot.eventClassName, u"EventMapGround");
    // The source has no description line, so the scene's row in the event class table supplies it.
    EXPECT_EQ(slot.description, u"クイル野原 東") << "the scene row's description by default";
    // The summary joins the level, the coins and that description on three lines.
    EXPECT_EQ(slot.summary, u"LV:7\nCOIN:345\n場所:クイル野原 東");
    EXPECT_EQ(slot.deepestFloor, 3);
    // The flag array has all kFlagCount entries, even though the source names only two flags.
    ASSERT_EQ(slot.gameFlags.Size(), kFlagCount);
    EXPECT_EQ(slot.gameFlags[0], 0);
    EXPECT_EQ(slot.gameFlags[1], 1);
    EXPECT_EQ(slot.gameFlags[2], -2);

    // Two member lines give two records, in source order.
    ASSERT_EQ(slot.characterRecords.size(), 2u);
    const auto& zivoz = slot.characterRecords[0];
    EXPECT_EQ(ReadRecordClassName(zivoz), u"Zivoz");
    EXPECT_EQ(ReadRecordClassName(slot.characterRecords[1]), u"Brigitte");
    // The record grows by one item size per item, and the duplicate knife counts.
    ASSERT_EQ(zivoz.Size(), CharacterRecord::kEmptySize + 4 * CharacterRecord::kItemSize);
    // Offsets count from the status block. Level is an int at its start, and the doubles from +8
    // are 8 bytes apart. So hp is the first double, full water the fourth and the maximum hp the
    // eighth.
    constexpr size_t status = CharacterRecord::kStatusOffset;
    EXPECT_EQ(I32At(zivoz, status), 7);                            // level
    EXPECT_EQ(F64At(zivoz, status + 8), 50.0);                     // hp
    EXPECT_EQ(F64At(zivoz, status + 8 + 7 * 8), 120.0);            // its maximum
    EXPECT_EQ(F64At(zivoz, status + 8 + 3 * 8), 100.0);            // water full
    EXPECT_EQ(I32At(zivoz, status + 8 + 12 * 8), 345);             // coins
    EXPECT_EQ(F64At(zivoz, status + 8 + 12 * 8 + 8), 5.0);         // her walking speed
    EXPECT_EQ(F64At(zivoz, status + 8 + 12 * 8 + 8 + 16), 1040.5); // x
    EXPECT_EQ(I32At(zivoz, status + 8 + 12 * 8 + 8 + 40), 1);      // facing left
    EXPECT_EQ(I32At(zivoz, CharacterRecord::kItemCountOffset), 4);
    // The equipment ints follow the last item: the weapon index comes first, then the protector
    // index 4 bytes on.
    const size_t equipment = CharacterRecord::kItemsOffset + 4 * CharacterRecord::kItemSize;
    EXPECT_EQ(I32At(zivoz, equipment), 3);
    EXPECT_EQ(I32At(zivoz, equipment + 4), 2);
}

TEST(SaveWriter, RefusesABadSourceNamingItsLine) {
    struct Case {
        std::string source;
        std::string message;
    };
    const std::string head = "scene EventMapGround\nmember Zivoz\n";
    const Case cases[] = {
        {"scene EventMapGround\nlevel 3\n", "line 2: 'level' before the first member line"},
        {head + "levels 3\n", "line 3: unknown directive 'levels'"},
        {head + "level 0\n", "line 3: '0' is not an integer from 1"},
        {head + "level 2 3\n", "line 3: usage: level N"},
        {head + "coins lots\n", "line 3: 'lots' is not an integer"},
        {head + "hp 120\n", "line 3: hp 120 is above its maximum"},
        {head + "hp nan\n", "line 3: 'nan' is not a number"},
        {head + "position 10\n", "line 3: usage: position X Y [Z]"},
        {head + "direction up\n", "line 3: direction is right or left"},
        {head + "items ItemKnife\nitems ItemSword\n", "line 4: no item 'ItemSword'"},
        {head + "items ItemKnife\nweapon 1\n", "line 4: index 1 is past her 1 items"},
        {head + "items ItemKnife\nweapon 0\nprotector 0\n", "line 5: one item cannot be"},
        {head + "capacity 1\nitems ItemKnife ItemBread\n", "line 2: more items than her capacity"},
        {head + "flag Opening=70000\n", "line 3: the flag value of 'Opening=70000'"},
        {head + "\nflag Field_Treasure9\n", "line 4: no flag 'Field_Treasure9'"},
        {head + "member Zivoz\n", "line 3: the party already holds a Zivoz"},
        {head + "member Gloria\n", "line 3: no known speeds for class 'Gloria'"},
        {"scene EventNowhere\nmember Zivoz\n", "line 1: no scene 'EventNowhere'"},
        {"member Zivoz\n", "no scene line"},
        {"scene EventMapGround\n", "no member line"},
        {head + "tables elsewhere\n", "cannot be read"},
    };
    // All cases share one folder and one set of tables, and the source file is overwritten for
    // each case.
    TempDir dir;
    WriteTables();
    for (const Case& c : cases) {
        WriteText("saves/bad.save", c.source);
        // Messages are matched as substrings of qmdata.err, so a case gives only the part that
        // must appear, such as 'cannot be read'.
        EXPECT_NE(RunTool("save saves/bad.save bad.dat"), 0) << c.source;
        EXPECT_NE(TempDir::Read("qmdata.err").find(c.message), std::string::npos)
            << c.source << "\n"
            << TempDir::Read("qmdata.err");
        // A refused source must leave no slot file behind. Because the folder is shared, a stray
        // file would also fail every later case.
        EXPECT_FALSE(fs::exists("bad.dat")) << c.source;
    }
    // A class the writer has no speeds for is taken with its own.
    WriteText("saves/gloria.save", head + "member Gloria\nspeeds 2 4\n");
    // The speeds line supplies what the writer lacks for Gloria, the same class refused above
    // without it.
    EXPECT_EQ(RunTool("save saves/gloria.save gloria.dat"), 0) << TempDir::Read("qmdata.err");
}

} // namespace
