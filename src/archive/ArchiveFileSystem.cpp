/*
 * Stands between the kit's file operations and the disk. When installed, it opens a path from an
 * archive named after one of its folders, for example /data/img/a.png as "img/a.png" inside
 * /data.dxa, and otherwise falls back to the plain operations. A process-wide Layer holds
 * reference-counted archives, open-file slots whose handles carry kHandleBits, and searches whose
 * handles carry kArchiveSearchBit, so each operation can route its own handles. The last archive
 * found is remembered by its folder. Open, close, search and the settings lock the layer.
 */
#include "archive/ArchiveFileSystem.h"

#include "archive/ArchiveCodePage.h"
#include "archive/ArchiveKey.h"
#include "archive/DxaArchive.h"
#include "base/Log.h"

#include <array>
#include <ctime>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

// A file handle is its slot index OR'd with these bits: slot 3 gives 0xF0000003. FileSlot rejects
// values lacking any of them.
constexpr KitFile kHandleBits = 0xF0000000u;
constexpr int kArchiveSearchBit = 0x40000000;
constexpr size_t kMaxAbsolutePathUnits = 1536;                 // 3072 bytes
constexpr size_t kMaxArchivePathUnits = 520;                   // 1040 bytes
constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ull; // 1970 in 100 ns since 1601

struct ArchiveSlot {
    // Each successful ArchiveTable call adds one reference. Closing a file or search, or a failed
    // open or search, takes one away. ArchiveReleaseUnused frees slots that reach 0.
    int references = 0;
    DxaArchive record;
    std::u16string path;
};

struct OpenFileSlot {
    bool archived = false;
    KitFile plain = 0;
    // Index into Layer::archives when archived; the plain handle is used otherwise.
    int archive = -1;
    DxaFile file;
};

// A listing inside an archive: ".", ".." (below the root), then the folder's entries.
struct ArchiveSearch {
    int archive = -1;
    uint64_t directory = 0;
    std::u16string pattern;
    uint64_t next = 0; // 0 ".", 1 "..", 2 + i the folder's entry i
};

struct Layer {
    std::mutex lock;
    bool started = false;
    std::array<std::unique_ptr<ArchiveSlot>, kMaxOpenArchives> archives;
    int archiveCount = 0;
    std::array<std::unique_ptr<OpenFileSlot>, kMaxOpenFiles> files;
    int fileCount = 0;
    int firstFreeFile = 0; // no free entry lies below it
    std::vector<std::unique_ptr<ArchiveSearch>> searches;
    // The archive found last: its file name, the length of its folder part, its index.
    std::u16string cacheName;
    // 0 means nothing is remembered. ArchiveSetExtension zeroes it so a name built with the old
    // extension is not reused.
    size_t cacheDirectoryLength = 0;
    int cacheIndex = -1;
    std::u16string extension = u"dxa";
    // When set, the plain file system is tried before any archive.
    bool plainFirst = false;
};

Layer& TheLayer() {
    static Layer layer;
    return layer;
}

// Null for foreign handles, indices out of range and freed slots.
OpenFileSlot* FileSlot(KitFile file) {
    if ((file & kHandleBits) != kHandleBits) {
        return nullptr;
    }
    const auto index = static_cast<size_t>(file & ~kHandleBits);
    return index < kMaxOpenFiles ? TheLayer().files[index].get() : nullptr;
}

void Unreference(int archive) {
    auto& slot = TheLayer().archives[static_cast<size_t>(archive)];
    // Never goes below 0. The slot itself is freed only by ArchiveReleaseUnused.
    if (slot && slot->references > 0) {
        --slot->references;
    }
}

