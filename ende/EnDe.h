// The encoder library's four C exports. The game loads the library at run time and looks these
// up by name; the tools and the library's own tests link it directly.
#pragma once

#include <cstdint>

#define ENDE_EXPORT __attribute__((visibility("default")))

extern "C" {
// Encodes size bytes with the key (keyLength UTF-16 units); the result becomes current.
ENDE_EXPORT int encodeData(const unsigned char* data, uint32_t size, const char16_t* key,
                           uint32_t keyLength);
// Decodes what encodeData made with the same key; 0 when the bytes do not decode with it.
ENDE_EXPORT unsigned char decodeData(const unsigned char* data, uint32_t size, const char16_t* key,
                                     uint32_t keyLength);
// Size of the current result in bytes.
ENDE_EXPORT uint32_t getGeneratedDataSize();
// Copies the current result into storage of getGeneratedDataSize() bytes.
ENDE_EXPORT void getGeneratedData(unsigned char* out);
}
