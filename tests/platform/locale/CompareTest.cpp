/*
 * Checks string comparison, sort keys and case mapping against expected orders and texts. One
 * table, kCompareCases, drives three tests: direct comparison in both directions, comparison of
 * sort keys made by SortKey and ranked by Order, and comparison from several threads at once. A
 * row added there must therefore hold for all three. The remaining tests cover lengths and
 * terminators, bad arguments and buffers that are too small, with sentinels showing what a failed
 * call has left alone.
 */
#include "LocaleTest.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr LCID kSwedish = 1053;
constexpr DWORD kIgnoreCaseAndAccents = NORM_IGNORECASE | NORM_IGNORENONSPACE;

// A row states only what differs from an English comparison without flags. The views carry their
// own lengths, which Compare passes on, so no terminator is involved.
struct CompareCase {
    const char* name;
    LCID locale = kEnglishUs;
    DWORD flags = 0;
    std::u16string_view a;
    std::u16string_view b;
    int expected;
};

// Accents outrank case, and lowercase comes before uppercase. So résumé is greater than RESUME
// while accents count, but with NORM_IGNORENONSPACE only case is left and the lowercase text is
// less. The expected value is for a against b; the swapped order is derived from it.
const CompareCase kCompareCases[] = {
    {.name = "accents and case count", .a = u"résumé", .b = u"RESUME", .expected = CSTR_GREATER_THAN},
    {.name = "ignoring case leaves accents",
     .flags = NORM_IGNORECASE,
     .a = u"résumé",
     .b = u"RESUME",
     .expected = CSTR_GREATER_THAN},
    {.name = "ignoring accents leaves case",
     .flags = NORM_IGNORENONSPACE,
     .a = u"résumé",
     .b = u"RESUME",
     .expected = CSTR_LESS_THAN},
    {.name = "ignoring both",
     .flags = kIgnoreCaseAndAccents,
     .a = u"résumé",
     .b = u"RESUME",
     .expected = CSTR_EQUAL},
    {.name = "case ignored",
     .flags = NORM_IGNORECASE,
     .a = u"Resume",
     .b = u"rESUME",
     .expected = CSTR_EQUAL},
    {.name = "accents ignored",
     .flags = NORM_IGNORENONSPACE,
     .a = u"résumé",
     .b = u"resume",
     .expected = CSTR_EQUAL},
    {.name = "lowercase first", .a = u"a", .b = u"A", .expected = CSTR_LESS_THAN},
    {.name = "letters before case", .a = u"A", .b = u"b", .expected = CSTR_LESS_THAN},
    {.name = "composed and decomposed", .a = u"\u00E9", .b = u"e\u0301", .expected = CSTR_EQUAL},
    {.name = "German a-umlaut sorts with a",
     .locale = kGerman,
     .a = u"ärger",
     .b = u"zebra",
     .expected = CSTR_LESS_THAN},
    {.name = "German a-umlaut after a",
     .locale = kGerman,
     .a = u"ärger",
     .b = u"arger",
     .expected = CSTR_GREATER_THAN},
    {.name = "German a-umlaut before b",
     .locale = kGerman,
     .a = u"ärger",
     .b = u"bär",
     .expected = CSTR_LESS_THAN},
    {.name = "Swedish a-umlaut after z",
     .locale = kSwedish,
     .a = u"ärger",
     .b = u"zebra",
     .expected = CSTR_GREATER_THAN},
    {.name = "symbols count", .a = u"co-op", .b = u"coop", .expected = CSTR_LESS_THAN},
    {.name = "symbols ignored",
     .flags = NORM_IGNORESYMBOLS,
     .a = u"co-op",
     .b = u"coop",
     .expected = CSTR_EQUAL},
    {.name = "spaces and signs ignored",
     .flags = NORM_IGNORESYMBOLS,
     .a = u"$ 5.00!",
     .b = u"500",
     .expected = CSTR_EQUAL},
    {.name = "string sort accepted",
     .flags = SORT_STRINGSORT | NORM_IGNOREWIDTH | NORM_IGNOREKANATYPE,
     .a = u"ab",
     .b = u"ac",
     .expected = CSTR_LESS_THAN},
    {.name = "prefix first", .a = u"abc", .b = u"abcd", .expected = CSTR_LESS_THAN},
};

int Compare(const CompareCase& c)
{
    return CompareStringW(c.locale, c.flags, c.a.data(), int(c.a.size()), c.b.data(), int(c.b.size()));
}

