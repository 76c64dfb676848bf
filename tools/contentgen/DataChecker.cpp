#include "DataChecker.h"

#include "MapReach.h"
#include "TextSource.h"
#include "base/StringUtility.h"
#include "base/WideFormat.h"
#include "data/ScriptArguments.h"
#include "data/StringEnum.h"
#include "data/TaskListFactory.h"
#include "enemies/EnemyInfo.h"
#include "framework/CommonUse.h"
#include "framework/InstanceGenerator.h"
#include "framework/WinMain.h"
#include "items/ItemDefinition.h"
#include "scenes/EventKeyConfig.h"
#include "scenes/MenuSceneInit.h"
#include "writers/ContainerWriter.h"
#include "writers/Encoding.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

namespace fs = std::filesystem;

namespace contentgen {

namespace {

// ---- reading the text entries with their line numbers ----

struct Statement {
    // The statement as CutStatements returns it; labels are matched against this whole text.
    std::u16string text;
    // The 1-based line of the first line of the piece that is neither blank nor a comment.
    int line = 0;
    // True only for a "#" statement that ConvertStatement accepted; command and args hold values
    // only then.
    bool converted = false;
    std::u16string command;
    ParamMap args;
};

// One file of a store. file is its path for reports, name is the entry name the container uses,
// and script tells whether its statements are checked as a script.
struct Entry {
    std::string file;
    std::u16string name;
    bool script = false;
    std::vector<Statement> statements;

    // A label is a statement of its own, so only a statement whose whole text equals the label
    // counts.
    bool HasLabel(const std::u16string& label) const {
        return std::any_of(statements.begin(), statements.end(),
                           [&label](const Statement& s) { return s.text == label; });
    }
};

// Line of the first unit of a piece that is not blank and not on a comment line.
int FirstTextLine(std::u16string_view body, size_t start, size_t end, int lineAtStart) {
    // Walks body[start, end) line by line, counting from lineAtStart, and skips a line that starts
    // with "//" or holds only whitespace. If every line is skipped, lineAtStart is returned. For
    // example, with lineAtStart 4, a blank line and then "#msg..." give 5.
    int line = lineAtStart;
    size_t at = start;
    while (at < end) {
        size_t lineEnd = body.find(u'\n', at);
        // The last line of a piece ends at end, not at a newline after it.
        if (lineEnd == std::u16string_view::npos || lineEnd > end) {
            lineEnd = end;
        }
        std::u16string_view text = body.substr(at, lineEnd - at);
        // Only a "//" at the very start of the line marks a comment; an indented "//" counts as
        // text.
        if (!text.starts_with(u"//") && TrimChars(text, u" \t\v\r\n").size() > 0) {
            return line;
        }
        at = lineEnd + 1;
        ++line;
    }
    return lineAtStart;
}

// Splits the body at each pair of backslash characters into pieces, one statement per piece,
// keeping a running line count so that each statement gets the line its text starts on.
Entry ReadEntry(const fs::path& file, bool script) {
    Entry entry;
    entry.file = file.string();
    entry.script = script;
    // The text as the content build packs it, so it is cut as the game cuts it.
    const writers::TextEntry packed = writers::ReadTextFile(file).value_or(
        writers::TextEntry{FromUtf8(file.filename().string()), {}});
    entry.name = packed.name;
    const std::u16string& body = packed.body;
    const TaskListSeparators separators;
    size_t start = 0;
    int line = 1;
    while (true) {
        const size_t cut = body.find(u"\\\\", start);
        const size_t end = cut == std::u16string::npos ? body.size() : cut;
        Statement s;
        s.line = FirstTextLine(body, start, end, line);
        // Only the first statement that CutStatements finds in the piece is kept.
        s.text = TaskListFactory::CutStatements(body.substr(start, end - start)).at(0);
        // Only "#" statements are converted; labels and any other text keep converted false.
        if (s.text.starts_with(u"#")) {
            s.converted = TaskListFactory::ConvertStatement(s.text, separators, s.command, s.args);
        }
        entry.statements.push_back(std::move(s));
        // Adds the newlines inside this piece. The separator holds none, so the next piece starts
        // on the line where this one ended.
        line += static_cast<int>(std::count(body.begin() + static_cast<long>(start),
                                            body.begin() + static_cast<long>(end), u'\n'));
        if (cut == std::u16string::npos) {
            break;
        }
        // Skips both backslash characters of the separator.
        start = cut + 2;
    }
    return entry;
}

std::vector<Entry> ReadEntries(const fs::path& folder, bool script) {
    std::vector<Entry> entries;
    for (const fs::path& file : FilesOf(folder)) {
        entries.push_back(ReadEntry(file, script));
    }
    return entries;
}

// A column's value as a string, or none when the row lacks the column; an empty value is still
// present.
std::optional<std::u16string> Arg(const ParamMap& args, const char16_t* name) {
    const ThreeTypesHolder* holder = FindParam(args, name);
    return holder ? std::optional(holder->GetString()) : std::nullopt;
}

std::string U8(const std::u16string& text) {
    return ToUtf8(text);
}

// The model of a source (by file stem) that the content build writes to the file a row names.
template <class Model>
const Model* ModelMaking(const std::map<std::string, Model>& models,
                         std::string (*fileName)(const std::string&), const std::u16string& file) {
    // Builds the output file name for each model's key with fileName and compares it with the
    // row's path. For example, the key "hero" with CharacterFileName gives "data\chara\hero.flci".
    // The search is linear and the first match wins.
    for (const auto& [stem, model] : models) {
        if (FromUtf8(fileName(stem)) == file) {
            return &model;
        }
    }
    return nullptr;
}

// ---- the checks ----

class Checker {
public:
    // Both stores are read once, up front. common_ holds the files of tables/ and then those of
    // scripts/, and only the files from scripts/ are marked as scripts.
    explicit Checker(const CheckInput& input) : input_(input), models_(*input.models) {
        for (const char* folder : {"tables", "scripts"}) {
            for (Entry& entry :
                 ReadEntries(input.content / folder, std::string(folder) == "scripts")) {
                common_.push_back(std::move(entry));
            }
        }
        battle_ = ReadEntries(input.content / "battle", false);
        // The battle store holds tables and the enemies' action scripts, which have labels.
        for (Entry& entry : battle_) {
            entry.script = std::any_of(entry.statements.begin(), entry.statements.end(),
                                       [](const Statement& s) { return s.text.starts_with(u"*"); });
        }
    }

    // The order matters. Flags fills flags_, Sounds fills effects_ and music_, Characters and Maps
    // fill characters_, maps_ and mapRows_, Events fills events_, eventMaps_ and floors_ for the
    // placement, lift, map-event, transition and gallery checks, and Items fills items_ for
    // Enemies and the scripts. ClassesMet comes last because most earlier checks add to met_ and
    // Script adds to commands_.
    std::vector<std::string> Run() {
        for (const Entry& entry : common_) {
            Syntax(entry);
        }
        for (const Entry& entry : battle_) {
            Syntax(entry);
        }
        Flags();
        EasyMode();
        Sounds();
        Characters();
        Maps();
        NamedChips();
        Events();
        StatusDisplay();
        Generators();
        FloorPictures();
        LiftTurns();
        MapEvents();
        Transitions();
        Items();
        Enemies();
        Gallery();
        for (const std::vector<Entry>* store : {&common_, &battle_}) {
            for (const Entry& entry : *store) {
                if (entry.script) {
                    Script(entry);
                }
            }
        }
        CodeAnimations();
        FrameFlags();
        CodeScripts();
        MenuScenes();
        Ending();
        RequiredArguments();
        ClassesMet();
        return problems_;
    }

private:
    void Report(const std::string& file, int line, const std::string& message) {
        problems_.push_back(file + ":" + std::to_string(line) + ": " + message);
    }
    void Report(const Entry& entry, const Statement& s, const std::string& message) {
        Report(entry.file, s.line, message);
    }

    // Looks only in the common store, and the first entry with the name wins.
    const Entry* Find(const std::u16string& name) const {
        for (const Entry& entry : common_) {
            if (entry.name == name) {
                return &entry;
            }
        }
        return nullptr;
    }
    // An entry of the battle store (its tables and the enemies' action scripts).
    const Entry* FindBattle(const std::u16string& name) const {
        for (const Entry& entry : battle_) {
            if (entry.name == name) {
                return &entry;
            }
        }
        return nullptr;
    }

    // Each "#define" (or other command's) row of a table, with a check that the required
    // columns are there.
    void Rows(const char16_t* table, const std::vector<const char16_t*>& required,
              const std::function<void(const Entry&, const Statement&)>& each,
              const char16_t* command = u"#define") {
        // A missing table reports nothing here; the checks that need one report it themselves. A
        // row that lacks a required column is reported once per missing column and is not passed
        // to each, so each may dereference Arg for those columns.
        const Entry* entry = Find(table);
        if (!entry) {
            return;
        }
        for (const Statement& s : entry->statements) {
            if (!s.converted || s.command != command) {
                continue;
            }
            bool complete = true;
            for (const char16_t* column : required) {
                if (!Arg(s.args, column)) {
                    Report(*entry, s, "the row has no \"" + U8(column) + "\"");
                    complete = false;
                }
            }
            if (complete) {
                each(*entry, s);
            }
        }
    }

