/*
 * Runs a linked device and checks what its shell's task bar does: the hot keys it holds, the
 * presses and releases it counts, the strip it paints and its width once the screen is turned. The
 * shell lives in a process of its own, so a painted result is not there when a call returns; the
 * tests pump their own messages until a screen capture shows the expected pixels. Hot keys are
 * looked at both through the device object and through the command-line tool. One last test boots
 * a device without the shell and expects no process, task bar window or hot key of it.
 */
#include "deviceshell/TaskBarMessages.h"
#include "platform/base/errors.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/device/DeviceScreen.h"
#include "platform/device/service/DeviceBoot.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/HotKeyService.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/metrics.h"
#include "platform/windows/window.h"
#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"
#include "support/ProcessList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

// Matches on the module path alone and does not look at whether the process is still running, so a
// shell that started and then ended counts as started as long as the list keeps its record.
bool ShellStarted()
{
    const auto processes = ListedProcesses();
    return std::ranges::any_of(processes, [](const platform::ProcessRecord& process) {
        return process.modulePath == platform::kDeviceShellPath;
    });
}

class DeviceShellTest : public LinkedDeviceTest {
protected:
    DeviceShellTest() : LinkedDeviceTest(Shell::Installed) {}
};

class DeviceWithoutShellTest : public LinkedDeviceTest {};

// Pure red in 5-6-5 form: the five red bits set, the green and blue ones clear. It has to stay the
// same colour as the brush in PaintOver, because a captured pixel is compared with it.
constexpr uint16_t kStale = 0xF800;

// Paints the task bar's strip over with a colour no window there uses.
void PaintOver(const RECT& strip)
{
    // A device context of window 0 covers the whole screen, so the fill goes over whatever windows
    // are there and invalidates none of them. The bar therefore gets no reason to repaint from
    // being painted over.
    const HDC screen = GetDC(0);
    const HBRUSH stale = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(screen, &strip, stale);
    DeleteObject(stale);
    ReleaseDC(0, screen);
}

} // namespace

TEST_F(DeviceShellTest, DeviceBootsItsShellWhoseTaskBarHoldsTheHardwareKeys)
{
    EXPECT_TRUE(ShellStarted());
    const HWND bar = taskBar();
    // Each entry is window, id, modifiers and key. The comparison is of whole lists, so an extra
    // key or another order fails as well.
    const std::vector<platform::HotKey> expected{
        {bar, 1, MOD_KEYUP, VK_TTALK},       {bar, 2, MOD_KEYUP, VK_TVOLUMEUP},
        {bar, 3, MOD_KEYUP, VK_TVOLUMEDOWN}, {bar, 112, MOD_KEYUP, VK_TSOFT1},
        {bar, 113, MOD_KEYUP, VK_TSOFT2},
    };
    EXPECT_EQ(device().hotKeys().List(), expected);

    char line[64];
    std::snprintf(line, sizeof line, "%08x HHTaskBar id 1 modifiers 1000 key 72\n", bar);
    const auto [code, listing] = Devicectl({"hotkeys"});
    EXPECT_EQ(code, 0);
    // Position 0, not merely found: the listing must begin with this line. The modifiers and the
    // key are printed in hex, MOD_KEYUP as 1000.
    EXPECT_EQ(listing.find(line), 0u) << listing;
    EXPECT_EQ(std::ranges::count(listing, '\n'), 5) << listing;
    EXPECT_EQ(Devicectl({"hotkeys", "all"}).first, 2);
}

TEST_F(DeviceShellTest, TaskBarCountsPressesAndReleasesOfItsKeys)
{
    // Press, release, press: id 113 must count two presses (modifiers 0) and one release
    // (MOD_KEYUP), while id 112, whose key is not touched, stays at zero.
    keybd_event(VK_TSOFT2, 0, 0, 0);
    keybd_event(VK_TSOFT2, 0, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_TSOFT2, 0, 0, 0);

    EXPECT_EQ(TaskBarHotKeys(113, 0), 2);
    EXPECT_EQ(TaskBarHotKeys(113, MOD_KEYUP), 1);
    EXPECT_EQ(TaskBarHotKeys(112, 0), 0);
    // Lets go of the key that the third event left down. It comes after the counts are read, since
    // it would add a second release.
    keybd_event(VK_TSOFT2, 0, KEYEVENTF_KEYUP, 0);
}

TEST_F(DeviceShellTest, HotKeysAreTheDevicesWhicheverProcessAsks)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"HotKeyTestWindow";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    const HWND window = CreateWindowExW(0, u"HotKeyTestWindow", u"", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);

    // A marker value, so that the error read afterwards is known to have been set by the failing
    // call and not left from an earlier one.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(RegisterHotKey(window, 7, 0, VK_TTALK)) << "the shell holds the key";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_HOTKEY_ALREADY_REGISTERED));

    EXPECT_TRUE(UnregisterHotKey(taskBar(), 1)) << "any process may take the shell's key";
    EXPECT_TRUE(RegisterHotKey(window, 7, 0, VK_TTALK));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(UnregisterHotKey(taskBar(), 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_HOTKEY_NOT_REGISTERED));

    // The window is destroyed without unregistering its key. That the bar can then register the
    // same key proves the registration ended with the window, and it also gives the shell its key
    // back.
    DestroyWindow(window);
    EXPECT_TRUE(RegisterHotKey(taskBar(), 1, MOD_KEYUP, VK_TTALK)) << "the key went with the window";
}

