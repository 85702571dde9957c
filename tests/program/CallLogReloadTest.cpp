/*
 * Follows the call log from the end of the first call to its loading. The phone application writes
 * the record and the frame is told of the end in OnCallsEnded, and either may come first: a record
 * already there is loaded at once, otherwise the frame polls on a timer for a limited number of
 * tries. A listener that counts reloads shows that a load is announced just once.
 */
#include "FrameTest.h"

#include "app/DbChangeListener.h"
#include "data/CallLogDatabase.h"
#include "data/CallLogListener.h"
#include "data/CallsDbNotifier.h"
#include "platform/device/PimService.h"
#include "platform/phone/CallLogRecords.h"

namespace {

// The tests only construct it and never pass it on, so the base class does the registering; it
// must exist before the call ends.
class ReloadListener : public CallLogListener {
public:
    void OnCallsReloaded() override { ++reloads; }
    void OnCallAdded(const CallLogEntry&) override {}
    void OnCallDeleted(const CallLogEntry&) override {}

    int reloads = 0;
};

class CallLogReloadTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        MakeFrame();
        // The listeners are given the frame's window, so they start after it is made and are
        // closed before the base class takes it down.
        DbChangeListener::StartAll(frame().window());
    }
    void TearDown() override
    {
        DbChangeListener::CloseAll();
        FrameTest::TearDown();
    }

    // A call that comes, is answered and ends, leaving its record as the
    // phone application does.
    void CallEnds()
    {
        const DWORD call = PlaceIncomingCall();
        AnswerCall(call);
        ASSERT_TRUE(frame().CheckCallStarted());
        EndCall(call);
        // Written before OnCallsEnded, so the log is found at the first look; the tests of the
        // wait leave this out or do it later.
        WriteRecord();
        frame().OnCallsEnded();
    }

    void WriteRecord()
    {
        CEOID record = 0;
        ASSERT_EQ(
            platform::WriteCallLogRecord(
                *device().sharedPim(),
                {.start = 100, .end = 200, .flags = platform::kCallLogIncomingFlags, .number = u"5550100"},
                record),
            DWORD(ERROR_SUCCESS));
    }
};

} // namespace

TEST_F(CallLogReloadTest, TheFirstCallLoadsTheLogOpensTheNotifierAndTellsTheListeners)
{
    ReloadListener listener;
    ASSERT_EQ(CallsDbNotifier::Global().database(), INVALID_HANDLE_VALUE) << "no call log yet";

    CallEnds();

    EXPECT_TRUE(CallLogDatabase::IsLoaded());
    EXPECT_EQ(CallLogDatabase::Calls().size(), 1u);
    EXPECT_NE(CallsDbNotifier::Global().database(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(listener.reloads, 1);
}

TEST_F(CallLogReloadTest, NoReloadWhileTheContactsLoadingRuns)
{
    ReloadListener listener;
    CallLogDatabase::SetLoaderRunning(true);

    CallEnds();

    // The flag is shared by the whole process, so it is cleared before the checks and cannot hold
    // back loading in a later test.
    CallLogDatabase::SetLoaderRunning(false);
    EXPECT_FALSE(CallLogDatabase::IsLoaded());
    EXPECT_EQ(listener.reloads, 0);
}

TEST_F(CallLogReloadTest, ARecordWrittenAfterTheProgramSawTheFirstCallEndIsLoadedStill)
{
    ReloadListener listener;
    const DWORD call = PlaceIncomingCall();
    AnswerCall(call);
    ASSERT_TRUE(frame().CheckCallStarted());
    EndCall(call);
    frame().OnCallsEnded();
    ASSERT_FALSE(CallLogDatabase::IsLoaded()) << "the log holds no call yet";

    // The phone application, slower than the program, writes the record.
    WriteRecord();
    // A single period is enough: the first tick after the record appears must load the log and
    // stop the timer.
    Run(FrameWindow::kCallLogWaitPeriodMs);

    EXPECT_TRUE(CallLogDatabase::IsLoaded());
    EXPECT_EQ(CallLogDatabase::Calls().size(), 1u);
    EXPECT_NE(CallsDbNotifier::Global().database(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(listener.reloads, 1);
    EXPECT_EQ(frame().callLogTimer(), 0u) << "the wait is over";
}

TEST_F(CallLogReloadTest, TheWaitForTheFirstRecordEnds)
{
    const DWORD call = PlaceIncomingCall();
    AnswerCall(call);
    ASSERT_TRUE(frame().CheckCallStarted());
    EndCall(call);
    frame().OnCallsEnded();
    ASSERT_NE(frame().callLogTimer(), 0u);

    // Counts from 1 and so runs one try fewer than the limit: with a limit of 5 that would be 4
    // periods, and the Run after the loop is the fifth and last.
    for (uint32_t tick = 1; tick < FrameWindow::kCallLogWaitTries; ++tick)
        Run(FrameWindow::kCallLogWaitPeriodMs);
    EXPECT_NE(frame().callLogTimer(), 0u) << "still waiting before the last try";
    Run(FrameWindow::kCallLogWaitPeriodMs);

    EXPECT_EQ(frame().callLogTimer(), 0u);
    EXPECT_FALSE(CallLogDatabase::IsLoaded());
}
