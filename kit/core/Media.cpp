#include "core/Media.h"

#include "core/KitState.h"

namespace kit {

void ReleaseMedia() {
    ReleaseFonts();
    ReleaseSounds();
    ReleasePictures();
}

} // namespace kit
