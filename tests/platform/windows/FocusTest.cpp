/*
 * Checks activation, focus, capture and enabling, mainly by the exact order of the messages the
 * windows receive. The message tests create their windows, forget what creation sent, make the
 * change and compare the record with an expected list. Most of these messages name the window on
 * the other side of the change, so the lists check who lost and who gained as well as the order.
 */
#include "WindowTest.h"

namespace {

class FocusTest : public WindowTest {};

} // namespace

TEST_F(FocusTest, ActivationSwitchDeactivatesUnfocusesThenActivatesAndFocuses)
{
    // The switch is run twice because the two messages to the losing side can go to different
    // windows: WM_ACTIVATE goes to the top-level window in both cases, WM_KILLFOCUS to the child
    // when it has the focus.
    const struct {
        const char* name;
        bool focusOnChild;
    } cases[] = {{.name = "focus on the window", .focusOnChild = false},
                 {.name = "focus on a child", .focusOnChild = true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND old = NewWindow(WS_VISIBLE);
        const HWND child = NewWindow(WS_CHILD | WS_VISIBLE, old);
        // Made without WS_VISIBLE, so creating it does not take the activation away from old.
        const HWND next = NewWindow();
        const HWND focused = c.focusOnChild ? child : old;
        ASSERT_EQ(GetActiveWindow(), old);
        if (c.focusOnChild) {
            ASSERT_EQ(SetFocus(child), old);
        }
        ForgetMessages();

        EXPECT_EQ(SetActiveWindow(next), old);
        // The losing side is finished before the winning side hears anything. WM_ACTIVATE names
        // the other window in lParam, the focus messages in wParam.
        const ExpectedMessage expected[] = {
            {.window = old, .message = WM_ACTIVATE, .wParam = WA_INACTIVE, .lParam = LPARAM(next)},
            {.window = focused, .message = WM_KILLFOCUS, .wParam = next, .lParam = 0},
            {.window = next, .message = WM_ACTIVATE, .wParam = WA_ACTIVE, .lParam = LPARAM(old)},
            {.window = next, .message = WM_SETFOCUS, .wParam = focused, .lParam = 0},
        };
        ExpectMessages(expected);
        EXPECT_EQ(GetActiveWindow(), next);
        EXPECT_EQ(GetForegroundWindow(), next);
        EXPECT_EQ(GetFocus(), next);
        EXPECT_FALSE(IsWindowVisible(next)) << "activation does not show";

        // Activating the active window returns that window itself and sends nothing.
        EXPECT_EQ(SetActiveWindow(next), next);
        ExpectMessages({});
        // Clears away the windows and their messages so that the second case starts like the
        // first.
        DestroyWindow(next);
        DestroyWindow(old);
        ForgetMessages();
    }
}

TEST_F(FocusTest, AProcedureThatKeepsWmActivateFromTheDefaultLeavesNoFocus)
{
    // The focus comes from the default handling of WM_ACTIVATE, which this hook replaces by
    // answering 0; an empty result lets other messages pass on. It is set before the window is
    // made, because making a visible window already activates it.
    SetHook([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_ACTIVATE)
            return 0;
        return std::nullopt;
    });
    const HWND window = NewWindow(WS_VISIBLE);
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(GetFocus(), 0u);
}

