// Test hooks shared by every kit operation: a named operation can be made to fail with -1, and
// the calls a test names are recorded with their arguments.
#pragma once

#include <string>
#include <type_traits>

namespace kit::trace {

// True when tracing of any kind is active; keeps the untraced path to one load.
extern bool gActive;

bool ShouldFail(const char* name);
bool IsRecorded(const char* name);
void Record(std::string line);

std::string FormatArg(const char16_t* s);
std::string FormatArg(const char* s);
std::string FormatArg(double v);
template <class T>
requires std::is_integral_v<T> std::string FormatArg(T v) {
    return std::to_string(v);
}
template <class T> std::string FormatArg(T* p) {
    return p ? "ptr" : "null";
}

template <class... A> bool Enter(const char* name, const A&... args) {
    if (!gActive) {
        return true;
    }
    if (IsRecorded(name)) {
        std::string line = std::string(name) + "(";
        bool first = true;
        ((line += (first ? "" : ","), line += FormatArg(args), first = false), ...);
        Record(line + ")");
    }
    return !ShouldFail(name);
}

} // namespace kit::trace

// Opens every kit operation that can fail: a test may make it return -1.
#define KIT_ENTER(name, ...)                                                                       \
    if (!::kit::trace::Enter(name __VA_OPT__(, ) __VA_ARGS__))                                     \
    return -1
