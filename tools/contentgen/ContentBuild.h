// The content build: turns the text sources under content/ into the game's data folder.
//
//   content/tables/, content/scripts/  -> data/common.dat (one entry per file, named by the file)
//   content/battle/                    -> data/battle.dat
//   content/sound/NAME/*.effect|*.music -> sound/NAME.dxa (entries NAME.ogg)
//   content/chara/NAME.chara           -> data/chara/NAME.flci, contact sheet NAME.png
//   content/maps/NAME.map              -> data/NAME.mpda, contact sheet map_NAME.png
#pragma once

#include "Picture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace contentgen {

struct BuildOptions {
    std::filesystem::path content; // the content/ folder
    std::filesystem::path out;     // the game's folder; data/ and sound/ are replaced
    std::filesystem::path sheets;  // contact sheets; none written when empty
};

// Writes everything, then runs the data checker; false with the problems in errors (each
// "file:line: message" where a line is known).
bool BuildContent(const BuildOptions& options, std::vector<std::string>& errors);

// The pieces, for the tests.
bool BuildSound(const std::filesystem::path& source, Bytes& ogg, std::string& error);

} // namespace contentgen
