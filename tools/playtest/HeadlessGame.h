// The game's own entry run on the headless kit from the working folder, as the play-test driver
// runs it: the kit's clock starts at startMs, the hook sees the top of every frame (false ends
// the run there), and an end of the process (a fatal log line) comes back here as Aborted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

enum class HeadlessGameEnd { Returned, SetUpFailed, Aborted, Crashed };

// How the run ended; for Crashed, what holds the exception's text.
HeadlessGameEnd RunHeadlessGame(uint32_t startMs, std::function<bool(int frame)> frameHook,
                                std::string& what);
