/*
 * Injects stylus actions at screen points and checks three results: the window InjectStylus
 * returns, the messages that window then receives, and the state of VK_LBUTTON. The fixture stacks
 * a full-screen window, a smaller one and its child, so a point picks its target by position
 * unless a window has the capture. Messages are queued by the injection and compared after Deliver
 * has dispatched them.
 */
#include "InputTest.h"

#include "platform/device/DeviceControl.h"

using platform::control::InjectStylus;
using platform::control::StylusAction;

namespace {

// Packs a client point as mouse messages carry it, x in the low word. The WORD casts wrap
// negatives: -30 becomes 0xFFE2, which a cast to short turns back into -30.
LPARAM At(int x, int y)
{
    return MAKELPARAM(WORD(x), WORD(y));
}

class InjectionTest : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        // The order counts: front_ is made after back_ and so lies above it where they overlap.
        back_ = Window({0, 0, 240, 320});
        front_ = Window({20, 40, 120, 140});
        child_ = Window({10, 10, 30, 30}, front_);
    }

    // A full-screen window, one above it and a child of that one at (30, 50)
    // on the screen.
    HWND back_ = 0;
    HWND front_ = 0;
    HWND child_ = 0;
};

} // namespace

TEST_F(InjectionTest, StylusGoesToTheWindowUnderIt)
{
    const struct {
        const char* name;
        StylusAction action;
        POINT point;
        InputMessage expected;
    } cases[] = {
        {.name = "down on the front window",
         .action = StylusAction::Down,
         .point = {25, 45},
         .expected = {front_, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5)}},
        {.name = "moved onto its child",
         .action = StylusAction::Move,
         .point = {35, 55},
         .expected = {child_, WM_MOUSEMOVE, MK_LBUTTON, At(5, 5)}},
        {.name = "lifted over the back window",
         .action = StylusAction::Up,
         .point = {200, 300},
         .expected = {back_, WM_LBUTTONUP, 0, At(200, 300)}},
        {.name = "moved without touching",
         .action = StylusAction::Move,
         .point = {119, 139},
         .expected = {front_, WM_MOUSEMOVE, 0, At(99, 99)}},
    };
    // Rows share the stylus state, so their order matters: the first move carries MK_LBUTTON
    // because of the down before it, the second follows the lift and carries 0. Points become
    // client coordinates, as in (35, 55) - (30, 50) = (5, 5) for the child.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InjectStylus(c.action, c.point), c.expected.window);
        EXPECT_EQ(Deliver(), std::vector<InputMessage>{c.expected});
    }
}

TEST_F(InjectionTest, CaptureWindowGetsTheStylusInItsClientCoordinates)
{
    SetCapture(child_);
    ASSERT_EQ(GetCapture(), child_);

    // Far outside the child, yet the capture sends it there: (200, 300) - (30, 50) gives (170,
    // 250).
    EXPECT_EQ(InjectStylus(StylusAction::Down, {200, 300}), child_);
    EXPECT_EQ(InjectStylus(StylusAction::Move, {0, 0}), child_);
    ReleaseCapture();
    // With the capture released the position decides again, and (0, 0) lies in back_ alone.
    EXPECT_EQ(InjectStylus(StylusAction::Up, {0, 0}), back_);

    const std::vector<InputMessage> expected = {
        {child_, WM_LBUTTONDOWN, MK_LBUTTON, At(170, 250)},
        {child_, WM_MOUSEMOVE, MK_LBUTTON, At(-30, -50)},
        {back_, WM_LBUTTONUP, 0, At(0, 0)},
    };
    EXPECT_EQ(Deliver(), expected);
    EXPECT_EQ(short(LOWORD(expected[1].lParam)), -30) << "a point left of the window comes out negative";
}

TEST_F(InjectionTest, StylusDrivesTheLeftButtonState)
{
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
    InjectStylus(StylusAction::Down, {25, 45});
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), SHORT(0x8000));
    InjectStylus(StylusAction::Move, {26, 46});
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), SHORT(0x8000));
    InjectStylus(StylusAction::Up, {26, 46});
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
}

TEST_F(InjectionTest, HiddenWindowDoesNotTakeTheStylus)
{
    ShowWindow(front_, SW_HIDE);
    EXPECT_EQ(InjectStylus(StylusAction::Down, {25, 45}), back_);
    EXPECT_EQ(Deliver(), (std::vector<InputMessage>{{back_, WM_LBUTTONDOWN, MK_LBUTTON, At(25, 45)}}));
}

TEST_F(InjectionTest, StylusOffEveryWindowReachesNone)
{
    // front_ still exists but ends before (200, 300), so no window is left at that point. The
    // button state must change all the same.
    ASSERT_TRUE(DestroyWindow(back_));
    EXPECT_EQ(InjectStylus(StylusAction::Down, {200, 300}), 0u);
    EXPECT_TRUE(Deliver().empty());
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), SHORT(0x8000));
}
