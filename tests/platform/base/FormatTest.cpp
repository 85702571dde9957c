/*
 * Pins down the printf-style formatter of the platform layer, which works on UTF-16 text. Most
 * tests are tables of FormatCase rows that ExpectFormats runs through FormatArgs with a ready list
 * of arguments. The later ones go through the Format template, which takes the caller's values
 * directly, and through _snwprintf and wsprintfW, which write to a caller's buffer and have limits
 * of their own. Buffers there are filled with 0xFFFF beforehand, so that a write past the allowed
 * end shows.
 */
#include "platform/base/format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

using platform::FormatArg;
using platform::FormatArgs;

namespace {

struct FormatCase {
    const char* name;
    std::u16string_view format;
    // May hold fewer arguments than the format asks for, or arguments of another type; some rows
    // do so on purpose.
    std::vector<FormatArg> args;
    std::u16string_view expected;
};

void ExpectFormats(const std::vector<FormatCase>& cases)
{
    for (const FormatCase& c : cases) {
        // Names the row in a failure message, since the rows of a table share one EXPECT line. A
        // failing row does not stop the ones after it.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatArgs(c.format, c.args), c.expected);
    }
}

} // namespace

// Sizes follow the device, where int and long both have 32 bits, whatever the host's long is. The
// conversion, not the argument's type, decides how many bits are kept and whether they are read as
// signed.
TEST(Format, IntegersHaveTheDeviceWidths)
{
    // Narrowing keeps the low bits: 5000000000 - 4294967296 gives 705032704 for %ld, 70000 - 65536
    // gives 4464 for %hd, and 200 - 256 gives -56 for %hhd. Widening goes by the argument's own
    // sign: the int -1 becomes 64 one bits under %llu, while the unsigned 0xFFFFFFFF stays
    // 4294967295 under %lld.
    ExpectFormats({
        {.name = "clock",
         .format = u"%02d:%02d:%02d %s\n",
         .args = {7, 5, 9, u"AM"},
         .expected = u"07:05:09 AM\n"},
        {.name = "upper hex padded", .format = u"%08X", .args = {0xBEEFu}, .expected = u"0000BEEF"},
        {.name = "unsigned max as %d", .format = u"%d", .args = {0xFFFFFFFFu}, .expected = u"-1"},
        {.name = "-1 as %u", .format = u"%u", .args = {-1}, .expected = u"4294967295"},
        {.name = "%ld of int min", .format = u"%ld", .args = {INT32_MIN}, .expected = u"-2147483648"},
        {.name = "%ld truncates a host long",
         .format = u"%ld",
         .args = {5000000000L},
         .expected = u"705032704"},
        {.name = "%lu", .format = u"%lu", .args = {3000000000u}, .expected = u"3000000000"},
        {.name = "%x of negative", .format = u"%x", .args = {-1}, .expected = u"ffffffff"},
        {.name = "%X of negative", .format = u"%X", .args = {-255}, .expected = u"FFFFFF01"},
        {.name = "%I64d", .format = u"%I64d", .args = {-9000000000LL}, .expected = u"-9000000000"},
        {.name = "%lld of min", .format = u"%lld", .args = {INT64_MIN}, .expected = u"-9223372036854775808"},
        {.name = "%llu of -1", .format = u"%llu", .args = {-1}, .expected = u"18446744073709551615"},
        {.name = "%I64x",
         .format = u"%I64x",
         .args = {0x123456789ABCDEF0ull},
         .expected = u"123456789abcdef0"},
        {.name = "%lld of a 32-bit unsigned",
         .format = u"%lld",
         .args = {0xFFFFFFFFu},
         .expected = u"4294967295"},
        {.name = "%hd wraps", .format = u"%hd", .args = {70000}, .expected = u"4464"},
        {.name = "%hu of -1", .format = u"%hu", .args = {-1}, .expected = u"65535"},
        {.name = "%hhd wraps", .format = u"%hhd", .args = {200}, .expected = u"-56"},
        {.name = "%hhu of -1", .format = u"%hhu", .args = {-1}, .expected = u"255"},
        {.name = "%i", .format = u"%i", .args = {-3}, .expected = u"-3"},
        {.name = "octal", .format = u"%o", .args = {8}, .expected = u"10"},
        {.name = "a character counts as its code", .format = u"%d", .args = {u'A'}, .expected = u"65"},
    });
}

