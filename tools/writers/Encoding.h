// Encoding with the game's encoder library and its named keys, plus whole-file helpers.
#pragma once

#include "ByteWriter.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace writers {

Bytes Encode(const Bytes& plain, const std::u16string& key);
// nullopt when the bytes do not decode with the key.
std::optional<Bytes> Decode(const Bytes& coded, const std::u16string& key);

// The keys of the build settings by name: "archive", "data", "base-data", "save", "gallery".
std::optional<std::u16string> KeyByName(std::string_view name);
const std::vector<std::string>& KeyNames();

// The largest input file read: every format the tools write keeps 32-bit sizes.
constexpr size_t kMaxInputFileBytes = size_t(512) << 20;
// A whole regular file of at most kMaxInputFileBytes; nullopt for a folder, a larger file or one
// that cannot be read, with the reason in problem.
std::optional<Bytes> ReadFile(const std::filesystem::path& path);
std::optional<Bytes> ReadFile(const std::filesystem::path& path, std::string& problem);
bool WriteFile(const std::filesystem::path& path, const Bytes& bytes);

} // namespace writers