// File times before 1970 are clamped to 1970. For example, the epoch constant plus 10,000,000
// gives one second past 1970 in local time.
KitFileTime LocalTime(uint64_t fileTime) {
    const auto seconds = static_cast<time_t>(
        fileTime >= kFileTimeUnixEpoch ? (fileTime - kFileTimeUnixEpoch) / 10000000 : 0);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

bool FillEntry(KitFileEntry* out, const std::u16string& name, bool directory, uint64_t size,
               uint64_t created, uint64_t lastWrite) {
    // The name must leave room for a terminator. Longer names fail here, and NextMatch skips that
    // entry instead of truncating it.
    if (name.size() >= std::size(out->name)) {
        return false;
    }
    *out = {};
    std::copy(name.begin(), name.end(), out->name);
    out->isDirectory = directory ? 1 : 0;
    out->size = static_cast<int64_t>(size);
    out->created = LocalTime(created);
    out->lastWrite = LocalTime(lastWrite);
    return true;
}

// The search's next candidate that matches its pattern; false when there are no more.
bool NextMatch(ArchiveSearch& search, KitFileEntry* out) {
    DxaArchive& record = TheLayer().archives[static_cast<size_t>(search.archive)]->record;
    // The folder is read again on every call, so a search keeps only its position, not a copy of
    // the listing.
    auto dir = ArchiveReadDirectory(record, search.directory);
    if (!dir) {
        return false;
    }
    const uint64_t entrySize = dxa::FileEntrySize(record.Version());
    while (true) {
        const uint64_t at = search.next++;
        if (at == 0 || (at == 1 && search.directory != 0)) {
            const std::u16string name = at == 0 ? u"." : u"..";
            if (ArchiveWildcardMatch(name, search.pattern) && FillEntry(out, name, true, 0, 0, 0)) {
                return true;
            }
            continue;
        }
        // Position 1 in the root folder: the root has no "..", so it is skipped.
        if (at == 1) {
            continue;
        }
        // Positions from 2 up map to the folder's entries: position 5 reads entry 3.
        if (at - 2 >= dir->entryCount) {
            return false;
        }
        auto entry = ArchiveReadEntry(record, dir->firstEntry + (at - 2) * entrySize);
        if (entry && ArchiveWildcardMatch(ArchiveEntryName(record, *entry, true), search.pattern) &&
            FillEntry(out, ArchiveEntryName(record, *entry), entry->IsDirectory(),
                      entry->IsDirectory() ? 0 : entry->dataSize, entry->creationTime,
                      entry->lastWriteTime)) {
            return true;
        }
    }
}

ArchiveSearch* SearchSlot(int search) {
    auto& searches = TheLayer().searches;
    if ((search & kArchiveSearchBit) == 0) {
        return nullptr;
    }
    const auto index = static_cast<size_t>(search & ~kArchiveSearchBit);
    return index < searches.size() ? searches[index].get() : nullptr;
}

// Gives back the reference taken when the search was mapped. The vector keeps an empty slot, so
// other searches keep their handles and the next ArchiveFindFirst can reuse it.
int CloseSearch(int search) {
    ArchiveSearch* s = SearchSlot(search);
    if (s == nullptr) {
        return -1;
    }
    Unreference(s->archive);
    TheLayer().searches[static_cast<size_t>(search & ~kArchiveSearchBit)].reset();
    return 0;
}

// A listing of the folder part of pathInArchive, matched against its last component.
int ArchiveFindFirst(int archive, const std::u16string& pathInArchive, KitFileEntry* entry) {
    DxaArchive& record = TheLayer().archives[static_cast<size_t>(archive)]->record;
    size_t cut = pathInArchive.size();
    while (cut > 0 && !IsArchivePathSeparator(pathInArchive[cut - 1])) {
        --cut;
    }
    auto search = std::make_unique<ArchiveSearch>();
    search->archive = archive;
    search->pattern = ArchiveUpperCase(pathInArchive.substr(cut));
    const uint64_t before = record.currentDirectory;
    if (cut > 0 && ArchiveChangeDirectory(record, ArchiveUpperCase(pathInArchive.substr(0, cut)),
                                          true, nullptr) != 0) {
        return -1;
    }
    search->directory = record.currentDirectory;
    record.currentDirectory = before;
    // A search with no first match is not stored; the caller gives back the archive reference.
    if (!NextMatch(*search, entry)) {
        return -1;
    }
    auto& searches = TheLayer().searches;
    size_t index = 0;
    // Reuses the first empty slot, or appends one.
    while (index < searches.size() && searches[index]) {
        ++index;
    }
    if (index == searches.size()) {
        searches.emplace_back();
    }
    searches[index] = std::move(search);
    return static_cast<int>(index) | kArchiveSearchBit;
}

std::u16string CurrentDirectory() {
    std::u16string buffer(kKitPathMax, u'\0');
    // Falls back to the root when the plain operations cannot report the current directory.
    if (PlainFileOperations().getCurrentDirectorySized(buffer.data(), buffer.size()) != 0) {
        return u"/";
    }
    buffer.resize(std::char_traits<char16_t>::length(buffer.c_str()));
    return buffer;
}

const KitFileOps kArchiveOperations{ArchiveOpenPolicy,          ArchiveTableClose,
                                    ArchiveTableTell,           ArchiveTableSeek,
                                    ArchiveTableRead,           ArchiveTableEof,
                                    ArchiveTableIdle,           ArchiveSetCurrentDirectory,
                                    ArchiveGetCurrentDirectory, ArchiveGetCurrentDirectorySized,
                                    ArchiveTableFindFirst,      ArchiveTableFindNext,
                                    ArchiveTableFindClose};

} // namespace

