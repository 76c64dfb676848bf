// Makes the seed corpora of the fuzz targets:
//   fuzz_seeds SAMPLE_DATA_DIR OUTPUT_DIR CONTENT_SOURCE_DIR SLOTS_DIR
// Each target gets a folder of inputs in the form it reads them: the sample data decoded
// (archives before the position XOR, containers one entry each, so that the seeds stay small),
// the files inside its archives, the content's text sources, the tests' picture and sound
// fixtures, archives of every version, and the reproducers of faults the targets once found.
#include "ArchiveLzEncode.h"
#include "ArchiveWriter.h"
#include "FuzzGame.h"
#include "FuzzSupport.h"
#include "GameKeys.h"
#include "MediaFixtures.h"
#include "Reproducers.h"
#include "archive/DxaArchive.h"
#include "base/StringUtility.h"
#include "data/SpriteCharacter.h"
#include "data/TaskListFactory.h"
#include "framework/MapData.h"
#include "framework/MapFileMng.h"
#include "framework/SaveFile.h"
#include "ui/SaveLoadWindow.h"
#include "writers/CharacterWriter.h"
#include "writers/ContainerWriter.h"
#include "writers/Encoding.h"
#include "writers/MapWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

namespace fs = std::filesystem;
using fuzz::Bytes;

// Maps each fuzz target's name to a folder of seed files under one root; the folders are made on
// first use, so a target with no seeds gets no folder.
class Corpora {
public:
    explicit Corpora(fs::path root) : root_(std::move(root)) {}
    // Writes one seed as root/target/name; create_directories does nothing when the folder exists
    // already.
    void Add(const std::string& target, const std::string& name, const Bytes& bytes) {
        fs::create_directories(root_ / target);
        fuzz::WriteFile(root_ / target / name, bytes.data(), bytes.size());
    }

private:
    fs::path root_;
};

// The plain layout of a whole archive image made with the game's key.
Bytes Unscrambled(Bytes image) {
    fuzz::ArchivePositionXor(image, fuzz::XorDirection::Unscramble);
    return image;
}

// Every file of an archive image made with the game's key.
std::vector<Bytes> FilesOf(Bytes image) {
    std::vector<Bytes> files;
    DxaArchive archive;
    if (ArchiveOpenMemory(archive, image.data(), image.size(), true, false,
                          fuzz::GameArchiveKeyBytes().c_str(), u"seed") != 0) {
        return files;
    }
    // A stack of folders to visit, each with its offset in the archive and the path prefix of its
    // entries; the root is offset 0 with an empty prefix. The walk is depth first, with no
    // recursion.
    std::vector<std::pair<uint64_t, std::u16string>> folders{{0, u""}};
    while (!folders.empty()) {
        const auto [offset, path] = folders.back();
        folders.pop_back();
        const auto dir = ArchiveReadDirectory(archive, offset);
        for (uint64_t i = 0; dir && i < dir->entryCount; ++i) {
            const auto entry = ArchiveReadEntry(
                archive, dir->firstEntry + i * dxa::FileEntrySize(archive.Version()));
            const std::u16string name = path + ArchiveEntryName(archive, *entry);
            if (entry->IsDirectory()) {
                // A subfolder is visited later, and its entries' names get this folder's name and
                // a backslash in front, e.g. "Img\\chara\\Body".
                folders.emplace_back(entry->dataAddress, name + u"\\");
                continue;
            }
            DxaFile file;
            // Sized from the entry's recorded size; the file is kept only if the read returns
            // exactly that many bytes.
            Bytes data(entry->dataSize);
            if (ArchiveFileOpen(file, archive, name, false) == 0 &&
                ArchiveFileRead(file, data.data(), data.size()) == data.size()) {
                files.push_back(std::move(data));
            }
        }
    }
    return files;
}

