/*
 * Checks where the window named as the desktop stands among the other top-level windows, and how
 * it takes part in activation. Set-up names a visible 480 by 800 window; the tests then create,
 * move, hide or activate windows and compare the whole stack, read with GetWindow, with an
 * expected list. The desktop returns to the bottom after attempts to raise it, yet HWND_BOTTOM can
 * still put another window below it.
 */
#include "WindowTest.h"

#include "platform/windows/ShellDesktop.h"

#include <vector>

namespace {

// The test plays the shell: it makes a full-screen window and names it the
// desktop window, then checks where other windows go around it.
class DesktopWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        desktop_ = NewWindow(WS_VISIBLE, 0, {0, 0, 480, 800});
        // A fatal failure here keeps the test body from running, so the tests may rely on desktop_
        // being named.
        ASSERT_TRUE(platform::SetShellDesktopWindow(desktop_));
    }

    // The top-level windows from the top, walked with GetWindow from the one
    // given.
    static std::vector<HWND> ZOrderFrom(HWND any)
    {
        std::vector<HWND> order;
        // Any window of the stack will do as a start, since GW_HWNDFIRST goes to the top before
        // the walk begins.
        for (HWND w = GetWindow(any, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT))
            order.push_back(w);
        return order;
    }

    // The same stack read from the bottom. It must be the exact reverse of ZOrderFrom, which
    // checks the links in both directions.
    static std::vector<HWND> ZOrderUpwardFrom(HWND any)
    {
        std::vector<HWND> order;
        for (HWND w = GetWindow(any, GW_HWNDLAST); w; w = GetWindow(w, GW_HWNDPREV))
            order.push_back(w);
        return order;
    }

    // Set once in SetUp and not updated when a test destroys this window or names another one.
    HWND desktop_ = 0;
};

TEST_F(DesktopWindowTest, ADestroyedDesktopWindowLeavesNoDesktop)
{
    const HWND named = GetDesktopWindow();
    EXPECT_EQ(named, desktop_);
    DestroyWindow(desktop_);
    EXPECT_EQ(GetDesktopWindow(), 0u) << "a destroyed desktop window is no longer the desktop";

    const HWND window = NewWindow(WS_VISIBLE);
    // The new window stands alone, so the destroyed desktop has left the walk as well.
    EXPECT_EQ(ZOrderFrom(window), (std::vector{window}));
}

TEST_F(DesktopWindowTest, TheDesktopIsATopLevelWindowOfTheWalk)
{
    EXPECT_EQ(GetParent(desktop_), 0u);
    EXPECT_EQ(GetWindow(desktop_, GW_CHILD), 0u);
    // If the call left the rectangle unwritten, the width would come out as -1 - -1 = 0 and not
    // 480.
    RECT rect{-1, -1, -1, -1};
    ASSERT_TRUE(GetWindowRect(desktop_, &rect));
    EXPECT_EQ(rect.right - rect.left, 480);
    EXPECT_EQ(rect.bottom - rect.top, 800);

    const HWND lower = NewWindow(WS_VISIBLE);
    const HWND upper = NewWindow(WS_VISIBLE);
    EXPECT_EQ(ZOrderFrom(desktop_), (std::vector{upper, lower, desktop_})) << "new windows go above it";
    EXPECT_EQ(ZOrderUpwardFrom(upper), (std::vector{desktop_, lower, upper}));
    EXPECT_EQ(GetWindow(lower, GW_HWNDLAST), desktop_);
}

