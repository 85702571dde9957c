/*
 * Answers questions about a locale, such as its names, separators, pictures and code page, with a
 * text value. GetLocaleInfoW checks the buffer, resolves the locale and copies the result out;
 * LocaleInfo picks the source of the value by type. Some values come straight from ICU, while the
 * time and date separators and the clock kind are read out of the locale's own pictures. That way
 * they agree with the pictures this code hands out.
 */
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/locale/FormatPicture.h"
#include "platform/locale/locale.h"
#include "platform/locale/nls.h"
#include "platform/locale/pictures.h"

#include <unicode/dcfmtsym.h>

#include <cstdio>
#include <string>

using platform::FromIcu;
using platform::LocalePicture;
using platform::NlsLocale;

namespace {

std::u16string Hex4(unsigned value)
{
    // The mask keeps the value to four digits, which with the terminator fit the buffer: 0x409
    // gives 0409.
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04x", value & 0xFFFF);
    return platform::ToUtf16(digits);
}

// Two letters of the language and the initial of the region, as the
// platform's abbreviations mostly are ("ENU"); a locale without a region takes
// ICU's three-letter language code.
std::u16string AbbreviatedLanguage(const icu::Locale& locale)
{
    const std::string language = locale.getLanguage();
    // French in France, fr and FR, gives FRF. A three-letter language code is cut to two letters
    // when there is a region, so fil with PH gives FIP.
    const std::string country = locale.getCountry();
    const std::string abbreviation = country.empty() ? std::string(locale.getISO3Language())
                                                     : language.substr(0, 2) + country.substr(0, 1);
    return platform::ToUpper(platform::ToUtf16(abbreviation));
}

DWORD Symbol(const icu::Locale& locale, icu::DecimalFormatSymbols::ENumberFormatSymbol which,
             std::u16string& value)
{
    UErrorCode status = U_ZERO_ERROR;
    // The symbols object lives only for this call, so the symbol is converted to a string of its
    // own before returning. On failure value is left as it was.
    const icu::DecimalFormatSymbols symbols(locale, status);
    if (U_FAILURE(status))
        return ERROR_INVALID_PARAMETER;
    value = FromIcu(symbols.getSymbol(which));
    return NO_ERROR;
}

DWORD Separator(const icu::Locale& locale, LocalePicture which, std::u16string& value)
{
    std::u16string picture;
    if (const DWORD error = platform::GetLocalePicture(locale, which, picture))
        return error;
    // The letters passed must be those of the picture's kind, since they tell the fields from the
    // text between them.
    value = which == LocalePicture::Time ? platform::PictureSeparator(picture, platform::kTimeLetters, u":")
                                         : platform::PictureSeparator(picture, platform::kDateLetters, u"/");
    return NO_ERROR;
}

DWORD TimeFormatKind(const icu::Locale& locale, std::u16string& value)
{
    std::u16string picture;
    if (const DWORD error = platform::GetLocalePicture(locale, LocalePicture::Time, picture))
        return error;
    // A picture with an H field means a 24-hour clock: HH:mm gives 1 and h:mm tt gives 0. The
    // picture is parsed rather than searched, so an H inside quoted text does not count.
    value = platform::FormatPicture(picture, platform::kTimeLetters).Has(u'H') ? u"1" : u"0";
    return NO_ERROR;
}

DWORD LocaleInfo(const NlsLocale& resolved, LCTYPE type, std::u16string& value)
{
    const icu::Locale& locale = resolved.locale;
    // Storage for ICU's display names: each of those calls fills it and returns a reference to it,
    // which FromIcu then converts.
    icu::UnicodeString name;
    switch (type) {
    // Taken from the resolved LCID, so a caller who passes a default locale gets the language
    // behind it.
    case LOCALE_ILANGUAGE:
        value = Hex4(platform::LanguageOf(resolved.lcid));
        return NO_ERROR;
    // The three kinds of language name differ in the language they are written in: the device's UI
    // language here, then English, then the locale's own. Only this one asks for the whole
    // locale's name; the other two name the language alone.
    case LOCALE_SLANGUAGE:
        value = FromIcu(locale.getDisplayName(platform::UiLocale(), name));
        return NO_ERROR;
    case LOCALE_SENGLANGUAGE:
        value = FromIcu(locale.getDisplayLanguage(icu::Locale::getEnglish(), name));
        return NO_ERROR;
    case LOCALE_SNATIVELANGNAME:
        value = FromIcu(locale.getDisplayLanguage(locale, name));
        return NO_ERROR;
    case LOCALE_SCOUNTRY:
        value = FromIcu(locale.getDisplayCountry(platform::UiLocale(), name));
        return NO_ERROR;
    case LOCALE_SENGCOUNTRY:
        value = FromIcu(locale.getDisplayCountry(icu::Locale::getEnglish(), name));
        return NO_ERROR;
    case LOCALE_SABBREVLANGNAME:
        value = AbbreviatedLanguage(locale);
        return NO_ERROR;
    case LOCALE_SDECIMAL:
        return Symbol(locale, icu::DecimalFormatSymbols::kDecimalSeparatorSymbol, value);
    case LOCALE_STHOUSAND:
        return Symbol(locale, icu::DecimalFormatSymbols::kGroupingSeparatorSymbol, value);
    case LOCALE_SDATE:
        return Separator(locale, LocalePicture::ShortDate, value);
    case LOCALE_STIME:
        return Separator(locale, LocalePicture::Time, value);
    case LOCALE_STIMEFORMAT:
        return platform::GetLocalePicture(locale, LocalePicture::Time, value);
    case LOCALE_SSHORTDATE:
        return platform::GetLocalePicture(locale, LocalePicture::ShortDate, value);
    case LOCALE_SLONGDATE:
        return platform::GetLocalePicture(locale, LocalePicture::LongDate, value);
    case LOCALE_ITIME:
        return TimeFormatKind(locale, value);
    // The hours 0 and 12 stand for the two halves of the day. Time formatting gets its marker from
    // the same function, with the actual hour.
    case LOCALE_S1159:
        return platform::GetTimeMarker(locale, 0, value);
    case LOCALE_S2359:
        return platform::GetTimeMarker(locale, 12, value);
    case LOCALE_IDEFAULTANSICODEPAGE:
        // The page number as decimal text: a locale with language 0x0409 gives 1252.
        value = platform::ToUtf16(std::to_string(platform::AnsiCodePageOf(resolved.lcid)));
        return NO_ERROR;
    default:
        // A type not listed above is reported as a bad flag, not as a bad parameter.
        return ERROR_INVALID_FLAGS;
    }
}

} // namespace

int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size)
{
    return platform::RunNls([&](int& count) -> DWORD {
        if (const DWORD error = platform::CheckBuffer(data, size))
            return error;
        NlsLocale resolved;
        if (const DWORD error = platform::ResolveLocale(locale, resolved))
            return error;
        // The device keeps no user overrides, so asking past them changes nothing.
        std::u16string value;
        // The switch in LocaleInfo compares the whole value, so with this bit left in, no case
        // would match.
        if (const DWORD error = LocaleInfo(resolved, type & ~LOCALE_NOUSEROVERRIDE, value))
            return error;
        return platform::CopyText(value, data, size, count);
    });
}
