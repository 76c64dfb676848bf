#include "ArchiveWriter.h"

#include "ArchiveLzEncode.h"
#include "archive/ArchiveCodePage.h"
#include "archive/ArchiveKey.h"
#include "archive/DxaArchive.h"
#include "base/WideFormat.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

struct ArchiveWriter::Node {
    std::u16string name;
    bool directory = false;
    std::vector<uint8_t> data;
    Store store = Store::Default;
    std::vector<std::unique_ptr<Node>> children;
};

namespace {

using Node = ArchiveWriter::Node;

std::vector<std::u16string_view> SplitPath(std::u16string_view path) {
    std::vector<std::u16string_view> parts;
    for (size_t pos = 0; pos <= path.size();) {
        parts.push_back(ArchivePathComponent(path, pos));
        pos += parts.back().size() + 1;
    }
    return parts;
}

void Put(std::vector<uint8_t>& out, uint64_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

bool Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

} // namespace

ArchiveWriter::ArchiveWriter() : root_(std::make_unique<Node>()) {
    root_->directory = true;
}
ArchiveWriter::~ArchiveWriter() = default;
ArchiveWriter::ArchiveWriter(ArchiveWriter&&) noexcept = default;
ArchiveWriter& ArchiveWriter::operator=(ArchiveWriter&&) noexcept = default;

Node* ArchiveWriter::Walk(std::u16string_view path, bool makeLast, bool lastIsDirectory) {
    auto parts = SplitPath(path);
    Node* dir = root_.get();
    for (size_t i = 0; i < parts.size(); ++i) {
        const auto part = parts[i];
        if (part.empty() || part == u"." || part == u"..") {
            return nullptr;
        }
        const bool last = i + 1 == parts.size();
        const std::u16string upper = ArchiveUpperCase(part);
        Node* found = nullptr;
        for (auto& child : dir->children) {
            if (ArchiveUpperCase(child->name) == upper) {
                found = child.get();
            }
        }
        if (last) {
            if (found != nullptr) {
                // Adding a folder twice is harmless; any other clash is a duplicate.
                return found->directory && lastIsDirectory && !makeLast ? found : nullptr;
            }
            auto node = std::make_unique<Node>();
            node->name = std::u16string(part);
            node->directory = lastIsDirectory;
            dir->children.push_back(std::move(node));
            return dir->children.back().get();
        }
        if (found == nullptr) {
            auto node = std::make_unique<Node>();
            node->name = std::u16string(part);
            node->directory = true;
            dir->children.push_back(std::move(node));
            found = dir->children.back().get();
        }
        if (!found->directory) {
            return nullptr;
        }
        dir = found;
    }
    return nullptr;
}

bool ArchiveWriter::AddFile(std::u16string_view path, std::vector<uint8_t> data, Store store) {
    Node* node = Walk(path, true, false);
    if (node == nullptr) {
        return false;
    }
    node->data = std::move(data);
    node->store = store;
    return true;
}

bool ArchiveWriter::AddDirectory(std::u16string_view path) {
    return Walk(path, false, true) != nullptr;
}

bool ArchiveWriter::AddFolder(const std::filesystem::path& folder, std::u16string_view prefix,
                              std::string* error) {
    std::error_code ec;
    std::vector<std::filesystem::directory_entry> entries;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        entries.push_back(e);
    }
    if (ec) {
        return Fail(error, "cannot read the folder " + folder.string());
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.path().filename() < b.path().filename();
    });
    // The archive folds a to z, so two host names that differ only there are one entry.
    std::map<std::u16string, std::filesystem::path> folded;
    for (const auto& e : entries) {
        const std::u16string leaf = FromUtf8(e.path().filename().string());
        const auto [taken, fresh] = folded.emplace(ArchiveUpperCase(leaf), e.path());
        if (!fresh) {
            return Fail(error, taken->second.string() + " and " + e.path().string() +
                                   " differ only in the case of a to z");
        }
        std::u16string name(prefix);
        if (!name.empty()) {
            name += u'\\';
        }
        name += leaf;
        if (e.is_directory()) {
            if (!AddDirectory(name)) {
                return Fail(error, "cannot add the folder " + e.path().string());
            }
            if (!AddFolder(e.path(), name, error)) {
                return false;
            }
            continue;
        }
        std::ifstream in(e.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            return Fail(error, "cannot read " + e.path().string());
        }
        if (!AddFile(name, std::move(bytes))) {
            return Fail(error, "cannot add " + e.path().string());
        }
    }
    return true;
}