TEST_F(DeviceShellTest, TaskBarPaintsItsStripWhenUncoveredAndWhereverItIsPut)
{
    const HWND bar = taskBar();
    RECT place{};
    ASSERT_TRUE(GetWindowRect(bar, &place));
    // Nothing before the shell has made the screen.
    const auto strip = [&](LONG y) -> std::optional<uint16_t> {
        // Samples one pixel in the middle of the bar's width at row y. Without a screen there is
        // no value, which compares unequal to any colour, so a wait goes on instead of reading an
        // empty image.
        const platform::ScreenImage screen = device().screen().Capture();
        if (screen.pixels.empty())
            return std::nullopt;
        return screen.At((place.left + place.right) / 2, y);
    };
    const auto painted = [&] {
        // The rectangle's bottom is exclusive, so the bar's last row is bottom - 1. Checking the
        // first and the last row tells a full paint from one that covers the face only.
        return strip(place.top) == platform::raster::ToRgb565(kTaskBarFace) &&
               strip(place.bottom - 1) == platform::raster::ToRgb565(kTaskBarEdge);
    };
    // The shell paints its strip at boot on its own time: a paint of it still
    // under way would draw around the window a case puts over the strip.
    ASSERT_TRUE(PumpMessagesUntil([&] {
        RECT update{};
        // The right pixels can be there while part of the window is still waiting for a paint, so
        // the update region must be empty too. FALSE leaves the background alone while asking.
        return painted() && !GetUpdateRect(bar, &update, FALSE);
    }));

    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {.name = "a window over it goes",
         .change =
             [&] {
                 const WNDCLASSW windowClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = u"Cover"};
                 RegisterClassW(&windowClass);
                 DestroyWindow(CreateWindowExW(0, u"Cover", u"", WS_POPUP | WS_VISIBLE, place.left, place.top,
                                               place.right - place.left, place.bottom - place.top, 0, 0, 0,
                                               nullptr));
             }},
        {.name = "moved off the screen and back without a repaint",
         .change =
             [&] {
                 // Shifted by a whole screen width, the bar is entirely out of sight. FALSE means
                 // that MoveWindow itself asks for no repaint, so the strip must be painted
                 // because it came into view again.
                 MoveWindow(bar, place.left + GetSystemMetrics(SM_CXSCREEN), place.top,
                            place.right - place.left, place.bottom - place.top, FALSE);
                 MoveWindow(bar, place.left, place.top, place.right - place.left, place.bottom - place.top,
                            FALSE);
             }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The strip is made red before each change, and that is confirmed, so a correct image left
        // from before cannot pass for a new paint.
        PaintOver(place);
        ASSERT_EQ(strip(place.top), kStale);
        c.change();
        // The shell may be waiting on a message to this process's windows.
        EXPECT_TRUE(PumpMessagesUntil(painted)) << std::hex << strip(place.top).value_or(0);
    }
}

TEST_F(DeviceShellTest, TaskBarStretchesAcrossATurnedScreen)
{
    const HWND bar = taskBar();
    RECT before{};
    ASSERT_TRUE(GetWindowRect(bar, &before));
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // The test needs a bar as wide as the screen and a screen taller than it is wide; otherwise
    // turning it would show nothing new.
    ASSERT_EQ(before.right, width);
    ASSERT_GT(height, width);
    EXPECT_EQ(Devicectl({"rotate"}).first, 0);
    // Past the old width, where only the turned screen reaches.
    const int x = (width + height) / 2;
    // The sampled column lies between the old and the new width: a 240 by 320 screen gives 280,
    // which is past 240 and still inside 320.
    const auto across = [&] {
        RECT now{};
        GetWindowRect(bar, &now);
        const platform::ScreenImage screen = device().screen().Capture();
        // The width is compared before the pixels are read, and && stops there, so column x is not
        // asked of an image that has not been turned yet.
        return now.right == height && now.bottom == before.bottom && screen.width == height &&
               screen.At(x, before.top) == platform::raster::ToRgb565(kTaskBarFace) &&
               screen.At(x, before.bottom - 1) == platform::raster::ToRgb565(kTaskBarEdge);
    };
    EXPECT_TRUE(PumpMessagesUntil(across));
}

TEST_F(DeviceWithoutShellTest, DeviceWithoutAShellBootsWithoutOne)
{
    EXPECT_FALSE(ShellStarted());
    EXPECT_EQ(FindWindowW(u"HHTaskBar", nullptr), 0u);
    // An empty listing with code 0: having no hot keys is not an error.
    EXPECT_EQ(Devicectl({"hotkeys"}), (std::pair<int, std::string>{0, ""}));
}
