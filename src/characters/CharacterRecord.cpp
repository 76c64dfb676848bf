#include "characters/CharacterRecord.h"

#include "base/Log.h"
#include "base/WideFormat.h"
#include "characters/Heroine.h"
#include "data/ByteReader.h"
#include "framework/HeroineServices.h"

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

} // namespace

std::u16string ReadRecordClassName(const DataHangar<unsigned char>& record) {
    if (record.Size() < CharacterRecord::kStatusOffset) {
        return {};
    }
    ByteReader reader(record.Data(), record.Size());
    reader.Skip(CharacterRecord::kClassNameOffset);
    return ReadText(reader, CharacterRecord::kNameUnits);
}

std::u16string CheckHeroineRecord(const DataHangar<unsigned char>& record) {
    const size_t size = record.Size();
    const int32_t count = StoredItemCount(record);
    if (count < 0 ||
        size != CharacterRecord::kEmptySize + CharacterRecord::kItemSize * uint64_t(count)) {
        return FormatWide(u"a record of %d bytes holds no %d items",
                          static_cast<int32_t>(std::min<size_t>(size, INT32_MAX)), count);
    }
    ByteReader reader(record.Data(), size);
    reader.Skip(CharacterRecord::kItemsOffset);
    for (int32_t i = 0; i < count; ++i) {
        const std::u16string id = CurrentItemId(ReadText(reader, CharacterRecord::kItemIdUnits));
        if (!IsKnownItemId(id)) {
            return u"unknown item id \"" + id + u"\"";
        }
    }
    return {};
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
    const size_t size = record.Size();
    const int32_t count = StoredItemCount(record);
    // Never read past the end: a record must hold every item it counts.
    if (count < 0 ||
        size < CharacterRecord::kEmptySize + CharacterRecord::kItemSize * uint64_t(count)) {
        LogError(u"Heroine::LoadRecord  a record of %d bytes holds no %d items; not loaded",
                 static_cast<int32_t>(std::min<size_t>(size, INT32_MAX)), count);
        return false;
    }

    items_.clear();
    weapon_ = nullptr;
    protector_ = nullptr;
    ByteReader reader(record.Data(), size);
    name_ = ReadText(reader, CharacterRecord::kNameUnits);
    className_ = ReadText(reader, CharacterRecord::kNameUnits);
    reader.I32(level_);
    reader.I32(experience_);
    for (double* field : {&hp_, &attack_, &defence_, &water_, &food_, &pee_, &poo_, &hpMax_,
                          &waterMax_, &foodMax_, &peeMax_, &pooMax_}) {
        reader.F64(*field);
    }
    reader.I32(coins_);
    int32_t capacity = 0;
    reader.I32(capacity);
    capacity_ = static_cast<uint32_t>(capacity); // stored unsigned
    for (double* field : {&walkSpeed_, &jumpSpeed_, &lastX_, &lastY_, &lastZ_}) {
        reader.F64(*field);
    }
    reader.I32(lastDirection_);
    reader.Skip(8); // reserved, and the item count read above

    const bool down = IsDown();
    std::vector<ItemBase*> rebuilt;
    for (int32_t i = 0; i < count; ++i) {
        const std::u16string id = CurrentItemId(ReadText(reader, CharacterRecord::kItemIdUnits));
        RefObj<ItemBase> item = MakeOwnedItem(id);
        if (!item.Get()) {
            LogFatal(u"AddItem 所持アイテムへの追加に失敗");
        }
        if (!down && items_.size() < capacity_) {
            rebuilt.push_back(item.Get());
            items_.push_back(std::move(item));
        }
    }
    int32_t weaponIndex = -1;
    int32_t protectorIndex = -1;
    reader.I32(weaponIndex);
    reader.I32(protectorIndex);
    // An index outside the rebuilt list (items left out for want of room) leaves the slot empty.
    const auto at = [&rebuilt](int32_t index) -> ItemBase* {
        return index >= 0 && static_cast<size_t>(index) < rebuilt.size() ? rebuilt[index] : nullptr;
    };
    weapon_ = at(weaponIndex);
    protector_ = at(protectorIndex);
    return true;
}
