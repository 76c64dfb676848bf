/*
 * Converts between a text description of a character and its binary image, in both directions.
 * BuildCharacterImage writes five sections (definitions, palettes, animations, the picture count
 * and an embedded archive of the pictures) behind an "FLCI" header and a table of offsets and
 * sizes. ParseCharacterText fills a CharacterSource line by line through a table of directive
 * handlers that share one ParseState. Decoding runs the other way: the game's own SpriteCharacter
 * reader checks the image, CheckTextForm refuses what the text could not reproduce, and
 * CharacterText writes a text that the parser reads back into the same source.
 */
#include "CharacterWriter.h"

#include "EmbeddedArchive.h"
#include "Encoding.h"
#include "TextSource.h"
#include "base/WideFormat.h"
#include "data/ByteReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace writers {

namespace {

namespace fs = std::filesystem;

// Every name in the definition section takes exactly this many UTF-16 units, padded with zeros.
constexpr size_t kNameUnits = 32;
constexpr int kSectionCount = 5;
// The index order here matches partPoints and partAngles, and these strings form the "part." and
// "angle." keys in the text.
constexpr const char* kPartNames[kSpritePartCount] = {"Head",  "Body",  "Rhand", "Lhand",
                                                      "Rfoot", "Lfoot", "Hip"};

// Copies the double's bits unchanged and writes the low 32 bits first, giving the eight bytes in
// little-endian order.
void WriteF64(ByteWriter& out, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    out.U32(static_cast<uint32_t>(bits));
    out.U32(static_cast<uint32_t>(bits >> 32));
}

// A name of 4 units writes 8 bytes followed by 56 zero bytes, 64 in all; a name over 32 units
// writes nothing and fails, setting error only when one is given.
bool WriteName(ByteWriter& out, const std::u16string& name, std::string* error) {
    if (name.size() > kNameUnits) {
        if (error) {
            *error = "name longer than 32 units: " + ToUtf8(name);
        }
        return false;
    }
    out.Units(name);
    out.Zeros(2 * (kNameUnits - name.size()));
    return true;
}

void WriteRect(ByteWriter& out, const SpriteRect& r) {
    out.I32(r.x);
    out.I32(r.y);
    out.I32(r.width);
    out.I32(r.height);
}

// Layout: the definition count, then for each definition its origin, body rects, attack rects,
// part points, part angles, one flags byte, one byte for each extra and its fixed-size name. After
// that come an I16 count of named entries, all of their names, then all of their numbers, and last
// the trailing value.
std::optional<Bytes> DefinitionSection(const CharacterSource& source, std::string* error) {
    ByteWriter out;
    out.I32(static_cast<int32_t>(source.definitions.size()));
    for (const CharacterDefinitionSource& d : source.definitions) {
        out.I32(d.originX);
        out.I32(d.originY);
        for (const SpriteRect& r : d.bodyRects) {
            WriteRect(out, r);
        }
        for (const SpriteRect& r : d.attackRects) {
            WriteRect(out, r);
        }
        for (const SpritePoint& p : d.partPoints) {
            out.I32(p.x);
            out.I32(p.y);
        }
        for (double a : d.partAngles) {
            WriteF64(out, a);
        }
        out.U8(d.flags);
        for (int32_t e : d.extras) {
            // Only the low byte of each extra is kept.
            out.U8(static_cast<uint8_t>(e));
        }
        if (!WriteName(out, d.name, error)) {
            return std::nullopt;
        }
    }
    out.I16(static_cast<int16_t>(source.definitionNames.size()));
    for (const auto& named : source.definitionNames) {
        if (!WriteName(out, named.first, error)) {
            return std::nullopt;
        }
    }
    // The names and their numbers go in two separate runs, not as pairs.
    for (const auto& named : source.definitionNames) {
        out.I16(named.second);
    }
    out.I32(source.trailingValue);
    return out.Take();
}

// Each palette writes exactly paletteColours colours: with 4 colours asked for, a palette holding
// 2 gets two zeros added, and one holding 6 loses its last two.
Bytes PaletteSection(const CharacterSource& source) {
    ByteWriter out;
    out.I32(source.paletteColours);
    for (const CharacterPaletteSource& palette : source.palettes) {
        out.U32(palette.separate);
        for (int32_t c = 0; c < source.paletteColours; ++c) {
            out.U32(static_cast<size_t>(c) < palette.colours.size() ? palette.colours[c] : 0);
        }
    }
    return out.Take();
}

// Unlike definition names, an animation name is stored as its unit count followed by the units,
// with no padding; each frame's flag byte is 0 where the flags list is shorter than the
// definitions list.
Bytes AnimationSection(const CharacterSource& source) {
    ByteWriter out;
    out.I32(static_cast<int32_t>(source.animations.size()));
    for (const CharacterAnimationSource& a : source.animations) {
        out.I32(static_cast<int32_t>(a.name.size()));
        out.Units(a.name);
        out.I32(static_cast<int32_t>(a.definitions.size()));
        for (int16_t d : a.definitions) {
            out.I16(d);
        }
        for (size_t f = 0; f < a.definitions.size(); ++f) {
            out.U8(f < a.flags.size() ? a.flags[f] : 0);
        }
    }
    return out.Take();
}

// ---- text ----

struct ParseState {
    // Shared by all directive handlers for one parse: where results go, the folder that picture
    // paths are relative to, and where an error is reported.
    CharacterSource& source;
    const fs::path& folder;
    std::string& error;
    // Set by ParseCharacterText before each handler runs; Fail and Index read it, so it must be
    // set first.
    const SourceLine* line = nullptr;

