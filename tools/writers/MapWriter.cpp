/*
 * Turns map text into a map file and decodes a map file back into text and a picture. MapParser
 * walks the source lines once and fills a MapSource. BuildMapImage embeds the picture in an
 * archive as "mapPartsImage.bmp", then writes the header, cells, attributes, animated tables, the
 * archive and the named chips. Decoding runs MapFileMng::Parse and copies its fields back, then
 * reads the picture out of the archive. The game's table does not keep the named chips' order, so
 * they are reread from the bytes after the rebuilt body. DecodeMapFile writes "map.txt" and the
 * picture into the folder.
 */
#include "MapWriter.h"

#include "EmbeddedArchive.h"
#include "Encoding.h"
#include "TextSource.h"
#include "base/WideFormat.h"
#include "data/ByteReader.h"
#include "framework/MapFileMng.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace writers {

namespace {

namespace fs = std::filesystem;

constexpr char16_t kPictureName[] = u"mapPartsImage.bmp";

// PNG stores sizes big-endian. The first byte is widened to uint32_t before the shift by 24.
uint32_t BigEndian32(const Bytes& b, size_t at) {
    return static_cast<uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

// The top byte is widened to unsigned before the shift by 24, so the shift cannot overflow a
// signed int.
int32_t LittleEndian32(const Bytes& b, size_t at) {
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                static_cast<uint32_t>(b[at + 3]) << 24);
}

// The size a PNG or BMP header states.
bool PictureSize(const Bytes& picture, int32_t& width, int32_t& height) {
    // In a PNG, width and height sit at bytes 16 and 20, inside the header chunk.
    if (PictureExtension(picture) == ".png" && picture.size() >= 24) {
        width = static_cast<int32_t>(BigEndian32(picture, 16));
        height = static_cast<int32_t>(BigEndian32(picture, 20));
        return true;
    }
    // In a BMP they are little-endian at bytes 18 and 22. A top-down BMP states a negative height,
    // so its magnitude is taken.
    if (PictureExtension(picture) == ".bmp" && picture.size() >= 26) {
        width = LittleEndian32(picture, 18);
        height = std::abs(LittleEndian32(picture, 22));
        return true;
    }
    // For any other picture, width and height are left untouched, so sizes set earlier stay.
    return false;
}

std::optional<ChipPosition> ParseChip(std::string_view word) {
    // "." is an empty cell, held as -1,-1.
    if (word == ".") {
        return ChipPosition{-1, -1};
    }
    // The word must hold exactly two integers in 16-bit range, the column and the row, written as
    // ChipText writes them.
    auto v = ParseIntegers(word, 2, INT16_MIN, INT16_MAX);
    if (!v) {
        return std::nullopt;
    }
    return ChipPosition{static_cast<int32_t>((*v)[0]), static_cast<int32_t>((*v)[1])};
}

std::string ChipText(ChipPosition chip) {
    return std::to_string(chip.first) + "," + std::to_string(chip.second);
}

class MapParser {
public:
    MapParser(const std::vector<SourceLine>& lines, const fs::path& folder, MapSource& source,
              std::string& error)
        : lines_(lines), folder_(folder), s_(source), error_(error) {}

