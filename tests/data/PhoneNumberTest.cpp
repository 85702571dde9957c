#include "DataTest.h"

#include "app/AppSettings.h"
#include "platform/base/wstring.h"

#include <vector>

using PhoneNumber::FormatMode;

class PhoneNumberTest : public DataTest {
protected:
    void UseDefaultPatterns() { PhoneNumber::SetPatterns(AppSettings().GetNumberMasks()); }
};

TEST_F(PhoneNumberTest, StripKeepsTheDialableCharactersInOrder)
{
    const struct {
        const char* name;
        std::u16string number;
        std::u16string expected;
    } cases[] = {
        {.name = "blanks, brackets and hyphens",
         .number = u"+7 (916) 123-45-67",
         .expected = u"+79161234567"},
        {.name = "pause and wait", .number = u"555p12 W3", .expected = u"555p12W3"},
        {.name = "letters", .number = u"12 ext. 5", .expected = u"125"},
        {.name = "every dialable character",
         .number = u"+0123456789*#PpWw,",
         .expected = u"+0123456789*#PpWw,"},
        {.name = "dots and slashes", .number = u"030.123/45", .expected = u"03012345"},
        {.name = "nothing dialable", .number = u"(n/a)", .expected = u""},
        {.name = "empty", .number = u"", .expected = u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string number = c.number;
        EXPECT_EQ(&PhoneNumber::Strip(number), &number);
        EXPECT_EQ(number, c.expected);
    }
}

TEST_F(PhoneNumberTest, EqualComparesOnlyTheDialableCharacters)
{
    const struct {
        const char* name;
        std::u16string a;
        std::u16string b;
        bool expected;
    } cases[] = {
        {.name = "a blank", .a = u"+7 916", .b = u"+7916", .expected = true},
        {.name = "separators on both sides", .a = u"(0) 30-12", .b = u"03 0/12 ", .expected = true},
        {.name = "the same", .a = u"12345", .b = u"12345", .expected = true},
        {.name = "empty and a hyphen", .a = u"", .b = u"-", .expected = false},
        {.name = "a hyphen and empty", .a = u"-", .b = u"", .expected = false},
        {.name = "both empty", .a = u"", .b = u"", .expected = true},
        {.name = "a hyphen and brackets", .a = u"-", .b = u"()", .expected = true},
        {.name = "pause in two cases", .a = u"12P3", .b = u"12p3", .expected = false},
        {.name = "one digit more", .a = u"1234", .b = u"123", .expected = false},
        {.name = "one digit more on the other side", .a = u"12-3", .b = u"1234-", .expected = false},
        {.name = "trailing separators", .a = u"123", .b = u"123 ", .expected = true},
        {.name = "a different digit", .a = u"123", .b = u"124", .expected = false},
        {.name = "a plus", .a = u"+123", .b = u"123", .expected = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PhoneNumber::Equal(c.a, c.b), c.expected);
        EXPECT_EQ(PhoneNumber::Equal(c.b, c.a), c.expected);
    }
}

TEST_F(PhoneNumberTest, FormatLaysNumbersOutByTheDefaultPatterns)
{
    UseDefaultPatterns();
    const struct {
        const char* name;
        std::u16string number;
        FormatMode mode = FormatMode::Whole;
        std::u16string expected;
    } cases[] = {
        {.name = "area code in brackets", .number = u"+79161234567", .expected = u"+7 (916) 123-4567"},
        {.name = "given with separators", .number = u"+33 1 23 45 67 89", .expected = u"+33 123 456 789"},
        {.name = "first pattern", .number = u"+1234567890", .expected = u"+1 234 567 890"},
        {.name = "one character more than the slots", .number = u"+12345678901", .expected = u"+12345678901"},
        {.name = "no pattern fits", .number = u"555-12", .expected = u"55512"},
        {.name = "a pattern's digit must match", .number = u"+19161234567", .expected = u"+19161234567"},
        {.name = "x takes only decimal digits", .number = u"+1234*56789", .expected = u"+1234*56789"},
        {.name = "too short for any pattern", .number = u"+7916", .expected = u"+7916"},
        {.name = "empty", .number = u"", .expected = u""},
        {.name = "nothing dialable", .number = u"(n/a)", .expected = u"(n/a)"},
        {.name = "typed with a blank is only stripped",
         .number = u"+7 916",
         .mode = FormatMode::AsYouType,
         .expected = u"+7916"},
        {.name = "typed complete",
         .number = u"+79161234567",
         .mode = FormatMode::AsYouType,
         .expected = u"+7 (916) 123-4567"},
        {.name = "typed empty", .number = u"", .mode = FormatMode::AsYouType, .expected = u""},
        {.name = "typed beyond every pattern",
         .number = u"+791612345678",
         .mode = FormatMode::AsYouType,
         .expected = u"+791612345678"},
        {.name = "typed without a fitting pattern",
         .number = u"8916",
         .mode = FormatMode::AsYouType,
         .expected = u"8916"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PhoneNumber::Format(c.number, c.mode), c.expected);
    }
}

TEST_F(PhoneNumberTest, FormatAsYouTypeFillsThePatternAsFarAsTheNumberGoes)
{
    UseDefaultPatterns();
    const struct {
        std::u16string typed;
        std::u16string expected;
    } steps[] = {
        {u"+", u"+"},
        {u"+7", u"+7"},
        {u"+79", u"+7 (9"},
        {u"+791", u"+7 (91"},
        {u"+7916", u"+7 (916)"},
        {u"+79161", u"+7 (916) 1"},
        {u"+791612", u"+7 (916) 12"},
        {u"+7916123", u"+7 (916) 123"},
        {u"+79161234", u"+7 (916) 123-4"},
        {u"+791612345", u"+7 (916) 123-45"},
        {u"+79161234567", u"+7 (916) 123-4567"},
        {u"+1", u"+1"},
        {u"+1234", u"+1 234"},
        {u"+33", u"+33"},
        {u"+4412", u"+44 12"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(platform::ToUtf8(step.typed));
        EXPECT_EQ(PhoneNumber::Format(step.typed, FormatMode::AsYouType), step.expected);
    }
}

TEST_F(PhoneNumberTest, FormatWithoutPatternsLeavesTheNumberAlone)
{
    for (const FormatMode mode : {FormatMode::Whole, FormatMode::AsYouType}) {
        EXPECT_EQ(PhoneNumber::Format(u"+7 (916) 123-45-67", mode), u"+7 (916) 123-45-67");
        EXPECT_EQ(PhoneNumber::Format(u"", mode), u"");
    }
    UseDefaultPatterns();
    EXPECT_EQ(PhoneNumber::Format(u"+79161234567", FormatMode::Whole), u"+7 (916) 123-4567");
    PhoneNumber::SetPatterns({});
    EXPECT_EQ(PhoneNumber::Format(u"+79161234567", FormatMode::Whole), u"+79161234567");
}

TEST_F(PhoneNumberTest, FormatTriesThePatternsInOrder)
{
    const struct {
        const char* name;
        std::vector<std::u16string> patterns;
        std::u16string number;
        FormatMode mode = FormatMode::Whole;
        std::u16string expected;
    } cases[] = {
        {.name = "first fitting pattern wins",
         .patterns = {u"xxx", u"x-xx", u"xx-x"},
         .number = u"123",
         .expected = u"123"},
        {.name = "a shorter pattern is passed over",
         .patterns = {u"xxx", u"xx-xx"},
         .number = u"1234",
         .expected = u"12-34"},
        {.name = "literals after the last slot are written",
         .patterns = {u"[xxx] -"},
         .number = u"123",
         .expected = u"[123] -"},
        {.name = "capital X is a slot", .patterns = {u"XXX-XX"}, .number = u"12345", .expected = u"123-45"},
        {.name = "a pause must match its case",
         .patterns = {u"xxxpxx"},
         .number = u"123P45",
         .expected = u"123P45"},
        {.name = "a pause in the pattern",
         .patterns = {u"xxxpxx"},
         .number = u"123p45",
         .expected = u"123p45"},
        {.name = "an empty pattern fits nothing",
         .patterns = {u"", u"x x"},
         .number = u"12",
         .expected = u"1 2"},
        {.name = "a pattern of literals does not replace a number without digits",
         .patterns = {u"n/a"},
         .number = u"()",
         .expected = u"()"},
        {.name = "typed up to a closing bracket",
         .patterns = {u"(xxx) xxx"},
         .number = u"123",
         .mode = FormatMode::AsYouType,
         .expected = u"(123)"},
        {.name = "typed short of a closing bracket",
         .patterns = {u"(xxx) xxx"},
         .number = u"12",
         .mode = FormatMode::AsYouType,
         .expected = u"(12"},
        {.name = "typed up to another literal",
         .patterns = {u"xx-xx"},
         .number = u"12",
         .mode = FormatMode::AsYouType,
         .expected = u"12"},
        {.name = "typed, a pattern without slots left is taken whole",
         .patterns = {u"xx-xx", u"x-x."},
         .number = u"12",
         .mode = FormatMode::AsYouType,
         .expected = u"1-2."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhoneNumber::SetPatterns(c.patterns);
        EXPECT_EQ(PhoneNumber::Format(c.number, c.mode), c.expected);
    }
}
