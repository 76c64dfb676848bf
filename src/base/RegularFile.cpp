/*
 * Reads a whole file into memory or opens it for reading, refusing folders, devices, pipes and
 * files above the caller's limit before any buffer is sized. ReadRegularFile and ReadFileIfPresent
 * go through OpenRegularFile, which checks the path with stat, opens it without blocking and
 * checks the open descriptor again. The descriptor is then wrapped in a stdio stream, and
 * ReadOpenRegularFile checks it once more and reads it from the start. Every refusal leaves a
 * reason in problem, and the read functions also leave out empty.
 */
#include "base/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// Empty for a regular file of at most maxBytes, else why it is refused.
std::string Refusal(const struct stat& st, size_t maxBytes) {
    if (S_ISDIR(st.st_mode)) {
        return "a folder, not a file";
    }
    if (!S_ISREG(st.st_mode)) {
        return "not a regular file";
    }
    const auto size = static_cast<uint64_t>(st.st_size);
    // Example: a 1500-byte file with maxBytes 1000 gives "1500 bytes, more than 1000".
    if (size > maxBytes) {
        return std::to_string(size) + " bytes, more than " + std::to_string(maxBytes);
    }
    return {};
}

} // namespace

bool ReadOpenRegularFile(std::FILE* file, size_t maxBytes, std::vector<uint8_t>& out,
                         std::string& problem) {
    out.clear();
    struct stat st {};
    if (fstat(fileno(file), &st) != 0) {
        problem = std::strerror(errno);
        return false;
    }
    problem = Refusal(st, maxBytes);
    if (!problem.empty()) {
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    std::rewind(file);
    const size_t read = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), file);
    if (read != out.size()) {
        // A short read without a stream error means the file shrank after fstat.
        problem = std::ferror(file) ? std::strerror(errno) : "the file ended early";
        out.clear();
        return false;
    }
    return true;
}

FileRead OpenRegularFile(const std::string& hostPath, size_t maxBytes, int& fd, uint64_t& size,
                         std::string& problem) {
    fd = -1;
    size = 0;
    // Looked at before it is opened: opening a pipe would wait for a writer.
    struct stat st {};
    if (stat(hostPath.c_str(), &st) != 0) {
        const int error = errno;
        problem = std::strerror(error);
        // Only a path where nothing stands counts as missing; a denied or broken path is refused.
        return error == ENOENT ? FileRead::kMissing : FileRead::kRefused;
    }
    problem = Refusal(st, maxBytes);
    if (!problem.empty()) {
        return FileRead::kRefused;
    }
    // Without waiting all the same, for a pipe put in its place since, and looked at again.
    const int opened = open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened < 0) {
        problem = std::strerror(errno);
        return FileRead::kRefused;
    }
    // The second look catches a file swapped for a pipe or a device, or grown past the limit,
    // between stat and open.
    problem = fstat(opened, &st) != 0 ? std::strerror(errno) : Refusal(st, maxBytes);
    if (!problem.empty()) {
        close(opened);
        return FileRead::kRefused;
    }
    fd = opened;
    size = static_cast<uint64_t>(st.st_size);
    return FileRead::kRead;
}

FileRead ReadFileIfPresent(const std::string& hostPath, size_t maxBytes, std::vector<uint8_t>& out,
                           std::string& problem) {
    out.clear();
    int fd = -1;
    uint64_t size = 0;
    const FileRead opened = OpenRegularFile(hostPath, maxBytes, fd, size, problem);
    if (opened != FileRead::kRead) {
        return opened;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fdopen(fd, "rb"), &std::fclose);
    if (!file) {
        problem = std::strerror(errno);
        // fdopen failed, so the descriptor has no stream to own it and is closed here; on success
        // fclose closes it along with the stream.
        close(fd);
        return FileRead::kRefused;
    }
    return ReadOpenRegularFile(file.get(), maxBytes, out, problem) ? FileRead::kRead
                                                                   : FileRead::kRefused;
}

bool ReadRegularFile(const std::string& hostPath, size_t maxBytes, std::vector<uint8_t>& out,
                     std::string& problem) {
    return ReadFileIfPresent(hostPath, maxBytes, out, problem) == FileRead::kRead;
}
