// qmdata: encodes and decodes files with the game's keys, packs and unpacks the text containers,
// and writes the small option, key-configuration and gallery files and test save slots. See
// README.md.
#include "ArchiveCommand.h"
#include "writers/CharacterWriter.h"
#include "writers/ContainerWriter.h"
#include "writers/Encoding.h"
#include "writers/GameFiles.h"
#include "writers/MapWriter.h"
#include "writers/SaveWriter.h"
#include "writers/TextSource.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;
using writers::Bytes;

int Fail(const std::string& message) {
    std::fprintf(stderr, "qmdata: %s\n", message.c_str());
    return 1;
}

int Write(const std::string& path, const Bytes& bytes) {
    return writers::WriteFile(path, bytes) ? 0 : Fail(path + ": cannot be written");
}

int Transform(const Args& args, bool encode) {
    if (args.size() != 3) {
        return Fail(std::string("usage: qmdata ") + (encode ? "encode" : "decode") + " KEY IN OUT");
    }
    std::optional<std::u16string> key = writers::KeyByName(args[0]);
    if (!key) {
        return Fail("unknown key '" + args[0] + "' (see qmdata keys)");
    }
    std::string problem;
    std::optional<Bytes> in = writers::ReadFile(args[1], problem);
    if (!in) {
        return Fail(args[1] + ": cannot be read: " + problem);
    }
    if (encode) {
        return Write(args[2], writers::Encode(*in, *key));
    }
    std::optional<Bytes> plain = writers::Decode(*in, *key);
    if (!plain) {
        return Fail(args[1] + ": does not decode with the key '" + args[0] + "'");
    }
    return Write(args[2], *plain);
}

int Pack(const Args& args) {
    if (args.size() != 2) {
        return Fail("usage: qmdata pack FOLDER OUT");
    }
    std::vector<writers::TextEntry> entries;
    std::string error;
    if (!writers::ReadTextFolder(args[0], entries, error)) {
        return Fail(error);
    }
    return writers::WriteContainer(args[1], entries) ? 0 : Fail(args[1] + ": cannot be written");
}

int Unpack(const Args& args) {
    if (args.size() != 2) {
        return Fail("usage: qmdata unpack IN FOLDER");
    }
    std::vector<writers::TextEntry> entries;
    std::string error;
    if (!writers::ReadContainer(args[0], entries, error) ||
        !writers::WriteTextFolder(args[1], entries, error)) {
        return Fail(error);
    }
    return 0;
}

int Option(const Args& args) {
    std::optional<int64_t> difficulty =
        args.size() == 2 ? writers::ParseInteger(args[1], 0, 1) : std::nullopt;
    if (!difficulty) {
        return Fail("usage: qmdata option OUT 0|1   (0 normal, 1 easy)");
    }
    return Write(args[0], writers::BuildOptionFile(static_cast<int32_t>(*difficulty)));
}

int KeyConfig(const Args& args) {
    if (args.size() != 1 && args.size() != 9) {
        return Fail("usage: qmdata keyconfig OUT [KEY1 KEY2 KEY3 KEY4 PAD1 PAD2 PAD3 PAD4]");
    }
    writers::KeyConfig config;
    for (size_t i = 1; i < args.size(); ++i) {
        // Masks may be written as unsigned 32-bit numbers.
        std::optional<int64_t> value = writers::ParseInteger(args[i], INT32_MIN, UINT32_MAX);
        if (!value) {
            return Fail("not a 32-bit number: " + args[i]);
        }
        (i <= 4 ? config.keys[i - 1] : config.padMasks[i - 5]) = static_cast<int32_t>(*value);
    }
    return Write(args[0], writers::BuildKeyConfigFile(config));
}

int Gallery(const Args& args) {
    if (args.empty()) {
        return Fail("usage: qmdata gallery OUT [FLAG[=VALUE]]...");
    }
    std::array<int16_t, 512> flags{};
    for (size_t i = 1; i < args.size(); ++i) {
        const size_t equals = args[i].find('=');
        std::optional<int64_t> flag = writers::ParseInteger(args[i].substr(0, equals), 0, 511);
        std::optional<int64_t> value =
            equals == std::string::npos
                ? 1
                : writers::ParseInteger(args[i].substr(equals + 1), INT16_MIN, UINT16_MAX);
        if (!flag || !value) {
            return Fail("bad flag '" + args[i] + "' (index 0 to 511, 16-bit value optional)");
        }
        flags[*flag] = static_cast<int16_t>(*value);
    }
    return Write(args[0], writers::BuildGalleryFile(flags));
}

// The character and map commands: two paths in, success or the writer's message.
int TwoPaths(const Args& args, const char* usage,
             bool (*run)(const std::filesystem::path&, const std::filesystem::path&,
                         std::string&)) {
    std::string error;
    if (args.size() != 2) {
        return Fail(std::string("usage: qmdata ") + usage);
    }
    return run(args[0], args[1], error) ? 0 : Fail(error);
}

int Keys(const Args&) {
    for (const std::string& name : writers::KeyNames()) {
        std::printf("%s\n", name.c_str());
    }
    return 0;
}

int Usage() {
    std::fprintf(stderr, "usage: qmdata COMMAND ...\n"
                         "  encode KEY IN OUT       encode a file with a named key\n"
                         "  decode KEY IN OUT       decode it back\n"
                         "  pack FOLDER OUT         text files (UTF-8) into a container\n"
                         "  unpack IN FOLDER        a container into text files\n"
                         "  option OUT 0|1          option.dat (difficulty)\n"
                         "  keyconfig OUT [8 codes] key_config.dat (defaults without codes)\n"
                         "  gallery OUT [FLAG[=V]]  g.dat with the given gallery flags\n"
                         "  character SRC.txt OUT   a character file from its text source\n"
                         "  character-decode IN DIR a character file into DIR/character.txt\n"
                         "                          and its pictures\n"
                         "  archive FOLDER OUT ...  a folder into a .dxa archive (README.md)\n"
                         "  map SRC.txt OUT         a map file from its text source\n"
                         "  map-decode IN DIR       a map file into DIR/map.txt and its picture\n"
                         "  save SRC.save OUT       a save slot from its text source\n"
                         "  keys                    list the key names\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::map<std::string, std::function<int(const Args&)>> commands = {
        {"encode", [](const Args& a) { return Transform(a, true); }},
        {"decode", [](const Args& a) { return Transform(a, false); }},
        {"pack", Pack},
        {"unpack", Unpack},
        {"option", Option},
        {"keyconfig", KeyConfig},
        {"gallery", Gallery},
        {"character",
         [](const Args& a) {
             return TwoPaths(a, "character SOURCE.txt OUT", writers::CompileCharacterText);
         }},
        {"character-decode",
         [](const Args& a) {
             return TwoPaths(a, "character-decode IN FOLDER", writers::DecodeCharacterFile);
         }},
        {"map",
         [](const Args& a) { return TwoPaths(a, "map SOURCE.txt OUT", writers::CompileMapText); }},
        {"map-decode",
         [](const Args& a) { return TwoPaths(a, "map-decode IN FOLDER", writers::DecodeMapFile); }},
        {"save",
         [](const Args& a) {
             return TwoPaths(a, "save SOURCE.save OUT", writers::CompileSaveText);
         }},
        {"keys", Keys},
        {"archive",
         [](const Args& a) { return ArchiveCommand(a, *writers::KeyByName("archive")); }},
    };
    if (argc < 2 || !commands.contains(argv[1])) {
        return Usage();
    }
    return commands.at(argv[1])(Args(argv + 2, argv + argc));
}
