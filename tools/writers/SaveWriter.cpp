/*
 * Turns the save-slot text source into a SaveSlotRecord and then into a slot file. Each source
 * line goes through a fresh LineParser that fills one SaveSource, and member directives apply to
 * the newest member. The three tables are read from the source's folder only after every line has
 * parsed. CheckSource then tests names, indexes and counts against them and fills in class speeds.
 * ParseSaveText maps flag names to their row numbers, builds each member's record and takes the
 * summary from the first member, and CompileSaveText writes the finished record as the game's save
 * bytes.
 */
#include "SaveWriter.h"

#include "Encoding.h"
#include "GameFiles.h"
#include "TextSource.h"
#include "base/WideFormat.h"
#include "characters/CharacterRecord.h"
#include "data/GameFlagDef.h"
#include "framework/SaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace writers {
namespace {

using Row = std::map<std::string, std::string>;

// The walking and jumping speeds each party class asks for at a new game.
const std::map<std::string, std::pair<double, double>> kClassSpeeds = {
    {"Zivoz", {5.0, 10.0}},
    {"Brigitte", {1.0, 1.0}},
};

// The rows of one statement kind of a table file, in order: "//" lines are comments,
// statements end with two backslashes and hold name\=value pairs after "COMMAND\:".
std::optional<std::vector<Row>> ReadTableRows(const std::filesystem::path& file,
                                              std::string_view command) {
    // A missing or unreadable table makes the whole read return nothing, which LoadTables turns
    // into one error naming all three tables.
    const std::optional<std::string> text = ReadSourceText(file);
    if (!text) {
        return std::nullopt;
    }
    // Rows never span lines; a line's own spaces belong to its values.
    std::string body;
    // Each kept line loses its leading blanks and its trailing CR and spaces, then is appended
    // with nothing between, so the statement and pair separators are searched in one joined
    // string; comment and blank lines add nothing.
    size_t start = 0;
    while (start < text->size()) {
        size_t end = text->find('\n', start);
        end = end == std::string::npos ? text->size() : end;
        std::string_view line(text->data() + start, end - start);
        const size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string_view::npos && !line.substr(first).starts_with("//")) {
            // Only trailing CR and spaces are removed here, so a trailing tab stays as part of the
            // last value.
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
                line.remove_suffix(1);
            }
            body += line.substr(first);
        }
        // end + 1 goes past the text after a last line that has no newline, which ends the loop.
        start = end + 1;
    }
    // Splits at every occurrence of separator and always returns at least one part, so text
    // without the separator comes back whole and a trailing separator leaves an empty last part.
    auto split = [](std::string_view s, std::string_view separator) {
        std::vector<std::string_view> parts;
        size_t start = 0;
        for (size_t cut; (cut = s.find(separator, start)) != std::string_view::npos;
             start = cut + separator.size()) {
            parts.push_back(s.substr(start, cut - start));
        }
        parts.push_back(s.substr(start));
        return parts;
    };
    std::vector<Row> rows;
    const std::string head = std::string(command) + "\\:";
    for (std::string_view statement : split(body, "\\\\")) {
        if (!statement.starts_with(head)) {
            continue;
        }
        Row row;
        // A pair without \= is dropped, and map::emplace keeps the first value when a key repeats
        // within one statement.
        for (std::string_view pair : split(statement.substr(head.size()), "\\,")) {
            const size_t equals = pair.find("\\=");
            if (equals != std::string_view::npos) {
                row.emplace(pair.substr(0, equals), pair.substr(equals + 2));
            }
        }
        // A statement that has the head but no usable pairs still yields an empty row, which keeps
        // row positions, and so flag numbers, in step with the file.
        rows.push_back(std::move(row));
    }
    return rows;
}

// Filled by LoadTables; CheckSource uses it to validate the source, and ParseSaveText uses it to
// turn flag names into indexes and to supply the default description.
struct Tables {
    std::vector<std::string> flagNames; // row n is flag n
    std::set<std::string> itemIds;
    std::map<std::string, std::string> sceneDescriptions; // by event class name
};

