/*
 * Reads ".dxa" archives and the files inside them. A record is opened from a host file read on
 * demand, from the whole file loaded into memory (possibly in the background), or from an image
 * the caller holds; each open reads and unscrambles the head and header block, then walks the
 * folder tree to check every offset before anything else reads it. Lookups move the record's
 * current folder through the folder records, compare upper-case search names with the stored
 * names, and restore the folder afterwards. A DxaFile reads a plain entry's bytes and unscrambles
 * them at their key position, or decodes a compressed entry whole at open; an asynchronous read is
 * left pending and finished by the next call on that file.
 */
#include "archive/DxaArchive.h"

#include "archive/ArchiveCodePage.h"
#include "archive/ArchiveKey.h"
#include "archive/ArchiveLzDecode.h"
#include "base/Log.h"
#include "base/RegularFile.h"
#include "base/StringUtility.h"
#include "base/WideFormat.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <set>
#include <thread>

namespace {

// A compressed stream never decodes to more than this many bytes per stored byte (a 3-byte
// code gives at most 8195), so a larger data size marks a damaged entry before allocating.
constexpr uint64_t kMaxExpansion = 4096;
// A padded search name longer than this is refused, so a lookup never compares more than 1024
// bytes.
constexpr size_t kMaxSearchNameBytes = 1024;
// The longest archive path a record keeps; KeepPath refuses longer ones.
constexpr size_t kMaxArchivePathUnits = 1024; // 2048 bytes of wide characters

using dxa::ReadLE;

// True when [offset, offset + length) lies within size, without overflow.
bool Within(uint64_t offset, uint64_t length, uint64_t size) {
    // offset is checked first so size - offset cannot wrap; for example offset 10, length 5, size
    // 12 fails because 5 > 2.
    return offset <= size && length <= size - offset;
}

// The record of recordSize bytes at offset in the table that starts at tableStart in the header
// block, or none when it does not lie within the block.
const uint8_t* TableRecord(const DxaArchive& record, uint64_t tableStart, uint64_t offset,
                           uint64_t recordSize) {
    // tableStart is checked against the block before it is subtracted, and the record must end
    // inside the block, so callers may read recordSize bytes from the result.
    const uint64_t blockSize = record.header.size();
    if (tableStart > blockSize || !Within(offset, recordSize, blockSize - tableStart)) {
        return nullptr;
    }
    return record.header.data() + tableStart + offset;
}

void LogDamaged(const DxaArchive& record, const char16_t* what) {
    LogError(u"DxaArchive %s: damaged archive (%s)", record.path.c_str(), what);
}

void LogReadError(const DxaArchive& record) {
    LogError(u"DxaArchive %s: read error", record.path.c_str());
}

// Reads bytes of the archive at a file offset, from its file or its image.
using SourceRead = std::function<bool(uint64_t offset, uint8_t* buffer, size_t n)>;

// Walks the folders from the root: every record, entry, name and file's data must lie within
// the archive, no folder may be reached twice, and every folder's parent must be the folder it
// was reached from (the root's is all ones), so that ".." only ever lands on a checked folder.
// The fault found, or none.
const char16_t* CheckTree(const DxaArchive& record) {
    const int version = record.Version();
    const uint64_t recordSize = dxa::DirectoryRecordSize(version);
    const uint64_t entrySize = dxa::FileEntrySize(version);
    const uint64_t sourceSize = record.SourceSize();
    const uint64_t blockSize = record.header.size();
    struct Reached {
        uint64_t offset;
        uint64_t parent;
    };
    // The root is marked as seen, so an entry pointing back to offset 0 counts as a folder reached
    // twice.
    std::set<uint64_t> seen{0};
    // Folders still to check, each with the parent it must name; the root must name all ones.
    std::vector<Reached> stack{{0, dxa::AllBits(version)}};
    while (!stack.empty()) {
        const Reached reached = stack.back();
        stack.pop_back();
        auto dir = ArchiveReadDirectory(record, reached.offset);
        if (!dir) {
            return u"a folder record outside the table";
        }
        if (dir->parent != reached.parent) {
            return u"a folder whose parent is not the folder it lies in";
        }
        // ReadHeadAndTables has already checked fileTableOffset against the header size, so this
        // cannot wrap.
        const uint64_t tableBytes = blockSize - record.head.fileTableOffset;
        // entryCount is bounded before it is multiplied, so the product cannot overflow; with
        // 44-byte entries and 440 table bytes at most 10 entries pass.
        if (dir->entryCount > tableBytes / entrySize ||
            !Within(dir->firstEntry, dir->entryCount * entrySize, tableBytes)) {
            return u"folder entries outside the file table";
        }
        for (uint64_t i = 0; i < dir->entryCount; ++i) {
            auto entry = ArchiveReadEntry(record, dir->firstEntry + i * entrySize);
            // A name is a two-byte unit count and two more bytes, then two copies of units * 4
            // bytes each (the upper-case one and the stored one), so 4 + units * 8 bytes must fit.
            if (!entry || !Within(entry->nameOffset, 4, blockSize) ||
                !Within(entry->nameOffset + 4,
                        ReadLE(record.header.data() + entry->nameOffset, 2) * 8, blockSize)) {
                return u"a name outside the header block";
            }
            if (entry->IsDirectory()) {
                if (!Within(entry->dataAddress, recordSize,
                            blockSize - record.head.directoryTableOffset)) {
                    return u"a folder record outside the table";
                }
                // Refusing a second visit is what keeps every later walk of the tree, as in
                // UnscrambleTree, finite.
                if (!seen.insert(entry->dataAddress).second) {
                    return u"a folder reached twice";
                }
                // The child must later name this folder as its parent, which makes ".." come back
                // here.
                stack.push_back({entry->dataAddress, dir->offset});
            } else if (record.head.dataStart > sourceSize ||
                       !Within(entry->dataAddress, entry->StoredBytes(),
                               sourceSize - record.head.dataStart)) {
                return u"file data outside the archive";
            } else if (entry->compressed && entry->dataSize > entry->storedSize * kMaxExpansion) {
                return u"a compressed size that no stream gives";
            }
        }
    }
    return nullptr;
}

// The common part of every open: the key (derived, or the fallback), the head, the header
// block and the check of the tables.
bool ReadHeadAndTables(DxaArchive& record, const SourceRead& read, const char* keyText) {
    // Sized for the largest head; only HeadSize(version) bytes are read into it.
    uint8_t head[dxa::kHeadSizeV6] = {};
    record.key = ArchiveDeriveKey(keyText);
    // Only the magic and version are read first, because the version decides how long the head is.
    if (!read(0, head, 4)) {
        LogDamaged(record, u"no head");
        return false;
    }
    // The raw bytes are kept so the fallback key can be tried on the same bytes after the derived
    // key fails.
    uint8_t raw[4];
    std::memcpy(raw, head, 4);
    // The head is scrambled from position 0 in every version.
    ArchiveXorAtPosition(head, 4, 0, record.key);
    if (ReadLE(head, 2) != dxa::kMagic) {
        record.key = dxa::kFallbackKey;
        std::memcpy(head, raw, 4);
        ArchiveXorAtPosition(head, 4, 0, record.key);
        if (ReadLE(head, 2) != dxa::kMagic) {
            LogError(u"DxaArchive %s: not an archive, or made with another key",
                     record.path.c_str());
            return false;
        }
    }
    record.head.magic = dxa::kMagic;
    record.head.version = static_cast<uint16_t>(ReadLE(head + 2, 2));
    const int version = record.head.version;
    if (version > dxa::kMaxVersion) {
        LogError(u"DxaArchive %s: version %d is not supported", record.path.c_str(), version);
        return false;
    }
    const size_t headSize = dxa::HeadSize(version);
    // The rest of the head continues at position 4, so its key phase follows on from the first
    // four bytes.
    if (!read(4, head + 4, headSize - 4)) {
        LogDamaged(record, u"head cut short");
        return false;
    }
    ArchiveXorAtPosition(head + 4, headSize - 4, 4, record.key);
    const size_t f = dxa::FieldSize(version);
    // The header size is always 32 bits at offset 4; the next fields take f bytes each, so the
    // code page lies at 24 in versions 4 and 5 (f = 4) and at 40 in version 6 (f = 8).
    record.head.headerSize = static_cast<uint32_t>(ReadLE(head + 4, 4));
    record.head.dataStart = ReadLE(head + 8, f);
    record.head.headerStart = ReadLE(head + 8 + f, f);
    record.head.fileTableOffset = ReadLE(head + 8 + 2 * f, f);
    record.head.directoryTableOffset = ReadLE(head + 8 + 3 * f, f);
    record.head.codePage = version >= 4 ? ReadLE(head + 8 + 4 * f, f) : dxa::kDefaultCodePage;
    record.codePage = dxa::EffectiveCodePage(record.head.codePage);

    const uint64_t size = record.SourceSize();
    // The header block must lie in the file, the file table must start inside it and the root
    // folder record must fit, before any of it is read.
    if (!Within(record.head.headerStart, record.head.headerSize, size) ||
        record.head.fileTableOffset > record.head.headerSize ||
        !Within(record.head.directoryTableOffset, dxa::DirectoryRecordSize(version),
                record.head.headerSize)) {
        LogDamaged(record, u"header block outside the file");
        return false;
    }
    record.header.assign(record.head.headerSize, 0);
    if (!read(record.head.headerStart, record.header.data(), record.header.size())) {
        LogDamaged(record, u"header block unreadable");
        return false;
    }
    // Versions 0 to 4 key the block by its file offset, versions 5 and 6 from 0.
    ArchiveXorAtPosition(record.header.data(), record.header.size(),
                         dxa::HeaderBlockKeyPosition(version, record.head.headerStart), record.key);
    // Offset 0 of the folder table is the root.
    record.currentDirectory = 0;
    // The check runs on the unscrambled block; every later lookup relies on the offsets it
    // accepted.
    if (const char16_t* fault = CheckTree(record)) {
        LogDamaged(record, fault);
        return false;
    }
    return true;
}

// Puts every field back as for an unopened record; Source::None is what lets an open accept the
// record again. Dropping file lets the host descriptor close once no DxaFile still shares it.
void ResetRecord(DxaArchive& record) {
    record.source = DxaArchive::Source::None;
    record.head = {};
    record.codePage = dxa::kDefaultCodePage;
    record.path.clear();
    record.key = {};
    record.file.reset();
    record.header = {};
    record.currentDirectory = 0;
    record.image = nullptr;
    record.imageSize = 0;
    record.ownImage = {};
    record.imageScrambled = false;
    record.rescrambleCallerImage = false;
    record.pendingImageRead = {};
}

// A path over kMaxArchivePathUnits units fails the open and leaves record.path as it was.
bool KeepPath(DxaArchive& record, std::u16string_view path) {
    if (path.size() > kMaxArchivePathUnits) {
        return false;
    }
    record.path = std::u16string(path);
    return true;
}

SourceRead HostFileRead(const std::shared_ptr<ArchiveHostFile>& file) {
    // The reader holds its own share of the host file, so the descriptor stays open while the
    // reader exists.
    return [file](uint64_t offset, uint8_t* buffer, size_t n) {
        return file->ReadAt(offset, buffer, n);
    };
}

SourceRead ImageRead(const uint8_t* image, uint64_t size) {
    return [image, size](uint64_t offset, uint8_t* buffer, size_t n) {
        if (!Within(offset, n, size)) {
            return false;
        }
        std::memcpy(buffer, image + offset, n);
        return true;
    };
}

// Versions 0 to 4: the whole image from position 0; 5 and 6: each file's stored bytes.
void UnscrambleImage(DxaArchive& record) {
    // Below version 5 each byte is keyed by its own offset, so one XOR from 0 covers the whole
    // image, header block included; in versions 5 and 6 only each file's stored bytes are XORed,
    // walking from the root.
    if (record.Version() < 5) {
        ArchiveXorAtPosition(record.image, record.imageSize, 0, record.key);
    } else if (record.Version() == 5) {
        ArchiveUnscrambleV5(record, 0);
    } else {
        ArchiveUnscrambleV6(record, 0);
    }
}

void UnscrambleTree(DxaArchive& record, uint64_t directory) {
    const uint64_t entrySize = dxa::FileEntrySize(record.Version());
    // No visited set is kept: CheckTree has refused any tree that reaches a folder twice, so this
    // walk ends.
    std::vector<uint64_t> stack{directory};
    while (!stack.empty()) {
        auto dir = ArchiveReadDirectory(record, stack.back());
        stack.pop_back();
        if (!dir) {
            continue;
        }
        for (uint64_t i = 0; i < dir->entryCount; ++i) {
            auto entry = ArchiveReadEntry(record, dir->firstEntry + i * entrySize);
            if (!entry) {
                continue;
            }
            if (entry->IsDirectory()) {
                stack.push_back(entry->dataAddress);
            } else if (entry->dataSize != 0) {
                const uint64_t offset = record.head.dataStart + entry->dataAddress;
                if (Within(offset, entry->StoredBytes(), record.imageSize)) {
                    // Position dataSize is the key phase of a file's first stored byte in versions
                    // 5 and 6.
                    ArchiveXorAtPosition(record.image + offset, entry->StoredBytes(),
                                         entry->dataSize, record.key);
                }
            }
        }
    }
}

// The whole-file read has ended: the archive's own handle is let go and the image unscrambled.
bool CompleteImage(DxaArchive& record, bool readOk) {
    // The host handle is dropped either way; after success SourceSize and every read go to the
    // image.
    record.file.reset();
    if (!readOk) {
        // On failure image stays null, which makes every later ArchiveWaitImage on this record
        // fail.
        record.ownImage = {};
        LogReadError(record);
        return false;
    }
    record.image = record.ownImage.data();
    record.imageSize = record.ownImage.size();
    UnscrambleImage(record);
    return true;
}

bool CompareName(const DxaArchive& record, const DxaEntry& entry, const DxaSearchName& name) {
    // Compared with the upper-case copy at offset 4; equal unit counts keep the memcmp within the
    // bytes CheckTree accepted, and the count and byte sum are checked before it.
    const uint8_t* p = record.header.data() + entry.nameOffset;
    return ReadLE(p, 2) == name.units && ReadLE(p + 2, 2) == name.check &&
           std::memcmp(p + 4, name.bytes.data(), name.bytes.size()) == 0;
}

// The first entry of the current directory with the name that is (or is not) a folder.
std::optional<DxaEntry> FindInDirectory(const DxaArchive& record, const DxaSearchName& name,
                                        bool directory) {
    // Searches record.currentDirectory, so callers set the folder first; a folder and a file of
    // the same name are told apart by directory.
    auto dir = ArchiveReadDirectory(record, record.currentDirectory);
    if (!dir) {
        return std::nullopt;
    }
    const uint64_t entrySize = dxa::FileEntrySize(record.Version());
    for (uint64_t i = 0; i < dir->entryCount; ++i) {
        auto entry = ArchiveReadEntry(record, dir->firstEntry + i * entrySize);
        if (entry && entry->IsDirectory() == directory && CompareName(record, *entry, name)) {
            return entry;
        }
    }
    return std::nullopt;
}

// Pending asynchronous reads are asked again after each short sleep.
bool WaitFor(std::future<bool>& future, std::chrono::milliseconds sleep) {
    // With a 0 ms sleep, as ArchiveWaitImage passes, the loop keeps polling without pausing.
    while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        std::this_thread::sleep_for(sleep);
    }
    return future.get();
}

