// The file layer inside the kit: the current table of file operations and whole-file reads
// through it. Internal to kit/.
#pragma once

#include "kit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// The table in force.
const KitFileOps& FileOps();

// One file opened through the table; closed by the table that opened it.
class OpenFile {
public:
    explicit OpenFile(const char16_t* name);
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool IsOpen() const { return file_ != 0; }
    size_t Read(void* buffer, size_t bytes);
    int Seek(int64_t offset, int origin);
    int64_t Tell();
    // Reads everything from the current position; false when the file is larger than maxBytes.
    bool ReadAll(std::vector<uint8_t>& out, size_t maxBytes);

private:
    KitFileOps ops_;
    KitFile file_;
};

// Files larger than this are refused rather than read into memory.
constexpr size_t kMaxMediaFileBytes = size_t(512) << 20;

// Reads a whole file through the table; false with a reason for the kit log.
bool ReadWholeFile(const char16_t* name, std::vector<uint8_t>& out, std::string& error);

// Writes all the bytes to the descriptor; false when a write fails or makes no progress.
bool WriteAll(int fd, const uint8_t* data, size_t size);

// fsync of the folder that holds the host path, so that a rename into it lasts.
bool SyncFolderOf(const std::string& path);

} // namespace kit
