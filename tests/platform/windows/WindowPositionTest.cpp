/*
 * Drives window placement, visibility, stacking order and coordinate conversion through the window
 * calls, and compares return values, rectangles and the messages that reached the procedures with
 * expected tables. Setup noise is dropped with ForgetMessages, the call under test runs, and
 * ExpectMessages then sees just what that call caused. Several tables are scripts rather than
 * independent cases: their rows act on the same windows in order, so moving or removing a row
 * changes the starting state of the rows after it. Where a failure is expected, the last error is
 * first set to another value, so a code left over from earlier cannot satisfy the check.
 */
#include "WindowTest.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace {

class WindowPositionTest : public WindowTest {
protected:
    // The top-level windows from the top, as GetWindow walks them.
    static std::vector<HWND> ZOrder()
    {
        std::vector<HWND> order;
        EnumWindows(
            [](HWND top, LPARAM list) -> BOOL {
                // The lambda has to convert to a plain callback pointer and so cannot capture; the
                // address of the vector travels in the LPARAM instead.
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(top);
                // FALSE would end the walk after the first window.
                return TRUE;
            },
            LPARAM(&order));
        return order;
    }

    // Gives the rectangle in screen coordinates, for children too.
    static RECT Rect(HWND window)
    {
        // No test expects this rectangle, so a call that fails without writing cannot pass as a
        // match.
        RECT rect{-1, -1, -1, -1};
        EXPECT_TRUE(GetWindowRect(window, &rect));
        return rect;
    }
};

// EXPECT_EQ would not find this operator, because the lookup inside gtest does not search this
// unnamed namespace. Rectangles are therefore compared with == in the test body, inside
// EXPECT_TRUE.
bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST_F(WindowPositionTest, SetWindowPosReportsWhatChangedAndTheDefaultProcedureMovesAndSizes)
{
    // 100 wide and 200 high, sizes the "move" row relies on: moved to (30, 40) with SWP_NOSIZE,
    // the window must end at (130, 240).
    const HWND window = NewWindow(0, 0, {10, 20, 110, 220});
    std::optional<WINDOWPOS> reported;
    // The WINDOWPOS is copied because the pointer in lParam is good only while the message is
    // being handled.
    SetHook([&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_WINDOWPOSCHANGED)
            reported = *reinterpret_cast<const WINDOWPOS*>(lParam);
        // Leaving the message to DefWindowProcW matters here, as WM_MOVE and WM_SIZE come from its
        // handling of WM_WINDOWPOSCHANGED.
        return std::nullopt;
    });
    const UINT keep = SWP_NOZORDER | SWP_NOACTIVATE;
    const struct {
        const char* name;
        int x, y, cx, cy;
        UINT flags;
        RECT after;
        // The flags in the report can differ from those passed in. "negative position" asks for
        // the 3 by 4 size the window already has, so SWP_NOSIZE is added to the report although
        // the caller left it out.
        UINT reportedFlags;
        std::vector<ExpectedMessage> messages;
    } cases[] = {
        {.name = "move",
         .x = 30,
         .y = 40,
         .cx = 0,
         .cy = 0,
         .flags = keep | SWP_NOSIZE,
         .after = {30, 40, 130, 240},
         .reportedFlags = keep | SWP_NOSIZE,
         .messages = {{.window = window, .message = WM_WINDOWPOSCHANGED},
                      {.window = window, .message = WM_MOVE, .wParam = 0, .lParam = MAKELPARAM(30, 40)}}},
        {.name = "size",
         .x = 0,
         .y = 0,
         .cx = 50,
         .cy = 60,
         .flags = keep | SWP_NOMOVE,
         .after = {30, 40, 80, 100},
         .reportedFlags = keep | SWP_NOMOVE,
         .messages = {{.window = window, .message = WM_WINDOWPOSCHANGED},
                      {.window = window, .message = WM_SIZE, .wParam = 0, .lParam = MAKELPARAM(50, 60)}}},
        {.name = "both",
         .x = 1,
         .y = 2,
         .cx = 3,
         .cy = 4,
         .flags = keep,
         .after = {1, 2, 4, 6},
         .reportedFlags = keep,
         .messages = {{.window = window, .message = WM_WINDOWPOSCHANGED},
                      {.window = window, .message = WM_MOVE, .lParam = MAKELPARAM(1, 2)},
                      {.window = window, .message = WM_SIZE, .lParam = MAKELPARAM(3, 4)}}},
        {.name = "the same place and size again",
         .x = 1,
         .y = 2,
         .cx = 3,
         .cy = 4,
         .flags = keep,
         .after = {1, 2, 4, 6},
         .reportedFlags = 0,
         .messages = {}},
        {.name = "negative position",
         .x = -5,
         .y = -6,
         .cx = 3,
         .cy = 4,
         .flags = keep,
         .after = {-5, -6, -2, -2},
         .reportedFlags = keep | SWP_NOSIZE,
         .messages = {{.window = window, .message = WM_WINDOWPOSCHANGED},
                      {.window = window, .message = WM_MOVE, .lParam = MAKELPARAM(WORD(-5), WORD(-6))}}},
    };
    // Each row starts from the rectangle the previous one left: "size" keeps the corner (30, 40)
    // set by "move", and 50 by 60 from there ends at (80, 100). The row that repeats a place and
    // size needs "both" directly before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetMessages();
        // Without this, a row that sends nothing would still see the report of the row before.
        reported.reset();
        EXPECT_TRUE(SetWindowPos(window, 0, c.x, c.y, c.cx, c.cy, c.flags));
        ExpectMessages(c.messages);
        EXPECT_TRUE(Rect(window) == c.after);
        // A call that changes nothing still succeeds but sends no WM_WINDOWPOSCHANGED, so there is
        // no report to compare.
        if (c.messages.empty()) {
            EXPECT_FALSE(reported);
            continue;
        }
        ASSERT_TRUE(reported);
        EXPECT_EQ(reported->hwnd, window);
        EXPECT_EQ(reported->flags, c.reportedFlags);
        // The report holds the resulting place and size even for parts the flags told the call to
        // ignore. "move" passes 0 for cx and cy, yet 130 - 30 = 100 and 240 - 40 = 200 are
        // reported.
        EXPECT_EQ(reported->x, c.after.left);
        EXPECT_EQ(reported->y, c.after.top);
        EXPECT_EQ(reported->cx, c.after.right - c.after.left);
        EXPECT_EQ(reported->cy, c.after.bottom - c.after.top);
    }
}

