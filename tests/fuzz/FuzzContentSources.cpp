// The content build's readers of its text sources: the first input byte picks a character, a
// map, a sound effect or a piece of music; the rest is the source's text. Only the reading: what
// the build makes of a source is the writers' and the synthesiser's work.
#include "CharacterGen.h"
#include "FuzzSupport.h"
#include "MapGen.h"
#include "Synth.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::WorkFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Tidy();
    const uint8_t selector = fuzz::TakeSelector(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    switch (selector % 4) {
    case 0: {
        contentgen::CharacterModel character;
        contentgen::ParseCharacter(text, "fuzz", character, error);
        break;
    }
    case 1: {
        contentgen::MapModel map;
        contentgen::ParseMap(text, "fuzz", map, error);
        break;
    }
    case 2: {
        contentgen::SoundSource effect;
        contentgen::ParseEffect(text, effect, error);
        break;
    }
    default: {
        contentgen::SoundSource music;
        contentgen::ParseMusic(text, music, error);
        break;
    }
    }
    return 0;
}
