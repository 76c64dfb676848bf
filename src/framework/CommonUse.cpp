#include "framework/CommonUse.h"

#include "base/DamagedFile.h"
#include "base/Log.h"
#include "base/RegularFile.h"
#include "base/StringUtility.h"
#include "base/WideFormat.h"
#include "base/WideNumber.h"
#include "data/AnimationUses.h"
#include "data/ByteReader.h"
#include "data/GameFlagDef.h"
#include "data/SpriteCharacter.h"
#include "framework/Globals.h"
#include "framework/SceneChange.h"
#include "kit/kit.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kDefaultKeys[4] = {0x2C, 0x2D, 0x2E, 0x2F};
constexpr int32_t kDefaultPadMasks[4] = {0x10, 0x20, 0x40, 0x80};
constexpr size_t kKeyConfigSize = 32;
constexpr size_t kOptionSize = 4;
// Far more than any side file the game writes; a larger one is refused unread.
constexpr size_t kSideFileLimit = 64 * 1024;

const AnimationUses kNumberAnimations(u"info", {u"数字"});

// The bytes of a side file, read as the slots are: only a regular file within kSideFileLimit is
// opened, so a pipe or a device in its place cannot hold up the start. False when there is none,
// or when it is refused: that is logged under the reader's name and useDefaults runs.
bool ReadSideFile(const char16_t* reader, const char16_t* name, std::vector<uint8_t>& bytes,
                  void (*useDefaults)()) {
    std::string problem;
    const FileRead read = ReadFileIfPresent(HostPath(name), kSideFileLimit, bytes, problem);
    if (read == FileRead::kRefused) {
        LogError(u"%s  \"%s\"を読めません(%s)。初期設定を使います", reader, name,
                 FromUtf8(problem).c_str());
        useDefaults();
    }
    return read == FileRead::kRead;
}

// Copies what the file has over the start of image, which holds the current values; a file
// shorter than the image is used as far as it goes, and logged.
void OverlaySideFile(const char16_t* reader, const char16_t* name,
                     const std::vector<uint8_t>& bytes, unsigned char* image, size_t size) {
    if (bytes.size() < size) {
        LogError(u"%s  \"%s\"は%dバイトで、%dバイトに足りません。あるだけ使います", reader, name,
                 static_cast<int32_t>(bytes.size()), static_cast<int32_t>(size));
    }
    std::copy_n(bytes.begin(), std::min(bytes.size(), size), image);
}

void PutI32(unsigned char* p, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// The keys as "key_config.dat" holds them: four scan codes, then four joypad masks.
void PackKeyConfig(unsigned char (&image)[kKeyConfigSize]) {
    for (int i = 0; i < 4; ++i) {
        PutI32(image + i * 4, KeyConfigKeys[i]);
        PutI32(image + 16 + i * 4, KeyConfigPadMasks[i]);
    }
}

// The character of DrawNumber, looked up at its first call; found is false until then.
struct NumberCharacter {
    bool found = false;
    SpriteCharacter* character = nullptr;
};
NumberCharacter gNumberCharacter;

} // namespace

