/*
 * Checks how shortcut files are written and read, through SHCreateShortcut and SHGetShortcutTarget
 * on a device and through the plain text functions. A shortcut is a text of a decimal length, a
 * hash sign and the target, where the length counts characters and the text is UTF-8.
 * FormatShortcut builds that text, ParseShortcut takes the target out of it, and
 * SplitShortcutTarget divides a target into program and arguments.
 */
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/files/files.h"
#include "platform/shell/ShortcutText.h"
#include "platform/shell/shell.h"

#include <optional>
#include <string>

namespace {

using platform::ParseShortcut;
using platform::SplitShortcutTarget;

using ShortcutTest = DeviceTest;

TEST_F(ShortcutTest, WritesTheTargetInThePlatformsTextForm)
{
    std::u16string shortcut = u"\\Windows\\StartUp\\Tolvar.lnk";
    std::u16string target = u"\"\\Program Files\\Tolvar\\Tolvar.exe\" -m";
    // The call does not make the folder itself; with a missing one it fails with
    // ERROR_PATH_NOT_FOUND.
    std::filesystem::create_directories(Host(u"\\Windows\\StartUp"));
    SetLastError(0xdeadbeef);
    ASSERT_TRUE(SHCreateShortcut(shortcut.data(), target.data()));
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    // 37 counts the whole target with its quotes, the blank and "-m": 1 + 14 + 7 + 11 + 1 + 1 + 2.
    EXPECT_EQ(ReadHostFile(shortcut), "37#\"\\Program Files\\Tolvar\\Tolvar.exe\" -m");
}

TEST_F(ShortcutTest, NeverReplacesAnExistingShortcut)
{
    WriteHostFile(u"\\Windows\\StartUp\\Tolvar.lnk", "9#\\old.exe");
    std::u16string shortcut = u"\\Windows\\StartUp\\Tolvar.lnk";
    std::u16string target = u"\\new.exe";
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(SHCreateShortcut(shortcut.data(), target.data()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(ReadHostFile(shortcut), "9#\\old.exe");
}

TEST_F(ShortcutTest, RefusesTargetsLongerThan256CharactersAndMissingFolders)
{
    std::u16string shortcut = u"\\long.lnk";
    // One backslash and 255 letters make 256 characters, the longest target taken; tooLong has
    // 257.
    std::u16string longest = u"\\" + std::u16string(255, u'a');
    EXPECT_TRUE(SHCreateShortcut(shortcut.data(), longest.data()));

    std::u16string tooLong = longest + u"a";
    std::u16string another = u"\\too long.lnk";
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(SHCreateShortcut(another.data(), tooLong.data()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Looked up after the last error is checked, since this call may set it.
    EXPECT_EQ(GetFileAttributesW(another.c_str()), INVALID_FILE_ATTRIBUTES) << "no file is left";

    std::u16string inMissingFolder = u"\\Missing\\Tolvar.lnk";
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(SHCreateShortcut(inMissingFolder.data(), longest.data()));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    SetLastError(0xdeadbeef);
    EXPECT_FALSE(SHCreateShortcut(nullptr, longest.data()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// The text tests need no device and use TEST. Their suite has a name of its own because googletest
// does not let one suite mix TEST and TEST_F.
TEST(ShortcutTextTest, ReadsTheTargetThatTheLengthCovers)
{
    struct Row {
        const char* name;
        std::string_view bytes;
        std::optional<std::u16string> target;
    };
    // The length is an upper bound on what is taken. In the non-ASCII row the 8 characters end
    // with the first "e" of "exe"; a count of bytes would stop one character earlier, as the
    // umlaut takes two bytes in UTF-8. A missing, malformed or zero length gives no target, and
    // neither does an empty text after the hash.
    const Row rows[] = {
        {.name = "a whole target", .bytes = "11#\\a\\b c.exe", .target = u"\\a\\b c.exe"},
        {.name = "a shorter length cuts the target", .bytes = "4#\\abc.exe", .target = u"\\abc"},
        {.name = "a longer length takes what there is", .bytes = "99#\\a.exe", .target = u"\\a.exe"},
        {.name = "the line end is not part of it", .bytes = "9#\\a.exe -m\r\n", .target = u"\\a.exe -m"},
        {.name = "non-ASCII text counts characters",
         .bytes = "8#\\\xc3\xa4pfel.exe",
         .target = u"\\\u00e4pfel.e"},
        {.name = "no length", .bytes = "#\\a.exe", .target = std::nullopt},
        {.name = "no hash", .bytes = "6\\a.exe", .target = std::nullopt},
        {.name = "a length that is no number", .bytes = "6x#\\a.exe", .target = std::nullopt},
        {.name = "a zero length", .bytes = "0#\\a.exe", .target = std::nullopt},
        {.name = "an empty target", .bytes = "5#\r\n", .target = std::nullopt},
        {.name = "an empty file", .bytes = "", .target = std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseShortcut(row.bytes), row.target);
    }
}

TEST(ShortcutTextTest, FormattedTargetsReadBackAsTheyWere)
{
    for (const std::u16string target :
         {u"\"\\Program Files\\Tolvar\\Tolvar.exe\" -m", u"\\Windows\\\u00e4.exe"}) {
        SCOPED_TRACE(platform::FormatShortcut(target));
        // The second target has a character of two UTF-8 bytes, so a reader that took the length
        // as bytes would lose the last character.
        EXPECT_EQ(ParseShortcut(platform::FormatShortcut(target)), target);
    }
}

TEST(ShortcutTextTest, SplitsAQuotedProgramFromItsArguments)
{
    struct Row {
        const char* name;
        std::u16string_view target;
        std::u16string_view program;
        std::u16string_view arguments;
    };
    // A quoted program ends at the closing quote, or at the end of the text if there is none; an
    // unquoted one ends at the first blank. Blanks and tabs before the arguments are dropped, but
    // the blank within "-service SMS" stays.
    const Row rows[] = {
        {.name = "quoted with arguments",
         .target = u"\"\\Program Files\\Tolvar\\Tolvar.exe\" -m",
         .program = u"\\Program Files\\Tolvar\\Tolvar.exe",
         .arguments = u"-m"},
        {.name = "quoted alone",
         .target = u"\"\\Windows\\a b.exe\"",
         .program = u"\\Windows\\a b.exe",
         .arguments = u""},
        {.name = "unquoted",
         .target = u"\\Windows\\tmail.exe  -service SMS",
         .program = u"\\Windows\\tmail.exe",
         .arguments = u"-service SMS"},
        {.name = "leading blanks", .target = u"  \"\\a.exe\"\t-x", .program = u"\\a.exe", .arguments = u"-x"},
        {.name = "no closing quote",
         .target = u"\"\\a b.exe -x",
         .program = u"\\a b.exe -x",
         .arguments = u""},
        {.name = "empty", .target = u"", .program = u"", .arguments = u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto command = SplitShortcutTarget(row.target);
        EXPECT_EQ(command.program, row.program);
        EXPECT_EQ(command.arguments, row.arguments);
    }
}

TEST_F(ShortcutTest, ReadsATargetBackIntoABufferLargeEnough)
{
    WriteHostFile(u"\\Links\\music.lnk", "5#Music");
    WriteHostFile(u"\\Links\\text.lnk", "no shortcut");
    // "Music" needs 5 characters and a terminator, so 6 is just enough and 5 is refused below. The
    // buffer starts full of x, so the terminator must come from the call.
    WCHAR target[6] = {u'x', u'x', u'x', u'x', u'x', u'x'};
    ASSERT_TRUE(SHGetShortcutTarget(u"\\Links\\music.lnk", target, 6));
    EXPECT_EQ(std::u16string(target), u"Music");

    struct Case {
        const WCHAR* path;
        int size;
        DWORD error;
    };
    for (const Case& each : {Case{u"\\Links\\music.lnk", 5, ERROR_INSUFFICIENT_BUFFER},
                             Case{u"\\Links\\text.lnk", 6, ERROR_BAD_FORMAT},
                             Case{u"\\Links\\none.lnk", 6, ERROR_FILE_NOT_FOUND}}) {
        // Reset for each case, so that the error of the case before cannot pass for this one's.
        SetLastError(0);
        EXPECT_FALSE(SHGetShortcutTarget(each.path, target, each.size));
        EXPECT_EQ(GetLastError(), each.error);
    }
}

} // namespace
