// Character files: the "FLCI" sectioned image (definitions, palettes, animations, picture count,
// the embedded picture archive), encoded with the data key. Written from a CharacterSource,
// which the text form below describes, and decoded back into one for debugging data.
//
// Text form (UTF-8, "#" starts a comment, one directive a line):
//   picture N FILE             picture N (entry "N" of the archive), FILE beside the text
//   pictures P                 the picture count the file states (default: highest N + 1)
//   definition N key=value...  name=TEXT origin=X,Y flags=F extra=A,B,C,D,E,F
//                              body1= body2= attack1= .. attack4=X,Y,W,H
//                              part.Head=X,Y .. (Head Body Rhand Lhand Rfoot Lfoot Hip)
//                              angle.Head=RADIANS ..
//   palette_colours C          colours in every palette
//   palette N separate=0xRRGGBB colours=0xRRGGBB,...
//   animation NAME D[/FLAG] ... one word a frame: definition number and frame flag; a NAME once
//   named NAME D               section 0's list of named definitions
//   trailing V                 section 0's last value
#pragma once

#include "ByteWriter.h"
#include "data/SpriteCharacter.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace writers {

// Names have at most 32 units and are padded with zero units; extras are written as bytes.
using CharacterDefinitionSource = SpriteGeometry;

struct CharacterAnimationSource {
    std::u16string name;
    std::vector<int16_t> definitions;
    std::vector<uint8_t> flags; // one per frame; missing ones are 0
};

struct CharacterPaletteSource {
    uint32_t separate = 0;
    std::vector<uint32_t> colours; // 0xRRGGBB; missing ones are 0
};

struct CharacterSource {
    std::vector<CharacterDefinitionSource> definitions;
    int32_t paletteColours = 0;
    std::array<CharacterPaletteSource, kCharacterPaletteCount> palettes;
    std::vector<CharacterAnimationSource> animations; // written in order, duplicates too
    std::vector<std::pair<std::u16string, int16_t>> definitionNames;
    int32_t trailingValue = 0;
    std::vector<Bytes> pictures;         // picture i is archive entry "i"
    std::optional<int32_t> pictureCount; // default: pictures.size()
};

// The plain image. Counts are written as given (a file breaking the game's limits can be made
// on purpose); none only for a name longer than 32 units or an archive that cannot be built.
std::optional<Bytes> BuildCharacterImage(const CharacterSource& source, std::string* error);
bool WriteCharacterFile(const std::filesystem::path& path, const CharacterSource& source,
                        std::string& error);

// The text form; picture files are read relative to folder.
bool ParseCharacterText(std::string_view text, const std::filesystem::path& folder,
                        CharacterSource& source, std::string& error);
bool LoadCharacterText(const std::filesystem::path& file, CharacterSource& source,
                       std::string& error);
// The text source into the file, as the data tool's "character" command does.
bool CompileCharacterText(const std::filesystem::path& sourceFile, const std::filesystem::path& out,
                          std::string& error);

// What the game reads from a plain image, but the animations in the file's order, every one the
// file holds (the game keeps the first of a name).
bool DecodeCharacterImage(const Bytes& image, CharacterSource& source, std::string& error);
// The text form of a source whose pictures are stored under pictureFiles[i].
std::string CharacterText(const CharacterSource& source,
                          const std::vector<std::string>& pictureFiles);
// Decodes a character file into folder: "character.txt" and the pictures beside it.
bool DecodeCharacterFile(const std::filesystem::path& file, const std::filesystem::path& folder,
                         std::string& error);

} // namespace writers
