#include "TodayItemKey.h"
#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"
#include "support/ProgramPaths.h"

#include "app/RegistryHelpers.h"
#include "companion/MainWindowIdentity.h"
#include "companion/TodayItemMessages.h"
#include "data/CallLogDatabase.h"
#include "deviceshell/TaskBarMessages.h"
#include "platform/base/wstring.h"
#include "platform/device/ScreenPicture.h"
#include "platform/device/TelephonyService.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/registry/registry.h"
#include "platform/shell/today.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>

// The real program and the item library on a device with its shell: the
// program's first run switches the item on, and the shell's Today host loads
// it.
namespace {

// The bar's height and a cell's width in the default skin at 480 x 800.
constexpr LRESULT kDefaultBarHeight = 64;
constexpr LONG kDefaultCellWidth = 56;
// The element kinds built of the default list, in its order, as many as the
// panel tile's height lets in: favourites, recent calls, contacts, messages
// and connection toggles.
constexpr size_t kBuiltCells = 5;
constexpr size_t kRecentCallsPlace = 1;
constexpr size_t kContactsPlace = 2;
constexpr size_t kTogglesPlace = 4;

DWORD ReadDwordOrZero(HKEY root, LPCWSTR path, LPCWSTR name)
{
    HKEY key = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size) !=
        ERROR_SUCCESS)
        value = 0;
    RegCloseKey(key);
    return value;
}

void WriteString(LPCWSTR path, LPCWSTR name, const std::u16string& text)
{
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, 0, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   DWORD((text.size() + 1) * 2));
    RegCloseKey(key);
}

class TodayItemLinkTest : public LinkedDeviceTest {
protected:
    TodayItemLinkTest() : LinkedDeviceTest(Shell::Installed, PhoneApp::Installed) {}

    void PrepareRoot() override
    {
        std::filesystem::copy(TOLVAR_DEVICE_FILES, root_, std::filesystem::copy_options::recursive);
        const auto folder = root_ / "Program Files" / "Tolvar";
        std::filesystem::create_symlink(TOLVAR_PROGRAM, folder / "Tolvar.exe");
        std::filesystem::create_symlink(library_, folder / "TolvarToday.dll");
    }

    void TearDown() override
    {
        if (program_) {
            if (const HWND main = FindWindowW(u"QLTolvar", u"Tolvar"))
                PostMessageW(main, kMessageExit, 0, 0);
            AwaitObject(program_);
            CloseHandle(program_);
        }
        LinkedDeviceTest::TearDown();
    }

