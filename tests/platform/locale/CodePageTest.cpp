/*
 * Checks conversion between UTF-16 and code page bytes in both directions, and the link from a
 * locale to its ANSI code page. ToBytes and ToWide each ask for the size first and then convert
 * into a buffer of that size, so the tests built on them cover the size query and the conversion
 * together. Some tests set the device's user locale, which decides what CP_ACP and
 * LOCALE_USER_DEFAULT mean. Replacement characters and refused calls are mostly checked with
 * direct calls, where the exact buffer, flags and last error matter.
 */
#include "LocaleTest.h"

#include "platform/device/DeviceSettings.h"

#include <cstring>
#include <string>

namespace {

// The bytes of the text with its terminator; empty, with the last error
// kept, when the call fails. The buffer is exactly the size asked for, with
// a sentinel byte behind it that must survive.
std::string ToBytes(UINT codePage, std::u16string_view text)
{
    // A view need not end in a terminator, and the length -1 makes the call read up to one, so the
    // text is copied into a string that has it.
    const std::u16string terminated(text);
    // With -1 the size counts the terminator too: é in code page 1252 needs 2 bytes.
    const int size = WideCharToMultiByte(codePage, 0, terminated.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string bytes(size_t(size) + 1, '\x7F');
    EXPECT_EQ(WideCharToMultiByte(codePage, 0, terminated.c_str(), -1, bytes.data(), size, nullptr, nullptr),
              size);
    EXPECT_EQ(bytes.back(), '\x7F') << "nothing written past the buffer";
    bytes.pop_back();
    return bytes;
}

// Passes the byte count, so a terminator is converted only if it is among the bytes, and the
// result then holds it as a character. A size query that returns 0 gives an empty string.
std::u16string ToWide(UINT codePage, DWORD flags, std::string_view bytes)
{
    const int size = MultiByteToWideChar(codePage, flags, bytes.data(), int(bytes.size()), nullptr, 0);
    if (size <= 0)
        return {};
    std::u16string wide(size_t(size), kSentinel);
    EXPECT_EQ(MultiByteToWideChar(codePage, flags, bytes.data(), int(bytes.size()), wide.data(), size), size);
    return wide;
}

} // namespace

TEST_F(LocaleTest, EachLocaleNamesItsAnsiCodePage)
{
    const struct {
        const char* name;
        LCID locale;
        std::u16string expected;
    } cases[] = {
        {.name = "English", .locale = kEnglishUs, .expected = u"1252"},
        {.name = "German", .locale = kGerman, .expected = u"1252"},
        {.name = "Polish", .locale = 0x0415, .expected = u"1250"},
        {.name = "Russian", .locale = 0x0419, .expected = u"1251"},
        {.name = "Greek", .locale = 0x0408, .expected = u"1253"},
        {.name = "Turkish", .locale = 0x041F, .expected = u"1254"},
        {.name = "Hebrew", .locale = 0x040D, .expected = u"1255"},
        {.name = "Arabic", .locale = 0x0401, .expected = u"1256"},
        {.name = "Lithuanian", .locale = 0x0427, .expected = u"1257"},
        {.name = "Vietnamese", .locale = 0x042A, .expected = u"1258"},
        {.name = "Thai", .locale = 0x041E, .expected = u"874"},
        {.name = "Japanese", .locale = 0x0411, .expected = u"932"},
        {.name = "Chinese (PRC)", .locale = 0x0804, .expected = u"936"},
        {.name = "Korean", .locale = 0x0412, .expected = u"949"},
        {.name = "Chinese (Taiwan)", .locale = 0x0404, .expected = u"950"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Info(c.locale, LOCALE_IDEFAULTANSICODEPAGE), c.expected);
    }
    // LOCALE_USER_DEFAULT follows the setting: after the switch to Russian the query gives the
    // same 1251 as the Russian row of the table.
    device().settings().SetUserLocale(0x0419);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE), u"1251");
}

