/*
 * Starts the messaging client and the browser through the Messaging functions and reads back what
 * they recorded with the device's messaging service. The fixture links both programs into the
 * device's Windows folder as tmail.exe and iexplore.exe. A test calls Messaging, waits in
 * AwaitRequests until enough requests are recorded, and checks them by position. Clients still
 * running are ended before the base fixture tears down.
 */
#include "app/SystemUtils.h"
#include "phone/Messaging.h"
#include "platform/base/errors.h"
#include "platform/device/MessagingService.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "support/BoundedThread.h"
#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"
#include "support/MovingClock.h"
#include "support/ProcessList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A device with its messaging client and browser installed, as
// scripts/make-device installs them.
class MessagingProgramsTest : public LinkedDeviceTest {
protected:
    void PrepareRoot() override
    {
        std::filesystem::create_directories(root_ / "Windows");
        std::filesystem::create_symlink(TOLVAR_MESSAGINGCLIENT, root_ / "Windows" / "tmail.exe");
        std::filesystem::create_symlink(TOLVAR_BROWSER, root_ / "Windows" / "iexplore.exe");
    }
    void TearDown() override
    {
        // A client in the background is the service's child and would
        // outlive it.
        for (const platform::ProcessRecord& process : Clients()) {
            if (!process.running)
                continue;
            const HANDLE running = OpenProcess(PROCESS_ALL_ACCESS, FALSE, process.id);
            TerminateProcess(running, 0);
            // TerminateProcess does not wait for the end, so the wait is made here; the base
            // teardown then starts with the client gone.
            EXPECT_TRUE(AwaitEnd(running));
            CloseHandle(running);
        }
        LinkedDeviceTest::TearDown();
    }
    // Matches the whole module path and keeps records of ended processes too, so a caller that
    // needs a live client checks running.
    std::vector<platform::ProcessRecord> Clients()
    {
        std::vector<platform::ProcessRecord> clients;
        for (const platform::ProcessRecord& process : ListedProcesses()) {
            if (process.modulePath == u"\\Windows\\tmail.exe")
                clients.push_back(process);
        }
        return clients;
    }
    // Once count requests are recorded.
    std::vector<platform::ComposeRequest> AwaitRequests(size_t count)
    {
        // On a timeout the last list read is still returned, so callers assert the size before
        // they index. A count of 0 is met by the first successful read.
        std::vector<platform::ComposeRequest> requests;
        EXPECT_TRUE(AwaitCondition([&] {
            return device().messaging().ComposeRequests(requests) == ERROR_SUCCESS &&
                   requests.size() >= count;
        }));
        return requests;
    }
};

} // namespace

TEST_F(MessagingProgramsTest, TheClientStartedInTheBackgroundKeepsRunningAndIsStartedOnce)
{
    CallMovingClock([] { Messaging::StartClientInBackground(); });
    EXPECT_TRUE(AwaitCondition([] { return SystemUtils::IsProcessRunning(u"TMAIL.EXE"); }));

    // Running, it is neither started again nor waited for: the clock stands.
    std::atomic<bool> done = false;
    BoundedThread again([&] {
        Messaging::StartClientInBackground();
        done = true;
    });
    again.Join();
    EXPECT_TRUE(done);
    // The list is not filtered on running, so a second client listed as ended would fail the size
    // check too.
    const auto clients = Clients();
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_TRUE(clients[0].running);
    EXPECT_EQ(clients[0].commandLine, u"-RunInBKG");
    EXPECT_TRUE(AwaitRequests(0).empty()) << "running in the background composes nothing";
}

TEST_F(MessagingProgramsTest, TheClientAndTheBrowserRecordWhatTheyAreAskedFor)
{
    // Spaces and punctuation go, a plus stays and each number gets a semicolon: "+49 (30) 123"
    // becomes "+4930123;" and "0171-555" becomes "0171555;", and both together replace %s.
    Messaging::ComposeSms({{u"Anna Berg", u"+49 (30) 123"}, {u"", u"0171-555"}}, u"Hi", u"tmail.exe",
                          u"-service \"SMS\" -to %s");
    auto requests = AwaitRequests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].source, u"tmail.exe");
    EXPECT_EQ(requests[0].account, u"SMS");
    EXPECT_EQ(requests[0].to, u"+4930123;0171555;");
    EXPECT_EQ(requests[0].commandLine, u"-service \"SMS\" -to +4930123;0171555;");

    Messaging::ComposeEmail(u"anna@example.org", u"", u"tmail.exe", u"mailto:%s");
    // Requests add up over the test: the mail is the second, at index 1, and the browser's page
    // the third.
    requests = AwaitRequests(2);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].to, u"anna@example.org");
    EXPECT_EQ(requests[1].commandLine, u"mailto:anna@example.org");

    Messaging::OpenBrowser(u"http://example.org/news");
    requests = AwaitRequests(3);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].source, u"iexplore.exe");
    EXPECT_EQ(requests[2].commandLine, u"http://example.org/news");
}
