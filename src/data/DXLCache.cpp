/*
 * Keeps a list of cached files, each a copy of caller bytes written under "dxlcsh" or, when
 * writing fails, handed to the kit's memory store. Set writes a file and records its entry; Find,
 * Exists and GetPath read the list; Remove deletes the file before dropping the entry. All of them
 * share one mutex. Clear removes every entry and then wipes the directory, which InitDirectory
 * also does when the directory already exists.
 */
#include "data/DXLCache.h"

#include "base/Log.h"
#include "base/RefObjCleaner.h"
#include "base/StringUtility.h"
#include "base/WideFormat.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <list>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char16_t kDirectory[] = u"dxlcsh";
// Each name had a fixed buffer of 256 units, terminator included.
constexpr size_t kMaxUnits = 255;

// The entry list and the mutex that guards it, built on the first call to State.
struct CacheState {
    std::list<DXLCacheEntry> entries;
    std::mutex mutex;
};

CacheState& State() {
    static CacheState state;
    return state;
}

// Linear search by cache name, and callers must already hold the mutex; Set keeps names distinct,
// so the first match is the only one.
std::list<DXLCacheEntry>::iterator FindEntry(const std::u16string& cacheName) {
    auto& entries = State().entries;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->cacheName == cacheName) {
            return it;
        }
    }
    return entries.end();
}

// Writes the file; false with the step that failed and why, the partial file removed.
bool WriteFile(const std::u16string& path, const void* data, size_t size, std::u16string& cause) {
    std::FILE* f = std::fopen(HostPath(path).c_str(), "wb");
    if (!f) {
        cause = u"fopen error (" + FromUtf8(std::strerror(errno)) + u")";
        return false;
    }
    // Cleared so the message reports a failure of fwrite or fclose rather than of an earlier call.
    errno = 0;
    bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    // fclose is checked too, since buffered bytes may only fail to reach the file when it flushes
    // them.
    bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        cause = u"fwrite error (" + FromUtf8(std::strerror(errno)) + u")";
        std::remove(HostPath(path).c_str());
        return false;
    }
    return true;
}

} // namespace

void DXLCache::InitDirectory() {
    // Only an existing directory is wiped, since a new one is empty; other mkdir failures are
    // ignored here.
    if (mkdir(HostPath(MakePath(u"")).c_str(), 0777) != 0 && errno == EEXIST) {
        WipeDirectory();
    }
}

void DXLCache::Set(const std::u16string& cacheName, const std::u16string& extension,
                   const void* data, size_t size) {
    std::lock_guard lock(State().mutex);
    if (FindEntry(cacheName) != State().entries.end()) {
        LogError(u"DXLCache::Set 同じキャッシュ名が存在する  cacheName=\"%s\"", cacheName.c_str());
        throw CacheNameDuplicateException();
    }
    DXLCacheEntry entry;
    entry.cacheName = cacheName;
    // For id 42 and extension ".dxa", the file becomes "dxlcsh_42.dxa" at path
    // "dxlcsh\dxlcsh_42.dxa".
    entry.baseName =
        FormatWide(u"%s_%llu", kDirectory,
                   static_cast<unsigned long long>(RefObjCleaner::MakeId().AsUint64()));
    entry.fileName = entry.baseName + extension;
    std::u16string path = MakePath(entry.fileName);
    // A name that is too long, or a nonzero size with no bytes, is logged and returns without an
    // entry, so Exists stays false.
    if (cacheName.size() > kMaxUnits || path.size() > kMaxUnits) {
        LogError(u"DXLCache::Set name too long error cacheName=\"%s\"", cacheName.c_str());
        return;
    }
    if (size > 0 && !data) {
        LogError(u"DXLCache::Set no data error cacheName=\"%s\"", cacheName.c_str());
        return;
    }
    std::u16string cause;
    if (!WriteFile(path, data, size, cause)) {
        // A nonzero result here means neither store took the bytes, so no entry is recorded.
        if (KeepFileInMemory(path.c_str(), data, size) != 0) {
            LogError(u"DXLCache::Set %s path=\"%s\"", cause.c_str(), path.c_str());
            return;
        }
        LogError(u"DXLCache::Set %s path=\"%s\": メモリ上に置いて読みます", cause.c_str(),
                 path.c_str());
        entry.inMemory = true;
    }
    State().entries.push_back(std::move(entry));
}

// Every reader of the list takes the lock that Set and Remove take.
bool DXLCache::Exists(const std::u16string& cacheName) {
    std::lock_guard lock(State().mutex);
    return FindEntry(cacheName) != State().entries.end();
}

std::optional<DXLCacheEntry> DXLCache::Find(const std::u16string& cacheName) {
    std::lock_guard lock(State().mutex);
    auto it = FindEntry(cacheName);
    if (it == State().entries.end()) {
        return std::nullopt;
    }
    return *it;
}

std::u16string DXLCache::GetPath(const std::u16string& cacheName) {
    std::lock_guard lock(State().mutex);
    auto it = FindEntry(cacheName);
    return it == State().entries.end() ? std::u16string() : MakePath(it->fileName);
}

void DXLCache::Remove(const std::u16string& cacheName) {
    std::lock_guard lock(State().mutex);
    auto it = FindEntry(cacheName);
    if (it == State().entries.end()) {
        return; // nothing to delete: the empty path never names a file
    }
    const std::u16string path = MakePath(it->fileName);
    // The entry is erased only when its file or memory copy is deleted; otherwise it stays, Exists
    // stays true, and a later Set of the name throws.
    if (it->inMemory ? ForgetFileInMemory(path.c_str()) == 0
                     : unlink(HostPath(path).c_str()) == 0) {
        State().entries.erase(it);
    }
}

void DXLCache::Clear() {
    std::vector<std::u16string> names;
    {
        std::lock_guard lock(State().mutex);
        for (const auto& entry : State().entries) {
            names.push_back(entry.cacheName);
        }
    }
    for (const auto& name : names) {
        Remove(name);
    }
    WipeDirectory();
}

std::u16string DXLCache::MakePath(const std::u16string& fileName) {
    return FormatWide(u"%s\\%s", kDirectory, fileName.c_str());
}

void DXLCache::WipeDirectory() {
    std::string directory = HostPath(kDirectory);
    DIR* dir = opendir(directory.c_str());
    if (!dir) {
        return;
    }
    // Names are gathered before any unlink, because POSIX leaves it unspecified whether readdir
    // returns entries that are removed while the stream is open.
    std::vector<std::string> names;
    while (dirent* e = readdir(dir)) {
        names.emplace_back(e->d_name);
    }
    closedir(dir);
    for (const auto& name : names) {
        if (name != "." && name != "..") {
            unlink((directory + "/" + name).c_str()); // a subdirectory stays
        }
    }
}

size_t DXLCache::Count() {
    std::lock_guard lock(State().mutex);
    return State().entries.size();
}
