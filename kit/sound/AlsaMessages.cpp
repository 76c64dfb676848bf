#include "sound/AlsaMessages.h"

#include "core/KitLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace kit {

namespace {

// snd_lib_error_handler_t and snd_lib_error_set_handler. SDL loads the library at run time, so
// it is loaded here the same way, and the build needs no ALSA of its own.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);

void ToKitLog(const char* file, int line, const char* function, int err, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::string message = std::string("ALSA lib ") + (file ? file : "?") + ":" +
                          std::to_string(line) + ":(" + (function ? function : "?") + ") " + text;
    if (err != 0) {
        message += std::string(": ") + std::strerror(err > 0 ? err : -err);
    }
    KitLog(message);
}

} // namespace

void SendAlsaMessagesToLog() {
    static const bool once = [] {
        // Kept loaded for good: the handler must outlive every use SDL makes of the library.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        const auto set =
            alsa ? reinterpret_cast<AlsaSetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))
                 : nullptr;
        return set && set(&ToKitLog) == 0;
    }();
    (void)once;
}

} // namespace kit
