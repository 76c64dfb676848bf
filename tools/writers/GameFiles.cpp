/*
 * Builds the option, key-config, gallery and save files as byte images, and encodes the gallery
 * and save images with their keys.
 */
#include "GameFiles.h"

#include "Encoding.h"
#include "GameKeys.h"
#include "base/StringUtility.h"
#include "framework/SaveFile.h"

namespace writers {

Bytes BuildOptionFile(int32_t difficulty) {
    ByteWriter out;
    out.I32(difficulty);
    return out.Take();
}

Bytes BuildKeyConfigFile(const KeyConfig& config) {
    ByteWriter out;
    for (int32_t key : config.keys) {
        out.I32(key);
    }
    for (int32_t mask : config.padMasks) {
        out.I32(mask);
    }
    return out.Take();
}

Bytes BuildGalleryImage(const std::array<int16_t, 512>& flags) {
    ByteWriter out;
    // The 534 leading bytes stay zero.
    out.Zeros(534);
    for (int16_t flag : flags) {
        out.I16(flag);
    }
    uint32_t sum = 0;
    // The checksum is the sum of every byte written before it, the zeros and the 1024 flag bytes,
    // and it wraps modulo 2^32.
    for (uint8_t byte : out.Data()) {
        sum += byte;
    }
    out.U32(sum);
    return out.Take();
}

Bytes BuildGalleryFile(const std::array<int16_t, 512>& flags) {
    // The gallery key is taken straight from its hex text, not through KeyByName.
    return Encode(BuildGalleryImage(flags), HexToString(kGalleryKeyHex));
}

Bytes BuildSaveFile(const SaveSlotRecord& contents) {
    return EncodeSaveImage(BuildSaveImage(contents));
}

Bytes EncodeSaveImage(const Bytes& image) {
    return Encode(image, HexToString(kSaveKeyHex));
}

} // namespace writers
