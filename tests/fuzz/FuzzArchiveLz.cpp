// The archive's LZ decoder on a stream of its own: the size asked for first, then the decode
// into exactly that room (the whole size or a refusal), and into a buffer one byte short.
#include "FuzzSupport.h"
#include "archive/ArchiveLzDecode.h"

#include <memory>

// In a folder of its own: the readers' complaints go to the game log in the working directory.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::WorkFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int64_t decoded = ArchiveLzDecode(data, size, nullptr, 0);
    // The archive refuses a stream that claims more than 4096 bytes per stored byte.
    if (decoded < 0 || static_cast<uint64_t>(decoded) > uint64_t{4096} * size) {
        return 0;
    }
    // Not zeroed, so that a large claimed size costs only the pages the decoder writes.
    const size_t room = static_cast<size_t>(decoded);
    std::unique_ptr<uint8_t[]> output(new uint8_t[room + 1]);
    // The head's size is all the first call reads; the codes may still be damaged.
    const int64_t written = ArchiveLzDecode(data, size, output.get(), room);
    if (written != decoded && written != -1) {
        __builtin_trap();
    }
    if (room > 0) {
        ArchiveLzDecode(data, size, output.get(), room - 1);
    }
    return 0;
}