namespace CommonUse {

bool IsConfiguredButtonDown(int entry) {
    return IsKeyDown(KeyConfigKeys[entry]) == 1 || (PadInputWord & KeyConfigPadMasks[entry]) != 0;
}

void StoreInputWords() {
    MenuInputWord = ReadPadState(kPadKeyboardAndJoypad1);
    PadInputWord = ReadPadState(kPadJoypad1);
}

bool IsFirstButtonDown() {
    return IsConfiguredButtonDown(0);
}

bool IsSecondButtonDown() {
    return IsConfiguredButtonDown(1);
}

void SetDefaultKeyConfig() {
    for (int i = 0; i < 4; ++i) {
        KeyConfigKeys[i] = kDefaultKeys[i];
        KeyConfigPadMasks[i] = kDefaultPadMasks[i];
    }
}

void ReadKeyConfigFile(KeyChoice choosable) {
    constexpr const char16_t* kReader = u"CommonUse::ReadKeyConfigFile";
    std::vector<uint8_t> bytes;
    if (!ReadSideFile(kReader, u"key_config.dat", bytes, &SetDefaultKeyConfig)) {
        return;
    }
    // The bytes the file has replace those of the current keys.
    unsigned char image[kKeyConfigSize];
    PackKeyConfig(image);
    OverlaySideFile(kReader, u"key_config.dat", bytes, image, kKeyConfigSize);
    ByteReader in(image, kKeyConfigSize);
    int32_t values[8] = {};
    for (int32_t& value : values) {
        in.I32(value);
    }
    for (int i = 0; i < 8; ++i) {
        if (!choosable(values[i], i >= 4)) {
            LogError(u"CommonUse::ReadKeyConfigFile  "
                     u"\"key_config.dat\"の%s%dの値0x%Xは選べないキーです。"
                     u"初期設定を使います",
                     i < 4 ? u"キー" : u"ボタン", i % 4, static_cast<unsigned>(values[i]));
            SetDefaultKeyConfig();
            return;
        }
    }
    for (int i = 0; i < 4; ++i) {
        KeyConfigKeys[i] = values[i];
        KeyConfigPadMasks[i] = values[4 + i];
    }
}

void WriteKeyConfigFile() {
    unsigned char image[kKeyConfigSize];
    PackKeyConfig(image);
    if (WriteFileReplacing(u"key_config.dat", image, kKeyConfigSize) != 0) {
        LogError(u"CommonUse::WriteKeyConfigFile  書き込みエラー");
    }
}

void SaveGameOption() {
    unsigned char image[kOptionSize];
    PutI32(image, GameDifficulty);
    if (WriteFileReplacing(u"option.dat", image, kOptionSize) != 0) {
        LogError(u"CommonUse::SaveGameOption  書き込みエラー");
    }
}

void LoadGameOption() {
    constexpr const char16_t* kReader = u"CommonUse::LoadGameOption";
    std::vector<uint8_t> bytes;
    // A file that cannot be read means normal difficulty, as a damaged value does.
    if (!ReadSideFile(kReader, u"option.dat", bytes, [] { GameDifficulty = 0; })) {
        return;
    }
    // Up to 4 bytes over the current value: a short file replaces only the low bytes it has and
    // a long one is read no further, so only the value decides.
    unsigned char image[kOptionSize];
    PutI32(image, GameDifficulty);
    OverlaySideFile(kReader, u"option.dat", bytes, image, kOptionSize);
    int32_t value = 0;
    ByteReader(image, sizeof image).I32(value);
    if (value != 0 && value != 1) {
        // A lost difficulty must not lock the player out of every save: normal it is.
        LogError(u"CommonUse::LoadGameOption  読み込みエラー");
        SetDamagedFileAside(u"option.dat");
        value = 0;
    }
    GameDifficulty = value;
}

int32_t LoadingPercent(const ShowNowLoadingInfo& info) {
    if (info.stepCount == 0) {
        return 100;
    }
    return static_cast<int32_t>(int64_t{info.stepsDone} * 100 / info.stepCount);
}

void DrawLoadingProgress(const RefObj<SendValue>& info) {
    const auto* loading = dynamic_cast<const ShowNowLoadingInfo*>(info.Get());
    if (!loading || !loading->show) {
        return;
    }
    ChangeDefaultFontSize(12);
    // Formatted here, so the kit's call log shows the text drawn.
    DrawTextAt(10, 10,
               FormatWide(u"LOADING... (%d%%)", static_cast<int>(LoadingPercent(*loading))).c_str(),
               PackColor(255, 255, 255), 0);
}

void PresentLoadingProgress(const RefObj<SendValue>& info, bool advance) {
    if (advance) {
        if (auto* loading = dynamic_cast<ShowNowLoadingInfo*>(info.Get())) {
            ++loading->stepsDone;
        }
    }
    SetDrawScreen(kScreenBack);
    ClearDrawScreen();
    DrawLoadingProgress(info);
    PresentFrame();
    WaitMilliseconds(1);
}

void DrawNumber(double n, double x, double y) {
    int drawX = ClampToInt32(x);
    const int drawY = ClampToInt32(y);
    // A negative number has no digits to draw; nor has NaN or one past the 64-bit range.
    if (!(n >= 0 && n < 0x1p63)) {
        return;
    }
    // The digits, most significant first; 0 is the single digit 0.
    std::u16string digits;
    for (auto value = static_cast<int64_t>(n); digits.empty() || value > 0; value /= 10) {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
    }
    if (!gNumberCharacter.found) {
        gNumberCharacter = {true, FindSpriteCharacter(u"info")};
    }
    SpriteCharacter* character = gNumberCharacter.character;
    if (!character) {
        return;
    }
    const AnimationInformation& animation = character->GetAnimation(u"数字");
    int advance = -1;
    for (char16_t digit : digits) {
        const size_t d = digit - u'0';
        const int32_t number = animation.FrameCount() > d ? animation.definitionNumbers[d] : 0;
        const SpriteDefinition* definition = character->GetDefinition(number);
        const int handle = definition ? definition->image.handle : -1;
        DrawImageRotated(drawX, drawY, 2.0, 0.0, handle, 1, 0);
        if (advance < 0) {
            int width = 0, height = 0;
            GetGraphSize(handle, &width, &height);
            advance = static_cast<int>(width * 2.0);
        }
        drawX = ClampToInt32(static_cast<double>(drawX) + advance + 2);
    }
}

void ForgetNumberCharacter() {
    gNumberCharacter = {};
}

void ResetSceneChangeState() {
    // The start script, direction and flags stay: the next change overwrites them.
    SceneChangeState.partyRecords.clear();
    SceneChangeState.previousEvent.clear();
    SceneChangeState.startPositionName.clear();
    PartyList.clear();
    ResetFlagArray(GameFlags);
    ResetFlagArray(GalleryFlags);
    DeepestFloorReached = 0;
    PlayerHeroine = nullptr;
}

std::vector<std::vector<std::u16string>> SplitTwoLevels(const std::u16string& text,
                                                        const std::u16string& first,
                                                        const std::u16string& second) {
    std::vector<std::vector<std::u16string>> out;
    for (const std::u16string& piece : SplitString(text, first)) {
        out.push_back(SplitString(piece, second));
    }
    return out;
}

std::u16string StringOrDefault(const std::u16string& text, const std::u16string& defaultText) {
    return text.empty() ? defaultText : text;
}

} // namespace CommonUse
