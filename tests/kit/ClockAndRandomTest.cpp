/*
 * Checks the headless kit's virtual clock and its random numbers. Time moves only through waits
 * and explicit advances, wraps to zero at 2^31 milliseconds, and each wait is reported to a hook.
 * Random values stay within 0 to max and repeat for the same start time.
 */
#include "HeadlessKit.h"

#include <climits>
#include <vector>

using ClockTest = HeadlessKit;

TEST_F(ClockTest, VirtualClockAdvancesOnlyByWaits) {
    // SetUp starts the kit at 1000 ms, so the clock reads that before any wait.
    EXPECT_EQ(GetElapsedMilliseconds(), 1000);
    WaitMilliseconds(33);
    EXPECT_EQ(GetElapsedMilliseconds(), 1033);
    WaitMilliseconds(0);
    WaitMilliseconds(-5); // a negative wait is no wait
    EXPECT_EQ(GetElapsedMilliseconds(), 1033);
    kit::headless::AdvanceClock(7);
    EXPECT_EQ(GetElapsedMilliseconds(), 1040);
}

TEST_F(ClockTest, CounterWrapsAtTwoToThe31) {
    Stop();
    Start(0x7FFFFFF0u);
    EXPECT_EQ(GetElapsedMilliseconds(), 0x7FFFFFF0);
    // 0x7FFFFFF0 + 0x10 is 0x80000000, which reads as 0, so the counter runs modulo 2^31.
    WaitMilliseconds(0x10);
    EXPECT_EQ(GetElapsedMilliseconds(), 0);
    WaitMilliseconds(5);
    EXPECT_EQ(GetElapsedMilliseconds(), 5);
}

TEST_F(ClockTest, WaitHookSeesEveryWait) {
    std::vector<int> waits;
    kit::headless::OnWait([&](int ms) { waits.push_back(ms); });
    WaitMilliseconds(33);
    WaitMilliseconds(1);
    EXPECT_EQ(waits, (std::vector<int>{33, 1}));
}

using RandomTest = HeadlessKit;

TEST_F(RandomTest, StaysWithinZeroToMaxInclusive) {
    for (int max : {0, 1, 2, 5, 100, 5000, INT_MAX}) {
        bool sawMax = max > 100; // only small ranges are expected to reach their ends
        bool sawZero = max > 100;
        for (int i = 0; i < 2000; ++i) {
            int r = GetRandomUpTo(max);
            ASSERT_GE(r, 0) << max;
            ASSERT_LE(r, max) << max;
            sawMax |= r == max;
            sawZero |= r == 0;
        }
        EXPECT_TRUE(sawMax && sawZero) << max;
    }
    // A negative max gives 0.
    EXPECT_EQ(GetRandomUpTo(-3), 0);
}

TEST_F(RandomTest, RepeatsForTheSameStartTime) {
    auto draw = [] {
        std::vector<int> v;
        for (int i = 0; i < 50; ++i) {
            v.push_back(GetRandomUpTo(1000));
        }
        return v;
    };
    auto first = draw();
    Stop();
    Start(1000);
    EXPECT_EQ(draw(), first);
    Stop();
    Start(1001);
    // A start one millisecond later gives another sequence, so the start time seeds the draws.
    EXPECT_NE(draw(), first);
}