// WM_MOVE and WM_SIZE are sent by DefWindowProcW, not by the move itself. A hook that answers
// WM_WINDOWPOSCHANGED keeps the message from getting there, so the two never follow.
TEST_F(WindowPositionTest, AProcedureThatHandlesWindowPosChangedItselfGetsNoMoveOrSize)
{
    SetHook([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_WINDOWPOSCHANGED)
            return 0;
        return std::nullopt;
    });
    const HWND window = NewWindow();
    ForgetMessages();
    // Changes both the corner and the size of the default 100 by 100 window, so default handling
    // would have had cause to send both messages.
    EXPECT_TRUE(MoveWindow(window, 5, 5, 50, 50, TRUE));
    const ExpectedMessage expected[] = {{.window = window, .message = WM_WINDOWPOSCHANGED}};
    ExpectMessages(expected);
}

TEST_F(WindowPositionTest, MoveWindowNeitherActivatesNorReordersAWindow)
{
    const HWND below = NewWindow(WS_VISIBLE);
    // Made last and visible, so it is in front and in the foreground; the window moved below is
    // the one behind it.
    const HWND top = NewWindow(WS_VISIBLE);
    ForgetMessages();
    EXPECT_TRUE(MoveWindow(below, 1, 1, 20, 20, TRUE));
    EXPECT_EQ(GetForegroundWindow(), top);
    EXPECT_EQ(ZOrder(), (std::vector{top, below}));
    const ExpectedMessage expected[] = {
        {.window = below, .message = WM_WINDOWPOSCHANGED},
        {.window = below, .message = WM_MOVE, .lParam = MAKELPARAM(1, 1)},
        {.window = below, .message = WM_SIZE, .lParam = MAKELPARAM(20, 20)},
    };
    ExpectMessages(expected);
}

