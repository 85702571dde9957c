/*
 * Checks what can be read from and written to existing windows: their long slots, text, place in
 * searches and walks, and entry in the window list. Most tests create a few windows, sometimes
 * clear the recorded messages, and then compare results with the stacking order or the recorded
 * traffic. Where a return value of zero could be either a result or a failure, the last error is
 * seeded first and decides. The subclassing test shares static state with its replacement
 * procedure, so it has to reset that state itself.
 */
#include "WindowTest.h"

#include "platform/windows/WindowList.h"

#include <cstring>
#include <string>

namespace {

class WindowDataTest : public WindowTest {
protected:
    // Static because a window procedure is a plain function pointer and has no object to reach.
    // The test stores the replaced procedure here before it sends the first message, since
    // Subclass forwards everything to it.
    static inline WNDPROC original_ = nullptr;
    static inline int subclassed_ = 0;

    static LRESULT Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        ++subclassed_;
        // The added 100 marks an answer that passed through here: the hook answers 7, the sender
        // gets 107.
        if (message == WM_USER)
            return CallWindowProcW(original_, window, message, wParam, lParam) + 100;
        return CallWindowProcW(original_, window, message, wParam, lParam);
    }
};

} // namespace

TEST_F(WindowDataTest, SubclassingThroughTheProcedureSlotAndRestoringIt)
{
    // The counter is static and would carry over a count from an earlier run in the same process.
    subclassed_ = 0;
    // Echoing wParam gives the inner procedure a known answer, so whatever Subclass adds to it
    // shows in the result.
    SetHook([](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER)
            return LRESULT(wParam);
        return std::nullopt;
    });
    const HWND window = NewWindow();
    EXPECT_EQ(GetWindowLongW(window, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&Procedure));

    // The swap returns the previous procedure, which is the one Subclass must call. Until the
    // assignment is done original_ does not hold it, so no message is sent in between.
    original_ =
        reinterpret_cast<WNDPROC>(SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)));
    EXPECT_EQ(original_, &Procedure);
    EXPECT_EQ(GetWindowLongW(window, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&Subclass));
    EXPECT_EQ(SendMessageW(window, WM_USER, 7, 0), 107);
    EXPECT_EQ(subclassed_, 1);

    EXPECT_EQ(SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(original_)),
              reinterpret_cast<LONG_PTR>(&Subclass));
    // A plain 7 and an unchanged count together show that Subclass is out of the path.
    EXPECT_EQ(SendMessageW(window, WM_USER, 7, 0), 7);
    EXPECT_EQ(subclassed_, 1) << "restored";
}

