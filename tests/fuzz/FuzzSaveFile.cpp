// The save-file reader: the input (see WriteSaveInput) read the way the save/load window reads
// every slot.
#include "FuzzSupport.h"
#include "framework/SaveFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::WorkFolder();
    fuzz::ThrowOnEndProcess();
    fuzz::UseEncoderLibrary(QM_ENDE_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Tidy();
    fuzz::WriteSaveInput(data, size, fuzz::WorkFolder() / "save03.dat");
    try {
        SaveSlotRecord record;
        loadData(3, record);
    } catch (const fuzz::ProcessEnded&) {
    }
    return 0;
}
