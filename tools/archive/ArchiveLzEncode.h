// The archiver's compressor: the stream format that ArchiveLzDecode reads, with repeats found
// through hash chains.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The whole stream (9-byte head and codes) of data; data must be smaller than 4 GiB.
std::vector<uint8_t> ArchiveLzEncode(const uint8_t* data, size_t size);
