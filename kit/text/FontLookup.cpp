/*
 * Maps a requested font family to a font file through fontconfig and remembers the answer per
 * family for the rest of the process. Match asks fontconfig for the requested family, then the
 * Japanese fallback family, with the "ja" language, and applies configuration and default
 * substitutions before taking the best match. CoversJapanese then checks the chosen file, so a
 * missing Japanese font is logged rather than silently used.
 */
#include "text/FontLookup.h"

#include "core/KitLog.h"

#include <fontconfig/fontconfig.h>

#include <map>

namespace kit {

namespace {

// The font the game's "メイリオ" stands for on Debian (fonts-vlgothic).
constexpr const char* kJapaneseFamily = "VL Gothic";

// True only when the font's character set holds all three samples (a hiragana, a katakana and a
// kanji). A font that reports no character set counts as not covering Japanese.
bool CoversJapanese(FcPattern* font) {
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) {
        return false;
    }
    for (FcChar32 c : {0x3042u /* あ */, 0x30A2u /* ア */, 0x6F22u /* 漢 */}) {
        if (!FcCharSetHasChar(chars, c)) {
            return false;
        }
    }
    return true;
}

std::string Match(const std::string& family) {
    if (!FcInit()) {
        KitLog("font: fontconfig does not start");
        return {};
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kJapaneseFamily));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pattern, &result);
    // The request pattern is no longer needed once matched. The matched pattern is freed
    // separately below, after its file name has been copied into a std::string.
    FcPatternDestroy(pattern);
    std::string file;
    FcChar8* path = nullptr;
    if (font && FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch) {
        file = reinterpret_cast<const char*>(path);
        if (!CoversJapanese(font)) {
            KitLog("font: no installed font covers Japanese for \"" + family + "\"; using " + file +
                   " (install fonts-vlgothic)");
        }
    } else {
        KitLog("font: no installed font found for \"" + family + "\"");
    }
    if (font) {
        FcPatternDestroy(font);
    }
    return file;
}

} // namespace

std::string FindFontFile(const std::string& family) {
    // Failed lookups are stored too, as "", so a missing font is searched for and logged once per
    // family rather than on every call.
    static std::map<std::string, std::string> found;
    auto it = found.find(family);
    if (it == found.end()) {
        it = found.emplace(family, Match(family)).first;
    }
    return it->second;
}

} // namespace kit
