// Side files the game reads at start ("g.dat", "option.dat") are the player's: a damaged one must
// not lock the player out of the game, nor be lost.
#pragma once

#include <string>

// Renames the file to its name with ".damaged" after it, for the player or a maintainer to look
// at, and logs where it went. An earlier ".damaged" file is never replaced: the file then stays
// where it is (and is logged).
void SetDamagedFileAside(const std::u16string& name);
