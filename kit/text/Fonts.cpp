// Fonts and text: FreeType through SDL2_ttf, with rendered lines kept as coverage (an alpha
// mask for the text colour) so that text drawn every frame is rendered once.
#include "core/Compose.h"
#include "core/KitLog.h"
#include "core/KitState.h"
#include "core/Media.h"
#include "core/Trace.h"
#include "kit.h"
#include "text/FontLookup.h"
#include "text/Format.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

namespace kit {

namespace {

// Bits of a font type. kTypeEdge opens a second, outlined face that is drawn under the fill.
// kTypeAntialiased selects blended rendering instead of solid rendering. CreateFontToHandle keeps
// only these two bits of the type it is given.
constexpr int kTypeEdge = 1, kTypeAntialiased = 2;
// A thickness of 7 or more turns on bold, so the default 6 leaves the face regular.
constexpr int kDefaultThickness = 6, kBoldFrom = 7;
// Once the run cache holds more lines than this, TrimRuns drops roughly the least recently drawn
// quarter before the next new line is added.
constexpr size_t kMaxCachedRuns = 512;

// Every setting that makes two fonts differ. Ordering by the tuple of all fields lets it key
// gDefaultFonts, so each distinct default setting is opened once.
struct FontRequest {
    std::string family; // UTF-8
    int size = 16;
    int thickness = kDefaultThickness;
    int type = 0;
    int edge = 1;
    bool italic = false;
    auto Key() const { return std::tie(family, size, thickness, type, edge, italic); }
    bool operator<(const FontRequest& o) const { return Key() < o.Key(); }
};

struct TtfClose {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using TtfFont = std::unique_ptr<TTF_Font, TtfClose>;

// fill and outline are opened from the same file at the same size and style. outline also gets the
// edge width, which is why DrawText draws it shifted by edge.
struct Font {
    FontRequest request;
    uint64_t serial = 0; // names the font in the run cache
    TtfFont fill;
    TtfFont outline; // edged types only
};

// How much of each pixel a rendered line covers (pixman's a8, rows padded to 4 bytes).
struct Coverage {
    std::vector<uint8_t> alpha;
    int w = 0, h = 0;
    PixmanImage image;
};

// One rendered line, to be coloured when drawn.
struct Run {
    // edge is null for fonts without an outline, and also when only the outline failed to render;
    // then just the fill is drawn.
    std::unique_ptr<Coverage> fill, edge;
    // Value of gUseClock at the line's latest draw. Each draw takes a fresh tick, so no two runs
    // share a value, and TrimRuns can rank them by age.
    uint64_t lastUse = 0;
};

bool gTtfStarted = false;
uint64_t gNextSerial = 1, gUseClock = 0;
// Never destroyed, like the kit's state (see State): a global may release its font at exit.
std::map<int, std::shared_ptr<Font>>& gFonts = *new std::map<int, std::shared_ptr<Font>>;
// One opened font per default setting seen so far. A failed open is stored as null, so it is not
// retried for that setting.
std::map<FontRequest, std::shared_ptr<Font>> gDefaultFonts;
const FontRequest kStartDefault{"sans-serif", 16, kDefaultThickness, 0, 1, false};
// Changed by ChangeDefaultFontSize, ChangeFont and ChangeFontType. DefaultFont opens a new font
// whenever this holds a combination not yet in gDefaultFonts.
FontRequest gDefault = kStartDefault;
// Keyed by the font's serial rather than its address. A new font therefore never meets lines
// cached for a freed one, and ReleaseFontHandle can drop one font's lines by number.
std::map<std::pair<uint64_t, std::u16string>, Run>& gRuns =
    *new std::map<std::pair<uint64_t, std::u16string>, Run>;

// Starts SDL_ttf on first use, finds the file through FindFontFile and gives the font a fresh
// serial. Null on any failure, which every caller turns into -1.
std::shared_ptr<Font> OpenFont(const FontRequest& request) {
    if (!gTtfStarted) {
        if (TTF_Init() != 0) {
            KitLog(std::string("font: SDL_ttf does not start: ") + TTF_GetError());
            return nullptr;
        }
        gTtfStarted = true;
    }
    std::string file = FindFontFile(request.family);
    if (file.empty()) {
        return nullptr;
    }
    auto font = std::make_shared<Font>();
    font->request = request;
    font->serial = gNextSerial++;
    font->fill.reset(TTF_OpenFont(file.c_str(), request.size));
    if (request.type & kTypeEdge) {
        font->outline.reset(TTF_OpenFont(file.c_str(), request.size));
    }
    if (!font->fill || ((request.type & kTypeEdge) && !font->outline)) {
        KitLog("font: cannot open " + file + ": " + TTF_GetError());
        return nullptr;
    }
    // For example, thickness 8 with italic gives bold and italic on both faces, so the outline
    // traces the same glyph shapes as the fill.
    int style = (request.thickness >= kBoldFrom ? TTF_STYLE_BOLD : 0) |
                (request.italic ? TTF_STYLE_ITALIC : 0);
    for (TTF_Font* f : {font->fill.get(), font->outline.get()}) {
        if (f) {
            TTF_SetFontStyle(f, style);
            TTF_SetFontHinting(f, TTF_HINTING_NORMAL);
        }
    }
    if (font->outline) {
        TTF_SetFontOutline(font->outline.get(), request.edge);
    }
    return font;
}

// Renders in white so that the alpha channel alone carries the coverage. The real colour is
// applied at draw time by ComposeColor, which lets one cached run serve every colour.
std::unique_ptr<Coverage> Render(TTF_Font* font, const std::string& utf8, bool antialiased) {
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered = antialiased ? TTF_RenderUTF8_Blended(font, utf8.c_str(), white)
                                        : TTF_RenderUTF8_Solid(font, utf8.c_str(), white);
    if (!rendered) {
        return nullptr;
    }
    // The solid kind is a palette picture with a colour key; converting gives it alpha.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!argb) {
        return nullptr;
    }
    auto c = std::make_unique<Coverage>();
    c->w = argb->w;
    c->h = argb->h;
    // Rows are padded to a multiple of 4 bytes for pixman: width 13 gives a stride of 16, and the
    // padding bytes stay 0.
    int stride = (c->w + 3) & ~3;
    c->alpha.resize(static_cast<size_t>(stride) * c->h);
    for (int y = 0; y < c->h; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                      static_cast<size_t>(y) * argb->pitch);
        for (int x = 0; x < c->w; ++x) {
            // The top byte of an ARGB8888 pixel is its alpha, which becomes the coverage value.
            c->alpha[static_cast<size_t>(y) * stride + x] = static_cast<uint8_t>(row[x] >> 24);
        }
    }
    SDL_FreeSurface(argb);
    // pixman uses the alpha vector's storage directly, so alpha must not be resized while image
    // exists. Both live and die together in the Coverage.
    c->image.reset(pixman_image_create_bits(PIXMAN_a8, c->w, c->h,
                                            reinterpret_cast<uint32_t*>(c->alpha.data()), stride));
    return c->image ? std::move(c) : nullptr;
}

// With 513 runs, nth_element places the lastUse of rank 128 at index 128. The erase then removes
// the 129 runs whose lastUse is at most that value, leaving 384. Because TrimRuns runs before the
// new line is added, the cache can reach 513 entries.
void TrimRuns() {
    if (gRuns.size() <= kMaxCachedRuns) {
        return;
    }
    std::vector<uint64_t> uses;
    for (const auto& [key, run] : gRuns) {
        uses.push_back(run.lastUse);
    }
    std::nth_element(uses.begin(), uses.begin() + uses.size() / 4, uses.end());
    uint64_t cut = uses[uses.size() / 4];
    std::erase_if(gRuns, [&](const auto& entry) { return entry.second.lastUse <= cut; });
}

// The rendered line, from the cache when it was drawn before.
const Run* LineRun(Font& font, const std::u16string& line) {
    auto key = std::make_pair(font.serial, line);
    auto it = gRuns.find(key);
    if (it == gRuns.end()) {
        Run run;
        std::string utf8 = ToUtf8(line);
        bool aa = (font.request.type & kTypeAntialiased) != 0;
        run.fill = Render(font.fill.get(), utf8, aa);
        if (font.outline) {
            run.edge = Render(font.outline.get(), utf8, aa);
        }
        // Only a missing fill abandons the line. It is not cached, so the next draw tries again.
        if (!run.fill) {
            KitLog(std::string("font: the text does not render: ") + TTF_GetError());
            return nullptr;
        }
        TrimRuns();
        it = gRuns.emplace(std::move(key), std::move(run)).first;
    }
    // Ticks on cache hits and on fresh renders alike.
    it->second.lastUse = ++gUseClock;
    return &it->second;
}

void DrawCoverage(const Coverage& c, int x, int y, unsigned int color) {
    // Only the RGB bits of the colour are passed on; how opaque each pixel is comes from the
    // coverage mask.
    ComposeColor(color & 0xFFFFFF, {x, y, c.w, c.h}, c.image.get());
}

// Splits the text at '\n' and draws each line one line skip below the previous one. For "a\n\nb",
// "a" is drawn at row 0, the empty line is skipped but still takes row 1, and "b" is drawn at row
// 2. After the last line start becomes size + 1, which ends the loop.
int DrawText(Font& font, int x, int y, const char16_t* text, unsigned int color,
             unsigned int edgeColor) {
    if (!text) {
        return -1;
    }
    std::u16string all(text);
    int lineSkip = TTF_FontLineSkip(font.fill.get());
    size_t start = 0;
    for (int row = 0; start <= all.size(); ++row) {
        size_t end = std::min(all.find(u'\n', start), all.size());
        std::u16string line = all.substr(start, end - start);
        start = end + 1;
        if (line.empty()) {
            continue;
        }
        const Run* run = LineRun(font, line);
        if (!run) {
            // A line that cannot render stops the drawing; lines above it have already been drawn.
            return -1;
        }
        int top = y + row * lineSkip;
        if (run->edge) {
            int e = font.request.edge;
            // The outline is drawn first so the fill lands on top. It is shifted up and left by
            // the edge width because the outlined glyphs are larger by that much on each side.
            DrawCoverage(*run->edge, x - e, top - e, edgeColor);
        }
        DrawCoverage(*run->fill, x, top, color);
    }
    return 0;
}

Font* DefaultFont() {
    auto it = gDefaultFonts.find(gDefault);
    if (it == gDefaultFonts.end()) {
        it = gDefaultFonts.emplace(gDefault, OpenFont(gDefault)).first;
    }
    return it->second.get();
}

int DrawWithDefault(int x, int y, const char16_t* text, unsigned int color, unsigned int edge) {
    if (!State().initialised) {
        return -1;
    }
    Font* font = DefaultFont();
    return font ? DrawText(*font, x, y, text, color, edge) : -1;
}

} // namespace

