/*
 * Checks that store changes made by devicectl, or by the test process itself, reach a window as
 * notification messages, and that writes the store cannot take are refused without stopping the
 * service. The fixture creates the window, names it in g_request and mounts the volume; a test
 * then opens databases with that request. The window procedure copies what arrives into g_heard
 * while the test pumps or dispatches messages, and the test compares that list. g_request has to
 * be filled before a database is opened with it, and g_heard is emptied before each test.
 */
#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"

#include "platform/base/errors.h"
#include "platform/com/ComPtr.h"
#include "platform/device/PimService.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/files/files.h"
#include "platform/kernel/handles.h"
#include "platform/objectstore/objectstore.h"
#include "platform/pim/pim.h"
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct HeardLinked {
    UINT type;
    CEOID oid;
    CEOID parent;
    bool operator==(const HeardLinked&) const = default;
};

// Global because the window procedure is a plain function with no route to the fixture; SetUp
// clears it so that one test does not count another's messages.
std::vector<HeardLinked> g_heard;
CENOTIFYREQUEST g_request{};

LRESULT WatcherProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DBNOTIFICATION) {
        auto* notification = reinterpret_cast<CENOTIFICATION*>(lParam);
        // The values are copied out before the free below, because the notification must not be
        // read after it.
        g_heard.push_back({notification->uType, notification->oid, notification->oidParent});
        CeFreeNotification(&g_request, notification);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class StoreLinkTest : public LinkedDeviceTest {
protected:
    void SetUp() override
    {
        LinkedDeviceTest::SetUp();
        g_heard.clear();
        const WNDCLASSW windowClass{.lpfnWndProc = WatcherProcedure, .lpszClassName = u"LinkedWatcher"};
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        window_ = CreateWindowExW(0, u"LinkedWatcher", u"", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        ASSERT_NE(window_, 0u);
        // Filled here because it needs the window's handle; the fields left out of the initialiser
        // become zero.
        g_request = {.dwSize = CENOTIFYREQUEST_SIZE, .hwnd = window_, .dwFlags = CEDB_EXNOTIFICATION};
        // Fills guid_, which Open passes along with the database id.
        ASSERT_TRUE(CeMountDBVolEx(&guid_, u"\\pim.vol", nullptr, OPEN_EXISTING));
    }
    void TearDown() override
    {
        DestroyWindow(window_);
        LinkedDeviceTest::TearDown();
    }
    // Gives 0 when no database has the name. The check inside is an EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    CEOID Database(std::u16string_view name)
    {
        std::vector<platform::PimDatabase> databases;
        EXPECT_EQ(platform::Device::Current().sharedPim()->Databases(databases), DWORD(ERROR_SUCCESS));
        for (const platform::PimDatabase& database : databases) {
            if (database.name == name)
                return database.oid;
        }
        return 0;
    }
    // Opens by id alone, with no name; with a null request the handle brings no notifications.
    HANDLE Open(CEOID database, CENOTIFYREQUEST* request)
    {
        return CeOpenDatabaseInSession(0, &guid_, &database, nullptr, nullptr, 0, request);
    }
    // The record behind a contact's id, as devicectl printed it.
    CEOID RecordOf(const std::string& printed)
    {
        DWORD type = 0;
        CEOID record = 0;
        // The printed id is read as hexadecimal, so "1f" asks for item 31; text that does not
        // start with a number makes stoul throw.
        EXPECT_EQ(platform::Device::Current().sharedPim()->FindItem(DWORD(std::stoul(printed, nullptr, 16)),
                                                                    type, record),
                  DWORD(ERROR_SUCCESS));
        return record;
    }
    bool HearAtLeast(size_t count)
    {
        // Pumping runs WatcherProcedure, so g_heard grows between tests of the predicate. It may
        // end with more than count entries, which is why callers go on to compare the contents or
        // the size.
        return PumpMessagesUntil([count] { return g_heard.size() >= count; });
    }

    HWND window_ = 0;
    CEGUID guid_{};
};

} // namespace

TEST_F(StoreLinkTest, DevicectlsChangesReachAWatchingProcessInOrder)
{
    const CEOID contacts = Database(u"contacts");
    const HANDLE watched = Open(contacts, &g_request);
    ASSERT_NE(watched, INVALID_HANDLE_VALUE);

    const auto added = Devicectl({"contact", "add", "first=Ada", "last=Byron"});
    ASSERT_EQ(added.first, 0);
    // The first line of the output is the id; without a newline, find gives npos and the whole
    // output is kept.
    const std::string id = added.second.substr(0, added.second.find('\n'));
    // Looked up while the contact still exists, since the last command deletes it.
    const CEOID record = RecordOf(id);
    ASSERT_EQ(Devicectl({"contact", "set", id, "last=Lovelace"}).first, 0);
    ASSERT_EQ(Devicectl({"contact", "del", id}).first, 0);

    ASSERT_TRUE(HearAtLeast(3));
    // Comparing whole vectors checks the order too, and fails if a fourth notification has been
    // heard.
    EXPECT_EQ(g_heard, (std::vector<HeardLinked>{{DB_CEOID_CREATED, record, contacts},
                                                 {DB_CEOID_CHANGED, record, contacts},
                                                 {DB_CEOID_RECORD_DELETED, record, contacts}}));
    CloseHandle(watched);
}

TEST_F(StoreLinkTest, TheProcesssOwnChangesAreThereWhenTheCallReturns)
{
    const CEOID contacts = Database(u"contacts");
    const HANDLE watched = Open(contacts, &g_request);
    ASSERT_NE(watched, INVALID_HANDLE_VALUE);
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    {
        // The inner scope releases the COM pointers before CoUninitialize runs.
        platform::ComPtr<IPOutlookApp> application;
        ASSERT_EQ(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp,
                                   application.OutVoid()),
                  S_OK);
        ASSERT_EQ(application->Logon(0), S_OK);
        platform::ComPtr<IDispatch> made;
        ASSERT_EQ(application->CreateItem(olContactItem, made.Out()), S_OK);
        platform::ComPtr<IItem> item;
        ASSERT_EQ(made->QueryInterface(IID_IItem, item.OutVoid()), S_OK);
        ASSERT_EQ(item->Save(), S_OK);

        MSG message{};
        // PeekMessageW does not wait, so the message must already be queued when Save returns; a
        // waiting pump would also accept a late one.
        ASSERT_TRUE(PeekMessageW(&message, window_, WM_DBNOTIFICATION, WM_DBNOTIFICATION, PM_REMOVE));
        DispatchMessageW(&message);
        ASSERT_EQ(g_heard.size(), 1u);
        EXPECT_EQ(g_heard[0].type, DB_CEOID_CREATED);
        EXPECT_EQ(g_heard[0].parent, contacts);
    }
    CoUninitialize();
    CloseHandle(watched);
}

