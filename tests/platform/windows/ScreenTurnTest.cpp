/*
 * Turns the simulated device through its input service and checks what windows are told and where
 * they end up. A hook notes the metrics and the window's corners at the moment WM_SETTINGCHANGE
 * arrives, which shows that both have changed by then. The second test fixes the order of the
 * messages that one resized window receives.
 */
#include "WindowTest.h"

#include "platform/device/DeviceSettings.h"
#include "platform/device/InputService.h"
#include "platform/windows/metrics.h"

#include <array>
#include <map>

namespace {

class ScreenTurnTest : public WindowTest {
protected:
    static std::array<LONG, 4> Corners(HWND window)
    {
        RECT rect{-1, -1, -1, -1};
        EXPECT_TRUE(GetWindowRect(window, &rect));
        return {rect.left, rect.top, rect.right, rect.bottom};
    }

    // Takes the size expected after the turn. WM_SETTINGCHANGE is posted, so the queue has to be
    // pumped before the windows have heard of it.
    void Turn(int width, int height)
    {
        platform::ScreenSize turned;
        ASSERT_EQ(device().input().Rotate(turned), DWORD(ERROR_SUCCESS));
        ASSERT_EQ(turned.width, width);
        ASSERT_EQ(turned.height, height);
        PumpWaiting();
    }
};

} // namespace

TEST_F(ScreenTurnTest, TopLevelWindowsHearOfTheTurnWithTheSidesSwappedAndTheirWidthFollowed)
{
    struct Heard {
        int screenWidth = 0;
        int screenHeight = 0;
        std::array<LONG, 4> corners{};
    };
    std::map<HWND, Heard> heard;
    SetHook([&](HWND window, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_SETTINGCHANGE && wParam == SETTINGCHANGE_RESET)
            heard[window] = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), Corners(window)};
        return std::nullopt;
    });
    // A window follows the width only if it spans exactly 0 to 480, and its bottom follows only if
    // it stood at 800. So {0, 100, 480, 300} becomes 800 wide but keeps its bottom at 300, while
    // {10, 0, 490, 800} is just as wide as the screen but stays as it is.
    const struct {
        const char* name;
        RECT before;
        std::array<LONG, 4> turned;
    } cases[] = {
        {.name = "full screen", .before = {0, 0, 480, 800}, .turned = {0, 0, 800, 480}},
        {.name = "below the task bar", .before = {0, 26, 480, 800}, .turned = {0, 26, 800, 480}},
        {.name = "a strip across the top", .before = {0, 0, 480, 26}, .turned = {0, 0, 800, 26}},
        {.name = "across, short of the bottom", .before = {0, 100, 480, 300}, .turned = {0, 100, 800, 300}},
        {.name = "narrower than the screen", .before = {0, 0, 400, 800}, .turned = {0, 0, 400, 800}},
        {.name = "off the left edge", .before = {10, 0, 490, 800}, .turned = {10, 0, 490, 800}},
    };
    std::vector<HWND> windows;
    for (const auto& each : cases)
        windows.push_back(NewWindow(0, 0, each.before));
    // It has the same rectangle as the full screen window, so being a child is what keeps it from
    // following.
    const HWND child = NewWindow(WS_CHILD, windows[0], {0, 0, 480, 800});
    ASSERT_NE(child, 0);

    Turn(800, 480);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    for (size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(Corners(windows[i]), cases[i].turned);
        // Checked before indexing, because operator[] would add an empty entry for a window that
        // heard nothing.
        ASSERT_TRUE(heard.contains(windows[i])) << "every top-level window is told";
        EXPECT_EQ(heard[windows[i]].screenWidth, 800) << "the metrics have turned when it is told";
        EXPECT_EQ(heard[windows[i]].screenHeight, 480);
        EXPECT_EQ(heard[windows[i]].corners, cases[i].turned) << "and so has the window";
    }
    EXPECT_FALSE(heard.contains(child)) << "children are not told";
    EXPECT_EQ(Corners(child), (std::array<LONG, 4>{0, 0, 480, 800})) << "nor moved by the turn";

    heard.clear();
    Turn(480, 800);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 480);
    for (size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(Corners(windows[i]), (std::array<LONG, 4>{cases[i].before.left, cases[i].before.top,
                                                            cases[i].before.right, cases[i].before.bottom}))
            << "turning back puts it back";
    }
}

TEST_F(ScreenTurnTest, AResizedWindowGetsItsSizeMessageBeforeTheSettingChange)
{
    const HWND window = NewWindow(0, 0, {0, 0, 480, 800});
    ForgetMessages();
    Turn(800, 480);
    // The resize happens during the turn itself, while the setting change waits in the queue until
    // it is pumped. WM_SIZE carries the new width, 800, in the low word and the height, 480, in
    // the high word.
    const ExpectedMessage expected[] = {
        {.window = window, .message = WM_WINDOWPOSCHANGED},
        {.window = window, .message = WM_SIZE, .wParam = 0, .lParam = MAKELPARAM(800, 480)},
        {.window = window,
         .message = WM_SETTINGCHANGE,
         .wParam = SETTINGCHANGE_RESET,
         .lParam = 0,
         .delivery = platform::Delivery::Posted},
    };
    ExpectMessages(expected);
}
