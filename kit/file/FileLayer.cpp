// The table of file operations and the plain files it reads by default.
#include "file/FileLayer.h"

#include "core/KitLog.h"
#include "core/Trace.h"
#include "kit.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>

namespace kit {

namespace {

// Open plain files and directory searches; a handle is its index plus one.
struct PlainSearch {
    DIR* dir = nullptr;
    std::string directory; // host path, with a final slash
    std::string pattern;
};
std::mutex gPlainMutex;
std::vector<FILE*> gPlainFiles;
std::vector<std::unique_ptr<PlainSearch>> gSearches;

FILE* PlainFile(KitFile file) {
    std::lock_guard lock(gPlainMutex);
    if (file == 0 || file > gPlainFiles.size()) {
        return nullptr;
    }
    return gPlainFiles[file - 1];
}

KitFile PlainOpen(const char16_t* path, int, int) {
    if (!path) {
        return 0;
    }
    std::string host = HostPath(path);
    struct stat st {};
    if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return 0;
    }
    FILE* f = std::fopen(host.c_str(), "rb");
    if (!f) {
        return 0;
    }
    std::lock_guard lock(gPlainMutex);
    for (size_t i = 0; i < gPlainFiles.size(); ++i) {
        if (!gPlainFiles[i]) {
            gPlainFiles[i] = f;
            return static_cast<KitFile>(i + 1);
        }
    }
    gPlainFiles.push_back(f);
    return static_cast<KitFile>(gPlainFiles.size());
}

int PlainClose(KitFile file) {
    FILE* f = nullptr;
    {
        std::lock_guard lock(gPlainMutex);
        if (file == 0 || file > gPlainFiles.size() || !gPlainFiles[file - 1]) {
            return -1;
        }
        std::swap(f, gPlainFiles[file - 1]);
    }
    std::fclose(f);
    return 0;
}

int64_t PlainTell(KitFile file) {
    FILE* f = PlainFile(file);
    return f ? static_cast<int64_t>(ftello(f)) : -1;
}

int PlainSeek(KitFile file, int64_t offset, int origin) {
    FILE* f = PlainFile(file);
    constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (!f || origin < 0 || origin > 2) {
        return -1;
    }
    return fseeko(f, static_cast<off_t>(offset), kWhence[origin]) == 0 ? 0 : -1;
}

size_t PlainRead(void* buffer, size_t elementSize, size_t count, KitFile file) {
    FILE* f = PlainFile(file);
    return f && buffer ? std::fread(buffer, elementSize, count, f) : 0;
}

int PlainEof(KitFile file) {
    FILE* f = PlainFile(file);
    return !f ? -1 : std::feof(f) ? -1 : 0;
}

int PlainIdle(KitFile file) {
    return PlainFile(file) ? 1 : -1;
}

int PlainSetCurrentDirectory(const char16_t* path) {
    return path && chdir(HostPath(path).c_str()) == 0 ? 0 : -1;
}

int PlainGetCurrentDirectorySized(char16_t* buffer, size_t size) {
    char host[4096];
    if (!buffer || size == 0 || !getcwd(host, sizeof host)) {
        return -1;
    }
    std::u16string dir = FromUtf8(host);
    if (dir.size() >= size) {
        return -1;
    }
    std::copy(dir.begin(), dir.end(), buffer);
    buffer[dir.size()] = 0;
    return 0;
}

int PlainGetCurrentDirectory(char16_t* buffer) {
    return PlainGetCurrentDirectorySized(buffer, kKitPathMax);
}

KitFileTime LocalTime(time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// The next entry of the search that matches its pattern; false at the end.
bool NextMatch(PlainSearch& search, KitFileEntry* entry) {
    while (dirent* d = readdir(search.dir)) {
        if (fnmatch(search.pattern.c_str(), d->d_name, FNM_NOESCAPE | FNM_CASEFOLD) != 0) {
            continue;
        }
        std::u16string name = FromUtf8(d->d_name);
        if (name.size() >= std::size(entry->name)) {
            continue;
        }
        struct stat st {};
        if (stat((search.directory + d->d_name).c_str(), &st) != 0) {
            continue;
        }
        *entry = {};
        std::copy(name.begin(), name.end(), entry->name);
        entry->isDirectory = S_ISDIR(st.st_mode) ? 1 : 0;
        entry->size = entry->isDirectory ? 0 : static_cast<int64_t>(st.st_size);
        // The host keeps no creation time; the last change stands in for it.
        entry->created = LocalTime(st.st_ctime);
        entry->lastWrite = LocalTime(st.st_mtime);
        return true;
    }
    return false;
}

PlainSearch* Search(int search) {
    std::lock_guard lock(gPlainMutex);
    if (search <= 0 || static_cast<size_t>(search) > gSearches.size()) {
        return nullptr;
    }
    return gSearches[search - 1].get();
}

int PlainFindClose(int search) {
    std::unique_ptr<PlainSearch> s;
    {
        std::lock_guard lock(gPlainMutex);
        if (search <= 0 || static_cast<size_t>(search) > gSearches.size() ||
            !gSearches[search - 1]) {
            return -1;
        }
        s.swap(gSearches[search - 1]);
    }
    closedir(s->dir);
    return 0;
}

int PlainFindFirst(const char16_t* pattern, KitFileEntry* entry) {
    if (!pattern || !entry) {
        return -1;
    }
    std::string host = HostPath(pattern);
    auto search = std::make_unique<PlainSearch>();
    size_t slash = host.rfind('/');
    search->directory = slash == std::string::npos ? "./" : host.substr(0, slash + 1);
    search->pattern = slash == std::string::npos ? host : host.substr(slash + 1);
    search->dir = opendir(search->directory.c_str());
    if (!search->dir) {
        return -1;
    }
    int handle = 0;
    {
        std::lock_guard lock(gPlainMutex);
        size_t i = 0;
        while (i < gSearches.size() && gSearches[i]) {
            ++i;
        }
        if (i == gSearches.size()) {
            gSearches.emplace_back();
        }
        gSearches[i] = std::move(search);
        handle = static_cast<int>(i + 1);
    }
    if (!NextMatch(*Search(handle), entry)) {
        PlainFindClose(handle);
        return -1;
    }
    return handle;
}

int PlainFindNext(int search, KitFileEntry* entry) {
    PlainSearch* s = Search(search);
    return s && entry && NextMatch(*s, entry) ? 0 : -1;
}

const KitFileOps kPlainOps{PlainOpen,
                           PlainClose,
                           PlainTell,
                           PlainSeek,
                           PlainRead,
                           PlainEof,
                           PlainIdle,
                           PlainSetCurrentDirectory,
                           PlainGetCurrentDirectory,
                           PlainGetCurrentDirectorySized,
                           PlainFindFirst,
                           PlainFindNext,
                           PlainFindClose};

KitFileOps gOps = kPlainOps;

} // namespace

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        // A failed step is a write that wrote nothing.
        const ssize_t n = trace::Enter("WriteFileReplacing.write") ? write(fd, data, size) : 0;
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // An error, or a write that makes no progress: trying again would spin for ever.
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool SyncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return false;
    }
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

