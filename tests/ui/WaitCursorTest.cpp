#include "support/DeviceTest.h"

#include "platform/device/InputService.h"
#include "platform/windows/DeviceCursor.h"
#include "platform/windows/cursor.h"
#include "ui/WaitCursor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using platform::CursorShape;

// The arrow shows before each test, so that what WaitCursor restores can be
// told from no cursor at all.
class WaitCursorTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        arrow_ = LoadCursorW(0, IDC_ARROW);
        ASSERT_NE(arrow_, 0u);
        SetCursor(arrow_);
    }

    CursorShape Shown() { return device().input().Cursor(); }

    // The first Begin waits 100 ms on the device clock: it runs on a thread
    // of its own while the test moves the clock.
    void BeginAndWait()
    {
        std::atomic<bool> returned = false;
        std::thread worker([&] {
            WaitCursor::Begin();
            returned = true;
        });
        ASSERT_TRUE(device().clock().AwaitWaiters(1));
        // The cursor is on the screen before the wait starts.
        EXPECT_EQ(Shown(), CursorShape::Wait);
        AdvanceClock(99);
        EXPECT_FALSE(returned);
        AdvanceClock(1);
        worker.join();
        EXPECT_TRUE(returned);
    }

    HCURSOR arrow_ = 0;
};

TEST_F(WaitCursorTest, TheWaitCursorShowsUntilTheBalancingEnd)
{
    BeginAndWait();
    EXPECT_EQ(WaitCursor::depth(), 1);

    // A nested Begin neither sets the cursor again nor waits.
    auto nested = std::async(std::launch::async, [] { WaitCursor::Begin(); });
    if (nested.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        AdvanceClock(100);
        FAIL() << "a nested Begin waited";
    }
    EXPECT_EQ(WaitCursor::depth(), 2);

    WaitCursor::End();
    EXPECT_EQ(Shown(), CursorShape::Wait);
    EXPECT_EQ(WaitCursor::depth(), 1);

    WaitCursor::End();
    EXPECT_EQ(Shown(), CursorShape::Arrow);
    EXPECT_EQ(WaitCursor::depth(), 0);
}

TEST_F(WaitCursorTest, AnEndWithoutABeginLeavesTheCountAtZero)
{
    BeginAndWait();
    WaitCursor::End();
    WaitCursor::End();
    EXPECT_EQ(WaitCursor::depth(), 0);
    // The saved cursor was forgotten: the extra End shows none.
    EXPECT_EQ(Shown(), CursorShape::None);

    // Counting starts again from 0, and the cursor shown last comes back.
    SetCursor(arrow_);
    BeginAndWait();
    WaitCursor::End();
    EXPECT_EQ(Shown(), CursorShape::Arrow);
    EXPECT_EQ(WaitCursor::depth(), 0);
}

} // namespace
