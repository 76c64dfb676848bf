// The game flags and the gallery flags: two arrays of 512 16-bit values indexed by the row
// number of a name in table "フラグ一覧", the table's names, and the gallery file "g.dat".
#pragma once

#include "data/DataHangar.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kFlagCount = 512;

// True when the entry is exactly 1; an index outside the array is off.
bool IsFlagOn(const DataHangar<short>& flags, int32_t index);
// 512 entries, all 0.
void ResetFlagArray(DataHangar<short>& flags);
void CopyFlagArray(DataHangar<short>& target, const DataHangar<short>& source);

struct GameFlagEntry {
    std::u16string flagName;
    int32_t id = 0;
    std::u16string eventClassName;
};

class GameFlagDef {
public:
    // The "#define" rows of "フラグ一覧" in table order; the n-th row is flag n. Rows past the
    // 512th have no place in the arrays and are left out (and logged).
    void Load();
    // The id of the first entry with exactly this name; an unknown name ends the process.
    int32_t GetFlagID(const std::u16string& name) const;

    const std::vector<GameFlagEntry>& Entries() const { return entries_; }

private:
    std::vector<GameFlagEntry> entries_;
};

namespace FlagInfo {
// The id of the flag named by a SpecificGameFlagDefClass value in the running scene's
// GameFlagDef; a value without a name ends the process.
int32_t getFlagID(int32_t value);
// The id of the name in the running scene's GameFlagDef; no definitions or an unknown name end
// the process.
int32_t GetSceneFlagID(const std::u16string& name);
} // namespace FlagInfo

// GalleryFlags from "g.dat": all 0 when the file is missing. Data that are too large, do not
// decode, are too short or fail the checksum are logged, the file is set aside as
// "g.dat.damaged" and every flag stays 0.
void LoadGalleryFlag();
