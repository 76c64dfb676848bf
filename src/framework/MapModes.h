// The scenario map's mode stack as the windows and the heroine reach it: cast the current map to
// the scenario map and push or pop; on any other map nothing happens. The scenario map (world/)
// defines them.
#pragma once

#include <cstdint>

void PushMapMode(int32_t mask);
void PopMapMode();