    bool Run() {
        // This records a successful size line, because layer and attribute blocks need width and
        // height to read their rows.
        bool sized = false;
        while (next_ < lines_.size()) {
            const SourceLine& line = lines_[next_++];
            const std::string& d = line.words[0];
            bool ok = true;
            if (d == "size") {
                ok = Numbers(line, {&s_.width, &s_.height}, 0, 4096);
                sized = ok;
            } else if (d == "chip_size") {
                ok = Numbers(line, {&s_.chipSize}, 1, 4096);
            } else if (d == "layers") {
                ok = Numbers(line, {&s_.layerCount}, 0, 64);
            } else if (d == "colour_key") {
                // The value must be a single word from 0 to 0xFFFFFF. When it is bad, colourKey
                // becomes 0 before the failure is returned.
                auto v = line.words.size() == 2 ? ParseInteger(line.words[1], 0, 0xFFFFFF)
                                                : std::nullopt;
                s_.colourKey = static_cast<uint32_t>(v.value_or(0));
                ok = v.has_value() || Fail(line, "usage: colour_key 0xRRGGBB");
            } else if (d == "picture") {
                ok = Picture(line);
            } else if (d == "picture_size") {
                // A picture_size line after the picture line overrides the size read from the
                // picture's header.
                ok = Numbers(line, {&s_.pictureWidth, &s_.pictureHeight}, 0, 1 << 16);
            } else if (d == "layer" || d == "attributes") {
                ok = sized ? Block(line) : Fail(line, "size must come before " + d);
            } else if (d == "animated") {
                ok = Animated(line);
            } else if (d == "named") {
                ok = Named(line);
            } else {
                ok = Fail(line, "unknown directive '" + d + "'");
            }
            if (!ok) {
                return false;
            }
        }
        // Layers that never got a block are filled with empty cells, and missing attributes with
        // 0. For example, layers 2 with size 3 2 needs 12 cells.
        if (s_.cells.size() < CellCount()) {
            s_.cells.resize(CellCount(), {-1, -1});
        }
        s_.attributes.resize(static_cast<size_t>(s_.width) * s_.height, 0);
        return true;
    }

private:
    // Cells are held layer by layer, then row by row, then column: layerCount × width × height
    // entries.
    size_t CellCount() const { return static_cast<size_t>(s_.layerCount) * s_.width * s_.height; }

    bool Fail(const SourceLine& line, const std::string& message) {
        error_ = LineError(line, message);
        return false;
    }

    // Each word after the directive fills the matching pointer in order. The number of words must
    // match exactly.
    bool Numbers(const SourceLine& line, std::vector<int32_t*> out, int64_t min, int64_t max) {
        if (line.words.size() != out.size() + 1) {
            return Fail(line, "'" + line.words[0] + "' takes " + std::to_string(out.size()) +
                                  " number(s)");
        }
        for (size_t i = 0; i < out.size(); ++i) {
            auto v = ParseInteger(line.words[i + 1], min, max);
            if (!v) {
                return Fail(line, "bad number '" + line.words[i + 1] + "'");
            }
            *out[i] = static_cast<int32_t>(*v);
        }
        return true;
    }

    bool Picture(const SourceLine& line) {
        if (line.words.size() != 2) {
            return Fail(line, "usage: picture FILE");
        }
        // The file name is taken relative to the text's folder.
        std::optional<Bytes> bytes = ReadFile(folder_ / line.words[1]);
        if (!bytes) {
            return Fail(line, line.words[1] + ": cannot be read");
        }
        s_.picture = std::move(*bytes);
        // The result is ignored, so a picture of another kind keeps whatever picture size was
        // already set.
        PictureSize(s_.picture, s_.pictureWidth, s_.pictureHeight);
        return true;
    }