// The corpus a picture or sound belongs to, by its first bytes; empty for none.
std::string MediaTarget(const Bytes& b) {
    auto starts = [&](const char* magic, size_t n) {
        return b.size() >= n && std::memcmp(b.data(), magic, n) == 0;
    };
    if (starts("\x89PNG", 4)) {
        return "png";
    }
    if (starts("\xFF\xD8", 2)) {
        return "jpeg";
    }
    if (starts("BM", 2)) {
        return "bmp";
    }
    if (starts("DDS ", 4)) {
        return "dds";
    }
    // The literal holds an embedded NUL, and with n of 4 memcmp compares it too, so big-endian
    // TIFF is matched on all four bytes.
    if (starts("II*", 3) || starts("MM\0*", 4)) {
        return "tiff";
    }
    if (starts("RIFF", 4)) {
        return "wav";
    }
    if (starts("OggS", 4)) {
        // An Ogg stream whose first packet carries "vorbis" at byte 29 (the identification packet
        // after a one-segment page header) goes to the vorbis corpus; any other Ogg stream is
        // taken as Theora.
        return b.size() > 36 && std::memcmp(b.data() + 29, "vorbis", 6) == 0 ? "vorbis" : "theora";
    }
    return {};
}

// The archive seed is the unscrambled image, while its files come from the scrambled one. The
// counter moves only for files with a media target, so the seeds of "a.dxa" are "a.dxa-0",
// "a.dxa-1" and so on, with no gaps for skipped files.
void AddArchiveAndItsFiles(Corpora& c, const std::string& name, const Bytes& image) {
    c.Add("archive", name, Unscrambled(image));
    int n = 0;
    for (const Bytes& file : FilesOf(image)) {
        const std::string target = MediaTarget(file);
        if (!target.empty()) {
            c.Add(target, name + "-" + std::to_string(n++), file);
        }
    }
}

// Seeds above this size slow the targets down (libFuzzer mutates up to the largest seed).
constexpr size_t kMaxSeedSize = 8192;