TEST_F(WindowDataTest, WindowLongsGiveBackThePreviousValue)
{
    const HWND parent = NewWindow();
    const HWND window =
        CreateWindowExW(WS_EX_TOOLWINDOW, kClass, u"", WS_CHILD, 0, 0, 5, 5, parent, 42, 0, nullptr);
    ASSERT_NE(window, 0u);
    // Needs more than 32 bits: a slot that kept only the low half would give back 0x56789ABC.
    const LONG_PTR pointer = LONG_PTR(0x123456789ABCll);
    const struct {
        const char* name;
        int index;
        LONG_PTR initial;
        LONG_PTR value;
    } cases[] = {
        {.name = "style",
         .index = GWL_STYLE,
         .initial = LONG_PTR(WS_CHILD),
         .value = LONG_PTR(WS_CHILD | WS_BORDER)},
        {.name = "extended style", .index = GWL_EXSTYLE, .initial = WS_EX_TOOLWINDOW, .value = 0},
        {.name = "identifier", .index = GWL_ID, .initial = 42, .value = 43},
        {.name = "user data is pointer-sized", .index = GWL_USERDATA, .initial = 0, .value = pointer},
    };
    // Each row reads the initial value, swaps it and reads the new one. The user data row starts
    // at 0, so its successful swap returns the same 0 as a failure would; only the untouched last
    // error tells them apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetWindowLongW(window, c.index), c.initial);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(SetWindowLongW(window, c.index, c.value), c.initial);
        EXPECT_EQ(GetLastError(), 0xdeadbeefu) << "success leaves the last error alone";
        EXPECT_EQ(GetWindowLongW(window, c.index), c.value);
    }
    // WS_POPUP is the top bit of a 32-bit style, so the wider LONG_PTR may carry it sign-extended.
    // Narrowing to DWORD makes the comparison independent of that.
    const LONG_PTR popup = GetWindowLongW(NewWindow(WS_POPUP), GWL_STYLE);
    EXPECT_EQ(DWORD(popup), WS_POPUP);
    EXPECT_TRUE(popup & WS_POPUP);

    SetLastError(0xdeadbeef);
    // 5 names no slot, and the 0 returned could also be a stored value, so the error code is what
    // proves the refusal.
    EXPECT_EQ(GetWindowLongW(window, 5), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(SetWindowLongW(window, 5, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
}

TEST_F(WindowDataTest, TextGoesThroughTheMessagesAndIsCutToTheBuffer)
{
    const HWND window = NewWindow(0, 0, {0, 0, 1, 1}, u"first");
    // Drops the creation messages, so the list compared below starts with the text calls.
    ForgetMessages();
    EXPECT_TRUE(SetWindowTextW(window, u"Phone book"));
    EXPECT_EQ(GetWindowTextLengthW(window), 10);

    WCHAR text[6];
    std::memset(text, 0xFF, sizeof(text));
    // The size counts the terminator: of ten characters, five fit in six units. The returned
    // length leaves the terminator out.
    EXPECT_EQ(GetWindowTextW(window, text, 6), 5);
    EXPECT_EQ(std::u16string(text), u"Phone");
    // Each text call turns into one message to the window. WM_GETTEXT carries the caller's size
    // and buffer, here 6 and text, so the cutting is left to whoever answers it.
    const ExpectedMessage expected[] = {
        {.window = window, .message = WM_SETTEXT, .wParam = 0},
        {.window = window, .message = WM_GETTEXTLENGTH},
        {.window = window, .message = WM_GETTEXT, .wParam = 6, .lParam = LPARAM(text)},
    };
    ExpectMessages(expected);

    std::memset(text, 0xFF, sizeof(text));
    // With a size of 0 not even a terminator may be written, so the first unit keeps its 0xFFFF
    // fill.
    EXPECT_EQ(GetWindowTextW(window, text, 0), 0);
    EXPECT_EQ(text[0], 0xFFFF) << "no room, nothing written";

    WCHAR fromOtherThread[32]{};
    int length = 0;
    // The window's own thread waits in join and pumps no messages, so a read that needed it to
    // answer would hang here. The join also ends the writing of length and the buffer before they
    // are checked.
    std::thread([&] { length = GetWindowTextW(window, fromOtherThread, 32); }).join();
    EXPECT_EQ(length, 10);
    EXPECT_EQ(std::u16string(fromOtherThread), u"Phone book");

    // A null text empties the title instead of failing.
    EXPECT_TRUE(SetWindowTextW(window, nullptr));
    EXPECT_EQ(GetWindowTextLengthW(window), 0);
}

TEST_F(WindowDataTest, FindWindowLooksAtTopLevelWindowsHiddenOnesToo)
{
    WNDCLASSW other{};
    other.lpfnWndProc = DefWindowProcW;
    other.lpszClassName = u"Other";
    ASSERT_NE(RegisterClassW(&other), 0);
    // Creation order matters: a later window stands above an earlier one, so from the top the
    // order is otherClass, shown, hidden.
    const HWND hidden = NewWindow(0, 0, {0, 0, 1, 1}, u"Inbox");
    const HWND shown = NewWindow(WS_VISIBLE, 0, {0, 0, 1, 1}, u"Calendar");
    const HWND child = NewWindow(WS_CHILD, shown, {0, 0, 1, 1}, u"Button");
    const HWND otherClass = CreateWindowExW(0, u"Other", u"Inbox", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
    (void)child;
    // A null class or title matches anything, and the topmost match wins. Searching for kClass
    // passes over otherClass and finds shown, above hidden; "inbox" with kClass finds hidden,
    // because the class rules out otherClass, which bears the same title.
    const struct {
        const char* name;
        LPCWSTR className;
        LPCWSTR title;
        HWND found;
    } cases[] = {
        {.name = "class finds the top one", .className = kClass, .title = nullptr, .found = shown},
        {.name = "class in another case", .className = u"testwindow", .title = nullptr, .found = shown},
        {.name = "title of a hidden window", .className = nullptr, .title = u"Calendar", .found = shown},
        {.name = "title in another case", .className = kClass, .title = u"inbox", .found = hidden},
        {.name = "class and title", .className = u"Other", .title = u"Inbox", .found = otherClass},
        {.name = "both must match", .className = u"Other", .title = u"Calendar", .found = 0},
        {.name = "children are not looked at", .className = nullptr, .title = u"Button", .found = 0},
        {.name = "unknown class", .className = u"Nope", .title = nullptr, .found = 0},
        {.name = "anything", .className = nullptr, .title = nullptr, .found = otherClass},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindWindowW(c.className, c.title), c.found);
    }
}

TEST_F(WindowDataTest, EnumWindowsWalksTopLevelWindowsFromTheTopUntilToldToStop)
{
    const HWND bottom = NewWindow();
    const HWND top = NewWindow();
    // A child, created last, which must appear in none of the walks.
    NewWindow(WS_CHILD, top);
    struct Walk {
        std::vector<HWND> seen;
        size_t stopAfter;
    };
    // Captures nothing, so that it converts to the callback pointer; its state comes in through
    // the LPARAM.
    const auto collect = [](HWND window, LPARAM data) -> BOOL {
        auto* walk = reinterpret_cast<Walk*>(data);
        walk->seen.push_back(window);
        // Asks for more until stopAfter windows are seen. A limit of 10 is never reached with two
        // windows, while a limit of 1 stops at the first.
        return walk->seen.size() < walk->stopAfter;
    };
    Walk all{.seen = {}, .stopAfter = 10};
    EXPECT_TRUE(EnumWindows(collect, LPARAM(&all)));
    EXPECT_EQ(all.seen, (std::vector{top, bottom}));
    Walk first{.seen = {}, .stopAfter = 1};
    // The walk returns FALSE when the callback stops it, so this result is no error.
    EXPECT_FALSE(EnumWindows(collect, LPARAM(&first)));
    EXPECT_EQ(first.seen, (std::vector{top}));

    struct Destroying {
        HWND victim;
        std::vector<HWND> seen;
    } destroying{.victim = bottom, .seen = {}};
    EXPECT_TRUE(EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* walk = reinterpret_cast<Destroying*>(data);
            walk->seen.push_back(window);
            // Runs first for top, while bottom is still to come, so the walk has to notice that a
            // window it has not yet visited is gone.
            DestroyWindow(walk->victim);
            return TRUE;
        },
        LPARAM(&destroying)));
    EXPECT_EQ(destroying.seen, (std::vector{top})) << "a window the walk destroyed is not handed on";
}

