/*
 * Runs the contacts' loading thread against a device whose platform log holds one call and checks
 * what that thread does for the call log. The fixture writes the call before a test starts the
 * load, so the thread has something to read. One test lets the load run through and looks at its
 * results. The other holds the thread in its tracker to look at the state midway, then releases it
 * and waits for its end.
 */
#include "ContactsStoreTest.h"

#include "support/BoundedWait.h"

#include "app/AppFolders.h"
#include "data/CallLogDatabase.h"
#include "platform/phone/CallLogRecords.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

class CallLogLoadingTest : public ContactsStoreTest {
protected:
    void SetUp() override
    {
        ContactsStoreTest::SetUp();
        SetAppFolder(kDataFolder, u"\\Data");
        CEOID record = 0;
        // The times are raw FILETIME values; the tests look at the number and not at when the call
        // took place.
        ASSERT_EQ(
            platform::WriteCallLogRecord(store(), {.start = 100, .end = 200, .number = u"5550101"}, record),
            DWORD(ERROR_SUCCESS));
    }
};

} // namespace

TEST_F(CallLogLoadingTest, TheLoadingThreadEndsWithTheCallLog)
{
    RecordingTracker tracker;

    Load(&tracker);

    EXPECT_TRUE(CallLogDatabase::IsLoaded());
    ASSERT_EQ(CallLogDatabase::Calls().size(), 1u);
    EXPECT_EQ(CallLogDatabase::Calls().begin()->get()->Number, u"5550101");
    // The load itself leaves a cache file behind; no test code saves one.
    EXPECT_TRUE(std::filesystem::exists(Host(u"\\Data\\qlcaldb.qdb")));
    EXPECT_TRUE(std::ranges::is_sorted(tracker.values));
    EXPECT_EQ(tracker.finished, 1);
    EXPECT_FALSE(CallLogDatabase::IsLoading());
}

TEST_F(CallLogLoadingTest, TheCallLogIsLoadingFromStartUntilTheThreadHasEnded)
{
    AddStoreContact({Text(0x84, u"Caller")});
    HeldTracker tracker;
    // Whatever fails, the thread is let go and has ended before the tracker
    // goes.
    struct Ending {
        HeldTracker& tracker;
        ~Ending()
        {
            tracker.Release();
            EXPECT_TRUE(AwaitCondition([] { return ContactsDatabase::LoadingThread() == 0; }));
        }
    } ending{tracker};
    EXPECT_FALSE(CallLogDatabase::IsLoading());

    ASSERT_TRUE(ContactsDatabase::Start(u"\\Data", ContactsDatabase::LoadForm::Whole, &tracker));
    // Loading must count from the moment Start returns, or a caller could take the history for
    // complete before the thread has got to it.
    EXPECT_TRUE(CallLogDatabase::IsLoading()) << "before the thread reached the call log";
    ASSERT_TRUE(AwaitCondition([&] { return tracker.Reached(); }));
    EXPECT_TRUE(CallLogDatabase::IsLoading());
    // Writing is refused while the history is still being read, and the same call succeeds below
    // once the thread has ended.
    EXPECT_FALSE(CallLogDatabase::WriteTodayFile(u"\\Data"));
    tracker.Release();
    ASSERT_TRUE(AwaitCondition([] { return ContactsDatabase::LoadingThread() == 0; }));

    EXPECT_FALSE(CallLogDatabase::IsLoading());
    EXPECT_TRUE(CallLogDatabase::IsLoaded());
    EXPECT_TRUE(CallLogDatabase::WriteTodayFile(u"\\Data"));
}