    // "layer N" or "attributes", then one line per map row.
    bool Block(const SourceLine& head) {
        const bool attributes = head.words[0] == "attributes";
        int32_t layer = 0;
        // A layer number is checked against 0..63 here and against the 'layers' count below.
        if (!attributes && !Numbers(head, {&layer}, 0, 63)) {
            return false;
        }
        if (!attributes && layer >= s_.layerCount) {
            return Fail(head, "layer " + std::to_string(layer) + " beyond 'layers'");
        }
        // Growing the storage before reading rows lets blocks come in any order without losing
        // cells read earlier.
        s_.cells.resize(CellCount(), {-1, -1});
        s_.attributes.resize(static_cast<size_t>(s_.width) * s_.height, 0);
        for (int32_t r = 0; r < s_.height; ++r) {
            // Each of the next height lines must hold exactly width words. If the text ends first,
            // the error points at the block's head line.
            if (next_ >= lines_.size() || lines_[next_].words.size() != size_t(s_.width)) {
                return Fail(next_ < lines_.size() ? lines_[next_] : head,
                            "expected a row of " + std::to_string(s_.width) + " values");
            }
            const SourceLine& row = lines_[next_++];
            for (int32_t c = 0; c < s_.width; ++c) {
                // This is the index within one layer: with width 3, row 1 and column 2 give 5.
                const size_t cell = static_cast<size_t>(r) * s_.width + c;
                if (attributes) {
                    auto v = ParseInteger(row.words[c], INT8_MIN, INT8_MAX);
                    if (!v) {
                        return Fail(row, "bad attribute '" + row.words[c] + "'");
                    }
                    s_.attributes[cell] = static_cast<int8_t>(*v);
                } else {
                    auto chip = ParseChip(row.words[c]);
                    if (!chip) {
                        return Fail(row, "bad cell '" + row.words[c] + "' (. or COLUMN,ROW)");
                    }
                    // Add the layer's offset to the cell index: layer 1 of a 3×2 map starts at 6.
                    s_.cells[static_cast<size_t>(layer) * s_.width * s_.height + cell] = *chip;
                }
            }
        }
        return true;
    }

    bool Animated(const SourceLine& line) {
        std::vector<ChipPosition> table;
        for (size_t w = 1; w < line.words.size(); ++w) {
            auto chip = ParseChip(line.words[w]);
            // "." parses as a chip but is refused here, so animated tables hold only real chips.
            if (!chip || line.words[w] == ".") {
                return Fail(line, "bad chip '" + line.words[w] + "'");
            }
            table.push_back(*chip);
        }
        // An empty table is allowed: the file format holds one.
        s_.animatedTables.push_back(std::move(table));
        return true;
    }

    bool Named(const SourceLine& line) {
        auto chip = line.words.size() == 3 ? ParseChip(line.words[2]) : std::nullopt;
        // chip is empty unless there are exactly three words, so words[2] is only read when it
        // exists.
        if (!chip || line.words[2] == ".") {
            return Fail(line, "usage: named NAME COLUMN,ROW");
        }
        const std::u16string name = FromUtf8(line.words[1]);
        // A repeated name is refused, because the game reads only the first.
        if (std::ranges::any_of(s_.namedChips, [&](const auto& n) { return n.first == name; })) {
            return Fail(line, "a second named chip '" + line.words[1] +
                                  "': the game reads only the first");
        }
        s_.namedChips.emplace_back(name, *chip);
        return true;
    }