    // Starts the program hidden and waits for the end of its start-up.
    void StartProgram()
    {
        std::u16string commandLine = u"-m";
        PROCESS_INFORMATION information{};
        ASSERT_TRUE(CreateProcessW(kProgram, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   nullptr, &information));
        CloseHandle(information.hThread);
        program_ = information.hProcess;
        ASSERT_TRUE(AwaitCondition([] {
            const HANDLE event = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"EventTolvarSMSFix");
            if (event)
                CloseHandle(event);
            return event != 0;
        }));
    }

    // Taps the centre of the bar's cell at place, as the user does.
    void TapCell(size_t place, size_t cells)
    {
        RECT item{};
        GetWindowRect(ItemWindow(), &item);
        const LONG left = item.left + (item.right - item.left - LONG(cells) * kDefaultCellWidth) / 2;
        const LONG x = left + LONG(place) * kDefaultCellWidth + kDefaultCellWidth / 2;
        ASSERT_EQ(
            Devicectl({"tap", std::to_string(x), std::to_string(item.top + kDefaultBarHeight / 2)}).first, 0);
    }
    static bool ProgramInFront()
    {
        const HWND main = FindWindowW(u"QLTolvar", u"Tolvar");
        return main && IsWindowVisible(main) && GetForegroundWindow() == main;
    }

    HWND Desktop() const { return GetDesktopWindow(); }
    LRESULT ItemCount() const { return SendMessageW(Desktop(), kTodayItemCount, 0, 0); }
    HWND ItemWindow() const
    {
        return HWND(SendMessageW(Desktop(), kTodayItemField, 0, LPARAM(TodayItemField::Window)));
    }

    // As the program does when it switches its item: the host builds its items again.
    static void Broadcast()
    {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, kTodayItemsChanged, 0, SMTO_NORMAL, 3000,
                            &answer);
    }

    // The host shows our item, of its class, named in "Today".
    testing::AssertionResult AwaitItem()
    {
        const bool shown = AwaitCondition([&] {
            if (ItemCount() != 1)
                return false;
            const HWND window = ItemWindow();
            WCHAR name[32] = {};
            GetClassNameW(window, name, 32);
            return std::u16string(name) == u"QLTolvarToday" &&
                   ReadDwordOrZero(HKEY_CURRENT_USER, kProgramSettings, u"Today") == DWORD(window);
        });
        return shown ? testing::AssertionSuccess() : testing::AssertionFailure() << ItemCount() << " items";
    }

    testing::AssertionResult AwaitNoItem()
    {
        return AwaitCondition([&] { return ItemCount() == 0; })
                   ? testing::AssertionSuccess()
                   : testing::AssertionFailure() << ItemCount() << " items";
    }

    // The recent calls the program writes when it is asked as the item asks,
    // after its timers had their time to take in the changes of the call log.
    std::vector<RecentCallRecord> AskForRecentCalls()
    {
        AdvanceClock(200);
        SendMessageW(FindWindowW(u"QLTolvar", u"Tolvar"), kMessageTodayCalls, 0, 0);
        std::vector<RecentCallRecord> calls;
        CallLogDatabase::ReadTodayFile(kDataFolder, calls);
        return calls;
    }

    // A point of the item window in screen coordinates.
    POINT OnScreen(POINT point) const
    {
        RECT item{};
        GetWindowRect(ItemWindow(), &item);
        return {item.left + point.x, item.top + point.y};
    }
    // The screen's 5-6-5 pixel at an item point, as a screenshot shows it,
    // the screen switched on when the clock let it go off.
    uint16_t ShotPixel(POINT point)
    {
        if (Devicectl({"power"}).second.find("off") != std::string::npos)
            Devicectl({"key", "power"});
        const auto path = root_ / "shot.png";
        EXPECT_EQ(Devicectl({"screenshot", path.string()}).first, 0);
        const auto shot = platform::LoadScreenPicture(path);
        const POINT at = OnScreen(point);
        return shot ? shot->At(at.x, at.y) : uint16_t(0xDEAD);
    }
    static bool IsCoral(uint16_t pixel) { return (pixel >> 11) >= 28 && ((pixel >> 5) & 0x3F) < 32; }
    // The item's point inside a cell's count badge, on its disc.
    static POINT BadgePoint(size_t place)
    {
        const LONG right =
            (480 - LONG(kBuiltCells) * kDefaultCellWidth) / 2 + LONG(place + 1) * kDefaultCellWidth;
        return {right - 19, 12};
    }
    LONG ItemHeight() const
    {
        RECT item{};
        GetWindowRect(ItemWindow(), &item);
        return item.bottom - item.top;
    }
    // A hold on a cell as the user's finger makes it, on the device's clock.
    void Hold(POINT point)
    {
        const HWND item = ItemWindow();
        SendMessageW(item, WM_LBUTTONDOWN, 0, MAKELPARAM(point.x, point.y));
        AdvanceClock(250);
        EXPECT_TRUE(AwaitCondition([&] { return ItemHeight() > kDefaultBarHeight; })) << "the panel opens";
        SendMessageW(item, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    }
    static POINT CellCentre(size_t place)
    {
        return {(480 - LONG(kBuiltCells) * kDefaultCellWidth) / 2 + LONG(place) * kDefaultCellWidth +
                    kDefaultCellWidth / 2,
                kDefaultBarHeight / 2};
    }

    static constexpr char16_t kDataFolder[] = u"\\Program Files\\Tolvar\\data";
    // The first tile of a panel below the bar, 480 wide in 5 columns of 96:
    // its centre, and a point on the disc of its kind badge, 20 across, in
    // the corner of the tile inset by 4.
    static constexpr LONG kDefaultTile = 96;
    static constexpr LONG kDefaultTileBadge = 20;
    static constexpr POINT kFirstTile{kDefaultTile / 2, kDefaultBarHeight + 1 + kDefaultTile / 2};
    static constexpr POINT kFirstTileKind{kDefaultTile - 4 - kDefaultTileBadge + 5,
                                          kDefaultBarHeight + 1 + kDefaultTile - 4 - kDefaultTileBadge + 13};

    HANDLE program_ = 0;
    const char* library_ = TOLVAR_TODAY_LIBRARY;
};

