/*
 * Saves and loads a game slot as one encoded image. saveData collects the current game, refuses
 * contents the load would refuse, lays them out as ten size-prefixed blocks followed by a byte
 * sum, encodes that with the save key and writes the file. loadData reverses each step: a
 * size-limited read, decoding, a parse that checks every size against the image, then the same
 * content check; any failure leaves an empty record marked damaged.
 */
#include "framework/SaveFile.h"

#include "GameKeys.h"
#include "base/Log.h"
#include "base/RegularFile.h"
#include "base/StringUtility.h"
#include "base/WideFormat.h"
#include "data/ByteReader.h"
#include "data/DataGlobals.h"
#include "data/GameFlagDef.h"
#include "data/TaskListFactory.h"
#include "data/USDecode.h"
#include "data/USEncode.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/ScenarioSceneServices.h"
#include "kit/kit.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using Block = std::vector<uint8_t>;

constexpr size_t kBlockCount = 10;
constexpr size_t kSizesBytes = 4 * kBlockCount;
constexpr size_t kReservedBlockSize = 256;
// The summary is formatted into a buffer of 128 units, its terminator included.
constexpr size_t kSummaryUnits = 127;
// No save the game writes comes near this (a slot is a few KB); a larger file is refused unread.
constexpr size_t kMaxSaveFileBytes = 64 * 1024;

// The image holds the ten block sizes as 32-bit values in this order, then the blocks themselves,
// then the byte sum of everything before it.
enum BlockIndex : size_t {
    kReservedFront,
    kSummary,
    kPartyCount,
    kRecordSizes,
    kRecords,
    kFlags,
    kEventClassName,
    kDescription,
    kDeepestFloor,
    kReservedBack
};

// Least significant byte first, so 0x01020304 is written as 04 03 02 01.
void PutU32(Block& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// Each unit is written low byte first, with no length and no terminator; the block's size gives
// the length.
void PutUnits(Block& out, const std::u16string& text) {
    for (char16_t unit : text) {
        out.push_back(static_cast<uint8_t>(unit));
        out.push_back(static_cast<uint8_t>(unit >> 8));
    }
}

// The sum wraps modulo 2^32 on large inputs.
uint32_t ByteSum(const uint8_t* data, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i) {
        sum += data[i];
    }
    return sum;
}

// S / 2 units of a text block; an odd last byte is dropped.
std::u16string TextBlock(const uint8_t* data, size_t size) {
    std::u16string text;
    ByteReader(data, size).Units(size / 2, text);
    return text;
}

int32_t I32At(const uint8_t* data) {
    int32_t value = 0;
    ByteReader(data, 4).I32(value);
    return value;
}

// The map of a scene a loaded game can start in, from its row of the scene table; empty for a
// scene without a row or without a map.
std::u16string SceneMapName(const std::u16string& name) {
    std::vector<ParamMap> rows;
    if (!SelectTableRows(u"イベントクラス定義", u"#define", {{u"event_class_name", name}}, rows,
                         true)) {
        return {};
    }
    // Only the first matching row is read.
    return GetParamOrDefault(rows.front(), u"map_name", u"").GetString();
}

// Empty when the game can start from the slot: its scene exists, every record loads onto the
// scene's map, the player leads the party and the deepest floor is one play reaches; otherwise
// what is wrong. A slot without a party has nothing to load.
std::u16string CheckSlotContents(const SaveSlotRecord& slot) {
    // An empty party passes, so its slot loads as empty without being marked damaged.
    if (slot.characterRecords.empty()) {
        return {};
    }
    const std::u16string mapName = SceneMapName(slot.eventClassName);
    if (mapName.empty()) {
        return u"unknown scene \"" + slot.eventClassName + u"\"";
    }
    for (size_t i = 0; i < slot.characterRecords.size(); ++i) {
        // Members are numbered from 1 in the message, so a fault in the third record reads "member
        // 3: ...".
        const std::u16string fault = CheckHeroineRecord(slot.characterRecords[i], mapName, i == 0);
        if (!fault.empty()) {
            return FormatWide(u"member %d: %s", static_cast<int32_t>(i + 1), fault.c_str());
        }
    }
    const std::u16string first = ReadRecordClassName(slot.characterRecords.front());
    if (first != PlayerClassName()) {
        return u"the party is led by \"" + first + u"\", not the player";
    }
    // Scenes raise it from 0, and no floor lies above the ground.
    if (slot.deepestFloor < 0) {
        return FormatWide(u"deepest floor %d", slot.deepestFloor);
    }
    return {};
}

} // namespace

// Filesystem errors go into the error code and read as no file.
bool FileExists(const std::u16string& name) {
    std::error_code error;
    return std::filesystem::exists(HostPath(name), error);
}

// At least two digits: slot 5 gives save05.dat and slot 123 gives save123.dat.
std::u16string MakeSaveFileName(int32_t slot) {
    return FormatWide(u"%s%02d%s", u"save", slot, u".dat");
}

