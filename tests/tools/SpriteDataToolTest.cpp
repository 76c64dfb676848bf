// The character and map subcommands of the data tool: text source to file and back.
#include "RunTool.h"
#include "TempDir.h"
#include "writers/BmpWriter.h"
#include "writers/CharacterWriter.h"
#include "writers/Encoding.h"
#include "writers/MapWriter.h"
#include "writers/TextSource.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each source text, written to the source file, makes the command fail with a message that
// holds the expected text.
void ExpectSourceErrors(const std::string& source, const std::string& command,
                        const std::vector<std::pair<const char*, const char*>>& cases) {
    // Every case overwrites the same source file and runs the same command, so each result depends
    // only on its own text.
    for (const auto& [text, message] : cases) {
        WriteText(source, text);
        EXPECT_NE(RunTool(command), 0) << text;
        EXPECT_NE(TempDir::Read("qmdata.err").find(message), std::string::npos)
            << TempDir::Read("qmdata.err");
    }
}

// A data file's bytes before encoding (each encoding draws a fresh nonce).
writers::Bytes PlainBytes(const std::string& file) {
    // Returns an empty byte vector when the file cannot be decoded with the data key.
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

// The test goes from text to file, from file back to text, then from that text to a second file.
// The decoded text must match the original exactly, and the two files must match once decoded.
TEST(SpriteDataTool, CharacterTextRoundTrips) {
    TempDir dir;
    fs::create_directory("src");
    // Pictures are carried as raw bytes, so these need not be real images.
    WriteText("src/0.png", "\x89PNG fake picture bytes");
    WriteText("src/1.bin", "other bytes");
    WriteText("src/c.txt", kCharacterText);
    ASSERT_EQ(RunTool("character src/c.txt c.chr"), 0) << TempDir::Read("qmdata.err");
    ASSERT_EQ(RunTool("character-decode c.chr out"), 0) << TempDir::Read("qmdata.err");
    // Exact equality shows the decoder writes the canonical form. "named 遠く 3000", past the two
    // definitions, and "named 負 -1" both come back as written.
    EXPECT_EQ(TempDir::Read("out/character.txt"), kCharacterText);
    ASSERT_EQ(RunTool("character out/character.txt again.chr"), 0) << TempDir::Read("qmdata.err");
    // The file encoded from decoded text holds the same content as the first.
    EXPECT_EQ(PlainBytes("again.chr"), PlainBytes("c.chr"));
    // Each picture is written back under the file name it had.
    EXPECT_EQ(TempDir::Read("out/0.png"), TempDir::Read("src/0.png"));
    EXPECT_EQ(TempDir::Read("out/1.bin"), "other bytes");
}

// A character file the decoder reads is either written as a text that the encoder reads back to
// the same file, or refused with the file and the reason, before anything is written.
TEST(SpriteDataTool, CharacterDecodeWritesOnlyWhatReadsBack) {
    using Change = std::function<void(writers::CharacterSource&)>;
    // Every case edits the first of the two definitions.
    const auto definition = [](writers::CharacterSource& s) -> writers::CharacterDefinitionSource& {
        return s.definitions[0];
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A high surrogate with no low one after it, which has no UTF-8 form.
    const std::u16string lone(1, char16_t{0xD800});
    // A null refusal means the changed file must decode and encode back to the same content.
    // Otherwise decoding must fail with that text.
    const std::pair<Change, const char*> cases[] = {
        {[](auto&) {}, nullptr},
        {[&](auto& s) {
             // An '=' and a '/' in names, a non-ASCII space and a character outside the basic
             // plane all survive the round trip.
             definition(s).name = u"a=b/c\u3000d\U0001F600"; // an ideographic space, a pair
             s.animations[0].name = u"歩/き";
         },
         nullptr},
        {[&](auto& s) {
             // These are seven angles, Head at index 0 through Hip at 6, at the edges of double.
             // Negative zero, the smallest subnormal and the largest finite value must print in a
             // form that parses back to the same bits.
             definition(s).partAngles = {
                 -0.0,   5e-324, std::numeric_limits<double>::max(), 0.1, -3.141592653589793,
                 1e-300, 2.5};
         },
         nullptr},
        {[&](auto& s) { definition(s).partAngles[0] = nan; },
         "definition 0's angle.Head is not a finite number"},
        {[&](auto& s) { definition(s).partAngles[0] = -nan; }, "angle.Head is not a finite"},
        {[&](auto& s) { definition(s).partAngles[6] = -inf; }, "angle.Hip is not a finite"},
        {[&](auto& s) { definition(s).name = u"立 ち"; }, "definition 0's name holds a space"},
        {[&](auto& s) { definition(s).name = u"立ち#1"; }, "definition 0's name holds a '#'"},
        {[](auto& s) { s.animations[0].name = u"歩\nき"; },
         "animation 0's name holds a line break"},
        {[](auto& s) { s.animations[0].name = u"歩\tき"; }, "animation 0's name holds a tab"},
        {[](auto& s) { s.animations[0].name.clear(); }, "animation 0's name is empty"},
        // Out of name order, and one name twice where the game keeps them all.
        {[](auto& s) {
             // An animation 立ち placed before 歩き and a second named entry reusing the first's name
             // must both be written and read back unchanged.
             s.animations.insert(s.animations.begin(), {u"立ち", {0}, {0}});
             s.definitionNames.push_back(s.definitionNames[0]);
         },
         nullptr},
        {[](auto& s) {
             // A second 歩き after the first is refused, as the text compiler refuses a repeated
             // animation name.
             s.animations.push_back({u"歩き", {0}, {0}});
         },
         "animation 1's name '歩き' is also animation 0's"},
        {[](auto& s) { s.definitionNames[0].first = u"立\vち"; },
         "named 0's name holds a vertical tab"},
        {[](auto& s) { s.definitionNames[0].first.clear(); }, "named 0's name is empty"},
        {[&](auto& s) { s.definitionNames[0].first = u"立" + lone; },
         "named 0's name holds a lone surrogate"},
    };
    // Each case gets its own folder, so the 'out' check sees only this case's output.
    for (const auto& [change, refusal] : cases) {
        TempDir dir;
        writers::CharacterSource source;
        // The baseline has two definitions, the first named 立ち, one picture, one 歩き animation and
        // one named entry for definition 0.
        source.definitions.resize(2);
        definition(source).name = u"立ち";
        source.pictures.push_back({'p', 'i', 'c'});
        source.animations.push_back({u"歩き", {1, 0}, {0, 0x80}});
        source.definitionNames.emplace_back(u"立ち0", 0);
        change(source);
        std::string error;
        // The writer takes the source structure directly, so it can build files the text could not
        // describe. Only the decoder is expected to refuse them.
        ASSERT_TRUE(writers::WriteCharacterFile("c.chr", source, error)) << error;
        const int decoded = RunTool("character-decode c.chr out");
        const std::string message = TempDir::Read("qmdata.err");
        if (!refusal) {
            ASSERT_EQ(decoded, 0) << message;
            ASSERT_EQ(RunTool("character out/character.txt again.chr"), 0)
                << TempDir::Read("out/character.txt") << TempDir::Read("qmdata.err");
            EXPECT_EQ(PlainBytes("again.chr"), PlainBytes("c.chr"))
                << TempDir::Read("out/character.txt");
            continue;
        }
        EXPECT_NE(decoded, 0) << refusal;
        // The message names the file that was read, then the reason.
        EXPECT_NE(message.find("c.chr: "), std::string::npos) << message;
        EXPECT_NE(message.find(refusal), std::string::npos) << message;
        // The refusal comes before any output folder is made.
        EXPECT_FALSE(fs::exists("out")) << refusal << ": nothing is written";
    }
}

// Numbers are decimal, where leading zeros still mean decimal, or hex after 0x or 0X, with an
// optional sign. The whole text must parse and fall within the given bounds, here -255 to 255. So
// 300, 1e3, a bare sign and a bare 0x all fail.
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
    // The text splits at 'x' into exactly two integers, each from 0 to 99, and "09" reads as 9.
    EXPECT_EQ(writers::ParseIntegers("16x09", 2, 0, 99, 'x'), (std::vector<int64_t>{16, 9}));
}

// Errors name their line, counted from 1 with blank and comment lines included. A repeated name is
// reported on the later line, with the file name first.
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
            {"animation a 0\nanimation b 0\nanimation a 1\n",
             "c.txt: line 3: a second animation 'a': the game reads only the first"},
        });
    // A file that does not decode makes the decoder fail.
    WriteText("junk.chr", "junk");
    EXPECT_NE(RunTool("character-decode junk.chr out"), 0);
}

} // namespace

