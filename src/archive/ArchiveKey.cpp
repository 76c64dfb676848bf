/*
 * Holds the global key text in a store created on first use, converts wide key text to code page
 * 932 bytes, and derives the twelve-byte working key: the text's bytes repeated to twelve (or
 * twelve fill bytes when there is none), each then passed through its own operation from
 * dxa::kKeyByteOps. SetDXArchiveKeyString stores a text only when its conversion succeeds.
 * ArchiveXorAtPosition applies the key at any phase, so a slice of an archive can be unscrambled
 * without the bytes before it.
 */
#include "archive/ArchiveKey.h"

#include "archive/ArchiveCodePage.h"
#include "archive/ArchiveFileSystem.h"

#include <cstring>

namespace {

// set tells no key apart from an empty one; the thirteenth byte is never written, so text always
// ends in a zero.
struct KeyStore {
    bool set = false;
    char text[dxa::kKeySize + 1] = {};
};

KeyStore& Store() {
    static KeyStore store;
    return store;
}

uint8_t ApplyKeyOp(uint8_t b, const dxa::KeyByteOp& op) {
    switch (op.op) {
    case dxa::KeyOp::RotateLeft:
        // For example 0x81 rotated left by 3 gives 0x0C.
        return static_cast<uint8_t>((b << (op.value & 7)) | (b >> ((8 - (op.value & 7)) & 7)));
    case dxa::KeyOp::Complement:
        return static_cast<uint8_t>(~b);
    case dxa::KeyOp::Xor:
        return static_cast<uint8_t>(b ^ op.value);
    }
    return b;
}

} // namespace

std::optional<std::string> ArchiveKeyTextBytes(std::u16string_view keyText) {
    // Only the first 12 bytes ever take part, so the text is not cut here.
    std::string bytes;
    if (!ConvertToCodePage(keyText, dxa::kDefaultCodePage, &bytes)) {
        return std::nullopt;
    }
    return bytes;
}

int SetDXArchiveKeyString(const char16_t* keyText) {
    ArchiveLayerInit();
    if (keyText == nullptr) {
        ArchiveKeyStore(nullptr);
        return 0;
    }
    auto bytes = ArchiveKeyTextBytes(keyText);
    if (!bytes) {
        return -1;
    }
    ArchiveKeyStore(bytes->c_str());
    return 0;
}

void ArchiveKeyStore(const char* keyBytes) {
    KeyStore& store = Store();
    std::memset(store.text, 0, sizeof(store.text));
    store.set = keyBytes != nullptr;
    if (keyBytes != nullptr) {
        std::strncpy(store.text, keyBytes, dxa::kKeySize);
    }
}

std::optional<std::string> ArchiveStoredKey() {
    const KeyStore& store = Store();
    if (!store.set) {
        return std::nullopt;
    }
    return std::string(store.text);
}

dxa::WorkingKey ArchiveDeriveKey(const char* keyText) {
    dxa::WorkingKey key;
    size_t n = keyText != nullptr ? std::strlen(keyText) : 0;
    if (n == 0) {
        key.fill(dxa::kNoKeyFill);
    } else {
        for (size_t i = 0; i < dxa::kKeySize; ++i) {
            key[i] = static_cast<uint8_t>(keyText[i % n]);
        }
    }
    for (size_t i = 0; i < dxa::kKeySize; ++i) {
        key[i] = ApplyKeyOp(key[i], dxa::kKeyByteOps[i]);
    }
    return key;
}

void ArchiveXorAtPosition(uint8_t* buffer, uint64_t length, uint64_t position,
                          const dxa::WorkingKey& key) {
    // The key phase: position 14 starts at key[2], and this loop runs until the next whole key
    // cycle begins.
    size_t k = static_cast<size_t>(position % dxa::kKeySize);
    uint64_t i = 0;
    while (i < length && k != 0) {
        buffer[i++] ^= key[k];
        k = (k + 1) % dxa::kKeySize;
    }
    // Whole key cycles as three 32-bit words.
    uint32_t words[3];
    std::memcpy(words, key.data(), sizeof(words));
    // Each full cycle is XORed as three words copied through memcpy, which gives the same bytes as
    // XORing them one by one.
    for (; length - i >= dxa::kKeySize; i += dxa::kKeySize) {
        uint32_t block[3];
        std::memcpy(block, buffer + i, sizeof(block));
        block[0] ^= words[0];
        block[1] ^= words[1];
        block[2] ^= words[2];
        std::memcpy(buffer + i, block, sizeof(block));
    }
    for (k = 0; i < length; ++i, ++k) {
        buffer[i] ^= key[k];
    }
}
