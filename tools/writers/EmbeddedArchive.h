// The picture archives embedded in character and map files: built and read with the archive
// key, as the game's archive layer opens them.
#pragma once

#include "ArchiveWriter.h"
#include "ByteWriter.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace writers {

// What every archive the game opens is written with: the archive key of the build settings.
ArchiveWriteOptions GameArchiveOptions();

// A ".dxa" image holding the files at the top level in the given order; none, with the
// reason, when the archiver refuses a name.
std::optional<Bytes>
BuildEmbeddedArchive(const std::vector<std::pair<std::u16string, Bytes>>& files,
                     std::string* error);
// One file of such an image; none when the image does not open or has no such file.
std::optional<Bytes> ReadEmbeddedFile(const Bytes& archive, std::u16string_view name);

// A file name ending for picture bytes: ".png", ".bmp", ".jpg" or ".bin".
std::string PictureExtension(const Bytes& picture);

} // namespace writers
