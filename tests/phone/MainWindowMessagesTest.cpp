/*
 * Checks the main-window messages inside one process, with the test's thread owning the windows.
 * The window procedure records the program's own messages in a static list, which the tests
 * compare after a call. Sent messages are in the list when the call returns, while posted ones
 * wait in the thread's queue until DispatchPosted runs. The tests for a missing window put the
 * call on a second thread and move the virtual clock, because the call waits after starting the
 * program.
 */
#include "support/DeviceTest.h"
#include "support/ProcessList.h"

#include "companion/MainWindowIdentity.h"
#include "phone/MainWindowMessages.h"
#include "phone/ShellIntegration.h"
#include "platform/device/Clock.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/kernel/process.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

using platform::ProcessRecord;

// The test's thread stands for the program: it may hold the main window,
// and another window that has the foreground before a call.
class MainWindowMessagesTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // The list is static and outlives each fixture object, so without this a test would see
        // the messages of the one before.
        received_.clear();
        for (LPCWSTR name : {u"QLTolvar", u"Other"}) {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = Record;
            windowClass.lpszClassName = name;
            ASSERT_NE(RegisterClassW(&windowClass), 0);
        }
        other_ = CreateWindowExW(0, u"Other", u"Other", WS_VISIBLE, 0, 0, 10, 10, 0, 0, 0, nullptr);
        // With another window in front, a test can tell whether a call brought the main window
        // forward or left things alone.
        ASSERT_TRUE(SetForegroundWindow(other_));
    }

    HWND CreateMainWindow()
    {
        return CreateWindowExW(0, u"QLTolvar", u"Tolvar", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    }

    struct Received {
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Received&) const = default;
    };
    // Static because a window procedure is a plain function and has no fixture object to write to.
    static inline std::vector<Received> received_;

    static LRESULT Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Creating and activating a window also sends system messages through here. Keeping just
        // the program's range lets the tests compare the whole list exactly.
        if (message >= kMainWindowMessageFirst && message <= kMainWindowMessageLast)
            received_.push_back({window, message, wParam, lParam});
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // A window filter of 0 takes messages for all windows of the calling thread, so it must run on
    // the thread that made them.
    static void DispatchPosted()
    {
        MSG message;
        while (PeekMessageW(&message, 0, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

    // Leaves out the test process by its id, since its path can equal the program's. Programs that
    // have ended stay in the list, so it counts starts and not running programs.
    std::vector<ProcessRecord> Started()
    {
        auto list = ListedProcesses();
        std::erase_if(list, [](const ProcessRecord& record) { return record.id == GetCurrentProcessId(); });
        return list;
    }

    HWND other_ = 0;
};

TEST_F(MainWindowMessagesTest, ActivatingSendsThePageMessageAndBringsTheWindowForward)
{
    const HWND main = CreateMainWindow();
    ActivateMainWindow(kPhoneKeyPageOffset, MessageDelivery::Send);
    EXPECT_EQ(received_, (std::vector<Received>{{main, kMainWindowOpenPage + kPhoneKeyPageOffset, 0, 0}}))
        << "sent: there before the call returns";
    EXPECT_EQ(GetForegroundWindow(), main);
    EXPECT_TRUE(Started().empty());
}

TEST_F(MainWindowMessagesTest, PostedMessagesArriveThroughTheQueue)
{
    const HWND main = CreateMainWindow();
    ActivateMainWindow(kCallLogPageOffset, MessageDelivery::Post);
    PostToMainWindow(kMessageRedraw, MessageDelivery::Post);
    SendToMainWindow(kMessageReminderCount, 1, 7, MessageDelivery::Post);
    // Still empty although three messages were posted: nothing reaches the window procedure before
    // the queue is dispatched. The list after that also proves the order of posting.
    EXPECT_TRUE(received_.empty());
    DispatchPosted();
    EXPECT_EQ(received_, (std::vector<Received>{{main, kMainWindowOpenPage + kCallLogPageOffset, 0, 0},
                                                {main, kMessageRedraw, 0, 0},
                                                {main, kMessageReminderCount, 1, 7}}));
    // Sending bypasses the queue, so this one is recorded without another dispatch.
    SendToMainWindow(kMessageSetReminder, 2, 3, MessageDelivery::Send);
    EXPECT_EQ(received_.back(), (Received{main, kMessageSetReminder, 2, 3}));
}

TEST_F(MainWindowMessagesTest, WithoutAWindowOrAStoredFolderTheMessageIsDropped)
{
    ActivateMainWindow(kPhoneKeyPageOffset, MessageDelivery::Send);
    SendToMainWindow(kMessageReminderCount, 0, 0, MessageDelivery::Post);
    // With no stored folder there is nothing to start, so the lookup answers 0 at once and needs
    // no clock movement.
    EXPECT_EQ(FindOrStartMainWindow(), 0u);
    EXPECT_TRUE(Started().empty());
    EXPECT_EQ(GetForegroundWindow(), other_);
}

TEST_F(MainWindowMessagesTest, AMissingWindowStartsTheProgramOnceAndIsLookedForAgain)
{
    ASSERT_TRUE(SaveAppPath(u"\\Program Files\\Tolvar"));
    std::atomic<bool> done = false;
    std::thread caller([&] {
        ActivateMainWindow(kPhoneKeyPageOffset, MessageDelivery::Send);
        done = true;
    });
    // The program here has no host program and ends at once; the caller
    // then gives it time to make its window.
    ASSERT_TRUE(device().clock().AwaitWaiters(1));
    // The other thread is inside its wait here. This lookup returns without waiting and without a
    // second start, which the count of 1 below confirms.
    EXPECT_EQ(FindOrStartMainWindow(), 0u) << "a lookup meanwhile only looks";
    const auto started = Started();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].modulePath, u"\\Program Files\\Tolvar\\Tolvar.exe");
    EXPECT_EQ(started[0].commandLine, u"");
    EXPECT_FALSE(done);
    // Ends the caller's wait. It looks once more, finds no window and gives up, so neither the
    // foreground nor the recorded list changes.
    AdvanceClock(500);
    caller.join();
    EXPECT_EQ(Started().size(), 1u) << "the second look starts nothing";
    EXPECT_EQ(GetForegroundWindow(), other_);
    EXPECT_TRUE(received_.empty());
}

