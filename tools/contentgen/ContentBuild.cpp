/*
 * Builds the game's folder from the content sources. PackContainer merges text folders into one
 * container, BuildSoundArchives renders each sound folder into a .dxa archive, BuildGalleryFlags
 * turns a list of flag names into g.dat, and BuildContent runs them in turn after emptying data/
 * and sound/. Each step appends its messages to one shared errors vector and returns false on
 * trouble. BuildContent folds each result into ok with "&& ok" placed last, so a failed step never
 * skips the later ones. The models loaded by LoadModels feed the character and map writers and the
 * optional contact sheets, and the data checker runs only when every earlier step succeeded.
 */
#include "ContentBuild.h"

#include "ArchiveWriter.h"
#include "DataChecker.h"
#include "Synth.h"
#include "TextSource.h"
#include "base/StringUtility.h"
#include "base/WideFormat.h"
#include "data/TaskListFactory.h"
#include "writers/ContainerWriter.h"
#include "writers/EmbeddedArchive.h"
#include "writers/Encoding.h"
#include "writers/GameFiles.h"

#include <algorithm>
#include <set>

namespace fs = std::filesystem;

namespace contentgen {

namespace {

// Reads every folder in order into one list and writes it as a single container. A folder that
// does not exist is skipped, but a read error or an entry name already seen stops at once with
// nothing written. For example, with tables/ then scripts/ for common.dat, a script file named
// like a table file is reported and common.dat is not produced.
bool PackContainer(const std::vector<fs::path>& folders, const fs::path& target,
                   std::vector<std::string>& errors) {
    std::vector<writers::TextEntry> all;
    // The names are kept across all the folders, so a name repeated between folders is caught as
    // well as one repeated within a folder.
    std::set<std::u16string> names;
    for (const fs::path& folder : folders) {
        if (!fs::is_directory(folder)) {
            continue;
        }
        std::vector<writers::TextEntry> entries;
        std::string error;
        if (!writers::ReadTextFolder(folder, entries, error)) {
            errors.push_back(error);
            return false;
        }
        for (auto& entry : entries) {
            if (!names.insert(entry.name).second) {
                // The game would keep only the first: a second one is a mistake.
                errors.push_back((folder / ToUtf8(entry.name)).string() +
                                 ": an entry of this name exists already");
                return false;
            }
            all.push_back(std::move(entry));
        }
    }
    if (!writers::WriteContainer(target, all)) {
        errors.push_back(target.string() + ": cannot be written");
        return false;
    }
    return true;
}

// Makes one archive per subfolder of the sound root, named after the subfolder; a missing root is
// not an error. A sound that fails to build or repeats a name is reported and left out, and the
// rest of its folder is still archived and written, so a false result only tells that something
// failed.
bool BuildSoundArchives(const fs::path& soundRoot, const fs::path& out,
                        std::vector<std::string>& errors) {
    std::error_code ec;
    if (!fs::is_directory(soundRoot, ec)) {
        return true;
    }
    std::vector<fs::path> folders;
    for (const auto& item : fs::directory_iterator(soundRoot, ec)) {
        if (item.is_directory()) {
            folders.push_back(item.path());
        }
    }
    // The order of directory_iterator is unspecified, so sorting makes the archive order, and with
    // it the order of the errors, the same on every run.
    std::sort(folders.begin(), folders.end());
    bool ok = true;
    for (const fs::path& folder : folders) {
        ArchiveWriter archive;
        for (const fs::path& file : FilesOf(folder)) {
            Bytes ogg;
            std::string error;
            if (!BuildSound(file, ogg, error)) {
                errors.push_back(FileError(file, error));
                ok = false;
                continue;
            }
            // The entry keeps only the source's stem plus ".ogg", so "hit.effect" and "hit.music"
            // in one folder both become "hit.ogg" and AddFile refuses the second.
            const std::u16string entry = FromUtf8(file.stem().string() + ".ogg");
            if (!archive.AddFile(entry, std::move(ogg), ArchiveWriter::Store::Plain)) {
                errors.push_back(file.string() + ": a sound of this name exists already");
                ok = false;
            }
        }
        std::string error;
        const fs::path target = out / "sound" / (folder.filename().string() + ".dxa");
        if (!archive.WriteFile(target, writers::GameArchiveOptions(), &error)) {
            errors.push_back(target.string() + ": " + error);
            ok = false;
        }
    }
    return ok;
}

// "g.dat" from content/gallery/flags (flag names of "フラグ一覧", one a line), written with the
// data tool's writer; no list, no file.
bool BuildGalleryFlags(const fs::path& content, const fs::path& out,
                       std::vector<std::string>& errors) {
    const fs::path list = content / "gallery" / "flags";
    if (!fs::exists(list)) {
        return true;
    }
    const std::optional<std::string> text = ReadSourceText(list);
    const std::optional<writers::TextEntry> table =
        writers::ReadTextFile(content / "tables" / "フラグ一覧");
    if (!text || !table) {
        errors.push_back(list.string() + ": the list or the flag table cannot be read");
        return false;
    }
    std::vector<std::u16string> names;
    // Flag numbers are the positions of the "#define" rows of the flag table. A row without
    // flag_name still takes a position, with an empty name, so the flags after it keep their
    // numbers.
    for (const std::u16string& statement : TaskListFactory::CutStatements(table->body)) {
        std::u16string command;
        ParamMap args;
        if (TaskListFactory::ConvertStatement(statement, TaskListSeparators(), command, args) &&
            command == u"#define") {
            const ThreeTypesHolder* name = FindParam(args, u"flag_name");
            names.push_back(name ? name->GetString() : u"");
        }
    }
    // One slot per flag number, all 0 at first; each listed flag sets its slot to 1.
    std::array<int16_t, 512> flags{};
    bool ok = true;
    for (const SourceLine& line : SplitSourceLines(*text)) {
        const std::u16string name = FromUtf8(line.words.at(0));
        const auto found = std::find(names.begin(), names.end(), name);
        // A line must hold exactly one word that names a flag among the first 512 positions. A
        // line "A B", an unknown name, or a flag at position 512 or later is reported with its
        // line number and sets no slot.
        if (line.words.size() != 1 || found == names.end() || found - names.begin() >= 512) {
            errors.push_back(list.string() + ":" + std::to_string(line.number) +
                             ": not one flag name of \"フラグ一覧\"");
            ok = false;
            continue;
        }
        flags[static_cast<size_t>(found - names.begin())] = 1;
    }
    // g.dat is written only when every line was accepted, so a list with any bad line leaves no
    // file.
    if (ok && !writers::WriteFile(out / "g.dat", writers::BuildGalleryFile(flags))) {
        errors.push_back((out / "g.dat").string() + ": cannot be written");
        ok = false;
    }
    return ok;
}

// Encodes the sheet as PNG and reports a write failure in the same form as the other files.
bool WriteSheet(const fs::path& file, const Picture& sheet, std::vector<std::string>& errors) {
    if (!writers::WriteFile(file, EncodePng(sheet))) {
        errors.push_back(file.string() + ": cannot be written");
        return false;
    }
    return true;
}

} // namespace

// Chooses the parser by the file's extension, renders the parsed source and encodes the samples.
// When a parser fails, its own error message is passed on unchanged.
bool BuildSound(const fs::path& source, Bytes& ogg, std::string& error) {
    const std::optional<std::string> text = ReadSourceText(source);
    if (!text) {
        error = "cannot be read";
        return false;
    }
    SoundSource sound;
    const std::string kind = source.extension().string();
    bool parsed = false;
    if (kind == ".effect") {
        parsed = ParseEffect(*text, sound, error);
    } else if (kind == ".music") {
        parsed = ParseMusic(*text, sound, error);
    } else {
        error = "not a sound source (.effect or .music)";
        return false;
    }
    if (!parsed) {
        return false;
    }
    ogg = EncodeOggVorbis(Render(sound));
    // An empty result is taken as the encoder refusing the sound.
    if (ogg.empty()) {
        error = "the encoder refused the sound";
        return false;
    }
    return true;
}

// CheckContent runs last, and only when every step before it succeeded, so its findings are never
// mixed with build failures, and it sees the models that LoadModels read here.
bool BuildContent(const BuildOptions& options, std::vector<std::string>& errors) {
    std::error_code ec;
    // data/ and sound/ are emptied and made again, so no file of an earlier build survives; if
    // either cannot be made, the build stops before anything is written.
    for (const char* owned : {"data", "sound"}) {
        fs::remove_all(options.out / owned, ec);
        fs::create_directories(options.out / owned, ec);
        if (ec) {
            errors.push_back((options.out / owned).string() + ": " + ec.message());
            return false;
        }
    }
    // The sheet folder is made but not cleared; if it cannot be made, each sheet that then fails
    // to write is reported.
    if (!options.sheets.empty()) {
        fs::create_directories(options.sheets, ec);
    }
    const fs::path& in = options.content;
    bool ok =
        PackContainer({in / "tables", in / "scripts"}, options.out / "data" / "common.dat", errors);
    // Each step's result comes first in the "&&", so a failure of an earlier step does not keep
    // this one from running.
    ok = PackContainer({in / "battle"}, options.out / "data" / "battle.dat", errors) && ok;
    ok = BuildSoundArchives(in / "sound", options.out, errors) && ok;
    ok = BuildGalleryFlags(in, options.out, errors) && ok;
    ContentModels models;
    ok = LoadModels(in, models, errors) && ok;
    // The chara folder is made before the character files, whose names CharacterFileName puts
    // under data\chara.
    fs::create_directories(options.out / "data" / "chara", ec);
    for (const auto& [name, character] : models.characters) {
        std::string error;
        const fs::path file = options.out / HostPath(FromUtf8(CharacterFileName(name)));
        if (!writers::WriteCharacterFile(file, ToCharacterSource(character), error)) {
            errors.push_back(file.string() + ": " + error);
            ok = false;
        }
    }
    for (const auto& [name, map] : models.maps) {
        std::string error;
        const fs::path file = options.out / HostPath(FromUtf8(MapFileName(name)));
        if (!writers::WriteMapFile(file, ToMapSource(map), error)) {
            errors.push_back(file.string() + ": " + error);
            ok = false;
        }
    }
    // Sheets are drawn even for characters or maps whose game file failed to write.
    if (!options.sheets.empty()) {
        for (const auto& [name, character] : models.characters) {
            ok = WriteSheet(options.sheets / (name + ".png"), CharacterSheet(character), errors) &&
                 ok;
        }
        for (const auto& [name, map] : models.maps) {
            ok = WriteSheet(options.sheets / ("map_" + name + ".png"), MapSheet(map), errors) && ok;
        }
    }
    if (ok) {
        // Every problem the checker finds fails the build.
        for (const std::string& problem : CheckContent(in, models)) {
            errors.push_back(problem);
            ok = false;
        }
    }
    return ok;
}

} // namespace contentgen
