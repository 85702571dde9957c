/*
 * Checks the program-wide functions that act on the frame's window and on the phone application:
 * exit, hiding behind the desktop, hiding the input panel button, and taking or giving back the
 * phone windows. Most tests make the frame themselves, since some of these functions are also
 * called while there is none. Results are read from the simulated device, the key captures and the
 * PhoneManager's state.
 */
#include "FrameTest.h"

#include "phone/Keys.h"
#include "platform/device/DeviceControl.h"

namespace {

using ApplicationTest = FrameTest;

TEST_F(ApplicationTest, ExitingGivesTheTalkKeyBackDeletesTheFrameAndQuits)
{
    MakeFrame();
    // The handle is kept because ExitApplication deletes the frame but leaves its window to this
    // test, which destroys it at the end.
    const HWND window = frame().window();
    Keys::Capture(window, Keys::kTalk);
    ASSERT_EQ(Keys::CaptureCount(Keys::kTalk), 1);
    ASSERT_FALSE(IsExitRequested());

    ExitApplication();
    EXPECT_EQ(FrameWindow::Current(), nullptr);
    EXPECT_TRUE(IsExitRequested());
    EXPECT_EQ(Keys::CaptureCount(Keys::kTalk), 0);
    MSG message{.message = 0xdeadbeef};
    ASSERT_TRUE(PeekMessageW(&message, 0, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 0u);
    DestroyWindow(window);
}

struct BehindCase {
    const char* name;
    bool desktop = false;
    bool behind = false;
    bool hidden = false;
};

TEST_F(ApplicationTest, AWindowBehindTheDesktopIsHidden)
{
    const BehindCase cases[] = {
        {.name = "behind the desktop", .desktop = true, .behind = true, .hidden = true},
        {.name = "above the desktop", .desktop = true, .behind = false, .hidden = false},
        {.name = "no desktop", .desktop = false, .hidden = false},
    };
    const HWND window = CreateWindowExW(0, u"Desktop", u"Main", WS_VISIBLE, 0, 0, 10, 10, 0, 0, 0, nullptr);
    for (const BehindCase& each : cases) {
        SCOPED_TRACE(each.name);
        const HWND desktop = each.desktop ? MakeDesktop() : 0;
        // An earlier case may have hidden the window, so each case shows it again, without
        // activating it.
        ShowWindow(window, SW_SHOWNOACTIVATE);
        if (each.behind)
            SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // The desktop was made after the window, so only the z-order set above decides: at the
        // bottom the window lies under the desktop and must be hidden.
        HideIfBehindDesktop(window);
        EXPECT_EQ(IsWindowVisible(window) == FALSE, each.hidden);
        if (desktop != 0)
            DestroyWindow(desktop);
    }
    DestroyWindow(window);
}

TEST_F(ApplicationTest, TheInputPanelButtonIsHiddenOverTheFramesWindow)
{
    // With no frame yet this call has no window to act on, and the frame made next still starts
    // with the button showing.
    HideInputPanelButton();
    MakeFrame();
    const HWND window = frame().window();
    ASSERT_FALSE(platform::control::InputPanelButtonHidden(window));
    HideInputPanelButton();
    EXPECT_TRUE(platform::control::InputPanelButtonHidden(window));
    EXPECT_EQ(platform::control::FullScreenFlags(window), SHFS_HIDESIPBUTTON);
}

TEST_F(ApplicationTest, FocusAndActivationHideTheInputPanelButton)
{
    MakeFrame();
    const HWND window = frame().window();
    frame().SetFocused(true);
    EXPECT_TRUE(platform::control::InputPanelButtonHidden(window));
    EXPECT_EQ(Keys::CaptureCount(Keys::kTalk), 1) << "the talk key is taken while focused";
    frame().SetFocused(false);
    EXPECT_EQ(Keys::CaptureCount(Keys::kTalk), 0);

    // Brings the button back first, or the check after OnActivate would pass on what the focus had
    // done.
    SHFullScreen(window, SHFS_SHOWSIPBUTTON);
    frame().OnActivate(true);
    EXPECT_TRUE(platform::control::InputPanelButtonHidden(window));
    EXPECT_EQ(frame().displayMode(), DisplayMode::Pages);
}

TEST_F(ApplicationTest, ThePhoneWindowsAreTakenWhenForcedOrRetakenOnceTaken)
{
    MakeFrame();
    // The first argument asks for the windows to be taken and the second forces it. Without force
    // the call succeeds only after an earlier take, so the same arguments fail here and succeed
    // further down.
    EXPECT_FALSE(SetPhoneShellReplaced(true, false)) << "never taken: no retake";
    EXPECT_FALSE(PhoneManager::IsStarted());

    MakePhoneApplication();
    EXPECT_TRUE(SetPhoneShellReplaced(true, true));
    EXPECT_GT(PhoneManager::WindowCount(), 0u);
    EXPECT_TRUE(frame().modeRefreshPending());

    EXPECT_TRUE(SetPhoneShellReplaced(true, false)) << "a retake keeps them";
    // Giving the windows back returns false as well, so the result tells whether they are taken
    // now, not whether the call worked.
    EXPECT_FALSE(SetPhoneShellReplaced(false, false));
    EXPECT_FALSE(PhoneManager::IsStarted());
    EXPECT_EQ(PhoneManager::WindowCount(), 0u);
}

} // namespace
