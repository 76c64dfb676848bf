// Small UTF-16 string helpers shared by the store, the interpreter, the windows and the key
// strings, and the file times of the save-slot list.
#pragma once

#include "kit/kit.h"

#include <string>
#include <string_view>
#include <vector>

// Each pair of hexadecimal digits becomes one code unit (0 to 255); a trailing single digit is
// read alone; a pair that is not hexadecimal gives 0.
std::u16string HexToString(std::u16string_view hex);
// The text without the leading and trailing units that are in chars.
std::u16string TrimChars(std::u16string_view text, std::u16string_view chars);
// The pieces between the separators: always one more than there are separators.
std::vector<std::u16string> SplitString(std::u16string_view text, std::u16string_view separator);
// Every occurrence of from (never empty) replaced by to, scanning left to right; the inserted
// text is not scanned again.
std::u16string ReplaceAll(std::u16string_view text, std::u16string_view from,
                          std::u16string_view to);
// A line feed after every n units of each line (a line feed restarts the count).
std::u16string InsertLineBreaks(std::u16string_view text, int n);

// A calendar date and time in local time.
struct FileDateTime {
    int year = 0, month = 0, dayOfWeek = 0, day = 0;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};
// The creation, last-access and last-write times of an existing readable file; false (outputs
// untouched) when it cannot be opened. Where the file system keeps no creation time, the
// last-write time stands for it.
bool GetFileTimes(std::u16string_view fileName, FileDateTime& creation, FileDateTime& lastAccess,
                  FileDateTime& lastWrite);

// The kit's host path of a game file name ("\" becomes "/", UTF-8), for the game's strings.
inline std::string HostPath(std::u16string_view fileName) {
    return HostPath(std::u16string(fileName).c_str());
}
