// Stand-ins for the encoder library that lack one export or give empty results, so that the
// front end's failure paths can be reached. Encoding and decoding copy the bytes.
#include <cstdint>
#include <cstring>
#include <vector>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::vector<unsigned char> result;

void Keep(const unsigned char* data, uint32_t size) {
#ifdef FAKE_EMPTY
    (void)data;
    (void)size;
    result.clear();
#else
    result.assign(data, data + size);
#endif
}
} // namespace

#ifndef FAKE_NO_ENCODE
EXPORT int encodeData(const unsigned char* data, uint32_t size, const char16_t*, uint32_t) {
    Keep(data, size);
    return 1;
}
#endif

#ifndef FAKE_NO_DECODE
EXPORT unsigned char decodeData(const unsigned char* data, uint32_t size, const char16_t*,
                                uint32_t) {
    Keep(data, size);
    return 1;
}
#endif

#ifndef FAKE_NO_SIZE
EXPORT uint32_t getGeneratedDataSize() {
    return static_cast<uint32_t>(result.size());
}
#endif

#if !defined(FAKE_NO_DATA) && !defined(FAKE_EMPTY)
EXPORT void getGeneratedData(unsigned char* out) {
    if (!result.empty()) {
        std::memcpy(out, result.data(), result.size());
    }
}
#endif
