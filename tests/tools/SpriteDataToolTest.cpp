// The character and map subcommands of the data tool: text source to file and back.
#include "RunTool.h"
#include "TempDir.h"
#include "writers/BmpWriter.h"
#include "writers/CharacterWriter.h"
#include "writers/Encoding.h"
#include "writers/TextSource.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each source text, written to the source file, makes the command fail with a message that
// holds the expected text.
void ExpectSourceErrors(const std::string& source, const std::string& command,
                        const std::vector<std::pair<const char*, const char*>>& cases) {
    for (const auto& [text, message] : cases) {
        WriteText(source, text);
        EXPECT_NE(RunTool(command), 0) << text;
        EXPECT_NE(TempDir::Read("qmdata.err").find(message), std::string::npos)
            << TempDir::Read("qmdata.err");
    }
}

// A data file's bytes before encoding (each encoding draws a fresh nonce).
writers::Bytes PlainBytes(const std::string& file) {
    const std::string coded = TempDir::Read(file);
    return writers::Decode(writers::Bytes(coded.begin(), coded.end()), *writers::KeyByName("data"))
        .value_or(writers::Bytes{});
}

// The text the decoder writes is the canonical form: decoding again gives it back unchanged.
const char kCharacterText[] = "pictures 2\n"
                              "picture 0 0.png\n"
                              "picture 1 1.bin\n"
                              "definition 0 name=立ち0 origin=-8,16 flags=0x5b body1=-4,-30,8,30 "
                              "attack3=0,0,2,2 part.Head=0,-28 angle.Rhand=0.5 angle.Lhand=-0 "
                              "extra=1,0,0,0,0,9\n"
                              "definition 1 origin=0,0 flags=0x00\n"
                              "palette_colours 1\n"
                              "palette 0 separate=0xffffff colours=0x102030\n"
                              "palette 1 separate=0x000000 colours=0x000000\n"
                              "palette 2 separate=0x000000 colours=0x000000\n"
                              "palette 3 separate=0x000000 colours=0x000000\n"
                              "palette 4 separate=0x000000 colours=0x000000\n"
                              "palette 5 separate=0x000000 colours=0x000000\n"
                              "palette 6 separate=0x000000 colours=0x000000\n"
                              "palette 7 separate=0x000000 colours=0x000000\n"
                              "animation 歩き 1 0/0x80 1\n"
                              "animation 立ち 0\n"
                              "named 立ち0 0\n"
                              "named 遠く 3000\n" // past the definitions: kept as the file has it
                              "named 負 -1\n"
                              "trailing 3\n";

TEST(SpriteDataTool, CharacterTextRoundTrips) {
    TempDir dir;
    fs::create_directory("src");
    WriteText("src/0.png", "\x89PNG fake picture bytes");
    WriteText("src/1.bin", "other bytes");
    WriteText("src/c.txt", kCharacterText);
    ASSERT_EQ(RunTool("character src/c.txt c.chr"), 0) << TempDir::Read("qmdata.err");
    ASSERT_EQ(RunTool("character-decode c.chr out"), 0) << TempDir::Read("qmdata.err");
    EXPECT_EQ(TempDir::Read("out/character.txt"), kCharacterText);
    ASSERT_EQ(RunTool("character out/character.txt again.chr"), 0) << TempDir::Read("qmdata.err");
    EXPECT_EQ(PlainBytes("again.chr"), PlainBytes("c.chr"));
    EXPECT_EQ(TempDir::Read("out/0.png"), TempDir::Read("src/0.png"));
    EXPECT_EQ(TempDir::Read("out/1.bin"), "other bytes");
}

TEST(SpriteDataTool, SourceNumbersAreDecimalOrHexadecimal) {
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"010", 10},
        {"08", 8},
        {"0x10", 16},
        {"-0X1f", -31},
        {"+7", 7},
        {"", std::nullopt},
        {"1e3", std::nullopt},
        {"0x", std::nullopt},
        {"-", std::nullopt},
        {"300", std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(writers::ParseInteger(text, -255, 255), value) << text;
    }
    EXPECT_EQ(writers::ParseIntegers("16x09", 2, 0, 99, 'x'), (std::vector<int64_t>{16, 9}));
}

TEST(SpriteDataTool, CharacterTextErrorsNameTheLine) {
    TempDir dir;
    ExpectSourceErrors(
        "c.txt", "character c.txt c.chr",
        {
            {"definition 2048\n", "line 1: definition needs a number from 0 to 2047"},
            {"\n# comment\nanimation a 1/256\n", "line 3: bad frame '1/256'"},
            {"picture 0 missing.png\n", "line 1: missing.png: cannot be read"},
            {"definition 0 body1=1,2,3\n", "line 1: bad definition value 'body1=1,2,3'"},
            {"frames 3\n", "line 1: unknown directive 'frames'"},
        });
    WriteText("junk.chr", "junk");
    EXPECT_NE(RunTool("character-decode junk.chr out"), 0);
}

} // namespace

namespace {

const char kMapText[] = "size 3 2\n"
                        "chip_size 16\n"
                        "layers 2\n"
                        "colour_key 0xff00ff\n"
                        "picture chips.bmp\n"
                        "picture_size 48 16\n"
                        "layer 0\n"
                        "0,0 1,0 .\n"
                        ". 2,0 2,0\n"
                        "layer 1\n"
                        ". . .\n"
                        "1,0 . -3,5\n"
                        "attributes\n"
                        "0 1 -1\n"
                        "2 3 4\n"
                        "animated 1,0 2,0 0,0\n"
                        "animated\n" // an empty table

                        "named 入口 2,0\n"
                        "named 出口 1,0\n";

TEST(SpriteDataTool, MapTextRoundTrips) {
    TempDir dir;
    fs::create_directory("src");
    const writers::Bytes bmp = writers::BuildBmp(48, 16, std::vector<uint32_t>(48 * 16, 0x123456));
    writers::WriteFile("src/chips.bmp", bmp);
    WriteText("src/m.txt", kMapText);
    ASSERT_EQ(RunTool("map src/m.txt m.map"), 0) << TempDir::Read("qmdata.err");
    ASSERT_EQ(RunTool("map-decode m.map out"), 0) << TempDir::Read("qmdata.err");
    EXPECT_EQ(TempDir::Read("out/map.txt"), kMapText);
    ASSERT_EQ(RunTool("map out/map.txt again.map"), 0) << TempDir::Read("qmdata.err");
    EXPECT_EQ(PlainBytes("again.map"), PlainBytes("m.map"));
    EXPECT_EQ(TempDir::Read("out/chips.bmp"), TempDir::Read("src/chips.bmp"));
}

TEST(SpriteDataTool, MapTextErrorsNameTheLine) {
    TempDir dir;
    ExpectSourceErrors(
        "m.txt", "map m.txt m.map",
        {
            {"layers 1\nlayer 0\n", "line 2: size must come before layer"},
            {"size 2 1\nlayers 1\nlayer 0\n0,0\n", "line 4: expected a row of 2 values"},
            {"size 1 1\nlayers 1\nlayer 1\n. \n", "line 3: layer 1 beyond 'layers'"},
            {"size 1 1\nattributes\n200\n", "line 3: bad attribute '200'"},
            {"animated .\n", "line 1: bad chip '.'"},
            {"chip_size 0\n", "line 1: bad number '0'"},
        });
}

} // namespace
