/*
 * Checks text measurement: the extent of a string, the partial extents inside it, how many
 * characters fit a given width, and the metrics of the selected font. The tests select a font,
 * measure with it and compare results with each other, so few pixel widths are written down.
 * Longer strings, larger fonts and heavier weights are held to an order, while cell height and
 * partial sums must agree exactly. Failed calls must set an error and leave their outputs as they
 * were.
 */
#include "TextTest.h"

#include "platform/base/errors.h"
#include "platform/device/DeviceSettings.h"

#include <array>
#include <cstring>
#include <filesystem>

namespace {

// Adds nothing to its base; the separate name gives these tests a group of their own.
class TextExtentTest : public TextTest {};

} // namespace

TEST_F(TextExtentTest, ExtentIsTheAdvancesAcrossAndTheCellDown)
{
    const TEXTMETRICW metrics = Metrics();
    const std::u16string_view text = u"Messages: 14 new";
    LONG last = 0;
    // Measures ever longer prefixes. Starting from 0 means that even the first character must have
    // a width, and the spaces in the text must add to it too.
    for (size_t length = 1; length <= text.size(); ++length) {
        SCOPED_TRACE(::testing::Message() << "length " << length);
        const SIZE size = Extent(text.substr(0, length));
        EXPECT_GT(size.cx, last) << "every character adds to the width";
        EXPECT_EQ(size.cy, metrics.tmHeight);
        last = size.cx;
    }
    // An empty string has no width but still the full height of a line.
    const SIZE empty = Extent(u"");
    EXPECT_EQ(empty.cx, 0);
    EXPECT_EQ(empty.cy, metrics.tmHeight);
    // Splitting a string must not change its total width, which holds only if no pair of
    // neighbours is drawn closer together.
    EXPECT_EQ(Extent(u"ab").cx + Extent(u"cd").cx, Extent(u"abcd").cx) << "no kerning";
}

TEST_F(TextExtentTest, ExtentGrowsWithTheFontAndItsWeight)
{
    SIZE last{0, 0};
    // The order matters, because each font must be larger than the one before. A negative height
    // is that of the characters without internal leading, a positive one that of the whole cell,
    // so 18 has to exceed the cell that -14 gives, and 30 the cell of -24.
    for (const LONG height : {-10, -14, 18, -24, 30}) {
        SCOPED_TRACE(::testing::Message() << "height " << height);
        UseFont(u"Tahoma", height);
        const SIZE regular = Extent(u"Contacts");
        UseFont(u"Tahoma", height, FW_BOLD);
        const SIZE bold = Extent(u"Contacts");
        EXPECT_GT(regular.cx, last.cx);
        EXPECT_GT(regular.cy, last.cy);
        // Bold may be as wide as regular at small sizes, so equality is allowed, but the cell
        // height must not change with the weight.
        EXPECT_GE(bold.cx, regular.cx);
        EXPECT_EQ(bold.cy, regular.cy);
        if (height > 0) {
            EXPECT_EQ(regular.cy, height) << "a positive height is the cell's";
        }
        last = regular;
    }
}

