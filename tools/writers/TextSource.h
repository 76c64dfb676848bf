// The readable text sources of the character and map writers: UTF-8 lines of whitespace
// separated words, "#" to the end of a line is a comment, and words such as key=value or
// numbers joined by commas.
#pragma once

#include "ByteWriter.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace writers {

struct SourceLine {
    int number = 0; // 1-based, for messages
    std::vector<std::string> words;
};

// Every line that holds a word, comments removed.
std::vector<SourceLine> SplitSourceLines(std::string_view text);
// The same with another comment rule: uncomment returns the part of a line that counts.
std::vector<SourceLine>
SplitSourceLines(std::string_view text,
                 const std::function<std::string_view(std::string_view)>& uncomment);

// Decimal, or hexadecimal with 0x, optionally negative; the whole word must be the number and
// fit the range.
std::optional<int64_t> ParseInteger(std::string_view word, int64_t min, int64_t max);
// A finite number: "nan", "inf" and numbers past the double range are refused.
std::optional<double> ParseReal(std::string_view word);
// Numbers joined by the separator, exactly count of them (count 0: any number).
std::optional<std::vector<int64_t>> ParseIntegers(std::string_view word, size_t count, int64_t min,
                                                  int64_t max, char separator = ',');
// key=value; none without '='.
std::optional<std::pair<std::string, std::string>> SplitKeyValue(std::string_view word);

// Whether the name can stand as one word of a text source and read back the same; when it cannot
// (white space or '#' in it, a lone surrogate, or nothing at all), error says so of what.
bool CheckNameWord(std::u16string_view name, const std::string& what, std::string& error);
// Whether a list may hold one name twice: one that the game keeps by name holds only the first.
enum class NameRepeats { kAllowed, kRefused };
// CheckNameWord over the names, told as "LABEL i's name", and a name that an earlier entry has
// when repeats are refused.
bool CheckNameList(const std::vector<std::u16string>& names, const std::string& label,
                   NameRepeats repeats, std::string& error);
// The same over each entry's name (nameOf).
template <class List, class NameOf>
bool CheckNameWords(const List& list, const std::string& label, NameOf nameOf, NameRepeats repeats,
                    std::string& error) {
    std::vector<std::u16string> names;
    for (const auto& entry : list) {
        names.push_back(nameOf(entry));
    }
    return CheckNameList(names, label, repeats, error);
}

// "line N: message"
std::string LineError(const SourceLine& line, const std::string& message);

// A source file's bytes as text; none when it cannot be read.
std::optional<std::string> ReadSourceText(const std::filesystem::path& file);
// Reads a UTF-8 source file and parses it, with the file's folder, into source; errors name the
// file.
template <class Source>
bool ParseSourceFile(const std::filesystem::path& file,
                     bool (*parse)(std::string_view text, const std::filesystem::path& folder,
                                   Source& source, std::string& error),
                     Source& source, std::string& error) {
    const std::optional<std::string> text = ReadSourceText(file);
    if (!text) {
        error = file.string() + ": cannot be read";
        return false;
    }
    if (!parse(*text, file.parent_path(), source, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}
// A plain image encoded with the data key and written (none: the image's error stands).
bool WriteDataFile(const std::filesystem::path& path, const std::optional<Bytes>& image,
                   std::string& error);
// A file read and decoded with the data key.
std::optional<Bytes> ReadDataFile(const std::filesystem::path& path, std::string& error);

} // namespace writers