TEST_F(WindowDataTest, TheListShowsEachWindowAfterItsParent)
{
    const HWND owner = NewWindow(WS_VISIBLE, 0, {10, 10, 110, 110}, u"Owner");
    const HWND child = NewWindow(WS_CHILD | WS_VISIBLE | WS_DISABLED, owner, {1, 2, 11, 12}, u"Child");
    const HWND owned = NewWindow(WS_POPUP, owner, {0, 0, 5, 5}, u"Owned");
    // The owned popup is top-level and stands above its owner, so it comes first; the child
    // follows directly after its parent.
    const auto list = platform::ListWindows();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].handle, owned);
    EXPECT_EQ(list[0].owner, owner);
    EXPECT_FALSE(list[0].visible);
    EXPECT_EQ(list[1].handle, owner);
    EXPECT_EQ(list[1].className, kClass);
    EXPECT_EQ(list[1].title, u"Owner");
    EXPECT_TRUE(list[1].visible);
    EXPECT_EQ(list[1].parent, 0u);
    EXPECT_EQ(list[1].threadId, GetCurrentThreadId());
    EXPECT_EQ(list[2].handle, child);
    EXPECT_EQ(list[2].parent, owner);
    EXPECT_FALSE(list[2].enabled);
    // Rectangles are in screen coordinates: the parent's corner at 10 plus the child's own 1 gives
    // 11, and 10 plus 12 gives 22.
    EXPECT_EQ(list[2].rect.left, 11);
    EXPECT_EQ(list[2].rect.bottom, 22);
}