    const std::vector<SourceLine>& lines_;
    const fs::path& folder_;
    MapSource& s_;
    std::string& error_;
    // The index of the next unread line; Block moves it past the rows it consumes.
    size_t next_ = 0;
};

// Everything before the named chips, around the embedded archive as given.
void WriteMapBody(ByteWriter& out, const MapSource& s, const Bytes& archive) {
    // Six 32-bit header values are written in this order, with the colour key as its raw 0xRRGGBB
    // value.
    for (int32_t v :
         {s.layerCount, s.width, s.height, s.chipSize,
          static_cast<int32_t>(s.animatedTables.size()), static_cast<int32_t>(s.colourKey)}) {
        out.I32(v);
    }
    // Twelve zero bytes come next, then the picture size and the archive's length.
    out.Zeros(12);
    out.I32(s.pictureWidth);
    out.I32(s.pictureHeight);
    out.I32(static_cast<int32_t>(archive.size()));
    for (const ChipPosition& cell : s.cells) {
        // An empty cell writes only its -1 column, and any other cell writes column and row. Each
        // cell record is therefore 2 or 4 bytes.
        out.I16(static_cast<int16_t>(cell.first));
        if (cell.first != -1) {
            out.I16(static_cast<int16_t>(cell.second));
        }
    }
    for (int8_t attribute : s.attributes) {
        out.U8(static_cast<uint8_t>(attribute));
    }
    for (const auto& table : s.animatedTables) {
        // Each table is written as its entry count, then a 16-bit column and row for each entry.
        out.I16(static_cast<int16_t>(table.size()));
        for (const ChipPosition& chip : table) {
            out.I16(static_cast<int16_t>(chip.first));
            out.I16(static_cast<int16_t>(chip.second));
        }
    }
    out.Raw(archive);
}

// The named chips in the file's order, which the game's table, by name and one per name, does
// not keep. They follow the bytes the rest of the map takes; the image has passed the game's
// reader, so every read here succeeds.
std::vector<std::pair<std::u16string, ChipPosition>>
NamedChipsInFileOrder(const Bytes& image, const MapSource& source, const Bytes& archive) {
    ByteWriter body;
    WriteMapBody(body, source, archive);
    // Rebuilding the body from the decoded source and the image's own archive gives its exact
    // length, which is where the named chips begin.
    ByteReader in(image.data() + body.Size(), image.size() - body.Size());
    int32_t count = 0;
    in.I32(count); // no bytes left: no named chips
    std::vector<std::pair<std::u16string, ChipPosition>> named(static_cast<size_t>(count));
    for (auto& [name, chip] : named) {
        int32_t units = 0;
        in.I32(units);
        // units is a count of UTF-16 units, not bytes.
        in.Units(static_cast<size_t>(units), name);
        in.I32(chip.first);
        in.I32(chip.second);
    }
    return named;
}

} // namespace

std::optional<Bytes> BuildMapImage(const MapSource& s, std::string* error) {
    // The picture is always stored under this one name, the name DecodeMapImage looks for.
    std::optional<Bytes> archive = BuildEmbeddedArchive({{kPictureName, s.picture}}, error);
    if (!archive) {
        return std::nullopt;
    }
    ByteWriter out;
    WriteMapBody(out, s, *archive);
    // With no named chips, nothing follows the archive, not even a zero count.
    if (!s.namedChips.empty()) {
        out.I32(static_cast<int32_t>(s.namedChips.size()));
        for (const auto& [name, chip] : s.namedChips) {
            out.I32(static_cast<int32_t>(name.size()));
            out.Units(name);
            out.I32(chip.first);
            out.I32(chip.second);
        }
    }
    return out.Take();
}

bool WriteMapFile(const fs::path& path, const MapSource& source, std::string& error) {
    // BuildMapImage fills error when the archive cannot be built, and its optional result is
    // passed on as it is.
    return WriteDataFile(path, BuildMapImage(source, &error), error);
}

bool ParseMapText(std::string_view text, const fs::path& folder, MapSource& source,
                  std::string& error) {
    const std::vector<SourceLine> lines = SplitSourceLines(text);
    return MapParser(lines, folder, source, error).Run();
}

bool LoadMapText(const fs::path& file, MapSource& source, std::string& error) {
    return ParseSourceFile(file, ParseMapText, source, error);
}

bool CompileMapText(const fs::path& sourceFile, const fs::path& out, std::string& error) {
    MapSource source;
    // The file is written only when the whole text has parsed.
    return LoadMapText(sourceFile, source, error) && WriteMapFile(out, source, error);
}

