/*
 * Packs named UTF-16 text entries into the container layout and back, and moves them between that
 * form and a folder of UTF-8 files. BuildContainer writes a zeroed header, the entry count and a
 * table of 12-byte records, then fills in each record as it appends that entry's name and body.
 * WriteContainer encodes the result with the data key. ReadContainer decodes through ReadDataFile
 * and leaves parsing the table to TaskListFactory. ReadTextFolder and WriteTextFolder convert line
 * ends through ToStoredText and FromStoredText, so a folder round trip keeps the text while the
 * stored form always has CR LF.
 */
#include "ContainerWriter.h"

#include "Encoding.h"
#include "TextSource.h"
#include "base/StringUtility.h"
#include "base/WideFormat.h"
#include "data/TaskListFactory.h"

#include <algorithm>
#include <set>

namespace writers {

namespace {

constexpr size_t kHeaderBytes = 998;

// Refuses any name that could leave the folder or cannot name a file: empty, "." or "..", one
// holding a slash or backslash, or one with an embedded zero unit. The count of 2 limits
// find_first_of to the two separator units.
bool IsPlainFileName(const std::u16string& name) {
    return !name.empty() && name != u"." && name != u".." &&
           name.find_first_of(u"/\\", 0, 2) == std::u16string::npos &&
           name.find(u'\0') == std::u16string::npos;
}

} // namespace

Bytes BuildContainer(const std::vector<TextEntry>& entries) {
    ByteWriter out;
    out.Zeros(kHeaderBytes);
    out.I32(static_cast<int32_t>(entries.size()));
    // The record table starts right after the header and the count, at offset 1002 (998 + 4).
    const size_t table = out.Size();
    // The table is reserved first, so each entry's record can be filled in once that entry's data
    // offset is known.
    out.Zeros(12 * entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t record = table + 12 * i;
        // Each record holds the entry's start offset, then the name and body lengths in UTF-16
        // units, not bytes. With one entry, its data starts at 1002 + 12 = 1014.
        out.PatchI32(record, static_cast<int32_t>(out.Size()));
        out.PatchI32(record + 4, static_cast<int32_t>(entries[i].name.size()));
        out.PatchI32(record + 8, static_cast<int32_t>(entries[i].body.size()));
        out.Units(entries[i].name);
        // The name and body follow each other with no separator or terminator; only the lengths in
        // the table delimit them.
        out.Units(entries[i].body);
    }
    return out.Take();
}

bool WriteContainer(const std::filesystem::path& path, const std::vector<TextEntry>& entries) {
    return WriteFile(path, Encode(BuildContainer(entries), *KeyByName("data")));
}

bool ReadContainer(const std::filesystem::path& path, std::vector<TextEntry>& entries,
                   std::string& error) {
    // ReadDataFile reads and decodes the file, and sets error when it fails.
    std::optional<Bytes> plain = ReadDataFile(path, error);
    if (!plain) {
        return false;
    }
    std::vector<TaskListFactory::ContainerEntry> read;
    // The game's own container reader checks every record's offset and lengths against the data
    // size.
    if (!TaskListFactory::ReadContainer(plain->data(), plain->size(), read)) {
        error = path.string() + ": entry table reaches outside the data";
        return false;
    }
    // The vector is cleared only after a successful read, so a failure leaves the caller's entries
    // as they were.
    entries.clear();
    for (auto& entry : read) {
        entries.push_back({std::move(entry.name), std::move(entry.body)});
    }
    return true;
}

std::u16string ToStoredText(std::u16string_view text) {
    // CR LF is first folded to LF so existing pairs do not become CR CR LF. A lone CR is kept as
    // it is.
    return ReplaceAll(ReplaceAll(text, u"\r\n", u"\n"), u"\n", u"\r\n");
}

std::u16string FromStoredText(std::u16string_view text) {
    return ReplaceAll(text, u"\r\n", u"\n");
}

std::optional<TextEntry> ReadTextFile(const std::filesystem::path& file) {
    std::optional<Bytes> bytes = ReadFile(file);
    if (!bytes) {
        return std::nullopt;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // A UTF-8 byte-order mark is dropped so it does not become the first unit of the body.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    // The entry is named by the file name alone, without its folder.
    return TextEntry{FromUtf8(file.filename().string()), ToStoredText(FromUtf8(text))};
}

bool ReadTextFolder(const std::filesystem::path& folder, std::vector<TextEntry>& entries,
                    std::string& error) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // The error_code form keeps a missing or unreadable folder from throwing; ec is checked once
    // the loop has ended.
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
        if (item.is_regular_file()) {
            files.push_back(item.path());
        }
    }
    if (ec) {
        error = folder.string() + ": " + ec.message();
        return false;
    }
    // Sorting the paths gives an entry order that does not depend on the order the file system
    // lists them in.
    std::sort(files.begin(), files.end());
    entries.clear();
    for (const auto& file : files) {
        std::optional<TextEntry> entry = ReadTextFile(file);
        // One unreadable file fails the whole folder, and entries then holds only the files read
        // before it.
        if (!entry) {
            error = file.string() + ": cannot be read";
            return false;
        }
        entries.push_back(std::move(*entry));
    }
    return true;
}

bool WriteTextFolder(const std::filesystem::path& folder, const std::vector<TextEntry>& entries,
                     std::string& error) {
    // Names come from the container: check them all before anything is written.
    for (const TextEntry& entry : entries) {
        if (!IsPlainFileName(entry.name)) {
            error = "entry name '" + ToUtf8(entry.name) + "' is not a plain file name";
            return false;
        }
    }
    std::error_code ec;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = folder.string() + ": " + ec.message();
        return false;
    }
    std::set<std::u16string> written;
    for (const TextEntry& entry : entries) {
        // A repeated name is skipped, so the first entry with that name is the one on disk.
        if (!written.insert(entry.name).second) {
            continue;
        }
        // The text goes back to LF line ends and is written as UTF-8 without a byte-order mark.
        const std::string text = ToUtf8(FromStoredText(entry.body));
        const std::filesystem::path file = folder / ToUtf8(entry.name);
        if (!WriteFile(file, Bytes(text.begin(), text.end()))) {
            error = file.string() + ": cannot be written";
            return false;
        }
    }
    return true;
}

} // namespace writers