    // One column over the "#define" rows of a common-store table. Rows without the column are
    // skipped, repeated values merge, and a missing table gives an empty set.
    std::set<std::u16string> Column(const char16_t* table, const char16_t* column) const {
        std::set<std::u16string> values;
        if (const Entry* entry = Find(table)) {
            for (const Statement& s : entry->statements) {
                if (s.converted && s.command == u"#define") {
                    if (auto value = Arg(s.args, column)) {
                        values.insert(*value);
                    }
                }
            }
        }
        return values;
    }

    // A "#" statement that ConvertStatement rejected is reported with at most its first 40 UTF-16
    // units.
    void Syntax(const Entry& entry) {
        for (const Statement& s : entry.statements) {
            if (s.text.starts_with(u"#") && !s.converted) {
                Report(entry, s, "a \"#\" statement without \"\\:\": " + U8(s.text.substr(0, 40)));
            }
        }
    }

    // Clears and refills flags_ in table order, so a flag's index is its row position, as in
    // BuildGalleryFlags. Then "Nothing" and every name that SpecificGameFlagDef gives for the
    // values 0 to 511 must appear in the table.
    void Flags() {
        const Entry* entry = Find(u"フラグ一覧");
        if (!entry) {
            Report((input_.content / "tables" / "フラグ一覧").string(), 0,
                   "the flag table is missing");
            return;
        }
        flags_.clear();
        Rows(u"フラグ一覧", {u"flag_name", u"event_class_name"},
             [this](const Entry& e, const Statement& s) {
                 // The count is exactly 512 only for the 513th row, so only that row is reported;
                 // rows after it are still appended without a report.
                 if (flags_.size() == 512) {
                     Report(e, s, "more than 512 flags");
                 }
                 flags_.push_back(*Arg(s.args, u"flag_name"));
             });
        std::vector<std::u16string> needed = {u"Nothing"};
        for (int value = 0; value < 512; ++value) {
            // An empty name means the code gives that value no name, so it needs no row.
            const std::u16string name = SpecificGameFlagDef.GetName(value, u"");
            if (!name.empty()) {
                needed.push_back(name);
            }
        }
        for (const std::u16string& name : needed) {
            if (std::find(flags_.begin(), flags_.end(), name) == flags_.end()) {
                Report(entry->file, 1,
                       "the flag \"" + U8(name) + "\" that the code names is missing");
            }
        }
    }

    bool IsFlag(const std::u16string& name) const {
        return std::find(flags_.begin(), flags_.end(), name) != flags_.end();
    }

    // Each of the six keys must be set by some "#define" statement of the easy-mode table.
    void EasyMode() {
        const Entry* entry = Find(u"イージーモード設定");
        if (!entry) {
            Report((input_.content / "tables" / "イージーモード設定").string(), 0,
                   "the easy-mode table is missing");
            return;
        }
        const char16_t* keys[] = {u"dammage_mag",    u"muteki_count_mag",
                                  u"pee_inc_mag",    u"poo_inc_mag",
                                  u"hungry_dec_mag", u"enemy_regenerate_timing_mag"};
        std::set<std::u16string> found;
        for (const Statement& s : entry->statements) {
            if (!s.converted || s.command != u"#define") {
                continue;
            }
            // Only the first of the keys, in this order, counts in a statement.
            for (const char16_t* key : keys) {
                // A statement holding both dammage_mag and pee_inc_mag counts only for
                // dammage_mag, so pee_inc_mag needs a statement of its own.
                if (Arg(s.args, key)) {
                    found.insert(key);
                    break;
                }
            }
        }
        for (const char16_t* key : keys) {
            if (!found.count(key)) {
                Report(entry->file, 1, "no statement sets \"" + U8(key) + "\"");
            }
        }
    }

    // "sound\FOLDER\NAME.ogg" names a sound source content/sound/FOLDER/NAME.*
    bool SoundExists(const std::u16string& path) const {
        // "sound\se\hit.ogg" splits into three parts and is looked up as "se/hit" among the
        // folder/stem names that LoadModels collects; a path of any other shape names no sound.
        std::vector<std::u16string> parts = SplitString(path, u"\\");
        if (parts.size() != 3 || parts[0] != u"sound" || !parts[2].ends_with(u".ogg")) {
            return false;
        }
        // Drops the four units of ".ogg".
        return models_.sounds.count(U8(parts[1]) + "/" +
                                    U8(parts[2].substr(0, parts[2].size() - 4))) != 0;
    }

    // The filename column of both tables must name a sound source. A row's name still goes into
    // effects_ or music_ when the row lacks another required column, because Column does not look
    // at the other columns.
    void Sounds() {
        auto check = [this](const Entry& e, const Statement& s) {
            const std::u16string file = *Arg(s.args, u"filename");
            if (!SoundExists(file)) {
                Report(e, s, "no sound source makes \"" + U8(file) + "\"");
            }
        };
        Rows(u"SE情報", {u"event_name", u"se_name", u"filename"}, check);
        Rows(u"BGM情報", {u"bgm_name", u"filename"}, check);
        effects_ = Column(u"SE情報", u"se_name");
        music_ = Column(u"BGM情報", u"bgm_name");
    }

    // Maps each def_name to the parsed character whose output file is the row's file_path. Later
    // checks find characters only through characters_, so a row whose file no source makes leaves
    // its name unknown to them; a repeated def_name keeps the last row's model.
    void Characters() {
        Rows(u"スプライトキャラクタ情報定義", {u"def_name", u"file_path"},
             [this](const Entry& e, const Statement& s) {
                 const std::u16string name = *Arg(s.args, u"def_name");
                 const std::u16string file = *Arg(s.args, u"file_path");
                 const CharacterModel* model =
                     ModelMaking(models_.characters, CharacterFileName, file);
                 if (!model) {
                     Report(e, s, "no character source makes \"" + U8(file) + "\"");
                 } else {
                     characters_[name] = model;
                 }
             });
    }

    // Maps each map_name to the model whose output file is the row's file_path, and keeps the row
    // in mapRows_ only when movable_area is present and well formed.
    void Maps() {
        Rows(u"マップ定義", {u"map_name", u"file_path"},
             [this](const Entry& e, const Statement& s) {
                 const std::u16string file = *Arg(s.args, u"file_path");
                 const MapModel* model = ModelMaking(models_.maps, MapFileName, file);
                 if (!model) {
                     Report(e, s, "no map source makes \"" + U8(file) + "\"");
                     return;
                 }
                 // The map is registered before its area is checked, so a bad movable_area does
                 // not hide the map from later checks.
                 maps_[*Arg(s.args, u"map_name")] = model;
                 // The game silently falls back to 16/16/99999/99999 for any other form.
                 if (auto area = Arg(s.args, u"movable_area"); area && !IsMovableArea(*area)) {
                     Report(e, s,
                            "movable_area \"" + U8(*area) + "\" is not four integers x1/y1/x2/y2");
                 } else if (area) {
                     mapRows_[*Arg(s.args, u"map_name")] = {&e, s, MovableArea(*area)};
                 }
                 // Scenario maps: 16-pixel chips for the collision bitmap, layer 4 for placements.
                 // The gallery's map has no collision, so its chips may be of any size.
                 const bool gallery = *Arg(s.args, u"map_name") == u"memory";
                 // The need for 5 layers applies to the gallery's map too, because layer 4 holds
                 // the placements.
                 if ((!gallery && model->chipSize != 16) || model->layers < 5) {
                     Report(e, s,
                            "the scenario map \"" + model->name +
                                "\" needs chip 16 and 5 layers, "
                                "not chip " +
                                std::to_string(model->chipSize) + " and " +
                                std::to_string(model->layers));
                 }
             });
    }

    // A movable_area that IsMovableArea accepts, normalised as the game reads it.
    static WorldRect MovableArea(const std::u16string& text) {
        // Depends on IsMovableArea having accepted the text, so there are four parts made of
        // digits. The corners are put in order: "100/50/20/300" gives (20, 50, 100, 300).
        const std::vector<std::u16string> parts = SplitString(text, u"/");
        int32_t v[4];
        for (size_t i = 0; i < 4; ++i) {
            v[i] = ThreeTypesHolder(TrimChars(parts[i], u" \t\v\r\n")).GetInt();
        }
        return {std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]),
                std::max(v[1], v[3])};
    }

