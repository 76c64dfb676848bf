// The keyboard's set-1 scan codes that tests press through kit::headless::SetKey. In the default
// key configuration Z attacks and decides, X jumps and cancels, C opens the items, V checks.
#pragma once

inline constexpr int kScanEscape = 0x01;
inline constexpr int kScanT = 0x14;
inline constexpr int kScanJ = 0x24; // a key that the input word has no bit for
inline constexpr int kScanZ = 0x2C;
inline constexpr int kScanX = 0x2D;
inline constexpr int kScanC = 0x2E;
inline constexpr int kScanV = 0x2F;
inline constexpr int kScanUp = 0xC8;
inline constexpr int kScanLeft = 0xCB;
inline constexpr int kScanRight = 0xCD;
inline constexpr int kScanDown = 0xD0;
