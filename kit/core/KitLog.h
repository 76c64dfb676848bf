// The kit's own messages (a decoder's complaint, a backend that did not start). They go to
// stderr and are kept for tests to read.
#pragma once

#include <string>

namespace kit {

void KitLog(const std::string& message);
// A message for the player who started the game from a terminal (the window cannot open): one
// line on stderr under the program's name, kept like the others.
void KitTellPlayer(const std::string& message);

} // namespace kit
