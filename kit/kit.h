// The game's platform layer: window, screens, drawing, pictures, sound, text, input, clock and
// random numbers. The game reaches the host only through these functions. Handles are ints; every
// operation that can fail returns -1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Draw targets for SetDrawScreen.
constexpr int kScreenBack = -2;
constexpr int kScreenFront = -4;

// Blend modes for SetDrawBlendMode.
constexpr int kBlendNone = 0;
constexpr int kBlendAlpha = 1;
constexpr int kBlendAdd = 2;
constexpr int kBlendSub = 3;

// ReadPadState sources.
constexpr int kPadJoypad1 = 1;
constexpr int kPadKeyboardAndJoypad1 = 0x1001;

// ReadMouseButtons bits.
constexpr int kMouseLeft = 1;
constexpr int kMouseRight = 2;
constexpr int kMouseMiddle = 4;

// ---- start-up and shut-down ----
int SetWindowIconResource(int resourceId);
int ChangeWindowMode(int windowed);
int SetGraphMode(int width, int height, int colorDepth, int refreshRate = 60);
int SetMainWindowText(const char16_t* caption);
int DxLib_Init();
// 0: the window's close button only reports a request (PollCloseRequest);
// 1 (the default): it ends the process.
int SetWindowUserCloseEnableFlag(int enable);
// The signal (SIGINT from Ctrl+C, or SIGTERM) that asked the game to end while the window was
// open, or 0; the game then ends as its quit box does. A second signal ends the process at once.
int QueryEndSignal();
int DxLib_End();

// ---- frames ----
int SetDrawScreen(int screen);
int ClearDrawScreen();
// Copies the back screen to the front screen and shows it.
int PresentFrame();
// Waits, keeping the window's events flowing.
int WaitMilliseconds(int milliseconds);
// Milliseconds since an arbitrary start; wraps at 2^31.
int GetElapsedMilliseconds();
// 1 when the window's close button was pressed since the last poll; a non-zero argument consumes
// it.
int PollCloseRequest(int consume);
int GetScreenState(int* width, int* height, int* colorDepth);

// ---- drawing state and shapes (right and bottom edges are exclusive) ----
int GetDrawBlendMode(int* mode, int* param);
int SetDrawBlendMode(int mode, int param);
int SetDrawBright(int red, int green, int blue);
int QueryClipRect(int* x1, int* y1, int* x2, int* y2);
int SetClipRect(int x1, int y1, int x2, int y2);
int DrawRectangle(int x1, int y1, int x2, int y2, unsigned int color);
int FillRectangle(int x1, int y1, int x2, int y2, unsigned int color);
int DrawCircleShape(int x, int y, int radius, unsigned int color, int fill = 1);
int DrawSegment(int x1, int y1, int x2, int y2, unsigned int color);
unsigned int PackColor(int red, int green, int blue);
// An off-screen picture that SetDrawScreen can select and the image calls can draw.
int CreateOffscreenTarget(int width, int height, int useAlpha = 0);
int QueryDrawTarget();

// ---- pictures ----
// The format is recognised from the bytes (PNG, JPEG, TIFF, BMP, TGA, DDS; an Ogg Theora movie
// gives its first frame). The second argument is accepted for the game's calls, which pass 0.
int LoadImageFile(const char16_t* fileName, int reserved = 0);
// Cuts one picture into count cells of width x height, xCount to a row; the handles go to
// handles[0..count-1].
int LoadDivGraph(const char16_t* fileName, int count, int xCount, int yCount, int width, int height,
                 int* handles);
int GetGraphSize(int handle, int* width, int* height);
// Pictures loaded after this call treat this colour as transparent.
int SetTransColor(int red, int green, int blue);
// Deletes a picture, sound or screen; unknown handles are ignored.
int ReleaseHandle(int handle);
int DrawImageRotated(int x, int y, double scale, double angle, int handle, int transparent,
                     int turn = 0);
int DrawImageRotatedAbout(int x, int y, int centerX, int centerY, double scale, double angle,
                          int handle, int transparent, int turn = 0);
// The rotated calls place the picture's point (centerX, centerY) at (x, y), scale it and turn it
// clockwise by angle (radians) about that point. turn mirrors the picture left to right first;
// the centre is then a point of the mirrored picture.
// Every image call maps each screen pixel's centre back into the picture and draws the picture
// pixel it falls in. A centre that falls exactly on the edge between two picture pixels takes
// the one before (left, above), as pixman rounds: so DrawImageRotated at scale 1 puts a picture
// of odd width w on the columns x - (w - 1) / 2 to x + (w - 1) / 2, centred on the pixel x.
int DrawImagePartRotated(int x, int y, int srcX, int srcY, int width, int height, int centerX,
                         int centerY, double scale, double angle, int handle, int transparent,
                         int turn = 0);
int DrawExtendGraph(int x1, int y1, int x2, int y2, int handle, int transparent);
int DrawImagePartStretched(int x1, int y1, int x2, int y2, int srcX, int srcY, int width,
                           int height, int handle, int transparent);

// ---- sound ----
// Ogg Vorbis or WAV, recognised from the bytes. A handle has one voice: playing it again restarts
// it. The game passes 3 and -1 for the last two arguments; they change nothing here.
int LoadSoundMem(const char16_t* fileName, int bufferCount = 3, int reuseHandle = -1);
// A new handle that shares the samples of handle and plays independently of it.
int DuplicateSoundMem(int handle, int bufferCount = 3);
int ChangeVolumeSoundMem(int volume, int handle);
constexpr int kPlayBackground = 1;
constexpr int kPlayLoop = 3;
// fromTop 0 resumes where the sound was stopped.
int PlaySoundMem(int handle, int playType, int fromTop = 1);
int StopSoundMem(int handle);
int ReleaseAllSounds();