const KitFileOps& FileOps() {
    return gOps;
}

OpenFile::OpenFile(const char16_t* name) : ops_(gOps), file_(name ? ops_.open(name, 0, 0) : 0) {}

OpenFile::~OpenFile() {
    if (file_) {
        ops_.close(file_);
    }
}

size_t OpenFile::Read(void* buffer, size_t bytes) {
    return file_ ? ops_.read(buffer, 1, bytes, file_) : 0;
}

int OpenFile::Seek(int64_t offset, int origin) {
    return file_ ? ops_.seek(file_, offset, origin) : -1;
}

int64_t OpenFile::Tell() {
    return file_ ? ops_.tell(file_) : -1;
}

bool OpenFile::ReadAll(std::vector<uint8_t>& out, size_t maxBytes) {
    out.clear();
    // Read through a buffer of its own: growing the vector by a chunk before each read zeroed
    // 64 KiB and more for every small picture, most of a test's loading under the sanitizers.
    uint8_t chunk[1 << 16];
    for (;;) {
        if (out.size() > maxBytes) {
            out.clear();
            return false;
        }
        size_t n = Read(chunk, sizeof chunk);
        if (n == 0) {
            return true;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
}

bool ReadWholeFile(const char16_t* name, std::vector<uint8_t>& out, std::string& error) {
    OpenFile file(name);
    if (!file.IsOpen()) {
        error = "cannot open the file";
        return false;
    }
    if (!file.ReadAll(out, kMaxMediaFileBytes)) {
        error = "the file is larger than " + std::to_string(kMaxMediaFileBytes >> 20) + " MiB";
        return false;
    }
    return true;
}

// Files kept in memory, by absolute host path.
struct MemoryFiles {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> files;
};

MemoryFiles& Memory() {
    static MemoryFiles memory;
    return memory;
}

// The host path from the root: the working folder before a relative name, without empty or "."
// components and with ".." applied, as the archive layer forms its paths.
std::string AbsoluteHostPath(const char16_t* name) {
    std::string path = HostPath(name);
    if (path.empty() || path[0] != '/') {
        char cwd[4096];
        path = std::string(getcwd(cwd, sizeof cwd) ? cwd : "") + "/" + path;
    }
    std::string out;
    for (size_t pos = 0; pos <= path.size();) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string component = path.substr(pos, end - pos);
        pos = end + 1;
        if (component.empty() || component == ".") {
            continue;
        }
        if (component == "..") {
            out.erase(std::min(out.size(), out.rfind('/')));
            continue;
        }
        out += "/" + component;
    }
    return out.empty() ? "/" : out;
}

} // namespace kit

