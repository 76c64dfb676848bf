#include "data/USDecode.h"

#include "base/Log.h"
#include "base/StringUtility.h"
#include "data/EncoderLibrary.h"

#include <cstdio>
#include <memory>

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
    auto resultSize = library.Require<EncoderLibrary::SizeFunction>(
        "getGeneratedDataSize",
        u"USDecode::DecodeData  \"getGeneratedDataSize\"関数の呼び出しに失敗");
    const uint32_t n = resultSize();
    if (n == 0) {
        return true;
    }
    auto result = library.Require<EncoderLibrary::DataFunction>(
        "getGeneratedData", u"USDecode::DecodeData  \"getGeneratedData\"関数の呼び出しに失敗");
    output.Reallocate(n);
    result(output.Data());
    return true;
}

void USDecode::DecodeData(const std::u16string& fileName, DataHangar<unsigned char>& output,
                          std::u16string key) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(HostPath(fileName).c_str(), "rb"),
                                               &std::fclose);
    if (!file) {
        LogError(u"USDecode::DecodeData  filename='%s'の読み込みエラー", fileName.c_str());
        return;
    }
    DecodeOpenFile(file.get(), output, std::move(key));
}

void USDecode::DecodeOpenFile(std::FILE* file, DataHangar<unsigned char>& output,
                              std::u16string key) {
    std::fseek(file, 0, SEEK_END);
    const long end = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    DataHangar<unsigned char> bytes(end > 0 ? static_cast<size_t>(end) : 0);
    const size_t read = bytes.Empty() ? 0 : std::fread(bytes.Data(), 1, bytes.Size(), file);
    decode(bytes.Data(), static_cast<uint32_t>(read), output, std::move(key));
}
