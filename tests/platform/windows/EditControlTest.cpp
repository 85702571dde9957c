/*
 * Drives the edit control with the messages a keyboard and a parent would send, and checks its
 * text, selection, line count and notices. The parent's window procedure records each WM_COMMAND
 * together with the text read back at that moment, and answers colour requests with a shared brush
 * while counting them. These records are globals because a window procedure is a plain function
 * without access to the fixture, so set-up clears them for each test. Notices arrive while the
 * typing message is still being handled, so the list can be checked as soon as the send returns.
 */
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/edit.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <string>
#include <vector>

namespace {

// One WM_COMMAND as the parent saw it. The text is a copy taken during the notice, so it shows
// whether the control had already changed by then.
struct Notice {
    WORD id;
    WORD code;
    HWND control;
    std::u16string text;
};
std::vector<Notice> g_notices;
// Handed out for WM_CTLCOLOREDIT and still owned by the fixture, which deletes it in TearDown; 0
// in tests that make no brush.
HBRUSH g_brush = 0;
// Lets a test see that the control drew again without looking at pixels.
int g_colourRequests = 0;

// Reads the text back as each notice arrives, as a parent would.
LRESULT ParentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        // WM_GETTEXTLENGTH leaves out the terminator but WM_GETTEXT needs room for it, hence the +
        // 1. For "abcd" the buffer has 5 characters, WM_GETTEXT returns 4, and the resize drops
        // the terminator.
        std::u16string text(size_t(SendMessageW(HWND(lParam), WM_GETTEXTLENGTH, 0, 0)) + 1, u'\0');
        text.resize(size_t(SendMessageW(HWND(lParam), WM_GETTEXT, text.size(), LPARAM(text.data()))));
        g_notices.push_back({LOWORD(wParam), HIWORD(wParam), HWND(lParam), text});
        return 0;
    }
    if (message == WM_CTLCOLOREDIT && HWND(lParam) != 0) {
        ++g_colourRequests;
        return LRESULT(g_brush);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class EditControlTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        g_notices.clear();
        g_brush = 0;
        g_colourRequests = 0;
        const WNDCLASSW windowClass{.lpfnWndProc = ParentProcedure, .lpszClassName = u"EditParent"};
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        parent_ = CreateWindowExW(0, u"EditParent", u"", WS_VISIBLE, 0, 0, 240, 320, 0, 0, 0, nullptr);
        ASSERT_NE(parent_, 0u);
    }
    // The brush is deleted before the base tears down, and the global is zeroed so that no later
    // notice hands out a dead handle.
    void TearDown() override
    {
        if (g_brush)
            DeleteObject(g_brush);
        g_brush = 0;
        DeviceTest::TearDown();
    }

    // For a child window the menu argument carries its id, so the 7 here is the id the notices are
    // checked for.
    HWND MakeEdit(DWORD style, int width = 100, int height = 60)
    {
        return CreateWindowExW(0, kEditControlClass, u"", WS_CHILD | WS_VISIBLE | style, 10, 10, width,
                               height, parent_, HMENU(7), 0, nullptr);
    }
    static std::u16string Text(HWND edit)
    {
        std::u16string text(size_t(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0)) + 1, u'\0');
        text.resize(size_t(SendMessageW(edit, WM_GETTEXT, text.size(), LPARAM(text.data()))));
        return text;
    }
    // Sends each character as its own WM_CHAR with a repeat count of 1, so backspace and return
    // take the same path as letters.
    static void Type(HWND edit, std::u16string_view text)
    {
        for (const char16_t c : text)
            SendMessageW(edit, WM_CHAR, c, 1);
    }

    HWND parent_ = 0;
};

} // namespace

