/*
 * Tests the content generator's tools end to end. Sound sources are parsed from text, rendered to
 * samples and encoded as Ogg Vorbis; pictures are encoded as PNG and BMP and decoded back through
 * the kit in headless mode; character and map sources are parsed into models and written in the
 * game's binary formats. Finally, the whole build is run again and compared with the sample data
 * folder. OggFrames decodes an in-memory stream with libvorbisfile through a read callback over a
 * MemoryOgg cursor, so encoded sound is checked by length and rate without a file. ContentKit
 * initialises the kit for each test and ends it afterwards.
 */
#include "CharacterGen.h"
#include "ContentBuild.h"
#include "GameKeys.h"
#include "MapGen.h"
#include "Picture.h"
#include "Synth.h"
#include "TempDir.h"
#include "archive/ArchiveFileSystem.h"
#include "archive/ArchiveKey.h"
#include "base/StringUtility.h"
#include "data/SpriteCharacter.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "writers/CharacterWriter.h"
#include "writers/Encoding.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

namespace fs = std::filesystem;
using contentgen::Bytes;

// Sample frames of an Ogg Vorbis stream in memory; -1 when it does not decode.
struct MemoryOgg {
    // Not owned; it must outlive the decode.
    const Bytes* bytes;
    // Byte offset of the next read, advanced by ReadOgg.
    size_t at = 0;
};
// An fread-style callback. It copies up to size*count bytes from the cursor, clamped to what
// remains, and returns whole items read; at the end it returns 0, which vorbisfile takes as end of
// stream. A size of 0 returns 0 rather than dividing by it.
size_t ReadOgg(void* out, size_t size, size_t count, void* source) {
    auto* ogg = static_cast<MemoryOgg*>(source);
    const size_t n = std::min(size * count, ogg->bytes->size() - ogg->at);
    std::memcpy(out, ogg->bytes->data() + ogg->at, n);
    ogg->at += n;
    return size ? n / size : 0;
}
long OggFrames(const Bytes& bytes, long* rate = nullptr) {
    MemoryOgg source{&bytes};
    OggVorbis_File file;
    // Only the read function is given; with a null seek function, vorbisfile treats the stream as
    // unseekable, so only ov_info and sequential ov_read are used.
    ov_callbacks callbacks{ReadOgg, nullptr, nullptr, nullptr};
    // A nonzero result means the bytes do not open as Ogg Vorbis.
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) {
        return -1;
    }
    if (rate) {
        *rate = ov_info(&file, -1)->rate;
    }
    long frames = 0;
    char buffer[4096];
    int section = 0;
    long got = 0;
    // Requests little-endian (0), 16-bit (2), signed (1) samples. got is a byte count, so got/2
    // counts 16-bit samples, which equals frames for the mono stream the 4-second check expects.
    while ((got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
        frames += got / 2;
    }
    ov_clear(&file);
    // ov_read returns 0 at the end and a negative value on error, so any error marks the whole
    // stream as undecodable.
    return got < 0 ? -1 : frames;
}

// ---- sound sources ----

