#include "launchers/LauncherCommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::u16string_view>;

// Longer than any command line the platform passes (32,767 characters).
const std::u16string kLongDigits(40000, u'7');
const std::u16string kLongLink = u"tel:" + kLongDigits;

TEST(LauncherCommandLineTest, ReadsTheFirstTwoWordsAndThePhoneLinkInPlace)
{
    const struct {
        const char* name;
        std::u16string text;
        Words words;
        std::optional<std::u16string_view> link;
    } cases[] = {
        {.name = "empty", .text = u"", .words = {}, .link = std::nullopt},
        {.name = "blanks only", .text = u" \t\r\n", .words = {}, .link = std::nullopt},
        {.name = "a time-out",
         .text = u"-timeout 3000",
         .words = {u"-timeout", u"3000"},
         .link = std::nullopt},
        {.name = "one word among white space",
         .text = u"\t-wakeup\r\n",
         .words = {u"-wakeup"},
         .link = std::nullopt},
        {.name = "words past the second are not read",
         .text = u"-timeout  3000 -m",
         .words = {u"-timeout", u"3000"},
         .link = std::nullopt},
        {.name = "a link ends at a comma",
         .text = u"-n -url tel:123,456",
         .words = {u"-n", u"-url"},
         .link = u"tel:123"},
        {.name = "or at a line feed, blanks kept",
         .text = u"-n  -url\tcallto:12 34\n5",
         .words = {u"-n", u"-url"},
         .link = u"callto:12 34"},
        {.name = "a link to its end",
         .text = u"-n -url dtmf:*31#",
         .words = {u"-n", u"-url"},
         .link = u"dtmf:*31#"},
        {.name = "no link after -url", .text = u"-n -url ", .words = {u"-n", u"-url"}, .link = std::nullopt},
        {.name = "an empty link", .text = u"-n -url ,tel:1", .words = {u"-n", u"-url"}, .link = std::nullopt},
        {.name = "-n alone", .text = u"-n", .words = {u"-n"}, .link = std::nullopt},
        {.name = "case matters", .text = u"-N -URL tel:1", .words = {u"-N", u"-URL"}, .link = std::nullopt},
        {.name = "a long word", .text = kLongDigits, .words = {kLongDigits}, .link = std::nullopt},
        {.name = "a long link",
         .text = u"-n -url " + kLongLink,
         .words = {u"-n", u"-url"},
         .link = kLongLink},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const LauncherCommandLine command(row.text);
        EXPECT_EQ(command.empty(), row.text.empty());
        EXPECT_EQ(command.LeadingWords(), row.words);
        EXPECT_EQ(command.PhoneLink(), row.link);
    }
}

} // namespace
