// The save file's plain image: its exact layout, and reading back what was written.
#include "framework/SaveFile.h"
#include "data/ByteReader.h"
#include "data/GameFlagDef.h"

#include "GameLogLines.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

DataHangar<unsigned char> Record(size_t size, unsigned char first) {
    DataHangar<unsigned char> record(size);
    std::iota(record.Data(), record.Data() + size, first);
    return record;
}

SaveSlotRecord Sample(size_t members) {
    SaveSlotRecord s;
    s.summary = u"LV:3\nCOIN:80\n場所:クイル野原";
    s.eventClassName = u"EventMapGround";
    s.description = u"クイル野原";
    for (size_t i = 0; i < members; ++i) {
        s.characterRecords.push_back(Record(300 + i, static_cast<unsigned char>(i * 7)));
    }
    ResetFlagArray(s.gameFlags);
    s.gameFlags[0] = 1;
    s.gameFlags[17] = -2;
    s.gameFlags[511] = 0x1234;
    s.deepestFloor = 4;
    return s;
}

std::vector<int32_t> Sizes(const std::vector<uint8_t>& image) {
    ByteReader in(image.data(), image.size());
    std::vector<int32_t> sizes(10);
    for (int32_t& size : sizes) {
        in.I32(size);
    }
    return sizes;
}

void ExpectSame(const SaveSlotRecord& a, const SaveSlotRecord& b) {
    EXPECT_EQ(a.summary, b.summary);
    EXPECT_EQ(a.eventClassName, b.eventClassName);
    EXPECT_EQ(a.description, b.description);
    ASSERT_EQ(a.characterRecords.size(), b.characterRecords.size());
    for (size_t i = 0; i < a.characterRecords.size(); ++i) {
        const auto& x = a.characterRecords[i];
        const auto& y = b.characterRecords[i];
        ASSERT_EQ(x.Size(), y.Size());
        EXPECT_TRUE(std::equal(x.Data(), x.Data() + x.Size(), y.Data()));
    }
    ASSERT_EQ(a.gameFlags.Size(), b.gameFlags.Size());
    EXPECT_TRUE(std::equal(a.gameFlags.Data(), a.gameFlags.Data() + a.gameFlags.Size(),
                           b.gameFlags.Data()));
    EXPECT_EQ(a.deepestFloor, b.deepestFloor);
    EXPECT_FALSE(b.damaged);
}

TEST(SaveFile, TheImageKeepsTheBlockLayoutAndTheByteSum) {
    const SaveSlotRecord s = Sample(2);
    const std::vector<uint8_t> image = BuildSaveImage(s);
    const std::vector<int32_t> sizes = Sizes(image);
    const int32_t summaryBytes = static_cast<int32_t>(2 * s.summary.size());
    EXPECT_EQ(sizes, (std::vector<int32_t>{256, summaryBytes, 4, 8, 601, 1024, 28, 10, 4, 256}));
    const size_t end = 40 + static_cast<size_t>(std::accumulate(sizes.begin(), sizes.end(), 0));
    ASSERT_EQ(image.size(), end + 4);
    EXPECT_TRUE(std::all_of(image.begin() + 40, image.begin() + 296, [](uint8_t b) { return !b; }));
    // Block B starts right after A: "L" and "V" as UTF-16LE.
    EXPECT_EQ(image[296], 'L');
    EXPECT_EQ(image[297], 0);
    // Block C: two members; D: their sizes; E starts with the first record's bytes.
    const size_t c = 296 + static_cast<size_t>(summaryBytes);
    EXPECT_EQ(image[c], 2);
    EXPECT_EQ(image[c + 4], 0x2C); // 300
    EXPECT_EQ(image[c + 5], 0x01);
    EXPECT_EQ(image[c + 8], 0x2D); // 301
    EXPECT_EQ(image[c + 12], 0);
    EXPECT_EQ(image[c + 13], 1);
    // F: flag 17 as -2, low byte first; flag 511 as 0x1234.
    const size_t f = c + 12 + 601;
    EXPECT_EQ(image[f], 1);
    EXPECT_EQ(image[f + 34], 0xFE);
    EXPECT_EQ(image[f + 35], 0xFF);
    EXPECT_EQ(image[f + 1022], 0x34);
    EXPECT_EQ(image[f + 1023], 0x12);
    // I: the deepest floor, then J and the checksum.
    EXPECT_EQ(image[f + 1024 + 38], 4);
    uint32_t sum = 0;
    for (size_t i = 0; i < end; ++i) {
        sum += image[i];
    }
    ByteReader checksum(image.data() + end, 4);
    int32_t stored = 0;
    checksum.I32(stored);
    EXPECT_EQ(static_cast<uint32_t>(stored), sum);
}