bool DecodeStored(DxaFile& file, std::vector<uint8_t>& stored) {
    // The output holds exactly dataSize bytes, so a stream whose head claims more fails inside
    // ArchiveLzDecode.
    file.decoded.assign(file.entry.dataSize, 0);
    const int64_t n =
        ArchiveLzDecode(stored.data(), stored.size(), file.decoded.data(), file.decoded.size());
    // The compressed bytes are released whether or not decoding works.
    stored = {};
    // A stream that decodes to fewer bytes than the entry's size is refused, not padded.
    if (n < 0 || static_cast<uint64_t>(n) != file.entry.dataSize) {
        file.decoded = {};
        LogDamaged(*file.archive, u"a compressed file does not decode");
        return false;
    }
    return true;
}

// Finishes a pending read: unscrambles what was read and decodes a compressed file.
void FinishPending(DxaFile& file) {
    if (file.pending == DxaFile::Pending::None) {
        return;
    }
    // Blocks until the read ends, polling every millisecond.
    const bool ok = WaitFor(file.pendingRead, std::chrono::milliseconds(1));
    const auto kind = file.pending;
    // Cleared before the result is used, so every later call returns at once.
    file.pending = DxaFile::Pending::None;
    if (kind == DxaFile::Pending::Compressed) {
        // Compressed bytes are unscrambled only when they were read whole; a failed read or decode
        // marks the file broken, and its reads then return 0.
        if (ok) {
            ArchiveXorAtPosition(file.stored.data(), file.stored.size(), file.pendingKeyPosition,
                                 file.archive->key);
        }
        if (!ok || !DecodeStored(file, file.stored)) {
            file.broken = true;
        }
    } else if (ok) {
        // The plain read went straight into the caller's buffer, which must stay valid until the
        // next call on the file; ArchiveFileRead already counted these bytes, so a failed read
        // leaves zeros.
        ArchiveXorAtPosition(file.pendingBuffer, file.pendingSize, file.pendingKeyPosition,
                             file.archive->key);
    } else {
        std::memset(file.pendingBuffer, 0, file.pendingSize);
        LogReadError(*file.archive);
    }
}

} // namespace

