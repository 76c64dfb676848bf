#include "backend/sdl/EndSignals.h"

namespace kit {

namespace {

volatile std::sig_atomic_t gCaught = 0;

void OnSignal(int signal) {
    if (gCaught == 0) {
        gCaught = signal;
    }
}

} // namespace

EndSignals::EndSignals() {
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    // The handler is used once: a game that does not end on the first signal dies on the second.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, &oldInt_);
    sigaction(SIGTERM, &action, &oldTerm_);
}

EndSignals::~EndSignals() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
}

int EndSignals::Caught() {
    return gCaught;
}

} // namespace kit