TEST(ContentSound, SourceErrorsNameTheLine) {
    struct Case {
        bool music;
        const char* text;
        const char* error;
    };
    // Each error is an expected prefix. In the bar-line case, | comes after 3 beats of a 4-beat
    // bar; in the two-bar case, the notes fill only 4 of 8 beats. The last case takes tempo 1 (60
    // s a beat) × 100 beats a bar × 100 bars = 600000 s.
    const Case cases[] = {
        {false, "tone freq=440 len=0.1\n", "no length"},
        {false, "length 0.2\n\ntone wave=organ\n", "line 3: unknown wave: organ"},
        {false, "length 0.2\ntone freq=abc\n", "line 2: freq is not a number: abc"},
        {false, "length 0.2\ntone freq=0\n", "line 2: a tone needs"},
        {false, "length 0.2\nbeep\n", "line 2: unknown statement beep"},
        {true, "tempo 120\nbar 4\nbars 1\ntrack\nnotes c d e | f\n",
         "line 5: a bar line after 3.000000 beats"},
        {true, "tempo 120\nbar 4\nbars 2\ntrack\nnotes c d e f\n", "track 1 has 4.000000 beats"},
        {true, "tempo 120\nbar 4\nbars 1\ntrack\nnotes c d h f\n", "line 5: bad note h"},
        {true, "tempo 120\nbar 4\nbars 1\ntrack\nnotes c:0 d e f\n", "line 5: bad length"},
        {true, "track\nnotes c\n", "line 1: tempo, bar and bars come first"},
        // Numbers past what a sound can hold: they would abort or freeze the build.
        {false, "length 1e30\n", "line 1: length must be from 0 to 600"},
        {false, "length 0.2\ntone freq=440 len=1e9\n", "line 2: len must be from 0 to 600"},
        {false, "length 0.2\ntone freq=1e9\n", "line 2: freq must be from 0 to 11025"},
        {false, "length 0.2\ntone vol=-1\n", "line 2: vol must be from 0 to 10"},
        {false, "length 0.2\ntone lowpass=nan\n", "line 2: lowpass is not a number: nan"},
        {false, "length inf\n", "line 1: length takes one number above 0"},
        {true, "tempo 1e9\n", "line 1: tempo must be from 0 to 1000"},
        {true, "tempo 120\nbar 4\nbars 1\ntrack len=1e30\n", "line 4: len must be"},
        {true, "tempo 120\nbar 4\nbars 1\ntrack\nnotes c:1e300\n", "line 5: bad length"},
        {true, "tempo 1\nbar 100\nbars 100\ntrack\nnotes c:10000\n",
         "the music lasts 600000.000000 seconds, more than 600"},
    };
    for (const Case& c : cases) {
        contentgen::SoundSource sound;
        std::string error;
        const bool ok = c.music ? contentgen::ParseMusic(c.text, sound, error)
                                : contentgen::ParseEffect(c.text, sound, error);
        EXPECT_FALSE(ok) << c.text;
        // starts_with lets a case check only the line number and the start of the message.
        EXPECT_TRUE(error.starts_with(c.error)) << c.text << " gave: " << error;
    }
}

TEST(ContentSound, MusicFillsWholeBarsAndEncodesTheSameEveryTime) {
    contentgen::SoundSource music;
    std::string error;
    // Tempo 120 gives 0.5 s a beat, so a 4-beat bar lasts 2 s and two bars last 4 s.
    ASSERT_TRUE(contentgen::ParseMusic("// two bars at 120 beats a minute: 4 seconds\n"
                                       "tempo 120\nbar 4\nbars 2\n"
                                       "track wave=square octave=4\nnotes c e g c5 | a:2 r:2 |\n"
                                       "track wave=noise len=0.05\nnotes r c r c | r:4\n",
                                       music, error))
        << error;
    EXPECT_DOUBLE_EQ(music.length, 4.0);
    // Rests make no tone. The first track gives c, e, g, c5 and a (5 tones), and the noise track's
    // two c's make 7.
    ASSERT_EQ(music.tones.size(), 7u);
    EXPECT_NEAR(music.tones[3].frequency, 523.25, 0.01); // c5
    // a:2 comes after four beats: 4 × 0.5 s = 2.0 s.
    EXPECT_DOUBLE_EQ(music.tones[4].start, 2.0);
    // The first noise tone takes its length from the track's len, not from its beat.
    EXPECT_DOUBLE_EQ(music.tones[5].length, 0.05);

    const std::vector<float> samples = contentgen::Render(music);
    EXPECT_EQ(samples.size(), 4u * contentgen::kSampleRate);
    const Bytes first = contentgen::EncodeOggVorbis(samples);
    // Rendering and encoding again must give identical bytes.
    EXPECT_EQ(first, contentgen::EncodeOggVorbis(contentgen::Render(music)));
    long rate = 0;
    // The decoded stream must hold exactly the rendered frames at the generator's sample rate.
    EXPECT_EQ(OggFrames(first, &rate), 4 * contentgen::kSampleRate);
    EXPECT_EQ(rate, contentgen::kSampleRate);
}

