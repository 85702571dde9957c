/*
 * Checks the menu bar that SHCreateMenuBar makes for an owner window and SHFindMenuBar finds
 * again. A test fills a record with Info, passes it to the creation and takes the new bar from
 * hwndMB; the lookup must then give the same window for that owner until the bar is destroyed.
 * Placement, painting, refused requests and the library's ordinals are covered as well. The last
 * error is set to a marker before many calls, to show whether the call touched it.
 */
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/device/DeviceScreen.h"
#include "platform/device/DeviceSettings.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/gdi.h"
#include "platform/loader/loader.h"
#include "platform/shell/shell.h"
#include "platform/windows/message.h"
#include "platform/windows/metrics.h"
#include "platform/windows/window.h"

#include <cstring>
#include <string>

namespace {

constexpr WCHAR kClass[] = u"MenuBarOwner";
// Info puts this in hwndMB before each call: a successful creation must replace it, and a refused
// one must leave it there.
constexpr HWND kSentinelBar = 0xFFFFFFF0;
// What the screen showed before a bar came, in a colour no bar uses.
constexpr COLORREF kStale = RGB(255, 0, 0);

class MenuBarTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // The screen is set before the owner is made. The expected bar positions below, such as a
        // bottom of 640, depend on this size.
        device().settings().SetScreen({480, 640});
        const WNDCLASSW windowClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = kClass};
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        owner_ = CreateWindowExW(0, kClass, u"Owner", WS_VISIBLE, 0, 0, 480, 400, 0, 0, 0, nullptr);
        ASSERT_NE(owner_, 0u);
    }

    // A record as a program fills it, with every field it should not read or
    // write set to 0xFF.
    static SHMENUBARINFO Info(HWND parent, DWORD flags)
    {
        SHMENUBARINFO info;
        std::memset(&info, 0xFF, sizeof info);
        info.cbSize = kShellMenuBarInfoSize;
        info.hwndParent = parent;
        info.dwFlags = flags;
        info.nToolBarId = 0;
        info.hwndMB = kSentinelBar;
        return info;
    }

    // Names longer than 63 characters would be cut, as the last of the 64 units is the terminator.
    static std::u16string ClassOf(HWND window)
    {
        WCHAR name[64] = {};
        GetClassNameW(window, name, 64);
        return name;
    }

    HWND owner_ = 0;
};

} // namespace

TEST_F(MenuBarTest, AnEmptyBarIsAnOwnedNonActivatingWindowAcrossTheBottomThatTheLookupFinds)
{
    SHMENUBARINFO info = Info(owner_, SHCMBF_EMPTYBAR);
    SetLastError(0xdeadbeef);
    ASSERT_TRUE(SHCreateMenuBar(&info));
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    const HWND bar = info.hwndMB;
    ASSERT_NE(bar, kSentinelBar);
    ASSERT_TRUE(IsWindow(bar));

    EXPECT_EQ(ClassOf(bar), u"menu_worker");
    EXPECT_EQ(GetWindow(bar, GW_OWNER), owner_);
    // The bar must belong to its owner's thread, whose message loop then serves it.
    EXPECT_EQ(GetWindowThreadProcessId(bar, nullptr), GetWindowThreadProcessId(owner_, nullptr));
    EXPECT_TRUE(IsWindowVisible(bar));
    EXPECT_EQ(GetForegroundWindow(), owner_) << "showing the bar must not take activation";
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(bar, &rect));
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, 480);
    EXPECT_EQ(rect.bottom, 640);
    // The height is 26 at a width of 240 and scales with the width: 26 * 480 / 240 = 52, so the
    // bar begins at 588.
    EXPECT_EQ(rect.bottom - rect.top, 52);

    SetLastError(0xdeadbeef);
    EXPECT_EQ(SHFindMenuBar(owner_), bar);
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
}

