// Characters of the sample data: a text source (content/chara/NAME.chara) describes animations
// frame by frame, each frame a pose of the seven parts or a picture made of primitives, with its
// rectangles and flags; the generator draws every picture and computes the geometry from the same
// numbers, so a part point is where the drawn part is.
//
// Source form (one statement a line, "//" comments):
//   colour R G B            silhouette colour of poses (default 90 120 200)
//   outline R G B           outline colour (default 20 24 40)
//   size WxH                picture size of poses (default 48x64)
//   pose NAME head=X,Y body=X,Y hip=X,Y rhand=X,Y lhand=X,Y rfoot=X,Y lfoot=X,Y
//   anim NAME
//   frame OPTIONS           a frame of the last anim; OPTIONS are:
//     pose=NAME and/or part points (head= body= hip= rhand= lhand= rfoot= lfoot=): a figure;
//                           with picture=, the part points only place the parts; a frame's
//                           part point may carry its angle in degrees (rhand=X,Y@DEG)
//     picture=KIND          fill | window | gauge | frame | digit | text | cursor | ring |
//                           spark | glyph | box
//                           | needle (a compass needle, the arrow in its right half)
//                           with size=WxH colour=RRGGBB border=RRGGBB text=... scale=N
//                           (a frame's text is its label, at the left in the border's colour)
//     anchor=X,Y            the sprite's position in the picture (default: the bottom centre of
//                           a figure, the centre of a picture); all geometry is relative to it
//     body1= body2= attack1= .. attack4=X,Y,W,H   rectangles relative to the anchor
//     flags=N               the definition's flag byte (bit 0 body, bit 1 attack rectangles hit)
//     frameflag=N           the animation frame's flag byte
//     hold=N                the frame lasts N animation frames (one definition)
//     name=TEXT             the definition's name
#pragma once

#include "Picture.h"
#include "writers/CharacterWriter.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace contentgen {

struct Point {
    int x = 0, y = 0;
};
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
};

constexpr int kPartCount = kSpritePartCount; // Head, Body, Rhand, Lhand, Rfoot, Lfoot, Hip

// One picture with its geometry, relative to the picture's centre as the game stores it.
struct DefinitionModel {
    Picture picture;
    int originX = 0, originY = 0;
    std::array<Rect, 2> body{};
    std::array<Rect, 4> attack{};
    std::array<Point, kPartCount> parts{};
    std::array<double, kPartCount> partAngles{}; // radians
    uint8_t flags = 0;
    std::u16string name;
    int line = 0; // source line of the frame
};

struct AnimationModel {
    std::u16string name;
    std::vector<int16_t> frames; // definition numbers
    std::vector<uint8_t> flags;
    int line = 0;
};

struct CharacterModel {
    std::string name; // the source's file stem
    std::vector<DefinitionModel> definitions;
    std::vector<AnimationModel> animations;

    const AnimationModel* Find(std::u16string_view animation) const;
};

bool ParseCharacter(std::string_view text, const std::string& name, CharacterModel& out,
                    std::string& error);

// What the character-file writer takes: the geometry, the animations and each picture as PNG.
writers::CharacterSource ToCharacterSource(const CharacterModel& character);

// A review sheet: every animation a row, every frame its picture at twice its size with the
// body (green) and attack (red) rectangles, the anchor (white) and the part points marked.
Picture CharacterSheet(const CharacterModel& character);

} // namespace contentgen