TEST(Format, IntegerFlagsWidthsAndPrecisions)
{
    // Precision is applied first, then the sign or radix prefix, then the width. For %6.3d, -7
    // becomes 007, then -007, then gets two leading spaces. Padding zeros go between the prefix
    // and the digits, as in 0x00ff, and give way to spaces when a precision or the minus flag is
    // present. A star takes its value from the arguments before the number itself: a negative
    // width means left alignment, a negative precision counts as none, and a string in the star's
    // place is used up without setting a width.
    ExpectFormats({
        {.name = "alternate octal", .format = u"%#o", .args = {8}, .expected = u"010"},
        {.name = "alternate octal of zero", .format = u"%#o", .args = {0}, .expected = u"0"},
        {.name = "alternate hex", .format = u"%#x", .args = {255}, .expected = u"0xff"},
        {.name = "alternate upper hex", .format = u"%#X", .args = {255}, .expected = u"0XFF"},
        {.name = "alternate hex of zero", .format = u"%#x", .args = {0}, .expected = u"0"},
        {.name = "zeros after the radix prefix", .format = u"%#06x", .args = {255}, .expected = u"0x00ff"},
        {.name = "plus", .format = u"%+d", .args = {5}, .expected = u"+5"},
        {.name = "space", .format = u"% d", .args = {5}, .expected = u" 5"},
        {.name = "plus beats space", .format = u"%+ d", .args = {5}, .expected = u"+5"},
        {.name = "plus ignored unsigned", .format = u"%+u", .args = {5}, .expected = u"5"},
        {.name = "right aligned", .format = u"%5d|", .args = {42}, .expected = u"   42|"},
        {.name = "left aligned", .format = u"%-5d|", .args = {42}, .expected = u"42   |"},
        {.name = "zeros after the sign", .format = u"%05d", .args = {-42}, .expected = u"-0042"},
        {.name = "minus beats zero", .format = u"%-05d|", .args = {42}, .expected = u"42   |"},
        {.name = "precision pads digits", .format = u"%.3d", .args = {7}, .expected = u"007"},
        {.name = "precision and width", .format = u"%6.3d|", .args = {-7}, .expected = u"  -007|"},
        {.name = "precision turns off zero", .format = u"%06.3d|", .args = {7}, .expected = u"   007|"},
        {.name = "zero precision of zero", .format = u"%.0d|", .args = {0}, .expected = u"|"},
        {.name = "zero precision keeps width", .format = u"%3.0d|", .args = {0}, .expected = u"   |"},
        {.name = "star width", .format = u"%*d|", .args = {5, 42}, .expected = u"   42|"},
        {.name = "negative star width", .format = u"%*d|", .args = {-4, 7}, .expected = u"7   |"},
        {.name = "star precision", .format = u"%.*d", .args = {3, 7}, .expected = u"007"},
        {.name = "negative star precision", .format = u"%.*d", .args = {-1, 7}, .expected = u"7"},
        {.name = "star width of a string", .format = u"%*d|", .args = {u"x", 5}, .expected = u"5|"},
    });
}

TEST(Format, CharactersAndPointers)
{
    // A real address, whose size depends on the host, so the test works out the expected number of
    // digits instead of fixing it.
    int object = 0;
    const void* host = &object;
    const bool hostNeedsSixteen = reinterpret_cast<uintptr_t>(host) > 0xFFFFFFFFu;
    // A narrow character is decoded as UTF-8, and the byte 0xE9 alone is no complete sequence, so
    // it becomes U+FFFD. Pointers print in upper case without a prefix, with 8 digits when the
    // value fits in 32 bits and 16 otherwise; 0x123456789A therefore gets 16. The same pointer
    // under %x loses its upper bits and leaves 3456789a.
    ExpectFormats({
        {.name = "wide", .format = u"%c", .args = {u'A'}, .expected = u"A"},
        {.name = "wide non-ASCII", .format = u"%c%lc", .args = {u'é', u'Ω'}, .expected = u"éΩ"},
        {.name = "width", .format = u"%3c|%-3c|", .args = {u'a', u'b'}, .expected = u"  a|b  |"},
        {.name = "narrow", .format = u"%C%hc", .args = {'A', 'z'}, .expected = u"Az"},
        {.name = "narrow lone high byte", .format = u"%C", .args = {char(0xE9)}, .expected = u"\uFFFD"},
        {.name = "pointer",
         .format = u"%p",
         .args = {reinterpret_cast<const void*>(0x1234abu)},
         .expected = u"001234AB"},
        {.name = "null pointer", .format = u"%p", .args = {nullptr}, .expected = u"00000000"},
        {.name = "handle", .format = u"%p", .args = {HANDLE(0x40u)}, .expected = u"00000040"},
        {.name = "wide pointer",
         .format = u"%p",
         .args = {reinterpret_cast<const void*>(0x123456789Aull)},
         .expected = u"000000123456789A"},
        {.name = "pointer as %x keeps 32 bits",
         .format = u"%x",
         .args = {reinterpret_cast<const void*>(0x123456789Aull)},
         .expected = u"3456789a"},
    });
    EXPECT_EQ(platform::Format(u"%p", host).size(), hostNeedsSixteen ? 16u : 8u);
}