void ReleaseFonts() {
    gRuns.clear();
    // gFonts is cleared before TTF_Quit, so every face is closed while SDL_ttf is still running.
    gFonts.clear();
    gDefaultFonts.clear();
    gDefault = kStartDefault;
    if (gTtfStarted) {
        TTF_Quit();
        gTtfStarted = false;
    }
}

} // namespace kit

int CreateFontToHandle(const char16_t* fontName, int size, int thickness, int fontType, int charSet,
                       int edgeSize, int italic, int handle) {
    KIT_ENTER("CreateFontToHandle", fontName, size, thickness, fontType, charSet, edgeSize, italic,
              handle);
    // A negative size or thickness means the default. Size 0, sizes above 512, thickness above 9
    // and edges above 16 are refused.
    if (!kit::State().initialised || size == 0 || size > 512 || thickness > 9 || edgeSize > 16) {
        return -1;
    }
    kit::FontRequest request = kit::gDefault;
    if (fontName && *fontName) {
        request.family = kit::ToUtf8(fontName);
    }
    request.size = size < 0 ? kit::gDefault.size : size;
    request.thickness = thickness < 0 ? kit::kDefaultThickness : thickness;
    // Only the edge and antialias bits are kept, so type 5 becomes 1 (edged, solid).
    request.type = fontType < 0 ? kit::gDefault.type : fontType & 3;
    // Edge sizes below 1 become 1.
    request.edge = edgeSize < 1 ? 1 : edgeSize;
    request.italic = italic != 0;
    auto font = kit::OpenFont(request);
    if (!font) {
        return -1;
    }
    int h = kit::NewHandle();
    kit::gFonts[h] = std::move(font);
    return h;
}