bool DecodeMapImage(const Bytes& image, MapSource& source, std::string& error) {
    MapData data;
    std::vector<uint8_t> archive;
    if (!MapFileMng::Parse(image.data(), image.size(), data, archive)) {
        error = "not a map image, or its data end before its header and counts say";
        return false;
    }
    // Resetting the source ensures nothing from an earlier use of it remains.
    source = MapSource();
    source.layerCount = data.layerCount;
    source.width = data.width;
    source.height = data.height;
    source.chipSize = data.chipSize;
    // The key's three parts are put back together as 0xRRGGBB, the form colour_key takes.
    source.colourKey = static_cast<uint32_t>(data.keyRed) << 16 | data.keyGreen << 8 | data.keyBlue;
    source.pictureWidth = data.pictureWidth;
    source.pictureHeight = data.pictureHeight;
    for (const BitmapChipIndex& cell : data.cells) {
        source.cells.emplace_back(cell.column, cell.row);
    }
    source.attributes = data.attributes;
    for (size_t t = 0; t < data.animatedTables.Size(); ++t) {
        auto& table = source.animatedTables.emplace_back();
        for (size_t e = 0; e < data.animatedTables[t].Size(); ++e) {
            table.emplace_back(data.animatedTables[t][e].column, data.animatedTables[t][e].row);
        }
    }
    std::optional<Bytes> picture = ReadEmbeddedFile(archive, kPictureName);
    if (!picture) {
        error = "the embedded archive holds no mapPartsImage.bmp";
        return false;
    }
    source.picture = std::move(*picture);
    // This must run after every field above is set, because it rebuilds the body from them to find
    // where the names begin.
    source.namedChips = NamedChipsInFileOrder(image, source, archive);
    return true;
}

std::string MapText(const MapSource& s, const std::string& pictureFile) {
    std::ostringstream out;
    char key[16];
    // The key is printed with a 0x prefix and six hex digits, matching the colour_key usage line.
    std::snprintf(key, sizeof key, "0x%06x", s.colourKey);
    out << "size " << s.width << " " << s.height << "\nchip_size " << s.chipSize << "\nlayers "
        << s.layerCount << "\ncolour_key " << key << "\npicture " << pictureFile
        << "\npicture_size " << s.pictureWidth << " " << s.pictureHeight << "\n";
    for (int32_t l = 0; l < s.layerCount; ++l) {
        out << "layer " << l << "\n";
        for (int32_t r = 0; r < s.height; ++r) {
            for (int32_t c = 0; c < s.width; ++c) {
                const ChipPosition chip =
                    s.cells[(static_cast<size_t>(l) * s.height + r) * s.width + c];
                out << (c ? " " : "") << (chip.first == -1 ? "." : ChipText(chip));
            }
            out << "\n";
        }
    }
    out << "attributes\n";
    for (int32_t r = 0; r < s.height; ++r) {
        for (int32_t c = 0; c < s.width; ++c) {
            // int{} makes the int8_t print as a number rather than a character.
            out << (c ? " " : "") << int{s.attributes[static_cast<size_t>(r) * s.width + c]};
        }
        out << "\n";
    }
    for (const auto& table : s.animatedTables) {
        out << "animated";
        for (const ChipPosition& chip : table) {
            out << " " << ChipText(chip);
        }
        out << "\n";
    }
    for (const auto& [name, chip] : s.namedChips) {
        out << "named " << ToUtf8(name) << " " << ChipText(chip) << "\n";
    }
    return out.str();
}

bool DecodeMapFile(const fs::path& file, const fs::path& folder, std::string& error) {
    // ReadDataFile reads and decodes the file, and sets error when it fails.
    std::optional<Bytes> image = ReadDataFile(file, error);
    MapSource source;
    if (!image) {
        return false;
    }
    if (!DecodeMapImage(*image, source, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    // A name the text form cannot write would read back as another map, or not at all.
    if (!CheckNameWords(
            source.namedChips, "named", [](const auto& n) { return n.first; },
            NameRepeats::kRefused, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    std::error_code ec;
    // The result of creating the folder is not checked on its own; a failure shows when the writes
    // below fail.
    fs::create_directories(folder, ec);
    // The picture's file ending follows its content, and map.txt names that file in its picture
    // line.
    const std::string pictureFile = "chips" + PictureExtension(source.picture);
    const std::string text = MapText(source, pictureFile);
    if (!WriteFile(folder / pictureFile, source.picture) ||
        !WriteFile(folder / "map.txt", Bytes(text.begin(), text.end()))) {
        error = folder.string() + ": cannot be written";
        return false;
    }
    return true;
}

} // namespace writers