// Asks for the size of the key and then builds it. With LCMAP_SORTKEY the destination is filled
// with bytes in spite of its LPWSTR type, so size counts bytes and the cast is needed.
std::vector<BYTE> SortKey(LCID locale, DWORD flags, std::u16string_view text)
{
    const int size = LCMapStringW(locale, LCMAP_SORTKEY | flags, text.data(), int(text.size()), nullptr, 0);
    EXPECT_GT(size, 0);
    // The extra 0xFF byte behind the key must survive the call and is removed before the key is
    // returned. The max keeps a negative size from turning into a huge size_t; a failed query
    // leaves an empty key.
    std::vector<BYTE> key(size_t(std::max(size, 0)) + 1, 0xFF);
    EXPECT_EQ(LCMapStringW(locale, LCMAP_SORTKEY | flags, text.data(), int(text.size()),
                           reinterpret_cast<LPWSTR>(key.data()), size),
              size);
    EXPECT_EQ(key.back(), 0xFF);
    key.pop_back();
    return key;
}

// Compares the length both keys share as unsigned bytes, then puts the shorter key first: 01 02 is
// less than 01 02 00. The result uses the CSTR_ values, so it can be checked against the same
// expected column as CompareStringW.
int Order(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    const int order = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (order != 0)
        return order < 0 ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
    return a.size() == b.size() ? CSTR_EQUAL : a.size() < b.size() ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
}

} // namespace

TEST_F(LocaleTest, CompareStringOrdersByTheLocaleAndFlags)
{
    for (const CompareCase& c : kCompareCases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(Compare(c), c.expected);
        EXPECT_EQ(GetLastError(), 0xdeadbeefu);
        const int reversed =
            CompareStringW(c.locale, c.flags, c.b.data(), int(c.b.size()), c.a.data(), int(c.a.size()));
        // CSTR_LESS_THAN, CSTR_EQUAL and CSTR_GREATER_THAN are 1, 2 and 3, so subtracting from 4
        // swaps the outer two and keeps the middle: 4 - 1 = 3 and 4 - 2 = 2.
        EXPECT_EQ(reversed, 4 - c.expected);
    }
}

TEST_F(LocaleTest, SortKeysOrderAsCompareStringDoes)
{
    for (const CompareCase& c : kCompareCases) {
        SCOPED_TRACE(c.name);
        const std::vector<BYTE> a = SortKey(c.locale, c.flags, c.a);
        const std::vector<BYTE> b = SortKey(c.locale, c.flags, c.b);
        // Stops the test on an empty key, because back() on an empty vector is undefined.
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a.back(), 0);
        EXPECT_EQ(Order(a, b), c.expected);
    }
}

TEST_F(LocaleTest, CompareStringTakesTerminatedTextOrALength)
{
    // The length 3 cuts abcdef to abc, while -1 reads up to the terminator; one call may mix the
    // two forms.
    EXPECT_EQ(CompareStringW(kEnglishUs, 0, u"abcdef", 3, u"abc", -1), CSTR_EQUAL);
    EXPECT_EQ(CompareStringW(kEnglishUs, 0, u"abc", -1, u"abcdef", -1), CSTR_LESS_THAN);
    // Length 0 is a valid empty text here, unlike the source length 0 that LCMapStringW refuses
    // further down.
    EXPECT_EQ(CompareStringW(kEnglishUs, 0, u"abc", 0, u"", -1), CSTR_EQUAL);
    EXPECT_EQ(CompareStringW(kEnglishUs, 0, u"", -1, u"a", -1), CSTR_LESS_THAN);
}