TEST_F(MenuBarTest, AnEmptyBarPaintsItsFaceOverWhatTheScreenShowedThere)
{
    // The stale colour goes straight onto the screen before the bar exists. A bar that failed to
    // paint some part of itself would let it show through in the capture.
    const HDC screen = GetDC(0);
    const HBRUSH stale = CreateSolidBrush(kStale);
    const RECT all{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    FillRect(screen, &all, stale);
    DeleteObject(stale);
    ReleaseDC(0, screen);

    SHMENUBARINFO info = Info(owner_, SHCMBF_EMPTYBAR);
    ASSERT_TRUE(SHCreateMenuBar(&info));
    MSG message{};
    // The bar paints when its messages are dispatched, so the queue is emptied before the screen
    // is captured.
    while (PeekMessageW(&message, 0, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);

    RECT bar{};
    ASSERT_TRUE(GetWindowRect(info.hwndMB, &bar));
    const platform::ScreenImage image = device().screen().Capture();
    // The captured image holds 16-bit pixels, so the expected colours are reduced in the same way
    // before comparing.
    const uint16_t face = platform::raster::ToRgb565(kMenuBarFace);
    const uint16_t edge = platform::raster::ToRgb565(kMenuBarEdge);
    const LONG middle = (bar.left + bar.right) / 2;
    // Right and bottom lie just outside the rectangle, hence the - 1: with the bar at 0, 588, 480,
    // 640 the last pixel is 479, 639. The point above the bar, at 587, is also below the 400 high
    // owner, so it must still be stale.
    const struct {
        const char* name;
        POINT point;
        uint16_t pixel;
    } cases[] = {
        {.name = "the top edge", .point = {bar.left, bar.top}, .pixel = edge},
        {.name = "the left end", .point = {bar.left, bar.top + 1}, .pixel = face},
        {.name = "the middle", .point = {middle, (bar.top + bar.bottom) / 2}, .pixel = face},
        {.name = "the bottom right", .point = {bar.right - 1, bar.bottom - 1}, .pixel = face},
        {.name = "above the bar",
         .point = {middle, bar.top - 1},
         .pixel = platform::raster::ToRgb565(kStale)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(image.At(c.point.x, c.point.y), c.pixel);
    }
}

TEST_F(MenuBarTest, AMovedOrHiddenBarIsStillTheWindowsBarAndOnlyItsOwnersBar)
{
    SHMENUBARINFO info = Info(owner_, SHCMBF_EMPTYBAR | SHCMBF_HIDDEN | SHCMBF_HIDESIPBUTTON);
    ASSERT_TRUE(SHCreateMenuBar(&info));
    const HWND bar = info.hwndMB;
    EXPECT_FALSE(IsWindowVisible(bar));

    // The position is beyond the 480 by 640 screen, and without SWP_NOSIZE the zeros shrink the
    // bar to nothing as well. The lookup must depend on neither.
    ASSERT_TRUE(SetWindowPos(bar, 0, 800, 800, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE));
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(bar, &rect));
    EXPECT_EQ(rect.left, 800);
    EXPECT_EQ(rect.top, 800);
    EXPECT_EQ(SHFindMenuBar(owner_), bar);

    const HWND other = CreateWindowExW(0, kClass, u"Other", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    const HWND child = CreateWindowExW(0, kClass, u"", WS_CHILD, 0, 0, 10, 10, owner_, 0, 0, nullptr);
    // An unrelated window, a child of the owner and the bar itself are all valid windows without a
    // bar. They give zero and no error, unlike a handle that is no window.
    for (const HWND without : {other, child, bar}) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(SHFindMenuBar(without), 0u);
        EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    }

    ASSERT_TRUE(DestroyWindow(bar));
    EXPECT_EQ(SHFindMenuBar(owner_), 0u);
}

TEST_F(MenuBarTest, DestroyingTheOwnerTakesItsBarAlong)
{
    SHMENUBARINFO info = Info(owner_, SHCMBF_EMPTYBAR);
    ASSERT_TRUE(SHCreateMenuBar(&info));
    ASSERT_TRUE(DestroyWindow(owner_));
    // The handle in the record is not cleared; it just stops naming a window.
    EXPECT_FALSE(IsWindow(info.hwndMB));
}

TEST_F(MenuBarTest, RequestsItCannotServeFailWithTheirErrorAndLeaveTheRecordAlone)
{
    // Each case departs from a valid request in one respect, so the error can be put down to that.
    // The last two have a good size and parent but ask for a bar with contents.
    const struct {
        const char* name;
        DWORD size;
        HWND parent;
        DWORD flags;
        DWORD error;
    } cases[] = {
        {.name = "wrong size",
         .size = 32,
         .parent = owner_,
         .flags = SHCMBF_EMPTYBAR,
         .error = ERROR_INVALID_PARAMETER},
        {.name = "no parent",
         .size = kShellMenuBarInfoSize,
         .parent = 0,
         .flags = SHCMBF_EMPTYBAR,
         .error = ERROR_INVALID_WINDOW_HANDLE},
        {.name = "parent gone",
         .size = kShellMenuBarInfoSize,
         .parent = 0x7FFFFFF0,
         .flags = SHCMBF_EMPTYBAR,
         .error = ERROR_INVALID_WINDOW_HANDLE},
        {.name = "bar from a resource",
         .size = kShellMenuBarInfoSize,
         .parent = owner_,
         .flags = 0,
         .error = ERROR_NOT_SUPPORTED},
        {.name = "bar from a menu",
         .size = kShellMenuBarInfoSize,
         .parent = owner_,
         .flags = SHCMBF_EMPTYBAR | SHCMBF_HMENU,
         .error = ERROR_NOT_SUPPORTED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SHMENUBARINFO info = Info(c.parent, c.flags);
        // Info always sets the right size, so the case's own size has to be put in afterwards.
        info.cbSize = c.size;
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(SHCreateMenuBar(&info));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(info.hwndMB, kSentinelBar);
        // The owner must have no bar even when the refused request named it as parent.
        EXPECT_EQ(SHFindMenuBar(owner_), 0u);
    }
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(SHCreateMenuBar(nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0xdeadbeef);
    // For the lookup a zero result has two meanings, and the last error tells them apart: here it
    // is set, while for a window without a bar it stays untouched.
    EXPECT_EQ(SHFindMenuBar(0x7FFFFFF0), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(MenuBarTest, TheShellLibraryExportsBothByOrdinal)
{
    const HMODULE shell = LoadLibraryW(u"aygshell.dll");
    ASSERT_NE(shell, 0u);
    using Create = BOOL (*)(PSHMENUBARINFO);
    using Find = HWND (*)(HWND);
    const auto create =
        reinterpret_cast<Create>(reinterpret_cast<void (*)()>(GetProcAddressW(shell, MAKEINTRESOURCEW(34))));
    const auto find =
        reinterpret_cast<Find>(reinterpret_cast<void (*)()>(GetProcAddressW(shell, MAKEINTRESOURCEW(188))));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(find, nullptr);
    SHMENUBARINFO info = Info(owner_, SHCMBF_EMPTYBAR);
    ASSERT_TRUE(create(&info));
    // The bar made through one ordinal must be found through the other, so both work on the same
    // record of bars.
    EXPECT_EQ(find(owner_), info.hwndMB);
    FreeLibrary(shell);
}
