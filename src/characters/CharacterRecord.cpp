#include "characters/CharacterRecord.h"

#include "base/Log.h"
#include "base/WideFormat.h"
#include "base/WideNumber.h"
#include "characters/Heroine.h"
#include "data/ByteReader.h"
#include "framework/HeroineServices.h"
#include "world/MapScenarioCommon.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

void PutU32(Bytes& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

void PutI32(Bytes& out, int32_t value) {
    PutU32(out, static_cast<uint32_t>(value));
}

void PutF64(Bytes& out, double value) {
    const auto bits = std::bit_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    }
}

// The text's units in a zeroed field of that many units; longer text is cut to the field.
void PutText(Bytes& out, const std::u16string& text, size_t units) {
    for (size_t i = 0; i < units; ++i) {
        const char16_t unit = i < text.size() ? text[i] : u'\0';
        out.push_back(static_cast<unsigned char>(unit & 0xFF));
        out.push_back(static_cast<unsigned char>(unit >> 8));
    }
}

// A field of that many units, up to its first zero unit.
std::u16string ReadText(ByteReader& reader, size_t units) {
    std::u16string text;
    reader.Units(units, text);
    return text.substr(0, text.find(u'\0'));
}

// Saves may name the chakram by its older id, "ItemBroadSword"; it loads as the chakram.
std::u16string CurrentItemId(const std::u16string& id) {
    return id == u"ItemBroadSword" ? u"ItemChakram" : id;
}

// The item count a record states; -1 for a record too short to state one.
int32_t StoredItemCount(const DataHangar<unsigned char>& record) {
    int32_t count = -1;
    if (record.Size() >= CharacterRecord::kEmptySize) {
        ByteReader header(record.Data(), record.Size());
        header.Skip(CharacterRecord::kItemCountOffset);
        header.I32(count);
    }
    return count;
}

// What play can write into a record. From level 1, a gain of all the experience an int32 holds
// climbs 10 points a level to this level; past it, a level costs more than an int32 holds.
constexpr int32_t kMaxLevel = INT32_MAX / 10 + 1;
// Each level adds at most 10 hit points and at most 2 to attack and to defence.
constexpr double kMaxMeter = Heroine::kDefaultMaximum + 10.0 * (kMaxLevel - 1);
constexpr double kMaxStrength = 1.0 + 2.0 * (kMaxLevel - 1);
// No class walks or jumps a map cell (16 pixels) in a frame: she would step through walls.
constexpr double kMaxSpeed = 16.0;
// The chip layers lie at depth 0 and her camera half a unit before her: a few units off them
// she would see no map at all.
constexpr double kMaxDepth = 10.0;

// The number as printed with the fewest digits, from ten on, that read back as the same number,
// so that a refused value never prints as its bound.
std::u16string NumberText(double value) {
    std::u16string text;
    for (int digits = 10; digits <= 17; ++digits) {
        text = FormatWide(u"%.*g", digits, value);
        if (WideToDouble(text) == value) {
            break;
        }
    }
    return text;
}

// Empty when every number of the record is finite and in the range play can give it (a
// position on the map), else the first one that is not.
std::u16string CheckRecordNumbers(const CharacterRecord::CharacterRecordFields& f,
                                  const std::u16string& mapName, bool leader) {
    struct Range {
        const char16_t* name;
        double value, min, max;
    };
    // A leader outside the movable area never gets back in: no mover steps past its sides, and
    // the player's height is held within it. The members walk after her from wherever they stand.
    const WorldRect area = leader ? MapScenarioCommon::ReadMapDefinition(mapName).movableArea
                                  : MapScenarioCommon::ReachableArea(mapName);
    const double lastItem = static_cast<double>(f.itemIds.size()) - 1;
    // Each maximum comes before its meter, which it bounds.
    const Range ranges[] = {
        {u"level", double(f.level), 1, kMaxLevel},
        // Every gain is followed by a level-up, which leaves less than its level's price.
        {u"experience", double(f.experience), 0, 10.0 * f.level - 1},
        {u"hp maximum", f.hpMax, 1, kMaxMeter},
        {u"water maximum", f.waterMax, 1, kMaxMeter},
        {u"food maximum", f.foodMax, 1, kMaxMeter},
        {u"pee maximum", f.peeMax, 1, kMaxMeter},
        {u"poo maximum", f.pooMax, 1, kMaxMeter},
        {u"hp", f.hp, 0, f.hpMax},
        {u"water", f.water, 0, f.waterMax},
        {u"food", f.food, 0, f.foodMax},
        {u"pee", f.pee, 0, f.peeMax},
        {u"poo", f.poo, 0, f.pooMax},
        {u"attack", f.attack, 0, kMaxStrength},
        {u"defence", f.defence, 0, kMaxStrength},
        {u"coins", double(f.coins), 0, INT32_MAX},
        {u"capacity", double(f.capacity), 0, kBagItemCapacity},
        {u"walk speed", f.walkSpeed, 0, kMaxSpeed},
        {u"jump speed", f.jumpSpeed, 0, kMaxSpeed},
        {u"x", f.lastX, double(area.left), double(area.right)},
        {u"y", f.lastY, double(area.top), double(area.bottom)},
        {u"z", f.lastZ, -kMaxDepth, kMaxDepth},
        {u"direction", double(f.lastDirection), 0, 1},
        {u"weapon index", double(f.weaponIndex), -1, lastItem},
        {u"protector index", double(f.protectorIndex), -1, lastItem},
    };
    for (const Range& r : ranges) {
        // Written so that a NaN fails too.
        if (!(r.value >= r.min && r.value <= r.max)) {
            return FormatWide(u"%s %s is not from %s to %s", r.name, NumberText(r.value).c_str(),
                              NumberText(r.min).c_str(), NumberText(r.max).c_str());
        }
    }
    return {};
}

} // namespace

