/*
 * Checks the shell's notifications from adding to removal. SHNotificationAdd is called directly,
 * while the removal is reached through the library's ordinal, which SetUp looks up for each test.
 * Results are read back through a ShellNotificationStore over the device's registry, so the tests
 * see what was really stored and not just what the calls returned.
 */
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/loader/loader.h"
#include "platform/loader/shellfunctions.h"
#include "platform/registry/registry.h"
#include "platform/shell/ShellNotificationStore.h"
#include "platform/shell/notification.h"

#include <string>
#include <vector>

namespace {

constexpr CLSID kNotificationClass{
    0xA877D660, 0x239C, 0x47A7, {0x93, 0x04, 0x0D, 0x34, 0x7F, 0x58, 0x04, 0x08}};
// The same class id as kNotificationClass, in the braced form that names its registry key; the two
// must be changed together.
constexpr char16_t kClassText[] = u"{A877D660-239C-47A7-9304-0D347F580408}";

using RemoveFunction = LRESULT (*)(const CLSID*, DWORD);

// The record holds the caller's pointers, not copies, so both texts must outlive it. Fields not
// named here are zero.
SHNOTIFICATIONDATA Notification(DWORD id, LPCWSTR title, LPCWSTR text)
{
    return {.cbStruct = kShellNotificationDataSize,
            .dwID = id,
            .npPriority = SHNP_INFORM,
            .clsid = kNotificationClass,
            .pszHTML = text,
            .pszTitle = title};
}

class NotificationTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        shell_ = LoadLibraryW(u"aygshell.dll");
        remove_ = reinterpret_cast<RemoveFunction>(reinterpret_cast<void (*)()>(
            GetProcAddressW(shell_, MAKEINTRESOURCEW(kShellNotificationRemoveOrdinal))));
        ASSERT_NE(remove_, nullptr) << "the shell exports the removal by its ordinal";
    }
    void TearDown() override
    {
        // The library is released while the device still exists, before the base class takes that
        // down.
        FreeLibrary(shell_);
        DeviceTest::TearDown();
    }
    // Makes a new store object on each call, so nothing is carried over from an earlier listing.
    std::vector<platform::ShellNotice> Listed()
    {
        std::vector<platform::ShellNotice> notices;
        EXPECT_EQ(platform::ShellNotificationStore(device().registry()).List(notices), ERROR_SUCCESS);
        return notices;
    }
    std::vector<DWORD> ListedIds()
    {
        std::vector<DWORD> ids;
        for (const platform::ShellNotice& notice : Listed())
            ids.push_back(notice.id);
        return ids;
    }

    HMODULE shell_ = 0;
    RemoveFunction remove_ = nullptr;
};

} // namespace

TEST_F(NotificationTest, AnAddedNotificationIsAKeyOfItsClassHoldingWhatTheUserSees)
{
    // Moving the clock first keeps the time checked below from being merely the one the device
    // started with.
    AdvanceClock(90000);
    const SHNOTIFICATIONDATA missed = Notification(7, u"Missed Call", u"+49301234567");
    ASSERT_EQ(SHNotificationAdd(&missed), S_OK);

    HKEY key = 0;
    // The path ends in the class key and then the notification's id, 7.
    const std::u16string path =
        u"\\System\\State\\Shell\\Notifications\\" + std::u16string(kClassText) + u"\\7";
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, 0, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    const std::vector<platform::ShellNotice> notices = Listed();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].classId, kClassText);
    EXPECT_EQ(notices[0].title, u"Missed Call");
    EXPECT_EQ(notices[0].text, u"+49301234567");
    EXPECT_EQ(notices[0].time, device().clock().SystemTime());
}

TEST_F(NotificationTest, AddRefusesARecordItCannotStore)
{
    SHNOTIFICATIONDATA wrongSize = Notification(1, u"t", u"x");
    wrongSize.cbStruct = 12;
    const SHNOTIFICATIONDATA noId = Notification(0, u"t", u"x");
    // A missing record, a wrong size and an id of zero: each must be refused with both the result
    // and the last error set.
    const SHNOTIFICATIONDATA* const records[] = {nullptr, &wrongSize, &noId};
    for (const SHNOTIFICATIONDATA* record : records) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(SHNotificationAdd(record), E_INVALIDARG);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    EXPECT_TRUE(Listed().empty());
}

TEST_F(NotificationTest, RemovalTakesOneNotificationAndFailsQuietlyForOneThatIsGone)
{
    for (const DWORD id : {3u, 4u, 5u}) {
        const SHNOTIFICATIONDATA notification = Notification(id, u"Missed Call", u"1");
        ASSERT_EQ(SHNotificationAdd(&notification), S_OK);
    }
    EXPECT_EQ(remove_(&kNotificationClass, 4), ERROR_SUCCESS);
    EXPECT_EQ(ListedIds(), (std::vector<DWORD>{3, 5}));
    // The removal returns its error code directly. A second removal of 4 finds nothing, while an
    // id of zero or a missing class is refused as a bad argument.
    EXPECT_EQ(remove_(&kNotificationClass, 4), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(remove_(&kNotificationClass, 0), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(remove_(nullptr, 3), ERROR_INVALID_PARAMETER);
    // None of the three failed calls may have taken 3 or 5 along.
    EXPECT_EQ(ListedIds(), (std::vector<DWORD>{3, 5}));
}