// The item with a stand-in element of every kind in place of the library's.
class TodayDemoLinkTest : public TodayItemLinkTest {
protected:
    TodayDemoLinkTest() { library_ = TOLVAR_TODAY_DEMO; }

    static std::u16string Refreshes()
    {
        HKEY key = 0;
        WCHAR text[1024] = {};
        DWORD size = sizeof text - sizeof(WCHAR);
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Tolvar Tests\\TodayDemo", 0, KEY_READ, &key) !=
            ERROR_SUCCESS)
            return {};
        RegQueryValueExW(key, u"Refreshes", nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size);
        RegCloseKey(key);
        return text;
    }
};

} // namespace

TEST_F(TodayItemLinkTest, AfterTheProgramsFirstRunTheTodayScreenShowsTheItemBarHigh)
{
    EXPECT_EQ(ReadDwordOrZero(HKEY_LOCAL_MACHINE, kItemKey, u"Enabled"), 0u) << "installed switched off";
    StartProgram();
    ASSERT_TRUE(AwaitItem());
    EXPECT_EQ(SendMessageW(Desktop(), kTodayItemField, 0, LPARAM(TodayItemField::Height)), kDefaultBarHeight);
    RECT item{};
    GetWindowRect(ItemWindow(), &item);
    RECT host{};
    GetClientRect(Desktop(), &host);
    EXPECT_EQ(item.right - item.left, host.right - host.left);
}

TEST_F(TodayItemLinkTest, TheContactsButtonBringsTheRunningProgramForward)
{
    StartProgram();
    ASSERT_TRUE(AwaitItem());
    ASSERT_FALSE(ProgramInFront()) << "started hidden";
    TapCell(kContactsPlace, kBuiltCells);
    EXPECT_TRUE(AwaitCondition(ProgramInFront));
}

TEST_F(TodayItemLinkTest, TheContactsButtonStartsTheProgramThatIsNotRunning)
{
    StartProgram();
    ASSERT_TRUE(AwaitItem());
    PostMessageW(FindWindowW(u"QLTolvar", u"Tolvar"), kMessageExit, 0, 0);
    ASSERT_EQ(AwaitObject(program_), WAIT_OBJECT_0);
    CloseHandle(std::exchange(program_, HANDLE(0)));

    TapCell(kContactsPlace, kBuiltCells);
    // The program comes from "sAppPath"; the item gives it its waits on the
    // device's clock.
    ASSERT_TRUE(AwaitCondition([] { return FindWindowW(u"QLTolvar", u"Tolvar") != 0; }));
    EXPECT_TRUE(AwaitCondition([&] {
        AdvanceClock(100);
        return ProgramInFront();
    }));
    const HWND main = FindWindowW(u"QLTolvar", u"Tolvar");
    PostMessageW(main, kMessageExit, 0, 0);
    EXPECT_TRUE(AwaitCondition([] { return FindWindowW(u"QLTolvar", u"Tolvar") == 0; }));
}