    bool Fail(const std::string& message) {
        error = LineError(*line, message);
        return false;
    }
    // Parses word number word of the current line as an integer from 0 to max; a missing word also
    // gives nullopt.
    std::optional<int64_t> Index(size_t word, int64_t max) {
        return line->words.size() > word ? ParseInteger(line->words[word], 0, max) : std::nullopt;
    }
};

// Reads "x,y,width,height" and leaves rect unchanged when the value is bad.
bool ReadRectValue(const std::string& value, SpriteRect& rect) {
    auto v = ParseIntegers(value, 4, INT32_MIN, INT32_MAX);
    if (!v) {
        return false;
    }
    rect = {static_cast<int32_t>((*v)[0]), static_cast<int32_t>((*v)[1]),
            static_cast<int32_t>((*v)[2]), static_cast<int32_t>((*v)[3])};
    return true;
}

// Returns false for an unknown key or a bad value. A name over 32 units is still stored before
// false is returned, and a bad flags or angle value stores 0.
bool ReadDefinitionKey(CharacterDefinitionSource& d, const std::string& key,
                       const std::string& value) {
    if (key == "name") {
        d.name = FromUtf8(value);
        return d.name.size() <= kNameUnits;
    }
    if (key == "origin") {
        auto v = ParseIntegers(value, 2, INT32_MIN, INT32_MAX);
        if (v) {
            d.originX = static_cast<int32_t>((*v)[0]);
            d.originY = static_cast<int32_t>((*v)[1]);
        }
        return v.has_value();
    }
    if (key == "flags") {
        auto v = ParseInteger(value, 0, 255);
        d.flags = static_cast<uint8_t>(v.value_or(0));
        return v.has_value();
    }
    if (key == "extra") {
        auto v = ParseIntegers(value, 6, 0, 255);
        for (size_t i = 0; v && i < 6; ++i) {
            d.extras[i] = static_cast<int32_t>((*v)[i]);
        }
        return v.has_value();
    }
    for (int i = 0; i < 2; ++i) {
        if (key == "body" + std::to_string(i + 1)) {
            return ReadRectValue(value, d.bodyRects[i]);
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (key == "attack" + std::to_string(i + 1)) {
            return ReadRectValue(value, d.attackRects[i]);
        }
    }
    for (int i = 0; i < kSpritePartCount; ++i) {
        if (key == std::string("part.") + kPartNames[i]) {
            auto v = ParseIntegers(value, 2, INT32_MIN, INT32_MAX);
            if (v) {
                d.partPoints[i] = {static_cast<int32_t>((*v)[0]), static_cast<int32_t>((*v)[1])};
            }
            return v.has_value();
        }
        if (key == std::string("angle.") + kPartNames[i]) {
            auto v = ParseReal(value);
            d.partAngles[i] = v.value_or(0.0);
            return v.has_value();
        }
    }
    return false;
}

bool ParseDefinition(ParseState& s) {
    // The upper bound is kMaxSpriteDefinitions - 1, which the error message gives as 2047.
    auto index = s.Index(1, kMaxSpriteDefinitions - 1);
    if (!index) {
        return s.Fail("definition needs a number from 0 to 2047");
    }
    // Definitions may appear in any order and may repeat. "definition 5 origin=1,2" with two
    // definitions so far grows the list to six, leaves 2 to 4 at their defaults, and a later
    // "definition 5" line overwrites only the keys it names.
    if (s.source.definitions.size() <= static_cast<size_t>(*index)) {
        s.source.definitions.resize(*index + 1);
    }
    CharacterDefinitionSource& d = s.source.definitions[*index];
    for (size_t w = 2; w < s.line->words.size(); ++w) {
        auto kv = SplitKeyValue(s.line->words[w]);
        if (!kv || !ReadDefinitionKey(d, kv->first, kv->second)) {
            return s.Fail("bad definition value '" + s.line->words[w] + "'");
        }
    }
    return true;
}

bool ParsePicture(ParseState& s) {
    auto index = s.Index(1, kMaxSpriteDefinitions - 1);
    if (!index || s.line->words.size() != 3) {
        return s.Fail("usage: picture N FILE");
    }
    // Reads the whole picture file as is; the path is relative to the folder in ParseState.
    std::optional<Bytes> bytes = ReadFile(s.folder / s.line->words[2]);
    if (!bytes) {
        return s.Fail(s.line->words[2] + ": cannot be read");
    }
    if (s.source.pictures.size() <= static_cast<size_t>(*index)) {
        s.source.pictures.resize(*index + 1);
    }
    // Gaps left by the resize stay empty byte vectors.
    s.source.pictures[*index] = std::move(*bytes);
    return true;
}

bool ParsePictures(ParseState& s) {
    auto count = s.Index(1, kMaxSpriteDefinitions);
    if (!count || s.line->words.size() != 2) {
        return s.Fail("usage: pictures P (0 to 2048)");
    }
    // Stored as given; BuildCharacterImage and CharacterText use it in place of the number of
    // pictures read.
    s.source.pictureCount = static_cast<int32_t>(*count);
    return true;
}

bool ParsePaletteColours(ParseState& s) {
    auto count = s.Index(1, 65536);
    if (!count || s.line->words.size() != 2) {
        return s.Fail("usage: palette_colours C");
    }
    s.source.paletteColours = static_cast<int32_t>(*count);
    return true;
}

bool ParsePalette(ParseState& s) {
    auto index = s.Index(1, kCharacterPaletteCount - 1);
    if (!index) {
        return s.Fail("palette needs a number from 0 to 7");
    }
    // The index is already limited to the palette count, so it always selects an existing palette.
    CharacterPaletteSource& palette = s.source.palettes[*index];
    for (size_t w = 2; w < s.line->words.size(); ++w) {
        auto kv = SplitKeyValue(s.line->words[w]);
        std::optional<std::vector<int64_t>> values;
        if (kv && (kv->first == "separate" || kv->first == "colours")) {
            // "separate" must hold exactly one value; "colours" passes 0 as its count to
            // ParseIntegers.
            values = ParseIntegers(kv->second, kv->first == "separate" ? 1 : 0, 0, UINT32_MAX);
        }
        // values is set only when kv is valid, so this check also covers the kv accesses below.
        if (!values) {
            return s.Fail("bad palette value '" + s.line->words[w] + "'");
        }
        if (kv->first == "separate") {
            palette.separate = static_cast<uint32_t>((*values)[0]);
        } else {
            // A repeated colours key replaces the earlier list rather than extending it.
            palette.colours.assign(values->begin(), values->end());
        }
    }
    return true;
}

bool ParseAnimation(ParseState& s) {
    if (s.line->words.size() < 2) {
        return s.Fail("usage: animation NAME D[/FLAG]...");
    }
    // The name is converted first so the repeat test compares the same UTF-16 form that gets
    // stored.
    CharacterAnimationSource animation{FromUtf8(s.line->words[1]), {}, {}};
    if (std::ranges::any_of(s.source.animations,
                            [&](const auto& a) { return a.name == animation.name; })) {
        return s.Fail("a second animation '" + s.line->words[1] +
                      "': the game reads only the first");
    }
    for (size_t w = 2; w < s.line->words.size(); ++w) {
        const std::string& word = s.line->words[w];
        const size_t slash = word.find('/');
        auto number = ParseInteger(word.substr(0, slash), 0, kMaxSpriteDefinitions - 1);
        // A frame written without a slash gets flag 0; "12/4" gives definition 12 with flag 4.
        auto flag = slash == std::string::npos ? std::optional<int64_t>(0)
                                               : ParseInteger(word.substr(slash + 1), 0, 255);
        if (!number || !flag) {
            return s.Fail("bad frame '" + word + "' (definition 0 to 2047, flag 0 to 255)");
        }
        animation.definitions.push_back(static_cast<int16_t>(*number));
        animation.flags.push_back(static_cast<uint8_t>(*flag));
    }
    s.source.animations.push_back(std::move(animation));
    return true;
}

bool ParseNamed(ParseState& s) {
    // Any 16-bit number, as the file holds it: a name may point past the definitions.
    auto number = s.line->words.size() == 3 ? ParseInteger(s.line->words[2], INT16_MIN, INT16_MAX)
                                            : std::nullopt;
    // A repeated name is accepted and kept in line order.
    if (s.line->words.size() != 3 || !number || FromUtf8(s.line->words[1]).size() > kNameUnits) {
        return s.Fail("usage: named NAME D");
    }
    s.source.definitionNames.emplace_back(FromUtf8(s.line->words[1]),
                                          static_cast<int16_t>(*number));
    return true;
}

// Needs exactly one value, a signed 32-bit number.
bool ParseTrailing(ParseState& s) {
    auto value = s.line->words.size() == 2 ? ParseInteger(s.line->words[1], INT32_MIN, INT32_MAX)
                                           : std::nullopt;
    if (!value) {
        return s.Fail("usage: trailing V");
    }
    s.source.trailingValue = static_cast<int32_t>(*value);
    return true;
}

std::string RectText(const SpriteRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height);
}

// Colours with six digits, flag bytes with two.
std::string Hex(uint32_t value, int digits = 6) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*x", digits, value);
    return text;
}

