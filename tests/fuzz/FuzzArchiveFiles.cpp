// Archives read through the file layer: the input, before the position XOR, is written as
// "arc.dxa" in the working folder; the game's paths under "arc\" then list, open, read and seek
// every file through the table of file operations, and the archive is also opened streamed and
// as a whole file.
#include "FuzzSupport.h"
#include "GameKeys.h"
#include "archive/ArchiveFileSystem.h"
#include "archive/ArchiveKey.h"
#include "archive/DxaArchive.h"
#include "base/StringUtility.h"

namespace {

constexpr int kMaxEntriesVisited = 256;

void ReadThrough(const std::u16string& path) {
    const KitFile file = ArchiveOpenPolicy(path.c_str(), 0, 0);
    if (file == 0) {
        return;
    }
    uint8_t buffer[300];
    while (ArchiveTableRead(buffer, 1, sizeof buffer, file) == sizeof buffer) {
    }
    ArchiveTableEof(file);
    ArchiveTableSeek(file, 0, 2);
    const int64_t size = ArchiveTableTell(file);
    for (int64_t at : {int64_t{1}, size / 3, size - 2, size + 1}) {
        ArchiveTableSeek(file, at, 0);
        ArchiveTableRead(buffer, 3, 5, file);
    }
    ArchiveTableIdle(file);
    ArchiveTableClose(file);
}

void List(const std::u16string& folder, int& visited) {
    KitFileEntry entry{};
    const int search = ArchiveTableFindFirst((folder + u"\\*").c_str(), &entry);
    if (search < 0) {
        return;
    }
    std::vector<std::u16string> folders;
    do {
        const std::u16string path = folder + u"\\" + entry.name;
        if (entry.isDirectory) {
            folders.push_back(path);
        } else {
            ReadThrough(path);
        }
    } while (++visited < kMaxEntriesVisited && ArchiveTableFindNext(search, &entry) == 0);
    ArchiveTableFindClose(search);
    for (const auto& f : folders) {
        if (visited < kMaxEntriesVisited) {
            List(f, visited);
        }
    }
}

void OpenDirectly(const std::u16string& path) {
    const char* key = fuzz::GameArchiveKeyBytes().c_str();
    DxaArchive streamed;
    if (ArchiveOpenStream(streamed, path, key) != 0) {
        return;
    }
    ArchiveChangeDirectory(streamed, u"..", true, nullptr);
    DxaArchive whole;
    ArchiveOpenWholeFile(whole, path, key, false);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::WorkFolder();
    // Puts the archive layer in front of the kit's file operations.
    SetDXArchiveKeyString(HexToString(kArchiveKeyHex).c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Tidy();
    fuzz::Bytes image(data, data + size);
    fuzz::ArchivePositionXor(image, fuzz::XorDirection::Scramble);
    const std::filesystem::path file = fuzz::WorkFolder() / "arc.dxa";
    fuzz::WriteFile(file, image.data(), image.size());
    int visited = 0;
    List(u"arc", visited);
    ReadThrough(u"arc\\a\\..\\b");
    ArchiveSetCurrentDirectory(u"arc");
    ReadThrough(u"..\\arc\\x");
    ArchiveSetCurrentDirectory(fuzz::WorkFolder().u16string().c_str());
    // The next input is another archive under the same name: nothing of this one may stay open.
    ArchiveLayerEnd();
    ArchiveLayerInit();
    OpenDirectly(file.u16string());
    return 0;
}
