// Containers of named UTF-16 text entries ("data\common.dat", "data\battle.dat"), and the
// folders of UTF-8 text files they are packed from.
#pragma once

#include "ByteWriter.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace writers {

struct TextEntry {
    std::u16string name;
    std::u16string body; // as stored: CR LF line ends
};

// The plain (not yet encoded) container: a zeroed 998-byte header, the entry count, the entry
// table, then each entry's name and body.
Bytes BuildContainer(const std::vector<TextEntry>& entries);
// Builds, encodes with the data key and writes the container.
bool WriteContainer(const std::filesystem::path& path, const std::vector<TextEntry>& entries);

// Reads and decodes a container written with the data key (entries in table order).
bool ReadContainer(const std::filesystem::path& path, std::vector<TextEntry>& entries,
                   std::string& error);

// One text file as the entry it is packed into: named by its file name, the UTF-8 text turned
// into UTF-16 with CR LF line ends, a byte-order mark dropped; none when it cannot be read.
std::optional<TextEntry> ReadTextFile(const std::filesystem::path& file);
// One entry per regular file of the folder (ReadTextFile), in name order.
bool ReadTextFolder(const std::filesystem::path& folder, std::vector<TextEntry>& entries,
                    std::string& error);
// The reverse: one UTF-8 file per entry with LF line ends. Of two entries with one name the
// first is written, as the game keeps it. Names that are not plain file names are refused.
bool WriteTextFolder(const std::filesystem::path& folder, const std::vector<TextEntry>& entries,
                     std::string& error);

// Line ends between the folder form and the stored form.
std::u16string ToStoredText(std::u16string_view text);
std::u16string FromStoredText(std::u16string_view text);

} // namespace writers
