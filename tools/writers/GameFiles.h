// The small files beside the data: "option.dat", "key_config.dat", "g.dat" and the save slots.
#pragma once

#include "ByteWriter.h"

#include <array>
#include <cstdint>

struct SaveSlotRecord;

namespace writers {

// 4 bytes: the difficulty, 0 normal, 1 easy.
Bytes BuildOptionFile(int32_t difficulty);

// 32 bytes: four keyboard scan codes, then four joypad masks (attack/decide, jump/cancel, item
// display, check).
struct KeyConfig {
    std::array<int32_t, 4> keys{0x2C, 0x2D, 0x2E, 0x2F};
    std::array<int32_t, 4> padMasks{0x10, 0x20, 0x40, 0x80};
};
Bytes BuildKeyConfigFile(const KeyConfig& config);

// The plain gallery-flag image: 534 unused bytes, 512 16-bit flags, the byte-sum checksum.
Bytes BuildGalleryImage(const std::array<int16_t, 512>& flags);
// The same encoded with the gallery key, as "g.dat" is stored.
Bytes BuildGalleryFile(const std::array<int16_t, 512>& flags);

// A save slot's file ("save00.dat" ...): the game's own save image, encoded with the save key.
Bytes BuildSaveFile(const SaveSlotRecord& contents);
// Any plain save image (a damaged one too) encoded as a save file is.
Bytes EncodeSaveImage(const Bytes& image);

} // namespace writers