// The three tables sit under one folder with fixed file names; flags and event classes are both
// #define statements, told apart only by the file they come from.
bool LoadTables(const std::filesystem::path& folder, Tables& tables, std::string& error) {
    const auto flags = ReadTableRows(folder / "フラグ一覧", "#define");
    const auto items = ReadTableRows(folder / "アイテム一覧", "#item");
    const auto scenes = ReadTableRows(folder / "イベントクラス定義", "#define");
    if (!flags || !items || !scenes) {
        error = "the tables フラグ一覧, アイテム一覧 and イベントクラス定義 cannot be read in " +
                folder.string();
        return false;
    }
    for (const Row& row : *flags) {
        // A row without flag_name still takes its place as an empty name, so the rows after it
        // keep their numbers.
        tables.flagNames.push_back(row.contains("flag_name") ? row.at("flag_name") : "");
    }
    for (const Row& row : *items) {
        if (row.contains("id")) {
            tables.itemIds.insert(row.at("id"));
        }
    }
    for (const Row& row : *scenes) {
        if (row.contains("event_class_name")) {
            // A repeated event class name keeps the description of its last row.
            tables.sceneDescriptions[row.at("event_class_name")] =
                row.contains("description") ? row.at("description") : "";
        }
    }
    return true;
}

// One member as parsed, together with the source line numbers CheckSource needs for its messages;
// itemLines runs parallel to fields.itemIds, one line number per id.
struct MemberSource {
    int line = 0;
    CharacterRecord::CharacterRecordFields fields;
    // Set by a speeds line; while false, CheckSource copies the class's speeds from kClassSpeeds.
    bool speedsGiven = false;
    std::vector<int> itemLines;
    // Zero while no weapon or protector line has been seen.
    int weaponLine = 0, protectorLine = 0;
};

struct FlagSource {
    int line = 0;
    std::string name;
    // A flag named without =VALUE is set to 1.
    int16_t value = 1;
};

// Everything the directives collect before any table is read; description stays unset so the scene
// row's description can fill it later, and tables is relative to the source's folder.
struct SaveSource {
    std::string scene;
    int sceneLine = 0;
    std::optional<std::string> description;
    int32_t deepestFloor = 0;
    std::filesystem::path tables = "../tables";
    std::vector<FlagSource> flags;
    std::vector<MemberSource> members;
};

// Reads one directive into the source; false with the message (without the line).
class LineParser {
public:
    // ParseSaveText builds a fresh parser for each line; it holds references, so the line and the
    // source must outlive the call to Parse.
    LineParser(const SourceLine& line, SaveSource& source) : line_(line), source_(source) {}

