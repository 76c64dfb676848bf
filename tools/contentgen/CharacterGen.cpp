/*
 * Parses a character source statement by statement into a CharacterModel, then turns that model
 * into the character writer's input or into a review sheet. Parser keeps the current style and the
 * named poses, and appends definitions and animation frames to the model as frame statements
 * arrive. Each frame either draws a figure from seven part points or builds a picture from a named
 * primitive. The frame's anchor-relative geometry is then shifted to be relative to the picture's
 * centre. Statements apply in order: colour, outline and size affect only frames that follow them,
 * and a frame always joins the most recent anim.
 */
#include "CharacterGen.h"

#include "TextSource.h"
#include "base/WideFormat.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>

namespace contentgen {

namespace {

// Entry i is the option key for part i; the order must match the Part enum below, which indexes
// Pose, Angles and the model's part arrays.
constexpr const char* kPartKeys[kPartCount] = {"head",  "body",  "rhand", "lhand",
                                               "rfoot", "lfoot", "hip"};
enum Part { Head, Body, Rhand, Lhand, Rfoot, Lfoot, Hip };

// What a source may ask for: pictures up to 1024 pixels a side, points within four times that,
// a picture held up to 1000 frames, text up to 16 times its size.
constexpr int kMaxPictureSide = 1024;
// The range text in kCoordinateRange must agree with this value, 4 × 1024 = 4096.
constexpr int kMaxCoordinate = 4 * kMaxPictureSide;
constexpr const char* kCoordinateRange = " (-4096 to 4096)";
constexpr int kMaxHold = 1000;
constexpr int kMaxTextScale = 16;

// Defaults stay in force until colour, outline or size statements replace them. Figures use all
// three, and pictures take colour and outline as their default colour and border.
struct Style {
    Colour colour{90, 120, 200};
    Colour outline{20, 24, 40};
    int width = 48, height = 64;
};

using Pose = std::array<std::optional<Point>, kPartCount>;
using Angles = std::array<double, kPartCount>;

// Holds a reference to the model it fills, so that model must outlive the parser. Named poses live
// only in the parser and are copied into frames when used.
class Parser {
public:
    Parser(const std::string& name, CharacterModel& out) : out_(out) { out_.name = name; }

    // Reads words[0] without checking, so each line handed in must have at least one word.
    bool Line(const SourceLine& line, std::string& error) {
        const std::string& word = line.words[0];
        if (word == "colour" || word == "outline") {
            std::optional<int> r, g, b;
            if (line.words.size() == 4) {
                // The three values are set only when there are exactly four words. A word outside
                // 0 to 255 also leaves its value empty, so both cases end in the failure below.
                r = ParseInt(line.words[1], 0, 255), g = ParseInt(line.words[2], 0, 255),
                b = ParseInt(line.words[3], 0, 255);
            }
            if (!r || !g || !b) {
                return Fail(line, word + " takes three numbers from 0 to 255", error);
            }
            (word == "colour" ? style_.colour : style_.outline) = Colour{
                static_cast<uint8_t>(*r), static_cast<uint8_t>(*g), static_cast<uint8_t>(*b)};
            return true;
        }
        if (word == "size") {
            // For example, "size 32x48" gives width 32 and height 48, used by later figure frames
            // only.
            auto size = line.words.size() == 2
                            ? ParseInts(line.words[1], 'x', 2, 1, kMaxPictureSide)
                            : std::nullopt;
            if (!size) {
                return Fail(line, "size takes WxH (1 to 1024)", error);
            }
            style_.width = (*size)[0];
            style_.height = (*size)[1];
            return true;
        }
        if (word == "pose") {
            if (line.words.size() < 2) {
                return Fail(line, "a pose needs a name", error);
            }
            // ParseOptions skips "pose NAME". The angles are checked but thrown away, because only
            // frame lines keep angles.
            Pose pose;
            Angles unused{};
            if (!ReadParts(ParseOptions(line, 2), line, pose, unused, error)) {
                return false;
            }
            // Reusing a name replaces the earlier pose; frames that already copied it keep their
            // own copy.
            poses_[line.words[1]] = pose;
            return true;
        }
        if (word == "anim") {
            if (line.words.size() != 2) {
                return Fail(line, "anim takes one name", error);
            }
            // Starts with no frames or flags; the source line is kept for the empty-animation
            // check in ParseCharacter.
            out_.animations.push_back({FromUtf8(line.words[1]), {}, {}, line.number});
            return true;
        }
        if (word == "frame") {
            if (out_.animations.empty()) {
                return Fail(line, "a frame before any anim", error);
            }
            return Frame(line, error);
        }
        return Fail(line, "unknown statement " + word, error);
    }

private:
    static bool Fail(const SourceLine& line, const std::string& message, std::string& error) {
        error = LineError(line, message);
        return false;
    }

