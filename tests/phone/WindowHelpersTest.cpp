/*
 * Checks how windows are placed relative to the shell's desktop window in the z-order. The fixture
 * registers one window class, creates the desktop from it and names it to the platform, and the
 * tests then create windows, move them and ask the helpers about them. Creation order matters,
 * because a new top-level window goes to the top of its z-order group.
 */
#include "support/DeviceTest.h"

#include "phone/WindowHelpers.h"
#include "platform/windows/ShellDesktop.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <vector>

namespace {

// The test plays the shell with a full-screen window named the desktop, as
// the device's shell does when it starts.
class WindowAboveDesktopTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = u"HelperTestWindow";
        // Comes before the first Make, which needs the class to exist.
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        desktop_ = Make(WS_VISIBLE);
        ASSERT_TRUE(platform::SetShellDesktopWindow(desktop_));
    }

    // Without a parent the window is top-level and takes part in the z-order that the helpers look
    // at; a WS_CHILD style needs a parent.
    static HWND Make(DWORD style, HWND parent = 0)
    {
        return CreateWindowExW(0, u"HelperTestWindow", u"", style, 0, 0, 100, 100, parent, 0, 0, nullptr);
    }

    static void PutAtBottom(HWND window)
    {
        // A failed ASSERT here returns from this helper only, so the calling test goes on.
        ASSERT_TRUE(SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    }

    HWND desktop_ = 0;
};

TEST_F(WindowAboveDesktopTest, OnlyTopLevelWindowsAboveTheDesktopCount)
{
    const HWND shown = Make(WS_VISIBLE);
    const HWND hidden = Make(0);
    const HWND below = Make(WS_VISIBLE);
    // Created last, this window would lie above the desktop, so it has to be moved down
    // explicitly.
    PutAtBottom(below);
    const HWND child = Make(WS_CHILD | WS_VISIBLE, shown);
    const HWND topmost =
        CreateWindowExW(WS_EX_TOPMOST, u"HelperTestWindow", u"", WS_VISIBLE, 0, 0, 10, 10, 0, 0, 0, nullptr);

    const struct {
        const char* name;
        HWND window;
        bool above;
    } cases[] = {
        {.name = "a shown window", .window = shown, .above = true},
        {.name = "a hidden window above it, which still lies above", .window = hidden, .above = true},
        {.name = "a topmost window", .window = topmost, .above = true},
        {.name = "a window put at the bottom", .window = below, .above = false},
        {.name = "the desktop itself", .window = desktop_, .above = false},
        {.name = "a child of a window above", .window = child, .above = false},
        {.name = "no window", .window = 0, .above = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsWindowAboveDesktop(c.window), c.above);
    }
}

TEST_F(WindowAboveDesktopTest, AWindowMovesAcrossTheDesktopWithTheZOrder)
{
    const HWND window = Make(WS_VISIBLE);
    PutAtBottom(window);
    EXPECT_FALSE(IsWindowAboveDesktop(window));
    EXPECT_TRUE(SetForegroundWindow(window));
    EXPECT_TRUE(IsWindowAboveDesktop(window)) << "brought forward";
    PutAtBottom(window);
    // Hiding first makes the later SW_SHOW a real change, which activates the window and so raises
    // it from the bottom again.
    ShowWindow(window, SW_HIDE);
    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(IsWindowAboveDesktop(window)) << "shown";
}

TEST_F(WindowAboveDesktopTest, NothingIsAboveADesktopThatIsGone)
{
    const HWND window = Make(WS_VISIBLE);
    ASSERT_TRUE(IsWindowAboveDesktop(window));
    // The first check proves that the window did count as above, so the false that follows comes
    // from the missing desktop.
    DestroyWindow(desktop_);
    EXPECT_FALSE(IsWindowAboveDesktop(window));
}

TEST_F(WindowAboveDesktopTest, TopLevelWindowsIncludeTheDesktopInZOrder)
{
    const HWND lower = Make(WS_VISIBLE);
    const HWND upper = Make(WS_VISIBLE);
    const HWND below = Make(0);
    PutAtBottom(below);
    // The order runs from top to bottom: the later window comes before the earlier one, and the
    // list goes on past the desktop to a hidden window.
    EXPECT_EQ(TopLevelWindows(), (std::vector{upper, lower, desktop_, below}));
}

} // namespace