// ---- the layer ----

int ArchiveLayerInit() {
    TheLayer().started = true;
    return ArchiveFileAccessTable();
}

int ArchiveLayerEnd() {
    Layer& layer = TheLayer();
    std::lock_guard guard(layer.lock);
    if (!layer.started) {
        return -1;
    }
    // Only archives with no references left are freed. Those still used by open files or searches
    // stay open.
    ArchiveReleaseUnused();
    layer.cacheName.clear();
    layer.cacheDirectoryLength = 0;
    layer.cacheIndex = -1;
    layer.started = false;
    return 0;
}

int ArchiveFileAccessTable(const KitFileOps* table, bool useArchives) {
    // A table passed in takes precedence over useArchives.
    if (table != nullptr) {
        return SetFileOperations(table);
    }
    return SetFileOperations(useArchives ? &kArchiveOperations : &PlainFileOperations());
}

void ArchiveSetExtension(std::u16string_view extension) {
    Layer& layer = TheLayer();
    std::lock_guard guard(layer.lock);
    layer.extension = std::u16string(extension);
    layer.cacheDirectoryLength = 0;
}

void ArchiveSetPlainFileFirst(bool plainFirst) {
    Layer& layer = TheLayer();
    std::lock_guard guard(layer.lock);
    layer.plainFirst = plainFirst;
}

// ---- mapping ----

std::optional<std::u16string> ArchiveMakeAbsolutePath(std::u16string_view path) {
    std::u16string out;
    if (path.empty() || !IsArchivePathSeparator(path[0])) {
        out = CurrentDirectory();
        while (!out.empty() && IsArchivePathSeparator(out.back())) {
            out.pop_back();
        }
        for (char16_t& c : out) {
            if (c == u'\\') {
                c = u'/';
            }
        }
    }
    for (size_t pos = 0; pos < path.size();) {
        const auto component = ArchivePathComponent(path, pos);
        // Steps past the separator; after the last component pos goes one past the end, which ends
        // the loop.
        pos += component.size() + 1;
        if (component.empty() || component == u".") {
            continue;
        }
        if (component == u"..") {
            const size_t slash = out.rfind(u'/');
            out.erase(slash == std::u16string::npos ? 0 : slash);
            continue;
        }
        out += u'/';
        out += component;
    }
    if (out.empty()) {
        out.push_back(u'/');
    }
    if (out.size() > kMaxAbsolutePathUnits) {
        return std::nullopt;
    }
    return out;
}

