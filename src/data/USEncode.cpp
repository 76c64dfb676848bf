/*
 * Encodes a block of bytes through the encoder library, with any missing function fatal, and
 * copies the encoded result into output.
 */
#include "data/USEncode.h"

#include "data/EncoderLibrary.h"

void USEncode::EncodeData(const unsigned char* data, uint32_t size,
                          DataHangar<unsigned char>& output, std::u16string key) {
    EncoderLibrary library(output, u"USEncode::EncodeData  \"EnDe.dll\"の呼び出しに失敗");
    auto encode = library.Require<EncoderLibrary::EncodeFunction>(
        "encodeData", u"USEncode::EncodeData  \"encodeData\"関数の呼び出しに失敗");
    encode(data, size, key.data(), static_cast<uint32_t>(key.size()));
    auto resultSize = library.Require<EncoderLibrary::SizeFunction>(
        "getGeneratedDataSize",
        u"USEncode::EncodeData  \"getGeneratedDataSize\"関数の呼び出しに失敗");
    // The calls run in a fixed order: encode, size, then data, with output sized to the reported
    // size before the copy.
    const uint32_t n = resultSize();
    // Asked for even when the result is empty, then with no storage.
    auto result = library.Require<EncoderLibrary::DataFunction>(
        "getGeneratedData", u"USEncode::EncodeData  \"getGeneratedData\"関数の呼び出しに失敗");
    output.Reallocate(n);
    result(output.Data());
}
