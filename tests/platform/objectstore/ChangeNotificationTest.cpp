/*
 * Checks the reports a database of the store posts to a window when its records change. Watch
 * opens a database with a request that names the window, changes made through the volume or the
 * handle post messages, and Take drains them, copies each report into a Heard and frees it. The
 * request is kept in the fixture because freeing a report needs it as well. A report's way
 * therefore begins with an open handle and ends with CeFreeNotification.
 */
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/device/PimService.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/files/files.h"
#include "platform/objectstore/objectstore.h"
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::PimProperties;

// The parts of a report worth comparing, copied out so that they outlive the report itself.
struct Heard {
    UINT type;
    CEOID oid;
    CEOID parent;
    DWORD parameter;
    bool operator==(const Heard&) const = default;
};

class ChangeNotificationTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // DefWindowProcW is enough for the class: the tests take the reports from the message
        // queue and never dispatch them.
        const WNDCLASSW windowClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = u"StoreWatcher"};
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        window_ = CreateWindowExW(0, u"StoreWatcher", u"", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        ASSERT_NE(window_, 0u);
        // Fills guid_, by which Watch names the volume; the file must exist already, as
        // OPEN_EXISTING creates none.
        ASSERT_TRUE(CeMountDBVolEx(&guid_, u"\\pim.vol", nullptr, OPEN_EXISTING));
    }
    void TearDown() override
    {
        // The result is not checked, since one test has destroyed the window by then.
        DestroyWindow(window_);
        DeviceTest::TearDown();
    }

    platform::PimService& volume() { return *device().sharedPim(); }
    CEOID NewDatabase(std::u16string_view name)
    {
        CEOID database = 0;
        EXPECT_EQ(volume().CreateDatabase(name, 0x999, database), DWORD(ERROR_SUCCESS));
        return database;
    }
    HANDLE Watch(CEOID database, DWORD parameter)
    {
        // The parameter comes back unchanged in each report, so a test can tell which request a
        // report answers.
        request_ = {.dwSize = CENOTIFYREQUEST_SIZE,
                    .hwnd = window_,
                    .dwFlags = CEDB_EXNOTIFICATION,
                    .hHeap = 0,
                    .dwParam = parameter};
        // The id given picks the database, so the name stays null.
        return CeOpenDatabaseInSession(0, &guid_, &database, nullptr, nullptr, 0, &request_);
    }
    // What reached the window, each report freed.
    std::vector<Heard> Take()
    {
        std::vector<Heard> heard;
        MSG message{};
        // The filter admits WM_DBNOTIFICATION alone and leaves other messages of the window in the
        // queue.
        while (PeekMessageW(&message, window_, WM_DBNOTIFICATION, WM_DBNOTIFICATION, PM_REMOVE)) {
            auto* notification = reinterpret_cast<CENOTIFICATION*>(message.lParam);
            // The fields are copied before the report is freed on the next line, after which the
            // pointer must not be used.
            heard.push_back(
                {notification->uType, notification->oid, notification->oidParent, notification->dwParam});
            EXPECT_TRUE(CeFreeNotification(&request_, notification));
        }
        return heard;
    }
    CEOID Add(CEOID database, std::u16string text)
    {
        // An id of 0 asks for a new record, whose id the call puts here.
        CEOID oid = 0;
        EXPECT_EQ(volume().WriteRecord(database, oid, {{.id = 0x7001F, .text = std::move(text)}}),
                  DWORD(ERROR_SUCCESS));
        return oid;
    }

    HWND window_ = 0;
    CEGUID guid_{};
    CENOTIFYREQUEST request_{};
};

} // namespace

TEST_F(ChangeNotificationTest, EveryChangeOfAWatchedDatabaseReachesTheWindowInOrder)
{
    const CEOID watched = NewDatabase(u"watched");
    const CEOID other = NewDatabase(u"other");
    const HANDLE open = Watch(watched, 7);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);

    const CEOID record = Add(watched, u"new");
    // A change elsewhere in the same volume must not show up among the reports below.
    Add(other, u"elsewhere");
    CEOID same = record;
    // Written by record id with 0 for the database; the report must still name the watched
    // database as its parent.
    ASSERT_EQ(volume().WriteRecord(0, same, {{.id = 0x7001F, .text = u"changed"}}), DWORD(ERROR_SUCCESS));
    // Deleted through the watching handle itself, which shows that a handle hears its own changes
    // too.
    EXPECT_TRUE(CeDeleteRecord(open, record));

    EXPECT_EQ(Take(), (std::vector<Heard>{{DB_CEOID_CREATED, record, watched, 7},
                                          {DB_CEOID_CHANGED, record, watched, 7},
                                          {DB_CEOID_RECORD_DELETED, record, watched, 7}}));
    CloseHandle(open);
}

TEST_F(ChangeNotificationTest, OnlyAnOpenHandleWithARequestHears)
{
    const CEOID database = NewDatabase(u"watched");
    CEOID oid = database;
    const HANDLE quiet = CeOpenDatabaseInSession(0, &guid_, &oid, nullptr, nullptr, 0, nullptr);
    ASSERT_NE(quiet, INVALID_HANDLE_VALUE);
    Add(database, u"unheard");
    EXPECT_TRUE(Take().empty()) << "a database opened without a request";

    const HANDLE open = Watch(database, 1);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    const CEOID heard = Add(database, u"heard");
    // The report of the earlier change is still in the queue and is read after the close; the
    // handle matters when a change happens, not when the report is taken.
    ASSERT_TRUE(CloseHandle(open));
    Add(database, u"after the close");
    EXPECT_EQ(Take(), (std::vector<Heard>{{DB_CEOID_CREATED, heard, database, 1}}));
    CloseHandle(quiet);
}

TEST_F(ChangeNotificationTest, AReportForAWindowThatIsGoneIsDropped)
{
    const CEOID database = NewDatabase(u"watched");
    const HANDLE open = Watch(database, 1);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    DestroyWindow(window_);
    Add(database, u"nobody hears");
    MSG message{};
    // A window of 0 looks at the messages of the whole thread, so a report posted without its
    // window would be found as well.
    EXPECT_FALSE(PeekMessageW(&message, 0, WM_DBNOTIFICATION, WM_DBNOTIFICATION, PM_REMOVE));
    CloseHandle(open);
}

TEST_F(ChangeNotificationTest, FreeingTakesOnlyAReportOfTheStore)
{
    // This one lives on the test's stack and was not handed out by the store, so it must be
    // refused and not freed.
    CENOTIFICATION own{};
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(CeFreeNotification(&request_, &own));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}
