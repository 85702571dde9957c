#include "TextTest.h"

#include "platform/base/errors.h"

#include <cstdlib>
#include <string_view>

namespace {

constexpr std::u16string_view kParagraph = u"Your voicemail box is almost full. Delete some messages so that "
                                           u"callers can still leave new ones.";

class DrawTextTest : public TextTest {
protected:
    int Draw(std::u16string_view text, RECT& rect, UINT format)
    {
        return DrawTextW(dc(), text.data(), int(text.size()), &rect, format);
    }
    RECT CalcRect(std::u16string_view text, RECT rect, UINT format)
    {
        EXPECT_GT(Draw(text, rect, format | DT_CALCRECT), 0);
        return rect;
    }
};

} // namespace

TEST_F(DrawTextTest, CalcRectMeasuresAsTheExtentDoesAndDrawsNothing)
{
    const SIZE extent = Extent(u"Call back later");
    for (const UINT format : {DT_SINGLELINE, DT_LEFT, DT_SINGLELINE | DT_CENTER | DT_VCENTER}) {
        SCOPED_TRACE(::testing::Message() << "format " << format);
        RECT rect{10, 20, 11, 21};
        EXPECT_EQ(Draw(u"Call back later", rect, format | DT_CALCRECT), extent.cy);
        EXPECT_EQ(rect.left, 10);
        EXPECT_EQ(rect.top, 20);
        EXPECT_EQ(rect.right - rect.left, extent.cx);
        EXPECT_EQ(rect.bottom - rect.top, extent.cy);
    }
    EXPECT_TRUE(IsEmpty(Ink()));

    RECT lines{0, 0, 1, 1};
    EXPECT_EQ(Draw(u"Call back\r\nlater", lines, DT_CALCRECT), 2 * extent.cy);
    EXPECT_EQ(lines.right, Extent(u"Call back").cx) << "the widest line";
}

TEST_F(DrawTextTest, WrappingKeepsTheWidthAndGrowsTheHeight)
{
    UseFont(u"Tahoma", -11);
    const LONG lineHeight = Metrics().tmHeight;
    const RECT given{5, 5, 185, 6};
    const RECT measured = CalcRect(kParagraph, given, DT_WORDBREAK);
    EXPECT_EQ(measured.right, given.right);
    const LONG lines = (measured.bottom - measured.top) / lineHeight;
    EXPECT_EQ(measured.bottom - measured.top, lines * lineHeight);
    EXPECT_GT(lines, Extent(kParagraph).cx / 180);

    RECT drawn = measured;
    EXPECT_EQ(Draw(kParagraph, drawn, DT_WORDBREAK), measured.bottom - measured.top);
    EXPECT_TRUE(Within(Ink(), measured)) << Show(Ink());
    EXPECT_GT(Ink().bottom, measured.bottom - lineHeight) << "the last line is drawn";
    EXPECT_EQ(drawn.bottom, measured.bottom) << "drawing leaves the rectangle";
}

