// The ten save slots, one file each ("save00.dat" to "save09.dat" in the working folder): the
// encoded image of the running game, and what one slot holds once read back. A damaged slot is
// logged and shown as such; it never ends the game.
#pragma once

#include "data/DataHangar.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kSaveSlotCount = 10;

struct SaveSlotRecord {
    std::u16string summary;
    std::u16string eventClassName;
    std::u16string description;
    // One CharacterRecord per party member, the player first.
    std::vector<DataHangar<unsigned char>> characterRecords;
    DataHangar<short> gameFlags;
    int32_t deepestFloor = 0;
    // The file exists but cannot be read, does not decode, or its contents do not fit: the
    // slot can be saved over but not loaded.
    bool damaged = false;
};

// Whether a file of that game name exists (whatever it holds).
bool FileExists(const std::u16string& name);
// "save00.dat" to "save09.dat" for slots 0 to 9.
std::u16string MakeSaveFileName(int32_t slot);

// The plain image: ten block sizes, the blocks (summary, party count, record sizes, records,
// flags, event class name, description, deepest floor, between two reserved blocks of zeros),
// then the 32-bit sum of every byte before it.
std::vector<uint8_t> BuildSaveImage(const SaveSlotRecord& contents);
// Fills the record from a plain image; false, with the record untouched, when a block size or
// count runs past the image or does not match its block, or the checksum differs.
bool ParseSaveImage(const uint8_t* data, size_t size, SaveSlotRecord& record);

// The slot's summary: "LV:%d\nCOIN:%d\n場所:%s" with the player's level and coins and the scene's
// description, cut to 127 units.
std::u16string MakeSaveSummary(int32_t level, int32_t coins, const std::u16string& description);

// The running game as a save: the player's level and coins with the scene's description as the
// summary, each party member's record, the game flags, the running scenario scene's event class
// name and description, the deepest floor.
SaveSlotRecord CollectSaveContents();

// Writes the running game into the slot's file through a temporary file, so that a failure at
// any step keeps the slot's previous save. False (logged) on failure, and also, with nothing
// written, when loadData would refuse what it would write.
bool saveData(int32_t slot);
// Removes the temporary files ("save00.dat.tmp", ...) that a run killed while saving left.
void RemoveStaleSaveTemporaries();
// Reads the slot's file into the record; a missing file leaves it untouched, a damaged one is
// logged and marks it damaged: a file larger than any save (read no further), one that does not
// decode or parse, or one the game could not start from or could not have written (a record that
// does not hold its items, names an unknown item or holds a number play cannot give it, a party
// not led by the player, an unknown scene, a negative deepest floor).
void loadData(int32_t slot, SaveSlotRecord& record);