TEST(Format, Strings)
{
    // In this formatter %s takes wide text, while %S and %hs take narrow text, which is converted
    // from UTF-8. Width and precision count UTF-16 units after that conversion: the two letters
    // under %4S are four bytes but two units, so two spaces are added. The zero flag pads strings
    // with zeros too. A null pointer of either string type prints as (null), unlike an argument of
    // the wrong type, which prints nothing.
    ExpectFormats({
        {.name = "message",
         .format = u"Warning: %s",
         .args = {u"disk full"},
         .expected = u"Warning: disk full"},
        {.name = "left", .format = u"%-5s|", .args = {u"ab"}, .expected = u"ab   |"},
        {.name = "right", .format = u"%5s|", .args = {u"ab"}, .expected = u"   ab|"},
        {.name = "zero pads strings", .format = u"%05s", .args = {u"ab"}, .expected = u"000ab"},
        {.name = "precision cuts", .format = u"%.2s", .args = {u"abcdef"}, .expected = u"ab"},
        {.name = "precision and width", .format = u"%5.1s|", .args = {u"abc"}, .expected = u"    a|"},
        {.name = "explicit wide", .format = u"%ls %ws", .args = {u"a", u"b"}, .expected = u"a b"},
        {.name = "narrow UTF-8", .format = u"%S", .args = {"Café Ω"}, .expected = u"Café Ω"},
        {.name = "narrow with h", .format = u"%hs", .args = {"Zürich"}, .expected = u"Zürich"},
        {.name = "narrow outside the BMP",
         .format = u"%S",
         .args = {"\xF0\x9F\x98\x80"},
         .expected = u"\U0001F600"},
        {.name = "narrow width counts units not bytes",
         .format = u"%4S|",
         .args = {"Ωé"},
         .expected = u"  Ωé|"},
        {.name = "narrow precision counts units", .format = u"%.3S", .args = {"Café"}, .expected = u"Caf"},
        {.name = "wide precision counts units", .format = u"%.3s", .args = {u"éèê!"}, .expected = u"éèê"},
        {.name = "null wide",
         .format = u"%s",
         .args = {static_cast<const WCHAR*>(nullptr)},
         .expected = u"(null)"},
        {.name = "null narrow",
         .format = u"%S",
         .args = {static_cast<const char*>(nullptr)},
         .expected = u"(null)"},
    });
}

TEST(Format, FloatingPoint)
{
    // The width includes the sign and the point: -3.50 has five characters, so %08.2f puts three
    // zeros after the minus. Exponents have two digits at least, and %E and %G write the E in
    // upper case. With two stars the width is taken first and the precision second, before the
    // value.
    ExpectFormats({
        {.name = "size", .format = u"%.1f %s", .args = {1.5, u"MB"}, .expected = u"1.5 MB"},
        {.name = "two places", .format = u"%.2f", .args = {3.14159}, .expected = u"3.14"},
        {.name = "width and places", .format = u"%5.2f|", .args = {3.14159}, .expected = u" 3.14|"},
        {.name = "default precision", .format = u"%f", .args = {1.0}, .expected = u"1.000000"},
        {.name = "float argument", .format = u"%.3f", .args = {0.125f}, .expected = u"0.125"},
        {.name = "sign", .format = u"%+.1f", .args = {2.0}, .expected = u"+2.0"},
        {.name = "zeros after the sign", .format = u"%08.2f", .args = {-3.5}, .expected = u"-0003.50"},
        {.name = "left", .format = u"%-8.2f|", .args = {3.5}, .expected = u"3.50    |"},
        {.name = "alternate keeps the point", .format = u"%#.0f", .args = {3.0}, .expected = u"3."},
        {.name = "star width and precision",
         .format = u"%*.*f|",
         .args = {7, 2, 3.14159},
         .expected = u"   3.14|"},
        {.name = "exponent",
         .format = u"%.2e %.1E",
         .args = {12345.678, 0.00025},
         .expected = u"1.23e+04 2.5E-04"},
        {.name = "general", .format = u"%g %G", .args = {2.5, 1e-5}, .expected = u"2.5 1E-05"},
    });
}