// ---- text ----
int CreateFontToHandle(const char16_t* fontName, int size, int thickness, int fontType,
                       int charSet = -1, int edgeSize = -1, int italic = 0, int handle = -1);
int DrawTextWithFont(int x, int y, const char16_t* text, unsigned int color, int fontHandle,
                     unsigned int edgeColor = 0, int vertical = 0);
int ReleaseFontHandle(int fontHandle);
// printf-style: %d %u %x %c %f %e %g %s (a const char16_t*), %%.
int DrawFormattedText(int x, int y, unsigned int color, const char16_t* format, ...);
int DrawTextAt(int x, int y, const char16_t* text, unsigned int color, unsigned int edgeColor = 0);
int QueryDefaultFontSize();
int ChangeDefaultFontSize(int size);
int ChangeFont(const char16_t* fontName, int charSet = -1);
int ChangeFontType(int fontType);

// UTF-16 to UTF-8 and back, for the host's edge (paths, captions, fonts). A lone surrogate, and
// a malformed UTF-8 sequence (cut short, overlong, a surrogate, past U+10FFFF), become U+FFFD.
namespace kit {
std::string ToUtf8(std::u16string_view s);
std::u16string FromUtf8(std::string_view s);
} // namespace kit

// ---- input ----
// Keyboard state by PC set-1 scan code (0x01 Escape, 0x1C Enter, 0x2C Z ...): 1 held, 0 not.
int IsKeyDown(int scanCode);
// Bits: 1 down, 2 left, 4 right, 8 up, buttons from 0x10 up.
int ReadPadState(int source);
namespace kit {
// The bits a keyboard key gives in the keyboard's part of ReadPadState, 0 for a key that gives
// none (only the arrows, the numeric pad's arrows and Z X C V A S D F Q W E R give any).
int PadBitsOfKey(int scanCode);
} // namespace kit
int ReadMouseButtons();
int ReadMousePosition(int* x, int* y);

// ---- random numbers ----
// A uniform integer from 0 to max, both included.
int GetRandomUpTo(int max);

// ---- files ----
// The kit opens every picture and sound through one table of file operations. By default the
// table reads plain files; the archive reader replaces it as a whole.
using KitFile = uint32_t;            // 0: no file
constexpr size_t kKitPathMax = 2048; // UTF-16 units, the terminating zero included

struct KitFileTime {
    int year, month, day, hour, minute, second; // local time
};
struct KitFileEntry {
    char16_t name[260];
    int isDirectory;
    int64_t size;
    KitFileTime created, lastWrite;
};
struct KitFileOps {
    // path as the game names it; plainFlag is passed on to plain files; a file, or 0.
    KitFile (*open)(const char16_t* path, int plainFlag, int async);
    int (*close)(KitFile file); // 0, or -1 for a file that is not open
    int64_t (*tell)(KitFile file);
    int (*seek)(KitFile file, int64_t offset, int origin); // origin 0 start, 1 current, 2 end
    // Whole elements read.
    size_t (*read)(void* buffer, size_t elementSize, size_t count, KitFile file);
    int (*eof)(KitFile file);  // -1 once a read has met the end, else 0
    int (*idle)(KitFile file); // 1 when no asynchronous read is pending, else 0
    int (*setCurrentDirectory)(const char16_t* path);
    int (*getCurrentDirectory)(char16_t* buffer); // buffer of kKitPathMax units
    int (*getCurrentDirectorySized)(char16_t* buffer, size_t size);
    // A search handle, or -1; the pattern's last component may hold * and ?.
    int (*findFirst)(const char16_t* pattern, KitFileEntry* entry);
    int (*findNext)(int search, KitFileEntry* entry); // 0, or -1 when there are no more
    int (*findClose)(int search);
};

// Replaces all 13 operations at once; null puts the plain-file table back. -1 (and no change)
// when an operation is missing.
int SetFileOperations(const KitFileOps* ops);
// The plain-file operations, for files that no archive covers.
const KitFileOps& PlainFileOperations();
// The host path (UTF-8) of a file name as the game writes it: backslashes become slashes.
std::string HostPath(const char16_t* name);
// Writes the bytes to a temporary file beside the named one (name + ".tmp", replacing one that a
// killed run left), flushes them to the disk, renames the temporary over the named file and
// syncs the folder: a failure at any step leaves the old file whole and no temporary behind.
// 0; -1 when the temporary cannot be created; -2 when writing, flushing or renaming fails.
int WriteFileReplacing(const char16_t* name, const void* data, size_t size);
// A file that could not be written to the disk (a read-only or full folder) held in memory under
// its name instead, where the archive layer finds it. Keeping a name again replaces its bytes.
// 0, or -1 without a name.
int KeepFileInMemory(const char16_t* name, const void* data, size_t size);
// 0, or -1 when no file is kept under the name.
int ForgetFileInMemory(const char16_t* name);
// The bytes kept under the name (relative names are taken from the working folder), or null.
std::shared_ptr<const std::vector<uint8_t>> FindFileInMemory(const char16_t* name);
