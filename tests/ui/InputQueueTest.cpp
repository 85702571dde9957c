/*
 * Checks how queued pointer events turn into at most one gesture for each call of Process. A test
 * describes a run as steps: what is queued or moved before a pass, and the full report expected
 * after it. RunPasses feeds the steps to one queue, and ExpectReport compares gesture, point,
 * movement and pointer state together, so that a stale value in one of them shows. The last test
 * goes through PushMessage instead and checks how window messages become such events.
 */
#include "ui/InputQueue.h"

#include "platform/windows/message.h"

#include <gtest/gtest.h>

#include <optional>
#include <source_location>
#include <vector>

namespace {

// What one pass reports.
struct Report {
    // The defaults describe an idle pass: no gesture, the point at (-1, -1), no movement and the
    // pointer up.
    Gesture gesture = Gesture::None;
    POINT point{-1, -1};
    SIZE delta{};
    bool down = false;
};

// What happens before one pass: events queued, and the point the pointer
// moved to.
struct Step {
    // Both may be left empty, which makes a pass where nothing new arrived but a gesture under way
    // still advances.
    std::vector<PointerEvent> queued;
    std::optional<POINT> moveTo;
    Report report;
};

constexpr PointerEvent Down(int x, int y)
{
    return {.kind = PointerKind::Down, .x = x, .y = y};
}
constexpr PointerEvent Up(int x, int y)
{
    return {.kind = PointerKind::Up, .x = x, .y = y};
}

// The default argument is evaluated at the call, so a failure names the caller's place rather than
// this function.
void ExpectReport(const InputQueue& input, const Report& expected,
                  std::source_location where = std::source_location::current())
{
    SCOPED_TRACE(testing::Message() << "checked at line " << where.line());
    EXPECT_EQ(input.gesture(), expected.gesture);
    EXPECT_EQ(input.currentPoint().x, expected.point.x);
    EXPECT_EQ(input.currentPoint().y, expected.point.y);
    EXPECT_EQ(input.delta().cx, expected.delta.cx);
    EXPECT_EQ(input.delta().cy, expected.delta.cy);
    EXPECT_EQ(input.IsPointerDown(), expected.down);
}

// Events and the move go in before Process, as they would between two passes. The queue keeps its
// state afterwards, so a test can run some steps and carry on by hand.
void RunPasses(InputQueue& input, const std::vector<Step>& steps)
{
    for (size_t pass = 0; pass < steps.size(); ++pass) {
        SCOPED_TRACE(testing::Message() << "pass " << pass);
        for (const PointerEvent& event : steps[pass].queued)
            input.Push(event);
        if (steps[pass].moveTo)
            input.SetCurrentPoint(steps[pass].moveTo->x, steps[pass].moveTo->y);
        input.Process();
        ExpectReport(input, steps[pass].report);
    }
}

constexpr Report None{};
constexpr Report Press(int x, int y)
{
    return {.gesture = Gesture::Press, .point = {x, y}, .delta = {}, .down = true};
}
// The movement is counted from the point of the pass before, not from where the press began: going
// from (15, 12) to (14, 20) gives (-1, 8).
constexpr Report Drag(int x, int y, int dx, int dy)
{
    return {.gesture = Gesture::Drag, .point = {x, y}, .delta = {dx, dy}, .down = true};
}
// The pointer still counts as down in the pass that reports the release; it is up from the next
// pass on.
constexpr Report Release(int x, int y, int dx, int dy)
{
    return {.gesture = Gesture::Release, .point = {x, y}, .delta = {dx, dy}, .down = true};
}

// A press is followed by at least one drag pass, even when the up is already queued, and a release
// by one idle pass before the next press. A second down does double duty: at (9, 9) after a press
// at (1, 1) it first ends the old gesture with a movement of (8, 8), then stays queued to start
// the new one.
TEST(InputQueueTest, QueuedEventsBecomeOneGesturePerPass)
{
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {.name = "a tap queued between two passes",
         .steps = {{.queued = {Down(10, 20), Up(10, 20)}, .report = Press(10, 20)},
                   {.report = Drag(10, 20, 0, 0)},
                   {.report = Release(10, 20, 0, 0)},
                   {.report = None}}},
        {.name = "an up without a down is dropped",
         .steps = {{.queued = {Up(5, 6)}, .report = None}, {.queued = {Down(7, 8)}, .report = Press(7, 8)}}},
        {.name = "a drag follows the moves and the release measures from the last pass",
         .steps = {{.queued = {Down(10, 10)}, .report = Press(10, 10)},
                   {.moveTo = POINT{15, 12}, .report = Drag(15, 12, 5, 2)},
                   {.report = Drag(15, 12, 0, 0)},
                   {.moveTo = POINT{14, 20}, .report = Drag(14, 20, -1, 8)},
                   {.queued = {Up(20, 30)}, .report = Release(20, 30, 6, 10)},
                   {.report = None}}},
        {.name = "events wait while a press or a release is reported",
         .steps = {{.queued = {Down(1, 2), Up(1, 2), Down(3, 4), Up(5, 6)}, .report = Press(1, 2)},
                   {.report = Drag(1, 2, 0, 0)},
                   {.report = Release(1, 2, 0, 0)},
                   {.report = None},
                   {.report = Press(3, 4)},
                   {.report = Drag(3, 4, 0, 0)},
                   {.report = Release(5, 6, 2, 2)},
                   {.report = None}}},
        {.name = "a second down ends the gesture at its point and starts the next",
         .steps = {{.queued = {Down(1, 1)}, .report = Press(1, 1)},
                   {.queued = {Down(9, 9)}, .report = Drag(1, 1, 0, 0)},
                   {.report = Release(9, 9, 8, 8)},
                   {.report = None},
                   {.report = Press(9, 9)}}},
        {.name = "a move while idle is forgotten",
         .steps = {{.moveTo = POINT{4, 4}, .report = None}, {.report = None}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh queue, since a gesture left open by one case would change the
        // first report of the next.
        InputQueue input;
        RunPasses(input, c.steps);
    }
}

// The up is queued before Reset to show that it is dropped too: no release follows, and the next
// pass is plainly idle.
TEST(InputQueueTest, ResetDuringADragLosesTheRestOfTheGesture)
{
    InputQueue input;
    RunPasses(input, {{.queued = {Down(10, 20)}, .report = Press(10, 20)},
                      {.moveTo = POINT{12, 22}, .report = Drag(12, 22, 2, 2)}});
    input.Push(Up(12, 22));
    input.Reset();
    EXPECT_FALSE(input.IsPointerDown());
    EXPECT_EQ(input.queuedCount(), 0u);
    // The point and the movement wait for the next pass to be cleared.
    EXPECT_EQ(input.currentPoint().x, 12);
    EXPECT_EQ(input.delta().cx, 2);

    input.Process();
    ExpectReport(input, None);
}

// The low word is x and the high word y, each read as a signed 16-bit number: 0xFFF6 gives -10 and
// 0x8000 gives -32768. Downs and ups are queued, a move changes the point directly and leaves the
// count at 0, and a message that is not taken changes nothing.
TEST(InputQueueTest, PointerMessagesGiveTheSignedHalvesOfThePositionWord)
{
    // Each message comes while the pointer is down at (0, 0).
    const struct {
        const char* name;
        UINT message;
        LPARAM lParam;
        bool taken;
        size_t queued;
        Report report;
    } cases[] = {
        {.name = "a down",
         .message = WM_LBUTTONDOWN,
         .lParam = MAKELPARAM(30, 40),
         .taken = true,
         .queued = 1,
         .report = Release(30, 40, 30, 40)},
        {.name = "an up left of and above the window",
         .message = WM_LBUTTONUP,
         .lParam = MAKELPARAM(0xFFF6, 0xFFFF),
         .taken = true,
         .queued = 1,
         .report = Release(-10, -1, -10, -1)},
        {.name = "a move only moves the point",
         .message = WM_MOUSEMOVE,
         .lParam = MAKELPARAM(0x8000, 7),
         .taken = true,
         .queued = 0,
         .report = Drag(-32768, 7, -32768, 7)},
        {.name = "another message",
         .message = WM_LBUTTONDBLCLK,
         .lParam = MAKELPARAM(1, 2),
         .taken = false,
         .queued = 0,
         .report = Drag(0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputQueue input;
        // The extra drag pass is needed because the pass right after a press reports a drag
        // whatever is queued; without it the pushed event would not be seen in the next pass.
        RunPasses(input, {{.queued = {Down(0, 0)}, .report = Press(0, 0)}, {.report = Drag(0, 0, 0, 0)}});
        EXPECT_EQ(input.PushMessage(c.message, c.lParam), c.taken);
        EXPECT_EQ(input.queuedCount(), c.queued);
        input.Process();
        ExpectReport(input, c.report);
    }
}

} // namespace
