/*
 * Tests the kit's input: the table from SDL scancodes to set-one key codes, held keys, the pad
 * words that merge keyboard and joypad, the mouse, the close request, and how taps between frames
 * are kept for a frame. Keys and pad buttons are set through the headless helpers. The fixture's
 * Stop releases all keys and clears the pad between tests.
 */
#include "HeadlessKit.h"

#include "kit/core/Input.h"

#include <utility>

TEST(KeyTable, SdlScancodesGiveSetOneCodes) {
    const std::pair<SDL_Scancode, int> cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_T, 0x14},
        {SDL_SCANCODE_Z, 0x2C},      {SDL_SCANCODE_X, 0x2D},      {SDL_SCANCODE_C, 0x2E},
        {SDL_SCANCODE_V, 0x2F},      {SDL_SCANCODE_A, 0x1E},      {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_F12, 0x58},    {SDL_SCANCODE_UP, 0xC8},     {SDL_SCANCODE_DOWN, 0xD0},
        {SDL_SCANCODE_LEFT, 0xCB},   {SDL_SCANCODE_RIGHT, 0xCD},  {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_1, 0x02},      {SDL_SCANCODE_0, 0x0B},      {SDL_SCANCODE_LSHIFT, 0x2A},
        {SDL_SCANCODE_UNKNOWN, 0},   {SDL_SCANCODE_F20, 0},
    };
    // Scancodes without a set-one code, such as F20 and the unknown scancode, map to 0.
    for (auto [sdl, set1] : cases) {
        EXPECT_EQ(kit::ScanCodeFromSdl(sdl), set1) << SDL_GetScancodeName(sdl);
    }
}

using InputTest = HeadlessKit;

TEST_F(InputTest, KeysAreHeldUntilReleased) {
    EXPECT_EQ(IsKeyDown(0x2C), 0);
    kit::headless::SetKey(0x2C, true);
    EXPECT_EQ(IsKeyDown(0x2C), 1);
    WaitMilliseconds(33);
    EXPECT_EQ(IsKeyDown(0x2C), 1);
    kit::headless::SetKey(0x2C, false);
    EXPECT_EQ(IsKeyDown(0x2C), 0);
    // Codes outside 0 to 255 read as not down.
    EXPECT_EQ(IsKeyDown(-1), 0);
    EXPECT_EQ(IsKeyDown(256), 0);
}

TEST_F(InputTest, MergedWordMapsKeysToPadBits) {
    // Each pair is a key code and the bits it alone sets in the merged word; T, Escape and Return
    // set none.
    const std::pair<int, int> cases[] = {
        {0xD0, 0x1},  {0xCB, 0x2},  {0xCD, 0x4},   {0xC8, 0x8}, {0x2C, 0x10}, {0x2D, 0x20},
        {0x2E, 0x40}, {0x2F, 0x80}, {0x1E, 0x100}, {0x14, 0},   {0x01, 0},    {0x1C, 0},
    };
    for (auto [key, bits] : cases) {
        kit::headless::SetKey(key, true);
        EXPECT_EQ(ReadPadState(kPadKeyboardAndJoypad1), bits) << std::hex << key;
        // The keyboard's bits appear only in the merged word, never in the joypad-1 word.
        EXPECT_EQ(ReadPadState(kPadJoypad1), 0) << "the keyboard is not joypad 1";
        kit::headless::SetKey(key, false);
    }
}

TEST_F(InputTest, EveryKeyNamesTheBitsItGivesTheMergedWord) {
    int keysWithBits = 0;
    // Each key code is pressed alone and checked against PadBitsOfKey.
    for (int key = 0; key < 256; ++key) {
        kit::headless::SetKey(key, true);
        EXPECT_EQ(kit::PadBitsOfKey(key), ReadPadState(kPadKeyboardAndJoypad1)) << std::hex << key;
        kit::headless::SetKey(key, false);
        keysWithBits += kit::PadBitsOfKey(key) != 0 ? 1 : 0;
    }
    EXPECT_EQ(keysWithBits, 20) << "the arrows twice and twelve letters";
    EXPECT_EQ(kit::PadBitsOfKey(0x24), 0) << "J";
    EXPECT_EQ(kit::PadBitsOfKey(-1), 0);
    EXPECT_EQ(kit::PadBitsOfKey(256), 0);
}

TEST_F(InputTest, JoypadBitsReachBothWords) {
    // The pad bits 0x14 show in both words, while X adds 0x20 to the merged one only, giving 0x34.
    kit::headless::SetPad(0x10 | 0x4);
    kit::headless::SetKey(0x2D, true);
    EXPECT_EQ(ReadPadState(kPadJoypad1), 0x14);
    EXPECT_EQ(ReadPadState(kPadKeyboardAndJoypad1), 0x34);
}

TEST_F(InputTest, MouseAndCloseRequest) {
    kit::headless::SetMouse(120, 45, kMouseLeft);
    int x = 0, y = 0;
    EXPECT_EQ(ReadMousePosition(&x, &y), 0);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 45);
    EXPECT_EQ(ReadMouseButtons(), kMouseLeft);

    // Argument 1 consumes the request and 0 only peeks; with none pending, both return 0.
    EXPECT_EQ(PollCloseRequest(1), 0);
    kit::headless::RequestClose();
    EXPECT_EQ(PollCloseRequest(0), 1) << "a peek keeps the request";
    EXPECT_EQ(PollCloseRequest(1), 1);
    EXPECT_EQ(PollCloseRequest(1), 0) << "a consumed request is gone";
}

// The window delivers key and button changes between frames; the game reads them once a frame.
TEST_F(InputTest, ATapBetweenTwoFramesIsReadForOneFrame) {
    constexpr int kZ = 0x2C;
    WaitMilliseconds(33); // the tap comes during this wait
    // Both the press and the release arrive before the next read, yet the key reads down for this
    // frame.
    kit::headless::KeyEvent(kZ, true);
    kit::headless::KeyEvent(kZ, false);
    kit::headless::PadButtonEvent(0x20, true);
    kit::headless::PadButtonEvent(0x20, false);
    EXPECT_EQ(IsKeyDown(kZ), 1);
    EXPECT_EQ(IsKeyDown(kZ), 1) << "read twice in the same frame";
    // Z's 0x10 plus the pad button's 0x20 give 0x30.
    EXPECT_EQ(ReadPadState(kPadKeyboardAndJoypad1), 0x30) << "Z gives 0x10";
    EXPECT_EQ(ReadPadState(kPadJoypad1), 0x20);
    WaitMilliseconds(33);
    EXPECT_EQ(IsKeyDown(kZ), 0) << "the next frame sees the key up";
    EXPECT_EQ(ReadPadState(kPadKeyboardAndJoypad1), 0);

    // A key held across a frame reads up as soon as it is released.
    kit::headless::KeyEvent(kZ, true);
    WaitMilliseconds(33);
    EXPECT_EQ(IsKeyDown(kZ), 1);
    kit::headless::KeyEvent(kZ, false);
    // Once the key has been seen down across a frame, its release reads up at once, without a
    // further wait.
    EXPECT_EQ(IsKeyDown(kZ), 0);
}
