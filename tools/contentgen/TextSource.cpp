#include "TextSource.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace contentgen {

std::vector<SourceLine> SplitSourceLines(std::string_view text) {
    return writers::SplitSourceLines(text, [](std::string_view line) {
        const size_t first = line.find_first_not_of(" \t\r");
        return first != std::string_view::npos && line.substr(first).starts_with("//")
                   ? std::string_view()
                   : line;
    });
}

std::optional<double> ParseDouble(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (!text.empty() && text[0] == '+') {
        ++first;
    }
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (text.empty() || ec != std::errc() || ptr != last) {
        return std::nullopt;
    }
    return value;
}

std::string Options::Text(const std::string& key, const std::string& fallback) const {
    auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
}

Options ParseOptions(const SourceLine& line, size_t skip) {
    Options options;
    for (size_t i = skip; i < line.words.size(); ++i) {
        const std::string& word = line.words[i];
        const size_t equals = word.find('=');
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

bool ReadNumber(const Options& options, const std::string& key, const SourceLine& line,
                double& value, std::string& error) {
    if (!options.Has(key)) {
        return true;
    }
    std::optional<double> parsed = ParseDouble(options.Text(key));
    if (!parsed) {
        error = LineError(line, key + " is not a number: " + options.Text(key));
        return false;
    }
    value = *parsed;
    return true;
}

bool ReadInt(const Options& options, const std::string& key, const SourceLine& line, int& value,
             std::string& error) {
    if (!options.Has(key)) {
        return true;
    }
    std::optional<int> parsed = ParseInt(options.Text(key));
    if (!parsed) {
        error = LineError(line, key + " is not a whole number: " + options.Text(key));
        return false;
    }
    value = *parsed;
    return true;
}

std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& folder,
                                           const std::string& extension) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        return files;
    }
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
        if (item.is_regular_file() && (extension.empty() || item.path().extension() == extension)) {
            files.push_back(item.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace contentgen
