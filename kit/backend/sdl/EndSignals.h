// Ctrl+C (SIGINT) and SIGTERM while the window is open: the game ends in order at the top of its
// next frame instead of dying halfway, and a second signal ends it at once.
#pragma once

#include <csignal>

namespace kit {

class EndSignals {
public:
    // Catches both signals until destroyed, then puts the earlier handlers back.
    EndSignals();
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // The first signal caught in this process, or 0.
    static int Caught();

private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

} // namespace kit
