#include "data/GameFlagDef.h"

#include "GameKeys.h"
#include "base/DamagedFile.h"
#include "base/Log.h"
#include "base/RegularFile.h"
#include "base/StringUtility.h"
#include "base/WideFormat.h"
#include "data/ByteReader.h"
#include "data/DataGlobals.h"
#include "data/StringEnum.h"
#include "data/TaskListFactory.h"
#include "data/USDecode.h"

#include <algorithm>
#include <sys/stat.h>
#include <vector>

namespace {

// The decoded "g.dat": unused bytes, the flags, more unused bytes, the checksum.
constexpr size_t kGalleryFlagsOffset = 534;
constexpr size_t kGalleryMinimumSize = kGalleryFlagsOffset + kFlagCount * 2 + 4;
// Far above the 1.6 KB of the gallery file the data tool writes: a larger file is damaged and is
// not read.
constexpr size_t kGalleryFileLimit = 64 * 1024;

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
    ResetFlagArray(GalleryFlags);
    // A lost gallery flag must not lock the player out of every save: a damaged file is set
    // aside and the gallery starts empty.
    auto damaged = [&](const char16_t* message) {
        LogError(message);
        SetDamagedFileAside(u"g.dat");
    };
    const std::string host = HostPath(u"g.dat");
    std::vector<uint8_t> bytes;
    std::string problem;
    switch (ReadFileIfPresent(host, kGalleryFileLimit, bytes, problem)) {
    case FileRead::kMissing:
        return;
    case FileRead::kRefused: {
        struct stat st {};
        if (stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<uint64_t>(st.st_size) > kGalleryFileLimit) {
            damaged(u"LoadGalleryFlag データ不正"); // larger than any gallery file
            return;
        }
        // A folder, a pipe or a device is not ours to move: it is named and left alone.
        LogError(u"USDecode::DecodeData  filename='%s'の読み込みエラー: %s", u"g.dat",
                 FromUtf8(problem).c_str());
        return;
    }
    case FileRead::kRead:
        break;
    }
    DataHangar<unsigned char> plain;
    if (!USDecode::TryDecode(bytes.data(), static_cast<uint32_t>(bytes.size()), plain,
                             HexToString(kGalleryKeyHex))) {
        damaged(u"USDecode::decode  データ不正");
        return;
    }
    const size_t size = plain.Size();
    if (size < kGalleryMinimumSize) {
        damaged(u"LoadGalleryFlag データ不正");
        return;
    }
    uint32_t sum = 0;
    for (size_t i = 0; i < size - 4; ++i) {
        sum += plain[i];
    }
    ByteReader checksum(plain.Data() + size - 4, 4);
    int32_t stored = 0;
    checksum.I32(stored);
    if (sum != static_cast<uint32_t>(stored)) {
        damaged(u"LoadGalleryFlag データ不正");
        return;
    }
    // The size was checked above: every flag lies inside the data.
    ByteReader in(plain.Data() + kGalleryFlagsOffset, kFlagCount * 2);
    DataHangar<short> flags(kFlagCount);
    for (size_t i = 0; i < kFlagCount; ++i) {
        in.I16(flags[i]);
    }
    CopyFlagArray(GalleryFlags, flags);
}