// ---- ArchiveHostFile ----

std::shared_ptr<ArchiveHostFile> ArchiveHostFile::Open(std::u16string_view path) {
    // Without waiting, so that a pipe of the archive's name is refused, not waited on. What is
    // refused is named: the game cannot go on without the files it holds.
    int fd = -1;
    uint64_t size = 0;
    std::string problem;
    // A missing file gives none without a log; a refused one is logged with the reason.
    switch (OpenRegularFile(HostPath(path), SIZE_MAX, fd, size, problem)) {
    case FileRead::kMissing:
        return nullptr;
    case FileRead::kRefused:
        LogError(u"DxaArchive %s: %s", std::u16string(path).c_str(), FromUtf8(problem).c_str());
        return nullptr;
    case FileRead::kRead:
        break;
    }
    // Shared between the record, its DxaFiles and pending reads; the destructor closes the
    // descriptor when the last share goes.
    return std::shared_ptr<ArchiveHostFile>(new ArchiveHostFile(fd, size));
}

ArchiveHostFile::~ArchiveHostFile() {
    ::close(fd_);
}

bool ArchiveHostFile::ReadAt(uint64_t offset, void* buffer, size_t n) const {
    // pread leaves the descriptor's offset alone, so reads from several threads on one descriptor
    // do not disturb each other. Short reads are continued; end of file (0) or an error before all
    // n bytes gives false.
    auto* out = static_cast<uint8_t*>(buffer);
    while (n > 0) {
        const ssize_t r = ::pread(fd_, out, n, static_cast<off_t>(offset));
        if (r < 0 && errno == EINTR) {
            continue; // a signal came before any byte
        }
        if (r <= 0) {
            return false;
        }
        out += r;
        offset += static_cast<uint64_t>(r);
        n -= static_cast<size_t>(r);
    }
    return true;
}