    bool Parse(std::string& message) {
        using Handler = bool (LineParser::*)();
        // Directives that stand on their own; kMember lists the ones that fill the last member,
        // several of which share a handler that tells them apart by words[0].
        static const std::map<std::string, Handler> kTop = {
            {"scene", &LineParser::Scene},
            {"description", &LineParser::Description},
            {"deepest_floor", &LineParser::DeepestFloor},
            {"flag", &LineParser::Flag},
            {"tables", &LineParser::TablesFolder},
            {"member", &LineParser::Member},
        };
        static const std::map<std::string, Handler> kMember = {
            {"name", &LineParser::Name},
            {"level", &LineParser::Level},
            {"experience", &LineParser::Experience},
            {"hp", &LineParser::Meter},
            {"water", &LineParser::Meter},
            {"food", &LineParser::Meter},
            {"pee", &LineParser::Meter},
            {"poo", &LineParser::Meter},
            {"attack", &LineParser::Multiplier},
            {"defence", &LineParser::Multiplier},
            {"coins", &LineParser::Coins},
            {"capacity", &LineParser::Capacity},
            {"speeds", &LineParser::Speeds},
            {"position", &LineParser::Position},
            {"direction", &LineParser::Direction},
            {"items", &LineParser::Items},
            {"weapon", &LineParser::Equipped},
            {"protector", &LineParser::Equipped},
        };
        // words is never empty here, because SplitSourceLines drops lines that have no words.
        const std::string& word = line_.words[0];
        if (const auto top = kTop.find(word); top != kTop.end()) {
            // Each handler either succeeds or has set message_ through Fail before returning
            // false.
            ok_ = (this->*top->second)();
        } else if (const auto field = kMember.find(word); field != kMember.end()) {
            if (source_.members.empty()) {
                message_ = "'" + word + "' before the first member line";
                ok_ = false;
            } else {
                ok_ = (this->*field->second)();
            }
        } else {
            message_ = "unknown directive '" + word + "'";
            ok_ = false;
        }
        message = message_;
        return ok_;
    }

private:
    // Returns false so that checks can read 'condition || Fail(...)' and return at once.
    bool Fail(const std::string& message) {
        message_ = message;
        return false;
    }
    // Exactly count words after the directive (max: up to that many, at least count).
    bool Args(size_t count, size_t max, const char* usage) {
        // Example: 'speeds 5 10' has n = 2 and passes Args(2, 2, ...), while 'position 1' has n =
        // 1 and fails Args(2, 3, ...).
        const size_t n = line_.words.size() - 1;
        return (n >= count && n <= max) || Fail(std::string("usage: ") + usage);
    }
    // On failure the message is set but the empty value is still returned, so callers report
    // has_value() as their result.
    std::optional<int64_t> Int(size_t index, int64_t min, int64_t max) {
        auto value = ParseInteger(line_.words[index], min, max);
        if (!value) {
            Fail("'" + line_.words[index] + "' is not an integer from " + std::to_string(min) +
                 " to " + std::to_string(max));
        }
        return value;
    }
    // Rejects non-numbers, NaN, infinities and values below min; meter values use a min of 0 and
    // maxima a min of 1.
    std::optional<double> Real(size_t index, double min) {
        auto value = ParseReal(line_.words[index]);
        if (!value || !std::isfinite(*value) || *value < min) {
            Fail("'" + line_.words[index] + "' is not a number of at least " + std::to_string(min));
            return std::nullopt;
        }
        return value;
    }
    // Rejoins the words after the directive with single spaces, so a run of blanks in a
    // description or name shrinks to one.
    std::string Rest() const {
        std::string text;
        for (size_t i = 1; i < line_.words.size(); ++i) {
            text += (i > 1 ? " " : "") + line_.words[i];
        }
        return text;
    }
    // Called only after Parse has checked that a member exists.
    CharacterRecord::CharacterRecordFields& Fields() { return source_.members.back().fields; }
    // A name or id stored in a field of that many units.
    bool FitsUnits(const std::string& text, size_t units) {
        // Counts UTF-16 units after conversion, not UTF-8 bytes: a name of three kana is 9 bytes
        // but 3 units.
        return FromUtf8(text).size() <= units ||
               Fail("'" + text + "' is longer than " + std::to_string(units) + " units");
    }