TEST_F(EditControlTest, TypingEditsAtTheCaretAndTellsTheParentOfEveryChange)
{
    // A case without a style gets 0, a single-line box. The caret is an offset in characters where
    // a line break counts as two, so the end of "a\r\n" is 3. One notice is expected per change
    // and none for a key that changes nothing: "\rb" inserts three characters but gives 2 notices,
    // because the break goes in as a whole.
    const struct {
        const char* name;
        DWORD style;
        std::u16string_view start;
        LPARAM caret;
        std::u16string_view typed;
        std::u16string_view after;
        size_t notices;
    } cases[] = {
        {.name = "characters go in at the end",
         .start = u"ab",
         .caret = 2,
         .typed = u"cd",
         .after = u"abcd",
         .notices = 2},
        {.name = "backspace removes the one before",
         .start = u"abc",
         .caret = 3,
         .typed = u"\b\b",
         .after = u"a",
         .notices = 2},
        {.name = "backspace at the start does nothing",
         .start = u"abc",
         .caret = 0,
         .typed = u"\b",
         .after = u"abc",
         .notices = 0},
        {.name = "typing in the middle",
         .start = u"ac",
         .caret = 1,
         .typed = u"b",
         .after = u"abc",
         .notices = 1},
        {.name = "return starts a line in a multi-line box",
         .style = ES_MULTILINE,
         .start = u"a",
         .caret = 1,
         .typed = u"\rb",
         .after = u"a\r\nb",
         .notices = 2},
        {.name = "backspace takes a line break whole",
         .style = ES_MULTILINE,
         .start = u"a\r\n",
         .caret = 3,
         .typed = u"\b",
         .after = u"a",
         .notices = 1},
        {.name = "return is no character in a single-line box",
         .start = u"a",
         .caret = 1,
         .typed = u"\r",
         .after = u"a",
         .notices = 0},
        {.name = "a read-only box takes nothing",
         .style = ES_READONLY,
         .start = u"a",
         .caret = 1,
         .typed = u"b\b",
         .after = u"a",
         .notices = 0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const HWND edit = MakeEdit(each.style);
        ASSERT_NE(edit, 0u);
        // A string_view does not promise a terminator, so the text is copied into a string that
        // lives until the call returns.
        SendMessageW(edit, WM_SETTEXT, 0, LPARAM(std::u16string(each.start).c_str()));
        // An equal start and end select nothing and just place the caret.
        SendMessageW(edit, EM_SETSEL, WPARAM(each.caret), each.caret);
        // Cleared only now, so that anything sent while the text was being set is not counted as
        // typing.
        g_notices.clear();
        Type(edit, each.typed);
        EXPECT_EQ(Text(edit), each.after);
        ASSERT_EQ(g_notices.size(), each.notices);
        for (const Notice& notice : g_notices) {
            EXPECT_EQ(notice.code, EN_UPDATE);
            EXPECT_EQ(notice.id, 7);
            EXPECT_EQ(notice.control, edit);
        }
        if (!g_notices.empty()) {
            // This copy was taken inside the last notice, so a match shows that the control
            // changes its text before it tells the parent.
            EXPECT_EQ(g_notices.back().text, each.after) << "the parent reads the changed text";
        }
        DestroyWindow(edit);
    }
}

TEST_F(EditControlTest, TheLimitStopsTypingAndNoLimitTakesLongTexts)
{
    const HWND edit = MakeEdit(0);
    SendMessageW(edit, EM_LIMITTEXT, 3, 0);
    // The fourth character is over the limit of 3 and is dropped.
    Type(edit, u"abcd");
    EXPECT_EQ(Text(edit), u"abc");

    // The largest possible value takes the limit away. The 3 characters already there and 400 more
    // make 403, with the caret behind the last one.
    SendMessageW(edit, EM_LIMITTEXT, WPARAM(-1), 0);
    const std::u16string longText(400, u'x');
    Type(edit, longText);
    EXPECT_EQ(Text(edit).size(), 403u);
    DWORD start = 0xdeadbeef;
    DWORD end = 0xdeadbeef;
    SendMessageW(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 403u);
    EXPECT_EQ(end, 403u);
}

TEST_F(EditControlTest, SelectionIsClampedAndReplacedByWhatIsTyped)
{
    const HWND edit = MakeEdit(0);
    SendMessageW(edit, WM_SETTEXT, 0, LPARAM(u"hello world"));
    DWORD start = 0xdeadbeef;
    DWORD end = 0xdeadbeef;
    SendMessageW(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 0u) << "setting the text puts the caret at the start";
    // An end of -1 stands for the end of the text, so this selects 6 to 11, "world". The first
    // typed character replaces it and the others follow behind.
    SendMessageW(edit, EM_SETSEL, 6, -1);
    Type(edit, u"you");
    EXPECT_EQ(Text(edit), u"hello you");
    // Both ends lie beyond the 9 characters of "hello you", so both come back as 9.
    SendMessageW(edit, EM_SETSEL, 100, 200);
    SendMessageW(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 9u);
    EXPECT_EQ(end, 9u);
}

TEST_F(EditControlTest, LinesWrapAtTheWidthInTheControlsFont)
{
    // A negative height asks for a character height, so the second font is twice the size of the
    // first, 24 against 12.
    LOGFONTW font{};
    font.lfHeight = -12;
    const HFONT small = CreateFontIndirectW(&font);
    font.lfHeight = -24;
    const HFONT large = CreateFontIndirectW(&font);
    const HWND multi = MakeEdit(ES_MULTILINE | ES_AUTOVSCROLL, 120);
    const HWND single = MakeEdit(ES_AUTOHSCROLL, 120);
    // The text has no line breaks, so any line after the first comes from wrapping.
    const std::u16string text = u"one two three four five six seven eight";
    for (const HWND edit : {multi, single})
        SendMessageW(edit, WM_SETTEXT, 0, LPARAM(text.c_str()));

    EXPECT_EQ(SendMessageW(single, EM_GETLINECOUNT, 0, 0), 1);
    SendMessageW(multi, WM_SETFONT, WPARAM(small), FALSE);
    EXPECT_EQ(HFONT(SendMessageW(multi, WM_GETFONT, 0, 0)), small);
    const LRESULT smallLines = SendMessageW(multi, EM_GETLINECOUNT, 0, 0);
    // The text is not set again between the two counts, so the control has to wrap it anew when
    // its font changes.
    SendMessageW(multi, WM_SETFONT, WPARAM(large), FALSE);
    const LRESULT largeLines = SendMessageW(multi, EM_GETLINECOUNT, 0, 0);
    EXPECT_GE(smallLines, 2);
    EXPECT_GT(largeLines, smallLines) << "a larger font wraps into more lines";

    SendMessageW(multi, WM_SETTEXT, 0, LPARAM(u"a\r\nb\r\n"));
    EXPECT_EQ(SendMessageW(multi, EM_GETLINECOUNT, 0, 0), 3)
        << "a text ending in a break has an empty last line";
    // An empty text still has one line, not none.
    SendMessageW(multi, WM_SETTEXT, 0, LPARAM(u""));
    EXPECT_EQ(SendMessageW(multi, EM_GETLINECOUNT, 0, 0), 1);
    // The windows go before the fonts, because the multi-line box still has the large one set.
    DestroyWindow(multi);
    DestroyWindow(single);
    DeleteObject(small);
    DeleteObject(large);
}

TEST_F(EditControlTest, ItAsksItsParentForColoursEachTimeItDraws)
{
    g_brush = CreateSolidBrush(0x0000FF);
    const HWND edit = MakeEdit(0);
    // Makes the pending drawing happen now, so that the count is settled before it is read.
    UpdateWindow(edit);
    const int first = g_colourRequests;
    EXPECT_GE(first, 1);
    SendMessageW(edit, WM_CHAR, u'a', 1);
    UpdateWindow(edit);
    EXPECT_GT(g_colourRequests, first) << "typing draws the text again";
}

TEST_F(EditControlTest, AParentThatDestroysTheControlOnANoticeEndsTheTyping)
{
    // A lambda must capture nothing to become a window procedure, and a static can be used without
    // a capture.
    static HWND s_destroyed = 0;
    const WNDCLASSW windowClass{
        .lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_COMMAND) {
                DestroyWindow(HWND(lParam));
                s_destroyed = HWND(lParam);
                return 0;
            }
            return DefWindowProcW(window, message, wParam, lParam);
        },
        .lpszClassName = u"Destroyer"};
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    const HWND parent = CreateWindowExW(0, u"Destroyer", u"", WS_VISIBLE, 0, 0, 240, 320, 0, 0, 0, nullptr);
    const HWND edit = CreateWindowExW(0, kEditControlClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, parent,
                                      0, 0, nullptr);
    // The parent destroys the control inside this call, while the control is still handling the
    // character. Once the notice returns, the control must not go on using its own window.
    SendMessageW(edit, WM_CHAR, u'a', 1);
    EXPECT_EQ(s_destroyed, edit);
    EXPECT_FALSE(IsWindow(edit));
}