    // Where the status display is shown, the camera keeps every member it follows above it: a
    // member standing lower than the camera's limit lets her be drawn under the display.
    void StatusDisplay() {
        // Each map is checked once, by the first scene row that shows the display on it. A row
        // with status_window_off 1 returns before the insert, so it does not mark its map as
        // checked. Maps without a model or without a well-formed movable_area are skipped.
        std::set<std::u16string> checked;
        Rows(u"イベントクラス定義", {u"event_class_name"}, [&](const Entry&, const Statement& s) {
            const std::u16string map = Arg(s.args, u"map_name").value_or(u"");
            if (Arg(s.args, u"status_window_off").value_or(u"0") == u"1" ||
                !checked.insert(map).second) {
                return;
            }
            const auto model = maps_.find(map);
            const auto row = mapRows_.find(map);
            if (model == maps_.end() || row == mapRows_.end()) {
                return;
            }
            if (const auto cell = StandingUnderStatusDisplay(*model->second, row->second.area)) {
                Report(*row->second.entry, row->second.statement,
                       "the map \"" + U8(map) + "\" lets a member stand at cell (" +
                           std::to_string(cell->first) + ", " + std::to_string(cell->second) +
                           "), under the status display once the camera stops at its lowest");
            }
        });
    }

    // Needs exactly four "/"-separated parts, each trimmed to an optional "-" and at least one
    // ASCII digit. "10/ 20/-3/4" passes; "10/20/3", "1/2/3/x" and "-/1/2/3" fail.
    static bool IsMovableArea(const std::u16string& text) {
        const std::vector<std::u16string> parts = SplitString(text, u"/");
        return parts.size() == 4 &&
               std::all_of(parts.begin(), parts.end(), [](const std::u16string& part) {
                   const std::u16string digits = TrimChars(part, u" \t\v\r\n");
                   const size_t start = digits.starts_with(u"-") ? 1 : 0;
                   return digits.size() > start &&
                          std::all_of(digits.begin() + static_cast<long>(start), digits.end(),
                                      [](char16_t c) { return c >= u'0' && c <= u'9'; });
               });
    }

    // Named chips are places, read from the placement layer 4 only; the game keeps one chip per
    // name, so a name given twice would lose a place.
    void NamedChips() {
        for (const auto& [stem, map] : models_.maps) {
            const std::string file = (input_.content / "maps" / (stem + ".map")).string();
            std::set<std::u16string> names;
            std::map<std::pair<int32_t, int32_t>, std::u16string> chips;
            for (const NamedChipModel& named : map.namedChips) {
                if (!names.insert(named.name).second) {
                    Report(file, 0, "two chips are named \"" + U8(named.name) + "\"");
                }
                const auto [other, fresh] =
                    chips.emplace(std::pair(named.column, named.row), named.name);
                if (!fresh) {
                    Report(file, 0,
                           "one chip has the names \"" + U8(other->second) + "\" and \"" +
                               U8(named.name) + "\"");
                }
                // A named chip drawn on several other layers is reported once for each of them.
                for (int layer = 0; layer < map.layers; ++layer) {
                    if (layer == 4 || !ShowsChip(map, layer, named)) {
                        continue;
                    }
                    Report(file, 0,
                           "the named chip \"" + U8(named.name) + "\" stands in layer " +
                               std::to_string(layer) + "; named chips belong in layer 4");
                }
            }
        }
    }

    // Zivoz's map events: each row's chip is named in its scene's map, its flag texts are
    // pieces of "flag eq value" on known flags (the game refuses a piece without " eq " and
    // ends on an unknown flag), and its script key and label exist.
    void MapEvents() {
        Rows(u"エリーのイベント一覧",
             {u"event_class_name", u"chip_name_def", u"next_key_name", u"next_label_name"},
             [this](const Entry& e, const Statement& s) {
                 const std::u16string event = *Arg(s.args, u"event_class_name");
                 const std::u16string chip = *Arg(s.args, u"chip_name_def");
                 auto map = eventMaps_.find(event);
                 if (map == eventMaps_.end()) {
                     Report(e, s, "the event \"" + U8(event) + "\" has no scenario map");
                 } else if (std::none_of(
                                map->second->namedChips.begin(), map->second->namedChips.end(),
                                [&chip](const NamedChipModel& n) { return n.name == chip; })) {
                     Report(e, s,
                            "the map \"" + map->second->name + "\" has no chip named \"" +
                                U8(chip) + "\"");
                 }
                 // An absent or empty flag_case or flag_set is not checked.
                 for (const char16_t* column : {u"flag_case", u"flag_set"}) {
                     const std::u16string text = Arg(s.args, column).value_or(u"");
                     if (text.empty()) {
                         continue;
                     }
                     // "f1 eq 1 and f2 eq 0" gives two pieces. The flag is the trimmed text before
                     // " eq ", and the value after it is not checked.
                     for (const std::u16string& piece : SplitString(text, u" and ")) {
                         const size_t eq = piece.find(u" eq ");
                         if (eq == std::u16string::npos) {
                             Report(e, s,
                                    U8(column) + " \"" + U8(text) +
                                        "\" has a piece without \" eq \"");
                         } else if (const std::u16string flag =
                                        TrimChars(piece.substr(0, eq), u" \t\v\r\n");
                                    !IsFlag(flag)) {
                             Report(e, s, "unknown flag \"" + U8(flag) + "\"");
                         }
                     }
                 }
                 // Both next_ columns are required, so the label is always looked up in the entry
                 // that next_key_name names.
                 Label(e, s, Arg(s.args, u"next_key_name"), Arg(s.args, u"next_label_name"));
             });
    }

    // The cell of the named chip on the placement layer, or none.
    static std::optional<std::pair<int, int>> ChipCell(const MapModel& map,
                                                       const std::u16string& name) {
        // Scans layer 4 row by row and returns, as (column, row), the first cell that shows the
        // named chip. A map with fewer than 5 layers, or no chip of that name, gives none; a name
        // given to several chips tries each of them in turn.
        for (const NamedChipModel& named : map.namedChips) {
            if (named.name != name || map.layers < 5) {
                continue;
            }
            for (int row = 0; row < map.height; ++row) {
                for (int column = 0; column < map.width; ++column) {
                    const ChipRef& chip = map.Cell(4, column, row);
                    if (chip.column == named.column && chip.row == named.row) {
                        return std::pair(column, row);
                    }
                }
            }
        }
        return std::nullopt;
    }

    // The exits of "マップ遷移情報": each column but the scene's names an exit chip of the
    // scene's map and "next_event_name eq …/start_pos_def eq …/start_sprite_direction eq …".
    // The next scene needs its row and the arrival chip its map (a missing chip reads (-1, -1));
    // an arrival (or the map's "start", where slots and scrolls put the party) within a
    // knock-back's reach of an exit of its own map lets the first hit throw the party out again.
    void Transitions() {
        struct Exit {
            std::pair<int, int> cell;
            std::u16string chip;
        };
        struct Arrival {
            const Entry* entry;
            Statement statement;
            std::u16string scene, chip;
        };
        // Arrivals are judged only after every row is read, because an arrival may lie in a scene
        // whose exits come from a later row.
        std::map<std::u16string, std::vector<Exit>> exits;
        std::vector<Arrival> arrivals;
        Rows(u"マップ遷移情報", {u"event_class_name"}, [&](const Entry& e, const Statement& s) {
            const std::u16string scene = *Arg(s.args, u"event_class_name");
            auto map = eventMaps_.find(scene);
            if (map == eventMaps_.end()) {
                Report(e, s, "the event \"" + U8(scene) + "\" has no scenario map");
                return;
            }
            // The map's "start" chip counts as an arrival for every row of a scene whose map has
            // one.
            if (ChipCell(*map->second, u"start")) {
                arrivals.push_back({&e, s, scene, u"start"});
            }
            // Every other column of the row is an exit, named after its chip.
            for (const auto& [column, value] : s.args) {
                if (column == u"event_class_name") {
                    continue;
                }
                const auto cell = ChipCell(*map->second, column);
                if (!cell) {
                    Report(e, s,
                           "the map \"" + map->second->name + "\" has no chip named \"" +
                               U8(column) + "\"");
                    continue;
                }
                exits[scene].push_back({*cell, column});
                std::map<std::u16string, std::u16string> parts;
                // Pieces without " eq " are ignored. "next_event_name eq EventA/start_pos_def eq
                // door" leads to EventA, arriving at its chip "door".
                for (const std::u16string& piece : SplitString(value.GetString(), u"/")) {
                    const size_t eq = piece.find(u" eq ");
                    if (eq != std::u16string::npos) {
                        parts[TrimChars(piece.substr(0, eq), u" ")] =
                            TrimChars(piece.substr(eq + 4), u" ");
                    }
                }
                // operator[] gives an empty string for a missing piece, which is reported as
                // leading to no row.
                const std::u16string next = parts[u"next_event_name"];
                if (next.empty() || !events_.count(next)) {
                    Report(e, s,
                           "the exit \"" + U8(column) + "\" leads to \"" + U8(next) +
                               "\", which has no \"イベントクラス定義\" row");
                    continue;
                }
                // A scene an exit reaches counts as a met class.
                met_.insert(next);
                arrivals.push_back({&e, s, next, parts[u"start_pos_def"]});
            }
        });
        // A floor or room without a way up strands a party loaded there.
        for (const auto& [entry, statement] : floors_) {
            const std::u16string scene = *Arg(statement.args, u"event_class_name");
            const std::vector<Exit>& ways = exits[scene];
            if (std::none_of(ways.begin(), ways.end(),
                             [](const Exit& exit) { return exit.chip == u"stairs_up"; })) {
                Report(*entry, statement,
                       "the floor \"" + U8(scene) +
                           "\" has no \"stairs_up\" exit in \"マップ遷移情報\"");
            }
        }
        // Each scene, arrival chip and exit is judged once, however many rows make the same
        // arrival.
        std::set<std::tuple<std::u16string, std::u16string, std::u16string>> reported;
        for (const Arrival& arrival : arrivals) {
            auto map = eventMaps_.find(arrival.scene);
            if (map == eventMaps_.end()) {
                continue;
            }
            // A missing arrival chip is reported here, against the row that made the arrival.
            const auto cell = ChipCell(*map->second, arrival.chip);
            if (!cell) {
                Report(*arrival.entry, arrival.statement,
                       "the map \"" + map->second->name + "\" has no arrival chip \"" +
                           U8(arrival.chip) + "\"");
                continue;
            }
            for (const Exit& exit : exits[arrival.scene]) {
                if (!reported.insert({arrival.scene, arrival.chip, exit.chip}).second) {
                    continue;
                }
                if (KnockBackReaches(*map->second, *cell, exit.cell)) {
                    Report(*arrival.entry, arrival.statement,
                           "the arrival \"" + U8(arrival.chip) + "\" in \"" + U8(arrival.scene) +
                               "\" lies within a knock-back's reach of its exit \"" +
                               U8(exit.chip) + "\"");
                }
            }
        }
    }