std::vector<uint8_t> BuildSaveImage(const SaveSlotRecord& contents) {
    Block blocks[kBlockCount];
    // Each reserved block is written as 256 zero bytes; the parse accepts them at any size and
    // never reads them.
    blocks[kReservedFront].assign(kReservedBlockSize, 0);
    PutUnits(blocks[kSummary], contents.summary);
    PutU32(blocks[kPartyCount], static_cast<uint32_t>(contents.characterRecords.size()));
    for (const DataHangar<unsigned char>& record : contents.characterRecords) {
        PutU32(blocks[kRecordSizes], static_cast<uint32_t>(record.Size()));
        blocks[kRecords].insert(blocks[kRecords].end(), record.Data(),
                                record.Data() + record.Size());
    }
    for (size_t i = 0; i < contents.gameFlags.Size(); ++i) {
        // Each flag keeps its low 16 bits, low byte first; the parse wants exactly kFlagCount of
        // them.
        const auto flag = static_cast<uint16_t>(contents.gameFlags[i]);
        blocks[kFlags].push_back(static_cast<uint8_t>(flag));
        blocks[kFlags].push_back(static_cast<uint8_t>(flag >> 8));
    }
    PutUnits(blocks[kEventClassName], contents.eventClassName);
    PutUnits(blocks[kDescription], contents.description);
    // A negative floor is stored as its two's-complement bits and read back by I32At.
    PutU32(blocks[kDeepestFloor], static_cast<uint32_t>(contents.deepestFloor));
    blocks[kReservedBack].assign(kReservedBlockSize, 0);

    Block image;
    for (const Block& block : blocks) {
        PutU32(image, static_cast<uint32_t>(block.size()));
    }
    for (const Block& block : blocks) {
        image.insert(image.end(), block.begin(), block.end());
    }
    // The sum covers the size table and every block, but not itself.
    PutU32(image, ByteSum(image.data(), image.size()));
    return image;
}

bool ParseSaveImage(const uint8_t* data, size_t size, SaveSlotRecord& record) {
    // The image is shorter than the 40-byte size table, so there is nothing to read.
    if (size < kSizesBytes) {
        return false;
    }
    // Where each block starts; every size is checked against the image before it is used.
    size_t offsets[kBlockCount] = {};
    size_t sizes[kBlockCount] = {};
    size_t end = kSizesBytes;
    for (size_t i = 0; i < kBlockCount; ++i) {
        const int32_t blockSize = I32At(data + 4 * i);
        // The size is compared with the bytes left, not with end plus the size, so the test cannot
        // overflow and end never passes size. With 100 bytes and end 40, a block of 70 is refused.
        if (blockSize < 0 || static_cast<size_t>(blockSize) > size - end) {
            return false;
        }
        offsets[i] = end;
        sizes[i] = static_cast<size_t>(blockSize);
        end += sizes[i];
    }
    // Four bytes of sum must follow the blocks; any bytes after the sum are not checked.
    if (size - end < 4 || I32At(data + end) != static_cast<int32_t>(ByteSum(data, end))) {
        return false;
    }
    if (sizes[kPartyCount] != 4 || sizes[kFlags] != 2 * kFlagCount || sizes[kDeepestFloor] != 4) {
        return false;
    }
    const int32_t count = I32At(data + offsets[kPartyCount]);
    // The size table must hold exactly one value per member, so a count of 3 needs 12 bytes.
    if (count < 0 || sizes[kRecordSizes] != 4 * static_cast<size_t>(count)) {
        return false;
    }
    SaveSlotRecord read;
    size_t recordOffset = offsets[kRecords];
    const size_t recordsEnd = offsets[kRecords] + sizes[kRecords];
    for (int32_t i = 0; i < count; ++i) {
        const int32_t recordSize = I32At(data + offsets[kRecordSizes] + 4 * static_cast<size_t>(i));
        // Each record must fit in what is left of the records block, and the check after the loop
        // refuses records that leave bytes unused.
        if (recordSize < 0 || static_cast<size_t>(recordSize) > recordsEnd - recordOffset) {
            return false;
        }
        DataHangar<unsigned char> member(static_cast<size_t>(recordSize));
        std::copy(data + recordOffset, data + recordOffset + recordSize, member.Data());
        read.characterRecords.push_back(std::move(member));
        recordOffset += static_cast<size_t>(recordSize);
    }
    if (recordOffset != recordsEnd) {
        return false;
    }
    read.summary = TextBlock(data + offsets[kSummary], sizes[kSummary]);
    read.eventClassName = TextBlock(data + offsets[kEventClassName], sizes[kEventClassName]);
    read.description = TextBlock(data + offsets[kDescription], sizes[kDescription]);
    ByteReader flags(data + offsets[kFlags], sizes[kFlags]);
    read.gameFlags.Reallocate(kFlagCount);
    for (size_t i = 0; i < kFlagCount; ++i) {
        flags.I16(read.gameFlags[i]);
    }
    read.deepestFloor = I32At(data + offsets[kDeepestFloor]);
    // The caller's record changes only after the whole image has parsed.
    record = std::move(read);
    return true;
}