// A first byte that picks the reader's way, then the file.
Bytes Prefixed(uint8_t selector, const Bytes& file) {
    // E.g. Prefixed(3, {0xAA, 0xBB}) gives {3, 0xAA, 0xBB}; the targets take the first byte as
    // their selector and read the rest.
    Bytes out{selector};
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

Bytes BytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Whether a script uses the sprite command set (script_sprites takes only those scripts).
bool UsesSpriteCommands(const std::u16string& body) {
    // Matching is by substring anywhere in the body, so a name inside a comment or at the head of
    // a longer command also counts.
    static const char16_t* const kCommands[] = {
        u"#set_sprite_condition",
        u"#fit_sprite_parts",
        u"#action",
        u"#set_command",
        u"#exit_command_mode",
        u"#send_short_command",
        u"#generate_sprite",
        u"#remove_sprite",
        u"#shake_screen",
        u"#party_member_exists",
        u"#flag_exists",
        u"#item_exists",
        u"#remove_item",
        u"#add_item",
        u"#set_camera_pos",
        u"#generate_excrete_scene",
    };
    return std::any_of(std::begin(kCommands), std::end(kCommands),
                       [&body](const char16_t* c) { return body.find(c) != std::u16string::npos; });
}

// Each entry of a container as a container of its own.
void AddContainerEntries(Corpora& c, const std::string& name, const Bytes& plain) {
    // A container that does not read adds nothing. Each entry becomes its own one-entry container
    // in the container, script and tables corpora, and in script_sprites too when it uses a sprite
    // command.
    std::vector<TaskListFactory::ContainerEntry> entries;
    if (!TaskListFactory::ReadContainer(plain.data(), plain.size(), entries)) {
        return;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        // A long table keeps its first rows, up to a statement's end.
        std::u16string body = entries[i].body;
        // The limit counts two bytes per UTF-16 unit: a body over 4096 units is cut. It keeps
        // everything up to the last "\\\\" at or before unit 2048, the separator included, or a
        // flat 2048 units if there is none; e.g. a 5000-unit body whose last separator starts at
        // 2040 keeps 2042 units.
        if (body.size() * 2 > kMaxSeedSize) {
            const size_t end = body.rfind(u"\\\\", kMaxSeedSize / 4);
            body.resize(end == std::u16string::npos ? kMaxSeedSize / 4 : end + 2);
        }
        const Bytes one = writers::BuildContainer({{entries[i].name, body}});
        const std::string seed = name + "-" + std::to_string(i);
        c.Add("container", seed, one);
        c.Add("script", seed, one);
        c.Add("tables", seed, one);
        if (UsesSpriteCommands(body)) {
            c.Add("script_sprites", seed, one);
        }
    }
}

// The data tool's decoded game files, and the text forms its "decode" command makes of them.
void AddCharacterForTool(Corpora& c, const std::string& name, const Bytes& plain) {
    // Images over the size limit, or ones the tool's decoder rejects, add no seed. Selector 3
    // picks the tool's character-image decoder and selector 0 its character-text reader.
    writers::CharacterSource source;
    std::string error;
    if (plain.size() > kMaxSeedSize || !writers::DecodeCharacterImage(plain, source, error)) {
        return;
    }
    c.Add("data_tool", name + "-image", Prefixed(3, plain));
    std::vector<std::string> pictures;
    // One made-up picture file name per decoded picture, "picture0.bmp", "picture1.bmp" and so on,
    // so that the text's picture references line up with the source's pictures.
    for (size_t i = 0; i < source.pictures.size(); ++i) {
        pictures.push_back("picture" + std::to_string(i) + ".bmp");
    }
    c.Add("data_tool", name + "-text",
          Prefixed(0, BytesOf(writers::CharacterText(source, pictures))));
}

void AddMapForTool(Corpora& c, const std::string& name, const Bytes& plain) {
    writers::MapSource source;
    std::string error;
    if (plain.size() > kMaxSeedSize || !writers::DecodeMapImage(plain, source, error)) {
        return;
    }
    // Selector 4 picks the tool's map-image decoder, and selector 1 its map-text reader.
    c.Add("data_tool", name + "-image", Prefixed(4, plain));
    c.Add("data_tool", name + "-text", Prefixed(1, BytesOf(writers::MapText(source, "chips.bmp"))));
}

void AddSampleData(Corpora& c, const fs::path& sample) {
    // The key is dereferenced unchecked.
    const std::u16string dataKey = *writers::KeyByName("data");
    for (const auto& item : fs::recursive_directory_iterator(sample)) {
        if (!item.is_regular_file()) {
            continue;
        }
        const std::string name = item.path().filename().string();
        const std::string ext = item.path().extension().string();
        const auto bytes = writers::ReadFile(item.path());
        if (!bytes) {
            continue;
        }
        // Archive files are added as they are, scrambled and without the "data" decoding; every
        // other file is decoded first and skipped when decoding fails. Decoded files with other
        // extensions add nothing.
        if (ext == ".dxa") {
            AddArchiveAndItsFiles(c, name, *bytes);
            continue;
        }
        const auto plain = writers::Decode(*bytes, dataKey);
        if (!plain) {
            continue;
        }
        if (ext == ".dat") {
            AddContainerEntries(c, name, *plain);
        } else if (ext == ".mpda") {
            c.Add("map_file", name, *plain);
            AddMapForTool(c, name, *plain);
            MapData map;
            std::vector<uint8_t> archive;
            // The map's embedded archive is seeded only when the map file parses.
            if (MapFileMng::Parse(plain->data(), plain->size(), map, archive)) {
                AddArchiveAndItsFiles(c, name + "-archive", archive);
            }
        } else if (ext == ".flci") {
            c.Add("character_file", name, *plain);
            AddCharacterForTool(c, name, *plain);
            SpriteCharacter character;
            int32_t pictures = 0;
            DataHangar<unsigned char> archive;
            // The character's embedded archive is seeded only when its sections read.
            if (character.ReadSections(SectionFile(plain->data(), plain->size()), pictures,
                                       archive)) {
                AddArchiveAndItsFiles(c, name + "-archive",
                                      Bytes(archive.Data(), archive.Data() + archive.Size()));
            }
        }
    }
}

// Archives of every version, with folders, plain and compressed files.
void AddArchives(Corpora& c) {
    ArchiveWriter w;
    // 3000 bytes in runs of 32 alternating between 0x20 and 0xE0: i = 0..31 give 0x20, 32..63 give
    // 0xE0, and so on, which gives the compressor repeats to find.
    Bytes pattern(3000);
    for (size_t i = 0; i < pattern.size(); ++i) {
        pattern[i] = static_cast<uint8_t>(i % 64 < 32 ? 0x20 : 0xE0);
    }
    // The files use both separators, hold one empty file and one empty folder, so the walk meets
    // each of these cases in every version.
    w.AddFile(u"a.bin", Bytes{1, 2, 3, 4, 5});
    w.AddFile(u"Img\\chara\\Body", pattern);
    w.AddFile(u"img2/empty", {});
    w.AddDirectory(u"img2\\nothing");
    for (int version = 0; version <= dxa::kMaxVersion; ++version) {
        ArchiveWriteOptions o;
        o.version = version;
        o.keyText = HexToString(kArchiveKeyHex);
        // Versions 0 and 1 are written uncompressed, and from version 2 on every file is
        // compressed. A version whose build returns nothing adds no seed.
        o.compression = version >= 2 ? ArchiveWriteOptions::Compression::Always
                                     : ArchiveWriteOptions::Compression::Never;
        if (auto image = w.Build(o)) {
            c.Add("archive", "v" + std::to_string(version), Unscrambled(*image));
        }
    }
    c.Add("archive", "repro-parent-out-of-bounds", reproducers::ArchiveParentOutOfBounds());
    c.Add("archive", "repro-parent-loop", reproducers::ArchiveParentLoop());
    // The archive_lz corpus holds the encoder's raw output, with no archive around it.
    c.Add("archive_lz", "pattern", ArchiveLzEncode(pattern.data(), pattern.size()));
    const std::string text = "the quick brown fox, the quick brown fox, the lazy dog";
    c.Add("archive_lz", "text",
          ArchiveLzEncode(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void AddScripts(Corpora& c) {
    // Two backslashes and CRLF end each statement; the same separator is used in all the scripts
    // here.
    const std::u16string sep = u"\\\\\r\n";
    // Two labels, a #set that defines n, a show that substitutes $n$ and $v$, a wait, a comment
    // line and a bare $$; the "empty" entry gives a container with an entry with no statements.
    const std::u16string body = u"開始" + sep + u"#set\\:name\\=n\\,value\\=1" + sep +
                                u"#show\\:arg\\=$n$+$v$\\,plain\\=12" + sep + u"#wait" + sep +
                                u"// a comment" + sep + u"終わり" + sep + u"#show\\:arg\\=$$";
    const Bytes container = writers::BuildContainer({{u"talk", body}, {u"empty", u""}});
    c.Add("container", "small", container);
    c.Add("script", "small", container);
    c.Add("container", "repro-overlapping-texts", reproducers::ContainerOverlappingTexts());
    c.Add("script", "repro-overlapping-texts", reproducers::ContainerOverlappingTexts());
    // The interpreter's own commands: loops, a random jump, a wait and a jump.
    const std::u16string steer =
        u"#loop_start\\:use_var\\=i\\,start_count\\=0\\,end_count\\=3" + sep +
        u"#set_var\\:name\\=w\\,value\\=$i$" + sep + u"#loop_next" + sep +
        u"#array_loop_start\\:use_var\\=a\\,array_list\\=x/y/z" + sep + u"#loop_next" + sep +
        u"#rnd_jump\\:max\\=10\\,case\\=0-4 eq 終わり/5-10 eq 開始" + sep + u"開始" + sep +
        u"#wait\\:count\\=2" + sep + u"#label_jump\\:label\\=終わり" + sep + u"終わり";
    c.Add("script", "steering", writers::BuildContainer({{u"steer", steer}}));
    // Five variables whose values copy the text before them into it: past the cap.
    std::u16string grow;
    // Each of the five #set statements takes the value "$`$`", and the final show substitutes all
    // five variables at once.
    for (const char16_t* name : {u"a", u"b", u"c", u"d", u"e"}) {
        grow += u"#set\\:name\\=" + std::u16string(name) + u"\\,value\\=$`$`" + sep;
    }
    grow += u"#show\\:arg\\=$e$$d$$c$$b$$a$";
    c.Add("script", "repro-substitution-growth", writers::BuildContainer({{u"grow", grow}}));
}

void AddSettings(Corpora& c) {
    c.Add("settings_files", "key-config",
          Bytes{0, 0x2C, 0, 0, 0, 0x2D, 0, 0, 0, 0x2E, 0, 0, 0, 0x2F, 0, 0, 0,
                1, 0,    0, 0, 2, 0,    0, 0, 4, 0,    0, 0, 8, 0,    0, 0});
    c.Add("settings_files", "option", Bytes{1, 1, 0, 0, 0});
    // 1563 bytes, all zero except the first byte and the one at index 535.
    Bytes gallery(1 + 534 + 512 * 2 + 4, 0);
    gallery[0] = 0x80; // the gallery, its checksum put right
    gallery[1 + 534] = 1;
    c.Add("settings_files", "gallery", gallery);
}

void AddSaves(Corpora& c) {
    SaveSlotRecord save;
    // One record is reused: "no-party" has no character records, and "two-members" adds two to the
    // same record.
    save.summary = u"LV:1\nCOIN:100\n場所:クイル野原";
    save.eventClassName = u"EventMapGround";
    save.description = u"クイル野原";
    save.gameFlags.Reallocate(512);
    save.gameFlags[3] = 1;
    save.deepestFloor = 2;
    c.Add("save_file", "no-party", Prefixed(0x80, BuildSaveImage(save)));
    save.characterRecords.emplace_back(300);
    save.characterRecords.emplace_back(428);
    c.Add("save_file", "two-members", Prefixed(0x80, BuildSaveImage(save)));
    // Written as the game writes it, for the target to pass on unencoded.
    c.Add("save_file", "encoded",
          Prefixed(0x40, writers::Encode(BuildSaveImage(save), *writers::KeyByName("save"))));
}

// Saves the game itself makes: on the field after a new game, and after loading a few of the
// test slots, collected again by the running game as its save writes them.
void AddGameSaves(Corpora& c, const fs::path& slots) {
    // Starts the headless game on the field; each slot below is then loaded into this one running
    // game in turn.
    fuzz::StartGame();
    c.Add("save_apply", "new-game-field", Prefixed(0x80, BuildSaveImage(fuzz::StartState())));
    for (const char* name : {"field_arsenal", "d01boss", "d03_lever", "d07_scrolls"}) {
        // Each test slot overwrites save03.dat, the slot 3 that loadData(3, ...) reads.
        fs::copy_file(slots / (std::string(name) + ".dat"), fuzz::WorkFolder() / "save03.dat",
                      fs::copy_options::overwrite_existing);
        SaveSlotRecord collected;
        bool loading = false;
        // The first frame loads the slot, and the step ends at once if the load is refused. After
        // that it waits frame by frame until the scene has settled, then collects the game's state
        // as its save writes it.
        fuzz::PlayFrames([&](int) {
            if (!loading) {
                SaveSlotRecord slot;
                loadData(3, slot);
                loading = SaveLoadWindow::LoadSlotIntoGame(slot);
                return loading;
            }
            if (!fuzz::SceneSettled()) {
                return true;
            }
            collected = CollectSaveContents();
            return false;
        });
        // An empty party means the load was refused or collected nothing, which stops the whole
        // run with status 1.
        if (collected.characterRecords.empty()) {
            std::fprintf(stderr, "fuzz_seeds: the slot %s did not load\n", name);
            std::exit(1);
        }
        c.Add("save_apply", name, Prefixed(0x80, BuildSaveImage(collected)));
    }
}

// The text sources of the content build (selectors as its target reads them), of the data
// tool's save slots, and a play-test input script with every kind of line.
void AddSources(Corpora& c, const fs::path& content) {
    // The selectors are the content-sources target's: 0 character, 1 map, 2 sound effect, 3 music.
    // Only each folder's top level is read, and files over the size limit are skipped.
    const std::pair<const char*, uint8_t> folders[] = {
        {"chara", 0}, {"maps", 1}, {"sound/se", 2}, {"sound/bgm", 3}};
    for (const auto& [folder, selector] : folders) {
        for (const auto& item : fs::directory_iterator(content / folder)) {
            const auto bytes = writers::ReadFile(item.path());
            if (bytes && bytes->size() <= kMaxSeedSize) {
                c.Add("content_sources", item.path().filename().string(),
                      Prefixed(selector, *bytes));
            }
        }
    }
    for (const auto& item : fs::directory_iterator(content / "saves")) {
        const auto bytes = writers::ReadFile(item.path());
        if (bytes && bytes->size() <= kMaxSeedSize) {
            // Selector 2 picks the data tool's save-text reader.
            c.Add("data_tool", item.path().filename().string(), Prefixed(2, *bytes));
        }
    }
    // Each line is a frame number then an action: keys down and up, a pad bit, a shot, a mouse
    // move, mouse button presses and close.
    c.Add("play_input", "every-kind",
          BytesOf("# a comment\n0 z down\n3 z up\n5 pad3 down\n6 shot title\n8 mouse 320 "
                  "240\n9 mouse_left down\n10 mouse_left up\n12 close down\n"));
}

void AddMedia(Corpora& c) {
    using namespace fixtures;
    // The JPEG and Theora seeds use the blown-up pattern, while the other pictures use the plain
    // one.
    const Rgba picture = Pattern(true);
    const Rgba blown = Blown(Pattern(false), 16);
    c.Add("png", "rgba", WritePng(picture));
    c.Add("png", "palette", WritePalettePng(picture));
    c.Add("jpeg", "pattern", WriteJpeg(blown));
    c.Add("jpeg", "repro-large-cut", reproducers::JpegLargeAndCutShort());
    c.Add("jpeg", "repro-many-scans", reproducers::JpegManyScans(120));
    c.Add("png", "repro-large-empty", reproducers::PngLargeAndEmpty());
    c.Add("tiff", "rgba", WriteTiff(picture));
    c.Add("bmp", "24", WriteBmp24(picture));
    c.Add("bmp", "8", WriteBmp8(picture));
    c.Add("bmp", "32", WriteBmp32(picture));
    c.Add("tga", "32", WriteTga32(picture));
    c.Add("tga", "rle24", WriteTgaRle24(picture));
    c.Add("tga", "repro-cut-id", reproducers::TgaCutIdField());
    c.Add("dds", "32", WriteDds32(picture));
    for (const char* kind : {"DXT1", "DXT3", "DXT5"}) {
        c.Add("dds", kind, WriteDdsBlock(kind));
    }
    c.Add("theora", "frame", WriteTheora(blown));
    c.Add("theora", "repro-large", WriteTheoraDeclaring(blown, 16384, 2048));
    c.Add("tiff", "repro-large-empty", reproducers::TiffLargeAndEmpty());
    c.Add("bmp", "repro-rle-large-empty", reproducers::BmpRleLargeAndEmpty());
    const auto tone = Tone(2000, 2, 22050, 440, 0.5);
    // The same tone is written as stereo WAV at 8, 16, 24 and 32 bits.
    for (int bits : {8, 16, 24, 32}) {
        c.Add("wav", "stereo" + std::to_string(bits), WriteWav(tone, 2, 22050, bits));
    }
    c.Add("wav", "mono", WriteWav(Tone(500, 1, 11025, 440, 0.5), 1, 11025));
    c.Add("vorbis", "stereo", WriteOggVorbis(tone, 2, 22050));
    // Two complete Ogg Vorbis streams, mono then stereo at a different rate, joined end to end.
    Bytes chained = WriteOggVorbis(Tone(800, 1, 11025, 300, 0.5), 1, 11025);
    const Bytes second = WriteOggVorbis(tone, 2, 22050);
    chained.insert(chained.end(), second.begin(), second.end());
    c.Add("vorbis", "chained", chained);
}

} // namespace

// The arguments, in order: sample data, output, content sources, test slots; a wrong count prints
// the usage and returns 2.
int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: fuzz_seeds SAMPLE_DATA_DIR OUTPUT_DIR CONTENT_SOURCE_DIR SLOTS_DIR\n");
        return 2;
    }
    const fs::path output = argv[2];
    // The output folder is emptied first, so every run leaves only the seeds it writes itself.
    fs::remove_all(output);
    Corpora c(output);
    AddSampleData(c, argv[1]);
    AddArchives(c);
    AddScripts(c);
    AddSettings(c);
    AddSaves(c);
    AddSources(c, argv[3]);
    AddMedia(c);
    // Needs the running game, which the other steps do not; the game is started in the work
    // folder.
    AddGameSaves(c, argv[4]);
    return 0;
}