    // A part is X,Y, or X,Y@DEG with the part's angle in degrees.
    static bool ReadParts(const Options& options, const SourceLine& line, Pose& pose,
                          Angles& angles, std::string& error) {
        // Only parts named on the line are changed, so points from a pose copied earlier stay
        // unless overridden. For "rhand=10,-20@90", the angle for Rhand becomes π/2 and the point
        // becomes (10,-20).
        for (int i = 0; i < kPartCount; ++i) {
            if (options.Has(kPartKeys[i])) {
                std::string text = options.Text(kPartKeys[i]);
                const size_t at = text.find('@');
                if (at != std::string::npos) {
                    auto degrees = ParseInt(text.substr(at + 1), -360, 360);
                    if (!degrees) {
                        return Fail(line,
                                    std::string(kPartKeys[i]) + " takes X,Y@DEG (DEG -360 to 360)",
                                    error);
                    }
                    // Degrees to radians: 90 gives about 1.5708, -360 gives -2π.
                    angles[i] = *degrees * std::numbers::pi / 180.0;
                    text.resize(at);
                }
                auto p = ParseInts(text, ',', 2, -kMaxCoordinate, kMaxCoordinate);
                if (!p) {
                    return Fail(line, std::string(kPartKeys[i]) + " takes X,Y" + kCoordinateRange,
                                error);
                }
                pose[i] = Point{(*p)[0], (*p)[1]};
            }
        }
        return true;
    }

