// The byte record of one heroine, carried by scene changes and stored in save files: name and
// class name (32 UTF-16 units each), the status block, and the owned items by id (64 units
// each) with the indices of the equipped weapon and protector. Little-endian, 300 + 128 x N
// bytes for N items. Heroine::SaveRecord and Heroine::LoadRecord write and read it.
#pragma once

#include "data/DataHangar.h"

#include <cstddef>
#include <string>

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

} // namespace CharacterRecord

// The class name at offset 64, up to its first zero unit; empty for a record too short to hold
// it.
std::u16string ReadRecordClassName(const DataHangar<unsigned char>& record);