TEST_F(TodayItemLinkTest, AStartUpThatFailsLeavesTheTodayScreenWithoutTheItem)
{
    StartProgram();
    ASSERT_TRUE(AwaitItem());

    // The object model refuses.
    ASSERT_EQ(Devicectl({"poom", "fail", "logon"}).first, 0);
    Broadcast();
    EXPECT_TRUE(AwaitNoItem());
    EXPECT_EQ(ReadDwordOrZero(HKEY_LOCAL_MACHINE, kItemKey, u"Enabled"), 1u);
    ASSERT_EQ(Devicectl({"poom", "ok"}).first, 0);
    Broadcast();
    ASSERT_TRUE(AwaitItem()) << "nothing of the failed start-up stands in the way";

    // The skins are gone.
    std::filesystem::rename(root_ / "Program Files" / "Tolvar" / "skins", root_ / "skins.away");
    Broadcast();
    EXPECT_TRUE(AwaitNoItem());
    std::filesystem::rename(root_ / "skins.away", root_ / "Program Files" / "Tolvar" / "skins");

    // The program's folder is missing: the host waits once, then the item
    // switches itself off.
    WriteString(kProgramSettings, u"sAppPath", u"\\Storage Card\\Tolvar");
    PostMessageW(Desktop(), WM_SETTINGCHANGE, kTodayItemsChanged, 0);
    // The host's wait starts when its thread gets there, which this process
    // cannot see: the clock moves on until the item has given up.
    EXPECT_TRUE(AwaitCondition([&] {
        AdvanceClock(500);
        return ReadDwordOrZero(HKEY_LOCAL_MACHINE, kItemKey, u"Enabled") == 0;
    }));
    EXPECT_TRUE(AwaitNoItem());
}

TEST_F(TodayDemoLinkTest, RefreshesPostedToTheWindowNamedInTodayReachEveryElementInListOrder)
{
    StartProgram();
    ASSERT_TRUE(AwaitItem());
    const HWND window = HWND(ReadDwordOrZero(HKEY_CURRENT_USER, kProgramSettings, u"Today"));
    std::u16string expected;
    for (const UINT message : {kTodayContactsChanged, kTodayCallsSeen}) {
        PostMessageW(window, message, 0, 0);
        for (size_t element = 1; element <= kBuiltCells; ++element)
            expected += platform::ToUtf16(std::to_string(element) + ":" + std::to_string(message) + ";");
    }
    EXPECT_TRUE(AwaitCondition([&] { return Refreshes() == expected; }));
}

TEST_F(TodayItemLinkTest, TheHostReloadingTheItemWhileARadioSwitchWaitsEndsTheSwitchBeforeTheLibraryGoes)
{
    StartProgram();
    ASSERT_TRUE(AwaitItem());
    const HWND item = ItemWindow();
    // The default list's cells, centred.
    constexpr POINT kToggles{(480 - LONG(kBuiltCells) * kDefaultCellWidth) / 2 +
                                 LONG(kTogglesPlace) * kDefaultCellWidth + kDefaultCellWidth / 2,
                             32};
    constexpr POINT kRadioButton{48, kDefaultBarHeight + 37};
    const auto tap = [&](POINT point) {
        SendMessageW(item, WM_LBUTTONDOWN, 0, MAKELPARAM(point.x, point.y));
        SendMessageW(item, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    };
    const auto orders = [&](platform::CallAction kind) {
        std::vector<platform::CallOrder> requests;
        EXPECT_EQ(device().telephony().Requests(requests), 0u);
        return std::ranges::count_if(requests, [&](const platform::CallOrder& order) {
            return order.process != 0 && order.action == kind;
        });
    };
    ASSERT_EQ(Devicectl({"reply", "none", "unregister"}).first, 0);
    tap(kToggles);
    tap(kRadioButton);
    ASSERT_TRUE(AwaitCondition([&] { return orders(platform::CallAction::Unregister) == 1; }));

    Broadcast();
    ASSERT_TRUE(AwaitCondition([&] { return ItemWindow() != item && ItemCount() == 1; }))
        << "the host, alive, built its item again";
    // The event of the request it waited for went when the switch left its
    // wait and unwound, before the old library was freed.
    const HANDLE event = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"LineEvent03");
    EXPECT_EQ(event, 0u) << "the switch still waits";
    if (event)
        CloseHandle(event);
    // Left running, the switch would have lowered the radio once its wait
    // ran out, in a library the host had freed.
    AdvanceClock(16000);
    EXPECT_TRUE(AwaitItem());
    EXPECT_EQ(orders(platform::CallAction::SetEquipmentState), 0);
    EXPECT_NE(Devicectl({"radio"}).second.find("equipment 5\nregistration registered"), std::string::npos)
        << "still as it was";
}