    bool Scene() {
        if (!Args(1, 1, "scene CLASS")) {
            return false;
        }
        // A later scene line replaces an earlier one, and the same holds for description,
        // deepest_floor and tables.
        source_.scene = line_.words[1];
        // Kept so that CheckSource can name this line when the class is not in the table.
        source_.sceneLine = line_.number;
        return true;
    }
    bool Description() {
        if (!Args(1, SIZE_MAX, "description TEXT")) {
            return false;
        }
        source_.description = Rest();
        return true;
    }
    bool DeepestFloor() {
        if (!Args(1, 1, "deepest_floor N")) {
            return false;
        }
        const auto floor = Int(1, 0, INT32_MAX);
        // Failure still writes 0, but the false return stops parsing before that value is used.
        source_.deepestFloor = static_cast<int32_t>(floor.value_or(0));
        return floor.has_value();
    }
    bool Flag() {
        if (!Args(1, 1, "flag NAME[=VALUE]")) {
            return false;
        }
        const std::string& word = line_.words[1];
        const size_t equals = word.find('=');
        // substr with npos keeps the whole word as the name when there is no '='; 'DOOR=-2' gives
        // name DOOR and value -2, and '=0x10' is read as 16.
        FlagSource flag{line_.number, word.substr(0, equals), 1};
        if (equals != std::string::npos) {
            const auto value = ParseInteger(word.substr(equals + 1), INT16_MIN, INT16_MAX);
            if (!value) {
                return Fail("the flag value of '" + word + "' is not a 16-bit integer");
            }
            flag.value = static_cast<int16_t>(*value);
        }
        // Flags are kept as given, repeats included; ParseSaveText applies them in order, so the
        // last value given for a name wins.
        source_.flags.push_back(flag);
        return true;
    }
    bool TablesFolder() {
        if (!Args(1, 1, "tables FOLDER")) {
            return false;
        }
        // Replaces the default ../tables; ParseSaveText joins it to the source's folder.
        source_.tables = line_.words[1];
        return true;
    }
    bool Member() {
        if (!Args(1, 1, "member CLASS")) {
            return false;
        }
        const std::string& className = line_.words[1];
        // Each class may appear only once in the party, compared by the class as stored.
        for (const MemberSource& member : source_.members) {
            if (ToUtf8(member.fields.className) == className) {
                return Fail("the party already holds a " + className);
            }
        }
        if (!FitsUnits(className, CharacterRecord::kNameUnits)) {
            return false;
        }
        MemberSource member;
        member.line = line_.number;
        auto& f = member.fields;
        // The class also stands as the name until a name line replaces it.
        f.className = f.name = FromUtf8(className);
        // A new member's status, as the game gives it.
        f.hpMax = f.waterMax = f.foodMax = f.peeMax = f.pooMax = 100.0;
        f.hp = f.water = f.food = 100.0;
        f.capacity = 56;
        source_.members.push_back(std::move(member));
        return true;
    }
    bool Name() {
        // Names may hold spaces; Rest rejoins them before the length check.
        if (!Args(1, SIZE_MAX, "name TEXT") || !FitsUnits(Rest(), CharacterRecord::kNameUnits)) {
            return false;
        }
        Fields().name = FromUtf8(Rest());
        return true;
    }
    bool Level() {
        if (!Args(1, 1, "level N")) {
            return false;
        }
        const auto level = Int(1, 1, INT32_MAX);
        Fields().level = static_cast<int32_t>(level.value_or(1));
        return level.has_value();
    }
    bool Experience() {
        if (!Args(1, 1, "experience N")) {
            return false;
        }
        const auto experience = Int(1, 0, INT32_MAX);
        Fields().experience = static_cast<int32_t>(experience.value_or(0));
        return experience.has_value();
    }
    bool Meter() {
        const std::string& which = line_.words[0];
        if (!Args(1, 2, (which + " VALUE [MAX]").c_str())) {
            return false;
        }
        auto& f = Fields();
        // Maps the directive to its meter and maximum so that all five share one handler; the
        // pointers aim into the last member's fields.
        const std::map<std::string, std::pair<double*, double*>> meters = {
            {"hp", {&f.hp, &f.hpMax}},       {"water", {&f.water, &f.waterMax}},
            {"food", {&f.food, &f.foodMax}}, {"pee", {&f.pee, &f.peeMax}},
            {"poo", {&f.poo, &f.pooMax}},
        };
        const auto [value, max] = meters.at(which);
        const auto v = Real(1, 0.0);
        // Without MAX the current maximum is kept, and an earlier line may have raised it: after
        // 'hp 50 150', a later 'hp 120' passes.
        const auto m = line_.words.size() == 3 ? Real(2, 1.0) : std::optional<double>(*max);
        if (!v || !m) {
            return false;
        }
        // Example: 'hp 120' against a maximum of 100 fails here and changes nothing, since both
        // fields are written only after this test.
        if (*v > *m) {
            return Fail(which + " " + line_.words[1] + " is above its maximum");
        }
        *value = *v;
        *max = *m;
        return true;
    }
    bool Multiplier() {
        if (!Args(1, 1, (line_.words[0] + " X").c_str())) {
            return false;
        }
        const auto value = Real(1, 0.0);
        // attack and defence share this handler, and words[0] picks the field.
        if (value) {
            (line_.words[0] == "attack" ? Fields().attack : Fields().defence) = *value;
        }
        return value.has_value();
    }
    bool Coins() {
        if (!Args(1, 1, "coins N")) {
            return false;
        }
        const auto coins = Int(1, 0, INT32_MAX);
        Fields().coins = static_cast<int32_t>(coins.value_or(0));
        return coins.has_value();
    }
    bool Capacity() {
        if (!Args(1, 1, "capacity N")) {
            return false;
        }
        const auto capacity = Int(1, 0, INT32_MAX);
        Fields().capacity = static_cast<uint32_t>(capacity.value_or(0));
        return capacity.has_value();
    }
    bool Speeds() {
        if (!Args(2, 2, "speeds WALK JUMP")) {
            return false;
        }
        const auto walk = Real(1, 0.0);
        // JUMP is read only when WALK is good, so the message names the first bad word.
        const auto jump = walk ? Real(2, 0.0) : std::nullopt;
        if (!walk || !jump) {
            return false;
        }
        Fields().walkSpeed = *walk;
        Fields().jumpSpeed = *jump;
        // Marks the speeds as given, so CheckSource neither overwrites them nor demands a known
        // class.
        source_.members.back().speedsGiven = true;
        return true;
    }
    bool Position() {
        if (!Args(2, 3, "position X Y [Z]")) {
            return false;
        }
        // X and Y are always written, and Z only when a third word is given; otherwise Z keeps its
        // earlier value. Unlike Real, there is no lower bound.
        double* targets[] = {&Fields().lastX, &Fields().lastY, &Fields().lastZ};
        for (size_t i = 1; i < line_.words.size(); ++i) {
            const auto value = ParseReal(line_.words[i]);
            if (!value || !std::isfinite(*value)) {
                return Fail("'" + line_.words[i] + "' is not a number");
            }
            *targets[i - 1] = *value;
        }
        return true;
    }
    bool Direction() {
        // The stored value is 0 for right and 1 for left.
        static const std::map<std::string, int32_t> kDirections = {{"right", 0}, {"left", 1}};
        if (!Args(1, 1, "direction right|left")) {
            return false;
        }
        const auto direction = kDirections.find(line_.words[1]);
        if (direction == kDirections.end()) {
            return Fail("direction is right or left, not '" + line_.words[1] + "'");
        }
        Fields().lastDirection = direction->second;
        return true;
    }
    bool Items() {
        if (!Args(1, SIZE_MAX, "items ID...")) {
            return false;
        }
        // Ids append across several items lines, and each id records its own line, so itemLines
        // stays parallel to itemIds for CheckSource's messages.
        for (size_t i = 1; i < line_.words.size(); ++i) {
            if (!FitsUnits(line_.words[i], CharacterRecord::kItemIdUnits)) {
                return false;
            }
            Fields().itemIds.push_back(FromUtf8(line_.words[i]));
            source_.members.back().itemLines.push_back(line_.number);
        }
        return true;
    }
    bool Equipped() {
        const bool weapon = line_.words[0] == "weapon";
        if (!Args(1, 1, weapon ? "weapon N" : "protector N")) {
            return false;
        }
        // -1 is the lowest index allowed; the upper bound against the item count waits for
        // CheckSource, since items may be listed after this line.
        const auto index = Int(1, -1, INT32_MAX);
        // The line number is kept so that an index past the items is reported at this line; a
        // later line of the same kind replaces both.
        if (index) {
            (weapon ? Fields().weaponIndex : Fields().protectorIndex) =
                static_cast<int32_t>(*index);
            (weapon ? source_.members.back().weaponLine : source_.members.back().protectorLine) =
                line_.number;
        }
        return index.has_value();
    }

