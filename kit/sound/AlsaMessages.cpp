#include "sound/AlsaMessages.h"

#include <atomic>
#include <dlfcn.h>

namespace kit {

namespace {

// snd_lib_error_handler_t and snd_lib_error_set_handler. SDL loads the library at run time, so
// it is loaded here the same way, and the build needs no ALSA of its own.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);

std::atomic<int> gMessages{0};

// Each message is one failed step of the library's search for a device: the game's own line says
// what came of it, and the number is all that is worth keeping.
void Count(const char*, int, const char*, int, const char*, ...) {
    gMessages.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

void CountAlsaMessages() {
    static const bool once = [] {
        // Kept loaded for good: the handler must outlive every use SDL makes of the library.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        const auto set =
            alsa ? reinterpret_cast<AlsaSetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))
                 : nullptr;
        return set && set(&Count) == 0;
    }();
    (void)once;
}

int TakeAlsaMessageCount() {
    return gMessages.exchange(0, std::memory_order_relaxed);
}

} // namespace kit
