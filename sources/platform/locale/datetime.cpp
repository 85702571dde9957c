/*
 * Writes a time or a date as text, following a picture given by the caller or taken from the
 * locale. GetTimeFormatW and GetDateFormatW check the arguments, fill in the current local time
 * when none is given, settle the picture, and pass both to FormatTime or FormatDate. Those split
 * the picture into tokens and append the text of each in turn. The finished string reaches the
 * caller's buffer only at the end, through CopyText, so an earlier error leaves the buffer
 * untouched by this code.
 */
#include "platform/base/errors.h"
#include "platform/kernel/time.h"
#include "platform/locale/FormatPicture.h"
#include "platform/locale/locale.h"
#include "platform/locale/nls.h"
#include "platform/locale/pictures.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <chrono>
#include <string>

using platform::FormatPicture;
using platform::LocalePicture;
using platform::NlsLocale;
using platform::PictureToken;

namespace {

namespace chrono = std::chrono;

// LOCALE_NOUSEROVERRIDE is let through here and in kDateFlags, but no code below acts on it.
constexpr DWORD kTimeFlags = TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER |
                             TIME_FORCE24HOURFORMAT | LOCALE_NOUSEROVERRIDE;
constexpr DWORD kDateFlags = DATE_SHORTDATE | DATE_LONGDATE | LOCALE_NOUSEROVERRIDE;

std::u16string Digits(int value, int width)
{
    std::u16string digits;
    for (const char c : std::to_string(value))
        digits += char16_t(c);
    // Pads but never cuts: 5 at width 2 gives 05, and 2024 at width 1 gives 2024.
    if (digits.size() < size_t(width))
        digits.insert(0, size_t(width) - digits.size(), u'0');
    return digits;
}

// The first character of a marker, a whole surrogate pair if it is one.
std::u16string FirstCharacter(const std::u16string& text)
{
    if (text.empty())
        return text;
    // Cutting a surrogate pair after its first unit would leave invalid UTF-16.
    return text.substr(0, U16_IS_LEAD(text[0]) && text.size() > 1 ? 2 : 1);
}

using Symbols = icu::DateFormatSymbols;

std::u16string Name(const icu::UnicodeString* names, int32_t count, int index)
{
    // An index outside ICU's array gives an empty name, so the field vanishes from the text
    // instead of failing the call.
    return names && index >= 0 && index < count ? platform::FromIcu(names[index]) : std::u16string();
}

// weekday counts from Sunday as 1, as ICU does.
std::u16string WeekdayName(const Symbols& symbols, int weekday, Symbols::DtWidthType width)
{
    int32_t count = 0;
    const icu::UnicodeString* names = symbols.getWeekdays(count, Symbols::FORMAT, width);
    // ICU leaves entry 0 of the weekday names unused, so a weekday counted from 1 is the index as
    // it stands.
    return Name(names, count, weekday);
}

std::u16string MonthName(const Symbols& symbols, int month, Symbols::DtContextType context,
                         Symbols::DtWidthType width)
{
    int32_t count = 0;
    const icu::UnicodeString* names = symbols.getMonths(count, context, width);
    // ICU's months start at 0 and SYSTEMTIME's at 1, so January, month 1, is entry 0.
    return Name(names, count, month - 1);
}

// Every date the platform takes is in the common era.
std::u16string EraName(const Symbols& symbols)
{
    int32_t count = 0;
    const icu::UnicodeString* names = symbols.getEras(count);
    return Name(names, count, 1);
}

bool ValidTime(const SYSTEMTIME& time)
{
    // The fields are unsigned, so upper bounds are enough. The date part is not looked at, and a
    // caller may leave it unset.
    return time.wHour < 24 && time.wMinute < 60 && time.wSecond < 60 && time.wMilliseconds < 1000;
}

bool ValidDate(const SYSTEMTIME& date)
{
    const chrono::year_month_day day{chrono::year(date.wYear), chrono::month(date.wMonth),
                                     chrono::day(date.wDay)};
    // ok() knows the length of each month and the leap years: 29 February passes in 2024 and fails
    // in 2023. wDayOfWeek is not checked, because FormatDate works the weekday out itself.
    return date.wYear >= 1601 && date.wYear <= 30827 && day.ok();
}

DWORD FormatTime(const NlsLocale& locale, DWORD flags, const SYSTEMTIME& time, std::u16string_view format,
                 std::u16string& text)
{
    FormatPicture picture(format, platform::kTimeLetters);
    // Fields the flags exclude go before anything is written, each with its separator:
    // TIME_NOMINUTESORSECONDS turns h:mm:ss tt into h tt. This applies to a caller's own picture
    // as well as to the locale's.
    picture.Drop([&](const PictureToken& field) {
        switch (field.letter) {
        case u'm':
            return (flags & TIME_NOMINUTESORSECONDS) != 0;
        case u's':
            return (flags & (TIME_NOMINUTESORSECONDS | TIME_NOSECONDS)) != 0;
        case u't':
            return (flags & TIME_NOTIMEMARKER) != 0;
        default:
            return false;
        }
    });
    std::u16string marker;
    // Asked only after the drop, so a picture without a marker, or one that has just lost it,
    // cannot fail on the lookup.
    if (picture.Has(u't')) {
        if (const DWORD error = platform::GetTimeMarker(locale.locale, time.wHour, marker))
            return error;
    }
    const bool force24 = (flags & TIME_FORCE24HOURFORMAT) != 0;
    // Midnight and noon both read 12 on a 12-hour clock: 0 gives 12, 12 gives 12 and 13 gives 1.
    const int hour12 = time.wHour % 12 == 0 ? 12 : time.wHour % 12;
    for (const PictureToken& token : picture.tokens()) {
        // More than two letters write the same as two, so hhh pads like hh.
        const int width = std::min(token.count, 2);
        switch (token.letter) {
        case u'h':
            // TIME_FORCE24HOURFORMAT changes only h, as H counts to 23 anyway. The marker stays
            // unless TIME_NOTIMEMARKER removes it, so at 15:05 the picture h:mm tt gives 15:05 and
            // the marker.
            text += Digits(force24 ? time.wHour : hour12, width);
            break;
        case u'H':
            text += Digits(time.wHour, width);
            break;
        case u'm':
            text += Digits(time.wMinute, width);
            break;
        case u's':
            text += Digits(time.wSecond, width);
            break;
        case u't':
            // One t writes the first character of the marker, as A for AM; two or more write it
            // whole.
            text += token.count == 1 ? FirstCharacter(marker) : marker;
            break;
        default:
            text += token.text;
            break;
        }
    }
    return NO_ERROR;
}

DWORD FormatDate(const NlsLocale& locale, const SYSTEMTIME& date, std::u16string_view format,
                 std::u16string& text)
{
    const FormatPicture picture(format, platform::kDateLetters);
    std::unique_ptr<icu::DateFormatSymbols> symbols;
    if (const DWORD error = platform::LoadCalendarSymbols(locale.locale, symbols))
        return error;
    // Next to a day's number a month is named as in a date, the genitive
    // where the language has one; alone it takes the nominative.
    const bool withDay = std::ranges::any_of(
        picture.tokens(), [](const PictureToken& token) { return token.letter == u'd' && token.count <= 2; });
    // Only d and dd count as a day's number. The picture d MMMM takes the form used in dates,
    // while MMMM yyyy and dddd, MMMM take the standalone one.
    const Symbols::DtContextType monthContext = withDay ? Symbols::FORMAT : Symbols::STANDALONE;
    // The conversion needs a real calendar date, which ValidDate has ensured before this function
    // is called.
    const chrono::sys_days day{chrono::year(date.wYear) / chrono::month(date.wMonth) /
                               chrono::day(date.wDay)};
    // chrono counts Sunday as 0 and WeekdayName expects 1, hence the added one: 1 January 2024, a
    // Monday, gives 2.
    const int weekday = int(chrono::weekday(day).c_encoding()) + 1;
    for (const PictureToken& token : picture.tokens()) {
        switch (token.letter) {
        // One or two letters write the number, three the short weekday name, four or more the full
        // one. M below follows the same scale.
        case u'd':
            if (token.count <= 2)
                text += Digits(date.wDay, token.count);
            else
                text +=
                    WeekdayName(*symbols, weekday, token.count == 3 ? Symbols::ABBREVIATED : Symbols::WIDE);
            break;
        case u'M':
            if (token.count <= 2)
                text += Digits(date.wMonth, token.count);
            else
                text += MonthName(*symbols, date.wMonth, monthContext,
                                  token.count == 3 ? Symbols::ABBREVIATED : Symbols::WIDE);
            break;
        // For 2005, y gives 5, yy gives 05, and three or more letters give 2005.
        case u'y':
            if (token.count == 1)
                text += Digits(date.wYear % 10, 1);
            else if (token.count == 2)
                text += Digits(date.wYear % 100, 2);
            else
                text += Digits(date.wYear, 1);
            break;
        case u'g':
            text += EraName(*symbols);
            break;
        default:
            text += token.text;
            break;
        }
    }
    return NO_ERROR;
}

} // namespace

