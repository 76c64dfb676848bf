// The archive layer in front of the kit's file operations: a plain path whose folder has an
// archive of the same name beside it (img\a.png and img.dxa) is read from inside that archive.
// It keeps the table of open archives (found again by path, kept open until the table fills) and
// the table of open files, whose handles it gives to the kit.
//
// On this host absolute paths keep their real case and use "/"; only names inside archives are
// matched with a to z folded.
#pragma once

#include "kit/kit.h"

#include <optional>
#include <string>
#include <string_view>

constexpr int kMaxOpenArchives = 4096;
constexpr int kMaxOpenFiles = 32768;

// Creates the lock once and puts the archive operations into the kit's file table. 0.
int ArchiveLayerInit();
// Closes the archives no longer referenced and forgets the mapping cache; -1 when the layer was
// never started.
int ArchiveLayerEnd();
// Fills the kit's file table: with table when one is given, with the plain-file operations when
// useArchives is false, else with the archive layer's operations. The kit's answer (0 or -1).
int ArchiveFileAccessTable(const KitFileOps* table = nullptr, bool useArchives = true);

// The extension of archive files (default "dxa"), and whether a plain file is tried before the
// archive that covers its path (default: archive first).
void ArchiveSetExtension(std::u16string_view extension);
void ArchiveSetPlainFileFirst(bool plainFirst);

// ---- the 13 file operations ----
KitFile ArchiveOpenPolicy(const char16_t* path, int plainFlag, int async);
int ArchiveTableClose(KitFile file);
int64_t ArchiveTableTell(KitFile file);
int ArchiveTableSeek(KitFile file, int64_t offset, int origin);
size_t ArchiveTableRead(void* buffer, size_t elementSize, size_t count, KitFile file);
int ArchiveTableEof(KitFile file);
int ArchiveTableIdle(KitFile file);
int ArchiveSetCurrentDirectory(const char16_t* path);
int ArchiveGetCurrentDirectory(char16_t* buffer);
int ArchiveGetCurrentDirectorySized(char16_t* buffer, size_t size);
int ArchiveTableFindFirst(const char16_t* pattern, KitFileEntry* entry);
int ArchiveTableFindNext(int search, KitFileEntry* entry);
int ArchiveTableFindClose(int search);

// ---- the mapping ----
// The absolute path ("/" between components, no "." or ".."), or none when it is too long.
std::optional<std::u16string> ArchiveMakeAbsolutePath(std::u16string_view path);
// 0 with the archive's index (its reference count raised) and the path inside it when an archive
// covers the path, else -1.
int ArchiveMapPath(std::u16string_view path, int* archiveIndex, std::u16string* pathInArchive);
// The index of the archive file at archivePath, opened when it is not yet in the table, with its
// reference count raised; -1 when it does not open or the table is full.
int ArchiveTable(std::u16string_view archivePath, int tryFirst);
// Closes every archive whose reference count is below 1.
void ArchiveReleaseUnused();
// The reference count of the archive at archivePath, or -1 when it is not open.
int ArchiveReferenceCount(std::u16string_view archivePath);
// "?" is any one character, "*" any run of characters; the whole name must match.
bool ArchiveWildcardMatch(std::u16string_view name, std::u16string_view pattern);
