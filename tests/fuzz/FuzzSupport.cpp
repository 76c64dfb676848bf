#include "FuzzSupport.h"

#include "GameKeys.h"
#include "archive/ArchiveKey.h"
#include "archive/DxaArchive.h"
#include "base/Log.h"
#include "base/StringUtility.h"
#include "data/ByteReader.h"
#include "data/EncoderLibrary.h"
#include "data/TaskListFactory.h"
#include "data/USEncode.h"

#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <unistd.h>

namespace fuzz {

namespace {

// Removes the folder once this process has ended, whatever ends it: a finding libFuzzer reports
// ends it with _Exit, past every destructor. A shell in a process group of its own waits for the
// end of a pipe that only this process holds open, then removes the folder. It reads to the end,
// not one line, and the held end is kept off the standard streams: started with them closed, this
// process would have the pipe as its stdout, which a line would wake and libFuzzer's
// -close_fd_mask would close. A kill that takes the shell too, as ctest's time-out kills a test
// and its children, leaves the folder.
void RemoveWhenProcessEnds(const std::string& folder) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return;
    }
    if (ends[1] <= STDERR_FILENO) {
        const int held = fcntl(ends[1], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        close(ends[1]);
        ends[1] = held;
        if (held < 0) {
            close(ends[0]);
            return;
        }
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::string shell = "/bin/sh", option = "-c",
                script = "/bin/cat >/dev/null; exec /bin/rm -rf -- \"$1\"", name = "qmfuzz-tidy",
                path = folder;
    char* argv[] = {shell.data(), option.data(), script.data(), name.data(), path.data(), nullptr};
    pid_t pid = 0;
    posix_spawn(&pid, argv[0], &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[0]);
    // ends[1] stays open, and is never written, until the process ends.
}

// The run's working folder: made at the first use, removed at a normal exit (and by the shell
// above after any other end).
struct WorkFolderHolder {
    WorkFolderHolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qmfuzzXXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no temporary folder");
        }
        path = pattern;
        RemoveWhenProcessEnds(pattern);
        std::filesystem::current_path(path);
    }
    ~WorkFolderHolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// The head, then the header block, in the direction given; false when the head does not
// describe a header block inside the image.
bool XorHeadAndHeaderBlock(Bytes& image, XorDirection direction, int& version) {
    const dxa::WorkingKey& key = GameArchiveWorkingKey();
    if (image.size() < 4) {
        return false;
    }
    Bytes plainHead(image.begin(), image.begin() + std::min(image.size(), dxa::kHeadSizeV6));
    if (direction == XorDirection::Unscramble) {
        ArchiveXorAtPosition(plainHead.data(), plainHead.size(), 0, key);
    }
    version = static_cast<int>(dxa::ReadLE(plainHead.data() + 2, 2));
    const size_t headSize = dxa::HeadSize(version);
    if (version < 5) {
        ArchiveXorAtPosition(image.data(), image.size(), 0, key);
        return true;
    }
    if (plainHead.size() < headSize) {
        ArchiveXorAtPosition(image.data(), image.size(), 0, key);
        return false;
    }
    ArchiveXorAtPosition(image.data(), headSize, 0, key);
    const size_t f = dxa::FieldSize(version);
    const uint64_t headerSize = dxa::ReadLE(plainHead.data() + 4, 4);
    const uint64_t headerStart = dxa::ReadLE(plainHead.data() + 8 + f, f);
    if (headerStart > image.size() || headerSize > image.size() - headerStart) {
        return false;
    }
    ArchiveXorAtPosition(image.data() + headerStart, headerSize,
                         dxa::HeaderBlockKeyPosition(version, headerStart), key);
    return true;
}

// Versions 5 and 6: the stored data of every file, walked through the checked tree.
void XorFileData(Bytes& image) {
    DxaArchive record;
    if (ArchiveOpenMemory(record, image.data(), image.size(), false, true,
                          GameArchiveKeyBytes().c_str(), u"fuzz") != 0) {
        return;
    }
    ArchiveUnscrambleV5(record, 0);
    ArchiveUnscrambleV6(record, 0);
}

// The sum of the bytes before the checksum put where the ten block sizes place it; an image too
// short for them is left as it is.
void ResealSaveImage(Bytes& image) {
    ByteReader sizes(image.data(), image.size());
    uint64_t end = 40;
    for (int i = 0; i < 10; ++i) {
        int32_t size = 0;
        if (!sizes.I32(size) || size < 0) {
            return;
        }
        end += static_cast<uint32_t>(size);
    }
    if (end + 4 > image.size()) {
        return;
    }
    uint32_t sum = 0;
    for (size_t i = 0; i < end; ++i) {
        sum += image[i];
    }
    for (size_t i = 0; i < 4; ++i) {
        image[end + i] = static_cast<uint8_t>(sum >> (8 * i));
    }
}

} // namespace

const std::filesystem::path& WorkFolder() {
    static const WorkFolderHolder folder;
    return folder.path;
}

void WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void Tidy() {
    static unsigned calls = 0;
    if (++calls % 4096 == 0) {
        std::error_code ec;
        std::filesystem::remove(WorkFolder() / "gamelog.txt", ec);
    }
}

void ThrowOnEndProcess() {
    SetEndProcessHook([] { throw ProcessEnded{}; });
}

bool FillCommonStore(const uint8_t* data, size_t size) {
    CommonStore.Clear();
    try {
        CommonStore.FillFromBytes(u"fuzz", data, size);
    } catch (const ProcessEnded&) {
        return false;
    }
    CommonStore.Convert(1);
    return true;
}

const std::string& GameArchiveKeyBytes() {
    static const std::string bytes = *ArchiveKeyTextBytes(HexToString(kArchiveKeyHex));
    return bytes;
}

const dxa::WorkingKey& GameArchiveWorkingKey() {
    static const dxa::WorkingKey key = ArchiveDeriveKey(GameArchiveKeyBytes().c_str());
    return key;
}

void UseEncoderLibrary(const std::string& folder) {
    EncoderLibrary::SetFolder(folder);
    if (dlopen(EncoderLibrary::Path().c_str(), RTLD_NOW | RTLD_NODELETE) == nullptr) {
        throw std::runtime_error("no encoder library in " + folder);
    }
}

Bytes Encoded(const Bytes& plain, const char16_t* keyHex) {
    DataHangar<unsigned char> out;
    USEncode::EncodeData(plain.data(), static_cast<uint32_t>(plain.size()), out,
                         HexToString(keyHex));
    return Bytes(out.Data(), out.Data() + out.Size());
}

void WriteSaveInput(const uint8_t* data, size_t size, const std::filesystem::path& path) {
    const uint8_t selector = TakeSelector(data, size);
    Bytes bytes(data, data + size);
    if ((selector & 0x80) != 0) {
        ResealSaveImage(bytes);
    }
    if ((selector & 0x40) == 0) {
        bytes = Encoded(bytes, kSaveKeyHex);
    }
    WriteFile(path, bytes.data(), bytes.size());
}

void ArchivePositionXor(Bytes& image, XorDirection direction) {
    int version = 0;
    if (direction == XorDirection::Scramble) {
        // The data are keyed through the tree, which the reader finds in the scrambled block.
        if (XorHeadAndHeaderBlock(image, direction, version) && version >= 5) {
            XorFileData(image);
        }
        return;
    }
    Bytes probe = image;
    if (!XorHeadAndHeaderBlock(probe, direction, version) || version < 5) {
        image = std::move(probe);
        return;
    }
    XorFileData(image);
    XorHeadAndHeaderBlock(image, direction, version);
}

} // namespace fuzz
