// Control of the kit from tests and tools: the headless backend and its hooks.
// The game's own code never includes this header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kit::headless {

// Selects the headless backend for the next DxLib_Init: no window, no audio device, and a
// virtual clock that starts at startMs and that WaitMilliseconds advances at once. The random
// numbers are seeded from startMs, so a run repeats for the same start time.
void Use(uint32_t startMs = 0);
// Back to the real (SDL) backend for the next DxLib_Init.
void UseReal();
bool Active();

// Input held until changed.
void SetKey(int scanCode, bool down);
void ReleaseAllKeys();
void SetPad(int bits);
// Key and joypad button changes as the window delivers them between two frames: one pressed and
// released before the next frame is still read as down during that frame, and up after it.
void KeyEvent(int scanCode, bool down);
void PadButtonEvent(int bits, bool down);
void SetMouse(int x, int y, int buttons);
// The window's close button, as the user would press it.
void RequestClose();

// Moves the virtual clock without a wait.
void AdvanceClock(uint32_t milliseconds);

// Called at the start of every WaitMilliseconds and after every PresentFrame.
void OnWait(std::function<void(int milliseconds)> hook);
void OnPresent(std::function<void()> hook);

// Pixels of a screen (kScreenBack, kScreenFront or an off-screen target) as 0xRRGGBB, row by row.
std::vector<uint32_t> ReadScreen(int screen, int* width = nullptr, int* height = nullptr);
bool SaveScreenPng(int screen, const std::string& path);

// While on, every decoded picture and sound file is kept for the rest of the process and given
// again for the same bytes, so that the games tests start one after another decode each file
// once. A file is decoded anew whenever its bytes (or, for a picture, the colour key) differ
// from every kept one. Off by default; while off nothing is looked up or kept, and what was kept
// waits for the next time it is on. The game never turns it on: it would only add to its memory.
void ShareDecodedMedia(bool on);

// The pixels of a loaded picture as 0xAARRGGBB, row by row (empty for an unknown handle).
std::vector<uint32_t> ReadPicture(int handle, int* width = nullptr, int* height = nullptr);

// Starts (and empties) or ends the mixer's log; it is off until asked for, so that a long game
// keeps nothing.
void RecordSoundLog(bool on = true);
// What the mixer did since the last call while its log is on, in order: "play <handle>
// once|loop volume <v>", "stop <handle>", "end <handle>" (played to its end), "volume <handle>
// <v>". The headless mixer runs on the virtual clock.
std::vector<std::string> TakeSoundLog();
bool IsSoundPlaying(int handle);
// Keeps what the mixer renders from now on (16-bit stereo, 44100 Hz without an audio device);
// WriteMixWav saves it.
void CaptureMix(bool on);
bool WriteMixWav(const std::string& path);

// Makes the named operation return -1 (times <= 0: until cleared). The steps of
// WriteFileReplacing fail on their own as "WriteFileReplacing.open", ".write", ".flush",
// ".rename" and ".syncFolder"; failing ".removeTemporary" keeps the temporary of a failed write,
// as a kill before the rename would.
void FailCall(const std::string& name, int times = 0);
void ClearFailures();
// Records the calls of the named operations ("*" for all) as "Name(arg,arg)".
void RecordCalls(const std::vector<std::string>& names);
void StopRecording();
std::vector<std::string> TakeCallLog();

// The kit's own messages since the last call (also written to stderr).
std::vector<std::string> TakeKitLog();

} // namespace kit::headless