// Packs the channels into the same 0xRRGGBB form that the palette text uses.
uint32_t ColourValue(const Color_& c) {
    return static_cast<uint32_t>(c.red) << 16 | c.green << 8 | c.blue;
}

// What the text form cannot write so that it reads back to the same file: the decoder refuses
// it rather than write a text that the encoder refuses or reads as another file.
bool CheckTextForm(const CharacterSource& source, std::string& error) {
    for (size_t i = 0; i < source.definitions.size(); ++i) {
        const CharacterDefinitionSource& d = source.definitions[i];
        const std::string where = "definition " + std::to_string(i);
        if (!d.name.empty() && !CheckNameWord(d.name, where + "'s name", error)) {
            return false;
        }
        for (int p = 0; p < kSpritePartCount; ++p) {
            if (!std::isfinite(d.partAngles[p])) {
                error = where + "'s angle." + kPartNames[p] +
                        " is not a finite number: the text form cannot hold it";
                return false;
            }
        }
    }
    return CheckNameWords(
               source.animations, "animation", [](const auto& a) { return a.name; },
               NameRepeats::kRefused, error) &&
           CheckNameWords(
               source.definitionNames, "named", [](const auto& n) { return n.first; },
               NameRepeats::kAllowed, error);
}

// The animations in the file's order, which the game's table, by name and one per name, does not
// keep. The section has passed the game's reader, so every read here succeeds.
std::vector<CharacterAnimationSource> AnimationsInFileOrder(const SectionFile& file) {
    DataHangar<unsigned char> section;
    file.GetSection(2, section);
    ByteReader in(section.Data(), section.Size());
    int32_t count = 0;
    in.I32(count);
    std::vector<CharacterAnimationSource> animations(static_cast<size_t>(count));
    for (CharacterAnimationSource& a : animations) {
        int32_t units = 0, frames = 0;
        in.I32(units);
        in.Units(static_cast<size_t>(units), a.name);
        a.name = JoinNameUnits(a.name); // as the game reads the name
        in.I32(frames);
        a.definitions.resize(static_cast<size_t>(frames));
        a.flags.resize(static_cast<size_t>(frames));
        for (int16_t& d : a.definitions) {
            in.I16(d);
        }
        for (uint8_t& f : a.flags) {
            in.U8(f);
        }
    }
    return animations;
}

} // namespace