    bool Frame(const SourceLine& line, std::string& error) {
        // Skips the word "frame". A bare word with no "=" is rejected, so typos do not slip
        // through.
        const Options options = ParseOptions(line, 1);
        if (!options.plain.empty()) {
            return Fail(line, "not a key=value setting: " + options.plain[0], error);
        }
        Pose pose;
        // Starts from a copy of the named pose. Part keys on the same line then override single
        // points through ReadParts.
        if (options.Has("pose")) {
            auto it = poses_.find(options.Text("pose"));
            if (it == poses_.end()) {
                return Fail(line, "unknown pose " + options.Text("pose"), error);
            }
            pose = it->second;
        }
        Angles angles{};
        if (!ReadParts(options, line, pose, angles, error)) {
            return false;
        }
        // Part points with a picture only place the parts (where a facility's pieces start).
        const bool parts = std::any_of(pose.begin(), pose.end(), [](auto& p) { return p; });
        // A figure needs at least one part point and no picture=. Part points alongside a picture=
        // only place the parts.
        const bool figure = parts && !options.Has("picture");
        if (!parts && !options.Has("picture")) {
            return Fail(line, "a frame is either a pose or a picture=", error);
        }
        DefinitionModel def;
        def.line = line.number;
        Point anchor;
        if (figure) {
            for (int i = 0; i < kPartCount; ++i) {
                // Drawing a figure uses all seven points, so a missing one is an error here rather
                // than a null access in DrawFigure.
                if (!pose[i]) {
                    return Fail(line, std::string("the pose lacks ") + kPartKeys[i], error);
                }
            }
            def.picture = Picture(style_.width, style_.height);
            // Bottom centre, two rows up: the default 48x64 gives (24,62).
            anchor = {style_.width / 2, style_.height - 2};
        } else if (!MakePicture(options, line, def.picture, error)) {
            return false;
        } else {
            // For a 16x16 picture the default anchor is (8,8).
            anchor = {def.picture.Width() / 2, def.picture.Height() / 2};
        }
        if (options.Has("anchor")) {
            auto a = ParseInts(options.Text("anchor"), ',', 2, -kMaxCoordinate, kMaxCoordinate);
            if (!a) {
                return Fail(line, std::string("anchor takes X,Y") + kCoordinateRange, error);
            }
            anchor = {(*a)[0], (*a)[1]};
        }
        if (figure) {
            DrawFigure(def.picture, pose, anchor);
        }
        // The game keeps geometry relative to the picture's centre (halves rounded down).
        const Point centre{def.picture.Width() / 2, def.picture.Height() / 2};
        // origin = centre - anchor. With 48x64 and anchor (24,62), the centre is (24,32) and the
        // origin is (0,-30). Each point is then stored as point minus origin, so an
        // anchor-relative head at (0,-50) is stored as (0,-20) from the centre.
        def.originX = centre.x - anchor.x;
        def.originY = centre.y - anchor.y;
        for (int i = 0; i < kPartCount; ++i) {
            // An unset part (picture frames) counts as the anchor itself, so it is stored as minus
            // the origin.
            const Point p = pose[i].value_or(Point{});
            def.parts[i] = {p.x - def.originX, p.y - def.originY};
            def.partAngles[i] = angles[i];
        }
        // i = 0 and 1 read body1 and body2; i = 2 to 5 read attack1 to attack4 (i - 1). Absent
        // rectangles keep w = h = 0, which counts as empty.
        for (int i = 0; i < 6; ++i) {
            const std::string key =
                i < 2 ? "body" + std::to_string(i + 1) : "attack" + std::to_string(i - 1);
            if (!options.Has(key)) {
                continue;
            }
            auto r = ParseInts(options.Text(key), ',', 4, -kMaxCoordinate, kMaxCoordinate);
            if (!r || (*r)[2] <= 0 || (*r)[3] <= 0) {
                return Fail(line, key + " takes X,Y,W,H with W and H above 0" + kCoordinateRange,
                            error);
            }
            Rect& rect = i < 2 ? def.body[i] : def.attack[i - 2];
            // The width and height stay as given; only the position moves, in the same way as the
            // part points.
            rect = {(*r)[0] - def.originX, (*r)[1] - def.originY, (*r)[2], (*r)[3]};
        }
        int flags = 0, frameFlag = 0, hold = 1;
        if (!ReadInt(options, "flags", line, flags, error) ||
            !ReadInt(options, "frameflag", line, frameFlag, error) ||
            !ReadInt(options, "hold", line, hold, error)) {
            return false;
        }
        if (flags < 0 || flags > 255 || frameFlag < 0 || frameFlag > 255 || hold < 1 ||
            hold > kMaxHold) {
            return Fail(line, "flags and frameflag are bytes, hold from 1 to 1000", error);
        }
        def.flags = static_cast<uint8_t>(flags);
        def.name = FromUtf8(options.Text("name"));
        // Counted in UTF-16 units after conversion, not in UTF-8 bytes.
        if (def.name.size() > 32) {
            return Fail(line, "a definition name has at most 32 UTF-16 units", error);
        }
        if (out_.definitions.size() >= static_cast<size_t>(kMaxSpriteDefinitions)) {
            return Fail(line, "more than 2048 definitions", error);
        }
        // The definition's index in the model is the number the animation's frames refer to.
        const auto number = static_cast<int16_t>(out_.definitions.size());
        out_.definitions.push_back(std::move(def));
        AnimationModel& anim = out_.animations.back();
        // hold=3 pushes the same definition number three times, each with the same frame flag, so
        // frames and flags always stay the same length.
        for (int i = 0; i < hold; ++i) {
            anim.frames.push_back(number);
            anim.flags.push_back(static_cast<uint8_t>(frameFlag));
        }
        return true;
    }

