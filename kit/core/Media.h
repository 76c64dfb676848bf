// Release of what the picture, sound and text parts of the kit hold. Internal to kit/.
#pragma once

namespace kit {

void ReleasePictures();
void ReleasePictureDrawing();
// Releases one sound handle; false when the handle names none.
bool ReleaseSound(int handle);
void ReleaseSounds();
void ReleaseFonts();

} // namespace kit
