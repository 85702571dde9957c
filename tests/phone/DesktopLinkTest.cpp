/*
 * Checks the desktop window and the z-order across processes, with the shell and the phone
 * application running beside the test. The fixture adds one visible window of the test process,
 * which the tests move below the desktop and bring forward again. The last test puts the desktop
 * in front, presses a key and asks the phone application how many key messages reached it.
 */
#include "phone/WindowHelpers.h"
#include "phoneapp/PhoneAppMessages.h"
#include "platform/base/wstring.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/message.h"
#include "platform/windows/metrics.h"
#include "platform/windows/window.h"
#include "support/LinkedDeviceTest.h"

#include <functional>

namespace {

// The device boots with its shell, whose desktop window is the bottom of the
// z-order for every process, and with the phone application that the shell
// gives the keys pressed while the desktop shows.
class DesktopLinkTest : public LinkedDeviceTest {
protected:
    DesktopLinkTest() : LinkedDeviceTest(Shell::Installed, PhoneApp::Installed) {}

    void SetUp() override
    {
        LinkedDeviceTest::SetUp();
        // A fatal failure in the base only returns from the base's SetUp, so it has to be checked
        // before windows are created on a device that may not be up.
        if (HasFatalFailure())
            return;
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = u"DesktopLinkTestWindow";
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        window_ =
            CreateWindowExW(0, u"DesktopLinkTestWindow", u"", WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
        ASSERT_NE(window_, 0u);
    }

    HWND window_ = 0;
};

TEST_F(DesktopLinkTest, TheShellsDesktopIsTheDesktopWindowOfEveryProcess)
{
    const HWND desktop = GetDesktopWindow();
    ASSERT_NE(desktop, 0u);
    WCHAR name[64] = {};
    GetClassNameW(desktop, name, 64);
    EXPECT_EQ(std::u16string(name), u"ShellDesktop");
    DWORD desktopProcess = 0;
    DWORD barProcess = 0;
    GetWindowThreadProcessId(desktop, &desktopProcess);
    // The task bar is known to be the shell's, so an equal process id shows that the desktop is
    // too.
    GetWindowThreadProcessId(taskBar(), &barProcess);
    EXPECT_EQ(desktopProcess, barProcess) << "the shell's";
    EXPECT_NE(desktopProcess, GetCurrentProcessId());

    // Equal corners give a width and height of 0, so a rectangle left unfilled cannot pass for the
    // screen's size.
    RECT rect{-1, -1, -1, -1};
    ASSERT_TRUE(GetWindowRect(desktop, &rect));
    EXPECT_EQ(rect.right - rect.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(rect.bottom - rect.top, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_TRUE(IsWindowVisible(desktop));
    // GW_HWNDNEXT gives the window below; 0 means there is none.
    EXPECT_EQ(GetWindow(desktop, GW_HWNDNEXT), 0u) << "at the bottom";
}

TEST_F(DesktopLinkTest, WindowsLieAboveTheDesktopUntilPutAtTheBottom)
{
    EXPECT_TRUE(IsWindowAboveDesktop(window_));
    EXPECT_TRUE(IsWindowAboveDesktop(taskBar()));

    // The flags make the call ignore the zero position and size and activate nothing, so only the
    // z-order changes.
    ASSERT_TRUE(SetWindowPos(window_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    EXPECT_FALSE(IsWindowAboveDesktop(window_));
    // The desktop is no longer the last window: the test's window now lies directly below it.
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_HWNDNEXT), window_);

    EXPECT_TRUE(SetForegroundWindow(window_));
    EXPECT_TRUE(IsWindowAboveDesktop(window_)) << "brought forward";
}

TEST_F(DesktopLinkTest, KeysPressedWhileTheDesktopIsInFrontReachThePhoneApplication)
{
    ASSERT_TRUE(SetForegroundWindow(GetDesktopWindow()));
    ASSERT_EQ(GetForegroundWindow(), GetDesktopWindow());
    const HWND phoneApp = FindWindowW(kPhoneMainClass, nullptr);
    keybd_event('5', 0, 0, 0);
    keybd_event('5', 0, KEYEVENTF_KEYUP, 0);
    // The key travels through other processes, so its arrival is awaited. The key-up message is
    // the last of the three, so once it has been counted the key-down and character counts can be
    // read without waiting.
    EXPECT_TRUE(AwaitPhoneApp([&] {
        return SendMessageW(phoneApp, kPhoneForwardedKeyCount, kPhoneKeyUp, 0) == 1;
    })) << "the device's focus is a "
        << platform::ToUtf8(WindowClassName(GetFocus())) << ", its active window a "
        << platform::ToUtf8(WindowClassName(GetActiveWindow()));
    EXPECT_EQ(SendMessageW(phoneApp, kPhoneForwardedKeyCount, kPhoneKeyDown, 0), 1);
    EXPECT_EQ(SendMessageW(phoneApp, kPhoneForwardedKeyCount, kPhoneKeyChar, 0), 1);
}

} // namespace