    // A figure: limbs on the far side darker, then torso, near limbs and head, then the outline.
    void DrawFigure(Picture& picture, const Pose& pose, Point anchor) const {
        // Gives the centre of the part's pixel in picture coordinates. This assumes every part
        // point is set, which Frame checks before drawing.
        auto at = [&](int part) {
            return std::pair<double, double>{anchor.x + pose[part]->x + 0.5,
                                             anchor.y + pose[part]->y + 0.5};
        };
        // Line widths scale with the style width. At 48 wide, the limbs are about 5.33, the torso
        // 12 and the head radius about 6.86.
        const double w = style_.width;
        const double limb = std::max(2.0, w / 9);
        const Colour far = style_.colour.Scaled(0.7);
        const Colour near = style_.colour;
        auto stroke = [&](int from, int to, double width, Colour colour) {
            auto [x1, y1] = at(from);
            auto [x2, y2] = at(to);
            picture.Stroke(x1, y1, x2, y2, width, colour);
        };
        // Strokes paint in order: far limbs first so the torso and near limbs cover them. The
        // outline comes last so it surrounds everything drawn.
        stroke(Hip, Lfoot, limb, far);
        stroke(Body, Lhand, limb, far);
        stroke(Body, Hip, std::max(3.0, w / 4), near);
        stroke(Hip, Rfoot, limb, near);
        stroke(Body, Rhand, limb, near);
        auto [hx, hy] = at(Head);
        // The head is a lighter shade of the near colour; the right hand is lighter still, and the
        // left hand uses the far shade.
        picture.Disc(hx, hy, std::max(3.0, w / 7), near.Scaled(1.15));
        for (int hand : {Rhand, Lhand}) {
            auto [x, y] = at(hand);
            picture.Disc(x, y, limb * 0.7, hand == Rhand ? near.Scaled(1.2) : far);
        }
        picture.Outline(style_.outline);
    }

