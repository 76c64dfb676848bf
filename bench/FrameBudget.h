// What the whole-frame benchmarks print beside their figure: the frame's budget and a memory
// bandwidth reference, the time to copy one 800 x 600 frame of 32-bit pixels on this machine.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace bench {

inline double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Median milliseconds to copy an 800 x 600 frame between two buffers, each written once first.
inline double FrameCopyMs() {
    std::vector<uint32_t> from(800 * 600, 0xFF102030u), to(800 * 600, 0);
    std::vector<double> times;
    for (int i = 0; i < 301; ++i) {
        from[i] = static_cast<uint32_t>(i); // keeps the copies from being folded together
        auto start = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        if (to[i] != from[i]) {
            std::abort();
        }
    }
    return Median(times);
}

// Prints "<what>: <ms> ms (median of <n> frames), budget <b> ms, <k> frame copies" and the
// reference line.
inline void Report(const char* what, const std::vector<double>& frameMs, double budgetMs) {
    double ms = Median(frameMs), copy = FrameCopyMs();
    std::printf("%s: %.2f ms (median of %zu frames), budget %.1f ms, %.1f frame copies\n", what, ms,
                frameMs.size(), budgetMs, ms / copy);
    std::printf("frame copy (800 x 600 x 4 bytes, the memory bandwidth reference): %.3f ms, "
                "%.1f GB/s read and written\n",
                copy, 800.0 * 600 * 4 * 2 / copy / 1e6);
}

} // namespace bench
