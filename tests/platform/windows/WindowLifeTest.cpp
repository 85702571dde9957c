/*
 * Follows windows from creation to destruction: the arguments and messages they get, which window
 * ends up active, and how failures and thread exits clean up. The tests act on windows, then
 * compare the recorded messages in exact order, usually after ForgetMessages has dropped the setup
 * traffic. Hooks let a test answer a message itself or act in the middle of one, which is how
 * failing creation and destruction from inside a handler are reached. Handles of destroyed windows
 * are kept and tested with IsWindow.
 */
#include "WindowTest.h"

#include "platform/windows/ShellDesktop.h"
#include "platform/windows/WindowList.h"

#include <string>

namespace {

using platform::Delivery;

class WindowLifeTest : public WindowTest {};

} // namespace

TEST_F(WindowLifeTest, CreateSendsWmCreateWithTheCreationArguments)
{
    struct Seen {
        CREATESTRUCTW create{};
        std::u16string name;
        std::u16string className;
        LONG_PTR styleDuringCreate = 0;
    } seen;
    // The owner created below passes through this hook too; its values are overwritten when the
    // window under test is created.
    SetHook([&](HWND window, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_CREATE)
            return std::nullopt;
        seen.create = *reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // Copied while the message is being handled, so the later checks do not depend on the
        // structure's pointers still being valid.
        seen.name = seen.create.lpszName;
        seen.className = seen.create.lpszClass;
        // Read in the middle of creation, because the style then differs from the one asked for:
        // the creation arguments include WS_VISIBLE, the window does not have it yet.
        seen.styleDuringCreate = GetWindowLongW(window, GWL_STYLE);
        return 0;
    });
    int parameter = 0;
    const HWND owner = NewWindow();
    ForgetMessages();
    const HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, kClass, u"Title", WS_POPUP | WS_VISIBLE, 5, 6, 70,
                                        80, owner, 0x77, 0x1000, &parameter);
    ASSERT_NE(window, 0u);

    EXPECT_EQ(seen.create.lpCreateParams, &parameter);
    EXPECT_EQ(seen.create.hInstance, 0x1000u);
    EXPECT_EQ(seen.create.hMenu, 0x77u);
    EXPECT_EQ(seen.create.hwndParent, owner);
    EXPECT_EQ(seen.create.x, 5);
    EXPECT_EQ(seen.create.y, 6);
    EXPECT_EQ(seen.create.cx, 70);
    EXPECT_EQ(seen.create.cy, 80);
    EXPECT_EQ(DWORD(seen.create.style), WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(seen.create.dwExStyle, WS_EX_TOOLWINDOW);
    EXPECT_EQ(seen.name, u"Title");
    EXPECT_EQ(seen.className, kClass);
    EXPECT_EQ(DWORD(seen.styleDuringCreate), DWORD(WS_POPUP)) << "shown only after WM_CREATE";
    EXPECT_EQ(GetWindow(window, GW_OWNER), owner);
    // For a popup, which has no parent, GetParent gives the owner.
    EXPECT_EQ(GetParent(window), owner);
}

TEST_F(WindowLifeTest, AVisibleTopLevelWindowIsShownActivatedAndFocusedAfterWmCreate)
{
    const HWND window = NewWindow(WS_VISIBLE);
    ASSERT_NE(window, 0u);
    // The order is part of the check: WM_CREATE comes before any sign of showing, and activation
    // comes before focus. The activation and focus messages carry 0 because no other window was
    // active.
    const ExpectedMessage expected[] = {
        {.window = window, .message = WM_CREATE, .wParam = 0},
        {.window = window, .message = WM_SHOWWINDOW, .wParam = TRUE, .lParam = 0},
        {.window = window, .message = WM_ACTIVATE, .wParam = WA_ACTIVE, .lParam = 0},
        {.window = window, .message = WM_SETFOCUS, .wParam = 0, .lParam = 0},
        {.window = window, .message = WM_WINDOWPOSCHANGED, .wParam = 0},
    };
    ExpectMessages(expected);
    EXPECT_EQ(GetForegroundWindow(), window);
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(GetFocus(), window);
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(WindowLifeTest, AVisibleChildIsShownWithoutActivation)
{
    const HWND parent = NewWindow();
    const HWND child = NewWindow(WS_CHILD | WS_VISIBLE, parent);
    ASSERT_NE(child, 0u);
    const ExpectedMessage expected[] = {
        {.window = parent, .message = WM_CREATE},
        {.window = child, .message = WM_CREATE},
        {.window = child, .message = WM_SHOWWINDOW, .wParam = TRUE},
        {.window = child, .message = WM_WINDOWPOSCHANGED},
    };
    ExpectMessages(expected);
    // Neither window has been activated: the parent was never shown, and showing a child activates
    // nothing.
    EXPECT_EQ(GetActiveWindow(), 0u);
    EXPECT_FALSE(IsWindowVisible(child)) << "its parent is hidden";
    // The style bit belongs to the child alone, while IsWindowVisible also asks its ancestors, so
    // the two answers differ here.
    EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE);
}

