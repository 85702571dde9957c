/*
 * Checks how changes in the platform's call log reach the program's history while it runs. The
 * store posts its reports to a window, whose procedure passes them to the database listeners;
 * nothing is applied until a test pumps the messages. One fixture starts with a call in the log,
 * so the notifier can open the log's database at once. The other starts with an empty log, where
 * the notifier watches for the first record and loads the history when it comes. Tests write to
 * the store, pump, and compare the list, the announcements and the cache file.
 */
#include "CallLogTest.h"

#include "data/CallsDbNotifier.h"
#include "data/ContactsDatabase.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Hands every report to the store's listeners, as the main window does.
LRESULT MainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_DBNOTIFICATION)
        return DefWindowProcW(window, message, wParam, lParam);
    // The report travels as a pointer in lParam. The dispatch runs inside DispatchMessageW, so its
    // effects are complete when Pump returns.
    DbChangeListener::DispatchAll(reinterpret_cast<CENOTIFICATION*>(lParam));
    return 0;
}

// A notifier on a window that stands for the main window.
class CallsNotifierWindowTest : public CallLogTest {
protected:
    void SetUp() override
    {
        CallLogTest::SetUp();
        const WNDCLASSW windowClass{.lpfnWndProc = MainWindowProcedure, .lpszClassName = u"CallsMain"};
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        window_ = CreateWindowExW(0, u"CallsMain", u"", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        ASSERT_NE(window_, 0u);
    }
    void TearDown() override
    {
        // The notifier is closed while its window still exists, since that window is where its
        // reports go.
        notifier_.Close();
        DestroyWindow(window_);
        CallLogTest::TearDown();
    }

    // Applies every report the store has posted so far.
    void Pump()
    {
        MSG message{};
        // Window 0 takes the messages of all this thread's windows, and PeekMessageW returns at
        // once when none is left, so this ends with the queue instead of waiting for more.
        while (PeekMessageW(&message, 0, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

    HWND window_ = 0;
    CallsDbNotifier notifier_;
};

// The program started with one call in the platform's log.
class CallsNotifierTest : public CallsNotifierWindowTest {
protected:
    void SetUp() override
    {
        CallsNotifierWindowTest::SetUp();
        // The order matters: with a call in the log Init succeeds, and the notifier then finds a
        // log to open. The record is written before the notifier starts, so it belongs to the
        // loaded history and is not news.
        first_.recordId = AddPlatformCall(first_);
        ASSERT_TRUE(CallLogDatabase::Init(nullptr));
        notifier_.Start(window_);
        ASSERT_NE(notifier_.database(), INVALID_HANDLE_VALUE);
    }

    // 100 s before kNow, older than the calls the tests add, so it stays last in the list.
    Call first_{CallKind::Incoming, u"5550101", -100, 20};
};

// The program started while the platform's log held no call, and its
// contacts' first load has ended.
class EmptyCallLogNotifierTest : public CallsNotifierWindowTest {
protected:
    void SetUp() override
    {
        CallsNotifierWindowTest::SetUp();
        // Ready means the contacts' first load is over; until then the notifier leaves a first
        // record to that load. It is set before Init and Start so that the tests begin in the
        // later state.
        ContactsDatabase::SetReady(true);
        // With no call in the log there is no history to load, so Init returns false and the
        // notifier gets no database handle.
        ASSERT_FALSE(CallLogDatabase::Init(nullptr));
        notifier_.Start(window_);
        ASSERT_EQ(notifier_.database(), INVALID_HANDLE_VALUE);
    }
};

} // namespace

TEST_F(CallsNotifierTest, ACreatedRecordIsAddedAnnouncedAndSaved)
{
    RecordingListener listener;
    Call missed{CallKind::Missed, u"5550102", -10, 0};
    // The id is needed for the comparison below, as the added entry must carry the record it came
    // from.
    missed.recordId = AddPlatformCall(missed);

    Pump();

    EXPECT_THAT(listener.heard, ElementsAre("added 5550102"));
    EXPECT_THAT(Listed(), ElementsAre(missed, first_));
    // The handling of the report saves the file too. The new call comes first in the list but last
    // in the file.
    EXPECT_EQ(Cache(), CacheFile({first_, missed}));
}

TEST_F(CallsNotifierTest, ARecordThePlatformDropsKeepsItsCallWithoutARecordId)
{
    RecordingListener listener;
    const std::string before = Cache();
    ASSERT_EQ(store().DeleteRecord(first_.recordId), DWORD(ERROR_SUCCESS));

    Pump();

    Call kept = first_;
    kept.recordId = 0;
    // The platform's log may drop records the program still keeps, so the call stays and just
    // loses its link. The file does not change, because it stores no record ids.
    EXPECT_THAT(Listed(), ElementsAre(kept));
    EXPECT_THAT(listener.heard, IsEmpty());
    EXPECT_EQ(Cache(), before);

    ASSERT_TRUE(CallLogDatabase::DeleteCall(ListedEntry(u"5550101")));
    EXPECT_THAT(listener.heard, ElementsAre("deleted 5550101")) << "a later deletion takes it from the list";
}

TEST_F(CallsNotifierTest, AChangedRecordChangesNothing)
{
    RecordingListener listener;
    CEOID record = first_.recordId;
    // Passing an existing record id changes that record; ids of 0, as in other tests, create a new
    // one. The list keeps the old number afterwards.
    ASSERT_EQ(store().WriteRecord(0, record, {{.id = platform::kCallLogNumberProperty, .text = u"5550199"}}),
              DWORD(ERROR_SUCCESS));

    Pump();

    EXPECT_THAT(Listed(), ElementsAre(first_));
    EXPECT_THAT(listener.heard, IsEmpty());
}

TEST_F(CallsNotifierTest, ACallTheReloadAlreadyReadIsNotAddedAgain)
{
    Call missed{CallKind::Missed, u"5550102", -10, 0};
    missed.recordId = AddPlatformCall(missed);
    // The report of the new record is still queued while Init reads the same record from the log.
    // When the pump delivers it, the record id is already in the history and the call must not
    // appear twice.
    ASSERT_TRUE(CallLogDatabase::Init(nullptr));
    // Created after the load, so what it hears can come from the pump alone.
    RecordingListener listener;

    Pump();

    EXPECT_THAT(Listed(), ElementsAre(missed, first_));
    EXPECT_THAT(listener.heard, IsEmpty());
}

TEST_F(CallsNotifierTest, ReportsOfOtherDatabasesAreLeftAlone)
{
    RecordingListener listener;
    CEOID record = 0;
    std::vector<platform::PimDatabase> databases;
    ASSERT_EQ(store().Databases(databases), DWORD(ERROR_SUCCESS));
    // The record has the properties of a call, so the database it was written to is what sets it
    // apart.
    ASSERT_EQ(store().WriteRecord(databases.front().oid, record, platform::CallLogProperties({})),
              DWORD(ERROR_SUCCESS));

    Pump();

    EXPECT_THAT(listener.heard, IsEmpty());
    EXPECT_EQ(CallLogDatabase::Calls().size(), 1u);
}

TEST_F(EmptyCallLogNotifierTest, TheLogsFirstRecordLoadsTheHistoryAtOnceAndTheLogIsFollowedFromThen)
{
    RecordingListener listener;
    // The log cannot be followed yet, so the notifier keeps watches in its place; the count drops
    // to 0 once the log is open.
    ASSERT_GT(notifier_.logWatches(), 0u);

    // The first record of another database that was empty is no call.
    std::vector<platform::PimDatabase> databases;
    ASSERT_EQ(store().Databases(databases), DWORD(ERROR_SUCCESS));
    CEOID other = 0;
    ASSERT_EQ(store().WriteRecord(databases.front().oid, other,
                                  {{.id = platform::kCallLogNumberProperty, .text = u"not a call"}}),
              DWORD(ERROR_SUCCESS));
    Pump();
    // The record carries a call's number property but lies in another database, so it must neither
    // load the history nor end the watch.
    EXPECT_FALSE(CallLogDatabase::IsLoaded());
    EXPECT_THAT(listener.heard, IsEmpty());

    // A tool, not a call that ends, writes the log's first record.
    Call missed{CallKind::Missed, u"5550102", -10, 0};
    missed.recordId = AddPlatformCall(missed);
    Pump();
    // The first record is announced as a reload and not as an added call, because the whole
    // history is read at that point.
    EXPECT_THAT(listener.heard, ElementsAre("reloaded"));
    EXPECT_THAT(Listed(), ElementsAre(missed));
    EXPECT_NE(notifier_.database(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(notifier_.logWatches(), 0u) << "the other databases are watched no more";

    Call incoming{CallKind::Incoming, u"5550103", -5, 3};
    incoming.recordId = AddPlatformCall(incoming);
    Pump();
    // From here on the log is followed directly, and a new record brings a single addition instead
    // of another reload.
    EXPECT_THAT(listener.heard, ElementsAre("reloaded", "added 5550103"));
    EXPECT_THAT(Listed(), ElementsAre(incoming, missed));
}

TEST_F(EmptyCallLogNotifierTest, BeforeTheContactsFirstLoadTheLogIsLeftToThatLoad)
{
    // Undoes what the fixture set, as if the contacts were still loading. The watches were already
    // in place and stay there, so a report arriving now is passed over without ending them.
    ContactsDatabase::SetReady(false);
    RecordingListener listener;
    AddPlatformCall({CallKind::Missed, u"5550102", -10, 0});
    Pump();
    EXPECT_FALSE(CallLogDatabase::IsLoaded());
    EXPECT_THAT(listener.heard, IsEmpty());
    EXPECT_GT(notifier_.logWatches(), 0u);
}

TEST_F(EmptyCallLogNotifierTest, ClosingEndsTheWatchForTheLog)
{
    ASSERT_GT(notifier_.logWatches(), 0u);
    // TearDown closes the notifier again, so closing twice has to work.
    notifier_.Close();
    EXPECT_EQ(notifier_.logWatches(), 0u);

    RecordingListener listener;
    AddPlatformCall({CallKind::Missed, u"5550102", -10, 0});
    Pump();
    EXPECT_FALSE(CallLogDatabase::IsLoaded());
    EXPECT_THAT(listener.heard, IsEmpty());
}
