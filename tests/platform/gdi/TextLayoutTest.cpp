#include "platform/gdi/TextLayout.h"

#include "platform/base/wstring.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/text.h"

#include <gtest/gtest.h>

#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::TextLayout;
using platform::TextLine;

constexpr int kUnit = 10;

// Every character ten pixels wide, so that the expected lines read plainly.
class EvenAdvances : public platform::GlyphAdvances {
public:
    int Advance(char32_t) const override { return kUnit; }
};

std::vector<std::u16string> Texts(const std::vector<TextLine>& lines)
{
    std::vector<std::u16string> texts;
    for (const auto& line : lines)
        texts.push_back(line.text);
    return texts;
}

std::string Show(const std::vector<std::u16string>& texts)
{
    std::string shown;
    for (const auto& text : texts)
        shown += "[" + platform::ToUtf8(text) + "]";
    return shown;
}

std::vector<std::u16string> Words(std::u16string_view text)
{
    std::vector<std::u16string> words;
    std::u16string word;
    for (const char16_t c : text) {
        if (c == u' ' || c == u'\n') {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

} // namespace

TEST(TextLayoutTest, LinesBreakAsTheFormatAsks)
{
    const struct {
        const char* name;
        std::u16string_view text;
        UINT format;
        int width;
        std::vector<std::u16string> lines;
    } cases[] = {
        {.name = "every kind of line break",
         .text = u"one\r\ntwo\rthree\nfour",
         .format = DT_LEFT,
         .width = 1000,
         .lines = {u"one", u"two", u"three", u"four"}},
        {.name = "a break at the end ends the last line",
         .text = u"one\r\n",
         .format = DT_LEFT,
         .width = 1000,
         .lines = {u"one"}},
        {.name = "empty lines stay",
         .text = u"a\n\nb",
         .format = DT_LEFT,
         .width = 1000,
         .lines = {u"a", u"", u"b"}},
        {.name = "no text is no line", .text = u"", .format = DT_LEFT, .width = 1000, .lines = {}},
        {.name = "single line keeps the breaks as characters",
         .text = u"a\r\nb",
         .format = DT_SINGLELINE | DT_WORDBREAK,
         .width = 10,
         .lines = {u"a\r\nb"}},
        {.name = "without word breaks a long line stays whole",
         .text = u"the quick brown fox",
         .format = DT_LEFT,
         .width = 50,
         .lines = {u"the quick brown fox"}},
        {.name = "wrapping breaks at spaces",
         .text = u"the quick brown fox",
         .format = DT_WORDBREAK,
         .width = 100,
         .lines = {u"the quick", u"brown fox"}},
        {.name = "a word that ends on the edge fits",
         .text = u"abcde fgh",
         .format = DT_WORDBREAK,
         .width = 50,
         .lines = {u"abcde", u"fgh"}},
        {.name = "the spaces at a break are swallowed",
         .text = u"aaaa     bbbb",
         .format = DT_WORDBREAK,
         .width = 60,
         .lines = {u"aaaa", u"bbbb"}},
        {.name = "a word longer than the line is broken where it stops fitting",
         .text = u"ab cdefghijkl",
         .format = DT_WORDBREAK,
         .width = 50,
         .lines = {u"ab", u"cdefg", u"hijkl"}},
        {.name = "a line narrower than a character still takes one",
         .text = u"abc",
         .format = DT_WORDBREAK,
         .width = 5,
         .lines = {u"a", u"b", u"c"}},
        {.name = "wrapping works paragraph by paragraph",
         .text = u"aa bb\ncc dd",
         .format = DT_WORDBREAK,
         .width = 30,
         .lines = {u"aa", u"bb", u"cc", u"dd"}},
        {.name = "prefixes are taken out",
         .text = u"&File && &Edit&",
         .format = DT_LEFT,
         .width = 1000,
         .lines = {u"File & Edit"}},
        {.name = "no prefix keeps ampersands",
         .text = u"&File && more",
         .format = DT_NOPREFIX,
         .width = 1000,
         .lines = {u"&File && more"}},
        {.name = "end ellipsis cuts characters",
         .text = u"one two three",
         .format = DT_END_ELLIPSIS,
         .width = 120,
         .lines = {u"one two t..."}},
        {.name = "word ellipsis cuts whole words",
         .text = u"one two three",
         .format = DT_WORD_ELLIPSIS,
         .width = 120,
         .lines = {u"one two..."}},
        {.name = "word ellipsis cuts characters of a first word that does not fit",
         .text = u"abcdefghij klm",
         .format = DT_WORD_ELLIPSIS,
         .width = 60,
         .lines = {u"abc..."}},
        {.name = "a line that fits keeps its end",
         .text = u"abcdef",
         .format = DT_END_ELLIPSIS,
         .width = 60,
         .lines = {u"abcdef"}},
        {.name = "the ellipsis itself shrinks in a tiny rectangle",
         .text = u"abcdef",
         .format = DT_END_ELLIPSIS,
         .width = 25,
         .lines = {u".."}},
        {.name = "every line that does not fit gets its ellipsis",
         .text = u"abcdefgh\nab\nabcdefgh",
         .format = DT_END_ELLIPSIS,
         .width = 60,
         .lines = {u"abc...", u"ab", u"abc..."}},
        {.name = "wrapping with an ellipsis shortens a long word instead of breaking it",
         .text = u"a verylongword b",
         .format = DT_WORDBREAK | DT_END_ELLIPSIS,
         .width = 60,
         .lines = {u"a", u"ver...", u"b"}},
    };
    const EvenAdvances advances;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = TextLayout(advances, c.format, 8 * kUnit).Lines(c.text, c.width);
        EXPECT_EQ(Texts(lines), c.lines) << Show(Texts(lines));
        for (const auto& line : lines) {
            EXPECT_EQ(line.advances.size(), line.text.size());
            EXPECT_EQ(line.width, std::accumulate(line.advances.begin(), line.advances.end(), 0));
        }
    }
}

TEST(TextLayoutTest, PrefixedCharactersAreUnderlinedOnTheirLine)
{
    const struct {
        const char* name;
        std::u16string_view text;
        UINT format;
        std::vector<std::vector<size_t>> underlined;
    } cases[] = {
        {.name = "one per word", .text = u"&File &Edit", .format = DT_LEFT, .underlined = {{0, 5}}},
        {.name = "a doubled ampersand underlines nothing",
         .text = u"a&&b",
         .format = DT_LEFT,
         .underlined = {{}}},
        {.name = "counted from each line's start",
         .text = u"&abcd e&fgh",
         .format = DT_WORDBREAK,
         .underlined = {{0}, {1}}},
        {.name = "none without prefixes", .text = u"&ab", .format = DT_NOPREFIX, .underlined = {{}}},
        {.name = "none inside the ellipsis",
         .text = u"abcd&efgh",
         .format = DT_END_ELLIPSIS,
         .underlined = {{}}},
    };
    const EvenAdvances advances;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = TextLayout(advances, c.format, 8 * kUnit).Lines(c.text, 60);
        ASSERT_EQ(lines.size(), c.underlined.size()) << Show(Texts(lines));
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].underlined, c.underlined[i]) << "line " << i;
    }
}