TEST_F(WindowLifeTest, DefaultPositionAndSizeCoverTheScreen)
{
    // CW_USEDEFAULT as x or width makes the y or height beside it meaningless, so neither 99 may
    // show up in the rectangle.
    const HWND window =
        CreateWindowExW(0, kClass, u"", 0, CW_USEDEFAULT, 99, CW_USEDEFAULT, 99, 0, 0, 0, nullptr);
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(window, &rect));
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 480);
    EXPECT_EQ(rect.bottom, 800);
}

TEST_F(WindowLifeTest, CreationFailsWhenWmCreateAnswersMinusOne)
{
    HWND created = 0;
    HWND child = 0;
    SetHook([&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Creating the child below enters this hook again. As created is already set by then, the
        // child is created normally; setting it after that call would make the hook create
        // children without end.
        if (message != WM_CREATE || created)
            return std::nullopt;
        created = window;
        child = NewWindow(WS_CHILD, window);
        // Refuses the window at a point where it already has a child, so the failure has to remove
        // both.
        return -1;
    });
    EXPECT_EQ(NewWindow(WS_VISIBLE, 0, {0, 0, 10, 10}, u"doomed"), 0u);
    EXPECT_FALSE(IsWindow(created));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(FindWindowW(nullptr, u"doomed"), 0u);
    EXPECT_TRUE(platform::ListWindows().empty());
    // Neither window gets WM_DESTROY or a show message, though the outer one was asked for as
    // visible.
    const ExpectedMessage expected[] = {
        {.window = created, .message = WM_CREATE},
        {.window = child, .message = WM_CREATE},
    };
    ExpectMessages(expected);
}