    // True when any cell of the layer refers to the named chip's column and row.
    static bool ShowsChip(const MapModel& map, int layer, const NamedChipModel& named) {
        for (int row = 0; row < map.height; ++row) {
            for (int column = 0; column < map.width; ++column) {
                const ChipRef& chip = map.Cell(layer, column, row);
                if (chip.column == named.column && chip.row == named.row) {
                    return true;
                }
            }
        }
        return false;
    }

    // Fills events_ with every scene row, floors_ with the rows that have a floor_number, and
    // eventMaps_ from each map_name through maps_, so a scene's map is known only when Maps
    // registered that name.
    void Events() {
        Rows(u"イベントクラス定義", {u"event_class_name"},
             [this](const Entry& e, const Statement& s) {
                 const std::u16string event = *Arg(s.args, u"event_class_name");
                 events_.insert(event);
                 const std::u16string bgm = Arg(s.args, u"bgm_name").value_or(u"");
                 // An empty bgm_name means no music and is allowed.
                 if (!bgm.empty() && !music_.count(bgm)) {
                     Report(e, s, "the music \"" + U8(bgm) + "\" is not in \"BGM情報\"");
                 }
                 if (Arg(s.args, u"floor_number")) {
                     floors_.push_back({&e, s});
                 }
                 // A floor's restore hides every member its list leaves out, the player too.
                 const std::u16string party = Arg(s.args, u"generate_party_member").value_or(u"");
                 if (Arg(s.args, u"floor_number") && !party.empty()) {
                     const std::vector<std::u16string> members = SplitString(party, u"/");
                     if (std::find(members.begin(), members.end(), u"Zivoz") == members.end()) {
                         Report(e, s,
                                "the party \"" + U8(party) + "\" of a floor leaves out \"Zivoz\"");
                     }
                 }
                 const std::u16string map = Arg(s.args, u"map_name").value_or(u"");
                 if (!map.empty() && !maps_.count(map)) {
                     Report(e, s, "the map \"" + U8(map) + "\" is not in \"マップ定義\"");
                 } else if (!map.empty()) {
                     eventMaps_[event] = maps_.at(map);
                 }
             });
        // The gallery reads its map by name, not through a row of its own.
        if (auto memory = maps_.find(u"memory"); memory != maps_.end()) {
            eventMaps_[u"EventMemory"] = memory->second;
        }
        // The scenes the code itself changes to: a new game and the continue after a game over.
        if (const Entry* table = Find(u"イベントクラス定義")) {
            for (const char16_t* fixed : {u"EventOpening", u"EventMapGround"}) {
                if (!events_.count(fixed)) {
                    Report(table->file, 1,
                           "the scene \"" + U8(fixed) + "\" that the code changes to has no row");
                }
            }
        }
    }

    // The placements: every row names its scene and a chip of that scene's map; the party's rows
    // ("Heroine") need nothing more, every other row its four generate_ columns (the game skips a
    // row without them), a class the factory makes (it ends on one it cannot) and flag
    // conditions on known flags.
    void Generators() {
        Rows(u"各マップのスプライトジェネレータ登録情報",
             {u"event_class_name", u"chip_name_def", u"sprite_class_name"},
             [this](const Entry& e, const Statement& s) {
                 const std::u16string event = *Arg(s.args, u"event_class_name");
                 const std::u16string chip = *Arg(s.args, u"chip_name_def");
                 const std::u16string className = *Arg(s.args, u"sprite_class_name");
                 // The class counts as met even when the row is then reported.
                 met_.insert(className);
                 // A box hands out its item.
                 for (const std::vector<std::u16string>& pair : CommonUse::SplitTwoLevels(
                          Arg(s.args, u"special_param").value_or(u""), u"/", u" eq ")) {
                     if (pair.size() == 2 && TrimChars(pair[0], u" ") == u"item") {
                         met_.insert(TrimChars(pair[1], u" "));
                     }
                 }
                 // The gallery places its own cursor; no factory makes it.
                 const bool galleryCursor = event == u"EventMemory" && className == u"Cursor";
                 if (className != u"Heroine" && !galleryCursor) {
                     GeneratorRow(e, s, className);
                 }
                 if (className == u"EnemyLivingJam") {
                     LivingJamRow(e, s, event);
                 }
                 if (className == u"EnemyMimic") {
                     MimicRow(e, s, event);
                 }
                 // The scene and chip checks come last, so a bad class is still reported on a row
                 // whose scene is unknown.
                 if (!events_.count(event)) {
                     Report(e, s,
                            "the event \"" + U8(event) + "\" has no \"イベントクラス定義\" row");
                     return;
                 }
                 auto map = eventMaps_.find(event);
                 if (map == eventMaps_.end()) {
                     Report(e, s, "the event \"" + U8(event) + "\" has no scenario map");
                     return;
                 }
                 const std::vector<NamedChipModel>& named = map->second->namedChips;
                 if (std::none_of(named.begin(), named.end(),
                                  [&chip](const NamedChipModel& n) { return n.name == chip; })) {
                     Report(e, s,
                            "the map \"" + map->second->name + "\" has no chip named \"" +
                                U8(chip) + "\"");
                 }
             });
    }

    // Every living-jam creator starts the map's jam count at 1, so a scene holds one such row,
    // and it must not come back while its split-offs live.
    void LivingJamRow(const Entry& e, const Statement& s, const std::u16string& event) {
        // Reported only when the count reaches 2, so three rows in one scene give one report.
        if (++livingJamRows_[event] == 2) {
            Report(e, s, "a second EnemyLivingJam row in \"" + U8(event) + "\"");
        }
        if (Arg(s.args, u"generate_only_one_time").value_or(u"") != u"1") {
            Report(e, s, "the EnemyLivingJam row regenerates: generate_only_one_time must be 1");
        }
    }
    // Rows per scene, counted over the whole run.
    std::map<std::u16string, int> livingJamRows_;

    // A dying mimic puts out the first burning aura of the map, whoever lit it, so a scene
    // holds one mimic row.
    void MimicRow(const Entry& e, const Statement& s, const std::u16string& event) {
        // Like the jam rows: only the second mimic row of a scene is reported.
        if (++mimicRows_[event] == 2) {
            Report(e, s, "a second EnemyMimic row in \"" + U8(event) + "\"");
        }
    }
    std::map<std::u16string, int> mimicRows_;

