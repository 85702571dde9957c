#include "TextTest.h"

#include "platform/base/errors.h"

#include <string_view>
#include <vector>

namespace {

constexpr std::u16string_view kText = u"Missed call (2)";

class ExtTextOutTest : public TextTest {
protected:
    BOOL Draw(int x, int y, UINT options = 0, const RECT* rect = nullptr, std::u16string_view text = kText,
              const int* dx = nullptr)
    {
        return ExtTextOutW(dc(), x, y, options, rect, text.data(), UINT(text.size()), dx);
    }
};

} // namespace

TEST_F(ExtTextOutTest, TextInksInsideItsCellInTheTextColour)
{
    SetTextColor(dc(), RGB(0, 0, 255));
    ASSERT_TRUE(Draw(20, 30));
    const SIZE size = Extent(kText);
    const RECT ink = Ink();
    ASSERT_FALSE(IsEmpty(ink)) << "nothing drawn";
    // A glyph may reach a pixel past its advance.
    EXPECT_TRUE(Within(ink, RECT{20, 30, 20 + size.cx + 1, 30 + size.cy})) << Show(ink);
    EXPECT_LT(ink.left, 20 + size.cx / 10) << "text starts at x";
    EXPECT_GT(ink.right, 20 + size.cx * 9 / 10) << "text runs for its extent";
    bool fullColour = false;
    for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x)
            fullColour = fullColour || canvas().At(x, y) == 0x0000FF;
    EXPECT_TRUE(fullColour) << "no pixel fully covered in the text colour";
}

TEST_F(ExtTextOutTest, OpaqueOptionFillsExactlyTheRectangle)
{
    const struct {
        const char* name;
        RECT rect;
        UINT options;
        RECT filled;
    } cases[] = {
        {.name = "inside", .rect = {10, 20, 50, 44}, .options = ETO_OPAQUE, .filled = {10, 20, 50, 44}},
        {.name = "across the edges",
         .rect = {-10, 100, 300, 140},
         .options = ETO_OPAQUE,
         .filled = {0, 100, 240, 120}},
        {.name = "clipped too",
         .rect = {10, 20, 50, 44},
         .options = ETO_OPAQUE | ETO_CLIPPED,
         .filled = {10, 20, 50, 44}},
        {.name = "empty", .rect = {50, 20, 10, 44}, .options = ETO_OPAQUE, .filled = {}},
        {.name = "no opaque option", .rect = {10, 20, 50, 44}, .options = ETO_CLIPPED, .filled = {}},
    };
    SetBkColor(dc(), RGB(0xFF, 0x80, 0x00));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        canvas().Paint(kPaper);
        SetLastError(0xdeadbeef);
        EXPECT_TRUE(ExtTextOutW(dc(), 0, 0, c.options, &c.rect, nullptr, 0, nullptr));
        EXPECT_EQ(GetLastError(), 0xdeadbeefu);
        canvas().ExpectArea(c.filled, 0x00FF8000, kPaper);
    }
}

TEST_F(ExtTextOutTest, OpaqueModeFillsTheTextCellAndNothingElse)
{
    SetBkMode(dc(), OPAQUE);
    SetBkColor(dc(), RGB(255, 255, 255));
    ASSERT_TRUE(Draw(15, 40));
    const SIZE size = Extent(kText);
    const RECT cell{15, 40, 15 + size.cx, 40 + size.cy};
    EXPECT_EQ(Ink().left, cell.left);
    EXPECT_EQ(Ink().top, cell.top);
    EXPECT_EQ(Ink().bottom, cell.bottom);
    EXPECT_GE(Ink().right, cell.right);
    EXPECT_LE(Ink().right, cell.right + 1);
    EXPECT_EQ(canvas().At(cell.left, cell.bottom - 1), 0x00FFFFFFu) << "the cell's corner is background";
}

TEST_F(ExtTextOutTest, ClippedTextNeverLeavesItsRectangle)
{
    UseFont(u"Tahoma", -20);
    const SIZE size = Extent(kText);
    const RECT clip{40, 34, 40 + size.cx / 2, 44};
    ASSERT_TRUE(Draw(20, 30, ETO_CLIPPED, &clip));
    EXPECT_FALSE(IsEmpty(Ink()));
    EXPECT_TRUE(Within(Ink(), clip)) << Show(Ink());

    canvas().Paint(kPaper);
    ASSERT_TRUE(Draw(20, 30, 0, &clip));
    EXPECT_FALSE(Within(Ink(), clip)) << "a rectangle without ETO_CLIPPED does not clip";
}

TEST_F(ExtTextOutTest, SpacingArrayPlacesEachCharacter)
{
    const std::u16string_view text = u"iiii";
    const std::vector<int> dx(text.size(), 30);
    ASSERT_TRUE(Draw(10, 10, 0, nullptr, text, dx.data()));
    const RECT ink = Ink();
    EXPECT_GE(ink.right - ink.left, 3 * 30) << Show(ink);
    EXPECT_LE(ink.right, 10 + 4 * 30);
}

TEST_F(ExtTextOutTest, FontsFollowTheSelection)
{
    ASSERT_TRUE(Draw(0, 0));
    const RECT system = Ink();
    canvas().Paint(kPaper);
    UseFont(u"Tahoma", -40, FW_BOLD);
    ASSERT_TRUE(Draw(0, 0));
    EXPECT_GT(Ink().right, system.right);
    EXPECT_GT(Ink().bottom, system.bottom);
}

TEST_F(ExtTextOutTest, ContextWithoutPixelsDrawsNothingAndSucceeds)
{
    const HDC memory = CreateCompatibleDC(0);
    SetLastError(0xdeadbeef);
    EXPECT_TRUE(ExtTextOutW(memory, 0, 0, ETO_OPAQUE, nullptr, kText.data(), UINT(kText.size()), nullptr));
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    DeleteDC(memory);
}

TEST_F(ExtTextOutTest, BadArgumentsFailAndDrawNothing)
{
    const RECT rect{0, 0, 50, 50};
    const struct {
        const char* name;
        HDC dc;
        LPCWSTR text;
        UINT count;
        DWORD error;
    } cases[] = {
        {.name = "no context", .dc = 0, .text = kText.data(), .count = 3, .error = ERROR_INVALID_HANDLE},
        {.name = "a font is no context",
         .dc = GetStockObject(SYSTEM_FONT),
         .text = kText.data(),
         .count = 3,
         .error = ERROR_INVALID_HANDLE},
        {.name = "no text for a count",
         .dc = dc(),
         .text = nullptr,
         .count = 3,
         .error = ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(ExtTextOutW(c.dc, 0, 0, ETO_OPAQUE, &rect, c.text, c.count, nullptr));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_TRUE(IsEmpty(Ink()));
    }
}
