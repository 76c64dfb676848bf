// One picture decoder on the input's bytes; which one is set by the build (QM_FUZZ_DECODER), so
// that each decoder is its own target. The recogniser that picks a decoder runs too.
#include "FuzzSupport.h"
#include "headless.h"
#include "image/ImageDecoder.h"

// In a folder of its own: the readers' complaints go to the game log in the working directory.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::WorkFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kit::Bitmap bitmap;
    std::string error;
    if (kit::QM_FUZZ_DECODER(data, size, bitmap, error) &&
        bitmap.pixels.size() != static_cast<size_t>(bitmap.width) * bitmap.height) {
        __builtin_trap();
    }
    kit::LooksLikeTga(data, size);
    // The kit keeps its log lines for the tests: left there, each input that logs would look like
    // a leak to libFuzzer, which then scans the whole heap for it.
    kit::headless::TakeKitLog();
    return 0;
}
