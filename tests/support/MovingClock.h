// Runs a call that waits on the device's virtual clock (sending through a
// store gives the messaging client it starts 100 ms) on a thread of its own,
// moving the clock on in small steps until the call returns; its result.
#pragma once

#include "platform/device/Clock.h"
#include "platform/device/Device.h"
#include "support/BoundedThread.h"
#include "support/BoundedWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <type_traits>

template <typename Call> auto CallMovingClock(Call&& call)
{
    using Result = decltype(call());
    std::atomic<bool> done = false;
    std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> result{};
    BoundedThread caller([&] {
        if constexpr (std::is_void_v<Result>)
            call();
        else
            result = call();
        done = true;
    });
    EXPECT_TRUE(AwaitCondition([&] {
        if (!done)
            platform::Device::Current().clock().Advance(10);
        return done.load();
    }));
    caller.Join();
    if constexpr (!std::is_void_v<Result>)
        return *result;
}
