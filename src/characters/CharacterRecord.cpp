#include "characters/CharacterRecord.h"

#include "base/Log.h"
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

// The save files of the original game name an item that this game has under another id.
std::u16string CurrentItemId(const std::u16string& id) {
    return id == u"ItemBroadSword" ? u"ItemChakram" : id;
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

DataHangar<unsigned char> Heroine::SaveRecord() const {
    Bytes out;
    out.reserve(CharacterRecord::kEmptySize + CharacterRecord::kItemSize * items_.size());
    PutText(out, name_, CharacterRecord::kNameUnits);
    PutText(out, className_, CharacterRecord::kNameUnits);
    PutI32(out, level_);
    PutI32(out, experience_);
    for (double value : {hp_, attack_, defence_, water_, food_, pee_, poo_, hpMax_, waterMax_,
                         foodMax_, peeMax_, pooMax_}) {
        PutF64(out, value);
    }
    PutI32(out, coins_);
    PutU32(out, capacity_);
    for (double value : {walkSpeed_, jumpSpeed_, lastX_, lastY_, lastZ_}) {
        PutF64(out, value);
    }
    PutI32(out, lastDirection_);
    PutI32(out, 0); // reserved
    PutI32(out, static_cast<int32_t>(items_.size()));

    // The equipment is stored as the index of the last item of the same id; an item counts for
    // the weapon first.
    const std::u16string weaponId = weapon_ ? ItemIdOf(*weapon_) : u"";
    const std::u16string protectorId = protector_ ? ItemIdOf(*protector_) : u"";
    int32_t weaponIndex = -1;
    int32_t protectorIndex = -1;
    int32_t index = 0;
    for (const RefObj<ItemBase>& handle : items_) {
        const std::u16string id = handle.Get() ? ItemIdOf(*handle.Get()) : u"";
        PutText(out, id, CharacterRecord::kItemIdUnits);
        if (weapon_ && id == weaponId) {
            weaponIndex = index;
        } else if (protector_ && id == protectorId) {
            protectorIndex = index;
        }
        ++index;
    }
    PutI32(out, weaponIndex);
    PutI32(out, protectorIndex);

    DataHangar<unsigned char> record(out.size());
    std::copy(out.begin(), out.end(), record.Data());
    return record;
}

bool Heroine::LoadRecord(const DataHangar<unsigned char>& record) {
    const size_t size = record.Size();
    int32_t count = -1;
    if (size >= CharacterRecord::kEmptySize) {
        ByteReader header(record.Data(), size);
        header.Skip(CharacterRecord::kItemCountOffset);
        header.I32(count);
    }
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