// ---- DxaArchive ----

DxaArchive::~DxaArchive() {
    ArchiveClose(*this);
}

uint64_t DxaArchive::SourceSize() const {
    // A whole-file record uses its image only once the read has completed; until then, as for a
    // stream, the host file's size counts, and with neither the size is 0.
    if (source == Source::Memory || (source == Source::WholeFile && image != nullptr)) {
        return imageSize;
    }
    return file ? file->Size() : 0;
}

int ArchiveOpenStream(DxaArchive& record, std::u16string_view path, const char* keyText) {
    // A record already open is refused; every failure below resets it so it can be opened again.
    if (record.source != DxaArchive::Source::None) {
        return -1;
    }
    auto file = ArchiveHostFile::Open(path);
    if (!file || !KeepPath(record, path)) {
        ResetRecord(record);
        return -1;
    }
    // Stored before the head is read, so SourceSize can check offsets against the file size.
    record.file = file;
    record.source = DxaArchive::Source::Stream;
    if (!ReadHeadAndTables(record, HostFileRead(file), keyText)) {
        ResetRecord(record);
        return -1;
    }
    return 0;
}

int ArchiveOpenWholeFile(DxaArchive& record, std::u16string_view path, const char* keyText,
                         bool asynchronous) {
    // The head and tables are first read and checked from the file as a stream; only then is the
    // whole file loaded.
    if (record.source != DxaArchive::Source::None ||
        ArchiveOpenStream(record, path, keyText) != 0) {
        return -1;
    }
    record.source = DxaArchive::Source::WholeFile;
    record.ownImage.assign(record.file->Size(), 0);
    // The task writes into ownImage's buffer, so ownImage must not be reassigned until the read is
    // completed through ArchiveWaitImage.
    auto read = [file = record.file, image = record.ownImage.data(),
                 size = record.ownImage.size()] { return file->ReadAt(0, image, size); };
    if (asynchronous) {
        // Returns at once; the image is completed by the first ArchiveWaitImage, which lookups,
        // file opens and ArchiveClose call.
        record.pendingImageRead = std::async(std::launch::async, read);
        return 0;
    }
    if (!CompleteImage(record, read())) {
        ResetRecord(record);
        return -1;
    }
    return 0;
}