TEST(SaveFile, WhatIsWrittenReadsBackTheSame) {
    for (size_t members : {0u, 1u, 3u}) {
        SCOPED_TRACE(members);
        const SaveSlotRecord s = Sample(members);
        const std::vector<uint8_t> image = BuildSaveImage(s);
        SaveSlotRecord read;
        ASSERT_TRUE(ParseSaveImage(image.data(), image.size(), read));
        ExpectSame(s, read);
        if (members == 0) {
            EXPECT_EQ(Sizes(image)[3], 0);
            EXPECT_EQ(Sizes(image)[4], 0);
        }
    }
}

TEST(SaveFile, AMemberWithAnEmptyRecordReadsBack) {
    SaveSlotRecord s = Sample(0);
    s.characterRecords.emplace_back(); // a member whose record is empty
    std::vector<uint8_t> image = BuildSaveImage(s);
    SaveSlotRecord read;
    ASSERT_TRUE(ParseSaveImage(image.data(), image.size(), read));
    ASSERT_EQ(read.characterRecords.size(), 1u);
    EXPECT_EQ(read.characterRecords[0].Size(), 0u);
}

// A slot file larger than any save (sparse here, three gigabytes) or a folder in its place is
// damaged at once: opening a slot window reads every slot, and must not read these.
TEST(SaveFile, AHugeSlotOrAFolderIsDamagedWithoutBeingRead) {
    TempDir dir;
    std::ofstream("save05.dat").close();
    std::filesystem::resize_file("save05.dat", uint64_t(3) << 30);
    std::filesystem::create_directory("save06.dat");
    SaveSlotRecord huge, folder;
    loadData(5, huge);
    loadData(6, folder);
    EXPECT_TRUE(huge.damaged);
    EXPECT_TRUE(folder.damaged);
    EXPECT_EQ(GameLogLines(),
              (std::vector<std::string>{
                  "error: loadData データロード失敗(save05.dat): 3221225472 bytes, more than 65536",
                  "error: loadData データロード失敗(save06.dat): a folder, not a file"}));
}

// What a run killed while saving left beside the slots goes when the game starts; a folder of
// that name is no temporary of ours and stays.
TEST(SaveFile, TheStartRemovesTheTemporariesOfAKilledSave) {
    TempDir dir;
    const std::pair<const char*, size_t> leftovers[] = {
        {"save00.dat.tmp", 0}, {"save04.dat.tmp", 1000}, {"save09.dat.tmp", 3596}};
    for (const auto& [name, size] : leftovers) {
        std::ofstream(name, std::ios::binary) << std::string(size, 'x');
    }
    std::filesystem::create_directory("save01.dat.tmp");
    std::ofstream("other.dat.tmp").close();
    RemoveStaleSaveTemporaries();
    for (const auto& [name, size] : leftovers) {
        EXPECT_FALSE(std::filesystem::exists(name)) << name;
    }
    EXPECT_TRUE(std::filesystem::is_directory("save01.dat.tmp"));
    EXPECT_TRUE(std::filesystem::exists("other.dat.tmp"));
    EXPECT_EQ(GameLogLines().size(), 3u);
}

TEST(SaveFile, SlotFileNamesRunFromSave00ToSave09) {
    EXPECT_EQ(MakeSaveFileName(0), u"save00.dat");
    EXPECT_EQ(MakeSaveFileName(9), u"save09.dat");
}

} // namespace