// Pictures are stored in the archive under their decimal index ("0", "1", and so on), which
// DecodeCharacterImage looks up again. Both the archive and the definition section are built
// before either result is tested.
std::optional<Bytes> BuildCharacterImage(const CharacterSource& source, std::string* error) {
    std::vector<std::pair<std::u16string, Bytes>> files;
    for (size_t i = 0; i < source.pictures.size(); ++i) {
        files.emplace_back(FormatWide(u"%zu", i), source.pictures[i]);
    }
    std::optional<Bytes> archive = BuildEmbeddedArchive(files, error);
    std::optional<Bytes> definitions = DefinitionSection(source, error);
    if (!archive || !definitions) {
        return std::nullopt;
    }
    ByteWriter count;
    // An explicit pictures count wins over the number of pictures actually given.
    count.I32(source.pictureCount.value_or(static_cast<int32_t>(source.pictures.size())));
    const Bytes sections[kSectionCount] = {*definitions, PaletteSection(source),
                                           AnimationSection(source), count.Take(), *archive};
    ByteWriter out;
    out.Raw({'F', 'L', 'C', 'I'});
    out.I32(kSectionCount);
    // The header is "FLCI" plus the section count (8 bytes), then 8 bytes per section for offset
    // and size, so the first section begins at 48. If the definitions take 100 bytes, the palettes
    // begin at 148.
    size_t offset = 8 + 8 * kSectionCount;
    for (const Bytes& section : sections) {
        out.I32(static_cast<int32_t>(offset));
        out.I32(static_cast<int32_t>(section.size()));
        offset += section.size();
    }
    for (const Bytes& section : sections) {
        out.Raw(section);
    }
    return out.Take();
}

