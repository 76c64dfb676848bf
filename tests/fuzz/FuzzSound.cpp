// The sound decoders: WAV from bytes, and Ogg Vorbis through the kit's file table as the game
// reads it (the input written as a file in the working folder). QM_FUZZ_VORBIS picks the second.
#include "FuzzSupport.h"
#include "file/FileLayer.h"
#include "sound/SoundData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::WorkFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kit::Samples samples;
    std::string error;
    bool decoded = false;
#ifdef QM_FUZZ_VORBIS
    const std::filesystem::path path = fuzz::WorkFolder() / "sound";
    fuzz::WriteFile(path, data, size);
    kit::OpenFile file(path.u16string().c_str());
    if (file.IsOpen()) {
        decoded = kit::DecodeVorbis(file, samples, error);
    }
#else
    decoded = kit::DecodeWav(data, size, samples, error);
#endif
    // A decoded sound holds whole frames of one or two channels.
    if (decoded && (samples.channels < 1 || samples.channels > 2 ||
                    samples.data.size() % samples.channels != 0)) {
        __builtin_trap();
    }
    return 0;
}