int ArchiveOpenMemory(DxaArchive& record, uint8_t* image, uint64_t imageSize, bool copy,
                      bool keepScrambled, const char* keyText, const char16_t* name) {
    // An unnamed image keeps an empty path.
    if (record.source != DxaArchive::Source::None || image == nullptr ||
        !KeepPath(record, name != nullptr ? name : u"")) {
        return -1;
    }
    record.source = DxaArchive::Source::Memory;
    // With copy the record owns a copy; otherwise the caller's buffer is read and, unless kept
    // scrambled, changed in place.
    if (copy) {
        record.ownImage.assign(image, image + imageSize);
        record.image = record.ownImage.data();
    } else {
        record.image = image;
    }
    record.imageSize = imageSize;
    if (!ReadHeadAndTables(record, ImageRead(record.image, imageSize), keyText)) {
        ResetRecord(record);
        return -1;
    }
    // keepScrambled only applies to a caller's buffer: its bytes are left as given and each read
    // unscrambles what it takes. A copy is always unscrambled; a caller's buffer unscrambled in
    // place is scrambled again by ArchiveClose.
    if (!copy && keepScrambled) {
        record.imageScrambled = true;
    } else {
        UnscrambleImage(record);
        record.rescrambleCallerImage = !copy;
    }
    return 0;
}

bool ArchiveWaitImage(DxaArchive& record) {
    // Without a pending read the image is ready, except for a whole-file record whose read failed,
    // which stays WholeFile with no image.
    if (!record.pendingImageRead.valid()) {
        return record.source != DxaArchive::Source::WholeFile || record.image != nullptr;
    }
    // get() leaves the future invalid, so the image is completed once.
    return CompleteImage(record, WaitFor(record.pendingImageRead, std::chrono::milliseconds(0)));
}

const uint8_t* ArchiveGetImage(DxaArchive& record) {
    ArchiveWaitImage(record);
    return record.image;
}

void ArchiveClose(DxaArchive& record) {
    if (record.source == DxaArchive::Source::None) {
        return;
    }
    // Waiting first keeps the background read from writing into ownImage after ResetRecord frees
    // it.
    ArchiveWaitImage(record);
    // The XOR is its own inverse, so applying it again gives back the caller's scrambled bytes.
    if (record.rescrambleCallerImage) {
        UnscrambleImage(record);
    }
    ResetRecord(record);
}

void ArchiveUnscrambleV5(DxaArchive& record, uint64_t directory) {
    // Does nothing for other versions; directory is the folder the walk starts from.
    if (record.Version() == 5) {
        UnscrambleTree(record, directory);
    }
}

