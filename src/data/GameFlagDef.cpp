#include "data/GameFlagDef.h"

#include "GameKeys.h"
#include "base/Log.h"
#include "base/StringUtility.h"
#include "data/ByteReader.h"
#include "data/DataGlobals.h"
#include "data/StringEnum.h"
#include "data/TaskListFactory.h"
#include "data/USDecode.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The decoded "g.dat": unused bytes, the flags, more unused bytes, the checksum.
constexpr size_t kGalleryFlagsOffset = 534;
constexpr size_t kGalleryMinimumSize = kGalleryFlagsOffset + kFlagCount * 2 + 4;

std::u16string TextOf(const ParamMap& row, const std::u16string& name) {
    const ThreeTypesHolder* value = FindParam(row, name);
    return value ? value->GetString() : std::u16string();
}

} // namespace

bool IsFlagOn(const DataHangar<short>& flags, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < flags.Size() && flags[index] == 1;
}

void ResetFlagArray(DataHangar<short>& flags) {
    flags.Reallocate(kFlagCount);
    std::fill(flags.Data(), flags.Data() + kFlagCount, short{0});
}

void CopyFlagArray(DataHangar<short>& target, const DataHangar<short>& source) {
    target.Assign(source);
}

void GameFlagDef::Load() {
    std::vector<ParamMap> rows;
    SelectTableRows(u"フラグ一覧", u"#define", {}, rows, false);
    entries_.clear();
    for (const ParamMap& row : rows) {
        const std::u16string name = TextOf(row, u"flag_name");
        if (entries_.size() == kFlagCount) {
            // Its id would index past both arrays; a later lookup of the name is then fatal.
            LogError(u"GameFlagDef::Load フラグ数が%dを超えています(%s)", int(kFlagCount),
                     name.c_str());
            continue;
        }
        entries_.push_back(
            {name, static_cast<int32_t>(entries_.size()), TextOf(row, u"event_class_name")});
    }
}

int32_t GameFlagDef::GetFlagID(const std::u16string& name) const {
    for (const GameFlagEntry& entry : entries_) {
        if (entry.flagName == name) {
            return entry.id;
        }
    }
    LogFatal(u"GameFlagDef::GetFlagID フラグ名が不明です(%s)", name.c_str());
}

namespace FlagInfo {

int32_t getFlagID(int32_t value) {
    const std::u16string name = SpecificGameFlagDef.GetName(value, u"");
    if (name.empty()) {
        LogFatal(u"FlagInfo::getFlagID フラグ名が不明(flag=%d)", value);
    }
    return GetSceneFlagID(name);
}

int32_t GetSceneFlagID(const std::u16string& name) {
    const GameFlagDef* def = CommonUse::GetGameFlagDef();
    if (!def) {
        // A scene without flag definitions knows no flag names.
        LogFatal(u"GameFlagDef::GetFlagID フラグ名が不明です(%s)", name.c_str());
    }
    return def->GetFlagID(name);
}

} // namespace FlagInfo

void LoadGalleryFlag() {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(HostPath(u"g.dat").c_str(), "rb"),
                                               &std::fclose);
    ResetFlagArray(GalleryFlags);
    if (!file) {
        return;
    }
    DataHangar<unsigned char> plain;
    USDecode::DecodeOpenFile(file.get(), u"g.dat", plain, HexToString(kGalleryKeyHex));
    file.reset();
    const size_t size = plain.Size();
    if (size < kGalleryMinimumSize) {
        LogFatal(u"LoadGalleryFlag データ不正");
    }
    uint32_t sum = 0;
    for (size_t i = 0; i < size - 4; ++i) {
        sum += plain[i];
    }
    ByteReader checksum(plain.Data() + size - 4, 4);
    int32_t stored = 0;
    checksum.I32(stored);
    if (sum != static_cast<uint32_t>(stored)) {
        LogFatal(u"LoadGalleryFlag データ不正");
    }
    // The size was checked above: every flag lies inside the data.
    ByteReader in(plain.Data() + kGalleryFlagsOffset, kFlagCount * 2);
    DataHangar<short> flags(kFlagCount);
    for (size_t i = 0; i < kFlagCount; ++i) {
        in.I16(flags[i]);
    }
    CopyFlagArray(GalleryFlags, flags);
}