TEST_F(MainWindowMessagesTest, AWindowMadeWhileTheProgramStartsIsFound)
{
    ASSERT_TRUE(SaveAppPath(u"\\Program Files\\Tolvar"));
    std::atomic<HWND> found = 0;
    // The thread only looks the window up. A message sent to a window of the test's thread would
    // have to wait for that thread, which sits in join.
    std::thread caller([&] { found = FindOrStartMainWindow(); });
    ASSERT_TRUE(device().clock().AwaitWaiters(1));
    // Made after the start and before the wait ends, so only the caller's second look can find it.
    const HWND main = CreateMainWindow();
    AdvanceClock(500);
    caller.join();
    EXPECT_EQ(found, main);
    EXPECT_EQ(FindOrStartMainWindow(), main) << "the start is over, and the next lookup finds the window";
}

TEST_F(MainWindowMessagesTest, TheLauncherStartsWithItsTimeoutOrNoCommandLine)
{
    struct Row {
        const char* name;
        DWORD milliseconds;
        std::u16string commandLine;
    };
    // A time-out of 0 gives an empty command line, not "-timeout 0".
    const Row rows[] = {
        {"after a failure", 3000, u"-timeout 3000"},
        {"no time-out", 0, u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RunHelperWithTimeout(row.milliseconds);
        const auto started = Started();
        ASSERT_FALSE(started.empty());
        // Records of earlier rows stay in the list, so the newest one at the back belongs to this
        // row.
        EXPECT_EQ(started.back().modulePath, u"\\Windows\\TolvarNotify.exe");
        EXPECT_EQ(started.back().commandLine, row.commandLine);
    }
}

} // namespace