    bool MakePicture(const Options& options, const SourceLine& line, Picture& picture,
                     std::string& error) const {
        const std::string kind = options.Text("picture");
        // Defaults when no option gives a value: 16x16, scale 1.
        int w = 16, h = 16, scale = 1;
        if (options.Has("size")) {
            auto size = ParseInts(options.Text("size"), 'x', 2, 1, kMaxPictureSide);
            if (!size) {
                return Fail(line, "size takes WxH (1 to 1024)", error);
            }
            w = (*size)[0];
            h = (*size)[1];
        }
        if (!ReadInt(options, "scale", line, scale, error)) {
            return false;
        }
        if (scale < 1 || scale > kMaxTextScale) {
            return Fail(line, "scale takes 1 to 16", error);
        }
        Colour colour = style_.colour;
        Colour border = style_.outline;
        // Each pair points at the local colour that the option replaces, leaving the style
        // untouched.
        for (auto [key, target] : {std::pair{"colour", &colour}, std::pair{"border", &border}}) {
            if (options.Has(key)) {
                auto c = ParseColour(options.Text(key));
                if (!c) {
                    return Fail(line, std::string(key) + " takes RRGGBB", error);
                }
                *target = *c;
            }
        }
        const std::string text = options.Text("text");
        // '_' stands for a space in text=, since options are single words. Every character is
        // checked against the font before anything is drawn.
        for (char c : text) {
            if (!HasGlyph(c == '_' ? ' ' : c)) {
                return Fail(line, std::string("the font has no '") + c + "'", error);
            }
        }
        std::string shown = text;
        std::replace(shown.begin(), shown.end(), '_', ' ');
        if (kind == "fill") {
            picture = Picture(w, h, colour);
        } else if (kind == "window") {
            // A frame in three bands; the nine-slice corners are notched so they read as corners.
            picture = Picture(w, h, colour);
            // Three 1-pixel rings: dark, light and a lighter border shade. The four corner pixels
            // are then cleared to transparent.
            picture.FrameRect(0, 0, w, h, 1, border);
            picture.FrameRect(1, 1, w - 2, h - 2, 1, colour.Scaled(1.6));
            picture.FrameRect(2, 2, w - 4, h - 4, 1, border.Scaled(1.4));
            for (int cx : {0, w - 1}) {
                for (int cy : {0, h - 1}) {
                    picture.Set(cx, cy, {0, 0, 0, 0});
                }
            }
        } else if (kind == "gauge") {
            // A meter's bar: lit along its top edge, shaded along its bottom.
            picture = Picture(w, h, colour);
            // The top quarter is lightened and the bottom quarter darkened, each at least one row.
            // For h = 8, that is two rows each.
            picture.FillRect(0, 0, w, std::max(1, h / 4), colour.Scaled(1.4));
            picture.FillRect(0, h - std::max(1, h / 4), w, std::max(1, h / 4), colour.Scaled(0.7));
        } else if (kind == "frame") {
            // A meter's cover: a border with nothing inside, drawn over the bar, and its label
            // in the border's colour at the left.
            picture = Picture(w, h);
            // The border thickness follows scale=, while the label is always drawn at scale 1.
            picture.FrameRect(0, 0, w, h, std::max(1, scale), border);
            DrawText(picture, 1, std::max(0, (h - kGlyphHeight) / 2), shown, 1, border);
        } else if (kind == "digit" || kind == "text" || kind == "glyph") {
            // digit and text ignore size=: the picture is the text's size plus one pixel a side,
            // room for the outline. glyph keeps w×h and centres the text.
            const int tw = TextWidth(shown, scale);
            const int th = kGlyphHeight * scale;
            if (kind == "glyph") {
                // An item icon: a letter on a rounded tile.
                picture = Picture(w, h);
                // Two overlapping rectangles leave the four corner pixels clear, which rounds the
                // tile.
                picture.FillRect(1, 0, w - 2, h, colour);
                picture.FillRect(0, 1, w, h - 2, colour);
                picture.FrameRect(1, 1, w - 2, h - 2, 1, colour.Scaled(1.4));
                DrawText(picture, (w - tw) / 2, (h - th) / 2, shown, scale, border);
            } else {
                picture = Picture(tw + 2, th + 2);
                DrawText(picture, 1, 1, shown, scale, colour);
                picture.Outline(border);
            }
        } else if (kind == "cursor") {
            // A right-pointing arrow.
            picture = Picture(w, h);
            for (int y = 0; y < h; ++y) {
                // Rows widen towards the middle row. For w = h = 16: row 0 reaches 0, row 4
                // reaches 8, row 8 reaches 16. Filling starts at x = 1, leaving column 0 for the
                // outline.
                const int reach = (h / 2 - std::abs(y - h / 2)) * w / std::max(h / 2, 1);
                picture.FillRect(1, y, std::max(reach - 1, 0), 1, colour);
            }
            picture.Outline(border);
        } else if (kind == "ring") {
            picture = Picture(w, h);
            // The radius is one below half the shorter side, leaving room for the outline; the
            // thickness is a quarter of the radius, at least 1. A 16x16 ring has radius 7 and
            // thickness 1.75.
            const double r = std::min(w, h) / 2.0 - 1;
            picture.Ring(w / 2.0, h / 2.0, r, std::max(1.0, r / 4), colour);
            picture.Outline(border);
        } else if (kind == "spark") {
            picture = Picture(w, h);
            const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 1;
            for (int i = 0; i < 8; ++i) {
                // Eight rays at 45° steps, alternating full length and 0.55 of it.
                const double a = i * 3.14159265358979 / 4;
                const double len = i % 2 == 0 ? r : r * 0.55;
                picture.Stroke(cx, cy, cx + std::cos(a) * len, cy + std::sin(a) * len, 1.5, colour);
            }
        } else if (kind == "box") {
            // An invisible area: only a dotted frame, for the contact sheet.
            picture = Picture(w, h);
            // Every other pixel along each edge, starting at 0, gives the dotted frame.
            for (int i = 0; i < w; i += 2) {
                picture.Set(i, 0, border);
                picture.Set(i, h - 1, border);
            }
            for (int i = 0; i < h; i += 2) {
                picture.Set(0, i, border);
                picture.Set(w - 1, i, border);
            }
        } else if (kind == "checker") {
            // A see-through cover: every other 2 x 2 square of the colour, the rest clear.
            picture = Picture(w, h);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // Pixels are grouped into 2x2 blocks; a block is filled when the sum of its
                    // block column and row is even.
                    if ((x / 2 + y / 2) % 2 == 0) {
                        picture.Set(x, y, colour);
                    }
                }
            }
        } else if (kind == "needle") {
            // A compass needle turning about its centre: a thin dark shaft in the left half, the
            // arrow in the right half.
            picture = Picture(w, h);
            // The shaft is two rows high across the left half, centred on h/2. The right half is
            // filled except its top and bottom rows, and the left part of that half is filled full
            // height.
            picture.FillRect(0, h / 2 - 1, w / 2, 2, border);
            picture.FillRect(w / 2, 1, w - w / 2, std::max(h - 2, 1), colour);
            picture.FillRect(w / 2, 0, (w - w / 2) / 2, h, colour);
        } else {
            return Fail(line, "unknown picture " + kind, error);
        }
        return true;
    }

