#include "platform/base/wstring.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

TEST(WcsToL, ParsesLikeTheDeviceRuntime)
{
    struct Case {
        const char* name;
        std::u16string_view text;
        int base;
        long value;
        size_t consumed;
        int error = 0;
    };
    const Case cases[] = {
        {.name = "blanks then digits", .text = u" \t 42xyz", .base = 10, .value = 42, .consumed = 5},
        {.name = "minus", .text = u"-17", .base = 10, .value = -17, .consumed = 3},
        {.name = "plus", .text = u"+8", .base = 10, .value = 8, .consumed = 2},
        {.name = "hex prefix with base 0", .text = u"0x1F", .base = 0, .value = 31, .consumed = 4},
        {.name = "hex prefix with base 16", .text = u"0X1f", .base = 16, .value = 31, .consumed = 4},
        {.name = "hex without prefix", .text = u"-1F", .base = 16, .value = -31, .consumed = 3},
        {.name = "octal with base 0", .text = u"017", .base = 0, .value = 15, .consumed = 3},
        {.name = "prefix without hex digit", .text = u"0xg", .base = 16, .value = 0, .consumed = 1},
        {.name = "prefix ignored in base 10", .text = u"0x1F", .base = 10, .value = 0, .consumed = 1},
        {.name = "base 36", .text = u"zZ", .base = 36, .value = 35 * 36 + 35, .consumed = 2},
        {.name = "no digits", .text = u"abc", .base = 10, .value = 0, .consumed = 0},
        {.name = "empty", .text = u"", .base = 10, .value = 0, .consumed = 0},
        {.name = "sign without digits", .text = u"  -", .base = 10, .value = 0, .consumed = 0},
        {.name = "largest", .text = u"2147483647", .base = 10, .value = INT32_MAX, .consumed = 10},
        {.name = "smallest", .text = u"-2147483648", .base = 10, .value = INT32_MIN, .consumed = 11},
        {.name = "one past largest clamps",
         .text = u"2147483648",
         .base = 10,
         .value = INT32_MAX,
         .consumed = 10,
         .error = ERANGE},
        {.name = "one past smallest clamps",
         .text = u"-2147483649",
         .base = 10,
         .value = INT32_MIN,
         .consumed = 11,
         .error = ERANGE},
        {.name = "far past 64 bits still consumes every digit",
         .text = u"99999999999999999999999",
         .base = 10,
         .value = INT32_MAX,
         .consumed = 23,
         .error = ERANGE},
        {.name = "invalid base", .text = u"11", .base = 1, .value = 0, .consumed = 0, .error = EINVAL},
        {.name = "base too large", .text = u"11", .base = 37, .value = 0, .consumed = 0, .error = EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string text(c.text);
        WCHAR* end = reinterpret_cast<WCHAR*>(0x1);
        errno = 0;
        EXPECT_EQ(wcstol(text.c_str(), &end, c.base), c.value);
        EXPECT_EQ(end - text.c_str(), ptrdiff_t(c.consumed));
        EXPECT_EQ(errno, c.error);
    }
}

TEST(WcsToUL, NegativeWrapsAndOverflowGivesTheMaximum)
{
    struct Case {
        const char* name;
        std::u16string_view text;
        unsigned long value;
    };
    const Case cases[] = {
        {.name = "largest", .text = u"4294967295", .value = UINT32_MAX},
        {.name = "minus one wraps", .text = u"-1", .value = UINT32_MAX},
        {.name = "negative wraps", .text = u"-5", .value = 4294967291u},
        {.name = "overflow", .text = u"4294967296", .value = UINT32_MAX},
        {.name = "negative overflow", .text = u"-4294967296", .value = UINT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string text(c.text);
        EXPECT_EQ(wcstoul(text.c_str(), nullptr, 10), c.value);
    }
}

TEST(WcsTok, InterleavedTokenisationsKeepTheirOwnContext)
{
    WCHAR first[] = u",,alpha,beta;;gamma,";
    WCHAR second[] = u"one two";
    WCHAR* firstContext = nullptr;
    WCHAR* secondContext = nullptr;
    std::vector<std::u16string> firstTokens;
    std::vector<std::u16string> secondTokens;

    firstTokens.emplace_back(wcstok(first, u",;", &firstContext));
    secondTokens.emplace_back(wcstok(second, u" ", &secondContext));
    firstTokens.emplace_back(wcstok(nullptr, u",;", &firstContext));
    secondTokens.emplace_back(wcstok(nullptr, u" ", &secondContext));
    EXPECT_EQ(wcstok(nullptr, u" ", &secondContext), nullptr);
    firstTokens.emplace_back(wcstok(nullptr, u",;", &firstContext));
    EXPECT_EQ(wcstok(nullptr, u",;", &firstContext), nullptr);
    EXPECT_EQ(wcstok(nullptr, u",;", &firstContext), nullptr);

    EXPECT_EQ(firstTokens, (std::vector<std::u16string>{u"alpha", u"beta", u"gamma"}));
    EXPECT_EQ(secondTokens, (std::vector<std::u16string>{u"one", u"two"}));
}

TEST(WcsTok, OnlyDelimitersGiveNoToken)
{
    WCHAR text[] = u";;;";
    WCHAR* context = nullptr;
    EXPECT_EQ(wcstok(text, u";", &context), nullptr);
    EXPECT_EQ(wcstok(nullptr, u";", &context), nullptr);
}

TEST(CaseInsensitive, ComparesNonAsciiLettersWithoutCase)
{
    struct Case {
        const char* name;
        std::u16string_view a;
        std::u16string_view b;
        int order;
    };
    const Case cases[] = {
        {.name = "accented", .a = u"é", .b = u"É", .order = 0},
        {.name = "word", .a = u"Café Noir", .b = u"CAFÉ NOIR", .order = 0},
        {.name = "greek", .a = u"ΩMEGA", .b = u"ωmega", .order = 0},
        {.name = "case does not decide the order", .a = u"apple", .b = u"BANANA", .order = -1},
        {.name = "accent is a different letter", .a = u"e", .b = u"É", .order = -1},
        {.name = "prefix sorts first", .a = u"abc", .b = u"ABCD", .order = -1},
        {.name = "longer sorts last", .a = u"Zeta", .b = u"zet", .order = 1},
    };
    auto sign = [](int value) { return (value > 0) - (value < 0); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string a(c.a);
        const std::u16string b(c.b);
        EXPECT_EQ(sign(_wcsicmp(a.c_str(), b.c_str())), c.order);
        EXPECT_EQ(sign(_wcsicmp(b.c_str(), a.c_str())), -c.order);
        EXPECT_EQ(platform::CompareNoCase(c.a, c.b), c.order);
        EXPECT_EQ(platform::EqualsNoCase(c.a, c.b), c.order == 0);
    }
}

TEST(CaseInsensitive, BoundedCompareStopsAtTheCount)
{
    EXPECT_EQ(_wcsnicmp(u"ÉCOLE-1", u"école-2", 6), 0);
    EXPECT_LT(_wcsnicmp(u"ÉCOLE-1", u"école-2", 7), 0);
    EXPECT_EQ(_wcsnicmp(u"ab", u"AB", 10), 0);
}

TEST(Utf, RoundTripsAndReplacesInvalidSequences)
{
    struct Case {
        const char* name;
        std::u16string_view utf16;
        std::string_view utf8;
        std::u16string_view back;
    };
    const Case cases[] = {
        {.name = "empty", .utf16 = u"", .utf8 = "", .back = u""},
        {.name = "ascii", .utf16 = u"plain", .utf8 = "plain", .back = u"plain"},
        {.name = "two bytes", .utf16 = u"é", .utf8 = "\xC3\xA9", .back = u"é"},
        {.name = "three bytes", .utf16 = u"€", .utf8 = "\xE2\x82\xAC", .back = u"€"},
        {.name = "surrogate pair",
         .utf16 = u"a\U0001F600b",
         .utf8 = "a\xF0\x9F\x98\x80"
                 "b",
         .back = u"a\U0001F600b"},
        {.name = "unpaired high surrogate",
         .utf16 = u"a\xD800z",
         .utf8 = "a\xEF\xBF\xBDz",
         .back = u"a\uFFFDz"},
        {.name = "unpaired low surrogate at the end",
         .utf16 = u"a\xDC00",
         .utf8 = "a\xEF\xBF\xBD",
         .back = u"a\uFFFD"},
        {.name = "embedded nul",
         .utf16 = std::u16string_view(u"a\0b", 3),
         .utf8 = {"a\0b", 3},
         .back = {u"a\0b", 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string utf8 = platform::ToUtf8(c.utf16);
        EXPECT_EQ(utf8, c.utf8);
        EXPECT_EQ(platform::ToUtf16(utf8), c.back);
    }
}

TEST(Utf, InvalidUtf8BecomesReplacementCharacters)
{
    EXPECT_EQ(platform::ToUtf16("a\xC3"), u"a\uFFFD");
    EXPECT_EQ(platform::ToUtf16("\xFF"
                                "b"),
              u"\uFFFDb");
    EXPECT_EQ(platform::ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");
}
