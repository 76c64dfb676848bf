// Authenticated encryption: XChaCha20-Poly1305 under a key hashed from the key text's UTF-16LE
// bytes. Layout of an encoded block: 24-byte random nonce, then ciphertext with its 16-byte tag.
#include "EnDe.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
using SecretKey = std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_KEYBYTES>;

// The result of the last call, handed out by getGeneratedDataSize and getGeneratedData.
std::vector<unsigned char> generated;

bool Ready() {
    // sodium_init runs once, on first use, and its result is kept. It returns 1 when already set
    // up, so only a negative value means failure.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

SecretKey DeriveKey(const char16_t* key, uint32_t keyLength) {
    std::vector<unsigned char> bytes;
    bytes.reserve(size_t{keyLength} * 2);
    for (uint32_t i = 0; i < keyLength; ++i) {
        // Each UTF-16 unit goes in low byte first; u"A" gives 0x41, 0x00.
        bytes.push_back(static_cast<unsigned char>(key[i] & 0xFF));
        bytes.push_back(static_cast<unsigned char>(key[i] >> 8));
    }
    SecretKey secret{};
    // An unkeyed generic hash of those bytes fills the 32-byte key.
    crypto_generichash(secret.data(), secret.size(), bytes.data(), bytes.size(), nullptr, 0);
    sodium_memzero(bytes.data(), bytes.size());
    return secret;
}

} // namespace

extern "C" {

int encodeData(const unsigned char* data, uint32_t size, const char16_t* key, uint32_t keyLength) {
    // Clearing first means a failed call leaves a size of 0 for the getters.
    generated.clear();
    if (!Ready()) {
        return 0;
    }
    SecretKey secret = DeriveKey(key, keyLength);
    // For 100 bytes of input the block is 24 + 100 + 16 = 140 bytes, with the random nonce at the
    // front.
    generated.resize(kNonceBytes + size + kTagBytes);
    unsigned char* nonce = generated.data();
    randombytes_buf(nonce, kNonceBytes);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonceBytes, &written, data, size, nullptr,
                                               0, nullptr, nonce, secret.data());
    sodium_memzero(secret.data(), secret.size());
    generated.resize(kNonceBytes + written);
    return 1;
}

unsigned char decodeData(const unsigned char* data, uint32_t size, const char16_t* key,
                         uint32_t keyLength) {
    generated.clear();
    // Anything shorter than 40 bytes cannot hold both a nonce and a tag, so it is rejected.
    if (!Ready() || data == nullptr || size < kNonceBytes + kTagBytes) {
        return 0;
    }
    SecretKey secret = DeriveKey(key, keyLength);
    // One spare byte keeps the buffer real for an empty message.
    std::vector<unsigned char> plain(size - kNonceBytes - kTagBytes + 1);
    unsigned long long written = 0;
    // The first 24 bytes are the nonce, and the rest, tag included, is handed over whole. A wrong
    // key or an altered byte fails the tag check and leaves generated empty. A 140-byte block
    // gives 100 bytes.
    const int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(
        plain.data(), &written, nullptr, data + kNonceBytes, size - kNonceBytes, nullptr, 0, data,
        secret.data());
    sodium_memzero(secret.data(), secret.size());
    if (rc != 0) {
        return 0;
    }
    plain.resize(written);
    generated = std::move(plain);
    return 1;
}

uint32_t getGeneratedDataSize() {
    return static_cast<uint32_t>(generated.size());
}

// out needs room for getGeneratedDataSize bytes. Both getters read the last call's result, so read
// it before the next encode or decode.
void getGeneratedData(unsigned char* out) {
    if (out != nullptr && !generated.empty()) {
        std::copy(generated.begin(), generated.end(), out);
    }
}
}