    const SourceLine& line_;
    SaveSource& source_;
    std::string message_;
    // Starts true, and Parse overwrites it with the handler's result.
    bool ok_ = true;
};

// Gives the same form as LineError, for checks that hold only a stored line number.
std::string AtLine(int line, const std::string& message) {
    return "line " + std::to_string(line) + ": " + message;
}

// What the tables and the whole party decide: names that exist, indexes inside the items.
bool CheckSource(SaveSource& source, const Tables& tables, std::string& error) {
    // Checks run in this order and stop at the first failure, so only one error is reported.
    if (source.scene.empty()) {
        error = "no scene line";
        return false;
    }
    // This also makes sure that ParseSaveText's lookup of the scene's description finds a row.
    if (!tables.sceneDescriptions.contains(source.scene)) {
        error = AtLine(source.sceneLine, "no scene '" + source.scene + "' in イベントクラス定義");
        return false;
    }
    if (source.members.empty()) {
        error = "no member line: a slot without a party cannot be loaded";
        return false;
    }
    for (const FlagSource& flag : source.flags) {
        const auto found = std::find(tables.flagNames.begin(), tables.flagNames.end(), flag.name);
        // A flag is accepted only if its first matching row number is below kFlagCount;
        // ParseSaveText repeats the same find and so writes to that same index.
        if (found == tables.flagNames.end() ||
            static_cast<size_t>(found - tables.flagNames.begin()) >= kFlagCount) {
            error = AtLine(flag.line, "no flag '" + flag.name + "' in フラグ一覧");
            return false;
        }
    }
    for (MemberSource& member : source.members) {
        auto& f = member.fields;
        const std::string className = ToUtf8(f.className);
        const auto speeds = kClassSpeeds.find(className);
        // A class not in kClassSpeeds needs a speeds line, while a known class without one gets
        // its table speeds below.
        if (speeds == kClassSpeeds.end() && !member.speedsGiven) {
            error = AtLine(member.line,
                           "no known speeds for class '" + className + "': give a speeds line");
            return false;
        }
        if (!member.speedsGiven) {
            // Writes into the source, which is why it is not const; ParseSaveText then builds the
            // records with these speeds.
            std::tie(f.walkSpeed, f.jumpSpeed) = speeds->second;
        }
        for (size_t i = 0; i < f.itemIds.size(); ++i) {
            // Uses itemLines[i], one entry per id, to name the line of the unknown item.
            if (!tables.itemIds.contains(ToUtf8(f.itemIds[i]))) {
                error = AtLine(member.itemLines[i],
                               "no item '" + ToUtf8(f.itemIds[i]) + "' in アイテム一覧");
                return false;
            }
        }
        // Capacity is compared with the item count after all items lines; for example, capacity 2
        // with three ids fails at the member line.
        if (f.itemIds.size() > f.capacity) {
            error = AtLine(member.line,
                           "more items than her capacity of " + std::to_string(f.capacity));
            return false;
        }
        for (const auto& [index, line] : {std::pair(f.weaponIndex, member.weaponLine),
                                          std::pair(f.protectorIndex, member.protectorLine)}) {
            // Only the upper bound is tested, so -1 (none) passes; with 2 items, weapon 2 fails
            // and weapon 1 passes.
            if (index >= static_cast<int32_t>(f.itemIds.size())) {
                error = AtLine(line, "index " + std::to_string(index) + " is past her " +
                                         std::to_string(f.itemIds.size()) + " items");
                return false;
            }
        }
        // Two -1 values are allowed; only a shared real index fails, and it is reported at the
        // protector line.
        if (f.weaponIndex >= 0 && f.weaponIndex == f.protectorIndex) {
            error = AtLine(member.protectorLine, "one item cannot be weapon and protector");
            return false;
        }
    }
    return true;
}

} // namespace

