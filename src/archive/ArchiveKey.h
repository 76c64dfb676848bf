// Archive keys: the global key text, the working key derived from it, and the positional XOR
// that scrambles every byte of an archive.
#pragma once

#include "archive/ArchiveFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Sets the key text for archives opened afterwards (none: no key). The text is converted to code
// page 932; at most its first 12 bytes take part. 0, or -1 when the text has characters code
// page 932 cannot hold (the key is then left as it was). The game calls it once before anything
// is loaded, so it also puts the archive layer in front of the kit's file operations.
int SetDXArchiveKeyString(const char16_t* keyText);

// The global key store: none clears it; otherwise the bytes up to the first zero, at most 12.
void ArchiveKeyStore(const char* keyBytes);
// The stored key text, or none when no key is set.
std::optional<std::string> ArchiveStoredKey();

// Converts a key text as SetDXArchiveKeyString does (the archiver uses the same conversion).
std::optional<std::string> ArchiveKeyTextBytes(std::u16string_view keyText);

// The working key of a key text (its bytes up to the first zero), or of none. An empty text is
// taken as none.
dxa::WorkingKey ArchiveDeriveKey(const char* keyText);

// XORs length bytes in place, byte i with key[(position + i) mod 12].
void ArchiveXorAtPosition(uint8_t* buffer, uint64_t length, uint64_t position,
                          const dxa::WorkingKey& key);
