#include "core/KitLog.h"

#include "headless.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <vector>

namespace kit {

namespace {
std::mutex gMutex; // decoders may run on the sound thread
std::vector<std::string>& Kept() {
    static std::vector<std::string> v;
    return v;
}
void Keep(const std::string& message) {
    if (Kept().size() < 10000) {
        Kept().push_back(message);
    }
}
} // namespace

void KitLog(const std::string& message) {
    {
        std::lock_guard lock(gMutex);
        Keep(message);
        if (!KitMessageSink) {
            std::fprintf(stderr, "kit: %s\n", message.c_str());
            return;
        }
    }
    KitMessageSink(message.c_str());
}

void KitTellPlayer(const std::string& message) {
    {
        std::lock_guard lock(gMutex);
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message.c_str());
        Keep(message);
    }
    // A game started from a desktop launcher shows no terminal: its log must say it too.
    if (KitMessageSink) {
        KitMessageSink(message.c_str());
    }
}

} // namespace kit

namespace kit::headless {

std::vector<std::string> TakeKitLog() {
    std::lock_guard lock(kit::gMutex);
    std::vector<std::string> out;
    out.swap(kit::Kept());
    return out;
}

} // namespace kit::headless
