/*
 * Thin wrappers over the writers text-source helpers: line splitting that treats "//" comment
 * lines as blank, int-ranged number parsing, key=value option splitting, file-qualified errors,
 * number options whose errors name their line, and a sorted folder listing. ReadNumber and ReadInt
 * read the Options that ParseOptions builds from one SourceLine. Their "line N: ..." errors are
 * the form FileError rewrites with a file name.
 */
#include "TextSource.h"

#include <algorithm>
#include <climits>

namespace contentgen {

// The filter turns a line whose first non-blank characters are "//" into an empty view, so it
// counts as blank; a line with text before a "//" passes through whole.
std::vector<SourceLine> SplitSourceLines(std::string_view text) {
    return writers::SplitSourceLines(text, [](std::string_view line) {
        const size_t first = line.find_first_not_of(" \t\r");
        return first != std::string_view::npos && line.substr(first).starts_with("//")
                   ? std::string_view()
                   : line;
    });
}

// The range check is done on the 64-bit result against int bounds, so the narrowing cast cannot
// overflow.
std::optional<int> ParseInt(std::string_view text, int min, int max) {
    const std::optional<int64_t> value = writers::ParseInteger(text, min, max);
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

std::optional<std::vector<int>> ParseInts(std::string_view text, char separator, size_t count,
                                          int min, int max) {
    // Each 64-bit value is already inside [min, max], so copying into an int vector keeps every
    // value exact.
    const auto values = writers::ParseIntegers(text, count, min, max, separator);
    return values ? std::optional(std::vector<int>(values->begin(), values->end())) : std::nullopt;
}

std::string Options::Text(const std::string& key, const std::string& fallback) const {
    auto it = values.find(key);
    // A key given as "key=" yields an empty string, the same as the default fallback, so only Has
    // tells it apart from an absent key.
    return it == values.end() ? fallback : it->second;
}

Options ParseOptions(const SourceLine& line, size_t skip) {
    Options options;
    for (size_t i = skip; i < line.words.size(); ++i) {
        const std::string& word = line.words[i];
        const size_t equals = word.find('=');
        // A word with no '=' or starting with '=' (such as "=3") is plain; otherwise it splits at
        // the first '=', so "a=b=c" gives key "a" and value "b=c", and a repeated key keeps the
        // last value.
        if (equals == std::string::npos || equals == 0) {
            options.plain.push_back(word);
        } else {
            options.values[word.substr(0, equals)] = word.substr(equals + 1);
        }
    }
    return options;
}

std::string FileError(const std::filesystem::path& file, const std::string& error) {
    const size_t colon = error.find(':');
    if (error.starts_with("line ") && colon != std::string::npos) {
        return file.string() + ":" + error.substr(5, colon - 5) + error.substr(colon);
    }
    return file.string() + ": " + error;
}

namespace {

// A number option: the message names the kind of number the parser takes.
template <class T>
bool ReadOption(const Options& options, const std::string& key, const SourceLine& line,
                std::optional<T> (*parse)(std::string_view), const char* kind, T& value,
                std::string& error) {
    // An absent key is not an error and leaves value untouched, so the caller's default survives.
    if (!options.Has(key)) {
        return true;
    }
    const std::optional<T> parsed = parse(options.Text(key));
    if (!parsed) {
        // Gives a message such as "freq is not a number: abc", quoting the raw text.
        error = LineError(line, key + " is not " + kind + ": " + options.Text(key));
        return false;
    }
    value = *parsed;
    return true;
}

} // namespace

bool ReadNumber(const Options& options, const std::string& key, const SourceLine& line,
                double& value, std::string& error) {
    return ReadOption(options, key, line, ParseReal, "a number", value, error);
}

bool ReadInt(const Options& options, const std::string& key, const SourceLine& line, int& value,
             std::string& error) {
    // A capture-free lambda converts to the function pointer ReadOption takes; it fixes ParseInt's
    // default full int range, and the explicit <int> is needed because that conversion is not
    // deduced.
    constexpr auto parse = [](std::string_view text) { return ParseInt(text); };
    return ReadOption<int>(options, key, line, parse, "a whole number", value, error);
}

std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& folder,
                                           const std::string& extension) {
    std::vector<std::filesystem::path> files;
    // The error_code overloads keep a missing or unreadable folder from throwing; a failed
    // iterator simply yields no entries.
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        return files;
    }
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
        if (item.is_regular_file() && (extension.empty() || item.path().extension() == extension)) {
            files.push_back(item.path());
        }
    }
    // Sorting by path makes the result independent of the order the file system lists entries in.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace contentgen