int ArchiveMapPath(std::u16string_view path, int* archiveIndex, std::u16string* pathInArchive) {
    Layer& layer = TheLayer();
    auto absolute = ArchiveMakeAbsolutePath(path);
    if (!absolute) {
        return -1;
    }
    const size_t cached = layer.cacheDirectoryLength;
    // A hit needs the path to start with the remembered folder, then a separator, then at least
    // one more unit. With "/data" remembered, "/data/x" maps to "x" in /data.dxa, while
    // "/database/x" does not match.
    if (cached > 0 && absolute->size() > cached + 1 &&
        absolute->compare(0, cached, layer.cacheName, 0, cached) == 0 &&
        IsArchivePathSeparator((*absolute)[cached])) {
        // Passing cacheIndex lets ArchiveTable check that slot before scanning. This also takes a
        // reference.
        const int index = ArchiveTable(layer.cacheName, layer.cacheIndex);
        if (index < 0) {
            return -1;
        }
        *archiveIndex = index;
        *pathInArchive = absolute->substr(cached + 1);
        return 0;
    }
    // Shallowest folder first: /a.dxa, /a/b.dxa, ... up to the file's own folder.
    for (size_t pos = 1;;) {
        const size_t separator = absolute->find(u'/', pos);
        if (separator == std::u16string::npos || separator == pos) {
            return -1;
        }
        std::u16string candidate = absolute->substr(0, separator) + u"." + layer.extension;
        // Each miss is an attempt to open that archive, which is why the folder that succeeded is
        // remembered.
        const int index = ArchiveTable(candidate, -1);
        if (index >= 0) {
            layer.cacheName = std::move(candidate);
            layer.cacheDirectoryLength = separator;
            layer.cacheIndex = index;
            *archiveIndex = index;
            *pathInArchive = absolute->substr(separator + 1);
            return 0;
        }
        pos = separator + 1;
    }
}

// Returns the slot index with one more reference, or -1. A path already open shares its slot;
// otherwise the archive is opened into the first free slot.
int ArchiveTable(std::u16string_view archivePath, int tryFirst) {
    Layer& layer = TheLayer();
    if (archivePath.size() > kMaxArchivePathUnits) {
        return -1;
    }
    if (tryFirst >= 0 && tryFirst < kMaxOpenArchives) {
        auto& slot = layer.archives[static_cast<size_t>(tryFirst)];
        if (slot && slot->path == archivePath) {
            ++slot->references;
            return tryFirst;
        }
    }
    auto firstFree = [&] {
        for (int i = 0; i < kMaxOpenArchives; ++i) {
            if (!layer.archives[static_cast<size_t>(i)]) {
                return i;
            }
        }
        return -1;
    };
    for (int i = 0; i < kMaxOpenArchives; ++i) {
        auto& slot = layer.archives[static_cast<size_t>(i)];
        if (slot && slot->path == archivePath) {
            ++slot->references;
            return i;
        }
    }
    // When every slot is taken, unused archives are freed first to make room.
    if (layer.archiveCount >= kMaxOpenArchives) {
        ArchiveReleaseUnused();
    }
    const int index = firstFree();
    if (index < 0) {
        return -1;
    }
    auto slot = std::make_unique<ArchiveSlot>();
    const auto key = ArchiveStoredKey();
    // Null when no key is stored.
    const char* keyText = key ? key->c_str() : nullptr;
    // An archive the game could not write to the disk is kept in memory under its path.
    const std::u16string path(archivePath);
    // A copy kept in memory under this path is used instead of the disk.
    const auto kept = FindFileInMemory(path.c_str());
    const int opened = kept ? ArchiveOpenMemory(slot->record, const_cast<uint8_t*>(kept->data()),
                                                kept->size(), true, false, keyText, path.c_str())
                            : ArchiveOpenStream(slot->record, archivePath, keyText);
    if (opened != 0) {
        return -1;
    }
    slot->path = std::u16string(archivePath);
    slot->references = 1;
    layer.archives[static_cast<size_t>(index)] = std::move(slot);
    ++layer.archiveCount;
    return index;
}

void ArchiveReleaseUnused() {
    Layer& layer = TheLayer();
    for (auto& slot : layer.archives) {
        if (slot && slot->references < 1) {
            slot.reset();
            --layer.archiveCount;
        }
    }
}

