/*
 * Releases fonts, then sounds, then pictures, and sets the shared-decode flag for tests.
 */
#include "core/Media.h"

#include "core/DecodeShare.h"
#include "core/KitState.h"
#include "headless.h"

namespace kit {

void ReleaseMedia() {
    ReleaseFonts();
    ReleaseSounds();
    ReleasePictures();
}

} // namespace kit

void kit::headless::ShareDecodedMedia(bool on) {
    kit::gShareDecodes = on;
}
