/*
 * Holds the functions that return text to one shared contract for buffer and size. A table pairs
 * each call with its known result, and the tests run through it with size zero, an exact buffer, a
 * buffer one short and bad arguments.
 */
#include "LocaleTest.h"

#include <algorithm>
#include <vector>

namespace {

struct SizedCall {
    const char* name;
    TextCall call;
    std::u16string expected;
};

// Every function that returns text, each with a call whose result is known.
const std::vector<SizedCall>& TextCalls()
{
    static const std::vector<SizedCall> calls = {
        {"GetLocaleInfoW",
         [](LPWSTR data, int size) { return GetLocaleInfoW(kEnglishUs, LOCALE_SENGLANGUAGE, data, size); },
         u"English"},
        {"GetTimeFormatW",
         [](LPWSTR text, int size) {
             // A null picture selects the locale's own, so 14:07:09 becomes "2:07:09 PM".
             return GetTimeFormatW(kEnglishUs, 0, &kAfternoon, nullptr, text, size);
         },
         u"2:07:09 PM"},
        {"GetDateFormatW",
         [](LPWSTR text, int size) {
             return GetDateFormatW(kEnglishUs, 0, &kAfternoon, nullptr, text, size);
         },
         u"1/5/2026"},
    };
    return calls;
}

} // namespace

TEST_F(LocaleTest, SizeZeroAsksForTheSizeWithTheTerminator)
{
    for (const SizedCall& c : TextCalls()) {
        SCOPED_TRACE(c.name);
        // The buffer is real although the size is 0, so this shows that the size alone makes the
        // call a query. For "English" the answer is 7 + 1 = 8.
        WCHAR buffer[4] = {kSentinel, kSentinel, kSentinel, kSentinel};
        SetLastError(0xdeadbeef);
        EXPECT_EQ(c.call(buffer, 0), int(c.expected.size()) + 1);
        EXPECT_EQ(GetLastError(), 0xdeadbeefu);
        EXPECT_EQ(std::count(std::begin(buffer), std::end(buffer), kSentinel), 4);
        EXPECT_EQ(c.call(nullptr, 0), int(c.expected.size()) + 1);
    }
}

TEST_F(LocaleTest, AnExactBufferTakesTheTextAndTerminator)
{
    for (const SizedCall& c : TextCalls()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fetch(c.call), c.expected);
    }
}

TEST_F(LocaleTest, ABufferOneShortFailsAndStaysUntouched)
{
    for (const SizedCall& c : TextCalls()) {
        SCOPED_TRACE(c.name);
        // The buffer has room for everything, but the call is told one less: for "English" it
        // holds 8 and the call hears 7, enough for the letters but not the terminator. Nothing may
        // be written, not even a cut text.
        std::vector<WCHAR> buffer(c.expected.size() + 1, kSentinel);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(c.call(buffer.data(), int(c.expected.size())), 0);
        EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        EXPECT_TRUE(std::ranges::all_of(buffer, [](WCHAR unit) { return unit == kSentinel; }));
    }
}

TEST_F(LocaleTest, BadBufferArgumentsFailAsInvalidParameters)
{
    for (const SizedCall& c : TextCalls()) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        // A null buffer is accepted with size 0 alone; with any room claimed it is an error, as is
        // a negative size.
        EXPECT_EQ(c.call(nullptr, 16), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        WCHAR buffer[16];
        std::fill(std::begin(buffer), std::end(buffer), kSentinel);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(c.call(buffer, -1), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(std::count(std::begin(buffer), std::end(buffer), kSentinel), 16);
    }
}