// Callers can pass too few arguments or wrong ones, and the formatter has to leave a gap rather
// than read a value as something it is not.
TEST(Format, MissingOrMismatchedArgumentsGiveEmptyFields)
{
    // An empty field keeps its width but is filled with spaces even under the zero flag, so that
    // it cannot pass for a number. A mismatched argument is still used up: with 42 and 7, %s takes
    // the 42 and prints nothing, and %d then gets the 7. No conversion between kinds is made, not
    // even from an integer to %f or from narrow to wide text.
    ExpectFormats({
        {.name = "missing", .format = u"[%d]", .args = {}, .expected = u"[]"},
        {.name = "missing keeps width", .format = u"[%5d]", .args = {}, .expected = u"[     ]"},
        {.name = "missing zero-padded stays blank", .format = u"[%05d]", .args = {}, .expected = u"[     ]"},
        {.name = "runs out midway", .format = u"a%sb%dc%s", .args = {u"x"}, .expected = u"axbc"},
        {.name = "missing star", .format = u"[%*d]", .args = {}, .expected = u"[]"},
        {.name = "string for %d", .format = u"[%d]", .args = {u"text"}, .expected = u"[]"},
        {.name = "integer for %s", .format = u"[%s]", .args = {42}, .expected = u"[]"},
        {.name = "integer for %f", .format = u"[%.1f]", .args = {42}, .expected = u"[]"},
        {.name = "float for %d", .format = u"[%d]", .args = {1.5}, .expected = u"[]"},
        {.name = "narrow for %s", .format = u"[%s]", .args = {"narrow"}, .expected = u"[]"},
        {.name = "wide for %S", .format = u"[%S]", .args = {u"wide"}, .expected = u"[]"},
        {.name = "string for %c", .format = u"[%c]", .args = {u"x"}, .expected = u"[]"},
        {.name = "mismatch consumes its argument",
         .format = u"[%s] [%d]",
         .args = {42, 7},
         .expected = u"[] [7]"},
    });
}

TEST(Format, SpecialDirectives)
{
    int written = 0;
    // An unknown conversion loses its percent sign, prints its letter and takes no argument, so in
    // %y%d the 4 is left for %d. A directive cut off by the end of the format prints nothing,
    // flags and width included.
    ExpectFormats({
        {.name = "percent", .format = u"100%%", .args = {}, .expected = u"100%"},
        {.name = "percent takes no argument", .format = u"%% %d", .args = {3}, .expected = u"% 3"},
        {.name = "%n prints nothing but consumes",
         .format = u"a%nb%d",
         .args = {&written, 5},
         .expected = u"ab5"},
        {.name = "unknown conversion", .format = u"%y%d", .args = {4}, .expected = u"y4"},
        {.name = "lone percent at the end", .format = u"50%", .args = {}, .expected = u"50"},
        {.name = "unfinished directive", .format = u"50%-08l", .args = {1}, .expected = u"50"},
    });
    // The pointer given for %n is skipped over, never written through; the original zero must
    // survive.
    EXPECT_EQ(written, 0);
}

TEST(Format, HugeWidthsAndPrecisionsAreCappedInsteadOfExhaustingMemory)
{
    // The first width is the largest 32-bit int, and the other two numbers do not fit in 32 bits,
    // so reading them must not overflow either.
    const std::u16string text =
        platform::Format(u"%2147483647d|%.99999999999f|%99999999999s", 5, 1.0, u"end");
    // The exact caps are left open; the whole text only has to stay below 1048576 units.
    EXPECT_LT(text.size(), 1u << 20);
    // Padding goes before the 5 and before the final word, so the values themselves must come
    // through the capping whole.
    EXPECT_TRUE(text.find(u"5|1.0") != std::u16string::npos);
    EXPECT_TRUE(text.ends_with(u" end"));
}

