/*
 * Checks the start-up of the Today item from its first step to its window, and what remains when a
 * step fails or the window goes. The tests prepare the stored program folder, the skin, the
 * contacts store and the Enabled value, then start the item and look at the window, the registry,
 * the contacts session, the phone line and the process list. The wait for a missing folder runs on
 * a second thread, while the test's thread moves the clock.
 */
#include "TodayItemFixture.h"

#include "support/BoundedThread.h"
#include "support/BoundedWait.h"
#include "support/ProcessList.h"

#include "TodayItemKey.h"
#include "app/RegistryHelpers.h"
#include "companion/AppPath.h"
#include "data/Poom.h"
#include "phone/TapiLine.h"
#include "platform/pim/PimAvailability.h"
#include "platform/registry/registry.h"
#include "platform/windows/window.h"
#include "today/TodayStartUp.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>

namespace {

DWORD ReadDword(HKEY root, std::u16string_view path, std::u16string_view name)
{
    HKEY key = 0;
    // Returned when the key cannot be opened, so that a missing key is not mistaken for a stored 0
    // or 1.
    DWORD value = 0xdeadbeef;
    if (OpenRegKey(root, path, key, false)) {
        ReadRegDword(key, name, value);
        CloseRegKey(key);
    }
    return value;
}

bool Started(std::u16string_view program)
{
    const auto processes = ListedProcesses();
    return std::any_of(processes.begin(), processes.end(),
                       [&](const platform::ProcessRecord& record) { return record.modulePath == program; });
}

class TodayStartUpTest : public TodayItemTest {
protected:
    void SetUp() override
    {
        TodayItemTest::SetUp();
        // The tests read Enabled back, and a start that switches the item off changes it, so it
        // begins at 1.
        EnableItem();
    }

    static void EnableItem()
    {
        HKEY key = 0;
        ASSERT_TRUE(OpenRegKey(HKEY_LOCAL_MACHINE, kItemKey, key, true));
        WriteRegDword(key, u"Enabled", 1);
        CloseRegKey(key);
    }

    // Nothing of the item is left: no window, no contacts session, no line.
    static void ExpectNothingLeft()
    {
        // Window, session and line are looked at together, since a failed start may have made some
        // of them before it gave up.
        EXPECT_EQ(FindWindowW(kTodayItemClass, nullptr), 0u);
        EXPECT_EQ(Poom::Application(), nullptr) << "logged off";
        EXPECT_FALSE(TapiLine::IsInitialised()) << "the line is shut down";
    }
};

} // namespace

TEST_F(TodayStartUpTest, TheItemWindowIsNamedInTodayAndItsSessionAndLineLastUntilItIsDestroyed)
{
    ASSERT_NE(StartItem(), 0u);
    WCHAR text[32] = {};
    GetClassNameW(window_, text, 32);
    EXPECT_EQ(std::u16string(text), kTodayItemClass);
    GetWindowTextW(window_, text, 32);
    EXPECT_EQ(std::u16string(text), kTodayItemClass);
    EXPECT_EQ(GetParent(window_), host_);
    // The window's handle is stored as a number under the program's key, where it can be read
    // without searching for the window.
    EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kProgramKey, u"Today"), DWORD(window_));
    EXPECT_NE(Poom::Application(), nullptr);
    EXPECT_TRUE(TapiLine::IsInitialised());
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kItemKey, u"Enabled"), 1u);
    EXPECT_EQ(item().elements().size(), 3u);

    // Destroying the window is the whole clean-up: elements, session and line have to go with it,
    // with no further call.
    DestroyWindow(window_);
    ExpectNothingLeft();
    EXPECT_TRUE(item().elements().empty());
    EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kProgramKey, u"Today"), DWORD(window_))
        << "the value stays: posts to a gone window are lost";
}

