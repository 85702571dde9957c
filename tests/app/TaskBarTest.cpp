/*
 * Checks how TaskBar moves, restores, disables and enables a window that it finds by class name.
 * The fixture registers that class and the tests create the window themselves. TaskBar keeps two
 * pieces of state between calls, a saved place and a disabled flag. Moving off the screen saves
 * the place and restoring uses it up, while disabling sets the flag and enabling acts on it.
 */
#include "app/TaskBar.h"
#include "app/ScreenMetrics.h"
#include "platform/device/DeviceSettings.h"
#include "platform/windows/window.h"
#include "support/DeviceTest.h"

#include <ostream>

namespace {

constexpr char16_t kTaskBarClass[] = u"HHTaskBar";
constexpr DWORD kShellStyle = WS_POPUP | WS_VISIBLE;

struct Place {
    LONG x;
    LONG y;
    LONG width;
    LONG height;
    bool operator==(const Place&) const = default;
};

// Lets GoogleTest print the numbers when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Place& place)
{
    return out << "(" << place.x << ", " << place.y << ", " << place.width << " x " << place.height << ")";
}

// The test stands for the shell, which owns the task bar window.
class TaskBarTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        UpdateScreenMetrics();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = kTaskBarClass;
        ASSERT_NE(RegisterClassW(&windowClass), 0);
    }
    void TearDown() override
    {
        // The task bar's state is the process's: leave none of it to the next test.
        TaskBar::Enable();
        TaskBar::RestorePosition();
        // A test may have destroyed the window already. A class can be unregistered only when no
        // window of it is left, so this comes first.
        if (IsWindow(taskBar_))
            DestroyWindow(taskBar_);
        UnregisterClassW(kTaskBarClass, 0);
        DeviceTest::TearDown();
    }

    HWND CreateTaskBar(Place place, DWORD style = kShellStyle)
    {
        // Only the latest window is remembered for TearDown; a test that creates more has to
        // destroy the earlier ones itself.
        taskBar_ = CreateWindowW(kTaskBarClass, nullptr, style, place.x, place.y, place.width, place.height,
                                 0, 0, 0, nullptr);
        EXPECT_NE(taskBar_, 0u);
        return taskBar_;
    }

    Place PlaceOf(HWND window) const
    {
        RECT rect{};
        EXPECT_TRUE(GetWindowRect(window, &rect));
        return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }

    static DWORD Style(HWND window) { return DWORD(GetWindowLongW(window, GWL_STYLE)); }

    HWND taskBar_ = 0;
};

} // namespace