TEST(Format, TemplateTakesEveryKindOfCallerArgument)
{
    // An enum class does not convert to int by itself, so the template has to do it for %d to
    // print 3.
    enum class Mode { Idle = 3 };
    const std::u16string owned = u"owned";
    WCHAR buffer[8] = u"array";
    const DWORD code = 0x80004005u;
    // The wide string, the array and the temporary string all go to %s, the std::string needs %S,
    // and the DWORD prints as eight hex digits under %08lX.
    EXPECT_EQ(platform::Format(u"%s %s %s %S %d %c %08lX", owned, buffer, std::u16string(u"temp"),
                               std::string("narrow"), Mode::Idle, u'!', code),
              u"owned array temp narrow 3 ! 80004005");
}

TEST(SnwPrintf, FitsAndTerminates)
{
    std::array<WCHAR, 16> buffer;
    // A value that neither the text nor its terminator contains, so untouched units can be
    // recognised.
    buffer.fill(0xFFFF);
    // The result counts the text without its terminator: five units for 42-ab.
    EXPECT_EQ(_snwprintf(buffer.data(), buffer.size(), u"%d-%s", 42, u"ab"), 5);
    EXPECT_EQ(std::u16string(buffer.data()), u"42-ab");
    // The terminator is at index 5, so index 6 is the first unit that must stay untouched,
    // although the count would allow writing there.
    EXPECT_EQ(buffer[6], 0xFFFF);
}

// The count includes the terminator. Text that does not fit gives -1, and the buffer still holds a
// terminated beginning of it.
TEST(SnwPrintf, CutsAndTerminatesWhenTooLong)
{
    struct Case {
        const char* name;
        // At most count - 1 units of text are kept: a count of 5 leaves 42-a and puts the
        // terminator at index 4, where the last letter would have gone.
        size_t count;
        std::u16string_view kept;
    };
    const Case cases[] = {
        {.name = "exactly the text, no room for the terminator", .count = 5, .kept = u"42-a"},
        {.name = "shorter", .count = 3, .kept = u"42"},
        {.name = "room for the terminator only", .count = 1, .kept = u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<WCHAR, 8> buffer;
        buffer.fill(0xFFFF);
        EXPECT_EQ(_snwprintf(buffer.data(), c.count, u"%d-%s", 42, u"ab"), -1);
        EXPECT_EQ(std::u16string(buffer.data()), c.kept);
        // From index count onwards nothing may be written, even though the array itself is longer.
        EXPECT_TRUE(std::all_of(buffer.begin() + c.count, buffer.end(), [](WCHAR u) { return u == 0xFFFF; }));
    }
}

TEST(SnwPrintf, ZeroCountWritesNothing)
{
    WCHAR sentinel = 0xFFFF;
    EXPECT_EQ(_snwprintf(&sentinel, 0, u"x"), -1);
    // Empty text counts as fitting even where there is no room for a terminator, so the result is
    // 0 rather than -1.
    EXPECT_EQ(_snwprintf(&sentinel, 0, u""), 0);
    EXPECT_EQ(sentinel, 0xFFFF);
}

TEST(WsPrintf, StopsAtTheDeviceLimit)
{
    // Larger than the 1024 units wsprintfW may fill, so that a write past the limit lands inside
    // the vector and is seen.
    std::vector<WCHAR> buffer(1100, 0xFFFF);
    const std::u16string longText(1500, u'x');
    // wsprintfW is given no buffer size and stops at 1024 units with the terminator. Of the 1500
    // letters 1023 remain, and the result is the length after the cut, not -1 as with _snwprintf.
    EXPECT_EQ(wsprintfW(buffer.data(), u"%s", longText), 1023);
    EXPECT_EQ(buffer[1022], u'x');
    EXPECT_EQ(buffer[1023], 0);
    EXPECT_EQ(buffer[1024], 0xFFFF);

    // The buffer still holds the letters of the first call, so reading back just 3 apples shows
    // that short text is terminated as well.
    EXPECT_EQ(wsprintfW(buffer.data(), u"%d apples", 3), 8);
    EXPECT_EQ(std::u16string(buffer.data()), u"3 apples");
}
