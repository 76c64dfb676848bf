// A test slot (written by the data tool into the build's test folder) read back as the game
// reads it, for play tests that make other slots from it.
#pragma once

#include "GameKeys.h"
#include "base/StringUtility.h"
#include "framework/SaveFile.h"
#include "writers/Encoding.h"
#include "writers/GameFiles.h"

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

// A slot file's bytes and what it holds, read as the game reads it; false when it is missing or
// does not read back.
inline bool ReadSlotFile(const std::filesystem::path& path, writers::Bytes& file,
                         SaveSlotRecord& slot) {
    const std::optional<writers::Bytes> bytes = writers::ReadFile(path);
    const std::optional<writers::Bytes> image =
        bytes ? writers::Decode(*bytes, HexToString(kSaveKeyHex)) : std::nullopt;
    if (!image || !ParseSaveImage(image->data(), image->size(), slot)) {
        return false;
    }
    file = *bytes;
    return true;
}

// The test slot's file and what it holds; false (with a failure) when it was not built or does
// not read back.
inline bool ReadTestSlot(const std::string& name, writers::Bytes& file, SaveSlotRecord& slot) {
    const bool read =
        ReadSlotFile(std::filesystem::path(TEST_SAVES_DIR) / (name + ".dat"), file, slot);
    EXPECT_TRUE(read) << name;
    return read;
}