int DrawTextWithFont(int x, int y, const char16_t* text, unsigned int color, int fontHandle,
                     unsigned int edgeColor, int vertical) {
    KIT_ENTER("DrawTextWithFont", x, y, text, color, fontHandle, edgeColor, vertical);
    auto it = kit::gFonts.find(fontHandle);
    if (it == kit::gFonts.end() || vertical) {
        return -1; // the game never draws vertical text
    }
    return kit::DrawText(*it->second, x, y, text, color, edgeColor);
}

int ReleaseFontHandle(int fontHandle) {
    KIT_ENTER("ReleaseFontHandle", fontHandle);
    auto it = kit::gFonts.find(fontHandle);
    if (it == kit::gFonts.end()) {
        return -1;
    }
    uint64_t serial = it->second->serial;
    // Drops this font's cached lines so they do not stay in gRuns until trimming pushes them out.
    std::erase_if(kit::gRuns, [&](const auto& entry) { return entry.first.first == serial; });
    kit::gFonts.erase(it);
    return 0;
}

int DrawFormattedText(int x, int y, unsigned int color, const char16_t* format, ...) {
    KIT_ENTER("DrawFormattedText", x, y, color, format);
    va_list args;
    va_start(args, format);
    std::u16string text = kit::FormatText(format, args);
    va_end(args);
    // Default-font text is drawn with edge colour 0; whether an edge shows depends on the default
    // type.
    return format ? kit::DrawWithDefault(x, y, text.c_str(), color, 0) : -1;
}

int DrawTextAt(int x, int y, const char16_t* text, unsigned int color, unsigned int edgeColor) {
    KIT_ENTER("DrawTextAt", x, y, text, color, edgeColor);
    return kit::DrawWithDefault(x, y, text, color, edgeColor);
}

int QueryDefaultFontSize() {
    return kit::gDefault.size;
}

int ChangeDefaultFontSize(int size) {
    KIT_ENTER("ChangeDefaultFontSize", size);
    if (size <= 0 || size > 512) {
        return -1;
    }
    // Affects only fonts opened through the default from now on. Fonts behind handles keep their
    // own size.
    kit::gDefault.size = size;
    return 0;
}

int ChangeFont(const char16_t* fontName, int charSet) {
    KIT_ENTER("ChangeFont", fontName, charSet);
    if (!fontName || !*fontName) {
        return -1;
    }
    // The name is stored as given; FindFontFile resolves it when DefaultFont next opens a font.
    kit::gDefault.family = kit::ToUtf8(fontName);
    return 0;
}

int ChangeFontType(int fontType) {
    KIT_ENTER("ChangeFontType", fontType);
    if (fontType < 0 || fontType > 3) {
        return -1;
    }
    kit::gDefault.type = fontType;
    return 0;
}
