// The save-file reader: the input is a slot's file, read the way the save/load window reads
// every slot, through a copying stand-in for the encoder library (so the bytes are the plain
// image). With bit 7 of the first byte set, the checksum is put right where the block sizes
// place it, so that the checks behind it are reached.
#include "FuzzSupport.h"
#include "data/ByteReader.h"
#include "data/EncoderLibrary.h"
#include "framework/SaveFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::WorkFolder();
    fuzz::ThrowOnEndProcess();
    EncoderLibrary::SetFolder(FAKE_ENDE_COPY_DIR);
    return 0;
}

namespace {

void Reseal(fuzz::Bytes& image) {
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Tidy();
    const uint8_t selector = fuzz::TakeSelector(data, size);
    fuzz::Bytes bytes(data, data + size);
    if ((selector & 0x80) != 0) {
        Reseal(bytes);
    }
    fuzz::WriteFile(fuzz::WorkFolder() / "save03.dat", bytes.data(), bytes.size());
    try {
        SaveSlotRecord record;
        loadData(3, record);
    } catch (const fuzz::ProcessEnded&) {
    }
    return 0;
}
