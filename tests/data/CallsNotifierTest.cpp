#include "CallLogTest.h"

#include "data/CallsDbNotifier.h"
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
    DbChangeListener::DispatchAll(reinterpret_cast<CENOTIFICATION*>(lParam));
    return 0;
}

class CallsNotifierTest : public CallLogTest {
protected:
    void SetUp() override
    {
        CallLogTest::SetUp();
        const WNDCLASSW windowClass{.lpfnWndProc = MainWindowProcedure, .lpszClassName = u"CallsMain"};
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        window_ = CreateWindowExW(0, u"CallsMain", u"", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        ASSERT_NE(window_, 0u);
        first_.recordId = AddPlatformCall(first_);
        ASSERT_TRUE(CallLogDatabase::Init(nullptr));
        notifier_.Start(window_);
        ASSERT_NE(notifier_.database(), INVALID_HANDLE_VALUE);
    }
    void TearDown() override
    {
        notifier_.Close();
        DestroyWindow(window_);
        CallLogTest::TearDown();
    }

    // Applies every report the store has posted so far.
    void Pump()
    {
        MSG message{};
        while (PeekMessageW(&message, 0, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

    HWND window_ = 0;
    CallsDbNotifier notifier_;
    Call first_{CallKind::Incoming, u"5550101", -100, 20};
};

} // namespace

TEST_F(CallsNotifierTest, ACreatedRecordIsAddedAnnouncedAndSaved)
{
    RecordingListener listener;
    Call missed{CallKind::Missed, u"5550102", -10, 0};
    missed.recordId = AddPlatformCall(missed);

    Pump();

    EXPECT_THAT(listener.heard, ElementsAre("added 5550102"));
    EXPECT_THAT(Listed(), ElementsAre(missed, first_));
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
    ASSERT_TRUE(CallLogDatabase::Init(nullptr));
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
    ASSERT_EQ(store().WriteRecord(databases.front().oid, record, platform::CallLogProperties({})),
              DWORD(ERROR_SUCCESS));

    Pump();

    EXPECT_THAT(listener.heard, IsEmpty());
    EXPECT_EQ(CallLogDatabase::Calls().size(), 1u);
}