std::optional<std::vector<uint8_t>> ArchiveWriter::Build(const ArchiveWriteOptions& options,
                                                         std::string* error) const {
    const int version = options.version;
    if (version < 0 || version > dxa::kMaxVersion) {
        Fail(error, "version must be 0 to 6");
        return std::nullopt;
    }
    if (version < 4 && options.codePage != dxa::kDefaultCodePage) {
        Fail(error, "versions 0 to 3 store names in code page 932 only");
        return std::nullopt;
    }
    if (dxa::EffectiveCodePage(options.codePage) != options.codePage) {
        Fail(error, "unknown code page " + std::to_string(options.codePage));
        return std::nullopt;
    }
    const size_t field = dxa::FieldSize(version);
    const size_t recordSize = dxa::DirectoryRecordSize(version);
    const uint64_t allBits = dxa::AllBits(version);

    // Folders breadth first: the root's record comes first, each folder's entries lie together.
    std::vector<const Node*> dirs{root_.get()};
    for (size_t i = 0; i < dirs.size(); ++i) {
        for (const auto& child : dirs[i]->children) {
            if (child->directory) {
                dirs.push_back(child.get());
            }
        }
    }
    auto dirIndex = [&](const Node* n) {
        return static_cast<uint64_t>(std::find(dirs.begin(), dirs.end(), n) - dirs.begin());
    };

    std::vector<uint8_t> names, fileTable, dirTable, data;
    std::vector<uint64_t> firstEntry(dirs.size());
    std::vector<uint64_t> ownEntry(dirs.size(), allBits);
    std::vector<uint64_t> parent(dirs.size(), allBits);
    struct Stored {
        uint64_t address, bytes, dataSize;
    };
    std::vector<Stored> stored;
    for (size_t d = 0; d < dirs.size(); ++d) {
        firstEntry[d] = fileTable.size();
        for (const auto& child : dirs[d]->children) {
            // The name record: the upper-case copy as the reader looks for it, then the name as
            // written, padded the same way (at least one zero byte).
            const auto search = ArchiveMakeSearchName(child->name, options.codePage);
            std::string asWritten;
            if (!search || !ConvertToCodePage(child->name, options.codePage, &asWritten) ||
                asWritten.size() >= search->bytes.size()) {
                Fail(error, "a name is too long or cannot be written in code page " +
                                std::to_string(options.codePage) + ": " + ToUtf8(child->name));
                return std::nullopt;
            }
            const uint64_t nameOffset = names.size();
            Put(names, search->units, 2);
            Put(names, search->check, 2);
            asWritten.resize(search->bytes.size(), '\0');
            names.insert(names.end(), search->bytes.begin(), search->bytes.end());
            names.insert(names.end(), asWritten.begin(), asWritten.end());

            uint64_t address = 0, dataSize = 0, storedSize = allBits;
            if (child->directory) {
                const uint64_t sub = dirIndex(child.get());
                address = sub * recordSize;
                ownEntry[sub] = fileTable.size();
                parent[sub] = static_cast<uint64_t>(d) * recordSize;
            } else {
                Store store = child->store;
                if (store == Store::Default) {
                    store = options.compression == ArchiveWriteOptions::Compression::Never
                                ? Store::Plain
                            : options.compression == ArchiveWriteOptions::Compression::Always
                                ? Store::Compressed
                                : (dxa::HasStoredSize(version) ? Store::Default : Store::Plain);
                }
                // An empty file is stored plain: whole-image unscrambling skips files of size
                // 0, so a compressed empty stream would stay scrambled in the image.
                if (child->data.empty()) {
                    store = Store::Plain;
                }
                if (store == Store::Compressed && !dxa::HasStoredSize(version)) {
                    Fail(error, "versions 0 and 1 cannot hold compressed files");
                    return std::nullopt;
                }
                address = data.size();
                dataSize = child->data.size();
                std::vector<uint8_t> packed;
                if (store != Store::Plain) {
                    packed = ArchiveLzEncode(child->data.data(), child->data.size());
                }
                if (store == Store::Compressed ||
                    (store == Store::Default && packed.size() < child->data.size())) {
                    storedSize = packed.size();
                    data.insert(data.end(), packed.begin(), packed.end());
                } else {
                    data.insert(data.end(), child->data.begin(), child->data.end());
                }
                stored.push_back({address, data.size() - address, dataSize});
            }
            const uint64_t attributes = child->directory ? dxa::kAttributeDirectory : 0x20;
            Put(fileTable, nameOffset, field);
            Put(fileTable, attributes, field);
            Put(fileTable, options.fileTime, 8);
            Put(fileTable, options.fileTime, 8);
            Put(fileTable, options.fileTime, 8);
            Put(fileTable, address, field);
            Put(fileTable, dataSize, field);
            if (dxa::HasStoredSize(version)) {
                Put(fileTable, storedSize, field);
            }
        }
    }
    for (size_t d = 0; d < dirs.size(); ++d) {
        Put(dirTable, ownEntry[d], field);
        Put(dirTable, parent[d], field);
        Put(dirTable, dirs[d]->children.size(), field);
        Put(dirTable, firstEntry[d], field);
    }

    const uint64_t headSize = dxa::HeadSize(version);
    const uint64_t dataStart = headSize;
    const uint64_t headerStart = dataStart + data.size();
    const uint64_t headerSize = names.size() + fileTable.size() + dirTable.size();
    const uint64_t total = headerStart + headerSize;
    if (headerSize > 0xFFFFFFFFu || (version < 6 && total > 0xFFFFFFFFu)) {
        Fail(error, "the archive is too large for version " + std::to_string(version));
        return std::nullopt;
    }

    std::vector<uint8_t> out;
    out.reserve(total);
    Put(out, dxa::kMagic, 2);
    Put(out, static_cast<uint64_t>(version), 2);
    Put(out, headerSize, 4);
    Put(out, dataStart, field);
    Put(out, headerStart, field);
    Put(out, names.size(), field);
    Put(out, names.size() + fileTable.size(), field);
    if (version >= 4) {
        Put(out, options.codePage, field);
    }
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), names.begin(), names.end());
    out.insert(out.end(), fileTable.begin(), fileTable.end());
    out.insert(out.end(), dirTable.begin(), dirTable.end());

    dxa::WorkingKey key;
    switch (options.key) {
    case ArchiveWriteOptions::Key::Text: {
        auto text = ArchiveKeyTextBytes(options.keyText);
        if (!text) {
            Fail(error, "the key text has characters code page 932 cannot hold");
            return std::nullopt;
        }
        key = ArchiveDeriveKey(text->c_str());
        break;
    }
    case ArchiveWriteOptions::Key::None:
        key = ArchiveDeriveKey(nullptr);
        break;
    case ArchiveWriteOptions::Key::Fallback:
        key = dxa::kFallbackKey;
        break;
    }
    ArchiveXorAtPosition(out.data(), headSize, 0, key);
    for (const Stored& s : stored) {
        const uint64_t offset = dataStart + s.address;
        ArchiveXorAtPosition(out.data() + offset, s.bytes,
                             dxa::FileDataKeyPosition(version, offset, s.dataSize, 0), key);
    }
    ArchiveXorAtPosition(out.data() + headerStart, headerSize,
                         dxa::HeaderBlockKeyPosition(version, headerStart), key);
    return out;
}

bool ArchiveWriter::WriteFile(const std::filesystem::path& file, const ArchiveWriteOptions& options,
                              std::string* error) const {
    auto bytes = Build(options, error);
    if (!bytes) {
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()),
              static_cast<std::streamsize>(bytes->size()));
    out.close();
    if (!out) {
        return Fail(error, "cannot write " + file.string());
    }
    return true;
}

bool PackArchiveFolder(const std::filesystem::path& folder, const std::filesystem::path& archive,
                       const ArchiveWriteOptions& options, std::string* error) {
    ArchiveWriter writer;
    if (!writer.AddFolder(folder, u"", error)) {
        return false;
    }
    return writer.WriteFile(archive, options, error);
}
