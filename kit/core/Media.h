// Release of what the picture, sound and text parts of the kit hold. Internal to kit/.
#pragma once

namespace kit {

void ReleasePictures();
// Releases one sound handle; false when the handle names none.
bool ReleaseSound(int handle);
void ReleaseSounds();
void ReleaseFonts();

// The mixer: opened at DxLib_Init (a device only with the real backend), closed at DxLib_End;
// without a device it follows the kit's clock, which WaitMilliseconds moves.
void StartSound(bool withDevice);
void StopSound();
void PumpSound();

} // namespace kit