TEST_F(StoreLinkTest, NothingArrivesWithoutARequestOrAfterTheClose)
{
    const CEOID contacts = Database(u"contacts");
    const CEOID categories = Database(u"categories");
    const HANDLE quiet = Open(contacts, nullptr);
    const HANDLE watched = Open(contacts, &g_request);
    const HANDLE sentinel = Open(categories, &g_request);
    ASSERT_NE(quiet, INVALID_HANDLE_VALUE);
    ASSERT_NE(watched, INVALID_HANDLE_VALUE);
    ASSERT_NE(sentinel, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CloseHandle(watched));

    ASSERT_EQ(Devicectl({"contact", "add", "first=Unheard"}).first, 0);
    // The service tells a process its changes in order: once the category's
    // creation is here, a report of the contact would have come before it.
    ASSERT_EQ(Devicectl({"category", "add", "Sentinel"}).first, 0);
    ASSERT_TRUE(HearAtLeast(1));
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0].parent, categories);
    CloseHandle(quiet);
    CloseHandle(sentinel);
}

TEST_F(StoreLinkTest, AnOversizedRecordIsRefusedAndTheServiceGoesOn)
{
    platform::PimService& volume = *platform::Device::Current().sharedPim();
    CEOID database = 0;
    ASSERT_EQ(volume.CreateDatabase(std::u16string(33, u'x'), 1, database), DWORD(ERROR_INVALID_PARAMETER));
    ASSERT_EQ(volume.CreateDatabase(u"many", 1, database), DWORD(ERROR_SUCCESS));
    CEOID record = 0;
    // 0x10000 is 65536 properties, one more than the WORD count of a record read can express.
    const platform::PimProperties many(0x10000, platform::PimProperty{.id = 0x00070003});
    EXPECT_EQ(volume.WriteRecord(database, record, many), DWORD(ERROR_INVALID_PARAMETER));
    // The id differs from the one above in its type half alone, 7 instead of 3.
    EXPECT_EQ(volume.WriteRecord(database, record, {{.id = 0x00070007}}), DWORD(ERROR_INVALID_PARAMETER))
        << "a type the store does not keep";
    EXPECT_EQ(record, 0u);
    // After the refusals the volume still mounts and devicectl still gets an answer, an empty list
    // since no contact was added.
    EXPECT_EQ(volume.Mount(), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(Devicectl({"contact", "list"}), std::make_pair(0, std::string()));
}