    // The four generate_ columns are checked here rather than by Rows, because the party's rows
    // may leave them out.
    void GeneratorRow(const Entry& e, const Statement& s, const std::u16string& className) {
        for (const char16_t* column :
             {u"generate_rnd", u"generate_span", u"generate_type", u"generate_only_one_time"}) {
            if (!Arg(s.args, column)) {
                Report(e, s, "the row has no \"" + U8(column) + "\"");
            }
        }
        if (!input_.classes.count(className)) {
            Report(e, s, "unknown class \"" + U8(className) + "\"");
        }
        // An enemy without its row never enters the stage.
        if (EnemyActions(className) && !Column(u"敵情報", u"id").count(className)) {
            Report(e, s, "the enemy \"" + U8(className) + "\" has no \"敵情報\" row");
        }
        const std::u16string conditions = Arg(s.args, u"generate_flag_case").value_or(u"");
        if (conditions.empty()) {
            return;
        }
        // Every piece between " and " must split into exactly two parts, and its flag must be in
        // the flag table; the value is not checked.
        for (const std::vector<std::u16string>& pair :
             CommonUse::SplitTwoLevels(conditions, u" and ", u" eq ")) {
            if (pair.size() != 2) {
                Report(e, s, "generate_flag_case \"" + U8(conditions) + "\" is not flag eq value");
            } else if (!IsFlag(pair[0])) {
                Report(e, s, "unknown flag \"" + U8(pair[0]) + "\"");
            }
        }
    }

    // The walls and blocks show image floor − 1 of their pictures: a floor needs that image, and
    // floor 0 has none, so there the wall would neither show nor block.
    void FloorPictures() {
        // The animations of the character "block" that each class draws; rows of any other class
        // are not checked here.
        static const std::map<std::u16string, std::vector<const char16_t*>> kPictures = {
            {u"BreakableBlock", {u"壊せる壁", u"破片"}},
            {u"EnemyFallingBlock", {u"ブロック", u"破片"}},
            {u"EnemyFlyingBlock", {u"ブロック"}},
        };
        // Floor numbers by scene, read with atoi, so a missing or non-numeric floor_number gives
        // 0.
        std::map<std::u16string, int> floors;
        Rows(u"イベントクラス定義", {u"event_class_name"},
             [&floors](const Entry&, const Statement& s) {
                 const std::u16string floor = Arg(s.args, u"floor_number").value_or(u"0");
                 floors[*Arg(s.args, u"event_class_name")] = std::atoi(U8(floor).c_str());
             });
        Rows(u"各マップのスプライトジェネレータ登録情報",
             {u"event_class_name", u"chip_name_def", u"sprite_class_name"},
             [&](const Entry& e, const Statement& s) {
                 auto pictures = kPictures.find(*Arg(s.args, u"sprite_class_name"));
                 auto floor = floors.find(*Arg(s.args, u"event_class_name"));
                 if (pictures == kPictures.end() || floor == floors.end()) {
                     return;
                 }
                 // Floor 0, or below it, has no image index to draw.
                 if (floor->second < 1) {
                     Report(e, s,
                            U8(pictures->first) + " is placed on floor " +
                                std::to_string(floor->second) + ", which has no picture of it");
                     return;
                 }
                 // A missing "block" is reported with the code's own animations.
                 auto block = characters_.find(u"block");
                 if (block == characters_.end()) {
                     return;
                 }
                 for (const char16_t* animation : pictures->second) {
                     const AnimationModel* anim = block->second->Find(animation);
                     // Floor n draws image n − 1, so it needs at least n frames: floor 3 needs
                     // three frames to have image 2.
                     if (!anim || anim->frames.size() < static_cast<size_t>(floor->second)) {
                         Report(e, s,
                                "\"" + U8(animation) + "\" of \"block\" has no image " +
                                    std::to_string(floor->second - 1) + " for floor " +
                                    std::to_string(floor->second));
                     }
                 }
             });
    }

    // A lift turns on the placement layer's "ブロックターン位置" cells: without one it leaves the
    // shaft for good, and a turn cell right above another would turn it back at once.
    void LiftTurns() {
        // Only lift rows of a scene with a known map are checked.
        const std::u16string turn = u"ブロックターン位置";
        Rows(u"各マップのスプライトジェネレータ登録情報",
             {u"event_class_name", u"chip_name_def", u"sprite_class_name"},
             [&](const Entry& e, const Statement& s) {
                 if (*Arg(s.args, u"sprite_class_name") != u"EnemyFlyingBlock") {
                     return;
                 }
                 auto map = eventMaps_.find(*Arg(s.args, u"event_class_name"));
                 if (map == eventMaps_.end()) {
                     return;
                 }
                 const MapModel& m = *map->second;
                 const auto named =
                     std::find_if(m.namedChips.begin(), m.namedChips.end(),
                                  [&turn](const NamedChipModel& n) { return n.name == turn; });
                 // isTurn runs only inside the loop, whose condition first makes sure the turn
                 // chip exists, so named can be read there.
                 const auto isTurn = [&](int column, int row) {
                     const ChipRef& chip = m.Cell(4, column, row);
                     return chip.column == named->column && chip.row == named->row;
                 };
                 int cells = 0;
                 for (int row = 0; m.layers > 4 && named != m.namedChips.end() && row < m.height;
                      ++row) {
                     for (int column = 0; column < m.width; ++column) {
                         if (!isTurn(column, row)) {
                             continue;
                         }
                         ++cells;
                         // Only vertical neighbours are reported; turn cells side by side are
                         // allowed.
                         if (row + 1 < m.height && isTurn(column, row + 1)) {
                             Report(e, s,
                                    "the map \"" + m.name + "\" has \"" + U8(turn) +
                                        "\" cells one above the other at column " +
                                        std::to_string(column) + ", rows " + std::to_string(row) +
                                        " and " + std::to_string(row + 1));
                         }
                     }
                 }
                 // Also reached when the map has no chip with the turn name or fewer than 5
                 // layers, since the loop then never runs.
                 if (cells == 0) {
                     Report(e, s,
                            "the map \"" + m.name + "\" has no \"" + U8(turn) +
                                "\" cell to turn the lift");
                 }
             });
    }

    // The game skips an item row without its required columns, ends on an unknown id and on an
    // icon that "item" lacks; of two rows with one id only the first is ever found.
    void Items() {
        // appraised keeps, for each after_appraised target, the first row that names it. Targets
        // are checked after the whole table, so a row may name an item defined further down.
        std::map<std::u16string, const Statement*> appraised;
        const Entry* table = nullptr;
        Rows(
            u"アイテム一覧", {std::begin(kRequiredItemColumns), std::end(kRequiredItemColumns)},
            [this, &appraised, &table](const Entry& e, const Statement& s) {
                table = &e;
                const std::u16string id = *Arg(s.args, u"id");
                if (!items_.insert(id).second) {
                    Report(e, s, "a second row of the item \"" + U8(id) + "\"");
                }
                // image_name must be an animation of the registered character "item".
                Animation(e.file, s.line, u"item", *Arg(s.args, u"image_name"), false);
                if (auto next = Arg(s.args, u"after_appraised"); next && !next->empty()) {
                    appraised.emplace(*next, &s);
                    met_.insert(*next);
                }
            },
            u"#item");
        for (const auto& [id, s] : appraised) {
            if (!items_.count(id)) {
                // table was set by the first row that reached the callback, which a non-empty
                // appraised implies.
                Report(*table, *s, "after_appraised names no item \"" + U8(id) + "\"");
            }
        }
        Rows(
            u"初期所持アイテム", {u"id"},
            [this](const Entry& e, const Statement& s) {
                const std::u16string id = *Arg(s.args, u"id");
                met_.insert(id);
                if (!items_.count(id)) {
                    Report(e, s, "unknown item \"" + U8(id) + "\"");
                }
            },
            u"#item");
        // A shop leaves a good it cannot make off its shelf, and shows only the four shops.
        Rows(
            u"ショップ品揃え", {u"shop_name", u"item_name"},
            [this](const Entry& e, const Statement& s) {
                const std::u16string id = *Arg(s.args, u"item_name");
                met_.insert(id);
                if (!items_.count(id)) {
                    Report(e, s, "unknown item \"" + U8(id) + "\"");
                }
                const std::u16string shop = *Arg(s.args, u"shop_name");
                if (shop != u"武器・防具屋" && shop != u"雑貨屋" && shop != u"食料品店" &&
                    shop != u"宿屋") {
                    Report(e, s, "no shop is named \"" + U8(shop) + "\"");
                }
            },
            u"#item");
    }

    // The game skips an enemy row or a battle-command row that is not valid data; of two rows
    // with one id only the first is ever found. The trap box bites with "TrapTreasure"'s power.
    void Enemies() {
        // Each row must pass ReadEnemyInfo, and its error is reported as given. Rows requires no
        // columns here, since ReadEnemyInfo decides what a row needs.
        std::set<std::u16string> ids;
        Rows(u"敵情報", {}, [this, &ids](const Entry& e, const Statement& s) {
            // ReadEnemyInfo works on a copy, so the statement's args stay as they were read.
            ParamMap row = s.args;
            EnemyInfo info;
            std::u16string error;
            if (!ReadEnemyInfo(row, info, error)) {
                Report(e, s, U8(error));
                return;
            }
            if (!ids.insert(info.id).second) {
                Report(e, s, "a second row of the enemy \"" + U8(info.id) + "\"");
            }
            met_.insert(info.dropItemId);
            // An empty dropItemId means no drop and is not looked up among the items.
            if (!info.dropItemId.empty() && !items_.count(info.dropItemId)) {
                Report(e, s, "item_drop names no item \"" + U8(info.dropItemId) + "\"");
            }
            const std::u16string commands = Arg(s.args, u"battle_cmd_key_name").value_or(u"");
            if (!commands.empty()) {
                BattleCommands(e, s, commands, info);
            }
        });
        // TrapTreasure is asked for only when the enemy table exists.
        if (const Entry* table = Find(u"敵情報"); table && !ids.count(u"TrapTreasure")) {
            Report(table->file, 0, "no row of the enemy \"TrapTreasure\"");
        }
    }

