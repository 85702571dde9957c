/*
 * Checks the input panel: where it is docked, how programs raise and lower it, and who hears of
 * it. SHSipPreference changes its state, SHSipInfo reports it, and the device's input service must
 * agree with both. The fixture's window counts the setting-change notices it receives, so a test
 * pumps messages before it looks at the count. Focus on an edit control can raise the panel too,
 * if a preference window lies beside it.
 */
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/device/InputService.h"
#include "platform/loader/loader.h"
#include "platform/shell/ShellEditRect.h"
#include "platform/shell/shell.h"
#include "platform/windows/edit.h"
#include "platform/windows/message.h"
#include "platform/windows/metrics.h"
#include "platform/windows/window.h"

#include <cstring>

namespace {

// A window procedure has no access to the fixture, so the count is global; SetUp resets it because
// it outlives each test.
int g_panelNotices = 0;

LRESULT CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTINGCHANGE && wParam == SPI_SETSIPINFO)
        ++g_panelNotices;
    return DefWindowProcW(window, message, wParam, lParam);
}

class InputPanelTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        g_panelNotices = 0;
        const WNDCLASSW windowClass{.lpfnWndProc = CountingProcedure, .lpszClassName = u"PanelHost"};
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        window_ = CreateWindowExW(0, u"PanelHost", u"", WS_VISIBLE, 0, 0, 240, 320, 0, 0, 0, nullptr);
        ASSERT_NE(window_, 0u);
    }

    // Empties the queue, so that notices still waiting in it reach CountingProcedure.
    void Pump()
    {
        MSG message{};
        while (PeekMessageW(&message, 0, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

    SIPINFO Read()
    {
        SIPINFO info{};
        // The size must be set before the call, since a record of another size is refused.
        info.cbSize = kSipInfoSize;
        EXPECT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &info, 0));
        return info;
    }

    HWND window_ = 0;
};

} // namespace

TEST_F(InputPanelTest, ThePanelIsDockedAboveTheMenuBarStripAndEveryChangeIsBroadcastOnce)
{
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // Both heights scale with the screen's width, from 26 for the strip and 80 for the panel at
    // 240. On a 240 by 320 screen the panel runs from 320 - 26 - 80 = 214 to 294; at 480 by 640 it
    // runs from 428 to 588.
    const RECT panel{0, height - 26 * width / 240 - 80 * width / 240, width, height - 26 * width / 240};
    // The notices are a running total: raising a panel that is already up leaves it at 1, and
    // lowering it makes 2.
    const struct {
        const char* name;
        SIPSTATE state;
        DWORD flags;
        int notices;
    } steps[] = {
        {.name = "up", .state = SIP_UP, .flags = SIPF_ON | SIPF_DOCKED, .notices = 1},
        {.name = "up again changes nothing", .state = SIP_UP, .flags = SIPF_ON | SIPF_DOCKED, .notices = 1},
        {.name = "down", .state = SIP_DOWN, .flags = SIPF_DOCKED, .notices = 2},
    };
    EXPECT_EQ(Read().fdwFlags, SIPF_DOCKED) << "the panel starts down";
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(SHSipPreference(window_, step.state));
        Pump();
        const SIPINFO info = Read();
        EXPECT_EQ(info.fdwFlags, step.flags);
        // The rectangle stays the same while the panel is down; what moves is the bottom of the
        // visible desktop, from the panel's top to its bottom edge.
        EXPECT_EQ(std::memcmp(&info.rcSipRect, &panel, sizeof panel), 0);
        EXPECT_EQ(info.rcVisibleDesktop.bottom, step.flags & SIPF_ON ? panel.top : panel.bottom);
        EXPECT_EQ(device().input().Overlays().inputPanel, (step.flags & SIPF_ON) != 0);
        EXPECT_EQ(g_panelNotices, step.notices);
    }
}

TEST_F(InputPanelTest, RefusedRequestsLeaveTheRecordAndThePanelAlone)
{
    SIPINFO info{};
    // With every byte set, a field written by a refused call would no longer read 0xFFFFFFFF.
    std::memset(&info, 0xFF, sizeof info);
    info.cbSize = kSipInfoSize + 4;
    EXPECT_FALSE(SHSipInfo(SPI_GETSIPINFO, 0, &info, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(info.fdwFlags, 0xFFFFFFFFu);
    EXPECT_FALSE(SHSipInfo(SPI_GETSIPINFO, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // The size is right from here on, so the next refusal is due to the action alone.
    info.cbSize = kSipInfoSize;
    EXPECT_FALSE(SHSipInfo(SPI_SETSIPINFO, 0, &info, 0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);

    EXPECT_FALSE(SHSipPreference(0xdead0000, SIP_UP));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(SHSipPreference(window_, SIP_INPUTDIALOG));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(device().input().InputPanelUp());
}

TEST_F(InputPanelTest, AnEditControlBesideAPreferenceWindowRaisesThePanelWhenFocused)
{
    const HWND plain = CreateWindowExW(0, kEditControlClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20,
                                       window_, 0, 0, nullptr);
    ASSERT_NE(plain, 0u);
    SetFocus(plain);
    EXPECT_FALSE(device().input().InputPanelUp()) << "no preference window beside it";
    // Focus has to leave the edit control, or setting it again below would be no change of focus.
    SetFocus(window_);

    // The preference window has no size and is not visible; being a sibling of the edit control is
    // enough.
    ASSERT_NE(CreateWindowExW(0, kSipPreferenceClass, u"", WS_CHILD, 0, 0, 0, 0, window_, 0, 0, nullptr), 0u);
    SetFocus(plain);
    EXPECT_TRUE(device().input().InputPanelUp());
}

TEST_F(InputPanelTest, TheShellsOrdinalsReachTheInputPanelAndRecordTheEditRect)
{
    const HMODULE shell = LoadLibraryW(u"aygshell.dll");
    ASSERT_NE(shell, 0u);
    using Info = BOOL (*)(UINT, UINT, LPVOID, UINT);
    using Preference = BOOL (*)(HWND, SIPSTATE);
    using EditRect = BOOL (*)(int, int, int, int);
    const auto info = reinterpret_cast<Info>(
        reinterpret_cast<void*>(GetProcAddressW(shell, MAKEINTRESOURCEW(kShellSipInfoOrdinal))));
    const auto preference = reinterpret_cast<Preference>(
        reinterpret_cast<void*>(GetProcAddressW(shell, MAKEINTRESOURCEW(kShellSipPreferenceOrdinal))));
    const auto editRect = reinterpret_cast<EditRect>(
        reinterpret_cast<void*>(GetProcAddressW(shell, MAKEINTRESOURCEW(kShellSetEditRectOrdinal))));
    ASSERT_TRUE(info && preference && editRect);

    ASSERT_TRUE(preference(window_, SIP_UP));
    SIPINFO state{};
    state.cbSize = kSipInfoSize;
    ASSERT_TRUE(info(SPI_GETSIPINFO, 0, &state, 0));
    EXPECT_EQ(state.fdwFlags, SIPF_ON | SIPF_DOCKED);

    EXPECT_FALSE(platform::LastShellEditRect());
    // The first pair of arguments comes back as right and bottom, the second as left and top.
    EXPECT_TRUE(editRect(200, 60, 10, 40));
    const auto recorded = platform::LastShellEditRect();
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->left, 10);
    EXPECT_EQ(recorded->top, 40);
    EXPECT_EQ(recorded->right, 200);
    EXPECT_EQ(recorded->bottom, 60);
    FreeLibrary(shell);
}