TEST_F(TaskBarTest, MoveOffScreenMovesOnlyATaskBarThatShowsOnTheScreen)
{
    const struct {
        const char* name;
        platform::ScreenSize screen;
        Place place;
        // True when part of the window overlaps the screen. From -100 with width 200 it reaches
        // 100 and counts; starting at 480 on a 480-wide screen it lies just outside, and zero
        // width shows nothing.
        bool moved;
    } cases[] = {
        {.name = "on a portrait screen", .screen = {480, 800}, .place = {0, 0, 480, 26}, .moved = true},
        {.name = "on a landscape screen", .screen = {800, 480}, .place = {0, 0, 800, 26}, .moved = true},
        {.name = "on a small screen", .screen = {240, 320}, .place = {0, 294, 240, 26}, .moved = true},
        {.name = "partly on the screen", .screen = {480, 800}, .place = {-100, 10, 200, 26}, .moved = true},
        {.name = "beside the screen", .screen = {480, 800}, .place = {480, 0, 480, 26}, .moved = false},
        {.name = "already moved off", .screen = {480, 800}, .place = {1600, 0, 480, 26}, .moved = false},
        {.name = "empty", .screen = {480, 800}, .place = {0, 0, 0, 26}, .moved = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device().settings().SetScreen(c.screen);
        UpdateScreenMetrics();
        const HWND taskBar = CreateTaskBar(c.place);

        TaskBar::MoveOffScreen();

        // Twice the longer side, so the place is beyond the screen in either orientation: 1600 for
        // 480 x 800 and for 800 x 480, 640 for 240 x 320.
        const LONG offScreen = 2 * std::max(c.screen.width, c.screen.height);
        const Place moved{offScreen, 0, c.place.width, c.place.height};
        EXPECT_EQ(PlaceOf(taskBar), c.moved ? moved : c.place);
        // Whatever happened since, the task bar goes back only to a place that
        // was saved.
        const Place elsewhere{7, 7, c.place.width, c.place.height};
        MoveWindow(taskBar, elsewhere.x, elsewhere.y, elsewhere.width, elsewhere.height, FALSE);
        TaskBar::RestorePosition();
        // Without a move there is no saved place, not even one from an earlier case, so the window
        // stays where MoveWindow put it.
        EXPECT_EQ(PlaceOf(taskBar), c.moved ? c.place : elsewhere);
        DestroyWindow(taskBar);
    }
}

TEST_F(TaskBarTest, SecondMoveOffScreenKeepsTheFirstSavedPlace)
{
    // Created without WS_VISIBLE, so the visibility check below shows that a hidden task bar ends
    // up shown.
    const HWND taskBar = CreateTaskBar({0, 0, 480, 26}, WS_POPUP);
    TaskBar::MoveOffScreen();
    MoveWindow(taskBar, 0, 774, 480, 26, FALSE);
    // The window is on the screen again and is moved off, but the place saved by the first call,
    // 0, 0, is kept rather than 0, 774.
    TaskBar::MoveOffScreen();
    EXPECT_EQ(PlaceOf(taskBar), (Place{1600, 0, 480, 26}));

    TaskBar::RestorePosition();
    EXPECT_EQ(PlaceOf(taskBar), (Place{0, 0, 480, 26}));
    EXPECT_TRUE(IsWindowVisible(taskBar));

    MoveWindow(taskBar, 0, 774, 480, 26, FALSE);
    TaskBar::RestorePosition();
    EXPECT_EQ(PlaceOf(taskBar), (Place{0, 774, 480, 26})) << "the saved place is used once";
}

TEST_F(TaskBarTest, DisableAndEnableChangeOnlyTheDisabledStyleAndOnlyOnce)
{
    const HWND taskBar = CreateTaskBar({0, 0, 480, 26});

    TaskBar::Disable();
    EXPECT_EQ(Style(taskBar), kShellStyle | WS_DISABLED);
    EXPECT_FALSE(IsWindowEnabled(taskBar));

    // The shell enables it behind the program's back; a second Disable
    // believes the flag and leaves it.
    SetWindowLongW(taskBar, GWL_STYLE, LONG_PTR(LONG(kShellStyle)));
    TaskBar::Disable();
    EXPECT_EQ(Style(taskBar), kShellStyle);

    // Sets the disabled style without TaskBar, so that Enable, whose flag is still set, has a
    // style bit to clear.
    SetWindowLongW(taskBar, GWL_STYLE, LONG_PTR(LONG(kShellStyle | WS_DISABLED)));
    TaskBar::Enable();
    EXPECT_EQ(Style(taskBar), kShellStyle);
    EXPECT_TRUE(IsWindowEnabled(taskBar));
}

TEST_F(TaskBarTest, DisableAndEnableLeaveTheProgramInFrontOfTheTaskBar)
{
    const HWND taskBar = CreateTaskBar({0, 0, 480, 26});
    const WNDCLASSW programClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = u"Program"};
    ASSERT_NE(RegisterClassW(&programClass), 0);
    const HWND program = CreateWindowW(u"Program", u"", kShellStyle, 0, 0, 480, 800, 0, 0, 0, nullptr);
    ASSERT_TRUE(SetForegroundWindow(program));
    // Walks the windows from the top of the Z order; whichever of the two comes first ends the
    // search. If neither is found, window is 0 and the result is false.
    const auto inFront = [&] {
        HWND window = GetWindow(program, GW_HWNDFIRST);
        while (window != 0 && window != program && window != taskBar)
            window = GetWindow(window, GW_HWNDNEXT);
        return window == program && GetForegroundWindow() == program;
    };

    TaskBar::Disable();
    EXPECT_TRUE(inFront()) << "disabled";
    TaskBar::Enable();
    EXPECT_TRUE(inFront()) << "enabled";
    DestroyWindow(program);
    UnregisterClassW(u"Program", 0);
}

TEST_F(TaskBarTest, EnableWithoutDisableLeavesTheTaskBarAlone)
{
    // Disabled by someone other than TaskBar, whose flag is not set, so Enable must leave it.
    const HWND taskBar = CreateTaskBar({0, 0, 480, 26}, kShellStyle | WS_DISABLED);

    TaskBar::Enable();

    EXPECT_EQ(Style(taskBar), kShellStyle | WS_DISABLED);
}

TEST_F(TaskBarTest, WithoutATaskBarNothingHappensButDisableKeepsItsFlag)
{
    EXPECT_EQ(TaskBar::FindWindow(), 0u);
    TaskBar::MoveOffScreen();
    // Sets the flag although there is no window to disable; the checks after the window appears
    // depend on it.
    TaskBar::Disable();
    TaskBar::RestorePosition();

    const HWND taskBar = CreateTaskBar({0, 0, 480, 26});
    TaskBar::RestorePosition();
    EXPECT_EQ(PlaceOf(taskBar), (Place{0, 0, 480, 26})) << "no place was saved";
    TaskBar::Disable();
    EXPECT_EQ(Style(taskBar), kShellStyle) << "the flag was already set";
    SetWindowLongW(taskBar, GWL_STYLE, LONG_PTR(LONG(kShellStyle | WS_DISABLED)));
    TaskBar::Enable();
    EXPECT_EQ(Style(taskBar), kShellStyle);
}

TEST_F(TaskBarTest, TaskBarReCreatedByTheShellIsFoundAgain)
{
    const HWND first = CreateTaskBar({0, 0, 480, 26});
    EXPECT_EQ(TaskBar::FindWindow(), first);
    DestroyWindow(first);

    const HWND second = CreateTaskBar({0, 0, 480, 26});
    // The old handle is dead, so the lookup has to yield the new window rather than a remembered
    // one.
    EXPECT_EQ(TaskBar::FindWindow(), second);
    TaskBar::MoveOffScreen();
    EXPECT_EQ(PlaceOf(second), (Place{1600, 0, 480, 26}));
}
