// Decoding of a block of bytes, or of a whole file, through the outside encoder library.
#pragma once

#include "base/RegularFile.h"
#include "data/DataHangar.h"

#include <cstddef>
#include <cstdint>
#include <string>

class USDecode {
public:
    // The largest encoded file read: the library takes a 32-bit size, and no data file of the
    // game comes near it.
    static constexpr size_t kMaxFileBytes = size_t(512) << 20;

    // output holds exactly the decoded bytes afterwards. Data that do not decode with the key,
    // and any failure of the library, are fatal.
    static void decode(const unsigned char* data, uint32_t size, DataHangar<unsigned char>& output,
                       std::u16string key);
    // The same, but data that do not decode only return false (output empty), for files whose
    // damage the caller can survive. A missing library is still fatal.
    static bool TryDecode(const unsigned char* data, uint32_t size,
                          DataHangar<unsigned char>& output, std::u16string key);
    // Reads the whole file and decodes it: kRead. A missing file (kMissing), or one refused
    // unopened or unread (kRefused: a folder, a pipe or a device, a file larger than
    // kMaxFileBytes), is logged with its name and leaves output untouched; data that do not
    // decode are fatal, and the message names the file.
    static FileRead DecodeData(const std::u16string& fileName, DataHangar<unsigned char>& output,
                               std::u16string key);
};
