/*
 * Reads encoded character files into SpriteCharacter objects and keeps them in a name-keyed
 * registry. SectionFile decodes the whole file, checks the "FLCI" tag and copies sections out
 * through the table of offset and size pairs that follows the count at offset 4. Read drives a
 * load: it checks the section count, ReadSections pulls sections 0 to 4 and hands 0, 1 and 2 to
 * reflectionSpr, reflectionPlt and reflectionAni, then section 4 is cached as a ".dxa" archive and
 * each picture is registered by its path. The readers build into locals that reach the members
 * only when all succeed; a failure calls init and leaves the character empty.
 */
#include "data/SpriteCharacter.h"

#include "base/Log.h"
#include "base/WideFormat.h"
#include "data/ByteReader.h"
#include "data/DXLCache.h"
#include "data/DataGlobals.h"
#include "data/TaskListFactory.h"
#include "data/USDecode.h"

#include <algorithm>

namespace {

// Two int32 for the origin (8), six rectangles of 16 bytes (96), seven points of 8 bytes (56),
// seven doubles (56), one flag byte, six extra bytes and a 32-unit name (64): 8+96+56+56+1+6+64 =
// 287.
constexpr size_t kDefinitionRecordSize = 287;
// Width of every stored name field in UTF-16 units, so each takes 64 bytes.
constexpr size_t kNameUnits = 32;
// Picture paths were formatted into a buffer of 256 units.
constexpr size_t kMaxPathUnits = 255;

// One message for every format failure, naming the file that broke.
void LogBroken(const std::u16string& fileName) {
    LogError(u"Character::Read  ファイル形式エラー, filename=\"%s\"", fileName.c_str());
}

// The four fields are read as x, y, width, height; && stops at the first short read.
bool ReadRect(ByteReader& in, SpriteRect& rect) {
    return in.I32(rect.x) && in.I32(rect.y) && in.I32(rect.width) && in.I32(rect.height);
}

// The whole fixed-width field is consumed, so the reader ends at the same place however short the
// name is.
bool ReadName(ByteReader& in, std::u16string& name) {
    std::u16string units;
    if (!in.Units(kNameUnits, units)) {
        return false;
    }
    name = JoinNameUnits(units);
    return true;
}

// One 287-byte definition record; the picture is not touched.
bool ReadDefinition(ByteReader& in, SpriteDefinition& d) {
    // Once ok is false the && skips every later read while the loops still run to their end, so a
    // truncated record returns false.
    bool ok = in.I32(d.originX) && in.I32(d.originY);
    for (SpriteRect& r : d.bodyRects) {
        ok = ok && ReadRect(in, r);
    }
    for (SpriteRect& r : d.attackRects) {
        ok = ok && ReadRect(in, r);
    }
    for (SpritePoint& p : d.partPoints) {
        ok = ok && in.I32(p.x) && in.I32(p.y);
    }
    for (double& a : d.partAngles) {
        ok = ok && in.F64(a);
    }
    ok = ok && in.U8(d.flags);
    // Each extra is one unsigned byte widened to int32, so it lies in 0 to 255.
    for (int32_t& extra : d.extras) {
        uint8_t byte = 0;
        ok = ok && in.U8(byte);
        extra = byte;
    }
    return ok && ReadName(in, d.name);
}

// The low 24 bits are taken as 0xRRGGBB and the top byte is ignored; 0x00FF8000 gives red 255,
// green 128, blue 0.
Color_ ToColor(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

} // namespace

// Every 0 unit is dropped rather than ending the name, so the units 'a', 'b', 0, 'c' give "abc".
std::u16string JoinNameUnits(std::u16string_view units) {
    std::u16string name;
    for (char16_t unit : units) {
        if (unit != 0) {
            name.push_back(unit);
        }
    }
    return name;
}

std::array<uint8_t, 4> SpriteDefinition::GetAttackRectFlags() const {
    std::array<uint8_t, 4> out{};
    for (int i = 0; i < 4; ++i) {
        // Flag bit 3+i belongs to attack rectangle i; flags 0x28 (bits 3 and 5) give {1, 0, 1, 0}.
        out[i] = (flags >> (3 + i)) & 1;
    }
    return out;
}

double SpriteDefinition::GetPartAngle(int part) const {
    return part >= 0 && part < kSpritePartCount ? partAngles[part] : 0.0;
}

// ---- SectionFile ----

SectionFile::SectionFile(const std::u16string& fileName, const std::u16string& key)
    : fileName_(fileName) {
    // Read treats bytes that come out empty as a file that could not be opened.
    USDecode::DecodeData(fileName, bytes_, key);
}

// fileName_ stays empty here, so errors logged for this file carry no name.
SectionFile::SectionFile(const uint8_t* data, size_t size) {
    bytes_.Reallocate(size);
    std::copy(data, data + size, bytes_.Data());
}

bool SectionFile::SectionCount(int32_t& count) const {
    ByteReader in(bytes_.Data(), bytes_.Size());
    // Layout: a 4-byte tag, the int32 count, then count pairs of int32 offset and size.
    return in.Skip(4) && in.I32(count);
}

bool SectionFile::GetSection(int32_t index, DataHangar<unsigned char>& out) const {
    // head never exceeds the byte count, so a file shorter than four bytes copies what it has and
    // then fails the tag check.
    const size_t head = std::min<size_t>(4, bytes_.Size());
    out.Reallocate(head);
    std::copy(bytes_.Data(), bytes_.Data() + head, out.Data());
    int32_t count = 0;
    if (head < 4 || std::string_view(reinterpret_cast<const char*>(out.Data()), 4) != "FLCI" ||
        !SectionCount(count) || index < 0 || index >= count) {
        return false;
    }
    ByteReader in(bytes_.Data(), bytes_.Size());
    int32_t offset = 0, size = 0;
    // Entry i starts at 8 + 8*i, so index 2 reads its offset and size at bytes 24 and 28; the size
    // is compared with the length minus the offset so that offset plus size is never computed and
    // cannot wrap.
    if (!in.Skip(8 + 8 * static_cast<size_t>(index)) || !in.I32(offset) || !in.I32(size) ||
        offset < 0 || size < 0 || static_cast<size_t>(offset) > bytes_.Size() ||
        static_cast<size_t>(size) > bytes_.Size() - offset) {
        LogError(u"SectionFile::GetSection section %d outside the file, filename=\"%s\"", index,
                 fileName_.c_str());
        return false;
    }
    out.Reallocate(static_cast<size_t>(size));
    std::copy(bytes_.Data() + offset, bytes_.Data() + offset + size, out.Data());
    return true;
}

// ---- SpriteCharacter ----

SpriteCharacter::~SpriteCharacter() {
    // Destruction releases the same data a reload releases.
    init();
}

// fileName_ is not cleared, which is why Read sets the name before calling init and these log
// lines can show it.
void SpriteCharacter::init() {
    LogNotice(u"Character::init start filename=\"%s\"", fileName_.c_str());
    definitions_.reset();
    definitionSlots_ = 0;
    palettes_.reset();
    animations_.reset();
    definitionNames_.clear();
    trailingValue_ = 0;
    definitionCount_ = 0;
    LogNotice(u"Character::init end");
}

bool SpriteCharacter::reflectionSpr(const DataHangar<unsigned char>& section, int32_t reserve,
                                    std::unique_ptr<SpriteDefinition[]>& definitions,
                                    int32_t& slots) {
    LogNotice(u"Character::reflectionSpr start");
    ByteReader in(section.Data(), section.Size());
    int32_t count = 0;
    // The count is checked against what the rest of the section can hold at 287 bytes a record
    // before anything is allocated; 1000 remaining bytes allow at most 3 records.
    if (!in.I32(count) || count < 0 || count > kMaxSpriteDefinitions ||
        static_cast<size_t>(count) > in.Remaining() / kDefinitionRecordSize) {
        return false;
    }
    // slots is the larger of the record count and the picture count, capped at 2048: 5 records and
    // 12 pictures give 12 slots, the last 7 default definitions that only receive a picture.
    slots = std::clamp(std::max(count, reserve), 0, kMaxSpriteDefinitions);
    definitions = std::make_unique<SpriteDefinition[]>(static_cast<size_t>(slots));
    for (int32_t d = 0; d < count; ++d) {
        if (!ReadDefinition(in, definitions[d])) {
            return false;
        }
    }
    // Set before the name list is read, so a later failure leaves it; ReadSections then calls
    // init, which clears it.
    definitionCount_ = count;
    int16_t named = 0;
    if (!in.I16(named) || named < 0) {
        return false;
    }
    // The names come as one block of 32-unit fields, then their int16 values as a second block in
    // the same order.
    definitionNames_.assign(static_cast<size_t>(named), {});
    for (auto& entry : definitionNames_) {
        if (!ReadName(in, entry.first)) {
            return false;
        }
    }
    for (auto& entry : definitionNames_) {
        if (!in.I16(entry.second)) {
            return false;
        }
    }
    if (!in.I32(trailingValue_)) {
        return false;
    }
    LogNotice(u"Character::reflectionSpr end");
    return true;
}

bool SpriteCharacter::reflectionPlt(const DataHangar<unsigned char>& section,
                                    CharacterPalette* palettes) {
    LogNotice(u"Character::reflectionPlt start");
    ByteReader in(section.Data(), section.Size());
    int32_t colours = 0;
    // Each of the 8 palettes is a separate colour followed by colours entries of 4 bytes, so the
    // section needs 8*(colours+1) int32; dividing the remaining bytes instead of multiplying keeps
    // a huge count from overflowing.
    if (!in.I32(colours) || colours < 0 ||
        static_cast<size_t>(colours) + 1 > in.Remaining() / 4 / kCharacterPaletteCount) {
        return false;
    }
    for (int p = 0; p < kCharacterPaletteCount; ++p) {
        CharacterPalette& palette = palettes[p];
        palette.colours.Reallocate(static_cast<size_t>(colours));
        int32_t value = 0;
        // The reads in this loop are covered by the size check above, and any short read still
        // shows in Failed at the end.
        in.I32(value);
        // The first value of each palette is its separate colour; the rest are the indexed colours
        // from 0.
        palette.separate = ToColor(value);
        for (int32_t c = 0; c < colours; ++c) {
            in.I32(value);
            palette.colours[c] = ToColor(value);
        }
    }
    LogNotice(u"Character::reflectionPlt end");
    return !in.Failed();
}

bool SpriteCharacter::reflectionAni(const DataHangar<unsigned char>& section,
                                    AnimationInformationTable& table) {
    LogNotice(u"Character::reflectionAni start");
    ByteReader in(section.Data(), section.Size());
    int32_t count = 0;
    if (!in.I32(count) || count < 0) {
        return false;
    }
    for (int32_t a = 0; a < count; ++a) {
        int32_t nameUnits = 0, frames = 0;
        std::u16string name;
        if (!in.I32(nameUnits) || nameUnits < 0 ||
            !in.Units(static_cast<size_t>(nameUnits), name) || !in.I32(frames) || frames < 0 ||
            static_cast<size_t>(frames) > in.Remaining() / 3) {
            return false;
        }
        AnimationInformation animation;
        animation.definitionNumbers.Reallocate(static_cast<size_t>(frames));
        animation.frameFlags.Reallocate(static_cast<size_t>(frames));
        // All numbers are read first, then all flags, matching the file's two blocks per
        // animation.
        for (int32_t f = 0; f < frames; ++f) {
            int16_t number = 0;
            in.I16(number);
            // Every stored number thus lies inside the range GetDefinition accepts.
            if (number < 0 || number >= kMaxSpriteDefinitions) {
                return false;
            }
            animation.definitionNumbers[f] = number;
        }
        for (int32_t f = 0; f < frames; ++f) {
            in.U8(animation.frameFlags[f]);
        }
        // Of two animations with one name the first stays.
        table.Insert(JoinNameUnits(name), std::move(animation));
    }
    LogNotice(u"Character::reflectionAni end");
    return !in.Failed();
}

bool SpriteCharacter::ReadSections(const SectionFile& file, int32_t& pictureCount,
                                   DataHangar<unsigned char>& archive) {
    // Sections 0 to 2 are checked by their readers below.
    DataHangar<unsigned char> sections[4];
    for (int i = 0; i < 3; ++i) {
        file.GetSection(i, sections[i]);
    }
    if (!file.GetSection(3, sections[3])) {
        return false;
    }
    // Section 3 opens with the picture count; section 4 is the image archive handed back to Read.
    ByteReader countReader(sections[3].Data(), sections[3].Size());
    if (!file.GetSection(4, archive)) {
        return false;
    }
    std::unique_ptr<SpriteDefinition[]> definitions;
    int32_t slots = 0;
    // The outputs live in locals until every reader succeeds, so a failure never leaves old and
    // new data mixed in the members.
    auto palettes = std::make_unique<CharacterPalette[]>(kCharacterPaletteCount);
    auto animations = std::make_unique<AnimationInformationTable>();
    // The picture count is passed as reserve, so every picture gets a slot even past the file's
    // own definitions.
    if (!countReader.I32(pictureCount) || pictureCount < 0 ||
        pictureCount > kMaxSpriteDefinitions ||
        !reflectionSpr(sections[0], pictureCount, definitions, slots) ||
        !reflectionPlt(sections[1], palettes.get()) || !reflectionAni(sections[2], *animations)) {
        init();
        LogBroken(fileName_);
        return false;
    }
    definitions_ = std::move(definitions);
    definitionSlots_ = slots;
    palettes_ = std::move(palettes);
    animations_ = std::move(animations);
    return true;
}

bool SpriteCharacter::Read(const std::u16string& fileName) {
    LogNotice(u"Character::Read  start filename=\"%s\"", fileName.c_str());
    fileName_ = fileName;
    init();
    bool result = true;
    {
        // The block ends the SectionFile and its decoded bytes before the closing log line.
        SectionFile file(fileName, CurrentDataKeySource()->GetDataKey());
        int32_t count = 0;
        const bool hasCount = file.SectionCount(count);
        // Empty bytes or a count of -1 mean the file could not be read and throw; every other
        // format error only returns false.
        if (file.Bytes().Empty() || (hasCount && count == -1)) {
            LogError(u"Character::Read  ファイルオープンエラー, filename=\"%s\"", fileName.c_str());
            throw FileNotExistException(fileName);
        }
        int32_t pictures = 0;
        DataHangar<unsigned char> archive;
        if (!hasCount) {
            LogBroken(fileName);
            result = false;
        } else if (count == 0 || !ReadSections(file, pictures, archive)) {
            result = false;
        } else {
            // The archive is written once per file name; later reads of the same file use the
            // cached copy.
            if (!DXLCache::Exists(fileName)) {
                DXLCache::Set(fileName, u".dxa", archive.Data(), archive.Size());
            }
            std::u16string base = DXLCache::GetPath(fileName);
            // Picture paths are the cached file's path without its extension, a backslash and the
            // picture number, 0 to pictures-1.
            base = base.substr(0, base.rfind(u'.'));
            LogNotice(u"loadgraph start imagecount=%d", pictures);
            // Only the last picture's path is measured, since the largest number gives the longest
            // path.
            if (pictures > 0 &&
                FormatWide(u"%s\\%d", base.c_str(), pictures - 1).size() > kMaxPathUnits) {
                init();
                LogBroken(fileName);
                result = false;
                pictures = 0;
            }
            // pictures is at most 2048 and never above slots, so definitions_[i] is always a
            // stored slot.
            for (int32_t i = 0; i < pictures; ++i) {
                DXLImgIDTable& image = definitions_[i].image;
                image.Set(FormatWide(u"%s\\%d", base.c_str(), i));
                // A handle of -1 after Set means the picture could not be registered, and the
                // whole load stops with an exception.
                if (image.handle == -1) {
                    LogError(u"Character::Read  画像IDの取得に失敗  filename=\"%s\"",
                             fileName.c_str());
                    throw FailedToGetImageIdException();
                }
            }
            LogNotice(u"loadgraph end");
        }
    }
    LogNotice(u"Character::Read  end");
    return result;
}

unsigned char SpriteCharacter::GetFrameFlag(const std::u16string& animation, uint32_t index) const {
    const AnimationInformation& info = GetAnimation(animation);
    // index is unsigned, so only the upper bound matters; frame 5 of a 5-frame animation gives
    // 255.
    return index < info.FrameCount() ? info.frameFlags[index] : 255;
}

const AnimationInformation& SpriteCharacter::GetAnimation(const std::u16string& name) const {
    return AnimationInformationTable::getVal(animations_.get(), name);
}

const SpriteDefinition* SpriteCharacter::GetDefinition(int32_t number) const {
    // Animations may name any of the 2048 numbers, but a file fills only its first few.
    static const SpriteDefinition kEmpty;
    if (!definitions_ || number < 0 || number >= kMaxSpriteDefinitions) {
        return nullptr;
    }
    // Numbers past slots all point at the one static default, so no memory is spent on them.
    return number < definitionSlots_ ? &definitions_[number] : &kEmpty;
}

// ---- registry ----

SpriteCharacter& SpriteCharacterRegistry::GetOrCreate(const std::u16string& name) {
    // operator[] default-constructs a character the first time a name is used.
    return registry_[name];
}

SpriteCharacterRegistry::Map::iterator SpriteCharacterRegistry::Find(const std::u16string& name) {
    return registry_.find(name);
}

SpriteCharacterRegistry::Map::iterator SpriteCharacterRegistry::End() {
    return registry_.end();
}

SpriteCharacter* SpriteCharacterRegistry::Get(const std::u16string& name) {
    auto it = registry_.find(name);
    return it == registry_.end() ? nullptr : &it->second;
}

void LoadSpriteCharacterDefinitions() {
    const std::u16string table = u"スプライトキャラクタ情報定義";
    const int rows = CommonStore.GetStatementCount(table);
    for (int i = 0; i < rows; ++i) {
        std::u16string command;
        ParamMap arguments;
        if (!CommonStore.GetCommand(table, i, command, arguments) || command != u"#define") {
            continue;
        }
        const ThreeTypesHolder* name = FindParam(arguments, u"def_name");
        const ThreeTypesHolder* file = FindParam(arguments, u"file_path");
        if (!name || !file) {
            LogError(u"LoadSpriteCharacterDefinitions def_name or file_path missing, row %d", i);
            continue;
        }
        // A repeated def_name reuses its entry; assigning a fresh character releases the previous
        // data before the new read.
        SpriteCharacter& character = SpriteCharacterRegistry::GetOrCreate(name->GetString());
        character = SpriteCharacter();
        // A file that fails leaves its name registered with an empty character; Read's exceptions
        // leave the loop.
        character.Read(file->GetString());
    }
}

SpriteCharacter* FindSpriteCharacter(const std::u16string& name) {
    CommonUse::GetSpriteCharacterTable();
    return SpriteCharacterRegistry::Get(name);
}