    CharacterModel& out_;
    Style style_;
    std::map<std::string, Pose> poses_;
};

} // namespace

// Returns the first animation with that exact name, or nullptr. Names are not checked for
// duplicates, so a later animation with the same name is never found.
const AnimationModel* CharacterModel::Find(std::u16string_view animation) const {
    for (const AnimationModel& anim : animations) {
        if (anim.name == animation) {
            return &anim;
        }
    }
    return nullptr;
}

bool ParseCharacter(std::string_view text, const std::string& name, CharacterModel& out,
                    std::string& error) {
    // The model is cleared first. On failure it keeps whatever was parsed before the failing line,
    // and error names that line.
    out = {};
    Parser parser(name, out);
    for (const SourceLine& line : SplitSourceLines(text)) {
        if (!parser.Line(line, error)) {
            return false;
        }
    }
    // Checked only after all lines, because an anim's frames come on the lines after it.
    for (const AnimationModel& anim : out.animations) {
        if (anim.frames.empty()) {
            error = "line " + std::to_string(anim.line) + ": an animation without frames";
            return false;
        }
    }
    return true;
}

// Pictures are pushed in definition order, so picture i belongs to definition i. Animations keep
// their definition numbers and flags unchanged.
writers::CharacterSource ToCharacterSource(const CharacterModel& character) {
    writers::CharacterSource source;
    for (const DefinitionModel& def : character.definitions) {
        writers::CharacterDefinitionSource out;
        out.originX = def.originX;
        out.originY = def.originY;
        auto rect = [](const Rect& r) { return SpriteRect{r.x, r.y, r.w, r.h}; };
        for (size_t i = 0; i < def.body.size(); ++i) {
            out.bodyRects[i] = rect(def.body[i]);
        }
        for (size_t i = 0; i < def.attack.size(); ++i) {
            out.attackRects[i] = rect(def.attack[i]);
        }
        for (size_t i = 0; i < def.parts.size(); ++i) {
            out.partPoints[i] = {def.parts[i].x, def.parts[i].y};
            out.partAngles[i] = def.partAngles[i];
        }
        out.flags = def.flags;
        out.name = def.name;
        source.definitions.push_back(std::move(out));
        source.pictures.push_back(EncodePng(def.picture));
    }
    for (const AnimationModel& anim : character.animations) {
        source.animations.push_back({anim.name, anim.frames, anim.flags});
    }
    return source;
}

