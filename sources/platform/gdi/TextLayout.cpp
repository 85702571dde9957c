#include "platform/gdi/TextLayout.h"

#include "platform/gdi/text.h"

#include <algorithm>
#include <numeric>

namespace platform {

namespace {

constexpr std::u16string_view kEllipsis = u"...";

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

TextLayout::TextLayout(const GlyphAdvances& advances, UINT format, int tabWidth)
    : advances_(advances), format_(format), tabWidth_(tabWidth)
{
}

std::vector<TextLine> TextLayout::Lines(std::u16string_view text, int maxWidth) const
{
    const Marked marked = TakePrefixes(text);
    const bool wrap = (format_ & DT_WORDBREAK) && !(format_ & DT_SINGLELINE);
    const bool shorten = format_ & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS);
    std::vector<TextLine> lines;
    for (const Range& paragraph : Paragraphs(marked.text)) {
        const std::vector<Range> ranges =
            wrap ? Wrap(marked.text, paragraph, maxWidth) : std::vector<Range>{paragraph};
        for (const Range& range : ranges) {
            TextLine line = MakeLine(marked, range);
            if (shorten && line.width > maxWidth)
                Shorten(line, maxWidth);
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

TextLayout::Marked TextLayout::TakePrefixes(std::u16string_view text) const
{
    Marked marked;
    if (format_ & DT_NOPREFIX) {
        marked.text = text;
        marked.marks.assign(text.size(), false);
        return marked;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            marked.text += text[i];
            marked.marks.push_back(false);
            continue;
        }
        // A prefix at the very end marks nothing and is dropped.
        if (++i == text.size())
            break;
        marked.text += text[i];
        marked.marks.push_back(text[i] != u'&');
    }
    return marked;
}

std::vector<TextLayout::Range> TextLayout::Paragraphs(std::u16string_view text) const
{
    if (format_ & DT_SINGLELINE)
        return text.empty() ? std::vector<Range>{} : std::vector<Range>{{0, text.size()}};
    // A break at the very end ends the last line rather than starting another.
    std::vector<Range> paragraphs;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        paragraphs.emplace_back(start, i);
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        paragraphs.emplace_back(start, text.size());
    return paragraphs;
}

std::vector<TextLayout::Range> TextLayout::Wrap(std::u16string_view text, Range paragraph, int maxWidth) const
{
    const auto [begin, end] = paragraph;
    const std::u16string_view part = text.substr(0, end);
    // With an ellipsis to shorten it, a word too long for a line keeps the
    // line to itself whole instead of being broken.
    const bool keepWords = format_ & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS);
    std::vector<Range> lines;
    size_t start = begin;
    do {
        int x = 0;
        size_t i = start;
        size_t lineEnd = 0;
        size_t nextStart = 0;
        bool overflow = false;
        while (i < end) {
            if (text[i] == u' ') {
                // Spaces may run past the edge: the break swallows them.
                const size_t spaces = i;
                for (; i < end && text[i] == u' '; ++i)
                    x += AdvanceAt(x, U' ');
                if (spaces > start) {
                    lineEnd = spaces;
                    nextStart = i;
                }
                continue;
            }
            size_t next = i;
            const int advance = AdvanceAt(x, NextCodePoint(part, next));
            if (x + advance > maxWidth && i > start) {
                overflow = true;
                break;
            }
            x += advance;
            i = next;
        }
        if (!overflow) {
            lines.emplace_back(start, end);
            break;
        }
        if (lineEnd > start) {
            lines.emplace_back(start, lineEnd);
            start = nextStart;
        } else if (keepWords) {
            size_t wordEnd = i;
            while (wordEnd < end && text[wordEnd] != u' ')
                ++wordEnd;
            lines.emplace_back(start, wordEnd);
            for (start = wordEnd; start < end && text[start] == u' ';)
                ++start;
        } else {
            lines.emplace_back(start, i);
            start = i;
        }
    } while (start < end);
    return lines;
}

TextLine TextLayout::MakeLine(const Marked& marked, Range range) const
{
    TextLine line;
    line.text = marked.text.substr(range.first, range.second - range.first);
    for (size_t i = range.first; i < range.second; ++i)
        if (marked.marks[i])
            line.underlined.push_back(i - range.first);
    line.advances = LineAdvances(line.text);
    line.width = std::accumulate(line.advances.begin(), line.advances.end(), 0);
    return line;
}

void TextLayout::Shorten(TextLine& line, int maxWidth) const
{
    std::u16string ellipsis(kEllipsis);
    while (!ellipsis.empty() && advances_.Width(ellipsis) > maxWidth)
        ellipsis.pop_back();
    const int room = maxWidth - advances_.Width(ellipsis);

    // A surrogate pair's second unit adds nothing and never splits from the first.
    size_t keep = 0;
    for (int x = 0; keep < line.text.size(); ++keep) {
        if (!IsLowSurrogate(line.text[keep]) && x + line.advances[keep] > room)
            break;
        x += line.advances[keep];
    }
    if ((format_ & DT_WORD_ELLIPSIS) && keep < line.text.size()) {
        // Back to the end of the last word that fits whole, when there is one.
        size_t wordEnd = keep;
        while (wordEnd > 0 && line.text[wordEnd] != u' ')
            --wordEnd;
        if (wordEnd > 0)
            keep = wordEnd;
    }
    while (keep > 0 && line.text[keep - 1] == u' ')
        --keep;

    line.text.resize(keep);
    line.text += ellipsis;
    std::erase_if(line.underlined, [keep](size_t unit) { return unit >= keep; });
    line.advances.resize(keep);
    for (const int advance : advances_.UnitAdvances(ellipsis))
        line.advances.push_back(advance);
    line.width = std::accumulate(line.advances.begin(), line.advances.end(), 0);
}

int TextLayout::AdvanceAt(int x, char32_t c) const
{
    if (c == U'\t' && (format_ & DT_EXPANDTABS) && tabWidth_ > 0)
        return (x / tabWidth_ + 1) * tabWidth_ - x;
    return advances_.Advance(c);
}

std::vector<int> TextLayout::LineAdvances(std::u16string_view line) const
{
    std::vector<int> advances(line.size(), 0);
    int x = 0;
    for (size_t i = 0; i < line.size();) {
        const size_t start = i;
        advances[start] = AdvanceAt(x, NextCodePoint(line, i));
        x += advances[start];
    }
    return advances;
}

} // namespace platform
