/*
 * Checks what SHFullScreen records for a window. The device keeps two things apart: the flags of
 * the last call, and whether the input panel button is hidden, which changes only when a call
 * names that button. Calls on something that is not a window must fail without leaving a record,
 * and the shell library's ordinal must reach the same state.
 */
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/device/DeviceControl.h"
#include "platform/loader/loader.h"
#include "platform/shell/shell.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

namespace {

using platform::control::FullScreenFlags;
using platform::control::InputPanelButtonHidden;

// Two windows of one class, so that a test can change window_ and see that other_ keeps its state.
class FullScreenTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        const WNDCLASSW windowClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = u"FullScreen"};
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        window_ = CreateWindowExW(0, u"FullScreen", u"", WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
        other_ = CreateWindowExW(0, u"FullScreen", u"", WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
        ASSERT_NE(window_, 0u);
        ASSERT_NE(other_, 0u);
    }

    HWND window_ = 0;
    HWND other_ = 0;
};

} // namespace

TEST_F(FullScreenTest, TheInputPanelButtonFollowsTheLastFlagThatNamesItPerWindow)
{
    // The steps run in order on one window and build on each other. SHFS_HIDETASKBAR does not name
    // the button, so the second step still finds it hidden from the first, although the recorded
    // flags are now just SHFS_HIDETASKBAR.
    const struct {
        const char* name;
        DWORD flags;
        bool hidden;
    } steps[] = {
        {.name = "hide", .flags = SHFS_HIDESIPBUTTON, .hidden = true},
        {.name = "task bar only keeps it hidden", .flags = SHFS_HIDETASKBAR, .hidden = true},
        {.name = "show", .flags = SHFS_SHOWSIPBUTTON | SHFS_SHOWTASKBAR, .hidden = false},
        {.name = "start icon only keeps it shown", .flags = SHFS_HIDESTARTICON, .hidden = false},
        {.name = "both: hiding wins", .flags = SHFS_SHOWSIPBUTTON | SHFS_HIDESIPBUTTON, .hidden = true},
    };
    EXPECT_FALSE(InputPanelButtonHidden(window_)) << "a window starts with the button shown";
    EXPECT_EQ(FullScreenFlags(window_), 0u);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        SetLastError(0xdeadbeef);
        EXPECT_TRUE(SHFullScreen(window_, step.flags));
        // Success must leave the last error as it was.
        EXPECT_EQ(GetLastError(), 0xdeadbeefu);
        EXPECT_EQ(FullScreenFlags(window_), step.flags);
        EXPECT_EQ(InputPanelButtonHidden(window_), step.hidden);
    }
    EXPECT_FALSE(InputPanelButtonHidden(other_)) << "each window has its own state";
    EXPECT_EQ(FullScreenFlags(other_), 0u);
}

TEST_F(FullScreenTest, ANonWindowFailsAndRecordsNothing)
{
    // Destroying it first gives the loop a handle that was once valid, beside zero and a made-up
    // one.
    DestroyWindow(other_);
    for (const HWND window : {HWND(0), other_, HWND(0x7FFFFFF0)}) {
        SCOPED_TRACE(window);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(SHFullScreen(window, SHFS_HIDESIPBUTTON));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
        EXPECT_FALSE(InputPanelButtonHidden(window));
    }
}

TEST_F(FullScreenTest, TheShellLibraryExportsItAsOrdinal65)
{
    const HMODULE shell = LoadLibraryW(u"aygshell.dll");
    ASSERT_NE(shell, 0u);
    const auto fullScreen = reinterpret_cast<BOOL (*)(HWND, DWORD)>(
        reinterpret_cast<void (*)()>(GetProcAddressW(shell, MAKEINTRESOURCEW(kShellFullScreenOrdinal))));
    ASSERT_NE(fullScreen, nullptr);
    EXPECT_TRUE(fullScreen(window_, SHFS_HIDESIPBUTTON));
    // The call through the export must show up in the state that the directly linked query reads.
    EXPECT_TRUE(InputPanelButtonHidden(window_));
    FreeLibrary(shell);
}