TEST(ContentSound, EffectsSoundWhereTheirTonesAre) {
    contentgen::SoundSource effect;
    std::string error;
    ASSERT_TRUE(contentgen::ParseEffect(
        "length 0.5\ntone wave=sine freq=440 to=880 at=0.25 len=0.2 vol=0.5\n", effect, error))
        << error;
    const std::vector<float> samples = contentgen::Render(effect);
    // length 0.5 renders half a second of samples.
    ASSERT_EQ(samples.size(), static_cast<size_t>(contentgen::kSampleRate / 2));
    // The largest absolute sample over [from, to) seconds, with both ends truncated to sample
    // indices.
    auto peak = [&samples](double from, double to) {
        float p = 0;
        for (size_t i = static_cast<size_t>(from * contentgen::kSampleRate);
             i < static_cast<size_t>(to * contentgen::kSampleRate); ++i) {
            p = std::max(p, std::fabs(samples[i]));
        }
        return p;
    };
    // The tone starts at 0.25 s and lasts 0.2 s, so it should sound only from 0.25 to 0.45 s, at
    // about vol 0.5 in the middle and silent on either side.
    EXPECT_EQ(peak(0, 0.25), 0.0f);
    EXPECT_GT(peak(0.3, 0.4), 0.4f);
    EXPECT_EQ(peak(0.46, 0.5), 0.0f);
}

// ---- pictures, through the kit ----

class ContentKit : public ::testing::Test {
protected:
    // Headless mode is selected first, then the graph mode is set and the library initialised;
    // TearDown ends it, so each test starts fresh.
    void SetUp() override {
        kit::headless::Use(1000);
        ASSERT_EQ(SetGraphMode(800, 600, 32, 60), 0);
        ASSERT_EQ(DxLib_Init(), 0);
    }
    void TearDown() override { DxLib_End(); }

    // Reads the whole picture as 32-bit pixels, row by row, with width w; at() bounds-checks
    // y*w+x. Alpha is in the top byte, as the >>24 checks show.
    static uint32_t Probe(int handle, int x, int y) {
        int w = 0;
        std::vector<uint32_t> pixels = kit::headless::ReadPicture(handle, &w);
        return pixels.at(static_cast<size_t>(y) * w + x);
    }
};

TEST_F(ContentKit, PngAndBmpDecodeWithTheirSizeAndPixels) {
    TempDir dir;
    contentgen::Picture picture(40, 30);
    picture.FillRect(2, 3, 10, 5, {200, 40, 10});
    picture.Disc(30, 15, 6, {10, 220, 30, 255});
    contentgen::DrawText(picture, 0, 20, "7", 1, {0, 0, 255});
    ASSERT_TRUE(writers::WriteFile("p.png", contentgen::EncodePng(picture)));
    ASSERT_TRUE(writers::WriteFile("p.bmp", contentgen::EncodeBmp(picture)));

    const int png = LoadImageFile(u"p.png");
    const int bmp = LoadImageFile(u"p.bmp");
    ASSERT_GE(png, 0);
    ASSERT_GE(bmp, 0);
    for (int handle : {png, bmp}) {
        int w = 0, h = 0;
        ASSERT_EQ(GetGraphSize(handle, &w, &h), 0);
        EXPECT_EQ(w, 40);
        EXPECT_EQ(h, 30);
        // The rectangle from (2,3), 10 by 5, covers (5,5); 0xC8280A is its colour 200, 40, 10.
        EXPECT_EQ(Probe(handle, 5, 5) & 0xFFFFFF, 0xC8280Au);
        // The disc's centre holds 10, 220, 30, that is, 0x0ADC1E.
        EXPECT_EQ(Probe(handle, 30, 15) & 0xFFFFFF, 0x0ADC1Eu);
        EXPECT_EQ(Probe(handle, 0, 20) & 0xFFFFFF, 0x0000FFu); // the 7's top bar
        // The row under the 7's top bar is empty at column 0; only the colour bits are compared.
        EXPECT_EQ(Probe(handle, 0, 21) & 0xFFFFFF, 0u);
    }
    // Only the PNG is checked for alpha: 0 where nothing was drawn and opaque on the rectangle.
    EXPECT_EQ(Probe(png, 20, 1) >> 24, 0u); // transparent where nothing was drawn
    EXPECT_EQ(Probe(png, 5, 5) >> 24, 0xFFu);
}

TEST(ContentPictureShapes, OutlineAndTextStayInside) {
    contentgen::Picture picture(20, 20);
    picture.Stroke(5, 5, 15, 5, 3, {255, 255, 255});
    picture.Outline({1, 2, 3});
    // At returns ARGB: the stroke is opaque white, its outline sits just outside it on row 2 in
    // colour 1, 2, 3, and row 1 stays empty.
    EXPECT_EQ(picture.At(10, 5), 0xFFFFFFFFu);
    EXPECT_EQ(picture.At(10, 2), 0xFF010203u); // the outline above the stroke
    EXPECT_EQ(picture.At(10, 1), 0u);
    EXPECT_EQ(contentgen::TextWidth("QM", 2), 22);
    // HasGlyph tells which letters the text drawing can use; '~' has none.
    EXPECT_TRUE(contentgen::HasGlyph('q'));
    EXPECT_FALSE(contentgen::HasGlyph('~'));
}

