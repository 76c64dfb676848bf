// Decoding of a block of bytes, or of a whole file, through the outside encoder library.
#pragma once

#include "data/DataHangar.h"

#include <cstdint>
#include <cstdio>
#include <string>

class USDecode {
public:
    // output holds exactly the decoded bytes afterwards. Data that do not decode with the key,
    // and any failure of the library, are fatal.
    static void decode(const unsigned char* data, uint32_t size, DataHangar<unsigned char>& output,
                       std::u16string key);
    // The same, but data that do not decode only return false (output empty), for files whose
    // damage the caller can survive. A missing library is still fatal.
    static bool TryDecode(const unsigned char* data, uint32_t size,
                          DataHangar<unsigned char>& output, std::u16string key);
    // Reads the whole file and decodes it. A file that cannot be opened is logged and leaves
    // output untouched.
    static void DecodeData(const std::u16string& fileName, DataHangar<unsigned char>& output,
                           std::u16string key);
    // Reads the whole of a file the caller has opened and decodes it; the caller closes it.
    static void DecodeOpenFile(std::FILE* file, DataHangar<unsigned char>& output,
                               std::u16string key);
};
