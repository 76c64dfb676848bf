// Reading a whole file into memory, refused before anything is allocated when the path names a
// folder, a device or a file larger than the caller can hold: ftell on a folder gives LONG_MAX,
// and a file of gigabytes must not cost gigabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// What a read found at a path.
enum class FileRead { kRead, kMissing, kRefused };

// The whole of a regular file of at most maxBytes. False, with out empty and the reason in
// problem ("not a regular file", "N bytes, more than M", the system's message), otherwise.
bool ReadRegularFile(const std::string& hostPath, size_t maxBytes, std::vector<uint8_t>& out,
                     std::string& problem);
// A regular file of at most maxBytes opened for reading, without waiting on a pipe: kRead with
// the descriptor (the caller's to close) and its size; else kMissing where nothing stands, or
// kRefused, with the reason in problem as ReadRegularFile gives it.
FileRead OpenRegularFile(const std::string& hostPath, size_t maxBytes, int& fd, uint64_t& size,
                         std::string& problem);
// The same, telling a path where nothing stands (kMissing) from a file that was refused.
FileRead ReadFileIfPresent(const std::string& hostPath, size_t maxBytes, std::vector<uint8_t>& out,
                           std::string& problem);
// The same for a file the caller has opened and closes; read from its start.
bool ReadOpenRegularFile(std::FILE* file, size_t maxBytes, std::vector<uint8_t>& out,
                         std::string& problem);