// ---- characters and maps ----

TEST(ContentCharacter, APoseGivesItsPictureAndTheGeometryOfTheDrawnParts) {
    contentgen::CharacterModel model;
    std::string error;
    ASSERT_TRUE(contentgen::ParseCharacter(
        "size 20x30\npose stand head=0,-24 body=0,-18 hip=0,-10 rhand=6,-14 lhand=-6,-14 "
        "rfoot=3,0 lfoot=-3,0\nanim walk\n"
        "frame pose=stand rhand=7,-12 body1=-5,-28,10,28 flags=1 frameflag=2 hold=2\n"
        "anim sign\nframe picture=glyph size=12x12 text=K name=sign attack2=0,0,3,3\n"
        "anim door\nframe picture=fill size=16x112 anchor=0,96 head=8,-88 lfoot=12,0\n",
        "hero", model, error))
        << error;
    // Each anim has one frame, and each frame makes one definition.
    ASSERT_EQ(model.definitions.size(), 3u);
    const contentgen::AnimationModel* walk = model.Find(u"walk");
    ASSERT_TRUE(walk);
    // hold=2 repeats the frame, giving two entries that point to definition 0, each with frameflag
    // 2.
    EXPECT_EQ(walk->frames, (std::vector<int16_t>{0, 0}));
    EXPECT_EQ(walk->flags, (std::vector<uint8_t>{2, 2}));
    // The foot point (10, 28) is the sprite's position; geometry is kept from the centre (10, 15).
    const contentgen::DefinitionModel& figure = model.definitions[0];
    EXPECT_EQ(figure.originX, 0);
    // With the foot at y 28 and the centre at y 15, originY is 15 − 28 = −13; part and body y
    // values move by +13, so rhand −12 becomes 1, head −24 becomes −11 and body1 −28 becomes −15.
    EXPECT_EQ(figure.originY, -13);
    EXPECT_EQ(figure.parts[2].x, 7); // Rhand, overridden in the frame
    EXPECT_EQ(figure.parts[2].y, 1);
    EXPECT_EQ(figure.parts[0].y, -11); // Head
    EXPECT_EQ(figure.body[0].y, -15);
    EXPECT_EQ(figure.body[0].h, 28);
    EXPECT_EQ(figure.flags, 1);
    // The drawn hand is where the part point says: position + origin + point.
    EXPECT_EQ(figure.picture.At(10 + 7, 28 - 12) >> 24, 0xFFu);
    EXPECT_EQ(figure.picture.At(0, 0), 0u);
    const contentgen::DefinitionModel& sign = model.definitions[1];
    EXPECT_EQ(sign.name, u"sign");
    EXPECT_EQ(sign.originX, 0);
    // attack2 fills attack[1].
    EXPECT_EQ(sign.attack[1].w, 3);
    // Part points with a picture only place the parts, from the anchor: the picture stays.
    const contentgen::DefinitionModel& door = model.definitions[2];
    // The door is 112 high, so its centre is y 56, and anchor y 96 gives 56 − 96 = −40. Head 8,−88
    // from the anchor is picture point (8,8), which is (0,−48) from the centre (8,56); lfoot's y 0
    // is picture row 96, that is, 40.
    EXPECT_EQ(door.originY, -40);
    EXPECT_EQ(door.parts[0].x, 0);
    EXPECT_EQ(door.parts[0].y, -48);
    EXPECT_EQ(door.parts[5].y, 40); // Lfoot
    EXPECT_EQ(door.picture.At(0, 0) >> 24, 0xFFu);

    // A frame with neither pose nor picture, a frame before any anim, an unknown pose, an anim
    // with no frame, and text with a letter the font lacks.
    for (const char* bad :
         {"anim a\nframe head=0,0\n", "frame picture=fill\n", "anim a\nframe picture=fill pose=x\n",
          "anim a\n", "anim a\nframe picture=text text=~\n"}) {
        EXPECT_FALSE(contentgen::ParseCharacter(bad, "x", model, error)) << bad;
    }
}