TEST_F(TodayStartUpTest, AFailingStepGivesNoItemAndLeavesNothingLoggedOnOrOpen)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    // Each row breaks one thing a start needs. An ASSERT inside a lambda leaves that lambda only,
    // so the row would still go on to the start.
    const Case cases[] = {
        {"no program folder stored",
         [] {
             HKEY key = 0;
             ASSERT_TRUE(OpenRegKey(HKEY_CURRENT_USER, kProgramKey, key, false));
             DeleteRegValue(key, u"sAppPath");
             CloseRegKey(key);
         }},
        {"the skin fails",
         [this] { std::filesystem::remove(Host(u"\\Program Files\\Tolvar\\skins\\Test.qlt")); }},
        {"the object model cannot be made",
         [this] {
             ASSERT_TRUE(platform::WritePimAvailability(device().stateFolder(),
                                                        platform::PimAvailability::CreationFails));
         }},
        {"the object model refuses the log-on",
         [this] {
             ASSERT_TRUE(platform::WritePimAvailability(device().stateFolder(),
                                                        platform::PimAvailability::LogonFails));
         }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Folder, skin and object model are put right at the top of each pass, so that a row fails
        // by its own prepare and not by what the row before it broke.
        ASSERT_TRUE(SaveAppPath(u"\\Program Files\\Tolvar"));
        WriteSkin();
        ASSERT_TRUE(
            platform::WritePimAvailability(device().stateFolder(), platform::PimAvailability::Available));
        row.prepare();
        EXPECT_EQ(StartTodayItem(host_), 0u);
        ExpectNothingLeft();
        EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kItemKey, u"Enabled"), 1u) << "the item stays on";
    }
}

TEST_F(TodayStartUpTest, AMissingProgramFolderIsLookedForOnceMoreAfterAWaitBeforeTheItemSwitchesItselfOff)
{
    struct Case {
        const char* name;
        bool appears;
    };
    // In the second row the folder turns up but holds no skins, so both rows end without a window.
    // The Enabled value is what tells them apart: 0 when the folder is still missing, 1 when it
    // was found.
    for (const Case row : {Case{"still missing", false}, Case{"there after the wait", true}}) {
        SCOPED_TRACE(row.name);
        // The first row leaves the item switched off, so it is switched on again for the second.
        EnableItem();
        ASSERT_TRUE(SaveAppPath(u"\\Card\\Tolvar"));
        std::filesystem::remove_all(Host(u"\\Card"));
        std::atomic<bool> done = false;
        HWND made = 0;
        // StartTodayItem blocks on the device's clock, which this thread has to move, so it runs
        // on a thread of its own.
        BoundedThread start([&] {
            made = StartTodayItem(host_);
            done = true;
        });
        // The clock may move only once the other thread is waiting on it; an earlier step would
        // not count towards the wait.
        ASSERT_TRUE(device().clock().AwaitWaiters(1));
        // The wait is 5000 long: at 4999 the start must still be waiting, and the last 1 ends it.
        // The folder is made in between, in time for the second look.
        AdvanceClock(4999);
        EXPECT_FALSE(done) << "waiting";
        // Without skins there the start-up goes on to fail later, on a
        // thread that makes no window.
        if (row.appears)
            std::filesystem::create_directories(Host(u"\\Card\\Tolvar"));
        AdvanceClock(1);
        // Switching the item off tells every window, the host's among them.
        EXPECT_TRUE(AwaitCondition([&] {
            Pump();
            return done.load();
        }));
        // made is a plain variable written by the other thread, so it is read after the join.
        start.Join();
        EXPECT_EQ(made, 0u);
        EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kItemKey, u"Enabled"), row.appears ? 1u : 0u);
    }
}

TEST_F(TodayStartUpTest, TheWiFiHelperIsStartedWhenTheDeviceHasItAndAFailedStartIsLogged)
{
    ASSERT_NE(StartItem(), 0u);
    EXPECT_FALSE(Started(u"\\Windows\\WiFiInit.exe")) << "the device has none";
    DestroyWindow(window_);

    // Plain text without the execute bit still counts as a started program here; the bit added
    // further down is the one difference that makes the start fail.
    WriteHostFile(u"\\Windows\\WiFiInit.exe", "helper");
    ASSERT_NE(StartItem(), 0u);
    EXPECT_TRUE(Started(u"\\Windows\\WiFiInit.exe"));
    DestroyWindow(window_);
    // Looked at before the failing start, as the line would be in the log afterwards.
    EXPECT_EQ(ReadHostFile(u"\\Program Files\\Tolvar\\log.txt").find("Not run wifiinit.exe"),
              std::string::npos);

    // A host file that claims to be a program and is none.
    std::filesystem::permissions(Host(u"\\Windows\\WiFiInit.exe"), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    ASSERT_NE(StartItem(), 0u) << "the item is built anyway";
    EXPECT_NE(ReadHostFile(u"\\Program Files\\Tolvar\\log.txt").find("Not run wifiinit.exe"),
              std::string::npos);
}
