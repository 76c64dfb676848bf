// The byte record of one heroine, carried by scene changes and stored in save files: name and
// class name (32 UTF-16 units each), the status block, and the owned items by id (64 units
// each) with the indices of the equipped weapon and protector. Little-endian, 300 + 128 x N
// bytes for N items. Heroine::SaveRecord and Heroine::LoadRecord write and read it.
#pragma once

#include "data/DataHangar.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace CharacterRecord {

constexpr size_t kNameUnits = 32;
constexpr size_t kItemIdUnits = 64;
constexpr size_t kNameOffset = 0;
constexpr size_t kClassNameOffset = 64;
constexpr size_t kStatusOffset = 128;
constexpr size_t kItemCountOffset = 288;
constexpr size_t kItemsOffset = 292;
constexpr size_t kItemSize = 128;
// The record of a heroine without items.
constexpr size_t kEmptySize = 300;

// Everything one record holds, in its order.
struct CharacterRecordFields {
    std::u16string name;
    std::u16string className;
    int32_t level = 1;
    int32_t experience = 0;
    double hp = 0.0, attack = 1.0, defence = 1.0, water = 0.0, food = 0.0, pee = 0.0, poo = 0.0;
    double hpMax = 0.0, waterMax = 0.0, foodMax = 0.0, peeMax = 0.0, pooMax = 0.0;
    int32_t coins = 0;
    uint32_t capacity = 0;
    double walkSpeed = 0.0, jumpSpeed = 0.0;
    double lastX = 0.0, lastY = 0.0, lastZ = 0.0;
    int32_t lastDirection = 0;
    std::vector<std::u16string> itemIds;
    int32_t weaponIndex = -1;
    int32_t protectorIndex = -1;
};

// The record's bytes; Heroine::SaveRecord and the data tool's save writer both write through it.
DataHangar<unsigned char> BuildCharacterRecord(const CharacterRecordFields& fields);
// The fields a record holds, item ids as stored; false, with the fields untouched, when it is
// too short for its fixed part or for the items it counts. Bytes past the items are ignored.
bool ParseCharacterRecord(const DataHangar<unsigned char>& record, CharacterRecordFields& fields);

} // namespace CharacterRecord

// The class name at offset 64, up to its first zero unit; empty for a record too short to hold
// it.
std::u16string ReadRecordClassName(const DataHangar<unsigned char>& record);