// Walks one window through show and hide commands while a second visible window stands ready to
// take activation. When showing activates, the old window loses activation and focus before the
// new one gains them, and WM_WINDOWPOSCHANGED comes last. When hiding gives up activation,
// WM_WINDOWPOSCHANGED comes before the hand-over.
TEST_F(WindowPositionTest, ShowWindowSequences)
{
    const HWND other = NewWindow(WS_VISIBLE);
    // Made without WS_VISIBLE, so it starts hidden and leaves the other window in the foreground.
    const HWND window = NewWindow();
    ASSERT_EQ(GetForegroundWindow(), other);
    const struct {
        const char* name;
        int command;
        // ShowWindow gives whether the window was visible before the call, not whether the call
        // worked: FALSE for the first SW_SHOWNA is a success.
        BOOL result;
        HWND foreground;
        std::vector<ExpectedMessage> messages;
    } cases[] = {
        {.name = "SW_SHOWNA shows without activating",
         .command = SW_SHOWNA,
         .result = FALSE,
         .foreground = other,
         .messages = {{.window = window, .message = WM_SHOWWINDOW, .wParam = TRUE, .lParam = 0},
                      {.window = window, .message = WM_WINDOWPOSCHANGED}}},
        {.name = "SW_HIDE of a window that is not active",
         .command = SW_HIDE,
         .result = TRUE,
         .foreground = other,
         .messages = {{.window = window, .message = WM_SHOWWINDOW, .wParam = FALSE, .lParam = 0},
                      {.window = window, .message = WM_WINDOWPOSCHANGED}}},
        {.name = "SW_HIDE of a hidden window does nothing",
         .command = SW_HIDE,
         .result = FALSE,
         .foreground = other,
         .messages = {}},
        {.name = "SW_SHOW activates after WM_SHOWWINDOW",
         .command = SW_SHOW,
         .result = FALSE,
         .foreground = window,
         .messages =
             {{.window = window, .message = WM_SHOWWINDOW, .wParam = TRUE},
              {.window = other, .message = WM_ACTIVATE, .wParam = WA_INACTIVE, .lParam = LPARAM(window)},
              {.window = other, .message = WM_KILLFOCUS, .wParam = window},
              {.window = window, .message = WM_ACTIVATE, .wParam = WA_ACTIVE, .lParam = LPARAM(other)},
              {.window = window, .message = WM_SETFOCUS, .wParam = other},
              {.window = window, .message = WM_WINDOWPOSCHANGED}}},
        {.name = "SW_SHOW of a visible window does nothing",
         .command = SW_SHOW,
         .result = TRUE,
         .foreground = window,
         .messages = {}},
        {.name = "SW_HIDE of the foreground window activates the next one",
         .command = SW_HIDE,
         .result = TRUE,
         .foreground = other,
         .messages =
             {{.window = window, .message = WM_SHOWWINDOW, .wParam = FALSE},
              {.window = window, .message = WM_WINDOWPOSCHANGED},
              {.window = window, .message = WM_ACTIVATE, .wParam = WA_INACTIVE, .lParam = LPARAM(other)},
              {.window = window, .message = WM_KILLFOCUS, .wParam = other},
              {.window = other, .message = WM_ACTIVATE, .wParam = WA_ACTIVE, .lParam = LPARAM(window)},
              {.window = other, .message = WM_SETFOCUS, .wParam = window}}},
        {.name = "SW_SHOWNOACTIVATE",
         .command = SW_SHOWNOACTIVATE,
         .result = FALSE,
         .foreground = other,
         .messages = {{.window = window, .message = WM_SHOWWINDOW, .wParam = TRUE},
                      {.window = window, .message = WM_WINDOWPOSCHANGED}}},
    };
    // The rows alternate between hidden and shown, and the "does nothing" rows depend on the row
    // before them having already reached the state they ask for.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetMessages();
        EXPECT_EQ(ShowWindow(window, c.command), c.result);
        ExpectMessages(c.messages);
        EXPECT_EQ(GetForegroundWindow(), c.foreground);
    }
    SetLastError(0xdeadbeef);
    // The last row left the window visible, so a command that was carried out would have given
    // TRUE; FALSE here means refusal.
    EXPECT_FALSE(ShowWindow(window, 42));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// With no other window to take over, the deactivation messages carry 0 where the next window's
