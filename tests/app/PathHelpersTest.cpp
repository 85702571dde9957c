#include "app/PathHelpers.h"
#include "app/TokenList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(PathHelpers, SplitsPathsAtTheirLastSeparator)
{
    struct Case {
        const char* name;
        std::u16string path;
        std::u16string parent, fileName, extension, withoutExtension;
    };
    const Case cases[] = {
        {.name = "plain file",
         .path = u"\\Program Files\\Tolvar\\skin.qlt",
         .parent = u"\\Program Files\\Tolvar",
         .fileName = u"skin.qlt",
         .extension = u"qlt",
         .withoutExtension = u"\\Program Files\\Tolvar\\skin"},
        {.name = "dot in the folder only",
         .path = u"\\my.folder\\readme",
         .parent = u"\\my.folder",
         .fileName = u"readme",
         .extension = u"",
         .withoutExtension = u"\\my.folder\\readme"},
        {.name = "two dots in the name",
         .path = u"\\a\\archive.tar.gz",
         .parent = u"\\a",
         .fileName = u"archive.tar.gz",
         .extension = u"gz",
         .withoutExtension = u"\\a\\archive.tar"},
        {.name = "bare file name",
         .path = u"name.txt",
         .parent = u"",
         .fileName = u"name.txt",
         .extension = u"txt",
         .withoutExtension = u"name"},
        {.name = "forward slashes",
         .path = u"/Storage Card/Media/tone.wav",
         .parent = u"\\Storage Card\\Media",
         .fileName = u"tone.wav",
         .extension = u"wav",
         .withoutExtension = u"\\Storage Card\\Media\\tone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetParentFolder(c.path), c.parent);
        EXPECT_EQ(GetFileNameFromPath(c.path), c.fileName);
        EXPECT_EQ(GetFileExtension(c.path), c.extension);
        EXPECT_EQ(RemoveFileExtension(c.path), c.withoutExtension);
    }
}

TEST(PathHelpers, SplitsCommandLinesIntoProgramAndArguments)
{
    struct Case {
        const char* name;
        std::u16string line;
        std::u16string program, arguments;
    };
    const Case cases[] = {
        {.name = "quoted program, two blanks",
         .line = u"\"\\Program Files\\Tolvar\\Tolvar.exe\"  -m",
         .program = u"\"\\Program Files\\Tolvar\\Tolvar.exe\"",
         .arguments = u"-m"},
        {.name = "plain program",
         .line = u"  notes.exe \\a.pwi x",
         .program = u"notes.exe",
         .arguments = u"\\a.pwi x"},
        {.name = "program alone", .line = u"tmail.exe", .program = u"tmail.exe", .arguments = u""},
        {.name = "trailing blanks only", .line = u"tmail.exe   ", .program = u"tmail.exe", .arguments = u""},
        {.name = "unclosed quotation", .line = u"\"a b -x", .program = u"\"a b -x", .arguments = u""},
        {.name = "blank line", .line = u"   ", .program = u"   ", .arguments = u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string program = u"sentinel", arguments = u"sentinel";
        SplitCommandLine(c.line, program, arguments);
        EXPECT_EQ(program, c.program);
        EXPECT_EQ(arguments, c.arguments);
    }
}

TEST(TokenList, KeepsOnlyTheNonEmptyRunsBetweenDelimiters)
{
    TokenList tokens;
    tokens.Split(u"|a||b|", u"|");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(std::u16string(tokens[0]), u"a");
    EXPECT_EQ(std::u16string(tokens[1]), u"b");

    tokens.Split(u"", u"|");
    EXPECT_TRUE(tokens.empty());

    tokens.Split(u"title|text, more|link", u"|,");
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(std::u16string(tokens[1]), u"text");
    EXPECT_EQ(std::u16string(tokens[2]), u" more");
}

TEST(TokenList, ListsSplitSideBySideDoNotShareState)
{
    TokenList first, second;
    first.Split(u"a b c", u" ");
    second.Split(u"x,y", u",");
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(second.size(), 2u);
    EXPECT_EQ(std::u16string(first[2]), u"c");
    EXPECT_EQ(std::u16string(second[1]), u"y");
}

TEST(TokenList, ACopyOrAMoveReadsItsOwnTextOnceTheOriginalChangesOrIsGone)
{
    const auto tokensOf = [](const TokenList& list) {
        std::vector<std::u16string> tokens;
        for (size_t i = 0; i < list.size(); ++i)
            tokens.emplace_back(list[i]);
        return tokens;
    };
    // A text long enough to live on the heap, and one short enough to live
    // inside the string object, which a move copies elsewhere.
    const struct {
        const char* name;
        std::u16string text;
        std::vector<std::u16string> tokens;
    } cases[] = {
        {.name = "long",
         .text = u"first token|second token|third",
         .tokens = {u"first token", u"second token", u"third"}},
        {.name = "short", .text = u"a|b", .tokens = {u"a", u"b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto original = std::make_unique<TokenList>();
        original->Split(c.text, u"|");
        auto copy = std::make_unique<TokenList>(*original);
        original->Split(std::u16string(c.text.size(), u'x'), u"|");
        EXPECT_EQ(tokensOf(*copy), c.tokens);
        original.reset();
        EXPECT_EQ(tokensOf(*copy), c.tokens);

        const TokenList moved = std::move(*copy);
        copy.reset();
        EXPECT_EQ(tokensOf(moved), c.tokens);
    }
}
