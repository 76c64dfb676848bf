#include "base/Log.h"

#include "base/WideFormat.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

bool LogNoticeEnabled = false;

namespace {

constexpr size_t kMaxMessageUnits = 255;

std::function<void()>& EndProcessHook() {
    static std::function<void()> hook;
    return hook;
}

void LogWithPrefix(const char16_t* prefix, const char16_t* format, va_list args) {
    AppendGameLog(prefix + FormatLogText(format, args));
}

} // namespace

std::u16string FormatLogText(const char16_t* format, va_list args) {
    std::u16string text = FormatWideV(format, args);
    TruncateUnits(text, kMaxMessageUnits);
    return text;
}

void AppendGameLog(const std::u16string& text) {
    // The bytes are UTF-8 whatever the process locale; the locale is never touched.
    std::FILE* f = std::fopen("gamelog.txt", "ab");
    if (!f) {
        return;
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string line = ToUtf8(FormatWide(u"[%2d/%02d/%02d %02d:%02d:%02d] %s\n",
                                         local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                         local.tm_hour, local.tm_min, local.tm_sec, text.c_str()));
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
}

void LogError(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    LogWithPrefix(u"error: ", format, args);
    va_end(args);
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
    LogWithPrefix(u"error: ", format, args);
    va_end(args);
    EndProcess();
}

void EndProcess() {
    if (auto& hook = EndProcessHook()) {
        hook();
    }
    std::fflush(nullptr);
    std::abort();
}

void SetEndProcessHook(std::function<void()> hook) {
    EndProcessHook() = std::move(hook);
}