// handle would be, and no WA_ACTIVE or WM_SETFOCUS follows.
TEST_F(WindowPositionTest, HidingTheLastWindowLeavesNothingActive)
{
    const HWND window = NewWindow(WS_VISIBLE);
    ForgetMessages();
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    const ExpectedMessage expected[] = {
        {.window = window, .message = WM_SHOWWINDOW, .wParam = FALSE},
        {.window = window, .message = WM_WINDOWPOSCHANGED},
        {.window = window, .message = WM_ACTIVATE, .wParam = WA_INACTIVE, .lParam = 0},
        {.window = window, .message = WM_KILLFOCUS, .wParam = 0},
    };
    ExpectMessages(expected);
    EXPECT_EQ(GetForegroundWindow(), 0u);
    EXPECT_EQ(GetFocus(), 0u);
}

// Topmost windows form a band above the ordinary ones. The test follows four windows through a
// chain of moves and checks both the order and the WS_EX_TOPMOST bit, since a move can take a
// window into the band or out of it.
TEST_F(WindowPositionTest, ZOrderKeepsTheTopmostBandAbove)
{
    const UINT only = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    const HWND a = NewWindow();
    const HWND b = NewWindow();
    const HWND c = NewWindow();
    EXPECT_EQ(ZOrder(), (std::vector{c, b, a})) << "a new window goes on top";
    const HWND t = NewWindow(0, 0, {0, 0, 10, 10}, u"", WS_EX_TOPMOST);
    EXPECT_EQ(ZOrder(), (std::vector{t, c, b, a}));

    const struct {
        const char* name;
        HWND window;
        // Either a window to go directly below or one of the HWND_ constants for a place in the
        // order.
        HWND insertAfter;
        std::vector<HWND> order;
        // Whether the moved window has WS_EX_TOPMOST afterwards. Going to the bottom clears the
        // bit for t, and going below the topmost b does not set it again.
        bool topmost;
    } steps[] = {
        {.name = "to the top of its band",
         .window = a,
         .insertAfter = HWND_TOP,
         .order = {t, a, c, b},
         .topmost = false},
        {.name = "to the bottom",
         .window = t,
         .insertAfter = HWND_BOTTOM,
         .order = {a, c, b, t},
         .topmost = false},
        {.name = "made topmost",
         .window = b,
         .insertAfter = HWND_TOPMOST,
         .order = {b, a, c, t},
         .topmost = true},
        {.name = "below a sibling", .window = a, .insertAfter = c, .order = {b, c, a, t}, .topmost = false},
        {.name = "below a topmost sibling stays out of the band",
         .window = t,
         .insertAfter = b,
         .order = {b, t, c, a},
         .topmost = false},
        {.name = "made topmost again",
         .window = c,
         .insertAfter = HWND_TOPMOST,
         .order = {c, b, t, a},
         .topmost = true},
        {.name = "no longer topmost",
         .window = c,
         .insertAfter = HWND_NOTOPMOST,
         .order = {b, c, t, a},
         .topmost = false},
    };
    // Starts from t, c, b, a. HWND_TOP lifts a only to the top of the ordinary windows, giving t,
    // a, c, b, because t is topmost. At the end HWND_NOTOPMOST puts c first among the ordinary
    // windows, directly below b, giving b, c, t, a.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // The zero position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE in the
        // flags.
        EXPECT_TRUE(SetWindowPos(step.window, step.insertAfter, 0, 0, 0, 0, only));
        EXPECT_EQ(ZOrder(), step.order);
        EXPECT_EQ((GetWindowLongW(step.window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, step.topmost);
    }
    // These lookups read the final order b, c, t, a; a new step at the end of the table would
    // change what they should give.
    EXPECT_EQ(GetWindow(a, GW_HWNDFIRST), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDLAST), a);
    EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDPREV), 0u);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), 0u);
    SetLastError(0xdeadbeef);
    // 0 is also the ordinary answer where there is no neighbour, so the last error is what tells a
    // refused relation from an empty one.
    EXPECT_EQ(GetWindow(a, GW_CHILD + 1), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << "a relation the platform does not know";

    SetLastError(0xdeadbeef);
    const HWND child = NewWindow(WS_CHILD, a);
    // b is a top-level window while the child belongs to a, so the two share no order in which one
    // could follow the other.
    EXPECT_FALSE(SetWindowPos(b, child, 0, 0, 0, 0, only)) << "not a sibling";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// New children join at the bottom of their siblings, the opposite of top-level windows, which go
// on top.
TEST_F(WindowPositionTest, ChildrenAreOrderedUnderTheirParent)
{
    const HWND parent = NewWindow();
    const HWND first = NewWindow(WS_CHILD, parent);
    const HWND second = NewWindow(WS_CHILD, parent);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), first) << "a new child goes below its siblings";
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(first, GW_OWNER), 0u);
    EXPECT_EQ(GetParent(first), parent);
    // SWP_NOACTIVATE is left out on purpose of the check on the active window below: even a raise
    // that permits activation must not activate a child.
    EXPECT_TRUE(SetWindowPos(second, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(GetWindow(parent, GW_CHILD), second);
    EXPECT_EQ(GetActiveWindow(), 0u) << "children are not activated";
    EXPECT_TRUE(IsChild(parent, second));
    EXPECT_FALSE(IsChild(second, parent));
    EXPECT_FALSE(IsChild(GetDesktopWindow(), parent));
    // A top-level window reports no parent, not the desktop, which matches IsChild denying that it
    // is a child of the desktop.
    EXPECT_EQ(GetParent(parent), 0u);
    EXPECT_EQ(GetParent(GetDesktopWindow()), 0u);
}

// Bit 0 of the handle is a flag, not part of the window's identity. Without it just the named
// window is raised; with it the windows it owns come up too and end above it.
TEST_F(WindowPositionTest, SetForegroundWindowWithBitZeroBringsOwnedWindowsAboveTheOwner)
{
    const HWND owner = NewWindow(WS_VISIBLE);
    const HWND owned = NewWindow(WS_POPUP | WS_VISIBLE, owner);
    const HWND other = NewWindow(WS_VISIBLE);
    ASSERT_EQ(ZOrder(), (std::vector{other, owned, owner}));

    EXPECT_TRUE(SetForegroundWindow(owner));
    // The owned window stays at the bottom: a plain handle raises the owner alone, even above a
    // window it owns.
    EXPECT_EQ(ZOrder(), (std::vector{owner, other, owned}));
    // Puts the other window in front again, so that the next call has both a foreground change and
    // a reordering to make.
    EXPECT_TRUE(SetForegroundWindow(other));
    EXPECT_TRUE(SetForegroundWindow(owner | 1));
    EXPECT_EQ(ZOrder(), (std::vector{owned, owner, other}));
    // The foreground window is the owner, without the flag bit, although the owned window is above
    // it.
    EXPECT_EQ(GetForegroundWindow(), owner);

    SetLastError(0xdeadbeef);
    // kNoWindow has bit 0 clear, so this is the flagged form of a handle that names no window and
    // must be refused like the plain one.
    EXPECT_FALSE(SetForegroundWindow(kNoWindow | 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowPositionTest, ChildRectanglesAreRelativeToTheParent)
{
    const HWND parent = NewWindow(WS_VISIBLE, 0, {10, 20, 210, 320});
    // The rectangle is given relative to the parent's corner at (10, 20), so on the screen it
    // becomes 15, 26, 65, 86.
    const HWND child = NewWindow(WS_CHILD | WS_VISIBLE, parent, {5, 6, 55, 66});
    EXPECT_TRUE(Rect(child) == (RECT{15, 26, 65, 86}));
    RECT client{-1, -1, -1, -1};
    EXPECT_TRUE(GetClientRect(child, &client));
    EXPECT_TRUE(client == (RECT{0, 0, 50, 60}));

    // The child's corner is at (15, 26) on the screen, so (1, 2) in it is (16, 28); taking away
    // the parent's corner then leaves (6, 8).
    POINT point{1, 2};
    EXPECT_TRUE(ClientToScreen(child, &point));
    EXPECT_EQ(point.x, 16);
    EXPECT_EQ(point.y, 28);
    EXPECT_TRUE(ScreenToClient(parent, &point));
    EXPECT_EQ(point.x, 6);
    EXPECT_EQ(point.y, 8);

    // Size stays 200 by 300 and only the corner changes, so the child's new place (105, 106) comes
    // from its unchanged offset (5, 6).
    EXPECT_TRUE(MoveWindow(parent, 100, 100, 200, 300, TRUE));
    EXPECT_TRUE(Rect(child) == (RECT{105, 106, 155, 166})) << "children move with their parent";
}

// Right and bottom edges must fit in a LONG. A call whose position plus size would exceed INT_MAX
// fails as a whole and leaves the window where it was.
TEST_F(WindowPositionTest, AWindowReachingPastALongIsRefused)
{
    const HWND window = NewWindow(0, 0, {10, 20, 110, 220});
    const UINT keep = SWP_NOZORDER | SWP_NOACTIVATE;
    const struct {
        const char* name;
        // Performs the call of the row; FALSE means it was refused. The second row passes no size,
        // so it is the window's present height of 200 that carries INT_MAX - 50 over the end.
        std::function<BOOL()> place;
    } cases[] = {
        {.name = "moved and sized past the right end",
         .place = [&] { return SetWindowPos(window, 0, INT_MAX - 50, 0, 100, 100, keep); }},
        {.name = "moved past the bottom end with its size",
         .place = [&] { return SetWindowPos(window, 0, 0, INT_MAX - 50, 0, 0, keep | SWP_NOSIZE); }},
        {.name = "sized past the bottom end where it is",
         .place = [&] { return SetWindowPos(window, 0, 0, 0, 10, INT_MAX, keep | SWP_NOMOVE); }},
        {.name = "made past the right end",
         .place =
             [] {
                 // Calls CreateWindowExW directly because NewWindow takes a RECT, whose right edge
                 // could not hold INT_MAX + 5.
                 return BOOL(CreateWindowExW(0, kClass, u"", 0, INT_MAX - 5, 0, 10, 10, 0, 0, 0, nullptr) !=
                             0);
             }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        SetLastError(0);
        EXPECT_FALSE(row.place());
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        // Checked after each refusal, as the later rows also count on the original corner and
        // size.
        EXPECT_TRUE(Rect(window) == (RECT{10, 20, 110, 220}));
    }
}

TEST_F(WindowPositionTest, PointsMovedPastALongStayAtItsEnds)
{
    // Places the parent against the right and top ends of the range, so the child's corner is
    // (INT_MAX - 50, INT_MIN) on the screen. Adding (60, -10) passes both ends by 10, and each
    // coordinate is held at its end while the call still succeeds.
    const HWND parent = NewWindow(0, 0, {INT_MAX - 100, INT_MIN, INT_MAX, INT_MIN + 100});
    const HWND child = NewWindow(WS_CHILD, parent, {50, 0, 100, 50});
    POINT point{60, -10};
    EXPECT_TRUE(ClientToScreen(child, &point));
    EXPECT_EQ(point.x, INT_MAX);
    EXPECT_EQ(point.y, INT_MIN);
    // The way back subtracts the child's corner, which passes the ends in the opposite directions
    // and is held there too.
    point = {INT_MIN, INT_MAX};
    EXPECT_TRUE(ScreenToClient(child, &point));
    EXPECT_EQ(point.x, INT_MIN);
    EXPECT_EQ(point.y, INT_MAX);
}

TEST_F(WindowPositionTest, WindowFromPointFindsTheDeepestShownWindow)
{
    // The back window is made first and so lies under the front one, whose corner (100, 100)
    // shifts its children: the visible child covers 110 up to 150 on the screen, the hidden one
    // 160 to 190 and the disabled one 200 to 250.
    const HWND back = NewWindow(WS_VISIBLE, 0, {0, 0, 400, 400});
    const HWND front = NewWindow(WS_VISIBLE, 0, {100, 100, 300, 300});
    const HWND child = NewWindow(WS_CHILD | WS_VISIBLE, front, {10, 10, 50, 50});
    const HWND hidden = NewWindow(WS_CHILD, front, {60, 60, 90, 90});
    const HWND disabled = NewWindow(WS_CHILD | WS_VISIBLE | WS_DISABLED, front, {100, 100, 150, 150});
    (void)hidden;
    (void)disabled;
    const struct {
        const char* name;
        POINT point;
        // The hidden and disabled children are passed over and the point falls through to their
        // parent; 0 means no window is there.
        HWND found;
    } cases[] = {
        {.name = "child", .point = {115, 115}, .found = child},
        {.name = "child's corner is outside", .point = {150, 150}, .found = front},
        {.name = "hidden child", .point = {170, 170}, .found = front},
        {.name = "disabled child", .point = {210, 210}, .found = front},
        {.name = "window behind", .point = {50, 350}, .found = back},
        {.name = "nothing", .point = {450, 450}, .found = 0},
    };
    // Right and bottom edges are outside a window, so (150, 150) already belongs to the front
    // window although the child ends there.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowFromPoint(c.point), c.found);
    }
}