TEST(TextLayoutTest, TabsMoveToTheNextStopOnlyWhenExpanded)
{
    const EvenAdvances advances;
    const auto expanded = TextLayout(advances, DT_EXPANDTABS, 80).Lines(u"a\tbcdefghij\tk", 1000);
    ASSERT_EQ(expanded.size(), 1u);
    EXPECT_EQ(expanded[0].advances, (std::vector<int>{10, 70, 10, 10, 10, 10, 10, 10, 10, 10, 10, 70, 10}));
    EXPECT_EQ(expanded[0].width, 250);

    const auto plain = TextLayout(advances, DT_LEFT, 80).Lines(u"a\tb", 1000);
    EXPECT_EQ(plain[0].width, 30);
}

TEST(TextLayoutTest, SurrogatePairsStayWhole)
{
    const EvenAdvances advances;
    const std::u16string text = u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600";
    const auto wrapped = TextLayout(advances, DT_WORDBREAK, 80).Lines(text, 25);
    ASSERT_EQ(wrapped.size(), 3u);
    EXPECT_EQ(wrapped[0].text, u"\U0001F600\U0001F600");
    EXPECT_EQ(wrapped[0].advances, (std::vector<int>{10, 0, 10, 0}));

    const auto shortened = TextLayout(advances, DT_END_ELLIPSIS, 80).Lines(text, 35);
    ASSERT_EQ(shortened.size(), 1u);
    EXPECT_EQ(shortened[0].text, u"...");
    const auto longer = TextLayout(advances, DT_END_ELLIPSIS, 80).Lines(text, 45);
    EXPECT_EQ(longer[0].text, u"\U0001F600...");
}

TEST(TextLayoutTest, WrappedLinesFitAndKeepEveryWordInOrder)
{
    const auto font = platform::FontEngine::Instance().Resolve(platform::FontEngine::SystemFont(96), 96);
    ASSERT_NE(font, nullptr);
    const std::u16string text = u"Your voicemail box is almost full. Delete some messages so that callers "
                                u"can still leave new ones; the box keeps at most forty messages.";
    for (const int width : {90, 120, 200, 480}) {
        SCOPED_TRACE(::testing::Message() << "width " << width);
        const auto lines = TextLayout(*font, DT_WORDBREAK, 0).Lines(text, width);
        std::u16string joined;
        for (const auto& line : lines) {
            EXPECT_LE(line.width, width) << platform::ToUtf8(line.text);
            EXPECT_EQ(line.width, font->Width(line.text));
            joined += line.text + u" ";
        }
        EXPECT_EQ(Words(joined), Words(text));
        EXPECT_GT(lines.size(), size_t(font->Width(text) / width));
    }
}

TEST(TextLayoutTest, ShortenedLinesFitTheirRectangle)
{
    const auto font = platform::FontEngine::Instance().Resolve(platform::FontEngine::SystemFont(96), 96);
    ASSERT_NE(font, nullptr);
    const std::u16string text = u"Anna-Maria Westerberg-Lindqvist (mobile)";
    for (const UINT format : {DT_END_ELLIPSIS, DT_WORD_ELLIPSIS}) {
        for (int width = font->Width(u"...") + 1; width < font->Width(text); width += 7) {
            SCOPED_TRACE(::testing::Message() << "format " << format << " width " << width);
            const auto lines = TextLayout(*font, format | DT_SINGLELINE, 0).Lines(text, width);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_LE(lines[0].width, width);
            EXPECT_TRUE(lines[0].text.ends_with(u"...")) << platform::ToUtf8(lines[0].text);
            const std::u16string kept = lines[0].text.substr(0, lines[0].text.size() - 3);
            EXPECT_TRUE(text.starts_with(kept)) << platform::ToUtf8(lines[0].text);
        }
    }
}
