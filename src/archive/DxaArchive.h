// The reader of one ".dxa" archive: opening it (streamed from its file, or as a whole image in
// memory), finding a file in it by path and reading that file's bytes.
//
// A damaged archive (tables or data outside the file, a folder reached twice, a compressed
// stream that does not decode to its size) is refused with a log line; nothing is read outside
// its buffers.
#pragma once

#include "archive/ArchiveFormat.h"

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A host file read by offset, so that every reader of it keeps its own position.
class ArchiveHostFile {
public:
    static std::shared_ptr<ArchiveHostFile> Open(std::u16string_view path);
    ~ArchiveHostFile();
    ArchiveHostFile(const ArchiveHostFile&) = delete;
    ArchiveHostFile& operator=(const ArchiveHostFile&) = delete;

    uint64_t Size() const { return size_; }
    // Exactly n bytes at offset, or false.
    bool ReadAt(uint64_t offset, void* buffer, size_t n) const;

private:
    ArchiveHostFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
    int fd_;
    uint64_t size_;
};

struct DxaHead {
    uint16_t magic = 0;
    uint16_t version = 0;
    uint32_t headerSize = 0;
    uint64_t dataStart = 0;
    uint64_t headerStart = 0;
    uint64_t fileTableOffset = 0;
    uint64_t directoryTableOffset = 0;
    uint64_t codePage = 0;
};

// One file entry, read from the file table.
struct DxaEntry {
    uint64_t tableOffset = 0; // where the entry lies in the file table
    uint64_t nameOffset = 0;
    uint64_t attributes = 0;
    uint64_t creationTime = 0;
    uint64_t lastWriteTime = 0;
    uint64_t dataAddress = 0;
    uint64_t dataSize = 0;
    uint64_t storedSize = 0;
    bool compressed = false;

    bool IsDirectory() const { return (attributes & dxa::kAttributeDirectory) != 0; }
    // The bytes the entry takes in the archive's data.
    uint64_t StoredBytes() const { return compressed ? storedSize : dataSize; }
};

// One directory record, read from the directory table.
struct DxaDirectory {
    uint64_t offset = 0; // in the directory table
    uint64_t parent = 0;
    uint64_t entryCount = 0;
    uint64_t firstEntry = 0; // in the file table
};

// A name as it is looked for: upper-cased (a to z), in the archive's code page, padded with
// zero bytes to units x 4 bytes.
struct DxaSearchName {
    uint16_t units = 0;
    uint16_t check = 0;
    std::string bytes;
};

// One open archive. Closed (ArchiveClose) when destroyed.
struct DxaArchive {
    enum class Source { None, Stream, WholeFile, Memory };

    DxaArchive() = default;
    ~DxaArchive();
    DxaArchive(const DxaArchive&) = delete;
    DxaArchive& operator=(const DxaArchive&) = delete;

    Source source = Source::None;
    DxaHead head;
    uint32_t codePage = dxa::kDefaultCodePage;
    std::u16string path;
    dxa::WorkingKey key{};
    // Streaming reads, and the whole-file read while it is pending.
    std::shared_ptr<ArchiveHostFile> file;
    // The header block, unscrambled: name table, file table, directory table.
    std::vector<uint8_t> header;
    uint64_t currentDirectory = 0;
    // Whole images: the archive's own copy, or the caller's bytes.
    uint8_t* image = nullptr;
    uint64_t imageSize = 0;
    std::vector<uint8_t> ownImage;
    bool imageScrambled = false;        // stored data are unscrambled as they are read
    bool rescrambleCallerImage = false; // the caller's image was unscrambled in place
    std::future<bool> pendingImageRead;

    int Version() const { return head.version; }
    uint64_t SourceSize() const;
};

// One file open inside an archive. Closed (ArchiveFileClose) when destroyed; the archive must
// stay open while its files are.
struct DxaFile {
    enum class Pending { None, Compressed, Plain };

    DxaFile() = default;
    ~DxaFile();
    DxaFile(const DxaFile&) = delete;
    DxaFile& operator=(const DxaFile&) = delete;

    DxaArchive* archive = nullptr;
    DxaEntry entry;
    uint64_t position = 0;
    bool endOfFile = false;
    std::vector<uint8_t> decoded; // the whole file, when it is compressed
    std::shared_ptr<ArchiveHostFile> file;
    bool asynchronous = false;
    Pending pending = Pending::None;
    std::future<bool> pendingRead;
    uint8_t* pendingBuffer = nullptr;
    size_t pendingSize = 0;
    uint64_t pendingKeyPosition = 0;
    std::vector<uint8_t> stored; // compressed bytes while their read is pending
    bool broken = false;         // a pending compressed read that did not decode
};

// keyText: the key's bytes (code page 932, up to the first zero), or none for no key.
int ArchiveOpenStream(DxaArchive& record, std::u16string_view path, const char* keyText);
int ArchiveOpenWholeFile(DxaArchive& record, std::u16string_view path, const char* keyText,
                         bool asynchronous);
int ArchiveOpenMemory(DxaArchive& record, uint8_t* image, uint64_t imageSize, bool copy,
                      bool keepScrambled, const char* keyText, const char16_t* name);
void ArchiveClose(DxaArchive& record);

// Waits for a pending whole-file read and unscrambles the image; false when it failed.
bool ArchiveWaitImage(DxaArchive& record);
// The whole image (after a pending read), or none for a streaming archive.
const uint8_t* ArchiveGetImage(DxaArchive& record);

// Paths use "/" or "\" between components; names are matched with a to z folded to upper case.
std::optional<DxaSearchName> ArchiveMakeSearchName(std::u16string_view component,
                                                   uint32_t codePage);
// 0, or -1 when a component is not a folder (its search name goes to *failedName).
int ArchiveChangeDirectory(DxaArchive& record, std::u16string_view path, bool restoreOnFailure,
                           std::optional<DxaSearchName>* failedName);
std::optional<DxaEntry> ArchiveFindEntry(DxaArchive& record, std::u16string_view path);
// The file's data position in the archive (data start + address) and its size, or -1.
int ArchiveGetEntryLocation(DxaArchive& record, std::u16string_view path, uint64_t* position,
                            uint64_t* size);

// Table access for listing.
std::optional<DxaDirectory> ArchiveReadDirectory(const DxaArchive& record, uint64_t offset);
std::optional<DxaEntry> ArchiveReadEntry(const DxaArchive& record, uint64_t tableOffset);
// The name as written when the archive was made (the second copy), or the upper-case copy that
// lookups compare, in UTF-16.
std::u16string ArchiveEntryName(const DxaArchive& record, const DxaEntry& entry,
                                bool upperCaseCopy = false);

// Whole images: the stored bytes of every file XORed at their own key position, walking the
// folders from the given record (versions 5 and 6 only).
void ArchiveUnscrambleV5(DxaArchive& record, uint64_t directory);
void ArchiveUnscrambleV6(DxaArchive& record, uint64_t directory);

int ArchiveFileOpen(DxaFile& file, DxaArchive& record, std::u16string_view path, bool asynchronous);
size_t ArchiveFileRead(DxaFile& file, void* buffer, size_t n);
int ArchiveFileSeek(DxaFile& file, int64_t offset, int origin);
int64_t ArchiveFileTell(DxaFile& file);
// -1 at the end, else 0.
int ArchiveFileEof(DxaFile& file);
// 1 when no read is pending (finishing one that has completed), else 0.
int ArchiveFileIdle(DxaFile& file);
void ArchiveFileClose(DxaFile& file);
