// The save-file reader: the input is a slot's plain image, encoded with the save key through the
// real encoder library and read the way the save/load window reads every slot. With bit 7 of the
// first byte set, the checksum is put right where the block sizes place it, so that the checks
// behind it are reached; with bit 6 set, the bytes are written as they are, not encoded, for
// the decoder to refuse.
#include "FuzzSupport.h"
#include "GameKeys.h"
#include "data/ByteReader.h"
#include "framework/SaveFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::WorkFolder();
    fuzz::ThrowOnEndProcess();
    fuzz::UseEncoderLibrary(QM_ENDE_DIR);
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
    if ((selector & 0x40) == 0) {
        bytes = fuzz::Encoded(bytes, kSaveKeyHex);
    }
    fuzz::WriteFile(fuzz::WorkFolder() / "save03.dat", bytes.data(), bytes.size());
    try {
        SaveSlotRecord record;
        loadData(3, record);
    } catch (const fuzz::ProcessEnded&) {
    }
    return 0;
}