bool WriteCharacterFile(const fs::path& path, const CharacterSource& source, std::string& error) {
    return WriteDataFile(path, BuildCharacterImage(source, &error), error);
}

// Each line is handed to the handler named by its first word, and parsing stops at the first line
// that fails. Results go into source, which is not cleared first.
bool ParseCharacterText(std::string_view text, const fs::path& folder, CharacterSource& source,
                        std::string& error) {
    using Directive = bool (*)(ParseState&);
    static const std::map<std::string, Directive> directives = {
        {"definition", ParseDefinition}, {"picture", ParsePicture},
        {"pictures", ParsePictures},     {"palette_colours", ParsePaletteColours},
        {"palette", ParsePalette},       {"animation", ParseAnimation},
        {"named", ParseNamed},           {"trailing", ParseTrailing},
    };
    ParseState state{source, folder, error};
    for (const SourceLine& line : SplitSourceLines(text)) {
        state.line = &line;
        auto it = directives.find(line.words[0]);
        if (it == directives.end()) {
            return state.Fail("unknown directive '" + line.words[0] + "'");
        }
        if (!it->second(state)) {
            return false;
        }
    }
    return true;
}

bool LoadCharacterText(const fs::path& file, CharacterSource& source, std::string& error) {
    return ParseSourceFile(file, ParseCharacterText, source, error);
}

bool CompileCharacterText(const fs::path& sourceFile, const fs::path& out, std::string& error) {
    CharacterSource source;
    return LoadCharacterText(sourceFile, source, error) && WriteCharacterFile(out, source, error);
}

// The game's reader checks the image first, and source is reset only after that read succeeds.
bool DecodeCharacterImage(const Bytes& image, CharacterSource& source, std::string& error) {
    SectionFile file(image.data(), image.size());
    SpriteCharacter character;
    int32_t pictures = 0;
    DataHangar<unsigned char> archive;
    if (!character.ReadSections(file, pictures, archive)) {
        error = "not a character image, or one that breaks the format's limits";
        return false;
    }
    source = CharacterSource();
    for (int32_t i = 0; i < character.GetDefinitionCount(); ++i) {
        source.definitions.push_back(*character.GetDefinition(i));
    }
    const CharacterPalette* palettes = character.GetPalettes();
    // Every palette is taken to have as many colours as palette 0.
    source.paletteColours = static_cast<int32_t>(palettes[0].colours.Size());
    for (int p = 0; p < kCharacterPaletteCount; ++p) {
        source.palettes[p].separate = ColourValue(palettes[p].separate);
        for (size_t c = 0; c < palettes[p].colours.Size(); ++c) {
            source.palettes[p].colours.push_back(ColourValue(palettes[p].colours[c]));
        }
    }
    source.animations = AnimationsInFileOrder(file);
    source.definitionNames = character.GetDefinitionNames();
    source.trailingValue = character.GetTrailingValue();
    source.pictureCount = pictures;
    const Bytes archiveBytes(archive.Data(), archive.Data() + archive.Size());
    for (int32_t i = 0; i < pictures; ++i) {
        // Looks up each picture by its decimal index, the same name BuildCharacterImage uses; a
        // missing picture fails the whole decode.
        std::optional<Bytes> picture = ReadEmbeddedFile(archiveBytes, FormatWide(u"%d", i));
        if (!picture) {
            error = "picture " + std::to_string(i) + " is missing from the archive";
            return false;
        }
        source.pictures.push_back(std::move(*picture));
    }
    return true;
}

