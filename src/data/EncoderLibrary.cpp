#include "data/EncoderLibrary.h"

#include "base/Log.h"
#include "base/StringUtility.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>

namespace {

std::string& FolderOverride() {
    static std::string folder;
    return folder;
}

std::string ExecutableFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

// "EnDe.dll" becomes "EnDe.so": the same library under the host's suffix.
std::string HostLibraryName(std::u16string_view systemName) {
    std::string name = HostPath(systemName);
    constexpr std::string_view kDll = ".dll";
    if (name.ends_with(kDll)) {
        name.resize(name.size() - kDll.size());
    }
    return name + ".so";
}

// A second reference that keeps the library mapped between uses (KeepLoaded), and the file it
// was opened from. Used only with EncoderMutex held.
struct KeptLibrary {
    bool on = false;
    void* handle = nullptr;
    std::string path;
    struct stat file {};
};

KeptLibrary& Kept() {
    static KeptLibrary kept;
    return kept;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

void DropKept() {
    KeptLibrary& kept = Kept();
    if (kept.handle != nullptr) {
        dlclose(kept.handle);
        kept.handle = nullptr;
    }
}

// The loader finds a loaded library again by its name alone, so the kept one is let go before
// a load from another path or of a file that has been changed, replaced or removed since.
void DropKeptUnlessSame(const std::string& path) {
    KeptLibrary& kept = Kept();
    struct stat now {};
    if (kept.handle != nullptr &&
        (kept.path != path || stat(path.c_str(), &now) != 0 || !SameFile(now, kept.file))) {
        DropKept();
    }
}

void KeepAfterLoad(const std::string& path) {
    KeptLibrary& kept = Kept();
    if (!kept.on || kept.handle != nullptr || stat(path.c_str(), &kept.file) != 0) {
        return;
    }
    kept.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    kept.path = path;
}

} // namespace

EncoderLibrary::EncoderLibrary(DataHangar<unsigned char>& output, const char16_t* loadFailure)
    : lock_(EncoderMutex) {
    output.Reallocate(0);
    const std::string path = Path();
    // Only an absolute path: an empty folder (no /proc) must not fall back to a search.
    if (!path.empty() && path.front() == '/') {
        DropKeptUnlessSame(path);
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ != nullptr) {
            KeepAfterLoad(path);
        }
    }
    if (handle_ == nullptr) {
        LogFatal(u"%s", loadFailure);
    }
}

EncoderLibrary::~EncoderLibrary() {
    Release();
}

void* EncoderLibrary::Find(const char* name) const {
    return handle_ == nullptr ? nullptr : dlsym(handle_, name);
}

void* EncoderLibrary::RequireSymbol(const char* name, const char16_t* message) {
    void* symbol = Find(name);
    if (symbol == nullptr) {
        Release();
        LogFatal(u"%s", message);
    }
    return symbol;
}

void EncoderLibrary::Release() {
    if (handle_ != nullptr) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

std::string EncoderLibrary::Path() {
    const std::string folder = FolderOverride().empty() ? ExecutableFolder() : FolderOverride();
    if (folder.empty()) {
        return {};
    }
    return folder + "/" + HostLibraryName(kSystemName);
}

void EncoderLibrary::SetFolder(const std::string& folder) {
    FolderOverride() = folder;
}

void EncoderLibrary::KeepLoaded(bool on) {
    std::lock_guard lock(EncoderMutex);
    Kept().on = on;
    if (!on) {
        DropKept();
    }
}