TEST(ContentCharacter, NumbersPastWhatAPictureCanHoldNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each value lies far outside its range; the message prefix names the line and the allowed
    // range.
    const Case cases[] = {
        {"size 100000x100000\n", "line 1: size takes WxH (1 to 1024)"},
        {"colour 300 0 0\n", "line 1: colour takes three numbers from 0 to 255"},
        {"anim a\nframe picture=fill hold=1000000\n", "line 2: flags and frameflag are bytes"},
        {"anim a\nframe picture=text text=A scale=100000\n", "line 2: scale takes 1 to 16"},
        {"anim a\nframe picture=fill anchor=2147483647,0\n", "line 2: anchor takes X,Y (-4096"},
        {"pose p head=0,2147483647\n", "line 1: head takes X,Y (-4096"},
        {"anim a\nframe picture=fill body1=0,0,1,99999\n", "line 2: body1 takes X,Y,W,H"},
    };
    for (const Case& c : cases) {
        contentgen::CharacterModel model;
        std::string error;
        EXPECT_FALSE(contentgen::ParseCharacter(c.text, "x", model, error)) << c.text;
        EXPECT_TRUE(error.starts_with(c.error)) << c.text << " gave: " << error;
    }
}

TEST(ContentCharacter, APartAngleInDegreesReachesTheWrittenCharacterInRadians) {
    contentgen::CharacterModel model;
    std::string error;
    ASSERT_TRUE(contentgen::ParseCharacter(
        "anim club\nframe picture=fill size=8x8 rhand=2,3@30 lhand=-2,0@-45 head=1,1\n", "c", model,
        error))
        << error;
    const writers::CharacterSource source = contentgen::ToCharacterSource(model);
    ASSERT_EQ(source.definitions.size(), 1u);
    // Degrees become radians: 30° is 0.5236 and −45° is −0.7854; a part given without @ keeps 0.
    EXPECT_NEAR(source.definitions[0].partAngles[2], 0.5236, 1e-4);  // Rhand
    EXPECT_NEAR(source.definitions[0].partAngles[3], -0.7854, 1e-4); // Lhand
    EXPECT_EQ(source.definitions[0].partAngles[0], 0.0);
    EXPECT_EQ(source.definitions[0].partPoints[2].x, 2);
    // The written character, read back as the game reads it.
    std::string writeError;
    const std::optional<Bytes> image = writers::BuildCharacterImage(source, &writeError);
    ASSERT_TRUE(image) << writeError;
    // Reads the written image back through SpriteCharacter, so the angles are checked after a full
    // write and read.
    SpriteCharacter character;
    int32_t pictures = 0;
    DataHangar<unsigned char> archive;
    ASSERT_TRUE(
        character.ReadSections(SectionFile(image->data(), image->size()), pictures, archive));
    const SpriteDefinition* read = character.GetDefinition(0);
    ASSERT_NE(read, nullptr);
    EXPECT_NEAR(read->GetPartAngle(2), 0.5236, 1e-4);
    EXPECT_NEAR(read->GetPartAngle(3), -0.7854, 1e-4);
    EXPECT_EQ(read->GetPartAngle(0), 0.0);
    // An empty angle, a non-number angle, and a point with only one coordinate before the @ are
    // rejected.
    for (const char* bad : {"anim a\nframe picture=fill size=8x8 rhand=1,2@\n",
                            "anim a\nframe picture=fill size=8x8 rhand=1,2@x\n",
                            "anim a\nframe picture=fill size=8x8 rhand=1@30\n"}) {
        EXPECT_FALSE(contentgen::ParseCharacter(bad, "x", model, error)) << bad;
    }
}