TEST_F(DesktopWindowTest, HwndBottomPutsAWindowBelowTheDesktop)
{
    const HWND window = NewWindow(WS_VISIBLE);
    const HWND other = NewWindow(WS_VISIBLE);
    // The flags make the call ignore the zero position and size, so only the order changes.
    ASSERT_TRUE(SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    EXPECT_EQ(ZOrderFrom(other), (std::vector{other, desktop_, window}));
    EXPECT_EQ(GetWindow(desktop_, GW_HWNDNEXT), window);

    ASSERT_TRUE(SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    EXPECT_EQ(ZOrderFrom(other), (std::vector{window, other, desktop_})) << "brought to the top";

    ASSERT_TRUE(SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    // The window is below the desktop again when it is hidden, so its place in front afterwards
    // can only come from showing it.
    ShowWindow(window, SW_HIDE);
    ShowWindow(window, SW_SHOW);
    EXPECT_EQ(ZOrderFrom(other).front(), window) << "showing it puts it above the desktop";
}

TEST_F(DesktopWindowTest, TheDesktopStaysAtTheBottomWhenActivated)
{
    const HWND window = NewWindow(WS_VISIBLE);
    const HWND topmost = NewWindow(WS_VISIBLE, 0, {0, 0, 100, 100}, u"", WS_EX_TOPMOST);

    struct Move {
        const char* name;
        HWND insertAfter;
    };
    const Move moves[] = {
        {.name = "to the top", .insertAfter = HWND_TOP},
        {.name = "to the topmost band", .insertAfter = HWND_TOPMOST},
        {.name = "below a window", .insertAfter = topmost},
    };
    // Each move reports success but leaves the order as it was, and HWND_TOPMOST must not leave
    // its style bit behind. SWP_NOACTIVATE is absent, so activation by the call must not raise the
    // desktop either.
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        EXPECT_TRUE(SetWindowPos(desktop_, move.insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
        EXPECT_EQ(ZOrderFrom(window), (std::vector{topmost, window, desktop_}));
        EXPECT_EQ(GetWindowLongW(desktop_, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    }

    // For the desktop, being in the foreground and being on top are separate: it gets the first
    // and stays last in the walk.
    EXPECT_TRUE(SetForegroundWindow(desktop_));
    EXPECT_EQ(GetForegroundWindow(), desktop_) << "the desktop may be the foreground window";
    EXPECT_EQ(ZOrderFrom(window), (std::vector{topmost, window, desktop_}));
}

TEST_F(DesktopWindowTest, HidingTheLastWindowLeavesTheDesktopInFront)
{
    const HWND window = NewWindow(WS_VISIBLE);
    ASSERT_EQ(GetForegroundWindow(), window);
    ShowWindow(window, SW_HIDE);
    EXPECT_EQ(GetForegroundWindow(), desktop_);
}

TEST_F(DesktopWindowTest, OnlyATopLevelWindowOfTheCallingProcessBecomesTheDesktop)
{
    const HWND child = NewWindow(WS_CHILD | WS_VISIBLE, desktop_);
    struct Case {
        const char* name;
        HWND window;
        DWORD error;
    };
    // A handle that names no window and a live window of the wrong kind are told apart by their
    // errors.
    const Case cases[] = {
        {.name = "no window", .window = kNoWindow, .error = ERROR_INVALID_WINDOW_HANDLE},
        {.name = "a child window", .window = child, .error = ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(platform::SetShellDesktopWindow(c.window));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(GetDesktopWindow(), desktop_) << "the desktop is unchanged";
    }
}

TEST_F(DesktopWindowTest, NamingAnotherWindowMovesItToTheBottom)
{
    const HWND window = NewWindow(WS_VISIBLE, 0, {0, 0, 100, 100}, u"", WS_EX_TOPMOST);
    const HWND other = NewWindow(WS_VISIBLE);
    // The new desktop goes below the old one, which stays in the stack as an ordinary window. The
    // topmost style has to go, as it would contradict a place at the bottom.
    ASSERT_TRUE(platform::SetShellDesktopWindow(window));
    EXPECT_EQ(GetDesktopWindow(), window);
    EXPECT_EQ(ZOrderFrom(other), (std::vector{other, desktop_, window}));
    EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << "the desktop is not topmost";
}

} // namespace