// -1 when the archive is not open; 0 means open but unreferenced and awaiting
// ArchiveReleaseUnused.
int ArchiveReferenceCount(std::u16string_view archivePath) {
    for (const auto& slot : TheLayer().archives) {
        if (slot && slot->path == archivePath) {
            return slot->references;
        }
    }
    return -1;
}

// The pattern must match the whole name, not only its start.
bool ArchiveWildcardMatch(std::u16string_view name, std::u16string_view pattern) {
    // Greedy with one step of backtracking to the last "*", which is enough for globs.
    size_t n = 0, p = 0;
    // For "A*B" against "AXBYB", the star first takes "X", the "B" match fails at "Y", and the
    // star then grows until the final "B" matches. '?' matches any one unit, and other units must
    // be equal, since nothing here changes case.
    size_t starPattern = std::u16string_view::npos, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starPattern = p++;
            starName = n;
        } else if (starPattern != std::u16string_view::npos) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "A*" matches "A".
    while (p < pattern.size() && pattern[p] == u'*') {
        ++p;
    }
    return p == pattern.size();
}

// ---- the 13 operations ----

KitFile ArchiveOpenPolicy(const char16_t* path, int plainFlag, int async) {
    // Returns 0 on every failure.
    if (path == nullptr) {
        return 0;
    }
    Layer& layer = TheLayer();
    layer.started = true;
    std::lock_guard guard(layer.lock);
    if (layer.fileCount >= kMaxOpenFiles) {
        LogError(u"同時に開けるファイルの数が限界を超えました");
        return 0;
    }
    // No free slot lies below firstFreeFile, and fileCount below the limit guarantees one exists,
    // so the scan stays in range.
    int index = layer.firstFreeFile;
    while (layer.files[static_cast<size_t>(index)]) {
        ++index;
    }
    auto slot = std::unique_ptr<OpenFileSlot>(new (std::nothrow) OpenFileSlot);
    if (!slot) {
        LogError(u"ファイルの情報を格納するメモリの確保に失敗しました");
        return 0;
    }
    const KitFileOps& plain = PlainFileOperations();
    bool opened = false;
    // With plainFirst, a failed plain open tries only an archive. If no archive covers the path,
    // the plain open is not repeated.
    if (layer.plainFirst) {
        slot->plain = plain.open(path, plainFlag, async);
        opened = slot->plain != 0;
    }
    if (!opened) {
        int archive = -1;
        std::u16string inside;
        if (ArchiveMapPath(path, &archive, &inside) == 0) {
            // A covering archive is the only place looked at: no plain file of the same name.
            if (ArchiveFileOpen(slot->file, layer.archives[static_cast<size_t>(archive)]->record,
                                inside, async != 0) != 0) {
                // Gives back the reference ArchiveMapPath took; the new slot is discarded.
                Unreference(archive);
                return 0;
            }
            slot->archived = true;
            slot->archive = archive;
        } else if (layer.plainFirst) {
            return 0;
        } else {
            slot->plain = plain.open(path, plainFlag, async);
            if (slot->plain == 0) {
                return 0;
            }
        }
    }
    layer.files[static_cast<size_t>(index)] = std::move(slot);
    ++layer.fileCount;
    // Safe because every slot below index was in use.
    layer.firstFreeFile = index + 1;
    return kHandleBits | static_cast<KitFile>(index);
}

int ArchiveTableClose(KitFile file) {
    Layer& layer = TheLayer();
    std::lock_guard guard(layer.lock);
    OpenFileSlot* slot = FileSlot(file);
    if (slot == nullptr) {
        return -1;
    }
    if (slot->archived) {
        // The reference is only lowered here, so the record stays valid for ArchiveFileClose until
        // ArchiveReleaseUnused runs.
        Unreference(slot->archive);
        ArchiveFileClose(slot->file);
    } else {
        PlainFileOperations().close(slot->plain);
    }
    const int index = static_cast<int>(file & ~kHandleBits);
    layer.files[static_cast<size_t>(index)].reset();
    --layer.fileCount;
    // Lowers the scan start so the freed slot is found first.
    layer.firstFreeFile = std::min(layer.firstFreeFile, index);
    return 0;
}

