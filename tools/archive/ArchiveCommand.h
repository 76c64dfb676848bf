// The data tool's "archive" command: packs a folder into a ".dxa" archive.
#pragma once

#include <string>
#include <vector>

// qmdata archive FOLDER OUT [--version N] [--plain | --compress] [--no-key] [--code-page N].
// archiveKey is the game's archive key. 0, or 1 with the reason on stderr.
int ArchiveCommand(const std::vector<std::string>& args, const std::u16string& archiveKey);
