/*
 * Splits a format picture into field and literal tokens, removes fields from it and writes it
 * back. The constructor reads the text once and passes each piece to Append, which merges
 * neighbouring literals. Drop relies on that merging to find the one separator that goes with a
 * field, and ToString puts back the quoting that ReadQuoted resolved.
 */
#include "platform/locale/FormatPicture.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

constexpr char16_t kQuote = u'\'';

// Reads a quoted run that starts at text[at], a quote, into literal; gives
// where reading goes on.
size_t ReadQuoted(std::u16string_view text, size_t at, std::u16string& literal)
{
    // A quote right after the opening one stands for a literal quote, not for an empty run.
    if (at + 1 < text.size() && text[at + 1] == kQuote) {
        literal += kQuote;
        return at + 2;
    }
    for (size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] != kQuote) {
            literal += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == kQuote) {
            literal += kQuote;
            ++i;
        } else {
            return i + 1;
        }
    }
    // An unclosed quote runs to the end.
    return text.size();
}

std::u16string Quoted(std::u16string_view text)
{
    // Quotes go round the text only if it holds letters, but a quote inside is doubled either way:
    // o'clock becomes 'o''clock', and a lone quote becomes ''.
    const bool hasLetters = std::ranges::any_of(text, [](char16_t c) { return u_isalpha(c); });
    std::u16string quoted;
    if (hasLetters)
        quoted += kQuote;
    for (const char16_t c : text) {
        quoted += c;
        if (c == kQuote)
            quoted += kQuote;
    }
    if (hasLetters)
        quoted += kQuote;
    return quoted;
}

} // namespace

FormatPicture::FormatPicture(std::u16string_view text, std::u16string_view letters)
{
    for (size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        if (c == kQuote) {
            std::u16string literal;
            i = ReadQuoted(text, i, literal);
            Append({.text = std::move(literal)});
        } else if (letters.find(c) != std::u16string_view::npos) {
            // A run that reaches the end of the picture gives npos, which min cuts back to the
            // size.
            const size_t end = std::min(text.find_first_not_of(c, i), text.size());
            Append({.letter = c, .count = int(end - i), .text = {}});
            i = end;
        } else {
            Append({.text = std::u16string(1, c)});
            ++i;
        }
    }
}

bool FormatPicture::Has(char16_t letter) const
{
    return std::ranges::any_of(tokens_, [&](const PictureToken& token) { return token.letter == letter; });
}

void FormatPicture::Append(PictureToken token)
{
    // A single quote as the last character of a picture yields an empty literal, which is not
    // stored.
    if (!token.isField() && token.text.empty())
        return;
    if (!token.isField() && !tokens_.empty() && !tokens_.back().isField())
        tokens_.back().text += token.text;
    else
        tokens_.push_back(std::move(token));
}

void FormatPicture::Drop(const std::function<bool(const PictureToken&)>& drop)
{
    // Dropping s from h:mm:ss tt takes the second colon with it and leaves h:mm tt. Dropping t
    // from tt h:mm finds no field before it, so the space that follows goes instead.
    std::vector<PictureToken> kept;
    bool dropNextLiteral = false;
    for (PictureToken& token : tokens_) {
        if (!token.isField()) {
            if (!std::exchange(dropNextLiteral, false))
                kept.push_back(std::move(token));
        } else if (!drop(token)) {
            // A kept field ends the wait for a literal, so the text after this field stays.
            dropNextLiteral = false;
            kept.push_back(std::move(token));
        } else if (kept.size() >= 2 && !kept.back().isField()) {
            // Literal text never follows literal text, so a field is before it.
            kept.pop_back();
        } else if (kept.empty() || !kept.back().isField()) {
            dropNextLiteral = true;
        }
    }
    tokens_ = std::move(kept);
}

std::u16string FormatPicture::ToString() const
{
    std::u16string text;
    for (const PictureToken& token : tokens_)
        text += token.isField() ? std::u16string(size_t(token.count), token.letter) : Quoted(token.text);
    return text;
}

} // namespace platform