void ArchiveUnscrambleV6(DxaArchive& record, uint64_t directory) {
    if (record.Version() == 6) {
        UnscrambleTree(record, directory);
    }
}

// ---- tables ----

std::optional<DxaDirectory> ArchiveReadDirectory(const DxaArchive& record, uint64_t offset) {
    const int version = record.Version();
    const size_t f = dxa::FieldSize(version);
    // A folder record is four fields of f bytes; the first is not read, the other three follow
    // offset into the DxaDirectory.
    const uint8_t* p = TableRecord(record, record.head.directoryTableOffset, offset,
                                   dxa::DirectoryRecordSize(version));
    if (p == nullptr) {
        return std::nullopt;
    }
    return DxaDirectory{offset, ReadLE(p + f, f), ReadLE(p + 2 * f, f), ReadLE(p + 3 * f, f)};
}

std::optional<DxaEntry> ArchiveReadEntry(const DxaArchive& record, uint64_t tableOffset) {
    const int version = record.Version();
    const size_t f = dxa::FieldSize(version);
    const uint8_t* p =
        TableRecord(record, record.head.fileTableOffset, tableOffset, dxa::FileEntrySize(version));
    if (p == nullptr) {
        return std::nullopt;
    }
    DxaEntry e;
    e.tableOffset = tableOffset;
    // Layout: name 0, attributes f, 8-byte times at 2f and 2f + 16 (the 8 bytes between are not
    // read), data address 2f + 24, data size 3f + 24, stored size 4f + 24. So f = 4 ends at 44
    // bytes (40 without stored size) and f = 8 at 64, as FileEntrySize says.
    e.nameOffset = ReadLE(p, f);
    e.attributes = ReadLE(p + f, f);
    e.creationTime = ReadLE(p + 2 * f, 8);
    e.lastWriteTime = ReadLE(p + 2 * f + 16, 8);
    e.dataAddress = ReadLE(p + 2 * f + 24, f);
    e.dataSize = ReadLE(p + 3 * f + 24, f);
    // Versions 0 and 1 have no stored size; all ones marks every file there as plain, and folders
    // are never compressed.
    e.storedSize = dxa::HasStoredSize(version) ? ReadLE(p + 4 * f + 24, f) : dxa::AllBits(version);
    e.compressed = !e.IsDirectory() && e.storedSize != dxa::AllBits(version);
    return e;
}

std::u16string ArchiveEntryName(const DxaArchive& record, const DxaEntry& entry,
                                bool upperCaseCopy) {
    if (!Within(entry.nameOffset, 4, record.header.size())) {
        return {};
    }
    const uint8_t* p = record.header.data() + entry.nameOffset;
    const uint64_t bytes = ReadLE(p, 2) * 4;
    // Checks that the second copy, and so both copies, fit in the block; otherwise the name is
    // empty.
    if (!Within(entry.nameOffset + 4 + bytes, bytes, record.header.size())) {
        return {};
    }
    const char* copy = reinterpret_cast<const char*>(p + 4 + (upperCaseCopy ? 0 : bytes));
    // The padding's zero bytes end the name; UTF-16 and UTF-32 names end at a zero unit.
    size_t unit = record.codePage == 1200 || record.codePage == 1201     ? 2
                  : record.codePage == 32766 || record.codePage == 32767 ? 4
                                                                         : 1;
    // Whole units are scanned until one is all zero: a UTF-16LE name "ab" stored as 61 00 62 00 00
    // 00 00 00 gives n = 4.
    size_t n = 0;
    while (n + unit <= bytes &&
           std::any_of(copy + n, copy + n + unit, [](char c) { return c != 0; })) {
        n += unit;
    }
    std::u16string name;
    ConvertFromCodePage(std::string_view(copy, n), record.codePage, &name);
    return name;
}

// ---- names and folders ----

std::optional<DxaSearchName> ArchiveMakeSearchName(std::u16string_view component,
                                                   uint32_t codePage) {
    // Upper-cased so it matches the copy CompareName reads.
    const std::u16string upper = ArchiveUpperCase(ArchivePathComponent(component, 0));
    DxaSearchName name;
    if (!ConvertToCodePage(upper, codePage, &name.bytes)) {
        return std::nullopt;
    }
    for (char c : name.bytes) {
        // check is the sum of the converted bytes modulo 65536.
        name.check = static_cast<uint16_t>(name.check + static_cast<uint8_t>(c));
    }
    // At least one zero byte of padding always follows: 5 bytes give 2 units (8 bytes), 8 bytes
    // give 3 units (12 bytes).
    name.units = static_cast<uint16_t>((name.bytes.size() + 4) / 4);
    name.bytes.resize(size_t{name.units} * 4, '\0');
    if (name.bytes.size() > kMaxSearchNameBytes) {
        return std::nullopt;
    }
    return name;
}

