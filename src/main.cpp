// The game takes no command line; it plays in the folder that holds it and its data.
#include "base/Log.h"
#include "framework/WinMain.h"
#include "kit/kit.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The game's files live beside its executable, so it runs the same from any folder.
void EnterGameFolder() {
    std::error_code ec;
    fs::path folder = fs::read_symlink("/proc/self/exe", ec).parent_path();
    if (!ec) {
        fs::current_path(folder, ec);
    }
    if (ec) {
        std::fprintf(stderr, "%s: cannot enter the game's folder %s: %s\n",
                     program_invocation_short_name, folder.c_str(), ec.message().c_str());
        return;
    }
    if (!fs::is_directory("data", ec)) {
        std::fprintf(stderr,
                     "%s: the folder %s has no \"data\" folder: the game's data belong beside "
                     "the game (the build's \"game\" target puts them there)\n",
                     program_invocation_short_name, folder.c_str());
    }
}

} // namespace

// The kit's own messages (a file it could not decode, a library's complaint) go to the game's log
// beside the game's, so the terminal gets one line when the game ends on an error.
extern "C" void KitMessageSink(const char* message) {
    AppendGameLog(u"kit: " + kit::FromUtf8(message));
}

int main() {
    EndOnUncaughtExceptions();
    EnterGameFolder();
    int result = WinMain();
    // A shell reads 128 + the signal as "ended by that signal".
    if (int signal = QueryEndSignal()) {
        return 128 + signal;
    }
    // The entry steps end with 1 after a normal end and 0 when the window could not be set up.
    if (result != 1) {
        TellLastError();
        return 1;
    }
    return 0;
}