// Two passes with the same size rules: the first measures the sheet, the second draws into it.
Picture CharacterSheet(const CharacterModel& character) {
    constexpr int kZoom = 2;
    constexpr int kGap = 6;
    constexpr int kLabel = 10;
    auto frameOf = [&character](const AnimationModel& anim, size_t f) -> const DefinitionModel& {
        return character.definitions[static_cast<size_t>(anim.frames[f])];
    };
    // Each animation a row as high as its tallest frame; each frame as wide as itself.
    int sheetW = kGap, sheetH = kGap;
    for (const AnimationModel& anim : character.animations) {
        int rowW = kGap, rowH = 0;
        for (size_t f = 0; f < anim.frames.size(); ++f) {
            const Picture& p = frameOf(anim, f).picture;
            // Each cell is the zoomed picture width, at least 24, plus the gap. An 8-wide picture
            // takes 24 pixels; a 16-wide one takes 32.
            rowW += std::max(p.Width() * kZoom, 24) + kGap;
            rowH = std::max(rowH, p.Height() * kZoom);
        }
        sheetW = std::max(sheetW, rowW);
        // Each row adds its tallest zoomed frame, plus 10 for the label and 6 for the gap.
        sheetH += rowH + kLabel + kGap;
    }
    Picture sheet(sheetW, sheetH, {48, 48, 56});
    int y0 = kGap;
    for (size_t a = 0; a < character.animations.size(); ++a) {
        const AnimationModel& anim = character.animations[a];
        int x0 = kGap, rowH = 0;
        for (size_t f = 0; f < anim.frames.size(); ++f) {
            const DefinitionModel& def = frameOf(anim, f);
            DrawText(sheet, x0, y0, std::to_string(a) + "." + std::to_string(f), 1,
                     {200, 200, 200});
            const int py = y0 + kLabel;
            sheet.FillRect(x0, py, def.picture.Width() * kZoom, def.picture.Height() * kZoom,
                           {72, 72, 84});
            for (int y = 0; y < def.picture.Height(); ++y) {
                for (int x = 0; x < def.picture.Width(); ++x) {
                    const uint32_t p = def.picture.At(x, y);
                    // Only pixels with non-zero alpha are copied, drawn fully opaque. Clear pixels
                    // show the darker cell background.
                    if (p >> 24) {
                        Colour c = Colour::FromArgb(p);
                        c.a = 255;
                        sheet.FillRect(x0 + x * kZoom, py + y * kZoom, kZoom, kZoom, c);
                    }
                }
            }
            // Geometry is stored from the centre; mark it where the game would place it.
            const int cx = x0 + def.picture.Width() / 2 * kZoom;
            const int cy = py + def.picture.Height() / 2 * kZoom;
            for (size_t r = 0; r < 6; ++r) {
                const Rect& rect = r < 2 ? def.body[r] : def.attack[r - 2];
                // Rectangles never set (width or height 0) are skipped.
                if (!rect.Empty()) {
                    sheet.FrameRect(cx + rect.x * kZoom, cy + rect.y * kZoom, rect.w * kZoom,
                                    rect.h * kZoom, 1,
                                    r < 2 ? Colour{60, 230, 90} : Colour{240, 60, 60});
                }
            }
            const Colour partColours[kPartCount] = {{255, 220, 0}, {255, 140, 0}, {0, 200, 255},
                                                    {0, 120, 255}, {200, 0, 255}, {150, 0, 200},
                                                    {255, 0, 140}};
            for (int p = 0; p < kPartCount; ++p) {
                // Each part gets a 3x3 dot centred on its point, in a colour per part in Part
                // order.
                sheet.FillRect(cx + def.parts[p].x * kZoom - 1, cy + def.parts[p].y * kZoom - 1, 3,
                               3, partColours[p]);
            }
            // anchor = centre - origin, the reverse of Frame's subtraction; it is marked with a
            // 7-pixel white cross.
            const int ax = cx - def.originX * kZoom, ay = cy - def.originY * kZoom;
            sheet.FillRect(ax - 3, ay, 7, 1, {255, 255, 255});
            sheet.FillRect(ax, ay - 3, 1, 7, {255, 255, 255});
            x0 += std::max(def.picture.Width() * kZoom, 24) + kGap;
            rowH = std::max(rowH, def.picture.Height() * kZoom);
        }
        y0 += rowH + kLabel + kGap;
    }
    return sheet;
}

} // namespace contentgen