int KeepFileInMemory(const char16_t* name, const void* data, size_t size) {
    KIT_ENTER("KeepFileInMemory", name, size);
    if (!name || (size > 0 && !data)) {
        return -1;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    auto file = std::make_shared<const std::vector<uint8_t>>(bytes, bytes + size);
    kit::MemoryFiles& memory = kit::Memory();
    std::lock_guard lock(memory.mutex);
    memory.files[kit::AbsoluteHostPath(name)] = std::move(file);
    return 0;
}

int ForgetFileInMemory(const char16_t* name) {
    if (!name) {
        return -1;
    }
    kit::MemoryFiles& memory = kit::Memory();
    std::lock_guard lock(memory.mutex);
    return memory.files.erase(kit::AbsoluteHostPath(name)) == 1 ? 0 : -1;
}

std::shared_ptr<const std::vector<uint8_t>> FindFileInMemory(const char16_t* name) {
    if (!name) {
        return nullptr;
    }
    kit::MemoryFiles& memory = kit::Memory();
    std::lock_guard lock(memory.mutex);
    if (memory.files.empty()) {
        return nullptr;
    }
    auto it = memory.files.find(kit::AbsoluteHostPath(name));
    return it == memory.files.end() ? nullptr : it->second;
}

int SetFileOperations(const KitFileOps* ops) {
    if (!ops) {
        kit::gOps = kit::kPlainOps;
        return 0;
    }
    if (!ops->open || !ops->close || !ops->tell || !ops->seek || !ops->read || !ops->eof ||
        !ops->idle || !ops->setCurrentDirectory || !ops->getCurrentDirectory ||
        !ops->getCurrentDirectorySized || !ops->findFirst || !ops->findNext || !ops->findClose) {
        return -1;
    }
    kit::gOps = *ops;
    return 0;
}

const KitFileOps& PlainFileOperations() {
    return kit::kPlainOps;
}

std::string HostPath(const char16_t* name) {
    std::string host = name ? kit::ToUtf8(name) : std::string();
    for (char& c : host) {
        if (c == '\\') {
            c = '/';
        }
    }
    return host;
}

int WriteFileReplacing(const char16_t* name, const void* data, size_t size) {
    KIT_ENTER("WriteFileReplacing", name, size);
    const std::string path = HostPath(name);
    const std::string temporary = path + ".tmp";
    // Each step can be made to fail on its own, so that tests reach every way out.
    using kit::trace::Enter;
    // A temporary left by a run that was killed while saving goes first: the open would follow a
    // link of that name, and a folder of that name would refuse it for good. A pipe that could
    // not be removed is refused rather than waited on.
    std::remove(temporary.c_str());
    constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC;
    const int fd = Enter("WriteFileReplacing.open") ? open(temporary.c_str(), kFlags, 0666) : -1;
    if (fd < 0) {
        return -1;
    }
    bool ok = kit::WriteAll(fd, static_cast<const uint8_t*>(data), size);
    ok = ok && Enter("WriteFileReplacing.flush") && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && Enter("WriteFileReplacing.rename") &&
        std::rename(temporary.c_str(), path.c_str()) == 0) {
        // The new name lives in the folder, which a power cut may lose until it is synced. The
        // file is in place either way, so a failure here is told but not returned.
        if (!Enter("WriteFileReplacing.syncFolder") || !kit::SyncFolderOf(path)) {
            kit::KitLog("WriteFileReplacing: the folder of " + path +
                        " could not be synced; the file may not survive a power cut");
        }
        return 0;
    }
    // Failing this step leaves the temporary behind, as a kill before the rename would.
    if (Enter("WriteFileReplacing.removeTemporary")) {
        std::remove(temporary.c_str());
    }
    return -2;
}