std::string CharacterText(const CharacterSource& source,
                          const std::vector<std::string>& pictureFiles) {
    std::ostringstream out;
    // Seventeen significant digits write each double so that it reads back to the same value.
    out.precision(17);
    out << "pictures " << source.pictureCount.value_or(static_cast<int32_t>(source.pictures.size()))
        << "\n";
    for (size_t i = 0; i < pictureFiles.size(); ++i) {
        out << "picture " << i << " " << pictureFiles[i] << "\n";
    }
    for (size_t i = 0; i < source.definitions.size(); ++i) {
        const CharacterDefinitionSource& d = source.definitions[i];
        out << "definition " << i;
        if (!d.name.empty()) {
            out << " name=" << ToUtf8(d.name);
        }
        out << " origin=" << d.originX << "," << d.originY << " flags=" << Hex(d.flags, 2);
        // Zero rects, points and extras are left out, since the parser leaves omitted keys at
        // zero.
        for (size_t r = 0; r < d.bodyRects.size(); ++r) {
            if (d.bodyRects[r] != SpriteRect{}) {
                out << " body" << r + 1 << "=" << RectText(d.bodyRects[r]);
            }
        }
        for (size_t r = 0; r < d.attackRects.size(); ++r) {
            if (d.attackRects[r] != SpriteRect{}) {
                out << " attack" << r + 1 << "=" << RectText(d.attackRects[r]);
            }
        }
        for (int p = 0; p < kSpritePartCount; ++p) {
            if (d.partPoints[p] != SpritePoint{}) {
                out << " part." << kPartNames[p] << "=" << d.partPoints[p].x << ","
                    << d.partPoints[p].y;
            }
            // A plain != 0.0 test would skip -0, which compares equal to 0.
            if (d.partAngles[p] != 0.0 || std::signbit(d.partAngles[p])) { // -0 is written
                out << " angle." << kPartNames[p] << "=" << d.partAngles[p];
            }
        }
        if (d.extras != std::array<int32_t, 6>{}) {
            out << " extra=" << d.extras[0];
            for (size_t e = 1; e < d.extras.size(); ++e) {
                out << "," << d.extras[e];
            }
        }
        out << "\n";
    }
    out << "palette_colours " << source.paletteColours << "\n";
    for (size_t p = 0; p < source.palettes.size(); ++p) {
        out << "palette " << p << " separate=" << Hex(source.palettes[p].separate);
        for (size_t c = 0; c < source.palettes[p].colours.size(); ++c) {
            out << (c == 0 ? " colours=" : ",") << Hex(source.palettes[p].colours[c]);
        }
        out << "\n";
    }
    for (const CharacterAnimationSource& a : source.animations) {
        out << "animation " << ToUtf8(a.name);
        for (size_t f = 0; f < a.definitions.size(); ++f) {
            out << " " << a.definitions[f];
            // A flag is written only when it is nonzero, because a frame without one reads back as
            // 0.
            if (f < a.flags.size() && a.flags[f] != 0) {
                out << "/" << Hex(a.flags[f], 2);
            }
        }
        out << "\n";
    }
    for (const auto& [name, number] : source.definitionNames) {
        out << "named " << ToUtf8(name) << " " << number << "\n";
    }
    out << "trailing " << source.trailingValue << "\n";
    return out.str();
}

// The decoder errors are prefixed with the file path. Each picture is written as its index plus
// the extension PictureExtension picks for its bytes, and those names become the picture lines of
// character.txt, which is written last.
bool DecodeCharacterFile(const fs::path& file, const fs::path& folder, std::string& error) {
    std::optional<Bytes> image = ReadDataFile(file, error);
    CharacterSource source;
    if (!image) {
        return false;
    }
    if (!DecodeCharacterImage(*image, source, error) || !CheckTextForm(source, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::vector<std::string> names;
    for (size_t i = 0; i < source.pictures.size(); ++i) {
        names.push_back(std::to_string(i) + PictureExtension(source.pictures[i]));
        if (!WriteFile(folder / names.back(), source.pictures[i])) {
            error = (folder / names.back()).string() + ": cannot be written";
            return false;
        }
    }
    const std::string text = CharacterText(source, names);
    if (!WriteFile(folder / "character.txt", Bytes(text.begin(), text.end()))) {
        error = (folder / "character.txt").string() + ": cannot be written";
        return false;
    }
    return true;
}

} // namespace writers
