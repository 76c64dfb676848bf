// The kit's own messages (a decoder's complaint, a backend that did not start). They go to the
// program's log when it keeps one, else to stderr, and are kept for tests to read.
#pragma once

#include <string>

// A program that keeps a log defines this, and the kit hands it each of its messages (one UTF-8
// line without its line feed) instead of writing them to stderr, so the terminal shows only what
// the program itself says there. Read the way the leak checker reads
// __lsan_default_suppressions: a program that does not define it leaves it null.
extern "C" void KitMessageSink(const char* message) __attribute__((weak));

namespace kit {

void KitLog(const std::string& message);
// A message for the player who started the game from a terminal (the window cannot open): one
// line on stderr under the program's name, kept like the others, and the program's log line.
void KitTellPlayer(const std::string& message);

} // namespace kit
