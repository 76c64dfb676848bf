// Shared routines of the game: the configured action keys and "key_config.dat", the option file
// "option.dat", the loading text that scenes show while they set themselves up, the digits of the
// coin and floor displays, and two string conveniences.
#pragma once

#include "base/RefObj.h"
#include "framework/SendValue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace CommonUse {

// The first thing of a scene's Update: stores the frame's MenuInputWord (keyboard merged with
// joypad 1) and PadInputWord (joypad 1 alone), which menus and the button tests read.
void StoreInputWords();
// Entry n of the key configuration (0 attack/decide, 1 jump/cancel, 2 item, 3 check) held on
// the keyboard, or any of its bits in PadInputWord.
bool IsConfiguredButtonDown(int entry);
// Entries 0 and 1.
bool IsFirstButtonDown();
bool IsSecondButtonDown();
// Z, X, C, V and joypad buttons 1 to 4.
void SetDefaultKeyConfig();
// Whether the key configuration screen offers a code: a key of its keyboard chart, or a button
// of its joypad chart.
using KeyChoice = bool (*)(int32_t code, bool joypad);
// Reads "key_config.dat" (four scan codes, then four joypad masks, 32-bit little-endian) over
// the current keys: a missing file keeps them, a short one replaces only the bytes it has and is
// logged. A folder, a pipe, a device or a file larger than any key file is logged and not opened,
// and the defaults are used. Keys the screen could not have chosen would leave the player
// without a decide or cancel key: such a file is logged and left as it is, and the defaults are
// used.
void ReadKeyConfigFile(KeyChoice choosable);
// Writes the current keys to "key_config.dat"; a failure is logged and the old file stays.
void WriteKeyConfigFile();

// Writes GameDifficulty to "option.dat"; a failure is logged and the old file stays.
void SaveGameOption();
// Reads up to 4 bytes of "option.dat" over GameDifficulty; a missing file keeps it, a short one
// is logged. A folder, a pipe, a device or a file larger than any option file is logged and not
// opened, and the difficulty is normal. A value other than 0 or 1 afterwards is logged, the file
// is set aside as "option.dat.damaged" and the difficulty is normal.
void LoadGameOption();

// A scene's loading progress, redrawn after each of its loading steps.
class ShowNowLoadingInfo : public SendValue {
public:
    ShowNowLoadingInfo(int32_t stepsDone, int32_t stepCount, bool show)
        : stepsDone(stepsDone), stepCount(stepCount), show(show) {}

    int32_t stepsDone;
    int32_t stepCount;
    bool show;
};

// "LOADING... (n%)" at the top left when the info says to show it.
void DrawLoadingProgress(const RefObj<SendValue>& info);
// The percentage shown: steps done of the step count; a count of 0 shows 100.
int32_t LoadingPercent(const ShowNowLoadingInfo& info);
// One step of a scene's loading: adds a step (when advance is set), then draws the text on a
// cleared back screen and shows it.
void PresentLoadingProgress(const RefObj<SendValue>& info, bool advance = true);

// The decimal digits of n, centred at (x, y) at double size, from the digit pictures of the
// sprite character "info" (animation "数字", frame d for digit d). A negative n, NaN or an n of
// 2^63 or more draws nothing.
void DrawNumber(double n, double x, double y);
// DrawNumber looks the character up again at its next call (a scenario scene's set-up).
void ForgetNumberCharacter();

// The game reset of every entry to the title: no party, every game and gallery flag 0, no floor
// reached.
void ResetSceneChangeState();

// The text split at the first separator, each piece split at the second.
std::vector<std::vector<std::u16string>> SplitTwoLevels(const std::u16string& text,
                                                        const std::u16string& first,
                                                        const std::u16string& second);
// The text, or the default when it is empty.
std::u16string StringOrDefault(const std::u16string& text, const std::u16string& defaultText);

} // namespace CommonUse