TEST_F(DrawTextTest, AlignmentPlacesTheTextInItsBox)
{
    const std::u16string_view text = u"Tolvar";
    const SIZE size = Extent(text);
    const RECT box{20, 10, 220, 110};
    const struct {
        const char* name;
        UINT format;
        // Where the text's cell lies.
        LONG left;
        LONG top;
        int result;
    } cases[] = {
        {.name = "top left", .format = DT_SINGLELINE, .left = 20, .top = 10, .result = size.cy},
        {.name = "centred",
         .format = DT_SINGLELINE | DT_CENTER | DT_VCENTER,
         .left = 20 + (200 - size.cx) / 2,
         .top = 10 + (100 - size.cy) / 2,
         .result = (100 - size.cy) / 2 + size.cy},
        {.name = "bottom right",
         .format = DT_SINGLELINE | DT_RIGHT | DT_BOTTOM,
         .left = 220 - size.cx,
         .top = 110 - size.cy,
         .result = 100},
        {.name = "vertical placement needs a single line",
         .format = DT_RIGHT | DT_VCENTER | DT_BOTTOM,
         .left = 220 - size.cx,
         .top = 10,
         .result = size.cy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        canvas().Paint(kPaper);
        RECT rect = box;
        EXPECT_EQ(Draw(text, rect, c.format), c.result);
        const RECT cell{c.left, c.top, c.left + size.cx, c.top + size.cy};
        const RECT ink = Ink();
        EXPECT_TRUE(Within(ink, RECT{cell.left, cell.top, cell.right + 1, cell.bottom})) << Show(ink);
        EXPECT_LE(std::abs(ink.left - cell.left), 2) << Show(ink);
        EXPECT_LE(std::abs(ink.right - cell.right), 2) << Show(ink);
    }
}

TEST_F(DrawTextTest, TextStaysInItsRectangleUnlessNoClip)
{
    UseFont(u"Tahoma", -24);
    const RECT box{30, 30, 90, 42};
    RECT rect = box;
    Draw(kParagraph, rect, DT_LEFT);
    EXPECT_FALSE(IsEmpty(Ink()));
    EXPECT_TRUE(Within(Ink(), box)) << Show(Ink());

    canvas().Paint(kPaper);
    Draw(kParagraph, rect, DT_LEFT | DT_NOCLIP);
    EXPECT_GT(Ink().right, box.right);
    EXPECT_GT(Ink().bottom, box.bottom);
}

TEST_F(DrawTextTest, ShortenedLinesDrawWithinTheirRectangle)
{
    for (const UINT ellipsis : {DT_END_ELLIPSIS, DT_WORD_ELLIPSIS}) {
        for (const LONG right : {60, 97, 150}) {
            SCOPED_TRACE(::testing::Message() << "format " << ellipsis << " right " << right);
            canvas().Paint(kPaper);
            RECT rect{10, 10, right, 60};
            const RECT measured = CalcRect(kParagraph, rect, DT_SINGLELINE | ellipsis);
            EXPECT_LE(measured.right, right);
            Draw(kParagraph, rect, DT_SINGLELINE | DT_NOCLIP | ellipsis);
            EXPECT_LE(Ink().right, right + 1) << Show(Ink());
            if (ellipsis == DT_END_ELLIPSIS) {
                EXPECT_GT(Ink().right, right - Extent(u"Wm...").cx)
                    << "the line is cut no shorter than it must";
            }
        }
    }
}

TEST_F(DrawTextTest, PrefixUnderlinesTheNextCharacterAndTakesNoRoom)
{
    EXPECT_EQ(CalcRect(u"&Reply", {0, 0, 1, 1}, DT_SINGLELINE).right, Extent(u"Reply").cx);
    EXPECT_EQ(CalcRect(u"R&&D", {0, 0, 1, 1}, DT_SINGLELINE).right, Extent(u"R&D").cx);
    EXPECT_EQ(CalcRect(u"&Reply", {0, 0, 1, 1}, DT_SINGLELINE | DT_NOPREFIX).right, Extent(u"&Reply").cx);

    // No descenders, so that the underline is the only ink below the baseline.
    RECT rect{10, 10, 200, 60};
    Draw(u"Read", rect, DT_SINGLELINE);
    const RECT plain = Ink();
    canvas().Paint(kPaper);
    Draw(u"&Read", rect, DT_SINGLELINE);
    const RECT prefixed = Ink();
    EXPECT_GT(prefixed.bottom, plain.bottom) << "no underline below the baseline";
    EXPECT_GE(prefixed.left, 10);
    // Only the first character is underlined: the rows below the text hold
    // nothing right of it.
    const LONG firstRight = 10 + Extent(u"R").cx;
    for (int y = plain.bottom; y < prefixed.bottom; ++y)
        for (int x = firstRight + 1; x < 200; ++x)
            ASSERT_EQ(canvas().At(x, y), kPaper) << x << "," << y;
}

TEST_F(DrawTextTest, OpaqueModeFillsEachLinesCell)
{
    SetBkMode(dc(), OPAQUE);
    SetBkColor(dc(), RGB(255, 255, 255));
    const LONG lineHeight = Metrics().tmHeight;
    RECT rect{0, 0, 200, 100};
    EXPECT_EQ(Draw(u"One\nLonger line", rect, DT_CENTER), 2 * lineHeight);
    const LONG one = Extent(u"One").cx;
    EXPECT_EQ(canvas().At((200 - one) / 2, 0), 0x00FFFFFFu);
    EXPECT_EQ(canvas().At((200 - one) / 2 - 1, 0), kPaper) << "the first line's cell is its own width";
    EXPECT_EQ(Ink().bottom, 2 * lineHeight);
}

TEST_F(DrawTextTest, CountOfMinusOneReadsToTheTerminator)
{
    RECT counted{0, 0, 1, 1};
    RECT terminated{0, 0, 1, 1};
    EXPECT_EQ(DrawTextW(dc(), u"Inbox\0hidden", 5, &counted, DT_CALCRECT),
              DrawTextW(dc(), u"Inbox\0hidden", -1, &terminated, DT_CALCRECT));
    EXPECT_EQ(counted.right, terminated.right);
    RECT empty{3, 4, 50, 60};
    EXPECT_EQ(DrawTextW(dc(), u"", -1, &empty, DT_CALCRECT), 0);
    EXPECT_EQ(empty.right, 3);
    EXPECT_EQ(empty.bottom, 4);
}

TEST_F(DrawTextTest, BadArgumentsFailAndLeaveTheRectangle)
{
    const struct {
        const char* name;
        HDC dc;
        LPCWSTR text;
        int count;
        bool rect;
        DWORD error;
    } cases[] = {
        {.name = "no context",
         .dc = 0,
         .text = u"ab",
         .count = 2,
         .rect = true,
         .error = ERROR_INVALID_HANDLE},
        {.name = "no rectangle",
         .dc = dc(),
         .text = u"ab",
         .count = 2,
         .rect = false,
         .error = ERROR_INVALID_PARAMETER},
        {.name = "count below -1",
         .dc = dc(),
         .text = u"ab",
         .count = -2,
         .rect = true,
         .error = ERROR_INVALID_PARAMETER},
        {.name = "no text",
         .dc = dc(),
         .text = nullptr,
         .count = -1,
         .rect = true,
         .error = ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RECT rect{1, 2, 3, 4};
        SetLastError(0xdeadbeef);
        EXPECT_EQ(DrawTextW(c.dc, c.text, c.count, c.rect ? &rect : nullptr, DT_CALCRECT), 0);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(rect.right, 3);
        EXPECT_EQ(rect.bottom, 4);
    }
}
