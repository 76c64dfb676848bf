// Text until its renderer exists: nothing is drawn.
#include "core/KitState.h"
#include "core/Media.h"
#include "core/Trace.h"
#include "kit.h"

namespace kit {
void ReleaseFonts() {}
} // namespace kit

// Makes no font and returns -1, so no font handle ever exists for the other text calls to use.
int CreateFontToHandle(const char16_t*, int, int, int, int, int, int, int) {
    return -1;
}
// Draws nothing and fails with -1, like the font maker above.
int DrawTextWithFont(int, int, const char16_t*, unsigned int, int, unsigned int, int) {
    return -1;
}
int ReleaseFontHandle(int) {
    return 0;
}
// Draws nothing, yet returns 0, so the caller goes on as if the text were shown.
int DrawFormattedText(int, int, unsigned int, const char16_t*, ...) {
    return 0;
}
int DrawTextAt(int, int, const char16_t*, unsigned int, unsigned int) {
    return 0;
}
namespace {
// Only stored: ChangeDefaultFontSize keeps any value unchecked, QueryDefaultFontSize hands it
// back, and nothing draws with it.
int gDefaultFontSize = 16;
}
int QueryDefaultFontSize() {
    return gDefaultFontSize;
}
int ChangeDefaultFontSize(int size) {
    KIT_ENTER("ChangeDefaultFontSize", size);
    gDefaultFontSize = size;
    return 0;
}
// Traced, then ignored.
int ChangeFont(const char16_t* fontName, int charSet) {
    KIT_ENTER("ChangeFont", fontName, charSet);
    return 0;
}
int ChangeFontType(int fontType) {
    KIT_ENTER("ChangeFontType", fontType);
    return 0;
}
