// The decoder of the archive's compressed streams: a 9-byte head (decoded size, stream size,
// escape byte) and LZ77-style codes (see ArchiveLzDecode.cpp for the code layout).
#pragma once

#include <cstddef>
#include <cstdint>

// Decodes a stream of streamBytes bytes (its own stream size may be smaller) into output, which
// holds outputCapacity bytes. Returns the decoded size; with no output only that size is read.
// -1 when the stream is damaged: too short, codes cut off, a back-reference before the start of
// the output, or output that does not come to exactly the decoded size.
int64_t ArchiveLzDecode(const uint8_t* stream, size_t streamBytes, uint8_t* output,
                        size_t outputCapacity);
