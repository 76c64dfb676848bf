// Reading the line-based text sources under content/: words, key=value options and numbers, with
// errors that name the line.
#pragma once

#include "writers/TextSource.h"

#include <climits>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace contentgen {

using writers::LineError;
using writers::ParseReal;
using writers::ReadSourceText;
using writers::SourceLine;

// The lines that are not blank and do not start with "//" (after leading blanks).
std::vector<SourceLine> SplitSourceLines(std::string_view text);

// A whole number in int's range (or from min to max), decimal or 0x hexadecimal.
std::optional<int> ParseInt(std::string_view text, int min = INT_MIN, int max = INT_MAX);
// Exactly count such numbers joined by the separator.
std::optional<std::vector<int>> ParseInts(std::string_view text, char separator, size_t count,
                                          int min = INT_MIN, int max = INT_MAX);

// key=value words after the first `skip` words; the rest of the words go to plain.
struct Options {
    std::map<std::string, std::string> values;
    std::vector<std::string> plain;

    bool Has(const std::string& key) const { return values.count(key) != 0; }
    std::string Text(const std::string& key, const std::string& fallback = "") const;
};
Options ParseOptions(const SourceLine& line, size_t skip);

// A parser's error with its file: "line N: message" becomes "FILE:N: message", anything else
// "FILE: message".
std::string FileError(const std::filesystem::path& file, const std::string& error);

// Reads a number option: false with an error when present but not a number; the value is left
// as it was when absent.
bool ReadNumber(const Options& options, const std::string& key, const SourceLine& line,
                double& value, std::string& error);
bool ReadInt(const Options& options, const std::string& key, const SourceLine& line, int& value,
             std::string& error);

// The regular files of a folder in name order, those with the extension only when one is given;
// none when the folder does not exist.
std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& folder,
                                           const std::string& extension = "");

} // namespace contentgen