std::u16string ReadRecordClassName(const DataHangar<unsigned char>& record) {
    if (record.Size() < CharacterRecord::kStatusOffset) {
        return {};
    }
    ByteReader reader(record.Data(), record.Size());
    reader.Skip(CharacterRecord::kClassNameOffset);
    return ReadText(reader, CharacterRecord::kNameUnits);
}

std::u16string CheckHeroineRecord(const DataHangar<unsigned char>& record,
                                  const std::u16string& mapName, bool leader) {
    const size_t size = record.Size();
    const int32_t count = StoredItemCount(record);
    CharacterRecord::CharacterRecordFields fields;
    if (count < 0 ||
        size != CharacterRecord::kEmptySize + CharacterRecord::kItemSize * uint64_t(count) ||
        !CharacterRecord::ParseCharacterRecord(record, fields)) {
        return FormatWide(u"a record of %d bytes holds no %d items",
                          static_cast<int32_t>(std::min<size_t>(size, INT32_MAX)), count);
    }
    for (const std::u16string& stored : fields.itemIds) {
        const std::u16string id = CurrentItemId(stored);
        if (!IsKnownItemId(id)) {
            return u"unknown item id \"" + id + u"\"";
        }
    }
    return CheckRecordNumbers(fields, mapName, leader);
}

DataHangar<unsigned char>
CharacterRecord::BuildCharacterRecord(const CharacterRecordFields& fields) {
    Bytes out;
    out.reserve(kEmptySize + kItemSize * fields.itemIds.size());
    PutText(out, fields.name, kNameUnits);
    PutText(out, fields.className, kNameUnits);
    PutI32(out, fields.level);
    PutI32(out, fields.experience);
    for (double value : {fields.hp, fields.attack, fields.defence, fields.water, fields.food,
                         fields.pee, fields.poo, fields.hpMax, fields.waterMax, fields.foodMax,
                         fields.peeMax, fields.pooMax}) {
        PutF64(out, value);
    }
    PutI32(out, fields.coins);
    PutU32(out, fields.capacity);
    for (double value :
         {fields.walkSpeed, fields.jumpSpeed, fields.lastX, fields.lastY, fields.lastZ}) {
        PutF64(out, value);
    }
    PutI32(out, fields.lastDirection);
    PutI32(out, 0); // reserved
    PutI32(out, static_cast<int32_t>(fields.itemIds.size()));
    for (const std::u16string& id : fields.itemIds) {
        PutText(out, id, kItemIdUnits);
    }
    PutI32(out, fields.weaponIndex);
    PutI32(out, fields.protectorIndex);

    DataHangar<unsigned char> record(out.size());
    std::copy(out.begin(), out.end(), record.Data());
    return record;
}

bool CharacterRecord::ParseCharacterRecord(const DataHangar<unsigned char>& record,
                                           CharacterRecordFields& fields) {
    const int32_t count = StoredItemCount(record);
    // Never read past the end: a record must hold every item it counts.
    if (count < 0 || record.Size() < kEmptySize + kItemSize * uint64_t(count)) {
        return false;
    }
    CharacterRecordFields f;
    ByteReader reader(record.Data(), record.Size());
    f.name = ReadText(reader, kNameUnits);
    f.className = ReadText(reader, kNameUnits);
    reader.I32(f.level);
    reader.I32(f.experience);
    for (double* field : {&f.hp, &f.attack, &f.defence, &f.water, &f.food, &f.pee, &f.poo, &f.hpMax,
                          &f.waterMax, &f.foodMax, &f.peeMax, &f.pooMax}) {
        reader.F64(*field);
    }
    reader.I32(f.coins);
    int32_t capacity = 0;
    reader.I32(capacity);
    f.capacity = static_cast<uint32_t>(capacity); // stored unsigned
    for (double* field : {&f.walkSpeed, &f.jumpSpeed, &f.lastX, &f.lastY, &f.lastZ}) {
        reader.F64(*field);
    }
    reader.I32(f.lastDirection);
    reader.Skip(8); // reserved, and the item count read above
    for (int32_t i = 0; i < count; ++i) {
        f.itemIds.push_back(ReadText(reader, kItemIdUnits));
    }
    reader.I32(f.weaponIndex);
    reader.I32(f.protectorIndex);
    fields = std::move(f);
    return true;
}