namespace {

// size 3 2 means rows of three values, two rows per layer, in each layer and in the attributes
// block. A '.' is an empty cell, and -3,5 is accepted and kept as a chip. The bare "animated" line
// is an empty table that must survive too.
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
    // A 48 by 16 picture, matching picture_size 48 16, filled with one colour.
    const writers::Bytes bmp = writers::BuildBmp(48, 16, std::vector<uint32_t>(48 * 16, 0x123456));
    writers::WriteFile("src/chips.bmp", bmp);
    WriteText("src/m.txt", kMapText);
    ASSERT_EQ(RunTool("map src/m.txt m.map"), 0) << TempDir::Read("qmdata.err");
    ASSERT_EQ(RunTool("map-decode m.map out"), 0) << TempDir::Read("qmdata.err");
    // Decoding restores the exact text, the empty animated table included.
    EXPECT_EQ(TempDir::Read("out/map.txt"), kMapText);
    ASSERT_EQ(RunTool("map out/map.txt again.map"), 0) << TempDir::Read("qmdata.err");
    EXPECT_EQ(PlainBytes("again.map"), PlainBytes("m.map"));
    // The picture is written back byte for byte.
    EXPECT_EQ(TempDir::Read("out/chips.bmp"), TempDir::Read("src/chips.bmp"));
}