int64_t ArchiveTableTell(KitFile file) {
    OpenFileSlot* slot = FileSlot(file);
    if (slot == nullptr) {
        return -1;
    }
    return slot->archived ? ArchiveFileTell(slot->file) : PlainFileOperations().tell(slot->plain);
}

int ArchiveTableSeek(KitFile file, int64_t offset, int origin) {
    OpenFileSlot* slot = FileSlot(file);
    if (slot == nullptr) {
        return -1;
    }
    return slot->archived ? ArchiveFileSeek(slot->file, offset, origin)
                          : PlainFileOperations().seek(slot->plain, offset, origin);
}

size_t ArchiveTableRead(void* buffer, size_t elementSize, size_t count, KitFile file) {
    OpenFileSlot* slot = FileSlot(file);
    if (slot == nullptr || buffer == nullptr || elementSize == 0) {
        return 0;
    }
    if (!slot->archived) {
        return PlainFileOperations().read(buffer, elementSize, count, slot->plain);
    }
    // Clamps count so elementSize * count cannot wrap.
    if (count > SIZE_MAX / elementSize) {
        count = SIZE_MAX / elementSize;
    }
    // Bytes are divided back into whole elements, so a partial one does not count: 10 bytes of
    // 4-byte elements gives 2.
    return ArchiveFileRead(slot->file, buffer, elementSize * count) / elementSize;
}

int ArchiveTableEof(KitFile file) {
    OpenFileSlot* slot = FileSlot(file);
    if (slot == nullptr) {
        return -1;
    }
    return slot->archived ? ArchiveFileEof(slot->file) : PlainFileOperations().eof(slot->plain);
}

int ArchiveTableIdle(KitFile file) {
    OpenFileSlot* slot = FileSlot(file);
    if (slot == nullptr) {
        return -1;
    }
    return slot->archived ? ArchiveFileIdle(slot->file) : PlainFileOperations().idle(slot->plain);
}

// The current directory is always the plain one, which ArchiveMakeAbsolutePath reads through
// CurrentDirectory.
int ArchiveSetCurrentDirectory(const char16_t* path) {
    return PlainFileOperations().setCurrentDirectory(path);
}

int ArchiveGetCurrentDirectory(char16_t* buffer) {
    return PlainFileOperations().getCurrentDirectory(buffer);
}

int ArchiveGetCurrentDirectorySized(char16_t* buffer, size_t size) {
    return PlainFileOperations().getCurrentDirectorySized(buffer, size);
}

int ArchiveTableFindFirst(const char16_t* pattern, KitFileEntry* entry) {
    if (pattern == nullptr || entry == nullptr) {
        return -1;
    }
    Layer& layer = TheLayer();
    std::lock_guard guard(layer.lock);
    int archive = -1;
    std::u16string inside;
    // Patterns outside every archive go to the plain search. FindNext and FindClose route by
    // kArchiveSearchBit.
    if (ArchiveMapPath(pattern, &archive, &inside) != 0) {
        return PlainFileOperations().findFirst(pattern, entry);
    }
    const int search = ArchiveFindFirst(archive, inside, entry);
    if (search < 0) {
        // A successful archive search keeps its reference until CloseSearch.
        Unreference(archive);
    }
    return search;
}

int ArchiveTableFindNext(int search, KitFileEntry* entry) {
    if ((search & kArchiveSearchBit) == 0) {
        return PlainFileOperations().findNext(search, entry);
    }
    Layer& layer = TheLayer();
    std::lock_guard guard(layer.lock);
    ArchiveSearch* s = SearchSlot(search);
    return s != nullptr && entry != nullptr && NextMatch(*s, entry) ? 0 : -1;
}

int ArchiveTableFindClose(int search) {
    if ((search & kArchiveSearchBit) == 0) {
        return PlainFileOperations().findClose(search);
    }
    Layer& layer = TheLayer();
    std::lock_guard guard(layer.lock);
    return CloseSearch(search);
}