int ArchiveChangeDirectory(DxaArchive& record, std::u16string_view path, bool restoreOnFailure,
                           std::optional<DxaSearchName>* failedName) {
    // Needs a completed image and a read header block, so a failed whole-file read refuses every
    // change.
    if (!ArchiveWaitImage(record) || record.header.empty()) {
        return -1;
    }
    // These three meanings hold only when they are the whole path.
    if (path == u".") {
        return 0;
    }
    if (path.size() == 1 && IsArchivePathSeparator(path[0])) {
        record.currentDirectory = 0;
        return 0;
    }
    if (path == u"..") {
        auto dir = ArchiveReadDirectory(record, record.currentDirectory);
        // The root's parent is all ones, so ".." at the root fails and the folder stays.
        if (!dir || dir->parent == dxa::AllBits(record.Version())) {
            return -1;
        }
        record.currentDirectory = dir->parent;
        return 0;
    }
    const uint64_t before = record.currentDirectory;
    for (size_t pos = 0; pos < path.size();) {
        const auto component = ArchivePathComponent(path, pos);
        // Steps past the component and its separator; a trailing separator ends the loop, so "a/"
        // means "a".
        pos += component.size() + 1;
        // An empty component, as from a leading separator, returns to the root: "/a" starts at the
        // root.
        if (component.empty()) {
            record.currentDirectory = 0;
        } else {
            auto name = ArchiveMakeSearchName(component, record.codePage);
            auto found = name ? FindInDirectory(record, *name, true) : std::nullopt;
            if (!found) {
                // Without restoring, currentDirectory stays at the last folder reached; for
                // "a/b/x.png" that is b, and failedName is the name of x.png, which
                // ArchiveFindEntry then looks up as a file.
                if (restoreOnFailure) {
                    record.currentDirectory = before;
                }
                if (failedName != nullptr) {
                    *failedName = name;
                }
                return -1;
            }
            record.currentDirectory = found->dataAddress;
        }
    }
    return 0;
}

std::optional<DxaEntry> ArchiveFindEntry(DxaArchive& record, std::u16string_view path) {
    if (!ArchiveWaitImage(record) || record.header.empty()) {
        return std::nullopt;
    }
    const uint64_t before = record.currentDirectory;
    std::optional<DxaSearchName> name;
    // A bare name is looked up in the current folder.
    if (std::none_of(path.begin(), path.end(), IsArchivePathSeparator)) {
        name = ArchiveMakeSearchName(path, record.codePage);
    } else if (ArchiveChangeDirectory(record, path, false, &name) == 0) {
        record.currentDirectory = before;
        return std::nullopt;
    }
    std::optional<DxaEntry> entry = name ? FindInDirectory(record, *name, false) : std::nullopt;
    // The current folder is restored, so a lookup never moves it.
    record.currentDirectory = before;
    return entry;
}

int ArchiveGetEntryLocation(DxaArchive& record, std::u16string_view path, uint64_t* position,
                            uint64_t* size) {
    // The position counts from the start of the archive; the size is the decoded size, not the
    // stored one.
    auto entry = ArchiveFindEntry(record, path);
    if (!entry) {
        return -1;
    }
    *position = record.head.dataStart + entry->dataAddress;
    *size = entry->dataSize;
    return 0;
}

// ---- files ----

DxaFile::~DxaFile() {
    ArchiveFileClose(*this);
}

int ArchiveFileOpen(DxaFile& file, DxaArchive& record, std::u16string_view path,
                    bool asynchronous) {
    // Any previous file is closed first, finishing its pending read.
    ArchiveFileClose(file);
    if (!ArchiveWaitImage(record) || record.source == DxaArchive::Source::None) {
        return -1;
    }
    auto entry = ArchiveFindEntry(record, path);
    if (!entry) {
        return -1;
    }
    file.archive = &record;
    file.entry = *entry;
    file.asynchronous = asynchronous;
    // Only a record without an image reads through the host file; with an image every read is a
    // memory copy.
    if (record.image == nullptr) {
        file.file = record.file;
    }
    // An empty file has nothing to decode, whatever it was stored as: a whole image leaves the
    // stored bytes of files of size 0 scrambled.
    if (!entry->compressed || entry->dataSize == 0) {
        return 0;
    }
    const int version = record.Version();
    const uint64_t offset = record.head.dataStart + entry->dataAddress;
    const uint64_t keyPosition = dxa::FileDataKeyPosition(version, offset, entry->dataSize, 0);
    std::vector<uint8_t> stored;
    if (record.image != nullptr) {
        // The image is already unscrambled unless kept scrambled, in which case only this copy is
        // unscrambled.
        stored.assign(record.image + offset, record.image + offset + entry->storedSize);
        if (record.imageScrambled) {
            ArchiveXorAtPosition(stored.data(), stored.size(), keyPosition, record.key);
        }
    } else {
        stored.assign(entry->storedSize, 0);
        // The stored bytes move into the file before the read starts, so the task writes into
        // file.stored; unscrambling and decoding wait for the next call on the file.
        if (asynchronous) {
            file.stored = std::move(stored);
            file.pending = DxaFile::Pending::Compressed;
            file.pendingKeyPosition = keyPosition;
            file.pendingRead =
                std::async(std::launch::async,
                           [f = file.file, buf = file.stored.data(), n = file.stored.size(),
                            offset] { return f->ReadAt(offset, buf, n); });
            return 0;
        }
        if (!file.file->ReadAt(offset, stored.data(), stored.size())) {
            LogReadError(record);
            // A failed read closes the file, leaving the DxaFile unopened.
            ArchiveFileClose(file);
            return -1;
        }
        ArchiveXorAtPosition(stored.data(), stored.size(), keyPosition, record.key);
    }
    if (!DecodeStored(file, stored)) {
        ArchiveFileClose(file);
        return -1;
    }
    return 0;
}