std::u16string MakeSaveSummary(int32_t level, int32_t coins, const std::u16string& description) {
    std::u16string summary =
        FormatWide(u"LV:%d\nCOIN:%d\n場所:%s", level, coins, description.c_str());
    TruncateUnits(summary, kSummaryUnits);
    return summary;
}

SaveSlotRecord CollectSaveContents() {
    SaveSlotRecord contents;
    // Without a current scene, the name and description stay empty.
    if (CurrentScenarioScene) {
        contents.eventClassName = ScenarioSceneEventClassName(*CurrentScenarioScene);
        contents.description = ScenarioSceneDescription(*CurrentScenarioScene);
    }
    const int32_t level = PlayerHeroine ? HeroineLevel(*PlayerHeroine) : 0;
    const int32_t coins = PlayerHeroine ? HeroineCoins(*PlayerHeroine) : 0;
    contents.summary = MakeSaveSummary(level, coins, contents.description);
    // Empty handles are skipped, so the slot can hold fewer records than PartyList.
    for (const RefObj<Heroine>& member : PartyList) {
        if (const Heroine* heroine = member.Get()) {
            contents.characterRecords.push_back(SaveHeroineRecord(*heroine));
        }
    }
    CopyFlagArray(contents.gameFlags, GameFlags);
    contents.deepestFloor = DeepestFloorReached;
    return contents;
}

bool saveData(int32_t slot) {
    const std::u16string name = MakeSaveFileName(slot);
    const SaveSlotRecord contents = CollectSaveContents();
    // A save that the load would refuse would only put a damaged slot in place of a good one.
    if (const std::u16string fault = CheckSlotContents(contents); !fault.empty()) {
        LogError(u"saveData データ不正(%s): %s", name.c_str(), fault.c_str());
        return false;
    }
    const std::vector<uint8_t> image = BuildSaveImage(contents);
    DataHangar<unsigned char> encoded;
    USEncode::EncodeData(image.data(), static_cast<uint32_t>(image.size()), encoded,
                         HexToString(kSaveKeyHex));
    // The size is checked after encoding, because the load reads at most kMaxSaveFileBytes of the
    // file.
    if (encoded.Size() > kMaxSaveFileBytes) {
        LogError(u"saveData データ不正(%s): %u bytes, more than %u", name.c_str(),
                 static_cast<uint32_t>(encoded.Size()), static_cast<uint32_t>(kMaxSaveFileBytes));
        return false;
    }
    // 0 is success and -1 is a file that would not open; any other result is a failed write.
    switch (WriteFileReplacing(name.c_str(), encoded.Data(), encoded.Size())) {
    case 0:
        return true;
    case -1:
        LogError(u"saveData ファイルオープン失敗(%s)", name.c_str());
        return false;
    default:
        LogError(u"saveData データセーブ失敗(%s)", name.c_str());
        return false;
    }
}

void RemoveStaleSaveTemporaries() {
    for (int32_t slot = 0; slot < kSaveSlotCount; ++slot) {
        // Slot 3's temporary file is save03.dat.tmp.
        const std::u16string name = MakeSaveFileName(slot) + u".tmp";
        std::error_code error;
        // Errors go into the error code, so nothing throws; only a file that was actually removed
        // is logged.
        if (std::filesystem::is_regular_file(HostPath(name), error) &&
            std::filesystem::remove(HostPath(name), error)) {
            LogError(u"an unfinished save of a run that ended while saving was removed: %s",
                     name.c_str());
        }
    }
}

void loadData(int32_t slot, SaveSlotRecord& record) {
    const std::u16string name = MakeSaveFileName(slot);
    // A missing file leaves record as it was, not marked damaged.
    if (!FileExists(name)) {
        return;
    }
    // The message names the file; what was wrong follows it when there is more to say.
    auto damaged = [&](const char16_t* message, const std::u16string& why) {
        const std::u16string text = FormatWide(message, name.c_str());
        LogError(u"%s%s%s", text.c_str(), why.empty() ? u"" : u": ", why.c_str());
        // Whatever was read is dropped: the caller gets an empty record with only damaged set.
        record = SaveSlotRecord();
        record.damaged = true;
    };
    std::vector<uint8_t> bytes;
    std::string problem;
    // The read is capped at kMaxSaveFileBytes, and the reader's reason is logged after conversion
    // from UTF-8.
    if (!ReadRegularFile(HostPath(name), kMaxSaveFileBytes, bytes, problem)) {
        damaged(u"loadData データロード失敗(%s)", FromUtf8(problem));
        return;
    }
    DataHangar<unsigned char> plain;
    SaveSlotRecord read;
    // A decode failure and a parse failure give the same message, with no reason after it.
    if (!USDecode::TryDecode(bytes.data(), static_cast<uint32_t>(bytes.size()), plain,
                             HexToString(kSaveKeyHex)) ||
        !ParseSaveImage(plain.Data(), plain.Size(), read)) {
        damaged(u"loadData データ不正(%s)", {});
        return;
    }
    const std::u16string fault = CheckSlotContents(read);
    if (!fault.empty()) {
        damaged(u"loadData データ不正(%s)", fault);
        return;
    }
    record = std::move(read);
}
