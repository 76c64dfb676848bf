/*
 * Decodes encoded bytes through the encoder library. TryDecode runs the library's decode, asks for
 * the result size and copies the result into output. decode makes a failed decode fatal.
 * DecodeData first reads the file, logs a missing or refused file, and makes a failed decode fatal
 * with the file's name.
 */
#include "data/USDecode.h"

#include "base/Log.h"
#include "base/RegularFile.h"
#include "base/StringUtility.h"
#include "base/WideFormat.h"
#include "data/EncoderLibrary.h"

#include <string>
#include <vector>

void USDecode::decode(const unsigned char* data, uint32_t size, DataHangar<unsigned char>& output,
                      std::u16string key) {
    if (!TryDecode(data, size, output, std::move(key))) {
        LogFatal(u"USDecode::decode  データ不正");
    }
}

bool USDecode::TryDecode(const unsigned char* data, uint32_t size,
                         DataHangar<unsigned char>& output, std::u16string key) {
    EncoderLibrary library(output, u"USDecode::decode  \"EnDe.dll\"の呼び出しに失敗");
    auto decodeData = library.Require<EncoderLibrary::DecodeFunction>(
        "decodeData", u"USDecode::DecodeData  \"decodeData\"関数の呼び出しに失敗");
    if (decodeData(data, size, key.data(), static_cast<uint32_t>(key.size())) == 0) {
        return false;
    }
    // The size and data functions are looked up only after the library has accepted the decode.
    auto resultSize = library.Require<EncoderLibrary::SizeFunction>(
        "getGeneratedDataSize",
        u"USDecode::DecodeData  \"getGeneratedDataSize\"関数の呼び出しに失敗");
    const uint32_t n = resultSize();
    // An empty result returns true without asking for getGeneratedData or resizing output.
    if (n == 0) {
        return true;
    }
    auto result = library.Require<EncoderLibrary::DataFunction>(
        "getGeneratedData", u"USDecode::DecodeData  \"getGeneratedData\"関数の呼び出しに失敗");
    // output is sized to n before the library writes its n bytes into it.
    output.Reallocate(n);
    result(output.Data());
    return true;
}

FileRead USDecode::DecodeData(const std::u16string& fileName, DataHangar<unsigned char>& output,
                              std::u16string key) {
    std::vector<uint8_t> bytes;
    std::string problem;
    // Files over kMaxFileBytes (536,870,912 bytes) are refused, so the cast of the size to 32 bits
    // below cannot wrap.
    const FileRead read = ReadFileIfPresent(HostPath(fileName), kMaxFileBytes, bytes, problem);
    if (read == FileRead::kMissing) {
        LogError(u"USDecode::DecodeData  filename='%s'の読み込みエラー", fileName.c_str());
        return read;
    }
    if (read == FileRead::kRefused) {
        LogError(u"USDecode::DecodeData  filename='%s'の読み込みエラー: %s", fileName.c_str(),
                 FromUtf8(problem).c_str());
        return read;
    }
    if (!TryDecode(bytes.data(), static_cast<uint32_t>(bytes.size()), output, std::move(key))) {
        LogFatal(u"USDecode::decode  データ不正 filename='%s'", fileName.c_str());
    }
    return read;
}