int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR text, int size)
{
    return platform::RunNls([&](int& count) -> DWORD {
        if (const DWORD error = platform::CheckBuffer(text, size))
            return error;
        if (flags & ~kTimeFlags)
            return ERROR_INVALID_FLAGS;
        NlsLocale resolved;
        if (const DWORD error = platform::ResolveLocale(locale, resolved))
            return error;
        SYSTEMTIME now{};
        // The pointer is turned to a local that lives until the lambda returns, so the code below
        // needs no separate case for the current time.
        if (!time) {
            GetLocalTime(&now);
            time = &now;
        }
        if (!ValidTime(*time))
            return ERROR_INVALID_PARAMETER;
        std::u16string picture;
        if (format)
            picture = format;
        else if (const DWORD error =
                     platform::GetLocalePicture(resolved.locale, LocalePicture::Time, picture))
            return error;
        std::u16string result;
        if (const DWORD error = FormatTime(resolved, flags, *time, picture, result))
            return error;
        return platform::CopyText(result, text, size, count);
    });
}

int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR text, int size)
{
    return platform::RunNls([&](int& count) -> DWORD {
        if (const DWORD error = platform::CheckBuffer(text, size))
            return error;
        // The two styles exclude each other, and neither goes with a caller's picture. With no
        // style and no picture, the short date is used.
        const DWORD style = flags & (DATE_SHORTDATE | DATE_LONGDATE);
        if ((flags & ~kDateFlags) || style == (DATE_SHORTDATE | DATE_LONGDATE) || (format && style != 0))
            return ERROR_INVALID_FLAGS;
        NlsLocale resolved;
        if (const DWORD error = platform::ResolveLocale(locale, resolved))
            return error;
        SYSTEMTIME today{};
        if (!date) {
            GetLocalTime(&today);
            date = &today;
        }
        // Must come before FormatDate, whose calendar arithmetic has no meaningful result for a
        // day that does not exist.
        if (!ValidDate(*date))
            return ERROR_INVALID_PARAMETER;
        std::u16string picture;
        if (format)
            picture = format;
        else if (const DWORD error = platform::GetLocalePicture(
                     resolved.locale,
                     style == DATE_LONGDATE ? LocalePicture::LongDate : LocalePicture::ShortDate, picture))
            return error;
        std::u16string result;
        if (const DWORD error = FormatDate(resolved, *date, picture, result))
            return error;
        return platform::CopyText(result, text, size, count);
    });
}
