// The data tool's readers: the first input byte picks one, the rest is its input. The text
// sources of a character, a map and a save slot (the slot's tables are the sample content's,
// copied beside it), and the decoded character and map files its "decode" command reads.
#include "FuzzSupport.h"
#include "framework/SaveFile.h"
#include "writers/CharacterWriter.h"
#include "writers/MapWriter.h"
#include "writers/SaveWriter.h"

namespace {

namespace fs = std::filesystem;

// The save source's default "../tables" is the copy in the work folder.
fs::path SourceFolder() {
    return fuzz::WorkFolder() / "source";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fs::create_directories(SourceFolder());
    fs::copy(fs::path(QM_CONTENT_SOURCE) / "tables", fuzz::WorkFolder() / "tables");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Tidy();
    const uint8_t selector = fuzz::TakeSelector(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const fuzz::Bytes bytes(data, data + size);
    std::string error;
    switch (selector % 5) {
    case 0: {
        writers::CharacterSource character;
        writers::ParseCharacterText(text, SourceFolder(), character, error);
        break;
    }
    case 1: {
        writers::MapSource map;
        writers::ParseMapText(text, SourceFolder(), map, error);
        break;
    }
    case 2: {
        SaveSlotRecord record;
        writers::ParseSaveText(text, SourceFolder(), record, error);
        break;
    }
    case 3: {
        writers::CharacterSource character;
        writers::DecodeCharacterImage(bytes, character, error);
        break;
    }
    default: {
        writers::MapSource map;
        writers::DecodeMapImage(bytes, map, error);
        break;
    }
    }
    return 0;
}