// Stops at the first line that fails to parse, before any table is read; record is assigned only
// after everything has passed, so on failure it is left as it was.
bool ParseSaveText(std::string_view text, const std::filesystem::path& folder,
                   SaveSlotRecord& record, std::string& error) {
    SaveSource source;
    for (const SourceLine& line : SplitSourceLines(text)) {
        std::string message;
        if (!LineParser(line, source).Parse(message)) {
            error = LineError(line, message);
            return false;
        }
    }
    Tables tables;
    // source.tables is joined to folder with operator/, so an absolute tables path replaces folder
    // entirely.
    if (!LoadTables(folder / source.tables, tables, error) || !CheckSource(source, tables, error)) {
        return false;
    }
    SaveSlotRecord slot;
    slot.eventClassName = FromUtf8(source.scene);
    slot.description =
        FromUtf8(source.description.value_or(tables.sceneDescriptions.at(source.scene)));
    slot.deepestFloor = source.deepestFloor;
    ResetFlagArray(slot.gameFlags);
    for (const FlagSource& flag : source.flags) {
        const auto found = std::find(tables.flagNames.begin(), tables.flagNames.end(), flag.name);
        // found is never end here, because CheckSource refused unknown names and indexes at or
        // past kFlagCount.
        slot.gameFlags[static_cast<size_t>(found - tables.flagNames.begin())] = flag.value;
    }
    for (const MemberSource& member : source.members) {
        // Members are written in source order, so the first member line becomes the player.
        slot.characterRecords.push_back(CharacterRecord::BuildCharacterRecord(member.fields));
    }
    const auto& player = source.members.front().fields;
    // The summary takes level and coins from the player only, together with the slot's final
    // description.
    slot.summary = MakeSaveSummary(player.level, player.coins, slot.description);
    record = std::move(slot);
    return true;
}

bool CompileSaveText(const std::filesystem::path& sourceFile, const std::filesystem::path& out,
                     std::string& error) {
    SaveSlotRecord record;
    if (!ParseSourceFile<SaveSlotRecord>(sourceFile, &ParseSaveText, record, error)) {
        return false;
    }
    // BuildSaveFile's bytes go to WriteFile directly, unlike WriteDataFile, which encodes with the
    // data key.
    if (!WriteFile(out, BuildSaveFile(record))) {
        error = out.string() + ": cannot be written";
        return false;
    }
    return true;
}

} // namespace writers
