// Temporary files under "dxlcsh" for the run: archives embedded in character and map files are
// written there once so that pictures inside them can be opened by path.
#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <string>

struct DXLCacheEntry {
    std::u16string cacheName; // the caller's key (the data file that held the archive)
    std::u16string fileName;  // base name and extension
    std::u16string baseName;  // "dxlcsh_" and the number
    // The folder could not take the file (read-only or full): the kit holds it in memory.
    bool inMemory = false;
};

class DXLCache {
public:
    struct CacheNameDuplicateException : std::exception {
        const char* what() const noexcept override {
            return "DXLCache::CacheNameDuplicateException";
        }
    };

    // Creates "dxlcsh", or deletes every file in it when it exists.
    static void InitDirectory();
    // Writes the bytes to a new file and records it under the cache name. A name already cached
    // throws CacheNameDuplicateException. A file that cannot be written (a read-only or full
    // folder) is logged and kept in memory under its path instead, where the archive layer reads
    // it: the cache only spares memory, so the game plays on without it.
    static void Set(const std::u16string& cacheName, const std::u16string& extension,
                    const void* data, size_t size);
    static bool Exists(const std::u16string& cacheName);
    static std::optional<DXLCacheEntry> Find(const std::u16string& cacheName);
    // "dxlcsh\" and the entry's file name; empty when the name is not cached.
    static std::u16string GetPath(const std::u16string& cacheName);
    // Deletes the entry's file (or forgets the bytes kept in memory) and, when that worked, the
    // entry.
    static void Remove(const std::u16string& cacheName);
    // Removes every entry with its file, then deletes every file left in "dxlcsh".
    static void Clear();
    static std::u16string MakePath(const std::u16string& fileName);
    // Deletes every file in "dxlcsh"; subdirectories and the directory itself stay.
    static void WipeDirectory();
    // Number of cached entries.
    static size_t Count();
};
