// What the fuzz targets share: a working folder of their own, the game's archive key, the
// position XOR of whole archive images, and an end of the process that returns to the target.
#pragma once

#include "archive/ArchiveFormat.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzz {

using Bytes = std::vector<uint8_t>;

// Made once, under the temporary folder, and made the working directory: the game reads and
// writes its own files there. Removed when the process ends, also on a finding.
const std::filesystem::path& WorkFolder();
void WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size);
// Called once per input: every few thousand inputs the game log is started afresh, so that
// a long run does not fill the disk with the same complaints.
void Tidy();

// Thrown in place of ending the process (a fatal log line is a handled outcome, not a crash).
struct ProcessEnded {};
void ThrowOnEndProcess();

// The common store emptied and filled from a container's bytes, its statements converted; false
// when the reader ended the process. ThrowOnEndProcess must be in force.
bool FillCommonStore(const uint8_t* data, size_t size);

// The archive key of the build settings as bytes, and its working key.
const std::string& GameArchiveKeyBytes();
const dxa::WorkingKey& GameArchiveWorkingKey();

// The position XOR of a whole archive image with the game's key. Scramble takes the plain
// layout (head, header block and stored file data as they mean) and gives what the reader
// opens; Unscramble is its inverse. Versions 5 and 6 key the header block and each file's data
// from their own positions, so the tree is walked; an image whose tree does not check is left
// with its data as they were.
enum class XorDirection { Scramble, Unscramble };
void ArchivePositionXor(Bytes& image, XorDirection direction);

// Points the game at the encoder library in the folder, and keeps the library loaded for the
// whole run: the game unloads it after each use, which would unmap the coverage counters that
// libFuzzer keeps writing.
void UseEncoderLibrary(const std::string& folder);
// The plain bytes encoded with the key (hexadecimal, as the build settings give it) through the
// encoder library, as the game writes its files.
Bytes Encoded(const Bytes& plain, const char16_t* keyHex);

// A save target's input written as the slot's file: the rest of the input is a slot's plain image,
// encoded with the save key through the encoder library (UseEncoderLibrary first). With bit 7 of
// the first byte set, the checksum is put right where the block sizes place it, so that the
// checks behind it are reached; with bit 6 set, the bytes are written as they are, not encoded,
// for the decoder to refuse.
void WriteSaveInput(const uint8_t* data, size_t size, const std::filesystem::path& path);

// The first byte of an input, used by targets that pick between readers; 0 for none.
inline uint8_t TakeSelector(const uint8_t*& data, size_t& size) {
    if (size == 0) {
        return 0;
    }
    --size;
    return *data++;
}

} // namespace fuzz