TEST_F(TodayItemLinkTest, TheRecentCallsPanelShowsAMissedCallClearsItsCountAndATapDialsTheCaller)
{
    ASSERT_NO_FATAL_FAILURE(RunDevicectlScript(TOLVAR_ADDRESS_BOOK));
    StartProgram();
    ASSERT_TRUE(AwaitItem());
    // The program answers once its contacts and calls are loaded.
    ASSERT_TRUE(AwaitCondition([&] {
        std::vector<RecentCallRecord> calls;
        SendMessageW(FindWindowW(u"QLTolvar", u"Tolvar"), kMessageTodayCalls, 0, 0);
        return CallLogDatabase::ReadTodayFile(kDataFolder, calls);
    }));

    // A missed call as the phone application leaves it, while the Today screen
    // is in front: its record, then the count. A ringing call would bring the
    // program forward, and a program that shows its call log counts the call
    // seen, at a moment of its own.
    ShowWindow(FindWindowW(u"QLTolvar", u"Tolvar"), SW_HIDE);
    ASSERT_EQ(Devicectl({"calllog", "add", "--missed", "+15550100"}).first, 0);
    ASSERT_TRUE(AwaitCondition([&] { return AskForRecentCalls().size() == 1; }))
        << "the program has the call";
    HKEY phoneState = 0;
    ASSERT_TRUE(OpenRegKey(HKEY_CURRENT_USER, u"System\\State\\Phone", phoneState, true));
    WriteRegDword(phoneState, u"Missed Call Count", 1);
    CloseRegKey(phoneState);
    std::filesystem::remove(root_ / "Program Files" / "Tolvar" / "data" / "qltcaldb.qdb");
    // The item hears of the count on its own; a person holds the element once
    // its badge shows.
    ASSERT_TRUE(AwaitCondition([&] { return IsCoral(ShotPixel(BadgePoint(kRecentCallsPlace))); }))
        << "the item shows the missed call's badge";
    // A hold opens the panel with the default flags; the item reads the file
    // the program wrote before the request returned.
    Hold(CellCentre(kRecentCallsPlace));
    EXPECT_EQ(ItemHeight(), kDefaultBarHeight + kDefaultTile + 2);
    std::vector<RecentCallRecord> calls;
    ASSERT_TRUE(CallLogDatabase::ReadTodayFile(kDataFolder, calls));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].number, u"+15550100");
    EXPECT_EQ(calls[0].kind, 0u);
    EXPECT_TRUE(IsCoral(ShotPixel(kFirstTileKind))) << "the missed call's kind";
    EXPECT_EQ(ReadDwordOrZero(HKEY_CURRENT_USER, u"System\\State\\Phone", u"Missed Call Count"), 0u);
    EXPECT_FALSE(IsCoral(ShotPixel(BadgePoint(kRecentCallsPlace)))) << "the badge has gone";

    const HWND item = ItemWindow();
    SendMessageW(item, WM_LBUTTONDOWN, 0, MAKELPARAM(kFirstTile.x, kFirstTile.y));
    SendMessageW(item, WM_LBUTTONUP, 0, MAKELPARAM(kFirstTile.x, kFirstTile.y));
    EXPECT_TRUE(AwaitCondition([&] {
        const std::string listed = Devicectl({"calls"}).second;
        return listed.find("out") != std::string::npos && listed.find("+15550100") != std::string::npos;
    })) << Devicectl({"calls"}).second;
    EXPECT_EQ(ItemHeight(), kDefaultBarHeight + kDefaultTile + 2) << "the panel stays open";
}
