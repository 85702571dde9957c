/*
 * Rewrites ICU's date and time patterns as platform pictures and fetches AM and PM markers and
 * calendar names. A pattern is read from an ICU format made for a Gregorian copy of the locale,
 * then split into tokens, of which fields are translated or dropped and literals are kept.
 * FormatPicture does the parsing, told by a set of letters which characters are fields. No state
 * is kept between calls.
 */
#include "platform/locale/pictures.h"

#include "platform/base/errors.h"
#include "platform/locale/FormatPicture.h"
#include "platform/locale/nls.h"

#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace platform {

namespace {

// Every ASCII letter counts as a field when an ICU pattern is parsed, so a field with no platform
// counterpart is recognised and dropped instead of passing as literal text.
constexpr std::u16string_view kPatternLetters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// ICU's English times separate the marker with it; the device's pictures use
// a plain space.
constexpr char16_t kNarrowNoBreakSpace = u'\u202F';

// Without the keyword, a locale that defaults to another calendar, such as Thai with the Buddhist
// one, would give that calendar's pattern. If the keyword cannot be set, the locale is used
// unchanged.
icu::Locale Gregorian(const icu::Locale& locale)
{
    icu::Locale gregorian(locale);
    UErrorCode status = U_ZERO_ERROR;
    gregorian.setKeywordValue("calendar", "gregorian", status);
    return U_SUCCESS(status) ? gregorian : locale;
}

std::optional<PictureToken> Field(char16_t letter, int count)
{
    return PictureToken{.letter = letter, .count = count, .text = {}};
}

// The platform's field for one of ICU's, none where the platform has no such
// field.
std::optional<PictureToken> Translate(const PictureToken& field)
{
    const int count = field.count;
    switch (field.letter) {
    case u'h':
    case u'K':
        // ICU's K counts hours from 0 to 11 and k from 1 to 24. Pictures have just h and H, so
        // each joins the letter of its own 12-hour or 24-hour clock.
        return Field(u'h', std::min(count, 2));
    case u'H':
    case u'k':
        return Field(u'H', std::min(count, 2));
    case u'm':
    case u's':
        return Field(field.letter, std::min(count, 2));
    case u'a':
    case u'b':
    case u'B':
        return Field(u't', 2);
    case u'd':
        return Field(u'd', std::min(count, 2));
    case u'E':
        // One to three E's all mean the abbreviated weekday in ICU, so they become ddd and four or
        // more become dddd; d and dd stay the day of the month.
        return Field(u'd', count >= 4 ? 4 : 3);
    case u'c':
    case u'e':
        // One or two of these are the weekday's number, which pictures lack.
        if (count < 3)
            return std::nullopt;
        return Field(u'd', count >= 4 ? 4 : 3);
    case u'M':
    case u'L':
        // Five is the narrow name; the abbreviation is the nearest.
        return Field(u'M', count == 5 ? 3 : std::min(count, 4));
    case u'y':
    case u'Y':
    case u'u':
        // The count is ignored, so y, yy and yyyy all become yyyy.
        return Field(u'y', 4);
    case u'G':
        return Field(u'g', 2);
    default:
        return std::nullopt;
    }
}

// For example "h:mm:ss a" becomes "h:mm:ss tt", and "EEEE, MMMM d, y" becomes "dddd, MMMM d,
// yyyy".
std::u16string ToPicture(std::u16string_view pattern)
{
    FormatPicture source(pattern, kPatternLetters);
    // This has to come before the loop, which dereferences the result of Translate without a test.
    source.Drop([](const PictureToken& field) { return !Translate(field); });
    FormatPicture picture;
    for (const PictureToken& token : source.tokens()) {
        if (token.isField()) {
            picture.Append(*Translate(token));
        } else {
            std::u16string text = token.text;
            std::ranges::replace(text, kNarrowNoBreakSpace, u' ');
            picture.Append({.text = std::move(text)});
        }
    }
    return picture.ToString();
}

std::unique_ptr<icu::DateFormat> CreateFormat(const icu::Locale& locale, LocalePicture which)
{
    switch (which) {
    case LocalePicture::Time:
        return std::unique_ptr<icu::DateFormat>(
            icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, locale));
    case LocalePicture::ShortDate:
        return std::unique_ptr<icu::DateFormat>(
            icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
    case LocalePicture::LongDate:
        return std::unique_ptr<icu::DateFormat>(
            icu::DateFormat::createDateInstance(icu::DateFormat::kFull, locale));
    }
    return nullptr;
}

} // namespace

DWORD GetLocalePicture(const icu::Locale& locale, LocalePicture which, std::u16string& picture)
{
    const std::unique_ptr<icu::DateFormat> format = CreateFormat(Gregorian(locale), which);
    const auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(format.get());
    // The cast gives null both when ICU made no format and when the format is not pattern-based;
    // picture is then left as it was.
    if (!simple)
        return ERROR_INVALID_PARAMETER;
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    picture = ToPicture(FromIcu(pattern));
    return NO_ERROR;
}

std::u16string PictureSeparator(std::u16string_view picture, std::u16string_view letters,
                                std::u16string_view fallback)
{
    const FormatPicture parsed(picture, letters);
    const std::vector<PictureToken>& tokens = parsed.tokens();
    const auto first = std::ranges::find_if(tokens, &PictureToken::isField);
    // A field, a literal and one more token are needed: "M/d/yyyy" gives "/", while "ddMM" or a
    // single field gives the fallback. Literal text ahead of the first field is passed over.
    if (first == tokens.end() || first + 1 == tokens.end() || first + 2 == tokens.end() ||
        (first + 1)->isField())
        return std::u16string(fallback);
    return (first + 1)->text;
}

DWORD LoadCalendarSymbols(const icu::Locale& locale, std::unique_ptr<icu::DateFormatSymbols>& symbols)
{
    UErrorCode status = U_ZERO_ERROR;
    symbols = std::make_unique<icu::DateFormatSymbols>(locale, "gregorian", status);
    // ICU reports falling back to a parent or root locale as a warning, which counts as success
    // here.
    return U_SUCCESS(status) ? NO_ERROR : ERROR_INVALID_PARAMETER;
}

DWORD GetTimeMarker(const icu::Locale& locale, int hour, std::u16string& marker)
{
    std::unique_ptr<icu::DateFormatSymbols> symbols;
    if (const DWORD error = LoadCalendarSymbols(locale, symbols))
        return error;
    int32_t count = 0;
    const icu::UnicodeString* markers = symbols->getAmPmStrings(count);
    const int index = hour < 12 ? 0 : 1;
    // The strings belong to symbols, which ends with this function, so the marker is copied out.
    // Hour 11 takes index 0 and hour 12 index 1; a missing string gives an empty marker, not an
    // error.
    marker = markers && index < count ? FromIcu(markers[index]) : std::u16string();
    return NO_ERROR;
}

} // namespace platform
