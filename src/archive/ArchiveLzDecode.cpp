// Codes, after the head, until the stream size is used up:
//   B (not E)        literal B
//   E E              literal E
//   E C [X] dist     back-reference. D = C - 1 when C > E, else C (C never equals E here).
//                    Length = (D >> 3, or with X << 5 when bit 2 of D is set) + 4.
//                    Distance field by D & 3: one, two or three bytes, or none for the previous
//                    back-reference's field (0 at the start). Distance = field + 1, so the
//                    fieldless code repeats the previous distance.
#include "archive/ArchiveLzDecode.h"

#include "archive/ArchiveFormat.h"

#include <cstring>

namespace {

// Copies length bytes from distance bytes back; overlapping copies repeat the last distance
// bytes, done in blocks that double each time.
void CopyBack(uint8_t* out, size_t distance, size_t length) {
    const uint8_t* src = out - distance;
    if (distance >= length) {
        std::memcpy(out, src, length);
        return;
    }
    size_t done = 0;
    while (done < length) {
        size_t period = static_cast<size_t>(out + done - src);
        size_t n = period < length - done ? period : length - done;
        std::memcpy(out + done, src, n);
        done += n;
    }
}

} // namespace

int64_t ArchiveLzDecode(const uint8_t* stream, size_t streamBytes, uint8_t* output,
                        size_t outputCapacity) {
    if (stream == nullptr || streamBytes < dxa::kLzHeadSize) {
        return -1;
    }
    const auto decodedSize = static_cast<uint32_t>(dxa::ReadLE(stream, 4));
    const auto streamSize = static_cast<uint32_t>(dxa::ReadLE(stream + 4, 4));
    const uint8_t escape = stream[8];
    if (output == nullptr) {
        return decodedSize;
    }
    if (streamSize < dxa::kLzHeadSize || streamSize > streamBytes || decodedSize > outputCapacity) {
        return -1;
    }
    const uint8_t* p = stream + dxa::kLzHeadSize;
    const uint8_t* const end = stream + streamSize;
    uint8_t* o = output;
    uint8_t* const outEnd = output + decodedSize;
    uint32_t previousField = 0;
    while (p < end) {
        // A run of literals up to the next escape byte.
        const void* found = std::memchr(p, escape, static_cast<size_t>(end - p));
        const uint8_t* runEnd = found != nullptr ? static_cast<const uint8_t*>(found) : end;
        size_t run = static_cast<size_t>(runEnd - p);
        if (run > static_cast<size_t>(outEnd - o)) {
            return -1;
        }
        std::memcpy(o, p, run);
        o += run;
        p = runEnd;
        if (p == end) {
            break;
        }
        if (end - p < 2) {
            return -1;
        }
        const uint8_t c = p[1];
        p += 2;
        if (c == escape) {
            if (o == outEnd) {
                return -1;
            }
            *o++ = escape;
            continue;
        }
        const uint32_t d = c > escape ? c - 1u : c;
        uint32_t length = d >> 3;
        if ((d & 4) != 0) {
            if (p == end) {
                return -1;
            }
            length |= uint32_t{*p++} << 5;
        }
        length += dxa::kLzMinLength;
        uint32_t field = previousField; // a code without a field repeats the previous distance
        const size_t fieldBytes = (d & 3) == dxa::kLzDistancePrevious ? 0 : (d & 3) + 1;
        if (static_cast<size_t>(end - p) < fieldBytes) {
            return -1;
        }
        if (fieldBytes > 0) {
            field = static_cast<uint32_t>(dxa::ReadLE(p, fieldBytes));
            p += fieldBytes;
        }
        previousField = field;
        const size_t distance = size_t{field} + 1;
        if (distance > static_cast<size_t>(o - output) ||
            length > static_cast<size_t>(outEnd - o)) {
            return -1;
        }
        CopyBack(o, distance, length);
        o += length;
    }
    return o == outEnd ? static_cast<int64_t>(decodedSize) : -1;
}
