/*
 * Turns a map source text into a MapModel and renders it. ParseMap reads the statements in order:
 * chip size, layer count, map size, legend entries (a one-character symbol with a drawing recipe,
 * collision code, name and colour), then whole-layer grids and rectangle fills. It keeps raw
 * symbols per layer and resolves them only at the end into chip cells, one attribute per map cell
 * and a chip picture drawn by DrawChip. ToMapSource copies a finished model into the writer's
 * source form. MapSheet draws a preview of every layer with the chip picture below it.
 */
#include "MapGen.h"

#include "TextSource.h"
#include "base/WideFormat.h"

#include <algorithm>
#include <map>
#include <optional>

namespace contentgen {

namespace {

// Chips are laid out row by row, eight to a row: chip index 10 sits at column 2, row 1.
constexpr int kChipColumns = 8; // chips across the chip picture

struct LegendEntry {
    std::string recipe;
    int code = 0;
    std::u16string name;
    Colour colour{128, 128, 128};
    char letter = ' ';
    int chip = -1; // index in the chip picture; -1 for empty
};

// Draws chip `index` of the picture from its legend entry.
void DrawChip(Picture& chips, int index, int s, const LegendEntry& entry, Colour key) {
    // With index 10 and s 16 the chip's origin is x0 = 2 * 16 = 32 and y0 = 1 * 16 = 16.
    const int x0 = index % kChipColumns * s;
    const int y0 = index / kChipColumns * s;
    // Clearing to the colour key first means any pixel the recipe leaves untouched shows as
    // transparent; MapSheet skips key pixels.
    chips.FillRect(x0, y0, s, s, key);
    const Colour dark = entry.colour.Scaled(0.6);
    const Colour light = entry.colour.Scaled(1.3);
    if (entry.recipe == "plain") {
        chips.FillRect(x0, y0, s, s, entry.colour);
        chips.Set(x0 + s / 4, y0 + s / 4, light);
        chips.Set(x0 + 3 * s / 4, y0 + 3 * s / 4, light);
    } else if (entry.recipe == "letter" || entry.recipe == "marker") {
        if (entry.recipe == "marker") {
            chips.FrameRect(x0, y0, s, s, 1, entry.colour);
        }
        // The glyph is scaled by the largest whole factor that fits in s minus two pixels, never
        // below 1. It is then centred in the chip.
        const int scale = std::max(1, (s - 2) / kGlyphHeight);
        const std::string text(1, entry.letter);
        DrawText(chips, x0 + (s - TextWidth(text, scale)) / 2, y0 + (s - kGlyphHeight * scale) / 2,
                 text, scale, entry.colour);
    } else if (entry.recipe == "solid") {
        // The collision bitmap's 4 x 4 pattern of the code, each pattern cell s/4 pixels.
        const int q = s / 4;
        for (int py = 0; py < 4; ++py) {
            for (int px = 0; px < 4; ++px) {
                // Codes 1 and 3 fill all sixteen pattern cells. Code 2 fills where px >= 3 - py, a
                // lower-right triangle: row 1 fills px 2 and 3. Code 4 fills px <= py, a
                // lower-left triangle. Any other code draws nothing here.
                bool filled = entry.code == 1 || entry.code == 3;
                if (entry.code == 2) {
                    filled = px >= 3 - py;
                } else if (entry.code == 4) {
                    filled = px <= py;
                }
                if (filled) {
                    chips.FillRect(x0 + px * q, y0 + py * q, q, q, entry.colour);
                }
            }
        }
        // Code 3 gets a dark hatch and frame over its fill. Code 1 gets a light two-pixel strip
        // along its top and a dark frame.
        if (entry.code == 3) {
            chips.Hatch(x0, y0, s, s, 4, dark);
            chips.FrameRect(x0, y0, s, s, 1, dark);
        } else if (entry.code == 1) {
            chips.FillRect(x0, y0, s, 2, light);
            chips.FrameRect(x0, y0, s, s, 1, dark);
        }
    }
}

} // namespace

// Resets out, then stops at the first problem with error set and false returned. On success out
// holds cells, attributes, the chip picture and the named chips.
bool ParseMap(std::string_view text, const std::string& name, MapModel& out, std::string& error) {
    out = {};
    out.name = name;
    std::map<char, LegendEntry> legend;
    std::vector<char> chipOrder;
    std::vector<SourceLine> lines = SplitSourceLines(text);
    // Each layer's symbols as the grids and fills give them; '\0' is a cell no statement set.
    std::vector<std::vector<std::string>> grids;
    std::vector<std::vector<int>> gridLines; // the source line that set each cell
    std::vector<bool> layerGiven;
    // Only the first call allocates. Grids therefore take the size and layer count in force at the
    // first layer or fill statement.
    auto startLayers = [&] {
        if (grids.empty()) {
            grids.assign(
                static_cast<size_t>(out.layers),
                std::vector<std::string>(static_cast<size_t>(out.height),
                                         std::string(static_cast<size_t>(out.width), '\0')));
            gridLines.assign(static_cast<size_t>(out.layers),
                             std::vector<int>(static_cast<size_t>(out.height), 0));
            layerGiven.assign(static_cast<size_t>(out.layers), false);
        }
    };
    auto fail = [&error](const SourceLine& line, const std::string& message) {
        error = LineError(line, message);
        return false;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const SourceLine& line = lines[i];
        const std::string& word = line.words[0];
        if (word == "chip" || word == "layers") {
            // chip and layers share one check: exactly one integer from 1 to 64. A repeated
            // statement replaces the earlier value.
            std::optional<int> n = line.words.size() == 2 ? ParseInt(line.words[1]) : std::nullopt;
            if (!n || *n <= 0 || *n > 64) {
                return fail(line, word + " takes one number from 1 to 64");
            }
            (word == "chip" ? out.chipSize : out.layers) = *n;
        } else if (word == "size") {
            std::optional<int> w, h;
            if (line.words.size() == 3) {
                w = ParseInt(line.words[1]), h = ParseInt(line.words[2]);
            }
            if (!w || !h || *w <= 0 || *h <= 0 || *w > 4096 || *h > 4096) {
                return fail(line, "size takes W H");
            }
            out.width = *w;
            out.height = *h;
        } else if (word == "legend") {
            // The symbol must be exactly one character; word 2 is the recipe and options start at
            // word 3.
            if (line.words.size() < 3 || line.words[1].size() != 1) {
                return fail(line, "legend takes one character and a recipe");
            }
            const char symbol = line.words[1][0];
            Options options = ParseOptions(line, 3);
            LegendEntry entry;
            entry.recipe = line.words[2];
            if (entry.recipe != "empty" && entry.recipe != "plain" && entry.recipe != "letter" &&
                entry.recipe != "solid" && entry.recipe != "marker") {
                return fail(line, "unknown recipe " + entry.recipe);
            }
            // ReadInt reports its own error, so a failure here returns without calling fail.
            if (!ReadInt(options, "code", line, entry.code, error)) {
                return false;
            }
            // Code 0 means the symbol sets no attribute; 1 to 9 are stored as the cell's
            // attribute.
            if (entry.code < 0 || entry.code > 9) {
                return fail(line, "code must be 0 to 9");
            }
            if (options.Has("colour")) {
                auto c = ParseColour(options.Text("colour"));
                if (!c) {
                    return fail(line, "colour takes RRGGBB");
                }
                entry.colour = *c;
            }
            entry.name = FromUtf8(options.Text("name"));
            // A marker shows its name's first letter unless text gives one (a Japanese name
            // starts with a letter the font lacks).
            const std::string shown = entry.recipe == "marker" && !options.Has("text")
                                          ? options.Text("name")
                                          : options.Text("text");
            // Only the first byte of the shown text is drawn, so that byte must be one the font
            // has.
            if ((entry.recipe == "letter" || entry.recipe == "marker") &&
                (shown.empty() || !HasGlyph(shown[0]))) {
                return fail(line, "a " + entry.recipe + " needs a letter the font has");
            }
            entry.letter = shown.empty() ? ' ' : shown[0];
            if (entry.recipe == "empty" && (!entry.name.empty() || entry.code != 0)) {
                return fail(line, "an empty chip has no name and no code");
            }
            // A symbol may be defined once. Chip indices follow legend order, skipping empty
            // entries: ". empty", "# solid", "a letter" give '#' chip 0 and 'a' chip 1.
            if (!legend.emplace(symbol, entry).second) {
                return fail(line, std::string("the legend has '") + symbol + "' already");
            }
            if (entry.recipe != "empty") {
                legend[symbol].chip = static_cast<int>(chipOrder.size());
                chipOrder.push_back(symbol);
            }
        } else if (word == "layer") {
            // -1 for a missing or bad number: no layer has it.
            const int n = line.words.size() == 2 ? ParseInt(line.words[1]).value_or(-1) : -1;
            if (out.width == 0 || out.layers == 0) {
                return fail(line, "size and layers come before the grids");
            }
            if (n < 0 || n >= out.layers) {
                return fail(line,
                            "layer takes a number from 0 to " + std::to_string(out.layers - 1));
            }
            startLayers();
            const auto l = static_cast<size_t>(n);
            // A fill also marks its layer as given. A grid therefore has to come before any fill
            // on the same layer, while fills may follow a grid and overwrite it.
            if (layerGiven[l]) {
                return fail(line, "layer " + std::to_string(n) + " is given already");
            }
            // Consumes the next height source lines as rows and advances i so the outer loop skips
            // them. Each row must be one word of exactly width characters. Grid symbols are
            // checked against the legend only after all statements are read, so the legend may
            // follow the grids.
            for (int r = 0; r < out.height; ++r) {
                if (i + 1 >= lines.size() || lines[i + 1].words.size() != 1) {
                    return fail(line, "layer " + std::to_string(n) + " needs " +
                                          std::to_string(out.height) + " rows of one word");
                }
                ++i;
                if (static_cast<int>(lines[i].words[0].size()) != out.width) {
                    return fail(lines[i],
                                "a row of " + std::to_string(out.width) + " characters expected");
                }
                grids[l][static_cast<size_t>(r)] = lines[i].words[0];
                gridLines[l][static_cast<size_t>(r)] = lines[i].number;
            }
            layerGiven[l] = true;
        } else if (word == "fill") {
            // fill LAYER CHIP X Y W H: a rectangle of cells of one legend character, over what
            // the layer's grid or an earlier fill put there.
            if (out.width == 0 || out.layers == 0) {
                return fail(line, "size and layers come before the fills");
            }
            // The numbers LAYER X Y W H, from these words.
            constexpr size_t kNumberWords[] = {1, 3, 4, 5, 6};
            int n[std::size(kNumberWords)] = {};
            bool numbers = line.words.size() == 7 && line.words[2].size() == 1;
            for (size_t k = 0; numbers && k < std::size(kNumberWords); ++k) {
                const std::optional<int> value = ParseInt(line.words[kNumberWords[k]]);
                numbers = value.has_value();
                n[k] = value.value_or(0);
            }
            if (!numbers) {
                return fail(line, "fill takes LAYER CHIP X Y W H");
            }
            const int layer = n[0], x = n[1], y = n[2], w = n[3], h = n[4];
            if (layer < 0 || layer >= out.layers) {
                return fail(line, "fill takes a layer from 0 to " + std::to_string(out.layers - 1));
            }
            // Comparing x with width - w avoids computing x + w. On a map 10 wide, a fill 4 wide
            // may start at x 0 to 6.
            if (x < 0 || y < 0 || w <= 0 || h <= 0 || x > out.width - w || y > out.height - h) {
                return fail(line, "the rectangle lies outside the " + std::to_string(out.width) +
                                      " x " + std::to_string(out.height) + " map");
            }
            // Unlike grid symbols, a fill's symbol must already be in the legend when the fill is
            // read.
            if (!legend.count(line.words[2][0])) {
                return fail(line, "'" + line.words[2] + "' is not in the legend");
            }
            startLayers();
            const auto l = static_cast<size_t>(layer);
            for (int r = y; r < y + h; ++r) {
                // Overwrites w cells from column x in each row. The row's recorded line becomes
                // this fill's, so later errors in that row cite the fill.
                grids[l][static_cast<size_t>(r)].replace(static_cast<size_t>(x),
                                                         static_cast<size_t>(w),
                                                         static_cast<size_t>(w), line.words[2][0]);
                gridLines[l][static_cast<size_t>(r)] = line.number;
            }
            // A layer built only from fills is complete here; cells no fill reached stay '\0' and
            // are skipped below.
            layerGiven[l] = true;
        } else {
            return fail(line, "unknown statement " + word);
        }
    }
    if (out.chipSize == 0 || out.width == 0 || out.layers == 0) {
        error = "chip, size and layers are required";
        return false;
    }
    // Every layer from 0 to layers - 1 must have been set by a grid or a fill.
    const auto given = std::count(layerGiven.begin(), layerGiven.end(), true);
    if (given != out.layers) {
        error = "the map has " + std::to_string(out.layers) + " layers but " +
                std::to_string(given) + " given by grids or fills";
        return false;
    }
    // Cells of empty symbols, and cells never set, keep the default ChipRef.
    out.cells.assign(static_cast<size_t>(out.layers) * out.width * out.height, {});
    out.attributes.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (int l = 0; l < out.layers; ++l) {
        for (int r = 0; r < out.height; ++r) {
            const int lineNumber = gridLines[static_cast<size_t>(l)][static_cast<size_t>(r)];
            for (int c = 0; c < out.width; ++c) {
                const char symbol =
                    grids[static_cast<size_t>(l)][static_cast<size_t>(r)][static_cast<size_t>(c)];
                if (symbol == '\0') {
                    continue; // a fill-only layer: no chip, no code
                }
                auto it = legend.find(symbol);
                if (it == legend.end()) {
                    error = "line " + std::to_string(lineNumber) + ": '" + symbol +
                            "' is not in the legend";
                    return false;
                }
                const LegendEntry& entry = it->second;
                if (entry.chip >= 0) {
                    // Cells are stored layer by layer, then row by row. The chip index is split
                    // back into its column and row in the chip picture.
                    out.cells[(static_cast<size_t>(l) * out.height + r) * out.width + c] = {
                        static_cast<int16_t>(entry.chip % kChipColumns),
                        static_cast<int16_t>(entry.chip / kChipColumns)};
                }
                // Attributes are one per map cell, shared by all layers. A symbol with code 0
                // leaves the attribute alone, and two layers giving different non-zero codes for
                // one cell are an error.
                int8_t& attribute = out.attributes[static_cast<size_t>(r) * out.width + c];
                if (entry.code != 0) {
                    if (attribute != 0 && attribute != entry.code) {
                        error = "line " + std::to_string(lineNumber) + ": column " +
                                std::to_string(c) + " has codes " + std::to_string(attribute) +
                                " and " + std::to_string(entry.code);
                        return false;
                    }
                    attribute = static_cast<int8_t>(entry.code);
                }
            }
        }
    }
    // Rounds up to whole chip rows, with at least one: 9 chips need 2 rows, and 0 chips still give
    // 1.
    const int chipRows =
        std::max<int>(1, (static_cast<int>(chipOrder.size()) + kChipColumns - 1) / kChipColumns);
    out.chips = Picture(kChipColumns * out.chipSize, chipRows * out.chipSize, out.colourKey);
    for (char symbol : chipOrder) {
        const LegendEntry& entry = legend[symbol];
        DrawChip(out.chips, entry.chip, out.chipSize, entry, out.colourKey);
        // Only entries with a name are listed, each with its chip's column and row.
        if (!entry.name.empty()) {
            out.namedChips.push_back(
                {entry.name, entry.chip % kChipColumns, entry.chip / kChipColumns});
        }
    }
    return true;
}

writers::MapSource ToMapSource(const MapModel& map) {
    writers::MapSource source;
    source.layerCount = map.layers;
    source.width = map.width;
    source.height = map.height;
    source.chipSize = map.chipSize;
    // Only the low 24 bits of the key are passed on, so its alpha byte is dropped.
    source.colourKey = map.colourKey.Argb() & 0xFFFFFF;
    source.pictureWidth = map.chips.Width();
    source.pictureHeight = map.chips.Height();
    for (const ChipRef& cell : map.cells) {
        source.cells.push_back({cell.column, cell.row});
    }
    source.attributes = map.attributes;
    source.picture = EncodeBmp(map.chips);
    for (const NamedChipModel& named : map.namedChips) {
        source.namedChips.push_back({named.name, {named.column, named.row}});
    }
    return source;
}

// The sheet holds the map at one pixel per chip pixel, then a 4-pixel gap, then the whole chip
// picture.
Picture MapSheet(const MapModel& map) {
    const int s = map.chipSize;
    const uint32_t key = map.colourKey.Argb();
    Picture sheet(map.width * s, map.height * s + map.chips.Height() + 4, {40, 40, 48});
    // Layers are drawn in order, so a higher layer's non-key pixels cover lower ones. Key pixels
    // let lower layers and the background show through.
    for (int l = 0; l < map.layers; ++l) {
        for (int r = 0; r < map.height; ++r) {
            for (int c = 0; c < map.width; ++c) {
                const ChipRef& chip = map.Cell(l, c, r);
                if (chip.column < 0) {
                    continue;
                }
                for (int y = 0; y < s; ++y) {
                    for (int x = 0; x < s; ++x) {
                        const uint32_t p = map.chips.At(chip.column * s + x, chip.row * s + y);
                        if (p != key) {
                            sheet.Set(c * s + x, r * s + y, Colour::FromArgb(p));
                        }
                    }
                }
            }
        }
    }
    // A white pixel at each cell's top-left corner marks the grid without hiding the chips.
    for (int r = 0; r < map.height; ++r) {
        for (int c = 0; c < map.width; ++c) {
            sheet.Set(c * s, r * s, {255, 255, 255});
        }
    }
    // The chip picture goes on a grey panel so its key pixels stand apart from the dark
    // background.
    sheet.FillRect(0, map.height * s + 4, map.chips.Width(), map.chips.Height(), {96, 96, 96});
    for (int y = 0; y < map.chips.Height(); ++y) {
        for (int x = 0; x < map.chips.Width(); ++x) {
            if (map.chips.At(x, y) != key) {
                sheet.Set(x, map.height * s + 4 + y, Colour::FromArgb(map.chips.At(x, y)));
            }
        }
    }
    return sheet;
}

} // namespace contentgen