TEST_F(LocaleTest, TextGoesToEveryCodePageAndBack)
{
    const struct {
        const char* name;
        UINT codePage;
        std::u16string text;
        // Some literals are split because a hex escape takes every hex digit that follows: \xDF
        // directly before an e would be read as one longer escape. In the UTF-8 row three UTF-16
        // units, é and a surrogate pair, become 2 + 4 bytes.
        std::string bytes;
    } cases[] = {
        {.name = "Western",
         .codePage = 1252,
         .text = u"Grüße €",
         .bytes = "Gr\xFC\xDF"
                  "e \x80"},
        {.name = "Central European",
         .codePage = 1250,
         .text = u"Łódź",
         .bytes = "\xA3\xF3"
                  "d\x9F"},
        {.name = "Cyrillic", .codePage = 1251, .text = u"Иван", .bytes = "\xC8\xE2\xE0\xED"},
        {.name = "Greek", .codePage = 1253, .text = u"Άλφα", .bytes = "\xA2\xEB\xF6\xE1"},
        {.name = "Thai", .codePage = 874, .text = u"ก", .bytes = "\xA1"},
        {.name = "Japanese", .codePage = 932, .text = u"日本", .bytes = "\x93\xFA\x96\x7B"},
        {.name = "Simplified Chinese", .codePage = 936, .text = u"中文", .bytes = "\xD6\xD0\xCE\xC4"},
        {.name = "Korean", .codePage = 949, .text = u"한", .bytes = "\xC7\xD1"},
        {.name = "Traditional Chinese", .codePage = 950, .text = u"中", .bytes = "\xA4\xA4"},
        {.name = "UTF-8", .codePage = CP_UTF8, .text = u"é𝄞", .bytes = "\xC3\xA9\xF0\x9D\x84\x9E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The terminator is part of both conversions and must survive each way: the Thai letter
        // goes to A1 00 and comes back as two units.
        const std::string terminated = c.bytes + '\0';
        EXPECT_EQ(ToBytes(c.codePage, c.text), terminated);
        EXPECT_EQ(ToWide(c.codePage, 0, terminated), c.text + u'\0');
    }
}

TEST_F(LocaleTest, TheAnsiCodePageFollowsTheUserLocale)
{
    device().settings().SetUserLocale(0x0419);
    EXPECT_EQ(ToBytes(CP_ACP, u"Иван"), std::string("\xC8\xE2\xE0\xED", 4) + '\0');
    device().settings().SetUserLocale(kEnglishUs);
    // The explicit length 2 keeps the zero byte, where building the string from the literal alone
    // would stop before it.
    EXPECT_EQ(ToBytes(CP_ACP, u"é"), std::string("\xE9\0", 2));
}

TEST_F(LocaleTest, ACharacterThePageLacksBecomesTheDefaultCharacter)
{
    const WCHAR text[] = u"aИb";
    char bytes[8] = {};
    BOOL usedDefault = FALSE;
    // The length 3 leaves out the terminator, so exactly 3 bytes come back and the result is
    // compared by length. И has no place in 1252 and becomes ?, or the caller's own # in the next
    // call.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, text, 3, bytes, 8, nullptr, &usedDefault), 3);
    EXPECT_EQ(std::string(bytes, 3), "a?b");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(WideCharToMultiByte(1252, 0, text, 3, bytes, 8, "#", &usedDefault), 3);
    EXPECT_EQ(std::string(bytes, 3), "a#b");
    // usedDefault is still TRUE from the call before, so this shows that a conversion without
    // replacements writes FALSE instead of leaving the flag alone.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"ab", 2, bytes, 8, nullptr, &usedDefault), 2);
    EXPECT_FALSE(usedDefault);
}

TEST_F(LocaleTest, CodePageConversionsRefuseWhatTheyCannotDo)
{
    // Shared by all the rows and not refilled between them, so every refused call has to leave
    // them as they are. With the terminator, abcd needs 5 bytes and abcde 6 units, so neither fits
    // the four places.
    char bytes[4] = {'x', 'x', 'x', 'x'};
    WCHAR wide[4] = {kSentinel, kSentinel, kSentinel, kSentinel};
    BOOL usedDefault = FALSE;
    const struct {
        const char* name;
        // A std::function, because the lambdas capture the buffers and a plain function pointer
        // could not hold them.
        std::function<int()> call;
        DWORD error;
    } cases[] = {
        {.name = "a code page the device lacks",
         .call = [&] { return WideCharToMultiByte(437, 0, u"a", -1, bytes, 4, nullptr, nullptr); },
         .error = ERROR_INVALID_PARAMETER},
        {.name = "no text",
         .call = [&] { return WideCharToMultiByte(1252, 0, nullptr, -1, bytes, 4, nullptr, nullptr); },
         .error = ERROR_INVALID_PARAMETER},
        {.name = "a buffer too small",
         .call = [&] { return WideCharToMultiByte(1252, 0, u"abcd", -1, bytes, 4, nullptr, nullptr); },
         .error = ERROR_INSUFFICIENT_BUFFER},
        {.name = "a default character for UTF-8",
         .call = [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", -1, bytes, 4, nullptr, &usedDefault); },
         .error = ERROR_INVALID_PARAMETER},
        {.name = "unknown flags",
         .call = [&] { return WideCharToMultiByte(1252, 0x400, u"a", -1, bytes, 4, nullptr, nullptr); },
         .error = ERROR_INVALID_FLAGS},
        {.name = "bytes that are no UTF-8, asked to refuse them",
         .call = [&] { return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC3(", 3, wide, 4); },
         .error = ERROR_NO_UNICODE_TRANSLATION},
        {.name = "a wide buffer too small",
         .call = [&] { return MultiByteToWideChar(1252, 0, "abcde", -1, wide, 4); },
         .error = ERROR_INSUFFICIENT_BUFFER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(std::string(bytes, 4), "xxxx");
        EXPECT_EQ(wide[0], kSentinel);
    }
    // Without being asked to refuse them, such bytes become a replacement.
    EXPECT_EQ(ToWide(CP_UTF8, 0, "a\xC3("), u"a\uFFFD(");
}
