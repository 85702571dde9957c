/*
 * Tests the device clock in its two modes. A real clock follows the host's time, may be set, and
 * ignores Advance; a virtual clock moves when Advance is called, so its waits end in a controlled
 * way. WaitUntil runs with the clock's own lock held and tests its predicate under it, so whatever
 * a predicate reads is changed under that lock and then announced with Notify.
 */
#include "platform/device/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

constexpr uint64_t kUnitsPerSecond = 10000000;
// 1 January 1970 counted in 100 ns units from 1601, so adding it moves Unix time onto the scale of
// SystemTime.
constexpr uint64_t kUnixEpoch = 116444736000000000ull;

// Cuts the time to whole seconds, so it can lag by almost one second; the comparisons allow five.
uint64_t HostNow()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpoch +
           uint64_t(std::chrono::duration_cast<std::chrono::seconds>(since).count()) * kUnitsPerSecond;
}

// The smaller is taken from the larger because an unsigned difference would wrap to a huge value.
uint64_t Distance(uint64_t a, uint64_t b)
{
    return a > b ? a - b : b - a;
}

} // namespace

TEST(RealClock, RunsOnTheHostClocks)
{
    platform::Clock clock(platform::ClockMode::Real, 0);
    EXPECT_LT(Distance(clock.SystemTime(), HostNow()), 5 * kUnitsPerSecond);
    EXPECT_LT(clock.Ticks(), 5000u);

    const uint64_t ticks = clock.Ticks();
    // A day back is far outside the five-second tolerance, so a SetSystemTime without effect would
    // show.
    const uint64_t past = HostNow() - 86400 * kUnitsPerSecond;
    clock.SetSystemTime(past);
    EXPECT_LT(Distance(clock.SystemTime(), past), 5 * kUnitsPerSecond);
    EXPECT_GE(clock.Ticks(), ticks) << "setting the time moved the ticks back";

    clock.Advance(3600 * 1000);
    // An hour would add 3,600,000 ticks; the limit of 5000 leaves room just for the time the test
    // itself takes.
    EXPECT_LT(clock.Ticks(), ticks + 5000) << "a real clock was advanced";
}

TEST(RealClock, StartsWithTheHostsOffsetFromUtc)
{
    platform::Clock clock(platform::ClockMode::Real, 0);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ASSERT_NE(localtime_r(&now, &local), nullptr);
    // tm_gmtoff is seconds east of UTC while Bias is minutes to add to reach UTC, hence the sign:
    // 7200 seconds east gives -120.
    EXPECT_EQ(clock.TimeZone().Bias, LONG(-local.tm_gmtoff / 60));
    EXPECT_EQ(clock.TimeZone().DaylightDate.wMonth, 0);
}

TEST(RealClock, WaitEndsAtOnceWhenReadyOrPastItsDeadline)
{
    platform::Clock clock(platform::ClockMode::Real, 0);
    std::unique_lock held(clock.lock());
    EXPECT_TRUE(clock.WaitUntil(held, platform::Clock::kNoDeadline, [] { return true; }));
    // The deadline is the present tick, so the wait gives up at once and returns the predicate's
    // false.
    EXPECT_FALSE(clock.WaitUntil(held, clock.Ticks(), [] { return false; }));
}

TEST(VirtualClock, ANotifyWakesTheWaitersOnItsChannelAndThoseThatNamedNone)
{
    platform::Clock clock(platform::ClockMode::Virtual, 0);
    // A channel is identified by address, so two variables with the same value are two channels.
    const int queue = 0;
    const int otherQueue = 0;
    bool ended = false;
    const auto waitOn = [&](platform::Clock::Channel channel) {
        return std::thread([&clock, &ended, channel] {
            std::unique_lock held(clock.lock());
            clock.WaitUntil(
                held, platform::Clock::kNoDeadline, [&] { return ended; }, channel);
        });
    };
    std::thread waiters[] = {waitOn(&queue), waitOn(&otherQueue), waitOn(platform::Clock::kAnyChannel)};
    ASSERT_TRUE(clock.AwaitWaiters(3));

    // The two are the waiter on this channel and the one on kAnyChannel. As ended is still false
    // they go back to waiting, which lets the next calls count them again.
    EXPECT_EQ(clock.Notify(&queue), 2u) << "the other queue's waiter slept on";
    EXPECT_EQ(clock.Notify(&otherQueue), 2u);
    EXPECT_EQ(clock.Notify(), 3u);

    {
        // Changed under the lock, so no waiter can test the old value and then fall asleep after
        // the Notify.
        std::lock_guard held(clock.lock());
        ended = true;
    }
    clock.Notify();
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(clock.Notify(), 0u);
}

TEST(VirtualClock, AWaitOnADescriptorEndsWhenItHasSomethingToReadAsWellAsWhenReadyOrDue)
{
    enum class End { Readable, Ready, Due };
    struct Case {
        End end;
        bool done;
        bool readable;
    };
    for (const Case c :
         {Case{End::Readable, false, true}, Case{End::Ready, true, false}, Case{End::Due, false, false}}) {
        SCOPED_TRACE(int(c.end));
        platform::Clock clock(platform::ClockMode::Virtual, 0);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        const int queue = 0;
        bool ready = false;
        // Both results start as the opposite of what is expected, so a pass proves the thread
        // wrote them.
        bool done = !c.done;
        bool readable = !c.readable;
        std::thread waiter([&] {
            std::unique_lock held(clock.lock());
            readable = false;
            done = clock.WaitUntil(
                held, 100, [&] { return ready; }, &queue, ends[0], &readable);
        });
        // The thread has to be blocked first, or Notify below would not find its one waiter.
        EXPECT_TRUE(clock.AwaitWaiterUntil(100));
        switch (c.end) {
        case End::Readable:
            EXPECT_EQ(::write(ends[1], "x", 1), 1);
            break;
        case End::Ready: {
            std::lock_guard held(clock.lock());
            ready = true;
        }
            EXPECT_EQ(clock.Notify(&queue), 1u);
            break;
        case End::Due:
            clock.Advance(100);
            break;
        }
        waiter.join();
        // The result is that of the predicate: a readable descriptor and a passed deadline both
        // give false, and the readable flag tells them apart.
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(readable, c.readable);
        ::close(ends[0]);
        ::close(ends[1]);
    }
}
