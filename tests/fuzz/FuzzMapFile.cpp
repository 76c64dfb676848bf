// Map files as decoded bytes: the header, the layers, the attributes, the animated-chip tables,
// the named chips and the embedded archive taken apart into the map data.
#include "FuzzSupport.h"
#include "framework/MapData.h"
#include "framework/MapFileMng.h"

// In a folder of its own: the readers' complaints go to the game log in the working directory.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::WorkFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Tidy();
    MapData map;
    std::vector<uint8_t> archive;
    MapFileMng::Parse(data, size, map, archive);
    return 0;
}
