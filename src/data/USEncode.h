// Encoding of a block of bytes through the outside encoder library.
#pragma once

#include "data/DataHangar.h"

#include <cstdint>
#include <string>

class USEncode {
public:
    // output holds exactly the encoded bytes afterwards. Any failure of the library is fatal.
    static void EncodeData(const unsigned char* data, uint32_t size,
                           DataHangar<unsigned char>& output, std::u16string key);
};
