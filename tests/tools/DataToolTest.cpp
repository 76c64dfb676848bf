/*
 * Exercises the data tool end to end: each test makes a TempDir, writes inputs, runs a command
 * through RunTool and checks the exit code, the message in qmdata.err, or the output. Outputs are
 * checked both by running the reverse command and by reading them with the writers library
 * (ReadContainer, ReadFile, Decode) using the keys the build settings name.
 */
#include "GameKeys.h"
#include "RunTool.h"
#include "TempDir.h"
#include "base/StringUtility.h"
#include "base/WideFormat.h"
#include "writers/ContainerWriter.h"
#include "writers/Encoding.h"
#include "writers/GameFiles.h"

#include <cstdlib>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Reads a little-endian 32-bit value at byte offset at, widening the top byte to uint32_t before
// the shift by 24; bytes 01 02 00 00 give 0x201.
uint32_t Le32(const writers::Bytes& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST(DataTool, PackThenUnpackGivesTheSameTexts) {
    TempDir dir;
    fs::create_directory("src");
    const std::map<std::string, std::string> texts = {
        {"アイテム一覧", "// 一覧\n#define\\:id\\=Knife\\,price\\=10\\\\\n"},
        {"script", "start\\\\\n#wait\\:frame\\=3\n\\\\end"},
        {"empty", ""},
    };
    for (const auto& [name, text] : texts) {
        WriteText(fs::path("src") / name, text);
    }
    // Kept out of texts because unpack gives it back without the byte-order mark and with LF ends,
    // as the last check shows.
    WriteText("src/bom", "\xEF\xBB\xBFwith a mark\r\nand CR LF\n");
    ASSERT_EQ(RunTool("pack src data.dat"), 0) << TempDir::Read("qmdata.err");

    // The stored form: UTF-16 with CR LF line ends, entries in name order.
    std::vector<writers::TextEntry> entries;
    std::string error;
    ASSERT_TRUE(writers::ReadContainer("data.dat", entries, error)) << error;
    // The three texts plus bom; in name order bom comes first and the Japanese name, whose UTF-16
    // units sort above ASCII, comes last.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, u"bom");
    EXPECT_EQ(entries[0].body, u"with a mark\r\nand CR LF\r\n");
    EXPECT_EQ(entries[3].name, u"アイテム一覧");
    EXPECT_EQ(entries[3].body, u"// 一覧\r\n#define\\:id\\=Knife\\,price\\=10\\\\\r\n");

    ASSERT_EQ(RunTool("unpack data.dat out"), 0) << TempDir::Read("qmdata.err");
    for (const auto& [name, text] : texts) {
        EXPECT_EQ(TempDir::Read(fs::path("out") / name), text) << name;
    }
    EXPECT_EQ(TempDir::Read("out/bom"), "with a mark\nand CR LF\n");
}

TEST(DataTool, UnpackRefusesNamesThatAreNoPlainFileNames) {
    TempDir dir;
    // Each bad name sits beside a good entry, and out must not exist afterwards, so a refused
    // container writes nothing, not even the good entry.
    for (const std::u16string name : {u"../escape", u"a/b", u"..", u""}) {
        ASSERT_TRUE(writers::WriteContainer("bad.dat", {{u"fine", u"x"}, {name, u"y"}}));
        EXPECT_NE(RunTool("unpack bad.dat out"), 0) << ToUtf8(name);
    }
    EXPECT_FALSE(fs::exists("escape"));
    EXPECT_FALSE(fs::exists("out"));
}

TEST(DataTool, EncodeAndDecodeWithNamedKeys) {
    TempDir dir;
    // The explicit length keeps the leading NUL bytes, which the literal alone would end the
    // string at.
    WriteText("plain.bin", std::string("\0\1\2 any bytes", 14));
    ASSERT_EQ(RunTool("encode save plain.bin coded.bin"), 0);
    EXPECT_NE(TempDir::Read("coded.bin"), TempDir::Read("plain.bin"));
    // Both a different known key and an unknown key name must fail, so a wrong key is reported
    // rather than yielding other bytes.
    EXPECT_NE(RunTool("decode gallery coded.bin back.bin"), 0);
    EXPECT_NE(RunTool("decode nokey coded.bin back.bin"), 0);
    ASSERT_EQ(RunTool("decode save coded.bin back.bin"), 0);
    EXPECT_EQ(TempDir::Read("back.bin"), TempDir::Read("plain.bin"));
    // The named key is the build setting's.
    auto coded = writers::ReadFile("coded.bin");
    ASSERT_TRUE(coded);
    EXPECT_TRUE(writers::Decode(*coded, HexToString(kSaveKeyHex)));
    EXPECT_NE(RunTool("frobnicate"), 0);
}

// A folder given where a file is read ends each command with its message, never an abort.
TEST(DataTool, AFolderGivenAsAnInputFileIsRefusedWithItsName) {
    TempDir dir;
    fs::create_directory("folder");
    for (const std::string command :
         {"decode save folder out.bin", "encode data folder out.bin", "unpack folder out",
          "character folder out.flci", "character-decode folder out", "map folder out.mpda",
          "map-decode folder out", "save folder out.dat"}) {
        EXPECT_EQ(RunTool(command), 1) << command;
        EXPECT_NE(TempDir::Read("qmdata.err").find("folder"), std::string::npos)
            << command << ": " << TempDir::Read("qmdata.err");
    }
    // Run once more on its own so the first command's whole message can be compared.
    EXPECT_EQ(RunTool("decode save folder out.bin"), 1);
    EXPECT_EQ(TempDir::Read("qmdata.err"),
              "qmdata: folder: cannot be read: a folder, not a file\n");
}

TEST(DataTool, KeysAreTheirSettingsLengthAndPrintable) {
    const std::pair<const char*, size_t> keys[] = {
        {"archive", 17}, {"data", 23}, {"base-data", 30}, {"save", 43}, {"gallery", 37}};
    // Each named key must have its listed length and hold only printable ASCII, 0x20 to 0x7E.
    for (const auto& [name, length] : keys) {
        std::optional<std::u16string> key = writers::KeyByName(name);
        ASSERT_TRUE(key) << name;
        EXPECT_EQ(key->size(), length) << name;
        for (char16_t unit : *key) {
            EXPECT_TRUE(unit >= 0x20 && unit < 0x7F) << name;
        }
    }
}

TEST(DataTool, WritesTheSmallGameFiles) {
    TempDir dir;
    ASSERT_EQ(RunTool("option option.dat 1"), 0);
    // Option 1 is stored as one little-endian 32-bit word; 2 is refused.
    EXPECT_EQ(TempDir::Read("option.dat"), std::string("\1\0\0\0", 4));
    EXPECT_NE(RunTool("option option.dat 2"), 0);

    ASSERT_EQ(RunTool("keyconfig key_config.dat"), 0);
    auto keys = writers::ReadFile("key_config.dat");
    // Eight 32-bit words; with no values given, the defaults at words 0, 3, 4 and 7 are checked.
    ASSERT_EQ(keys->size(), 32u);
    EXPECT_EQ(Le32(*keys, 0), 0x2Cu);
    EXPECT_EQ(Le32(*keys, 12), 0x2Fu);
    EXPECT_EQ(Le32(*keys, 16), 0x10u);
    EXPECT_EQ(Le32(*keys, 28), 0x80u);
    // Eight values, hex accepted; word 1 becomes 2 and word 5 becomes 0x200.
    ASSERT_EQ(RunTool("keyconfig key_config.dat 1 2 3 4 0x100 0x200 0x400 0x800"), 0);
    keys = writers::ReadFile("key_config.dat");
    EXPECT_EQ(Le32(*keys, 4), 2u);
    EXPECT_EQ(Le32(*keys, 20), 0x200u);

    ASSERT_EQ(RunTool("gallery g.dat 0 5=3 511"), 0);
    auto coded = writers::ReadFile("g.dat");
    auto image = writers::Decode(*coded, HexToString(kGalleryKeyHex));
    ASSERT_TRUE(image);
    // Flags start at byte 534, two bytes each, so flag 5 is at 544 and flag 511 at 1556; 0 and 511
    // alone give 1, 5=3 gives 3.
    ASSERT_EQ(image->size(), 1562u);
    EXPECT_EQ((*image)[534], 1);
    EXPECT_EQ((*image)[534 + 10], 3);
    EXPECT_EQ((*image)[534 + 1022], 1);
    uint32_t sum = 0;
    // Sums bytes 0 through 1557, everything before the stored sum in the last four bytes.
    for (size_t i = 0; i + 4 < image->size(); ++i) {
        sum += (*image)[i];
    }
    EXPECT_EQ(Le32(*image, 1558), sum);
    // 512 is one past the last flag, 511.
    EXPECT_NE(RunTool("gallery g.dat 512"), 0);
    // Values the files cannot hold are refused, not cut.
    EXPECT_NE(RunTool("gallery g.dat 5=70000"), 0);
    EXPECT_NE(RunTool("keyconfig key_config.dat 1 2 3 4 0x100000000 0 0 0"), 0);
}

} // namespace