TEST(ContentMap, GridsGiveCellsAttributesChipsAndNamedChips) {
    const std::string head = "chip 8\nsize 3 2\nlayers 2\nlegend . empty\n"
                             "legend # solid code=1 colour=ff0000\nlegend / solid code=2 "
                             "colour=0000ff\nlegend P marker name=Player colour=00ff00\n";
    contentgen::MapModel map;
    std::string error;
    ASSERT_TRUE(
        contentgen::ParseMap(head + "layer 0\n#/.\n...\nlayer 1\n..P\n#..\n", "m", map, error))
        << error;
    // Cell takes layer, x, y. Chip columns follow the legend's non-empty entries, # 0, / 1 and P
    // 2, and empty cells give −1.
    EXPECT_EQ(map.Cell(0, 0, 0).column, 0);
    EXPECT_EQ(map.Cell(0, 1, 0).column, 1);
    EXPECT_EQ(map.Cell(0, 2, 0).column, -1);
    EXPECT_EQ(map.Cell(1, 2, 0).column, 2);
    // Codes from both layers merge per cell. Row 0 has # (1), / (2) and P (no code); row 1 gets 1
    // from layer 1's # at x 0.
    EXPECT_EQ(map.attributes, (std::vector<int8_t>{1, 2, 0, 1, 0, 0}));
    ASSERT_EQ(map.namedChips.size(), 1u);
    EXPECT_EQ(map.namedChips[0].name, u"Player");
    EXPECT_EQ(map.namedChips[0].column, 2);
    // The slope chip shows the staircase of code 2: its top row only at the right quarter.
    EXPECT_EQ(map.chips.At(8 + 6, 0), 0xFF0000FFu);
    // The pixels the staircase leaves out hold the colour key.
    EXPECT_EQ(map.chips.At(8 + 1, 0), map.colourKey.Argb());
    EXPECT_EQ(map.chips.At(8 + 1, 7), 0xFF0000FFu);
    // The chip sheet is a whole number of chips wide.
    EXPECT_EQ(map.chips.Width() % map.chipSize, 0);

    EXPECT_FALSE(
        contentgen::ParseMap(head + "layer 0\n#..\n...\nlayer 1\n/..\n...\n", "m", map, error));
    EXPECT_EQ(error, "line 12: column 0 has codes 1 and 2");
    EXPECT_FALSE(contentgen::ParseMap(head + "layer 0\n#..\n...\n", "m", map, error));
    EXPECT_EQ(error, "the map has 2 layers but 1 given by grids or fills");
    // A Japanese name needs the letter a marker shows.
    const std::string spring = "legend S marker name=水源(右向き) colour=00ffff";
    EXPECT_FALSE(contentgen::ParseMap(head + spring + "\nlayer 0\nS..\n...\nlayer 1\n...\n...\n",
                                      "m", map, error));
    EXPECT_EQ(error, "line 8: a marker needs a letter the font has");
    ASSERT_TRUE(contentgen::ParseMap(
        head + spring + " text=W\nlayer 0\nS..\n...\nlayer 1\n...\n...\n", "m", map, error))
        << error;
    EXPECT_EQ(map.namedChips.back().name, u"水源(右向き)");
}

