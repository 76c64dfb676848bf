// The archiver: writes ".dxa" archives in every version the game's reader reads (0 to 6), keyed
// or not, with files stored plain or compressed, folders nested. The sample data and the tests'
// fixtures are made with it.
#pragma once

#include "archive/ArchiveFormat.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ArchiveWriteOptions {
    int version = 6;
    // Text: keyText as the game hands it to SetDXArchiveKeyString. None: the no-key working key.
    // Fallback: the fixed key the reader tries when the head does not decode.
    enum class Key { Text, None, Fallback } key = Key::Text;
    std::u16string keyText;
    // How files added with Store::Default are kept. Versions 0 and 1 cannot compress.
    enum class Compression { Never, WhenSmaller, Always } compression = Compression::WhenSmaller;
    // Names are written in this code page (versions 4 to 6; 0 to 3 always use 932).
    uint32_t codePage = dxa::kDefaultCodePage;
    // Creation and last-write time of every entry, a Windows FILETIME; fixed so that the same
    // input gives the same bytes (2000-01-01 00:00:00 UTC).
    uint64_t fileTime = 125911584000000000ull;
};

class ArchiveWriter {
public:
    enum class Store { Default, Plain, Compressed };

    ArchiveWriter();
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;
    ArchiveWriter(ArchiveWriter&&) noexcept;
    ArchiveWriter& operator=(ArchiveWriter&&) noexcept;

    // Paths use "/" or "\" between components; folders are made as needed. False for an empty
    // component, "." or "..", or a name already taken. Entries keep the order they were added.
    bool AddFile(std::u16string_view path, std::vector<uint8_t> data, Store store = Store::Default);
    bool AddDirectory(std::u16string_view path);
    // Every file and folder below folder, in name order, under prefix (may be empty). False with
    // the reason in *error when an entry cannot be read or added, or when two names in one
    // folder differ only in the case of a to z.
    bool AddFolder(const std::filesystem::path& folder, std::u16string_view prefix = u"",
                   std::string* error = nullptr);

    // The archive's bytes; none, with the reason in *error, when a name cannot be written in the
    // code page, the version cannot hold the data, or the options do not fit together.
    std::optional<std::vector<uint8_t>> Build(const ArchiveWriteOptions& options,
                                              std::string* error = nullptr) const;
    bool WriteFile(const std::filesystem::path& file, const ArchiveWriteOptions& options,
                   std::string* error = nullptr) const;

    struct Node;

private:
    Node* Walk(std::u16string_view path, bool makeLast, bool lastIsDirectory);
    std::unique_ptr<Node> root_;
};

// Packs a folder into an archive file: the "pack" command of the data tool.
bool PackArchiveFolder(const std::filesystem::path& folder, const std::filesystem::path& archive,
                       const ArchiveWriteOptions& options, std::string* error = nullptr);
