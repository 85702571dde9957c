/*
 * Exercises how parts of a window become invalid, how they are reported and cleared, and where
 * drawing is allowed to land. Tests typically validate new windows first, because a window created
 * visible starts out invalid, then make one change and read the update rectangle or peek for
 * WM_PAINT. Others compare the recorded messages with an expected list, or capture the device
 * screen and look at single pixels.
 */
#include "WindowTest.h"

#include "platform/device/DeviceScreen.h"
#include "platform/gdi/gdi.h"

#include <cstring>

namespace {

using platform::Delivery;

class PaintTest : public WindowTest {
protected:
    // Peeks with a filter for WM_PAINT alone and leaves the message in place, so asking changes
    // nothing. A window of 0 asks about any window of the calling thread.
    static bool PaintWaiting(HWND window)
    {
        MSG message{};
        return PeekMessageW(&message, window, WM_PAINT, WM_PAINT, PM_NOREMOVE) != FALSE;
    }
    static RECT UpdateRect(HWND window)
    {
        // The -1 sides make a call that writes nothing differ from an empty region, which reads as
        // all zeros. Passing FALSE keeps the query from erasing the background.
        RECT rect{-1, -1, -1, -1};
        GetUpdateRect(window, &rect, FALSE);
        return rect;
    }
};

// Compares the four sides exactly, so two empty rectangles at different places are unequal.
bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST_F(PaintTest, OnlyAShownWindowWithSomethingInvalidGetsWmPaint)
{
    const HWND window = NewWindow(0, 0, {0, 0, 100, 100});
    EXPECT_FALSE(PaintWaiting(window));
    ASSERT_TRUE(InvalidateRect(window, nullptr, TRUE));
    EXPECT_FALSE(PaintWaiting(window)) << "hidden";

    ShowWindow(window, SW_SHOWNA);
    EXPECT_TRUE(PaintWaiting(window));
    EXPECT_TRUE(ValidateRect(window, nullptr));
    EXPECT_FALSE(PaintWaiting(window));
    EXPECT_TRUE(UpdateRect(window) == RECT{});

    const HWND child = NewWindow(WS_CHILD | WS_VISIBLE, window, {0, 0, 10, 10});
    EXPECT_TRUE(PaintWaiting(child)) << "shown with its parent on screen";
}

TEST_F(PaintTest, TheUpdateRegionIsABoundingRectangleInTheClientArea)
{
    const HWND window = NewWindow(WS_VISIBLE, 0, {50, 50, 150, 150});
    ValidateRect(window, nullptr);
    const RECT a{10, 10, 20, 20};
    const RECT b{30, 5, 40, 15};
    const RECT outside{90, 90, 200, 200};
    InvalidateRect(window, &a, FALSE);
    InvalidateRect(window, &b, FALSE);
    // The region is kept as one rectangle around both: left min(10, 30), top min(10, 5), right
    // max(20, 40), bottom max(20, 15). Corners that neither call named are therefore invalid too.
    EXPECT_TRUE(UpdateRect(window) == (RECT{10, 5, 40, 20}));
    InvalidateRect(window, &outside, FALSE);
    EXPECT_TRUE(UpdateRect(window) == (RECT{10, 5, 100, 100})) << "clipped to the client area";

    // The cases build on each other, starting from {10, 5, 100, 100}. Validating shrinks the
    // rectangle only where a whole side goes: the top strip moves the top from 5 to 10, the hole
    // changes nothing because one rectangle can't express it, and the right strip pulls the right
    // side from 100 to 50. The last case covers what is left.
    const struct {
        const char* name;
        RECT validated;
        RECT left;
    } cases[] = {
        {.name = "a strip across the top", .validated = {0, 0, 100, 10}, .left = {10, 10, 100, 100}},
        {.name = "a hole stays invalid", .validated = {20, 20, 30, 30}, .left = {10, 10, 100, 100}},
        {.name = "a strip on the right", .validated = {50, 0, 100, 100}, .left = {10, 10, 50, 100}},
        {.name = "all of it", .validated = {0, 0, 60, 100}, .left = {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ValidateRect(window, &c.validated);
        EXPECT_TRUE(UpdateRect(window) == c.left);
    }
}

TEST_F(PaintTest, BeginPaintGivesTheWindowsContextAndValidates)
{
    const HWND window = NewWindow(WS_VISIBLE, 0, {0, 0, 100, 100});
    ValidateRect(window, nullptr);
    const RECT area{5, 5, 15, 25};
    InvalidateRect(window, &area, TRUE);
    ForgetMessages();

    PAINTSTRUCT paint;
    // Filling with 0xFF makes any checked field that BeginPaint leaves unwritten fail, fErase
    // included.
    std::memset(&paint, 0xFF, sizeof(paint));
    const HDC dc = BeginPaint(window, &paint);
    ASSERT_NE(dc, 0u);
    EXPECT_EQ(paint.hdc, dc);
    EXPECT_TRUE(paint.rcPaint == area);
    EXPECT_FALSE(paint.fErase) << "the default procedure erased the background";
    // The context reports the width of the screen, 480, not that of the window, 100.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 480);
    EXPECT_FALSE(PaintWaiting(window));
    EXPECT_TRUE(EndPaint(window, &paint));
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 0) << "released";
    const ExpectedMessage expected[] = {
        {.window = window, .message = WM_ERASEBKGND, .wParam = WPARAM(dc)},
    };
    ExpectMessages(expected);
}

TEST_F(PaintTest, TheDefaultProcedureValidatesWhatItIsAskedToPaint)
{
    const HWND window = NewWindow(WS_VISIBLE);
    ForgetMessages();
    MSG message{};
    // Taking WM_PAINT out of the queue doesn't validate anything. The update region goes only when
    // the dispatched message reaches the default procedure, which also erases the background.
    ASSERT_TRUE(PeekMessageW(&message, 0, 0, 0, PM_REMOVE));
    ASSERT_EQ(message.message, WM_PAINT);
    DispatchMessageW(&message);
    EXPECT_FALSE(PaintWaiting(window));
    const ExpectedMessage expected[] = {
        {.window = window, .message = WM_PAINT, .delivery = Delivery::Posted},
        {.window = window, .message = WM_ERASEBKGND},
    };
    ExpectMessages(expected);
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnceWhenSomethingIsInvalid)
{
    // The hook validates and answers WM_PAINT itself, so the default procedure doesn't run and no
    // WM_ERASEBKGND is expected below.
    SetHook([](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT)
            return std::nullopt;
        ValidateRect(window, nullptr);
        return 0;
    });
    const HWND window = NewWindow(WS_VISIBLE);
    const HWND child = NewWindow(WS_CHILD | WS_VISIBLE, window);
    ForgetMessages();
    // The first call paints the window and then its child. The second finds nothing invalid and
    // sends nothing, hence just two expected messages.
    EXPECT_TRUE(UpdateWindow(window));
    EXPECT_TRUE(UpdateWindow(window));
    const ExpectedMessage expected[] = {
        {.window = window, .message = WM_PAINT, .delivery = Delivery::Sent},
        {.window = child, .message = WM_PAINT, .delivery = Delivery::Sent},
    };
    ExpectMessages(expected);
    EXPECT_FALSE(PaintWaiting(0));
}

TEST_F(PaintTest, ResizingInvalidatesButMovingDoesNot)
{
    const HWND window = NewWindow(WS_VISIBLE, 0, {0, 0, 50, 50});
    ValidateRect(window, nullptr);
    MoveWindow(window, 10, 10, 50, 50, TRUE);
    EXPECT_FALSE(PaintWaiting(window));
    MoveWindow(window, 10, 10, 60, 40, FALSE);
    EXPECT_FALSE(PaintWaiting(window)) << "asked not to redraw";
    // A new size with redraw asked for invalidates the whole new client area, not only the part
    // that was added.
    MoveWindow(window, 10, 10, 70, 30, TRUE);
    EXPECT_TRUE(UpdateRect(window) == (RECT{0, 0, 70, 30}));
}

TEST_F(PaintTest, InvalidatingTheWholeScreenReachesEveryWindow)
{
    const HWND first = NewWindow(WS_VISIBLE);
    const HWND second = NewWindow(WS_VISIBLE);
    ValidateRect(first, nullptr);
    ValidateRect(second, nullptr);
    EXPECT_TRUE(InvalidateRect(0, nullptr, FALSE));
    EXPECT_TRUE(PaintWaiting(first));
    EXPECT_TRUE(PaintWaiting(second));
}

TEST_F(PaintTest, WhatATopLevelWindowNoLongerCoversIsRepainted)
{
    const HWND below = NewWindow(WS_VISIBLE, 0, {0, 0, 100, 100});
    const HWND child = NewWindow(WS_CHILD | WS_VISIBLE, below, {60, 60, 90, 90});
    const HWND aside = NewWindow(WS_VISIBLE, 0, {200, 200, 250, 250});
    const HWND above = NewWindow(WS_VISIBLE, 0, {50, 50, 150, 150});
    const HWND windows[] = {below, child, aside, above};
    // Each case starts where the last one left the top window. Moving it from x 50 to 70 uncovers
    // x 50 to 70 and y 50 to 150, which clipped to the window below gives {50, 50, 70, 100}. The
    // child sits at (60, 60), so its share {60, 60, 70, 90} reads {0, 0, 10, 30} in its own
    // coordinates.
    const struct {
        const char* name;
        void (*change)(HWND above);
        RECT below;
        RECT child;
        // Only a new size repaints the window itself.
        bool above;
    } cases[] = {
        {"moved right",
         [](HWND w) { MoveWindow(w, 70, 50, 100, 100, TRUE); },
         {50, 50, 70, 100},
         {0, 0, 10, 30},
         false},
        {"shrunk",
         [](HWND w) { MoveWindow(w, 70, 50, 100, 30, TRUE); },
         {70, 80, 100, 100},
         {10, 20, 30, 30},
         true},
        {"hidden", [](HWND w) { ShowWindow(w, SW_HIDE); }, {70, 50, 100, 80}, {10, 0, 30, 20}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const HWND window : windows)
            ValidateRect(window, nullptr);
        c.change(above);
        EXPECT_TRUE(UpdateRect(below) == c.below);
        EXPECT_TRUE(UpdateRect(child) == c.child);
        EXPECT_FALSE(PaintWaiting(aside)) << "it was never covered";
        EXPECT_EQ(PaintWaiting(above), c.above);
    }
}

TEST_F(PaintTest, WhatAChildNoLongerCoversShowsAgainInItsParentAndSiblingsBelow)
{
    const HWND parent = NewWindow(WS_VISIBLE, 0, {0, 0, 100, 100});
    const HWND panel = NewWindow(WS_CHILD | WS_VISIBLE, parent, {0, 0, 100, 60});
    // A new child goes below its siblings.
    const HWND lower = NewWindow(WS_CHILD | WS_VISIBLE, parent, {0, 40, 100, 100});
    // Shrinking the panel from a height of 60 to 20 uncovers y 20 to 60. The lower sibling begins
    // at y 40, so the parent gets 20 to 40 and the sibling gets 40 to 60, its own 0 to 20. Hiding
    // the panel then uncovers only y 0 to 20, which the sibling doesn't reach.
    const struct {
        const char* name;
        void (*change)(HWND panel);
        RECT parent;
        RECT lower;
    } cases[] = {
        {"shrunk", [](HWND w) { MoveWindow(w, 0, 0, 100, 20, TRUE); }, {0, 20, 100, 40}, {0, 0, 100, 20}},
        {"hidden", [](HWND w) { ShowWindow(w, SW_HIDE); }, {0, 0, 100, 20}, {-1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const HWND window : {parent, panel, lower})
            ValidateRect(window, nullptr);
        c.change(panel);
        EXPECT_TRUE(UpdateRect(parent) == c.parent) << "the parent clips the children that show";
        // A negative left side marks the case in which the sibling must have nothing to paint.
        if (c.lower.left < 0)
            EXPECT_FALSE(PaintWaiting(lower));
        else
            EXPECT_TRUE(UpdateRect(lower) == c.lower);
    }
}

TEST_F(PaintTest, AWindowDrawsNeitherOverItsChildrenNorOverSiblingsAboveIt)
{
    const HWND parent = NewWindow(WS_VISIBLE, 0, {0, 0, 100, 100});
    const HWND child = NewWindow(WS_CHILD | WS_VISIBLE, parent, {10, 10, 30, 30});
    const HWND sibling = NewWindow(WS_CHILD | WS_VISIBLE, parent, {20, 20, 60, 60});
    const auto fill = [](HWND window, COLORREF colour) {
        const HDC dc = GetDC(window);
        const HBRUSH brush = CreateSolidBrush(colour);
        const RECT everything{0, 0, 1000, 1000};
        FillRect(dc, &everything, brush);
        DeleteObject(brush);
        ReleaseDC(window, dc);
    };
    // The parent is filled last, and with a rectangle larger than any of the windows, so only
    // clipping can keep the colours of its children. Likewise the sibling is filled after the
    // child it overlaps.
    fill(child, RGB(0, 255, 0));
    fill(sibling, RGB(0, 0, 255));
    fill(parent, RGB(255, 0, 0));
    const platform::ScreenImage screen = device().screen().Capture();
    // Captured pixels are 16-bit values with 5 bits of red, 6 of green and 5 of blue, so full red
    // reads 0xF800.
    EXPECT_EQ(screen.At(5, 5), 0xF800) << "the parent's own area";
    EXPECT_EQ(screen.At(15, 15), 0x07E0) << "its child";
    EXPECT_EQ(screen.At(25, 25), 0x07E0) << "the child is above the sibling made after it";
    EXPECT_EQ(screen.At(50, 50), 0x001F) << "the sibling";
}

TEST_F(PaintTest, BeginPaintsContextDrawsOnlyInTheUpdateRegion)
{
    const HWND window = NewWindow(WS_VISIBLE, 0, {0, 0, 100, 100});
    const auto fillWhole = [](HDC dc, COLORREF colour) {
        const HBRUSH brush = CreateSolidBrush(colour);
        const RECT whole{0, 0, 100, 100};
        FillRect(dc, &whole, brush);
        DeleteObject(brush);
    };
    const HDC dc = GetDC(window);
    fillWhole(dc, RGB(0, 0, 255));
    ReleaseDC(window, dc);
    // Without this the whole window would still be invalid from its creation, and the red fill
    // would rightly cover all of it.
    ValidateRect(window, nullptr);

    const RECT part{10, 10, 20, 20};
    InvalidateRect(window, &part, FALSE);
    PAINTSTRUCT paint{};
    fillWhole(BeginPaint(window, &paint), RGB(255, 0, 0));
    EndPaint(window, &paint);
    const platform::ScreenImage screen = device().screen().Capture();
    EXPECT_EQ(screen.At(15, 15), 0xF800);
    EXPECT_EQ(screen.At(25, 25), 0x001F) << "outside the update region";
}
