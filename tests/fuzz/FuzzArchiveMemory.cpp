// Archives opened as whole images in memory (copied, borrowed and kept scrambled, borrowed and
// unscrambled in place): every entry listed, every folder entered and left by "..", every file
// opened by path, read, sought and read again. The input is the archive before the position XOR.
#include "FuzzSupport.h"
#include "archive/DxaArchive.h"

#include <cstring>

namespace {

constexpr int kMaxEntriesVisited = 256;

void ReadAround(DxaArchive& archive, const std::u16string& path) {
    DxaFile file;
    if (ArchiveFileOpen(file, archive, path, false) != 0) {
        return;
    }
    uint8_t buffer[512];
    while (ArchiveFileRead(file, buffer, sizeof buffer) == sizeof buffer) {
    }
    ArchiveFileEof(file);
    const int64_t size = static_cast<int64_t>(file.entry.dataSize);
    for (int64_t at : {int64_t{0}, size / 2, size - 1, size, size + 7, int64_t{-3}}) {
        ArchiveFileSeek(file, at, 0);
        ArchiveFileRead(file, buffer, 17);
        ArchiveFileTell(file);
    }
    ArchiveFileSeek(file, -5, 2);
    ArchiveFileSeek(file, 3, 1);
    ArchiveFileRead(file, buffer, sizeof buffer);
}

// Walks the tree by its tables, as a listing does, and by paths, as the game does.
void Exercise(DxaArchive& archive) {
    ArchiveGetImage(archive);
    struct Folder {
        uint64_t offset;
        std::u16string path;
    };
    std::vector<Folder> folders{{0, u""}};
    int visited = 0;
    while (!folders.empty() && visited < kMaxEntriesVisited) {
        const Folder folder = folders.back();
        folders.pop_back();
        const auto dir = ArchiveReadDirectory(archive, folder.offset);
        if (!dir) {
            continue;
        }
        if (!folder.path.empty() &&
            ArchiveChangeDirectory(archive, folder.path, true, nullptr) == 0) {
            ArchiveFindEntry(archive, u"x");
            ArchiveChangeDirectory(archive, u"..", true, nullptr);
            ArchiveFindEntry(archive, u"x");
            ArchiveChangeDirectory(archive, u"..", true, nullptr);
            ArchiveFindEntry(archive, u"..\\x");
            ArchiveChangeDirectory(archive, u"\\", true, nullptr);
        }
        const uint64_t entrySize = dxa::FileEntrySize(archive.Version());
        for (uint64_t i = 0; i < dir->entryCount && visited < kMaxEntriesVisited; ++i, ++visited) {
            const auto entry = ArchiveReadEntry(archive, dir->firstEntry + i * entrySize);
            if (!entry) {
                continue;
            }
            ArchiveEntryName(archive, *entry, true);
            const std::u16string path = folder.path + (folder.path.empty() ? u"" : u"\\") +
                                        ArchiveEntryName(archive, *entry);
            if (entry->IsDirectory()) {
                folders.push_back({entry->dataAddress, path});
            } else {
                uint64_t position = 0, size = 0;
                ArchiveGetEntryLocation(archive, path, &position, &size);
                ReadAround(archive, path);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::WorkFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Tidy();
    fuzz::Bytes image(data, data + size);
    fuzz::ArchivePositionXor(image, fuzz::XorDirection::Scramble);
    const char* key = fuzz::GameArchiveKeyBytes().c_str();
    {
        DxaArchive archive;
        if (ArchiveOpenMemory(archive, image.data(), image.size(), true, false, key, u"copy") !=
            0) {
            return 0;
        }
        Exercise(archive);
    }
    {
        fuzz::Bytes borrowed = image;
        DxaArchive archive;
        if (ArchiveOpenMemory(archive, borrowed.data(), borrowed.size(), false, true, key,
                              u"kept") == 0) {
            Exercise(archive);
        }
    }
    {
        // Unscrambled in place while open, put back as it was at the close.
        fuzz::Bytes borrowed = image;
        {
            DxaArchive archive;
            if (ArchiveOpenMemory(archive, borrowed.data(), borrowed.size(), false, false, key,
                                  u"in place") == 0) {
                Exercise(archive);
            }
        }
        if (borrowed != image) {
            __builtin_trap();
        }
    }
    return 0;
}