TEST_F(TextExtentTest, PartialExtentsAndTheCharactersThatFit)
{
    const std::u16string_view text = u"Voicemail";
    // Twelve entries for nine characters leave room to notice a write past the count: entry 9 must
    // still be -1.
    std::array<int, 12> dx;
    dx.fill(-1);
    int fit = -1;
    SIZE size{-1, -1};
    ASSERT_TRUE(GetTextExtentExPointW(dc(), text.data(), int(text.size()), 1000, &fit, dx.data(), &size));
    EXPECT_EQ(fit, int(text.size()));
    EXPECT_EQ(size.cx, Extent(text).cx);
    // Entry i is the width of the text up to and including character i, so entry 0 is already the
    // first character's width and not 0.
    for (size_t i = 0; i < text.size(); ++i)
        EXPECT_EQ(dx[i], Extent(text.substr(0, i + 1)).cx) << "at " << i;
    EXPECT_EQ(dx[text.size()], -1) << "written past the count";

    // The limits come from the extents just measured, so they hold for whatever widths the font
    // has. dx[2] is the width of three characters: a limit equal to it admits the third, and one
    // pixel less admits two.
    const struct {
        const char* name;
        int maxExtent;
        int fit;
    } cases[] = {
        {.name = "nothing fits in 0", .maxExtent = 0, .fit = 0},
        {.name = "one short of the third", .maxExtent = dx[2] - 1, .fit = 2},
        {.name = "exactly three", .maxExtent = dx[2], .fit = 3},
        {.name = "everything", .maxExtent = dx[text.size() - 1], .fit = int(text.size())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset so that a count left from the previous case can't pass for this one. The extents
        // are not asked for, so the count must be found without them.
        fit = -1;
        ASSERT_TRUE(
            GetTextExtentExPointW(dc(), text.data(), int(text.size()), c.maxExtent, &fit, nullptr, &size));
        EXPECT_EQ(fit, c.fit);
    }
}

TEST_F(TextExtentTest, SurrogatePairFitsOnlyWhole)
{
    // Four units: the letter a, a surrogate pair for one character beyond 16 bits, and the letter
    // b.
    const std::u16string_view text = u"a\U0001D11Eb";
    std::array<int, 4> dx;
    dx.fill(-1);
    SIZE size;
    // A limit of 0 with no place for the count must not cut the extents short; the last entry
    // still equals the full width.
    ASSERT_TRUE(GetTextExtentExPointW(dc(), text.data(), 4, 0, nullptr, dx.data(), &size));
    EXPECT_EQ(dx[1], dx[2]) << "the pair's second unit adds nothing";
    EXPECT_EQ(dx[3], size.cx);
    int fit = -1;
    // One pixel less than the letter and the pair need leaves only the letter. With exactly enough
    // the count goes from 1 to 3, never 2, since both units of the pair count together.
    ASSERT_TRUE(GetTextExtentExPointW(dc(), text.data(), 4, dx[1] - 1, &fit, nullptr, &size));
    EXPECT_EQ(fit, 1);
    ASSERT_TRUE(GetTextExtentExPointW(dc(), text.data(), 4, dx[2], &fit, nullptr, &size));
    EXPECT_EQ(fit, 3);
}

TEST_F(TextExtentTest, BadArgumentsLeaveTheOutputsAlone)
{
    // Each row spoils one argument and keeps the others valid, so the expected error can only come
    // from that argument.
    const struct {
        const char* name;
        HDC dc;
        LPCWSTR text;
        int count;
        int maxExtent;
        bool size;
        DWORD error;
    } cases[] = {
        {.name = "no context",
         .dc = 0,
         .text = u"ab",
         .count = 2,
         .maxExtent = 10,
         .size = true,
         .error = ERROR_INVALID_HANDLE},
        {.name = "negative count",
         .dc = dc(),
         .text = u"ab",
         .count = -1,
         .maxExtent = 10,
         .size = true,
         .error = ERROR_INVALID_PARAMETER},
        {.name = "no text for a count",
         .dc = dc(),
         .text = nullptr,
         .count = 2,
         .maxExtent = 10,
         .size = true,
         .error = ERROR_INVALID_PARAMETER},
        {.name = "no size",
         .dc = dc(),
         .text = u"ab",
         .count = 2,
         .maxExtent = 10,
         .size = false,
         .error = ERROR_INVALID_PARAMETER},
        {.name = "negative extent to fit",
         .dc = dc(),
         .text = u"ab",
         .count = 2,
         .maxExtent = -1,
         .size = true,
         .error = ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The value -7 is no result that measuring could give, so finding it afterwards shows that
        // the output was not touched.
        SIZE size{-7, -7};
        int fit = -7;
        std::array<int, 2> dx{-7, -7};
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(GetTextExtentExPointW(c.dc, c.text, c.count, c.maxExtent, &fit, dx.data(),
                                           c.size ? &size : nullptr));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(size.cx, -7);
        EXPECT_EQ(fit, -7);
        EXPECT_EQ(dx[0], -7);
        // GetTextExtentPoint32W takes no limit, so the row whose only bad argument is the limit
        // would be a valid call for it.
        if (c.maxExtent >= 0) {
            SetLastError(0xdeadbeef);
            EXPECT_FALSE(GetTextExtentPoint32W(c.dc, c.text, c.count, c.size ? &size : nullptr));
            EXPECT_EQ(GetLastError(), c.error);
            EXPECT_EQ(size.cx, -7);
        }
    }
}

TEST_F(TextExtentTest, MetricsDescribeTheSelectedFont)
{
    LOGFONTW record{};
    record.lfHeight = -20;
    record.lfWeight = FW_BOLD;
    record.lfItalic = 1;
    record.lfUnderline = 1;
    std::memcpy(record.lfFaceName, u"Tahoma", sizeof u"Tahoma");
    UseFont(record);
    TEXTMETRICW metrics;
    std::memset(&metrics, 0xFF, sizeof metrics);
    SetLastError(0xdeadbeef);
    ASSERT_TRUE(GetTextMetricsW(dc(), &metrics));
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent);
    // The height of -20 asks for characters of 20 pixels, which is the cell less its internal
    // leading.
    EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 20);
    EXPECT_GE(metrics.tmExternalLeading, 0);
    EXPECT_GT(metrics.tmAveCharWidth, 0);
    EXPECT_GE(metrics.tmMaxCharWidth, metrics.tmAveCharWidth);
    EXPECT_GE(metrics.tmWeight, FW_BOLD);
    EXPECT_EQ(metrics.tmOverhang, 0);
    EXPECT_NE(metrics.tmItalic, 0);
    EXPECT_NE(metrics.tmUnderlined, 0);
    EXPECT_EQ(metrics.tmStruckOut, 0);
    // The fixed-pitch bit has the opposite sense to its name: when set, the font has variable
    // pitch.
    EXPECT_EQ(metrics.tmPitchAndFamily & (TMPF_FIXED_PITCH | TMPF_TRUETYPE), TMPF_FIXED_PITCH | TMPF_TRUETYPE)
        << "a variable-pitch outline font";
    EXPECT_EQ(metrics.tmBreakChar, u' ');
    EXPECT_EQ(metrics.tmDigitizedAspectY, GetDeviceCaps(dc(), LOGPIXELSY));
}

TEST_F(TextExtentTest, SystemFontFollowsTheScreensDensity)
{
    // The system font must scale with the density. Going from 240 to 480 pixels across doubles the
    // density from 96 to 192, and the character height from 12 to 24.
    for (const auto& [name, screen, character] :
         {std::tuple{"small screen", platform::ScreenSize{240, 320}, 12},
          std::tuple{"large screen", platform::ScreenSize{480, 640}, 24}}) {
        SCOPED_TRACE(name);
        device().settings().SetScreen(screen);
        const TEXTMETRICW metrics = Metrics();
        EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, character);
    }
}

TEST_F(TextExtentTest, MetricsFailWithoutAContextOrARecord)
{
    TEXTMETRICW metrics;
    std::memset(&metrics, 0xFF, sizeof metrics);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(GetTextMetricsW(0, &metrics));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // The 0xFF fill reads as -1, so the record was not written on failure.
    EXPECT_EQ(metrics.tmHeight, -1);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(GetTextMetricsW(dc(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}