    // The code's registered battle actions for the class, or null when it has none; the first
    // registration wins.
    const BattleActionUse* EnemyActions(const std::u16string& className) const {
        const auto found = std::find_if(
            input_.battleActions.begin(), input_.battleActions.end(),
            [&className](const BattleActionUse& use) { return use.enemyClass == className; });
        return found == input_.battleActions.end() ? nullptr : &*found;
    }

    // A table of the enemy's: its rows are valid, name only actions the class knows, and leave
    // every action the class never leaves by itself.
    void BattleCommands(const Entry& e, const Statement& s, const std::u16string& name,
                        const EnemyInfo& info) {
        // The table is looked up in the battle store only. Each "#define" row must pass
        // ReadBattleCommand with the enemy's hp, and left collects every row's nowAction.
        const auto table = std::find_if(battle_.begin(), battle_.end(),
                                        [&name](const Entry& b) { return b.name == name; });
        if (table == battle_.end()) {
            Report(e, s, "battle_cmd_key_name names no table \"" + U8(name) + "\"");
            return;
        }
        const BattleActionUse* known = EnemyActions(info.id);
        std::set<std::u16string> left;
        for (const Statement& row : table->statements) {
            if (!row.converted || row.command != u"#define") {
                continue;
            }
            ParamMap args = row.args;
            BattleCommand command;
            std::u16string error;
            if (!ReadBattleCommand(args, info.hp, command, error)) {
                Report(*table, row, U8(error));
                continue;
            }
            left.insert(command.nowAction);
            // Without registered actions for the class, neither the action names nor needExit can
            // be checked.
            if (!known) {
                continue;
            }
            // The row's own action and each action it may go on to must be actions of the class.
            std::vector<std::u16string> named = command.nextActions;
            named.insert(named.begin(), command.nowAction);
            for (const std::u16string& action : named) {
                if (std::find(known->actions.begin(), known->actions.end(), action) ==
                    known->actions.end()) {
                    Report(*table, row,
                           "\"" + U8(action) + "\" is not an action of " + U8(info.id));
                }
            }
        }
        if (!known) {
            return;
        }
        // Each action the class never leaves by itself needs a row whose nowAction it is.
        for (const std::u16string& action : known->needExit) {
            if (!left.count(action)) {
                Report(table->file, 0,
                       "no row leaves \"" + U8(action) + "\", which " + U8(info.id) +
                           " never leaves by itself");
            }
        }
    }

    // The frame flags the code waits for: on the last image, or on some image.
    void FrameFlags() {
        // kAnyImage accepts the flag on any image; any other value looks only at the last entry of
        // the animation's flags.
        for (const FrameFlagNeed& need : input_.frameFlags) {
            auto it = characters_.find(need.character);
            if (it == characters_.end()) {
                continue; // reported with the animations
            }
            const AnimationModel* anim = it->second->Find(need.animation);
            // An animation that is missing or has no frame flags at all is skipped here.
            if (!anim || anim->flags.empty()) {
                continue;
            }
            const bool found = need.image == FrameFlagNeed::kAnyImage
                                   ? std::find(anim->flags.begin(), anim->flags.end(), need.flag) !=
                                         anim->flags.end()
                                   : anim->flags.back() == need.flag;
            if (!found) {
                Report(CharaFile(*it->second), anim->line,
                       "\"" + U8(need.animation) + "\" needs frame flag " +
                           std::to_string(need.flag) +
                           (need.image == FrameFlagNeed::kAnyImage ? " on some image"
                                                                   : " on its last image"));
            }
        }
    }

    // The scripts the code starts: their key and label exist; a script run on the player ends
    // her event with "#exit", one an enemy runs on itself holds none.
    void CodeScripts() {
        // kSelfAction scripts live in the battle store; the others are looked up in the common
        // store.
        for (const ScriptUse& use : input_.scripts) {
            const Entry* entry =
                use.runner == ScriptUse::kSelfAction ? FindBattle(use.key) : Find(use.key);
            if (!entry) {
                Report((input_.content / "scripts").string(), 0,
                       "no script entry \"" + U8(use.key) + "\" (started by the game's code)");
                continue;
            }
            const auto start =
                std::find_if(entry->statements.begin(), entry->statements.end(),
                             [&use](const Statement& s) { return s.text == use.label; });
            if (start == entry->statements.end()) {
                Report(entry->file, 0,
                       "no label \"" + U8(use.label) + "\" in \"" + U8(use.key) +
                           "\" (started by the game's code)");
                continue;
            }
            bool exits = false;
            // A label's script runs until the next statement starting with "*", so "#exit" is
            // searched only up to there: "*a", "#msg", "#exit", "*b" gives exits true for "*a".
            for (auto s = start + 1; s != entry->statements.end() && !s->text.starts_with(u"*");
                 ++s) {
                exits = exits || (s->converted && s->command == u"#exit");
            }
            if (use.runner == ScriptUse::kPlayer && !exits) {
                Report(entry->file, start->line,
                       "\"" + U8(use.label) + "\" runs on the player and never reaches \"#exit\"");
            } else if (use.runner == ScriptUse::kSelf && exits) {
                Report(entry->file, start->line,
                       "\"" + U8(use.label) +
                           "\" runs on the enemy itself; its \"#exit\" would restart it");
            }
            // A kSelfAction script needs an "#exit" as well, to hand the enemy back.
            if (use.runner == ScriptUse::kSelfAction && !exits) {
                Report(entry->file, start->line,
                       "\"" + U8(use.label) + "\" never returns the enemy with \"#exit\"");
            }
            // kPlayerLeaving also accepts "#next_event" in place of "#exit".
            if (use.runner == ScriptUse::kPlayerLeaving) {
                bool leaves = false;
                for (auto s = start + 1; s != entry->statements.end() && !s->text.starts_with(u"*");
                     ++s) {
                    leaves = leaves || (s->converted &&
                                        (s->command == u"#exit" || s->command == u"#next_event"));
                }
                if (!leaves) {
                    Report(entry->file, start->line,
                           "\"" + U8(use.label) +
                               "\" runs on the player and reaches neither \"#exit\" nor "
                               "\"#next_event\"");
                }
            }
            // The code sets this variable after StartEvent has fetched the first statement.
            if (!use.lateVariable.empty() && start + 1 != entry->statements.end() &&
                !(start + 1)->text.starts_with(u"*") &&
                (start + 1)->text.find(u"$" + use.lateVariable + u"$") != std::u16string::npos) {
                Report(entry->file, (start + 1)->line,
                       "\"$" + U8(use.lateVariable) +
                           "$\" is set only after the first statement "
                           "of \"" +
                           U8(use.label) + "\" has been read");
            }
        }
    }

    // The game skips a gallery row without its required columns and ends on an unknown flag;
    // a chip the gallery map lacks leaves the entry without its mesh.
    void Gallery() {
        // The gallery's map comes from eventMaps_, which Events fills from the map "memory".
        const MapModel* map =
            eventMaps_.count(u"EventMemory") ? eventMaps_.at(u"EventMemory") : nullptr;
        Rows(u"回想情報",
             {u"start_sprite_direction", u"gallery_flag_name", u"generate_party_member",
              u"description", u"chip_def_name"},
             [this, map](const Entry& e, const Statement& s) {
                 const std::u16string flag = *Arg(s.args, u"gallery_flag_name");
                 if (!IsFlag(flag)) {
                     Report(e, s, "unknown flag \"" + U8(flag) + "\"");
                 }
                 const std::u16string chip = *Arg(s.args, u"chip_def_name");
                 if (!map) {
                     Report(e, s, "the gallery has no map \"memory\"");
                 } else if (std::none_of(
                                map->namedChips.begin(), map->namedChips.end(),
                                [&chip](const NamedChipModel& n) { return n.name == chip; })) {
                     Report(e, s, "the map \"memory\" has no chip named \"" + U8(chip) + "\"");
                 }
             });
    }

    // Every scene a change reaches needs its row, except the menu scenes, which read their own.
    bool IsReachableScene(const std::u16string& event) const {
        static const std::set<std::u16string> kMenuScenes = {u"EventTitle", u"EventMemory",
                                                             u"EventSoundTest"};
        // A scene named by a variable is set by the code that starts the script.
        if (event.find(u'$') != std::u16string::npos) {
            return true;
        }
        return events_.count(event) || kMenuScenes.count(event);
    }

