// The outside encoder library, loaded for a single front-end operation and released after it.
// The system names it "EnDe.dll"; on this host that is the file EnDe.so in the executable's own
// folder, opened by its absolute path so that the library search path plays no part.
#pragma once

#include "data/DataHangar.h"

#include <cstdint>
#include <mutex>
#include <string>

// Serialises every use of the library (load, calls, release).
extern std::mutex EncoderMutex;

class EncoderLibrary {
public:
    using EncodeFunction = int (*)(const unsigned char*, uint32_t, const char16_t*, uint32_t);
    using DecodeFunction = unsigned char (*)(const unsigned char*, uint32_t, const char16_t*,
                                             uint32_t);
    using SizeFunction = uint32_t (*)();
    using DataFunction = void (*)(unsigned char*);

    static constexpr char16_t kSystemName[] = u"EnDe.dll";

    // Takes the encoder mutex, empties output and loads the library; a library that cannot be
    // loaded is logged with loadFailure and ends the process. The mutex is held until the
    // library has been released again.
    EncoderLibrary(DataHangar<unsigned char>& output, const char16_t* loadFailure);
    ~EncoderLibrary();
    EncoderLibrary(const EncoderLibrary&) = delete;
    EncoderLibrary& operator=(const EncoderLibrary&) = delete;

    // The export of that name, or null.
    void* Find(const char* name) const;
    // The export of that name; when it is missing the library is released, the message logged
    // and the process ended.
    template <class Function> Function Require(const char* name, const char16_t* message) {
        return reinterpret_cast<Function>(RequireSymbol(name, message));
    }
    void Release();

    // The host file that stands for the system's library name.
    static std::string Path();
    // Tests point the front end at a folder of their own; empty restores the executable's.
    static void SetFolder(const std::string& folder);
    // Tests that start many games in one process keep the library mapped between uses, so that
    // each use does not map and relocate it again; a use after its file changed or moved loads
    // it anew. The game loads it for each use.
    static void KeepLoaded(bool on);

private:
    void* RequireSymbol(const char* name, const char16_t* message);

    std::lock_guard<std::mutex> lock_;
    void* handle_ = nullptr;
};