TEST_F(LocaleTest, CompareStringRejectsBadArguments)
{
    // The defaults make a valid call and each row spoils one argument. A length of -1 asks for
    // terminated text, but -2 is refused.
    const struct {
        const char* name;
        DWORD flags = 0;
        LPCWSTR a = u"a";
        int aLength = -1;
        LPCWSTR b = u"b";
        int bLength = -1;
        DWORD error = ERROR_INVALID_PARAMETER;
    } cases[] = {
        {.name = "no first text", .a = nullptr},
        {.name = "no second text", .b = nullptr},
        {.name = "negative length", .aLength = -2},
        {.name = "unknown flag", .flags = 0x10000000, .error = ERROR_INVALID_FLAGS},
        {.name = "mapping flag", .flags = LCMAP_LOWERCASE, .error = ERROR_INVALID_FLAGS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(CompareStringW(kEnglishUs, c.flags, c.a, c.aLength, c.b, c.bLength), 0);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(LocaleTest, ThreadsCompareAtOnceWithSharedCollators)
{
    std::vector<std::thread> threads;
    // One counter per thread, all made before the first thread starts, so no two threads write the
    // same element and the vector never moves under them.
    std::vector<int> mismatches(4, 0);
    // t is captured by value, since the loop changes it while the threads already run.
    for (size_t t = 0; t < mismatches.size(); ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round)
                for (const CompareCase& c : kCompareCases)
                    if (Compare(c) != c.expected)
                        ++mismatches[t];
        });
    // The threads hold references to locals of this test, and their counters may be read only
    // after they have finished, so all are joined first.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST_F(LocaleTest, CaseMappingKeepsTheLength)
{
    // Each unit maps to one unit: ß stays as it is in uppercase, where a full case conversion
    // would give SS and a longer text.
    const struct {
        const char* name;
        DWORD flags;
        std::u16string_view source;
        std::u16string_view expected;
    } cases[] = {
        {.name = "lower", .flags = LCMAP_LOWERCASE, .source = u"Straße ÀÉÎ 42", .expected = u"straße àéî 42"},
        {.name = "upper keeps sharp s",
         .flags = LCMAP_UPPERCASE,
         .source = u"Straße àéî",
         .expected = u"STRAßE ÀÉÎ"},
        {.name = "Greek", .flags = LCMAP_UPPERCASE, .source = u"όλα", .expected = u"ΌΛΑ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The call is offered the whole buffer, the sentinel's place included, so an unwanted
        // terminator would have room and would show up at the end.
        std::vector<WCHAR> buffer(c.source.size() + 1, kSentinel);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(LCMapStringW(kGerman, c.flags, c.source.data(), int(c.source.size()), buffer.data(),
                               int(buffer.size())),
                  int(c.source.size()));
        EXPECT_EQ(std::u16string_view(buffer.data(), c.source.size()), c.expected);
        // A counted source gets no terminator.
        EXPECT_EQ(buffer.back(), kSentinel);
        EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    }
}

TEST_F(LocaleTest, CaseMappingOfTerminatedTextCountsTheTerminator)
{
    // Three letters and the terminator make 4, because -1 takes the terminator as part of the
    // source.
    EXPECT_EQ(LCMapStringW(kEnglishUs, LCMAP_UPPERCASE, u"abc", -1, nullptr, 0), 4);
    EXPECT_EQ(Fetch([](LPWSTR text, int size) {
                  return LCMapStringW(kEnglishUs, LCMAP_UPPERCASE, u"abc", -1, text, size);
              }),
              u"ABC");
}

TEST_F(LocaleTest, MappingIntoTooSmallABufferFailsAndLeavesIt)
{
    WCHAR text[3] = {kSentinel, kSentinel, kSentinel};
    SetLastError(0xdeadbeef);
    EXPECT_EQ(LCMapStringW(kEnglishUs, LCMAP_LOWERCASE, u"ABCD", 4, text, 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::count(std::begin(text), std::end(text), kSentinel), 3);

    const int keySize = LCMapStringW(kEnglishUs, LCMAP_SORTKEY, u"ABCD", 4, nullptr, 0);
    // The key must be longer than one byte, because keySize - 1 would otherwise be 0, and that
    // asks for the size instead of failing.
    ASSERT_GT(keySize, 1);
    std::vector<BYTE> key(size_t(keySize), 0xFF);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(LCMapStringW(kEnglishUs, LCMAP_SORTKEY, u"ABCD", 4, reinterpret_cast<LPWSTR>(key.data()),
                           keySize - 1),
              0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_TRUE(std::ranges::all_of(key, [](BYTE b) { return b == 0xFF; }));
}

TEST_F(LocaleTest, LCMapStringRejectsBadArguments)
{
    // Needs no contents: the one row that passes it gives a negative length and expects to be
    // refused.
    WCHAR out[8];
    // The defaults form a valid size query, a null destination with length 0, which would return 4
    // for abc. A result of 0 therefore comes from what the row changes.
    const struct {
        const char* name;
        DWORD flags = LCMAP_LOWERCASE;
        LPCWSTR source = u"abc";
        int sourceLength = -1;
        LPWSTR destination = nullptr;
        int destinationLength = 0;
        DWORD error = ERROR_INVALID_PARAMETER;
    } cases[] = {
        {.name = "no source", .source = nullptr},
        {.name = "empty source", .sourceLength = 0},
        {.name = "negative source length", .sourceLength = -2},
        {.name = "no destination with a length", .destinationLength = 8},
        {.name = "negative destination length", .destination = out, .destinationLength = -1},
        {.name = "no mapping", .flags = 0, .error = ERROR_INVALID_FLAGS},
        {.name = "lower and upper", .flags = LCMAP_LOWERCASE | LCMAP_UPPERCASE, .error = ERROR_INVALID_FLAGS},
        {.name = "sort key and case", .flags = LCMAP_SORTKEY | LCMAP_UPPERCASE, .error = ERROR_INVALID_FLAGS},
        {.name = "comparison flag without a sort key",
         .flags = LCMAP_LOWERCASE | NORM_IGNORECASE,
         .error = ERROR_INVALID_FLAGS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(
            LCMapStringW(kEnglishUs, c.flags, c.source, c.sourceLength, c.destination, c.destinationLength),
            0);
        EXPECT_EQ(GetLastError(), c.error);
    }
}
