// The play-test driver's reader of its input script.
#include "FuzzSupport.h"
#include "InputScript.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::WorkFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputScript script;
    std::string error;
    ParseInputScript(std::string(reinterpret_cast<const char*>(data), size), script, error);
    return 0;
}
