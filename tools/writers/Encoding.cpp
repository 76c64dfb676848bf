/*
 * Wraps the encoder library's encode and decode calls and the table of named keys, and supplies
 * whole-file read and write helpers. The library leaves its result in its own storage. TakeResult
 * copies it out right after each encode or successful decode.
 */
#include "Encoding.h"

#include "EnDe.h"
#include "GameKeys.h"
#include "base/RegularFile.h"
#include "base/StringUtility.h"

#include <fstream>
#include <utility>

namespace writers {

namespace {

Bytes TakeResult() {
    // The buffer is sized from the library's reported result length before the result is copied
    // into it.
    Bytes out(getGeneratedDataSize());
    getGeneratedData(out.data());
    return out;
}

const std::vector<std::pair<std::string, const char16_t*>>& Keys() {
    // The table is built once, on first use. Its hex texts are turned into keys only when a key is
    // asked for.
    static const std::vector<std::pair<std::string, const char16_t*>> keys = {
        {"archive", kArchiveKeyHex}, {"data", kDataKeyHex},       {"base-data", kBaseDataKeyHex},
        {"save", kSaveKeyHex},       {"gallery", kGalleryKeyHex},
    };
    return keys;
}

} // namespace

Bytes Encode(const Bytes& plain, const std::u16string& key) {
    // Both sizes are passed as 32-bit counts; the key's size is in UTF-16 units.
    encodeData(plain.data(), static_cast<uint32_t>(plain.size()), key.data(),
               static_cast<uint32_t>(key.size()));
    return TakeResult();
}

std::optional<Bytes> Decode(const Bytes& coded, const std::u16string& key) {
    // A false return means the bytes do not decode with this key, and no result is taken.
    if (!decodeData(coded.data(), static_cast<uint32_t>(coded.size()), key.data(),
                    static_cast<uint32_t>(key.size()))) {
        return std::nullopt;
    }
    return TakeResult();
}

std::optional<std::u16string> KeyByName(std::string_view name) {
    for (const auto& [keyName, hex] : Keys()) {
        if (keyName == name) {
            // Each call converts the hex text anew with HexToString.
            return HexToString(hex);
        }
    }
    return std::nullopt;
}

const std::vector<std::string>& KeyNames() {
    // The names are listed in the table's order and collected once.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& key : Keys()) {
            out.push_back(key.first);
        }
        return out;
    }();
    return names;
}

std::optional<Bytes> ReadFile(const std::filesystem::path& path) {
    std::string problem;
    return ReadFile(path, problem);
}

std::optional<Bytes> ReadFile(const std::filesystem::path& path, std::string& problem) {
    Bytes bytes;
    // ReadRegularFile enforces the size limit and that the path is a regular file, and reports the
    // reason in problem.
    if (!ReadRegularFile(path.string(), kMaxInputFileBytes, bytes, problem)) {
        return std::nullopt;
    }
    return bytes;
}

bool WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    // Any existing file is truncated. The stream state after flush tells whether the open and the
    // write succeeded.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

} // namespace writers
