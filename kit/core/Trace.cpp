/*
 * Holds the call tracing that tests steer: names to fail, a set number of times or for ever, names
 * to record, and the recorded lines. gActive sums up whether any of it is on, and Refresh
 * recomputes it after each change, so a traced call can test one flag first.
 */
#include "core/Trace.h"

#include "headless.h"
#include "kit.h"

#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace kit::trace {

bool gActive = false;

namespace {
// These live for ever, like the kit's state (see State): a release at exit is traced too.
struct Failure {
    int remaining; // -1: for ever
};
std::map<std::string, Failure>& Failures() {
    static auto& m = *new std::map<std::string, Failure>;
    return m;
}
std::set<std::string>& Recorded() {
    static auto& s = *new std::set<std::string>;
    return s;
}
bool& RecordAll() {
    static bool all = false;
    return all;
}
std::vector<std::string>& Log() {
    static auto& v = *new std::vector<std::string>;
    return v;
}
void Refresh() {
    gActive = !Failures().empty() || !Recorded().empty() || RecordAll();
}
} // namespace

bool ShouldFail(const char* name) {
    auto it = Failures().find(name);
    if (it == Failures().end()) {
        return false;
    }
    // A count of -1 never reaches zero, so the name fails for ever; with 2, the first call leaves
    // 1 and the second erases the entry, and both fail.
    if (it->second.remaining > 0 && --it->second.remaining == 0) {
        Failures().erase(it);
        Refresh();
    }
    return true;
}

bool IsRecorded(const char* name) {
    return RecordAll() || Recorded().count(name) != 0;
}

void Record(std::string line) {
    Log().push_back(std::move(line));
}

namespace {
// Built by appending: gcc 12 warns wrongly (-Wrestrict) on "\"" + std::string.
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    out += s;
    out += '"';
    return out;
}
} // namespace

std::string FormatArg(const char16_t* s) {
    return s ? Quoted(ToUtf8(s)) : "null";
}
std::string FormatArg(const char* s) {
    return s ? Quoted(s) : "null";
}
std::string FormatArg(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

} // namespace kit::trace

namespace kit::headless {

void FailCall(const std::string& name, int times) {
    // A count of zero or less means fail for ever; a second call for the same name replaces its
    // count.
    kit::trace::Failures()[name] = {times <= 0 ? -1 : times};
    kit::trace::Refresh();
}

void ClearFailures() {
    kit::trace::Failures().clear();
    kit::trace::Refresh();
}

void RecordCalls(const std::vector<std::string>& names) {
    for (const auto& n : names) {
        // "*" records every name until StopRecording.
        if (n == "*") {
            kit::trace::RecordAll() = true;
        } else {
            kit::trace::Recorded().insert(n);
        }
    }
    kit::trace::Refresh();
}

void StopRecording() {
    kit::trace::Recorded().clear();
    kit::trace::RecordAll() = false;
    kit::trace::Refresh();
}

std::vector<std::string> TakeCallLog() {
    std::vector<std::string> out;
    out.swap(kit::trace::Log());
    return out;
}

} // namespace kit::headless
