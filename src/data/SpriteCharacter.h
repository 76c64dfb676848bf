// Sprite characters: the pictures of a figure with their geometry, its palettes and its named
// animations, read from an encoded "FLCI" character file, and the registry that keeps every
// character for the run.
#pragma once

#include "data/AnimationInformationTable.h"
#include "data/DXLImgIDTable.h"
#include "data/DataHangar.h"

#include <array>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// x, y relative to the definition's origin; a width or height of 0 means no rectangle.
struct SpriteRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const SpriteRect&, const SpriteRect&) = default;
};
struct SpritePoint {
    int32_t x = 0, y = 0;
    friend bool operator==(const SpritePoint&, const SpritePoint&) = default;
};

constexpr int kSpritePartCount = 7;
constexpr int kMaxSpriteDefinitions = 2048;
constexpr int kCharacterPaletteCount = 8;

// Flag bits of a definition.
constexpr uint8_t kDefinitionBodyHits = 0x01;
constexpr uint8_t kDefinitionAttackHits = 0x02;

// What a definition record holds besides its picture.
struct SpriteGeometry {
    int32_t originX = 0, originY = 0;
    std::array<SpriteRect, 2> bodyRects{};
    std::array<SpriteRect, 4> attackRects{};
    std::array<SpritePoint, kSpritePartCount> partPoints{};
    std::array<double, kSpritePartCount> partAngles{};
    uint8_t flags = 0;
    std::array<int32_t, 6> extras{}; // one byte each in the file
    std::u16string name;
};

class SpriteDefinition : public SpriteGeometry {
public:
    std::array<SpriteRect, 4> GetAttackRects() const { return attackRects; }
    // Bits 3 to 6 of the flags, one byte per attack rectangle.
    std::array<uint8_t, 4> GetAttackRectFlags() const;
    // 0.0 outside 0 to 6.
    double GetPartAngle(int part) const;

    DXLImgIDTable image;
};

struct Color_ {
    uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Color_&, const Color_&) = default;
};

struct CharacterPalette {
    DataHangar<Color_> colours;
    Color_ separate;
};

// A character file decoded into memory, its sections found through the table at its start.
class SectionFile {
public:
    // Decodes the whole file with the key.
    SectionFile(const std::u16string& fileName, const std::u16string& key);
    // Decoded bytes as they are.
    SectionFile(const uint8_t* data, size_t size);

    // True and out holds a copy of section i; false when the tag is not "FLCI" (out then holds
    // the first four bytes), i is not below the section count, or the table or the section
    // lies outside the bytes.
    bool GetSection(int32_t index, DataHangar<unsigned char>& out) const;
    const DataHangar<unsigned char>& Bytes() const { return bytes_; }
    // The int32 at offset 4 (the section count); false when the bytes end before it.
    bool SectionCount(int32_t& count) const;

private:
    DataHangar<unsigned char> bytes_;
    std::u16string fileName_;
};

class SpriteCharacter {
public:
    struct FileNotExistException : std::exception {
        explicit FileNotExistException(std::u16string file) : fileName(std::move(file)) {}
        const char* what() const noexcept override {
            return "SpriteCharacter::FileNotExistException";
        }
        std::u16string fileName;
    };
    struct FailedToGetImageIdException : std::exception {
        const char* what() const noexcept override {
            return "SpriteCharacter::FailedToGetImageIdException";
        }
    };

    SpriteCharacter() = default;
    virtual ~SpriteCharacter();
    SpriteCharacter(SpriteCharacter&&) = default;
    SpriteCharacter& operator=(SpriteCharacter&&) = default;

    // Reads the character file (data key of the running controller) and loads every picture.
    // False when the file holds no usable sections or breaks the format's limits (logged); the
    // character is then empty. Throws FileNotExistException and FailedToGetImageIdException.
    bool Read(const std::u16string& fileName);
    // Releases definitions (and their pictures), palettes and animations; the name stays.
    void init();

    // Section readers. Each checks every count against the section's bytes and returns false,
    // leaving its output partly filled, for a section that does not hold what it says.
    // reflectionSpr makes room for the section's definitions and at least `reserve` more slots
    // (the pictures), so only the definitions a file has take memory.
    bool reflectionSpr(const DataHangar<unsigned char>& section, int32_t reserve,
                       std::unique_ptr<SpriteDefinition[]>& definitions, int32_t& slots);
    bool reflectionPlt(const DataHangar<unsigned char>& section, CharacterPalette* palettes);
    bool reflectionAni(const DataHangar<unsigned char>& section, AnimationInformationTable& table);
    // Fills definitions, palettes and animations from decoded file bytes without loading any
    // picture; pictureCount receives section 3's count. False (logged, character empty) for a
    // file that breaks the limits; the other failures are those of Read.
    bool ReadSections(const SectionFile& file, int32_t& pictureCount,
                      DataHangar<unsigned char>& archive);

    // 255 when index is not below the frame count; a missing name throws (see getVal).
    unsigned char GetFrameFlag(const std::u16string& animation, uint32_t index) const;
    // The animation of the name; an empty character behaves like a table without the name.
    const AnimationInformation& GetAnimation(const std::u16string& name) const;
    // Null when the character is empty or the number lies outside 0 to 2047. A number past the
    // file's definitions and pictures reads as an empty definition, shared by all of them.
    const SpriteDefinition* GetDefinition(int32_t number) const;

    const AnimationInformationTable* GetAnimations() const { return animations_.get(); }
    const CharacterPalette* GetPalettes() const { return palettes_.get(); }
    const std::u16string& GetFileName() const { return fileName_; }
    // Section 0's list of named definitions and its last value; nothing in the game uses them.
    const std::vector<std::pair<std::u16string, int16_t>>& GetDefinitionNames() const {
        return definitionNames_;
    }
    int32_t GetTrailingValue() const { return trailingValue_; }
    int32_t GetDefinitionCount() const { return definitionCount_; }

private:
    std::unique_ptr<SpriteDefinition[]> definitions_;
    int32_t definitionSlots_ = 0; // stored definitions: those of the file, then the pictures'
    std::unique_ptr<CharacterPalette[]> palettes_;
    std::unique_ptr<AnimationInformationTable> animations_;
    std::u16string fileName_;
    std::vector<std::pair<std::u16string, int16_t>> definitionNames_;
    int32_t trailingValue_ = 0;
    int32_t definitionCount_ = 0;
};

// Every character of the run by its definition name from "スプライトキャラクタ情報定義".
class SpriteCharacterRegistry {
public:
    using Map = std::map<std::u16string, SpriteCharacter>;

    static SpriteCharacter& GetOrCreate(const std::u16string& name);
    static Map::iterator Find(const std::u16string& name);
    static Map::iterator End();
    // Null when the name is not registered.
    static SpriteCharacter* Get(const std::u16string& name);
    static Map& Entries() { return registry_; }

private:
    static Map registry_;
};

// Fills the registry from table "スプライトキャラクタ情報定義" of the common store.
void LoadSpriteCharacterDefinitions();
// What a sprite's constructor does to find its character: reads the scene's character token,
// then the registry. Null when the name is not registered.
SpriteCharacter* FindSpriteCharacter(const std::u16string& name);

// A name of 32 UTF-16 units: the units that are not 0, joined.
std::u16string JoinNameUnits(std::u16string_view units);