size_t ArchiveFileRead(DxaFile& file, void* buffer, size_t n) {
    if (file.archive == nullptr) {
        return 0;
    }
    // Any earlier pending read is finished first, since a file has one pending slot.
    FinishPending(file);
    if (file.broken || file.endOfFile) {
        return 0;
    }
    const uint64_t size = file.entry.dataSize;
    // endOfFile is set only by a read that finds no bytes left: with size 10 and position 6, a
    // read of 8 returns 4, and only the next read returns 0 and sets it.
    if (file.position >= size) {
        file.endOfFile = true;
        return 0;
    }
    if (n > size - file.position) {
        n = static_cast<size_t>(size - file.position);
    }
    auto* out = static_cast<uint8_t*>(buffer);
    const DxaArchive& record = *file.archive;
    const uint64_t offset = record.head.dataStart + file.entry.dataAddress + file.position;
    // The phase comes from the file's own data start, so a read from the middle of the file lines
    // up with the bytes before it.
    const uint64_t keyPosition =
        dxa::FileDataKeyPosition(record.Version(), record.head.dataStart + file.entry.dataAddress,
                                 file.entry.dataSize, file.position);
    if (file.entry.compressed) {
        std::memcpy(out, file.decoded.data() + file.position, n);
    } else if (record.image != nullptr) {
        std::memcpy(out, record.image + offset, n);
        if (record.imageScrambled) {
            ArchiveXorAtPosition(out, n, keyPosition, record.key);
        }
    } else if (file.asynchronous) {
        // The count is returned at once and the position advances, though the bytes arrive only
        // when the next call finishes the read; the buffer must stay valid until then.
        file.pending = DxaFile::Pending::Plain;
        file.pendingBuffer = out;
        file.pendingSize = n;
        file.pendingKeyPosition = keyPosition;
        file.pendingRead = std::async(std::launch::async, [f = file.file, out, n, offset] {
            return f->ReadAt(offset, out, n);
        });
    } else {
        // A failed read returns 0 and leaves the position where it was.
        if (!file.file->ReadAt(offset, out, n)) {
            LogReadError(record);
            return 0;
        }
        ArchiveXorAtPosition(out, n, keyPosition, record.key);
    }
    file.position += n;
    file.endOfFile = false;
    return n;
}

int ArchiveFileSeek(DxaFile& file, int64_t offset, int origin) {
    FinishPending(file);
    const auto size = static_cast<int64_t>(file.entry.dataSize);
    // Origin 1 is the current position, 2 the end, any other value the start.
    int64_t base = origin == 1 ? static_cast<int64_t>(file.position) : origin == 2 ? size : 0;
    // A positive offset that would overflow goes to the end. For example size 100, origin 2,
    // offset 20 gives 120, clamped to 100; offset -150 from position 30 gives 0. The result is
    // always 0.
    int64_t target = offset > 0 && base > INT64_MAX - offset ? size : base + offset;
    target = target < 0 ? 0 : target > size ? size : target;
    file.position = static_cast<uint64_t>(target);
    file.endOfFile = false;
    return 0;
}

int64_t ArchiveFileTell(DxaFile& file) {
    FinishPending(file);
    return static_cast<int64_t>(file.position);
}

int ArchiveFileEof(DxaFile& file) {
    FinishPending(file);
    return file.endOfFile ? -1 : 0;
}

int ArchiveFileIdle(DxaFile& file) {
    // Never blocks: 1 when nothing is pending or the read has ended (it is then finished), 0 while
    // it is still running.
    if (file.pending == DxaFile::Pending::None) {
        return 1;
    }
    if (file.pendingRead.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        return 0;
    }
    FinishPending(file);
    return 1;
}

void ArchiveFileClose(DxaFile& file) {
    // Waits for any pending read first, so it cannot write into stored after stored is freed.
    FinishPending(file);
    file.archive = nullptr;
    file.entry = {};
    file.position = 0;
    file.endOfFile = false;
    file.decoded = {};
    file.file.reset();
    file.asynchronous = false;
    file.pendingBuffer = nullptr;
    file.pendingSize = 0;
    file.stored = {};
    file.broken = false;
}
