/*
 * Shared helpers for the text-source writers. SplitSourceLines turns text into numbered word lines
 * with comments cut off. The Parse functions turn single words into checked integers, reals,
 * integer lists and key-value pairs, and report failure as an empty optional, leaving messages to
 * the caller and LineError. The name checks decide whether a name can be written back as one word.
 * The file helpers read source text and write or read files coded with the data key.
 */
#include "TextSource.h"

#include "Encoding.h"
#include "base/WideFormat.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace writers {

std::vector<SourceLine> SplitSourceLines(std::string_view text) {
    // By default everything from the first '#' is comment, so a '#' can never be part of a word.
    return SplitSourceLines(text,
                            [](std::string_view line) { return line.substr(0, line.find('#')); });
}

std::vector<SourceLine>
SplitSourceLines(std::string_view text,
                 const std::function<std::string_view(std::string_view)>& uncomment) {
    std::vector<SourceLine> lines;
    int number = 0;
    size_t start = 0;
    // The <= lets text ending without a newline still give its last line; a final newline adds one
    // empty line, which is dropped.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        ++number;
        std::string_view line = text.substr(start, end - start);
        line = uncomment(line);
        SourceLine parsed{number, {}};
        // Words are split on any whitespace, the same set that NameWordProblem refuses in names.
        std::istringstream words{std::string(line)};
        for (std::string word; words >> word;) {
            parsed.words.push_back(word);
        }
        if (!parsed.words.empty()) {
            lines.push_back(std::move(parsed));
        }
        start = end + 1;
    }
    return lines;
}

std::optional<int64_t> ParseInteger(std::string_view word, int64_t min, int64_t max) {
    const std::string text(word);
    if (text.empty()) {
        return std::nullopt;
    }
    // Decimal unless written with 0x: a leading zero does not make a number octal.
    const std::string_view digits = word.substr(word[0] == '-' || word[0] == '+' ? 1 : 0);
    // The sign is skipped only to find the prefix, and strtoll still reads it: '-0x1F' is -31 and
    // '010' is 10.
    const int base = digits.starts_with("0x") || digits.starts_with("0X") ? 16 : 10;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, base);
    // errno catches overflow of long long, end catches trailing text such as '12ab', and min and
    // max enforce the range.
    if (errno != 0 || *end != '\0' || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParseReal(std::string_view word) {
    const std::string text(word);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // "nan", "inf" and numbers past the double range hold no value a file can use.
    if (text.empty() || *end != '\0' || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// A count of 0 accepts any number of values. '3,4' with ',' and count 2 gives {3, 4}; '3,,4' fails
// because the empty part is not an integer, and '3' fails count 2.
std::optional<std::vector<int64_t>> ParseIntegers(std::string_view word, size_t count, int64_t min,
                                                  int64_t max, char separator) {
    std::vector<int64_t> values;
    size_t start = 0;
    while (true) {
        const size_t cut = word.find(separator, start);
        // When cut is npos, cut - start wraps to a large length, which substr clamps to the rest
        // of the word.
        auto value = ParseInteger(word.substr(start, cut - start), min, max);
        if (!value) {
            return std::nullopt;
        }
        values.push_back(*value);
        if (cut == std::string_view::npos) {
            break;
        }
        start = cut + 1;
    }
    if (count != 0 && values.size() != count) {
        return std::nullopt;
    }
    return values;
}

std::optional<std::pair<std::string, std::string>> SplitKeyValue(std::string_view word) {
    // Splits at the first '=', so the value may hold more: 'a=b=c' gives a and b=c; an empty key
    // or value is allowed.
    const size_t equals = word.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    return std::pair{std::string(word.substr(0, equals)), std::string(word.substr(equals + 1))};
}

namespace {

// Why the name cannot stand as one word of a text source; empty when it can.
std::string NameWordProblem(std::u16string_view name) {
    // The units that end a word or start a comment where the text is read.
    static constexpr std::pair<char16_t, const char*> kBreakers[] = {
        {u' ', "a space"},         {u'\t', "a tab"},       {u'\n', "a line break"},
        {u'\v', "a vertical tab"}, {u'\f', "a form feed"}, {u'\r', "a carriage return"},
        {u'#', "a '#'"},
    };
    if (name.empty()) {
        return "is empty";
    }
    for (const auto& [unit, held] : kBreakers) {
        if (name.find(unit) != std::u16string_view::npos) {
            return std::string("holds ") + held;
        }
    }
    if (FromUtf8(ToUtf8(name)) != name) {
        return "holds a lone surrogate, which UTF-8 cannot carry";
    }
    return {};
}

} // namespace

bool CheckNameWord(std::u16string_view name, const std::string& what, std::string& error) {
    const std::string problem = NameWordProblem(name);
    if (!problem.empty()) {
        error = what + " " + problem + ": the text form cannot hold it";
    }
    return problem.empty();
}

bool CheckNameList(const std::vector<std::u16string>& names, const std::string& label,
                   NameRepeats repeats, std::string& error) {
    // Keys are views into names, which outlive the map; the first index of each name is kept for
    // the message.
    std::map<std::u16string_view, size_t> first;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string what = label + " " + std::to_string(i) + "'s name";
        if (!CheckNameWord(names[i], what, error)) {
            return false;
        }
        const auto [earlier, added] = first.emplace(names[i], i);
        // With repeats allowed, every name is still checked as a word; a repeat fails only under
        // kRefused, and the message names both indexes.
        if (!added && repeats == NameRepeats::kRefused) {
            error = what + " '" + ToUtf8(names[i]) + "' is also " + label + " " +
                    std::to_string(earlier->second) + "'s: the text form cannot hold it";
            return false;
        }
    }
    return true;
}

std::string LineError(const SourceLine& line, const std::string& message) {
    return "line " + std::to_string(line.number) + ": " + message;
}

std::optional<std::string> ReadSourceText(const std::filesystem::path& file) {
    const std::optional<Bytes> bytes = ReadFile(file);
    return bytes ? std::optional<std::string>(std::string(bytes->begin(), bytes->end()))
                 : std::nullopt;
}

bool WriteDataFile(const std::filesystem::path& path, const std::optional<Bytes>& image,
                   std::string& error) {
    // A missing image returns false without touching error, leaving whatever message its builder
    // set.
    if (!image) {
        return false;
    }
    // The image is encoded with the data key before writing; ReadDataFile reverses this.
    if (!WriteFile(path, Encode(*image, *KeyByName("data")))) {
        error = path.string() + ": cannot be written";
        return false;
    }
    return true;
}

std::optional<Bytes> ReadDataFile(const std::filesystem::path& path, std::string& error) {
    std::optional<Bytes> coded = ReadFile(path);
    // A read failure and a decode failure give the same message.
    std::optional<Bytes> plain = coded ? Decode(*coded, *KeyByName("data")) : std::nullopt;
    if (!plain) {
        error = path.string() + ": cannot be read or does not decode with the data key";
    }
    return plain;
}

} // namespace writers
