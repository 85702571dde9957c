/*
 * Checks RoundToInt over a table of halves, near-halves and non-finite values, and then
 * lower-casing both in place with StringToLower and into a new string with LowerCaseCopy. The
 * in-place form must leave the number of UTF-16 units unchanged.
 */
#include "app/TextHelpers.h"

#include <gtest/gtest.h>

#include <limits>

using namespace std::string_literals;

TEST(TextHelpersTest, RoundToIntRoundsHalvesAwayFromZero)
{
    // Half cases pin rounding away from zero, so 2.5 gives 3 and -2.5 gives -3. The value
    // 0.49999997f guards against adding 0.5 and truncating: that float sum rounds up to 1.0 and
    // would give 1 instead of 0.
    const struct {
        const char* name;
        float x;
        int32_t expected;
    } cases[] = {
        {.name = "positive half", .x = 2.5f, .expected = 3},
        {.name = "negative half", .x = -2.5f, .expected = -3},
        {.name = "just below a half", .x = 0.49f, .expected = 0},
        {.name = "largest float below a half", .x = 0.49999997f, .expected = 0},
        {.name = "minus a half", .x = -0.5f, .expected = -1},
        {.name = "small negative", .x = -0.49f, .expected = 0},
        {.name = "zero", .x = 0.0f, .expected = 0},
        {.name = "whole number", .x = 7.0f, .expected = 7},
        {.name = "above a half", .x = 1.51f, .expected = 2},
        {.name = "infinity saturates",
         .x = std::numeric_limits<float>::infinity(),
         .expected = std::numeric_limits<int32_t>::max()},
        {.name = "minus infinity saturates",
         .x = -std::numeric_limits<float>::infinity(),
         .expected = std::numeric_limits<int32_t>::min()},
        {.name = "not a number", .x = std::numeric_limits<float>::quiet_NaN(), .expected = 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RoundToInt(c.x), c.expected);
    }
}

TEST(TextHelpersTest, LowerCasingKeepsTheLength)
{
    std::u16string text = u"Norvale Q5 \u00C4\u0130X\u00DF";
    const size_t length = text.size();
    StringToLower(text);
    EXPECT_EQ(text.size(), length);
    // U+0130 would lower-case to two units under full case mapping.
    EXPECT_EQ(text, u"norvale q5 \u00E4ix\u00DF");

    // The s suffix keeps the embedded NUL and the text after it, so a conversion that stops at a
    // terminator fails here.
    const std::u16string original = u"ABC\0DEF"s;
    EXPECT_EQ(LowerCaseCopy(original), u"abc\0def"s);
    EXPECT_EQ(original, u"ABC\0DEF"s);
}
