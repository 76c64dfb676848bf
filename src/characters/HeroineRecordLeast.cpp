// The least of her CharacterRecord that scene changes need until the records land whole: her
// names and her status block travel, her owned items do not yet (N is 0, nothing equipped).
#include "characters/Heroine.h"

#include "data/ByteReader.h"

#include <cstring>

namespace {

constexpr size_t kClassNameOffset = 64;
constexpr size_t kNameUnits = 32;
constexpr size_t kStatusOffset = 128;
constexpr size_t kItemCountOffset = 288;
constexpr size_t kEmptyRecordSize = 300;

std::u16string UpToZero(std::u16string text) {
    text.resize(std::min(text.size(), text.find(u'\0')));
    return text;
}

void PutUnits(DataHangar<unsigned char>& record, size_t offset, const std::u16string& text) {
    for (size_t i = 0; i < std::min(text.size(), kNameUnits); ++i) {
        record[offset + 2 * i] = static_cast<unsigned char>(text[i] & 0xFF);
        record[offset + 2 * i + 1] = static_cast<unsigned char>(text[i] >> 8);
    }
}

template <class T> void Put(DataHangar<unsigned char>& record, size_t offset, T value) {
    std::memcpy(record.Data() + offset, &value, sizeof value); // the host is little-endian
}

} // namespace

std::u16string ReadRecordClassName(const DataHangar<unsigned char>& record) {
    ByteReader reader(record.Data(), record.Size());
    std::u16string name;
    if (!reader.Skip(kClassNameOffset) || !reader.Units(kNameUnits, name)) {
        return {};
    }
    return UpToZero(name);
}

DataHangar<unsigned char> SaveHeroineRecord(const Heroine& heroine) {
    DataHangar<unsigned char> record(kEmptyRecordSize);
    PutUnits(record, 0, heroine.GetName());
    PutUnits(record, kClassNameOffset, heroine.GetClassName());
    heroine.WriteStatusBlock(record.Data() + kStatusOffset);
    Put<int32_t>(record, kItemCountOffset, 0);
    Put<int32_t>(record, kItemCountOffset + 4, -1);
    Put<int32_t>(record, kItemCountOffset + 8, -1);
    return record;
}

void Heroine::LoadRecord(const DataHangar<unsigned char>& record) {
    if (record.Size() < kEmptyRecordSize) {
        return; // too short to hold her status
    }
    ByteReader reader(record.Data(), record.Size());
    std::u16string name;
    reader.Units(kNameUnits, name);
    name_ = UpToZero(name);
    className_ = ReadRecordClassName(record);
    reader.Skip(kStatusOffset - reader.Position());
    ReadStatusBlock(reader);
}
