// The running game for the fuzz targets that need one: started once in the work folder with a
// copy of the sample data, on the headless kit as the play-test driver starts it, and played by
// the whole path's input script (a new game) until the party stands on the field. The game keeps
// its own thread, where its loop runs; each input hands it a step to run at the top of frames.
#pragma once

#include "framework/SaveFile.h"

#include <functional>

namespace fuzz {

// Starts the game (the work folder, the sample data, the encoder library) and waits until it
// stands on the field.
void StartGame();
// Runs the step on the game's thread at the top of each frame, the frame itself after it, until
// the step returns false. A game that ended (a fatal log line) is started again first.
void PlayFrames(const std::function<bool(int frame)>& step);
// The game on the field right after the start, as a slot: loading it puts the game back there.
const SaveSlotRecord& StartState();
// Whether the change to a scene has ended and its player stands on the stage.
bool SceneSettled();

} // namespace fuzz
