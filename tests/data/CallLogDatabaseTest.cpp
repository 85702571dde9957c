#include "support/DeviceTest.h"

#include "data/CallLogDatabase.h"
#include "data/CallLogListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

class CallLogDatabaseTest : public DeviceTest {};

// Counts what it is told.
class CountingListener : public CallLogListener {
public:
    void OnCallsReloaded() override
    {
        ++reloads;
        if (onReload)
            onReload();
    }
    void OnCallAdded(const CallLogEntry&) override {}
    void OnCallDeleted(const CallLogEntry&) override {}

    int reloads = 0;
    std::function<void()> onReload;
};

// Writes down every value it reports.
class RecordingTracker : public ProgressTracker {
public:
    std::vector<DWORD> values;
    bool finished = false;

protected:
    void OnProgress(DWORD value) override { values.push_back(value); }
    void OnFinished() override { finished = true; }
};

} // namespace

TEST_F(CallLogDatabaseTest, TodayFileOfTheEmptyHistoryIsVersionTwoWithNoCalls)
{
    WriteHostFile(u"\\data\\qltcaldb.qdb", std::string(40, '\xFF'));

    EXPECT_TRUE(CallLogDatabase::WriteTodayFile(u"\\data"));

    EXPECT_EQ(ReadHostFile(u"\\data\\qltcaldb.qdb"), std::string("\x02\0\0\0\0\0\0\0", 8));
}

TEST_F(CallLogDatabaseTest, TodayFileInAMissingFolderFailsAndLeavesNothing)
{
    EXPECT_FALSE(CallLogDatabase::WriteTodayFile(u"\\nowhere"));

    EXPECT_FALSE(std::filesystem::exists(Host(u"\\nowhere")));
}

TEST_F(CallLogDatabaseTest, InitLoadsTheEmptyHistoryAndEndsItsProgressStep)
{
    RecordingTracker tracker;
    // The loading thread's last sub-step is the call log.
    tracker.BeginStep(ProgressStep(2));
    tracker.Advance();

    EXPECT_TRUE(CallLogDatabase::Init(&tracker));

    EXPECT_TRUE(CallLogDatabase::IsLoaded());
    EXPECT_FALSE(CallLogDatabase::IsLoading());
    ASSERT_FALSE(tracker.values.empty());
    EXPECT_EQ(tracker.values.back(), 1000u);
    EXPECT_FALSE(tracker.finished);
}

TEST_F(CallLogDatabaseTest, InitWithoutProgressLoads)
{
    EXPECT_TRUE(CallLogDatabase::Init(nullptr));
    EXPECT_TRUE(CallLogDatabase::IsLoaded());
    EXPECT_FALSE(CallLogDatabase::IsLoading());
}

TEST_F(CallLogDatabaseTest, ListenersHearOfAReloadOnlyOnceTheHistoryIsLoaded)
{
    // The loaded flag is process-wide, so the state before the first load is
    // seen in a fresh copy of the program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CountingListener listener;
            CallLogListener::NotifyReloaded();
            const bool quietBefore = listener.reloads == 0 && !CallLogDatabase::IsLoaded();
            CallLogDatabase::Init(nullptr);
            CallLogListener::NotifyReloaded();
            std::exit(quietBefore && listener.reloads == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(CallLogDatabaseTest, ListenersEnterAndLeaveTheRegistryWithTheirLives)
{
    const auto before = CallLogListener::Registry().size();
    {
        CountingListener first;
        auto second = std::make_unique<CountingListener>();
        EXPECT_TRUE(CallLogListener::Registry().contains(&first));
        EXPECT_TRUE(CallLogListener::Registry().contains(second.get()));
        second.reset();
        EXPECT_EQ(CallLogListener::Registry().size(), before + 1);
    }
    EXPECT_EQ(CallLogListener::Registry().size(), before);
}

TEST_F(CallLogDatabaseTest, AListenerDestroyedByAnotherDuringAReloadIsNotTold)
{
    ASSERT_TRUE(CallLogDatabase::Init(nullptr));
    auto first = std::make_unique<CountingListener>();
    auto second = std::make_unique<CountingListener>();
    int told = 0;
    // Whichever is told first destroys the other.
    first->onReload = [&] {
        ++told;
        second.reset();
    };
    second->onReload = [&] {
        ++told;
        first.reset();
    };

    CallLogListener::NotifyReloaded();

    EXPECT_EQ(told, 1);
    EXPECT_EQ(first == nullptr, second != nullptr);
}
