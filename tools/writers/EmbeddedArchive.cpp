/*
 * Builds and reads the ".dxa" picture archives embedded in other files, using the "archive" key
 * for both, and picks a file ending from picture bytes. BuildEmbeddedArchive adds every file to an
 * ArchiveWriter and then builds it with GameArchiveOptions. ReadEmbeddedFile opens a copy of the
 * image in memory and streams one named file out of it.
 */
#include "EmbeddedArchive.h"

#include "Encoding.h"
#include "archive/ArchiveKey.h"
#include "archive/DxaArchive.h"

namespace writers {

ArchiveWriteOptions GameArchiveOptions() {
    ArchiveWriteOptions options;
    // The dereference needs no check, because "archive" is one of the names in the key table.
    options.keyText = *KeyByName("archive");
    return options;
}

std::optional<Bytes>
BuildEmbeddedArchive(const std::vector<std::pair<std::u16string, Bytes>>& files,
                     std::string* error) {
    ArchiveWriter archive;
    for (const auto& [name, bytes] : files) {
        // The first refused name stops the build, and no partial archive is returned.
        if (!archive.AddFile(name, bytes)) {
            if (error) {
                *error = "the archive refuses a file name";
            }
            return std::nullopt;
        }
    }
    return archive.Build(GameArchiveOptions(), error);
}

std::optional<Bytes> ReadEmbeddedFile(const Bytes& archive, std::u16string_view name) {
    const std::optional<std::string> key = ArchiveKeyTextBytes(*KeyByName("archive"));
    DxaArchive record;
    // The opener is handed this copy, while the caller's bytes stay const.
    Bytes image = archive;
    if (!key || ArchiveOpenMemory(record, image.data(), image.size(), true, false, key->c_str(),
                                  u"embedded") != 0) {
        return std::nullopt;
    }
    DxaFile file;
    if (ArchiveFileOpen(file, record, name, false) != 0) {
        return std::nullopt;
    }
    Bytes out;
    uint8_t buffer[4096];
    // The file is read in 4096-byte chunks until a read returns 0.
    for (size_t n; (n = ArchiveFileRead(file, buffer, sizeof buffer)) > 0;) {
        out.insert(out.end(), buffer, buffer + n);
    }
    return out;
}

std::string PictureExtension(const Bytes& picture) {
    auto starts = [&](std::initializer_list<uint8_t> magic) {
        return picture.size() >= magic.size() &&
               std::equal(magic.begin(), magic.end(), picture.begin());
    };
    if (starts({0x89, 'P', 'N', 'G'})) {
        return ".png";
    }
    if (starts({'B', 'M'})) {
        return ".bmp";
    }
    if (starts({0xFF, 0xD8})) {
        return ".jpg";
    }
    // Any other bytes, an empty picture included, get ".bin".
    return ".bin";
}

} // namespace writers