DataHangar<unsigned char> Heroine::SaveRecord() const {
    CharacterRecord::CharacterRecordFields fields;
    fields.name = name_;
    fields.className = className_;
    fields.level = level_;
    fields.experience = experience_;
    fields.hp = hp_;
    fields.attack = attack_;
    fields.defence = defence_;
    fields.water = water_;
    fields.food = food_;
    fields.pee = pee_;
    fields.poo = poo_;
    fields.hpMax = hpMax_;
    fields.waterMax = waterMax_;
    fields.foodMax = foodMax_;
    fields.peeMax = peeMax_;
    fields.pooMax = pooMax_;
    fields.coins = coins_;
    fields.capacity = capacity_;
    fields.walkSpeed = walkSpeed_;
    fields.jumpSpeed = jumpSpeed_;
    fields.lastX = lastX_;
    fields.lastY = lastY_;
    fields.lastZ = lastZ_;
    fields.lastDirection = lastDirection_;

    // The equipment is stored as the index of the last item of the same id; an item counts for
    // the weapon first.
    const std::u16string weaponId = weapon_ ? ItemIdOf(*weapon_) : u"";
    const std::u16string protectorId = protector_ ? ItemIdOf(*protector_) : u"";
    int32_t index = 0;
    for (const RefObj<ItemBase>& handle : items_) {
        const std::u16string id = handle.Get() ? ItemIdOf(*handle.Get()) : u"";
        fields.itemIds.push_back(id);
        if (weapon_ && id == weaponId) {
            fields.weaponIndex = index;
        } else if (protector_ && id == protectorId) {
            fields.protectorIndex = index;
        }
        ++index;
    }
    return CharacterRecord::BuildCharacterRecord(fields);
}

bool Heroine::LoadRecord(const DataHangar<unsigned char>& record) {
    CharacterRecord::CharacterRecordFields f;
    if (!CharacterRecord::ParseCharacterRecord(record, f)) {
        LogError(u"Heroine::LoadRecord  a record of %d bytes holds no %d items; not loaded",
                 static_cast<int32_t>(std::min<size_t>(record.Size(), INT32_MAX)),
                 StoredItemCount(record));
        return false;
    }

    items_.clear();
    weapon_ = nullptr;
    protector_ = nullptr;
    name_ = f.name;
    className_ = f.className;
    level_ = f.level;
    experience_ = f.experience;
    hp_ = f.hp;
    attack_ = f.attack;
    defence_ = f.defence;
    water_ = f.water;
    food_ = f.food;
    pee_ = f.pee;
    poo_ = f.poo;
    hpMax_ = f.hpMax;
    waterMax_ = f.waterMax;
    foodMax_ = f.foodMax;
    peeMax_ = f.peeMax;
    pooMax_ = f.pooMax;
    coins_ = f.coins;
    capacity_ = f.capacity;
    walkSpeed_ = f.walkSpeed;
    jumpSpeed_ = f.jumpSpeed;
    lastX_ = f.lastX;
    lastY_ = f.lastY;
    lastZ_ = f.lastZ;
    lastDirection_ = f.lastDirection;

    const bool down = IsDown();
    std::vector<ItemBase*> rebuilt;
    for (const std::u16string& stored : f.itemIds) {
        RefObj<ItemBase> item = MakeOwnedItem(CurrentItemId(stored));
        if (!item.Get()) {
            LogFatal(u"AddItem 所持アイテムへの追加に失敗");
        }
        if (!down && items_.size() < capacity_) {
            rebuilt.push_back(item.Get());
            items_.push_back(std::move(item));
        }
    }
    // An index outside the rebuilt list (items left out for want of room) leaves the slot empty.
    const auto at = [&rebuilt](int32_t index) -> ItemBase* {
        return index >= 0 && static_cast<size_t>(index) < rebuilt.size() ? rebuilt[index] : nullptr;
    };
    weapon_ = at(f.weaponIndex);
    protector_ = at(f.protectorIndex);
    return true;
}
