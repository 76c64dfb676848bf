#include "base/Log.h"

#include "base/WideFormat.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <typeinfo>
#include <unistd.h>

bool LogNoticeEnabled = false;

namespace {

constexpr size_t kMaxMessageUnits = 255;

std::function<void()>& EndProcessHook() {
    static std::function<void()> hook;
    return hook;
}

// The last error line, and what stderr should say instead of it, if anything.
struct LastError {
    std::mutex mutex;
    std::u16string text;
    std::u16string told;
};

LastError& Last() {
    static LastError last;
    return last;
}

// The error lines of this thread: how many, and the last one. Plain data, so that a line logged
// while the process ends, after the thread's objects are destroyed, still finds it whole.
struct ThreadErrors {
    uint64_t count;
    size_t length;
    char16_t text[kMaxMessageUnits];
};
thread_local ThreadErrors tErrors;

std::u16string LogWithPrefix(const char16_t* prefix, const char16_t* format, va_list args) {
    std::u16string text = FormatLogText(format, args);
    AppendGameLog(prefix + text);
    return text;
}

void LogErrorV(const char16_t* format, va_list args) {
    std::u16string text = LogWithPrefix(u"error: ", format, args);
    ++tErrors.count;
    tErrors.length = text.copy(tErrors.text, kMaxMessageUnits);
    std::lock_guard lock(Last().mutex);
    Last().text = std::move(text);
    Last().told.clear();
}

// Why "gamelog.txt" could not be written, once it could not; the terminal is told at once, since
// the log cannot tell anyone.
struct LogFileFailure {
    std::mutex mutex;
    std::string reason;
};

LogFileFailure& LogFile() {
    static LogFileFailure failure;
    return failure;
}

void NoteLogFileFailure(const char* reason) {
    std::lock_guard lock(LogFile().mutex);
    if (!LogFile().reason.empty()) {
        return;
    }
    LogFile().reason = reason;
    std::fprintf(stderr, "%s: gamelog.txt cannot be written: %s\n", program_invocation_short_name,
                 reason);
}

// "gamelog.txt" opened to append a line, or -1 with the reason. Only a regular file is written:
// opening a pipe waits for a reader, so what stands there is looked at first, and it is opened
// without waiting all the same.
int OpenLogFile(std::string& reason) {
    constexpr const char* kName = "gamelog.txt";
    struct stat st {};
    if (stat(kName, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        reason = "not a regular file";
        return -1;
    }
    const int fd =
        open(kName, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        reason = std::strerror(errno);
        return -1;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = "not a regular file";
        close(fd);
        return -1;
    }
    return fd;
}

// False, with the reason, when a write fails or makes no progress.
bool WriteAll(int fd, const std::string& bytes, std::string& reason) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            reason = n < 0 ? std::strerror(errno) : "nothing could be written";
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

[[noreturn]] void EndNow() {
    TellLastError();
    std::fflush(nullptr);
    // No clean-up, as after an abort, but a status that says what happened.
    std::_Exit(1);
}

// The readable name of the exception being handled.
std::u16string CurrentExceptionType() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!type) {
        return u"of unknown type";
    }
    return TypeName(*type);
}

// What ended the game, for its log line.
std::u16string DescribeUncaughtException(const std::exception_ptr& current) {
    try {
        std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
        return u"out of memory (uncaught std::bad_alloc)";
    } catch (const std::exception& e) {
        std::u16string type = CurrentExceptionType();
        std::u16string what = FromUtf8(e.what());
        return u"uncaught exception " + type + (what == type ? std::u16string() : u": " + what);
    } catch (...) {
        return u"uncaught exception " + CurrentExceptionType();
    }
}

[[noreturn]] void OnUncaughtException() {
    std::exception_ptr current = std::current_exception();
    std::u16string what = current ? DescribeUncaughtException(current)
                                  : u"the process ended abnormally (std::terminate)";
    std::u16string before;
    {
        std::lock_guard lock(Last().mutex);
        before = Last().text;
    }
    LogError(u"%s", what.c_str());
    // The game logs most of its own exceptions just before it throws them: that line says more.
    if (!before.empty()) {
        std::lock_guard lock(Last().mutex);
        Last().told = before + u"; then " + what;
    }
    EndNow();
}

} // namespace

std::u16string TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return FromUtf8(status == 0 && name ? name.get() : type.name());
}

std::u16string FormatLogText(const char16_t* format, va_list args) {
    std::u16string text = FormatWideV(format, args);
    TruncateUnits(text, kMaxMessageUnits);
    return text;
}

void AppendGameLog(const std::u16string& text) {
    // The bytes are UTF-8 whatever the process locale; the locale is never touched.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string line = ToUtf8(
        FormatWide(u"[%2d/%02d/%02d %02d:%02d:%02d] %s\n", local.tm_year + 1900, local.tm_mon + 1,
                   local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, text.c_str()));
    std::string reason;
    const int fd = OpenLogFile(reason);
    bool written = fd >= 0 && WriteAll(fd, line, reason);
    if (fd >= 0 && close(fd) != 0 && written) {
        reason = std::strerror(errno);
        written = false;
    }
    if (!written) {
        NoteLogFileFailure(reason.c_str());
    } else {
        std::lock_guard lock(LogFile().mutex);
        LogFile().reason.clear(); // writable again: a later failure is told again
    }
}

void LogError(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    LogErrorV(format, args);
    va_end(args);
}

uint64_t ErrorLineMark() {
    return tErrors.count;
}

std::u16string ErrorLoggedSince(uint64_t mark) {
    return tErrors.count > mark ? std::u16string(tErrors.text, tErrors.length) : std::u16string();
}

void LogNotice(const char16_t* format, ...) {
    if (!LogNoticeEnabled) {
        return;
    }
    va_list args;
    va_start(args, format);
    LogWithPrefix(u"notice: ", format, args);
    va_end(args);
}

void LogFatal(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    LogErrorV(format, args);
    va_end(args);
    EndProcess();
}

void EndProcess() {
    if (auto& hook = EndProcessHook()) {
        hook();
    }
    EndNow();
}

void SetEndProcessHook(std::function<void()> hook) {
    EndProcessHook() = std::move(hook);
}

void TellLastError() {
    std::u16string text;
    {
        std::lock_guard lock(Last().mutex);
        text = Last().told.empty() ? Last().text : Last().told;
    }
    if (text.empty()) {
        text = u"an error";
    }
    std::string where = "see gamelog.txt";
    {
        std::lock_guard lock(LogFile().mutex);
        if (!LogFile().reason.empty()) {
            where = "gamelog.txt could not be written: " + LogFile().reason;
        }
    }
    std::fprintf(stderr, "%s: the game ended: %s (%s)\n", program_invocation_short_name,
                 ToUtf8(text).c_str(), where.c_str());
}

void EndOnUncaughtExceptions() {
    std::set_terminate(&OnUncaughtException);
}