    // Checks a reference to a label of a script entry (the own entry when key is null).
    void Label(const Entry& entry, const Statement& s, const std::optional<std::u16string>& key,
               const std::optional<std::u16string>& label) {
        // Without a label there is nothing to check; a key is looked up only in the common store.
        if (!label) {
            return;
        }
        const Entry* target = key ? Find(*key) : &entry;
        if (!target) {
            Report(entry, s, "no script entry \"" + U8(*key) + "\"");
        } else if (!target->HasLabel(*label)) {
            Report(entry, s, "no label \"" + U8(*label) + "\" in \"" + U8(target->name) + "\"");
        }
    }

    // A script-form window runs its script from the store of the script that opens it: an
    // enemy's action script of the battle store can show only the battle store's messages.
    void WindowScript(const Entry& entry, const Statement& s, const std::u16string& key,
                      const std::optional<std::u16string>& label) {
        // Whether entry lies inside battle_, judged by its address in the vector's storage.
        // battle_ is not resized after the constructor, so the addresses hold.
        const bool battle =
            !battle_.empty() && &entry >= &battle_.front() && &entry <= &battle_.back();
        const Entry* target = battle ? FindBattle(key) : Find(key);
        if (!target) {
            Report(entry, s,
                   std::string("the window reads the ") + (battle ? "battle" : "common") +
                       " store, which has no script entry \"" + U8(key) + "\"");
        } else if (label && !target->HasLabel(*label)) {
            Report(entry, s, "no label \"" + U8(*label) + "\" in \"" + U8(target->name) + "\"");
        }
    }

    // Checks each converted statement of a script entry by its command. Every command seen goes
    // into commands_ for ClassesMet, and labels given without a key are looked up in the same
    // entry.
    void Script(const Entry& entry) {
        for (const Statement& s : entry.statements) {
            if (!s.converted) {
                continue;
            }
            const std::u16string& c = s.command;
            auto arg = [&s](const char16_t* name) { return Arg(s.args, name); };
            commands_.insert(c);
            // The class a statement makes, changes to or hands out is met.
            static const std::map<std::u16string, const char16_t*> kMadeBy = {
                {u"#generate_sprite", u"class_name"},
                {u"#add_party_member", u"class_name"},
                {u"#next_event", u"event_name"},
                {u"#add_item", u"item_class_name"}};
            if (auto made = kMadeBy.find(c); made != kMadeBy.end()) {
                // A statement without that column adds an empty name to met_.
                met_.insert(arg(made->second).value_or(u""));
            }
            if (c == u"#set_flag") {
                if (auto flag = arg(u"flag_name"); !flag || !IsFlag(*flag)) {
                    Report(entry, s, "unknown flag \"" + U8(flag.value_or(u"")) + "\"");
                }
            } else if (c == u"#play_se" || c == u"#stop_se") {
                if (auto se = arg(u"se_name"); !se || !effects_.count(*se)) {
                    Report(entry, s, "unknown sound effect \"" + U8(se.value_or(u"")) + "\"");
                }
            } else if (c == u"#label_jump" || c == u"#event_jump") {
                // The missing label is reported here, since Label does nothing without one.
                if (!arg(u"label")) {
                    Report(entry, s, U8(c) + " without a label");
                }
                Label(entry, s, std::nullopt, arg(u"label"));
            } else if (c == u"#rnd_jump") {
                // "50 eq a/50 eq b" checks the labels "a" and "b", the trimmed text after each "
                // eq ".
                for (const std::u16string& item : SplitString(arg(u"case").value_or(u""), u"/")) {
                    const size_t eq = item.find(u" eq ");
                    if (eq != std::u16string::npos) {
                        Label(entry, s, std::nullopt, TrimChars(item.substr(eq + 4), u" \t"));
                    }
                }
            } else if (c == u"#msg") {
                Message(entry, s);
            } else if (c == u"#show_message_window") {
                if (auto key = arg(u"cmd_key_name"); key && !key->empty()) {
                    WindowScript(entry, s, *key, arg(u"cmd_label_name"));
                }
            } else if (c == u"#next_event" || c == u"#previous_event") {
                if (auto key = arg(u"start_cmd_key_name"); key && !key->empty()) {
                    Label(entry, s, key, arg(u"start_cmd_label_name"));
                }
                if (auto event = arg(u"event_name"); event && !IsReachableScene(*event)) {
                    Report(entry, s,
                           "the event \"" + U8(*event) + "\" has no \"イベントクラス定義\" row");
                }
            } else if (c == u"#add_item" || c == u"#remove_item" || c == u"#item_exists") {
                if (auto id = arg(u"item_class_name"); !id || !items_.count(*id)) {
                    Report(entry, s, "unknown item \"" + U8(id.value_or(u"")) + "\"");
                }
            } else if (c == u"#add_party_member" || c == u"#remove_party_member") {
                if (auto name = arg(u"class_name"); !name || !input_.classes.count(*name)) {
                    Report(entry, s, "unknown class \"" + U8(name.value_or(u"")) + "\"");
                }
            }
        }
    }

    // type must be "ok" or "yes/no", and a yes/no message needs both branch labels in the same
    // entry. A face needs its animation on a registered character.
    void Message(const Entry& entry, const Statement& s) {
        auto arg = [&s](const char16_t* name) { return Arg(s.args, name); };
        if (!arg(u"value")) {
            Report(entry, s, "a \"#msg\" without \"value\"");
        }
        const std::optional<std::u16string> type = arg(u"type");
        if (!type) {
            Report(entry, s, "a \"#msg\" without \"type\" (ok or yes/no)");
        } else if (*type == u"yes/no") {
            for (const char16_t* branch : {u"select_yes", u"select_no"}) {
                if (!arg(branch)) {
                    Report(entry, s, "a yes/no \"#msg\" without \"" + U8(branch) + "\"");
                }
                Label(entry, s, std::nullopt, arg(branch));
            }
        } else if (*type != u"ok") {
            Report(entry, s, "a \"#msg\" of type \"" + U8(*type) + "\" waits for nothing");
        }
        if (auto face = arg(u"face_character_name")) {
            auto animation = arg(u"face_animation_name");
            if (!animation) {
                Report(entry, s, "a face without \"face_animation_name\"");
            } else {
                Animation(entry.file, s.line, *face, *animation, false);
            }
        }
    }

    // Whether the registered character holds the animation (and, for touching, the geometry).
    void Animation(const std::string& file, int line, const std::u16string& character,
                   const std::u16string& animation, bool touching) {
        // The character must be registered through characters_, and the animation found by name in
        // its model. When touching, each frame's definition needs a non-empty body rectangle with
        // flag bit 1 or a non-empty attack rectangle with flag bit 2; flags 1 with only empty body
        // rectangles fails.
        auto it = characters_.find(character);
        if (it == characters_.end()) {
            Report(file, line,
                   "the character \"" + U8(character) +
                       "\" is not in \"スプライトキャラクタ情報定義\"");
            return;
        }
        const CharacterModel& model = *it->second;
        const AnimationModel* anim = model.Find(animation);
        if (!anim) {
            Report(CharaFile(model), 0,
                   "no animation \"" + U8(animation) + "\" (named by " + file + ")");
            return;
        }
        if (!touching) {
            return;
        }
        for (int16_t number : anim->frames) {
            const DefinitionModel& def = model.definitions[static_cast<size_t>(number)];
            const bool body =
                (def.flags & 1) && std::any_of(def.body.begin(), def.body.end(),
                                               [](const Rect& r) { return !r.Empty(); });
            const bool attack =
                (def.flags & 2) && std::any_of(def.attack.begin(), def.attack.end(),
                                               [](const Rect& r) { return !r.Empty(); });
            if (!body && !attack) {
                Report(CharaFile(model), def.line,
                       "\"" + U8(animation) +
                           "\" is used for touching but has no rectangle with its flag bit");
            }
        }
    }

    std::string CharaFile(const CharacterModel& model) const {
        return (input_.content / "chara" / (model.name + ".chara")).string();
    }

    void CodeAnimations() {
        for (const AnimationUse& use : input_.animations) {
            Animation("the game's code", 0, use.character, use.animation, use.touching);
        }
    }

    // A statement without an argument its command cannot go without is skipped by the game
    // (ScriptArguments), so the data may not hold one.
    void RequiredArguments() {
        // Only the script entries of the common store are checked; FirstMissing returns an empty
        // string when nothing is missing.
        for (const Entry& entry : common_) {
            if (!entry.script) {
                continue;
            }
            for (const Statement& s : entry.statements) {
                if (!s.converted) {
                    continue;
                }
                if (const std::u16string missing = ScriptArguments::FirstMissing(s.command, s.args);
                    !missing.empty()) {
                    Report(entry, s, "\"" + U8(s.command) + "\" without \"" + U8(missing) + "\"");
                }
            }
        }
    }

