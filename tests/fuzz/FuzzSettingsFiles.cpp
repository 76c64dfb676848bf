// The small files the game keeps for the player: "key_config.dat", "option.dat" and the gallery
// file "g.dat". The first input byte picks the file (bit 7 of a gallery pick puts the right
// checksum at the end, so that the flags are reached); the rest are the file's bytes. The
// gallery's are its plain image, encoded with the gallery key through the real encoder library
// unless bit 6 is set (then written as they are, for the decoder to refuse).
#include "FuzzSupport.h"
#include "GameKeys.h"
#include "data/GameFlagDef.h"
#include "framework/CommonUse.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::WorkFolder();
    fuzz::ThrowOnEndProcess();
    fuzz::UseEncoderLibrary(QM_ENDE_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Tidy();
    const uint8_t selector = fuzz::TakeSelector(data, size);
    fuzz::Bytes bytes(data, data + size);
    const char* file = nullptr;
    void (*read)() = nullptr;
    switch (selector % 3) {
    case 0:
        file = "key_config.dat";
        // Any code but 0 passes, so that both the refused and the taken file are reached.
        read = [] { CommonUse::ReadKeyConfigFile([](int32_t code, bool) { return code != 0; }); };
        break;
    case 1:
        file = "option.dat";
        read = CommonUse::LoadGameOption;
        break;
    default:
        file = "g.dat";
        read = LoadGalleryFlag;
        if ((selector & 0x80) != 0 && bytes.size() >= 4) {
            uint32_t sum = 0;
            for (size_t i = 0; i + 4 < bytes.size(); ++i) {
                sum += bytes[i];
            }
            for (int i = 0; i < 4; ++i) {
                bytes[bytes.size() - 4 + i] = static_cast<uint8_t>(sum >> (8 * i));
            }
        }
        if ((selector & 0x40) == 0) {
            bytes = fuzz::Encoded(bytes, kGalleryKeyHex);
        }
        break;
    }
    fuzz::WriteFile(fuzz::WorkFolder() / file, bytes.data(), bytes.size());
    try {
        read();
    } catch (const fuzz::ProcessEnded&) {
    }
    // A damaged file is kept aside, never over an earlier one: clear the place for the next.
    std::error_code ec;
    std::filesystem::remove(fuzz::WorkFolder() / (std::string(file) + ".damaged"), ec);
    return 0;
}
