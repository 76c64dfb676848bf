#include "data/EncoderLibrary.h"

#include "base/Log.h"
#include "base/StringUtility.h"

#include <dlfcn.h>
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

} // namespace

EncoderLibrary::EncoderLibrary(DataHangar<unsigned char>& output, const char16_t* loadFailure)
    : lock_(EncoderMutex) {
    output.Reallocate(0);
    const std::string path = Path();
    // Only an absolute path: an empty folder (no /proc) must not fall back to a search.
    if (!path.empty() && path.front() == '/') {
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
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