// Rectangles read as the grid they stand for: the written file is the same byte for byte.
TEST(ContentMap, FillsWriteTheSameMapAsGrids) {
    const std::string head = "chip 8\nsize 5 4\nlayers 2\nlegend . empty\n"
                             "legend # solid code=1 colour=ff0000\nlegend / solid code=2 "
                             "colour=0000ff\nlegend P marker name=Player colour=00ff00\n";
    const std::string byGrids = head + "layer 0\n.....\n.....\n..###\n#####\n"
                                       "layer 1\n.P...\n.....\n./...\n.....\n";
    // Row 3 is filled fully and x 2 to 4 of row 2, which matches the grid rows; layer 1's
    // all-empty grid then gets P at (1,0) and / at (1,2).
    const std::string byFills = head + "fill 0 # 0 3 5 1\nfill 0 # 2 2 3 1\n"
                                       "layer 1\n.....\n.....\n.....\n.....\n"
                                       "fill 1 P 1 0 1 1\nfill 1 / 1 2 1 1\n";
    // Returns empty bytes on failure, so the comparison still runs and shows the difference.
    auto written = [](const std::string& text) {
        contentgen::MapModel map;
        std::string error;
        EXPECT_TRUE(contentgen::ParseMap(text, "m", map, error)) << error;
        auto image = writers::BuildMapImage(contentgen::ToMapSource(map), &error);
        EXPECT_TRUE(image.has_value()) << error;
        return image.value_or(Bytes{});
    };
    EXPECT_EQ(written(byFills), written(byGrids));

    struct Case {
        std::string fill, error;
    };
    // x 3 + w 3 = 6 is past the width of 5, and a width of 0 is also rejected; layer 2 does not
    // exist in a 2-layer map; q is not in the legend; five numbers and a two-letter chip do not
    // fit LAYER CHIP X Y W H.
    const Case cases[] = {
        {"fill 0 # 3 0 3 1", "the rectangle lies outside the 5 x 4 map"},
        {"fill 0 # 0 0 0 1", "the rectangle lies outside the 5 x 4 map"},
        {"fill 2 # 0 0 1 1", "fill takes a layer from 0 to 1"},
        {"fill 0 q 0 0 1 1", "'q' is not in the legend"},
        {"fill 0 # 0 0 1", "fill takes LAYER CHIP X Y W H"},
        {"fill 0 ## 0 0 1 1", "fill takes LAYER CHIP X Y W H"},
    };
    for (const Case& c : cases) {
        contentgen::MapModel map;
        std::string error;
        // The appended layer-1 fill gives that layer, so each case's own fill is what fails; the
        // error is found by substring.
        EXPECT_FALSE(contentgen::ParseMap(head + c.fill + "\nfill 1 . 0 0 1 1\n", "m", map, error))
            << c.fill;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// ---- the whole build ----

std::map<std::string, Bytes> ReadTree(const fs::path& root) {
    std::map<std::string, Bytes> files;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        if (item.is_regular_file()) {
            files[fs::relative(item.path(), root).string()] = *writers::ReadFile(item.path());
        }
    }
    return files;
}

TEST(ContentBuild, TwoBuildsGiveTheSameData) {
    TempDir dir;
    std::vector<std::string> errors;
    // The first build is the build's own data folder, made by the data tool with its sheets.
    ASSERT_TRUE(contentgen::BuildContent({CONTENT_DIR, "b", ""}, errors))
        << (errors.empty() ? "" : errors[0]);
    const auto a = ReadTree(SAMPLE_DATA_DIR);
    const auto b = ReadTree("b");
    // Both trees must hold the same number of files, and each of a's names must be in b.
    ASSERT_EQ(a.size(), b.size());
    const std::u16string dataKey = HexToString(kDataKeyHex);
    const std::u16string galleryKey = HexToString(kGalleryKeyHex);
    for (const auto& [name, bytes] : a) {
        ASSERT_TRUE(b.count(name)) << name;
        if (name.starts_with("data/") || name == "g.dat") {
            // Encoded files carry a fresh nonce each time: compare what they hold.
            const std::u16string& key = name == "g.dat" ? galleryKey : dataKey;
            auto plainA = writers::Decode(bytes, key);
            auto plainB = writers::Decode(b.at(name), key);
            ASSERT_TRUE(plainA && plainB) << name;
            EXPECT_EQ(*plainA, *plainB) << name;
        } else {
            EXPECT_EQ(bytes, b.at(name)) << name;
        }
    }
    // The sample tree must contain both data stores and both sound archives.
    EXPECT_TRUE(a.count("data/common.dat"));
    EXPECT_TRUE(a.count("data/battle.dat"));
    EXPECT_TRUE(a.count("sound/se.dxa"));
    EXPECT_TRUE(a.count("sound/bgm.dxa"));
}

TEST_F(ContentKit, SoundsPlayOutOfTheirArchivesForTheirLength) {
    TempDir dir;
    // Sound is read from a copy of the sample data in the temporary directory, through its
    // archives.
    fs::copy(SAMPLE_DATA_DIR, ".", fs::copy_options::recursive);
    ASSERT_EQ(SetDXArchiveKeyString(HexToString(kArchiveKeyHex).c_str()), 0);
    struct Case {
        const char16_t* path;
        int milliseconds;
    };
    for (const Case& c :
         {Case{u"sound\\se\\click.ogg", 90}, Case{u"sound\\se\\decision.ogg", 300},
          Case{u"sound\\se\\cancel.ogg", 220}, Case{u"sound\\bgm\\title.ogg", 8 * 4 * 600}}) {
        const int sound = LoadSoundMem(c.path);
        ASSERT_GE(sound, 0);
        ASSERT_EQ(PlaySoundMem(sound, kPlayBackground, 1), 0);
        // Checked 15 ms before the expected end and again 15 ms after it, so click's 90 ms is
        // tested at 75 and 105 ms.
        WaitMilliseconds(c.milliseconds - 15);
        EXPECT_TRUE(kit::headless::IsSoundPlaying(sound)) << c.milliseconds;
        WaitMilliseconds(30);
        EXPECT_FALSE(kit::headless::IsSoundPlaying(sound)) << c.milliseconds;
        ReleaseHandle(sound);
    }
    // The archive layer, its key and file operations are reset, so later tests read files without
    // the archive.
    ArchiveLayerEnd();
    SetDXArchiveKeyString(nullptr);
    SetFileOperations(nullptr);
}

} // namespace