TEST_F(FocusTest, SetFocusMovesTheFocusBetweenChildren)
{
    const HWND window = NewWindow(WS_VISIBLE);
    const HWND first = NewWindow(WS_CHILD | WS_VISIBLE, window);
    const HWND second = NewWindow(WS_CHILD | WS_VISIBLE, window);
    ForgetMessages();

    EXPECT_EQ(SetFocus(first), window);
    EXPECT_EQ(SetFocus(second), first);
    EXPECT_EQ(SetFocus(second), second);
    EXPECT_EQ(SetFocus(0), second);
    EXPECT_EQ(SetFocus(0), 0u);
    // Five calls make only three changes: focusing the focused window and clearing an empty focus
    // send nothing. Two moves with two messages each and one clearing with a lone WM_KILLFOCUS
    // make 5 messages.
    const ExpectedMessage expected[] = {
        {.window = window, .message = WM_KILLFOCUS, .wParam = first},
        {.window = first, .message = WM_SETFOCUS, .wParam = window},
        {.window = first, .message = WM_KILLFOCUS, .wParam = second},
        {.window = second, .message = WM_SETFOCUS, .wParam = first},
        {.window = second, .message = WM_KILLFOCUS, .wParam = 0},
    };
    ExpectMessages(expected);
    EXPECT_EQ(GetFocus(), 0u);

    SetLastError(0xdeadbeef);
    EXPECT_EQ(SetFocus(kNoWindow), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(FocusTest, FocusingAChildOfAnInactiveWindowActivatesItFirst)
{
    const HWND inactive = NewWindow(WS_VISIBLE);
    const HWND child = NewWindow(WS_CHILD | WS_VISIBLE, inactive);
    const HWND active = NewWindow(WS_VISIBLE);
    ForgetMessages();

    EXPECT_EQ(SetFocus(child), inactive) << "the window activation gave the focus to";
    // The activation runs to its end first and gives the focus to the top-level window; only then
    // does it move on to the child. That is why inactive gains and loses the focus in passing, and
    // why SetFocus returns it and not active.
    const ExpectedMessage expected[] = {
        {.window = active, .message = WM_ACTIVATE, .wParam = WA_INACTIVE, .lParam = LPARAM(inactive)},
        {.window = active, .message = WM_KILLFOCUS, .wParam = inactive},
        {.window = inactive, .message = WM_ACTIVATE, .wParam = WA_ACTIVE, .lParam = LPARAM(active)},
        {.window = inactive, .message = WM_SETFOCUS, .wParam = active},
        {.window = inactive, .message = WM_KILLFOCUS, .wParam = child},
        {.window = child, .message = WM_SETFOCUS, .wParam = inactive},
    };
    ExpectMessages(expected);
    EXPECT_EQ(GetForegroundWindow(), inactive);
}

TEST_F(FocusTest, CaptureChangesTellTheLoser)
{
    const HWND first = NewWindow();
    const HWND second = NewWindow();
    ForgetMessages();
    EXPECT_EQ(SetCapture(first), 0u);
    EXPECT_EQ(SetCapture(second), first);
    EXPECT_EQ(GetCapture(), second);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), 0u);
    // Only the window losing the capture is told; lParam names the new holder, or is 0 after a
    // release.
    const ExpectedMessage expected[] = {
        {.window = first, .message = WM_CAPTURECHANGED, .wParam = 0, .lParam = LPARAM(second)},
        {.window = second, .message = WM_CAPTURECHANGED, .wParam = 0, .lParam = 0},
    };
    ExpectMessages(expected);

    EXPECT_EQ(SetCapture(first), 0u);
    // Destroying the holder must end the capture, or GetCapture would go on naming a dead window.
    ASSERT_TRUE(DestroyWindow(first));
    EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(FocusTest, DisablingTheFocusedWindowTakesTheFocus)
{
    const HWND window = NewWindow(WS_VISIBLE);
    ASSERT_EQ(GetFocus(), window);
    ForgetMessages();

    // The result says whether the window was disabled before the call, not whether the call
    // worked.
    EXPECT_FALSE(EnableWindow(window, FALSE)) << "it was enabled";
    EXPECT_TRUE(EnableWindow(window, FALSE)) << "it was disabled";
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_EQ(GetFocus(), 0u);
    EXPECT_TRUE(EnableWindow(window, TRUE));
    EXPECT_TRUE(IsWindowEnabled(window));
    // The second disabling changes nothing and adds no message. Enabling the window again does not
    // give the focus back, so no WM_SETFOCUS follows.
    const ExpectedMessage expected[] = {
        {.window = window, .message = WM_CANCELMODE},
        {.window = window, .message = WM_KILLFOCUS, .wParam = 0},
        {.window = window, .message = WM_ENABLE, .wParam = FALSE},
        {.window = window, .message = WM_ENABLE, .wParam = TRUE},
    };
    ExpectMessages(expected);
}

TEST_F(FocusTest, ADisabledWindowIsNotActivatedInPlaceOfAHiddenOne)
{
    const HWND disabled = NewWindow(WS_VISIBLE | WS_DISABLED);
    const HWND enabled = NewWindow(WS_VISIBLE);
    const HWND window = NewWindow(WS_VISIBLE);
    ASSERT_EQ(GetWindow(window, GW_HWNDNEXT), enabled);
    // The order is now disabled, window, enabled. The disabled window is on top when window is
    // hidden, so it has to be passed over for the enabled one at the bottom.
    ASSERT_TRUE(SetWindowPos(disabled, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    ShowWindow(window, SW_HIDE);
    EXPECT_EQ(GetForegroundWindow(), enabled);
}
