// The game's entry steps: the window set-up, the controller and the main loop.
#pragma once

// 0 when the window cannot be set up, 1 after a normal end.
int WinMain();
