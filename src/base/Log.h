// The game's error log, "gamelog.txt" in the working directory: one time-stamped UTF-8 line per
// message, the file opened and closed for each line.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>

// Notices are written only when this is on; nothing in the game turns it on.
extern bool LogNoticeEnabled;

// printf-style over char16_t (see base/WideFormat.h), "error: " in front.
void LogError(const char16_t* format, ...);
void LogNotice(const char16_t* format, ...);
// A kit call that fails says nothing of why; what a lower layer logged as an error on this
// thread during it (a damaged archive, say) is the cause that the caller's own line names. The
// mark is taken before the call; the last error line since, or empty.
uint64_t ErrorLineMark();
std::u16string ErrorLoggedSince(uint64_t mark);
// The message as a fixed 256-unit buffer holds it: longer text is cut to 255 units.
std::u16string FormatLogText(const char16_t* format, va_list args);
// The readable name of a class, for a log line that names an object.
std::u16string TypeName(const std::type_info& type);
// Appends "[YYYY/MM/DD hh:mm:ss] text\n". A file that cannot be written (a read-only or full
// folder) drops the line; the first time, stderr says so and why.
void AppendGameLog(const std::u16string& text);

// For conditions the game cannot continue from: logs like LogError, then EndProcess().
[[noreturn]] void LogFatal(const char16_t* format, ...);
// Ends the process at once, without clean-up, with exit status 1 and the last error line on
// stderr (see TellLastError). A hook, when set, runs first; tests install one that throws.
[[noreturn]] void EndProcess();
void SetEndProcessHook(std::function<void()> hook);
// Writes the last logged error as one line on stderr, under the program's name, for a player who
// started the game from a terminal; it points to gamelog.txt, or says why that was not written.
void TellLastError();
// Makes an exception that nothing catches (a failed allocation, an exception the game throws
// and never catches) end the process through EndProcess, after a log line for one that the game
// has not logged itself, instead of aborting.
void EndOnUncaughtExceptions();
