// Character files as decoded bytes: the section table, the definitions, the palettes and the
// animations read into a character, without loading its pictures.
#include "FuzzSupport.h"
#include "data/SpriteCharacter.h"

// In a folder of its own: the readers' complaints go to the game log in the working directory.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::WorkFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Tidy();
    const SectionFile file(data, size);
    int32_t count = 0;
    file.SectionCount(count);
    SpriteCharacter character;
    int32_t pictures = 0;
    DataHangar<unsigned char> archive;
    character.ReadSections(file, pictures, archive);
    return 0;
}