TEST_F(WindowDataTest, AWindowThatDoesNotExistFailsEverywhere)
{
    // These start with recognisable values so that the end of the test can show that failed calls
    // left them alone.
    RECT rect{1, 2, 3, 4};
    POINT point{5, 6};
    DWORD process = 7;
    PAINTSTRUCT paint{};
    const struct {
        const char* name;
        // Each lambda folds its call's own failure value, FALSE or 0, into false.
        std::function<bool()> call;
    } cases[] = {
        {.name = "GetWindowRect", .call = [&] { return GetWindowRect(kNoWindow, &rect) != FALSE; }},
        {.name = "GetClientRect", .call = [&] { return GetClientRect(kNoWindow, &rect) != FALSE; }},
        {.name = "ClientToScreen", .call = [&] { return ClientToScreen(kNoWindow, &point) != FALSE; }},
        {.name = "ShowWindow", .call = [] { return ShowWindow(kNoWindow, SW_SHOW) != FALSE; }},
        {.name = "SetWindowPos", .call = [] { return SetWindowPos(kNoWindow, 0, 0, 0, 1, 1, 0) != FALSE; }},
        {.name = "GetWindowLongW", .call = [] { return GetWindowLongW(kNoWindow, GWL_STYLE) != 0; }},
        {.name = "SetWindowLongW", .call = [] { return SetWindowLongW(kNoWindow, GWL_USERDATA, 1) != 0; }},
        {.name = "SetWindowLongW of the style",
         .call = [] { return SetWindowLongW(kNoWindow, GWL_STYLE, WS_VISIBLE) != 0; }},
        {.name = "SetWindowLongW of the extended style",
         .call = [] { return SetWindowLongW(kNoWindow, GWL_EXSTYLE, 1) != 0; }},
        {.name = "SetWindowLongW of the identifier",
         .call = [] { return SetWindowLongW(kNoWindow, GWL_ID, 1) != 0; }},
        {.name = "SetWindowLongW of the procedure",
         .call = [] { return SetWindowLongW(kNoWindow, GWL_WNDPROC, LONG_PTR(&DefWindowProcW)) != 0; }},
        {.name = "SetWindowLongW of an unknown index",
         .call = [] { return SetWindowLongW(kNoWindow, 12345, 1) != 0; }},
        {.name = "GetWindowTextLengthW", .call = [] { return GetWindowTextLengthW(kNoWindow) != 0; }},
        {.name = "SetWindowTextW", .call = [] { return SetWindowTextW(kNoWindow, u"x") != FALSE; }},
        {.name = "GetParent", .call = [] { return GetParent(kNoWindow) != 0; }},
        {.name = "GetWindow", .call = [] { return GetWindow(kNoWindow, GW_CHILD) != 0; }},
        {.name = "GetWindow of an unknown relation", .call = [] { return GetWindow(kNoWindow, 99) != 0; }},
        {.name = "GetWindowThreadProcessId",
         .call = [&] { return GetWindowThreadProcessId(kNoWindow, &process) != 0; }},
        {.name = "SetActiveWindow", .call = [] { return SetActiveWindow(kNoWindow) != 0; }},
        {.name = "SetCapture", .call = [] { return SetCapture(kNoWindow) != 0; }},
        {.name = "EnableWindow", .call = [] { return EnableWindow(kNoWindow, TRUE) != FALSE; }},
        {.name = "PostMessageW", .call = [] { return PostMessageW(kNoWindow, WM_USER, 0, 0) != FALSE; }},
        {.name = "SendMessageW", .call = [] { return SendMessageW(kNoWindow, WM_USER, 0, 0) != 0; }},
        {.name = "SendNotifyMessageW",
         .call = [] { return SendNotifyMessageW(kNoWindow, WM_USER, 0, 0) != FALSE; }},
        {.name = "InvalidateRect", .call = [] { return InvalidateRect(kNoWindow, nullptr, TRUE) != FALSE; }},
        {.name = "BeginPaint", .call = [&] { return BeginPaint(kNoWindow, &paint) != 0; }},
        {.name = "UpdateWindow", .call = [] { return UpdateWindow(kNoWindow) != FALSE; }},
        {.name = "SetTimer", .call = [] { return SetTimer(kNoWindow, 1, 10, nullptr) != 0; }},
    };
    // The handle has to be checked before other arguments: the unknown index 12345 and the unknown
    // relation 99 must also report the invalid window, not the bad argument.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(c.call());
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    }
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(point.x, 5);
    EXPECT_EQ(process, 7u);
    EXPECT_FALSE(IsWindow(kNoWindow));
    EXPECT_FALSE(IsWindow(0));
}