TEST_F(WindowLifeTest, CreationErrors)
{
    // The last two rows pass the same bad handle: WS_CHILD decides whether it is taken as a parent
    // or as an owner, and both must be refused alike.
    const struct {
        const char* name;
        LPCWSTR className;
        DWORD style;
        HWND parent;
        DWORD error;
    } cases[] = {
        {.name = "unknown class",
         .className = u"Nope",
         .style = 0,
         .parent = 0,
         .error = ERROR_CANNOT_FIND_WND_CLASS},
        {.name = "child without parent",
         .className = kClass,
         .style = WS_CHILD,
         .parent = 0,
         .error = ERROR_TLW_WITH_WSCHILD},
        {.name = "invalid parent",
         .className = kClass,
         .style = WS_CHILD,
         .parent = kNoWindow,
         .error = ERROR_INVALID_WINDOW_HANDLE},
        {.name = "invalid owner",
         .className = kClass,
         .style = 0,
         .parent = kNoWindow,
         .error = ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(CreateWindowExW(0, c.className, u"", c.style, 0, 0, 1, 1, c.parent, 0, 0, nullptr), 0u);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(WindowLifeTest, DestroySendsWmDestroyToTheParentThenToEachChild)
{
    const HWND parent = NewWindow();
    const HWND first = NewWindow(WS_CHILD, parent);
    const HWND grandchild = NewWindow(WS_CHILD, first);
    const HWND second = NewWindow(WS_CHILD, parent);
    ForgetMessages();

    EXPECT_TRUE(DestroyWindow(parent));
    // The walk goes down before it goes sideways: the grandchild comes right after first, and
    // before second.
    const ExpectedMessage expected[] = {
        {.window = parent, .message = WM_DESTROY},
        {.window = first, .message = WM_DESTROY},
        {.window = grandchild, .message = WM_DESTROY},
        {.window = second, .message = WM_DESTROY},
    };
    ExpectMessages(expected);
    for (const HWND gone : {parent, first, grandchild, second})
        EXPECT_FALSE(IsWindow(gone));
    const HWND next = NewWindow();
    // A stale handle must not come to mean a newer window, so the next one has to be larger than
    // the last one given out.
    EXPECT_GT(next, second) << "handles are not reused";
}

TEST_F(WindowLifeTest, DestroyingTheActiveWindowHidesItAndActivatesAnother)
{
    const HWND other = NewWindow(WS_VISIBLE);
    const HWND window = NewWindow(WS_VISIBLE);
    ASSERT_EQ(GetForegroundWindow(), window);
    // SetCapture returns the previous holder, so 0 means there was none. Holding the capture makes
    // the destruction below release it as well.
    ASSERT_TRUE(SetCapture(window) == 0);
    ForgetMessages();

    EXPECT_TRUE(DestroyWindow(window));
    // The window is hidden first, then hands activation and focus to the other one, then loses the
    // capture, and gets WM_DESTROY last. In each pair of activation and focus messages the
    // parameter names the window on the other side of the change.
    const ExpectedMessage expected[] = {
        {.window = window, .message = WM_WINDOWPOSCHANGED},
        {.window = window, .message = WM_ACTIVATE, .wParam = WA_INACTIVE, .lParam = LPARAM(other)},
        {.window = window, .message = WM_KILLFOCUS, .wParam = other},
        {.window = other, .message = WM_ACTIVATE, .wParam = WA_ACTIVE, .lParam = LPARAM(window)},
        {.window = other, .message = WM_SETFOCUS, .wParam = window},
        {.window = window, .message = WM_CAPTURECHANGED, .wParam = 0, .lParam = 0},
        {.window = window, .message = WM_DESTROY},
    };
    ExpectMessages(expected);
    EXPECT_EQ(GetForegroundWindow(), other);
    EXPECT_EQ(GetFocus(), other);
    EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(WindowLifeTest, DestroyingAnOwnerDestroysWhatItOwnsFirst)
{
    const HWND owner = NewWindow();
    const HWND owned = NewWindow(WS_POPUP, owner);
    ForgetMessages();
    EXPECT_TRUE(DestroyWindow(owner));
    // The opposite of children, which get WM_DESTROY after their parent.
    const ExpectedMessage expected[] = {
        {.window = owned, .message = WM_DESTROY},
        {.window = owner, .message = WM_DESTROY},
    };
    ExpectMessages(expected);
    EXPECT_FALSE(IsWindow(owned));
}

TEST_F(WindowLifeTest, AWindowMayDestroyItselfWhileHandlingASend)
{
    BOOL destroyedAgain = FALSE;
    SetHook([&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) {
            EXPECT_TRUE(DestroyWindow(window));
            return 5;
        }
        if (message == WM_DESTROY)
            destroyedAgain = DestroyWindow(window);
        return std::nullopt;
    });
    const HWND window = NewWindow();
    // Posted but never pumped, so it is still waiting when the window dies; the last check shows
    // that it was removed.
    ASSERT_TRUE(PostMessageW(window, WM_USER + 1, 0, 0));
    ForgetMessages();

    // The handler's 5 must reach the sender although the window was gone before the handler
    // returned.
    EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 5);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(destroyedAgain) << "a destruction under way is not started again";
    const ExpectedMessage expected[] = {
        {.window = window, .message = WM_USER},
        {.window = window, .message = WM_DESTROY},
    };
    ExpectMessages(expected);
    EXPECT_TRUE(PumpWaiting().empty()) << "its posted message went with it";
}

TEST_F(WindowLifeTest, WmCloseDestroysThroughTheDefaultProcedure)
{
    const HWND window = NewWindow();
    ForgetMessages();
    // No hook is set, so the destruction comes from the default handling of WM_CLOSE.
    EXPECT_EQ(SendMessageW(window, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsWindow(window));
    const ExpectedMessage expected[] = {
        {.window = window, .message = WM_CLOSE},
        {.window = window, .message = WM_DESTROY},
    };
    ExpectMessages(expected);
}

TEST_F(WindowLifeTest, OnlyTheOwnerThreadDestroysAWindow)
{
    const HWND window = NewWindow();
    DWORD error = 0;
    BOOL destroyed = TRUE;
    // The last error belongs to the calling thread, so it is set and read inside this one.
    // destroyed starts as TRUE, so the check cannot pass unless the call wrote FALSE.
    std::thread([&] {
        SetLastError(0xdeadbeef);
        destroyed = DestroyWindow(window);
        error = GetLastError();
    }).join();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(error, ERROR_ACCESS_DENIED);
    EXPECT_TRUE(IsWindow(window));

    // This window belongs to another thread, so once it serves as the desktop the test thread is
    // refused for the same reason as above.
    WindowThread shell;
    ASSERT_TRUE(platform::SetShellDesktopWindow(shell.window()));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DestroyWindow(GetDesktopWindow())) << "the desktop is its shell thread's";
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DestroyWindow(kNoWindow));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowLifeTest, AThreadsWindowsGoWhenItEndsAndWhatTheyCoveredIsRepainted)
{
    const HWND below = NewWindow(WS_VISIBLE, 0, {0, 0, 100, 100});
    // Empties the update region left from showing the window, so that what is found later can only
    // come from uncovering.
    ValidateRect(below, nullptr);
    HWND window = 0;
    std::thread([&] {
        // Shown without taking the activation from a thread that waits.
        window = NewWindow(0, 0, {50, 50, 150, 150});
        // Sets the bit directly instead of calling ShowWindow, which would also activate the
        // window.
        SetWindowLongW(window, GWL_STYLE, LONG_PTR(GetWindowLongW(window, GWL_STYLE) | WS_VISIBLE));
        NewWindow(WS_CHILD | WS_VISIBLE, window, {0, 0, 100, 100});
    }).join();
    // The thread never destroys its windows itself; their going is the effect of its end.
    ASSERT_NE(window, 0u);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_NE(GetForegroundWindow(), window);
    RECT update{};
    // Only the overlap is to be repainted: the lower window covers 0 to 100 and the upper one
    // covered 50 to 150, which leaves 50 to 100 on both axes. FALSE asks for the region without
    // erasing.
    GetUpdateRect(below, &update, FALSE);
    EXPECT_EQ(update.left, 50);
    EXPECT_EQ(update.top, 50);
    EXPECT_EQ(update.right, 100);
    EXPECT_EQ(update.bottom, 100);
}
