// Map files: header, chip layers, attributes, animated-chip tables, the embedded archive that
// holds the chip picture as "mapPartsImage.bmp", and the named chips, encoded with the data key.
// Written from a MapSource, which the text form below describes, and decoded back into one.
//
// Text form (UTF-8, "#" starts a comment):
//   size W H                 the map in cells
//   chip_size S              chips are S x S pixels
//   layers L
//   colour_key 0xRRGGBB      the transparent colour of the chip picture
//   picture FILE             the chip picture, beside the text
//   picture_size W H         its size when FILE is neither PNG nor BMP
//   layer N                  then H lines of W cells: "." (no chip) or COLUMN,ROW
//   attributes               then H lines of W attribute values (-128 to 127)
//   animated C,R C,R ...     one animated-chip table: the chip that animates, then its pictures
//   named NAME C,R           a named chip, a NAME once (the trailer is written when there is one)
#pragma once

#include "ByteWriter.h"
#include "framework/MapData.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace writers {

struct MapSource {
    int32_t layerCount = 0, width = 0, height = 0, chipSize = 16;
    uint32_t colourKey = 0;
    int32_t pictureWidth = 0, pictureHeight = 0;
    std::vector<ChipPosition> cells; // [layer][row][column]; a column of -1 is an empty cell
    std::vector<int8_t> attributes;  // [row][column]
    std::vector<std::vector<ChipPosition>> animatedTables;
    Bytes picture;
    std::vector<std::pair<std::u16string, ChipPosition>> namedChips; // written in order
};

// The plain image, counts as given; none when the archive cannot be built.
std::optional<Bytes> BuildMapImage(const MapSource& source, std::string* error);
bool WriteMapFile(const std::filesystem::path& path, const MapSource& source, std::string& error);

bool ParseMapText(std::string_view text, const std::filesystem::path& folder, MapSource& source,
                  std::string& error);
bool LoadMapText(const std::filesystem::path& file, MapSource& source, std::string& error);
// The text source into the file, as the data tool's "map" command does.
bool CompileMapText(const std::filesystem::path& sourceFile, const std::filesystem::path& out,
                    std::string& error);

// What the game reads from a plain image, but the named chips in the file's order, every one the
// file holds (the game keeps the first of a name).
bool DecodeMapImage(const Bytes& image, MapSource& source, std::string& error);
std::string MapText(const MapSource& source, const std::string& pictureFile);
// Decodes a map file into folder: "map.txt" and the chip picture beside it.
bool DecodeMapFile(const std::filesystem::path& file, const std::filesystem::path& folder,
                   std::string& error);

} // namespace writers