// As for characters: the named chips in their own order read back, a name the text cannot hold
// is refused.
TEST(SpriteDataTool, MapDecodeWritesOnlyWhatReadsBack) {
    using Change = std::function<void(writers::MapSource&)>;
    // Swapped named chips must round trip in their new order. A space in a name or a repeated name
    // is refused, naming the file.
    const std::pair<Change, const char*> cases[] = {
        {[](auto& s) { std::swap(s.namedChips[0], s.namedChips[1]); }, nullptr},
        {[](auto& s) { s.namedChips[1].first = u"出 口"; }, "m.map: named 1's name holds a space"},
        {[](auto& s) { s.namedChips[1].first = u"入口"; },
         "m.map: named 1's name '入口' is also named 0's"},
    };
    for (const auto& [change, refusal] : cases) {
        TempDir dir;
        writers::WriteFile("chips.bmp", writers::BuildBmp(48, 16, std::vector<uint32_t>(48 * 16)));
        WriteText("m.txt", kMapText);
        writers::MapSource source;
        std::string error;
        ASSERT_TRUE(writers::LoadMapText("m.txt", source, error)) << error;
        change(source);
        // The file writer takes the edited structure as it is, so any refusal comes from the
        // decoder.
        ASSERT_TRUE(writers::WriteMapFile("m.map", source, error)) << error;
        const int decoded = RunTool("map-decode m.map out");
        const std::string message = TempDir::Read("qmdata.err");
        if (!refusal) {
            ASSERT_EQ(decoded, 0) << message;
            ASSERT_EQ(RunTool("map out/map.txt again.map"), 0) << TempDir::Read("qmdata.err");
            EXPECT_EQ(PlainBytes("again.map"), PlainBytes("m.map")) << TempDir::Read("out/map.txt");
            continue;
        }
        EXPECT_NE(decoded, 0) << refusal;
        EXPECT_NE(message.find(refusal), std::string::npos) << message;
        // A refusal leaves no map.txt to encode from.
        EXPECT_FALSE(fs::exists("out/map.txt")) << refusal;
    }
}

// Each source breaks one rule: size must come before layer, and rows must match the width. Layers
// are numbered from 0 below the 'layers' count, attribute and chip_size values have bounds,
// animated cells must be chips, and each name may appear once.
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
            {"named a 0,0\nnamed a 1,0\n",
             "m.txt: line 2: a second named chip 'a': the game reads only the first"},
        });
}

// Every character and map file of the sample data decodes to a text that encodes back to the
// same content, compared decoded since each encoding draws a new nonce: the functions the data
// tool's commands run, in this process, since a sanitized tool started a hundred times takes over a
// minute.
TEST(SpriteDataTool, SampleDataRoundTrips) {
    using Run = bool (*)(const fs::path&, const fs::path&, std::string&);
    // Each entry describes one kind of sample file. It holds the extension, the decode and encode
    // functions the tool's commands run, the text file the decoder writes and how many files were
    // found.
    struct Kind {
        const char* extension;
        Run decode, encode;
        const char* text;
        int files = 0;
    };
    Kind kinds[] = {
        {".flci", writers::DecodeCharacterFile, writers::CompileCharacterText, "character.txt"},
        {".mpda", writers::DecodeMapFile, writers::CompileMapText, "map.txt"},
    };
    TempDir dir;
    // Every file under the sample folder is checked against both kinds, and only a matching
    // extension runs.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(SAMPLE_DATA_DIR)) {
        for (Kind& kind : kinds) {
            if (entry.path().extension() != kind.extension) {
                continue;
            }
            ++kind.files;
            std::string error;
            ASSERT_TRUE(kind.decode(entry.path(), "out", error)) << error;
            // The decoder wrote its text into 'out', and that text is compiled to 'again'.
            ASSERT_TRUE(kind.encode(fs::path("out") / kind.text, "again", error)) << error;
            EXPECT_TRUE(PlainBytes("again") == PlainBytes(entry.path().string())) << entry.path();
            // The folder is cleared so the next file's decode does not meet this file's text and
            // pictures.
            fs::remove_all("out");
        }
    }
    // At least one file of each kind must have been found, or the test would pass having checked
    // nothing.
    for (const Kind& kind : kinds) {
        EXPECT_GT(kind.files, 0) << kind.extension;
    }
}

} // namespace