    // Every class the factory registers is met: placed by a generator row, made, changed to or
    // handed out by a script, an item the data hands out, a map exit's scene, made by the code
    // (or by a script command the data uses), or one that only the test slots reach.
    void ClassesMet() {
        // A code use without a command meets its class in every case; one tied to a command meets
        // it only when some script uses that command.
        static const std::set<std::u16string> kSlotOnly = {
            u"Sophie", u"EventMapGround_Leak", u"ItemTestItemPMem1", u"ItemTestItemPMem2"};
        for (const ClassUse& use : input_.classUses) {
            if (use.command.empty() || commands_.count(use.command)) {
                met_.insert(use.className);
            }
        }
        for (const std::u16string& name : input_.classes) {
            if (!met_.count(name) && !kSlotOnly.count(name)) {
                Report(input_.content.string(), 0,
                       "nothing meets the class \"" + U8(name) +
                           "\": no generator row, script, item handed out, map exit or code "
                           "makes it");
            }
        }
    }

    // The option and key-configuration scenes draw on the "blank" map (the game ends without its
    // row), and each line of the key charts has a picture for each of its codes.
    void MenuScenes() {
        if (!maps_.count(kMenuMapName)) {
            Report((input_.content / "tables" / "マップ定義").string(), 0,
                   "no row \"" + U8(kMenuMapName) + "\" for the menu scenes");
        }
        // Without the "key_conf" character the charts cannot be checked.
        auto character = characters_.find(u"key_conf");
        if (character == characters_.end()) {
            return;
        }
        // Each chart line's animation needs exactly one image per key code; a line whose animation
        // is missing is not reported here.
        for (auto chart : {EventKeyConfig::KeyboardChart(), EventKeyConfig::JoypadChart()}) {
            for (const EventKeyConfig::ChartLine& line : chart) {
                const AnimationModel* anim = character->second->Find(line.animation);
                if (anim && anim->frames.size() != line.codes.size()) {
                    Report(CharaFile(*character->second), 0,
                           "the chart line \"" + U8(line.animation) + "\" has " +
                               std::to_string(anim->frames.size()) + " images for " +
                               std::to_string(line.codes.size()) + " keys");
                }
            }
        }
    }

    // The save question's callback gets no exit code from an "#exit" without "return", and the
    // scene would wait for ever; an ending caption's parameters are split at "/" and "eq".
    void Ending() {
        // Only this entry's "#exit" statements must carry "return".
        if (const Entry* entry = Find(u"エンディング_イベント_メッセージ一覧")) {
            for (const Statement& s : entry->statements) {
                if (s.converted && s.command == u"#exit" && !Arg(s.args, u"return")) {
                    Report(*entry, s,
                           "an \"#exit\" without \"return\": the save question waits for ever");
                }
            }
        }
        static const std::set<std::u16string> kCaptionParams = {u"message", u"trace_sprite",
                                                                u"adjust_x", u"adjust_y"};
        for (const Entry& entry : common_) {
            if (!entry.script) {
                continue;
            }
            for (const Statement& s : entry.statements) {
                if (!s.converted || s.command != u"#generate_sprite" ||
                    Arg(s.args, u"class_name").value_or(u"") != u"EndingMessage") {
                    continue;
                }
                for (const std::u16string& item :
                     SplitString(Arg(s.args, u"params").value_or(u""), u"/")) {
                    // The search is for "eq" without spaces, and it must occur exactly once after
                    // a known name: "message eq Hello" passes, but "message eq a eq b", "message
                    // eq sequel" and "color eq red" fail.
                    const size_t eq = item.find(u"eq");
                    const bool one = eq != std::u16string::npos &&
                                     item.find(u"eq", eq + 2) == std::u16string::npos;
                    if (!one || !kCaptionParams.count(TrimChars(item.substr(0, eq), u" \t"))) {
                        Report(entry, s,
                               "an EndingMessage caption or parameter holds \"/\" or "
                               "\"eq\": \"" +
                                   U8(item) + "\"");
                    }
                }
            }
        }
    }

    const CheckInput& input_;
    const ContentModels& models_;
    std::vector<Entry> common_;
    std::vector<Entry> battle_;
    std::vector<std::string> problems_;
    // Flag names in table order; a name's index is its flag number.
    std::vector<std::u16string> flags_;
    std::set<std::u16string> effects_, music_, events_, items_;
    // The classes the data meets, and every script command it uses.
    std::set<std::u16string> met_, commands_;
    std::map<std::u16string, const MapModel*> maps_;      // by map_name
    std::map<std::u16string, const MapModel*> eventMaps_; // by event_class_name
    struct MapRow {
        const Entry* entry;
        Statement statement;
        WorldRect area;
    };
    std::map<std::u16string, MapRow> mapRows_; // by map_name, the rows with a movable_area
    // def_name to its parsed character; filled by Characters.
    std::map<std::u16string, const CharacterModel*> characters_;
    // The rows of the floors and boss rooms (a floor_number), where each needs its way up.
    std::vector<std::pair<const Entry*, Statement>> floors_;
};

// Parses every source of the folder with the extension into models, by file stem.
template <class Model>
void LoadSources(const fs::path& folder, const char* extension,
                 bool (*parse)(std::string_view, const std::string&, Model&, std::string&),
                 std::map<std::string, Model>& models, std::vector<std::string>& errors,
                 std::map<std::string, std::pair<std::string, Model>>* cache) {
    // A cached model is reused only when the file's text equals the text it was parsed from;
    // otherwise the file is parsed again and the cache updated. A failed parse is reported and
    // leaves the cache as it was.
    for (const fs::path& file : FilesOf(folder, extension)) {
        const std::optional<std::string> text = ReadSourceText(file);
        Model model;
        std::string error;
        if (!text) {
            errors.push_back(file.string() + ": cannot be read");
            continue;
        }
        if (cache) {
            auto it = cache->find(file.string());
            if (it != cache->end() && it->second.first == *text) {
                // Models are keyed by the name the parser gave, so two sources with one name keep
                // the one read later.
                models[it->second.second.name] = it->second.second;
                continue;
            }
        }
        if (parse(*text, file.stem().string(), model, error)) {
            if (cache) {
                (*cache)[file.string()] = {*text, model};
            }
            models[model.name] = std::move(model);
        } else {
            errors.push_back(FileError(file, error));
        }
    }
}

} // namespace

// The game's path for a character's file; ModelMaking compares the tables' file_path values with
// it.
std::string CharacterFileName(const std::string& name) {
    return "data\\chara\\" + name + ".flci";
}

std::string MapFileName(const std::string& name) {
    return "data\\" + name + ".mpda";
}

// Loads characters, then maps, then the "folder/stem" name of every file in each subfolder of
// sound/, which SoundExists matches. The result counts only errors added by this call, not ones
// already in the vector.
bool LoadModels(const fs::path& content, ContentModels& models, std::vector<std::string>& errors,
                ModelCache* cache) {
    const size_t before = errors.size();
    LoadSources(content / "chara", ".chara", ParseCharacter, models.characters, errors,
                cache ? &cache->characters : nullptr);
    LoadSources(content / "maps", ".map", ParseMap, models.maps, errors,
                cache ? &cache->maps : nullptr);
    std::error_code ec;
    if (fs::is_directory(content / "sound", ec)) {
        for (const auto& folder : fs::directory_iterator(content / "sound", ec)) {
            if (!folder.is_directory()) {
                continue;
            }
            // A file of any extension counts as a sound source here.
            for (const auto& file : fs::directory_iterator(folder.path(), ec)) {
                models.sounds.insert(folder.path().filename().string() + "/" +
                                     file.path().stem().string());
            }
        }
    }
    return errors.size() == before;
}

std::vector<std::string> CheckContent(const CheckInput& input) {
    return Checker(input).Run();
}

// Takes from the linked game code its registered classes and its uses of animations, battle
// actions, frame flags, scripts and classes, then checks the content against them.
std::vector<std::string> CheckContent(const fs::path& content, const ContentModels& models) {
    // Naming the game's entry links all the game does (and every creatable class through the
    // registry), and with it every registration of the animations the code names.
    static int (*const volatile gameEntry)() = &WinMain;
    (void)gameEntry;
    CheckInput input{content, &models, {}, {}, {}, {}, {}, {}};
    // The registry is initialised before its names are read.
    InstanceGenerator::Initialize();
    for (const auto& [name, entry] : InstanceGenerator::Registered()) {
        input.classes.insert(name);
    }
    input.animations = AnimationUses::All();
    input.battleActions = BattleActions::All();
    input.frameFlags = FrameFlagNeeds::All();
    input.scripts = ScriptUses::All();
    input.classUses = ClassUses::All();
    return CheckContent(input);
}

} // namespace contentgen
