#include "app/DateTime.h"

#include "app/FormatString.h"

#include "platform/kernel/time.h"
#include "platform/locale/locale.h"

namespace {

// Runs a platform formatter twice: once for the size, once for the text.
template <typename Formatter> std::u16string ReadPlatformText(Formatter format)
{
    const int size = format(nullptr, 0);
    if (size <= 0)
        return {};
    std::u16string text(size_t(size), u'\0');
    const int written = format(text.data(), size);
    if (written <= 0)
        return {};
    text.resize(size_t(written - 1));
    return text;
}

std::u16string FormatTime(const SYSTEMTIME& time)
{
    return ReadPlatformText([&](LPWSTR buffer, int size) {
        return GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &time, nullptr, buffer, size);
    });
}

std::u16string ReadTimeFormatPicture()
{
    return ReadPlatformText([](LPWSTR buffer, int size) {
        return GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, buffer, size);
    });
}

} // namespace

SYSTEMTIME GetLocalSystemTime()
{
    SYSTEMTIME time{};
    GetLocalTime(&time);
    return time;
}

std::optional<SYSTEMTIME> ToLocalSystemTime(const FILETIME& time)
{
    FILETIME local{};
    SYSTEMTIME converted{};
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &converted))
        return std::nullopt;
    return converted;
}

FILETIME GetCurrentFileTime(TimeBase base)
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    FILETIME local = now;
    if (base == TimeBase::Local && FileTimeToLocalFileTime(&now, &local))
        return local;
    return now;
}

uint64_t GetElapsedFileTime(const FILETIME& since)
{
    const uint64_t now = FileTimeToU64(GetCurrentFileTime(TimeBase::Utc));
    const uint64_t start = FileTimeToU64(since);
    return start > now ? 0 : now - start;
}

std::u16string FormatCallDuration(uint64_t seconds)
{
    const uint64_t hours = seconds / 3600;
    const int minutes = int(seconds / 60 % 60);
    if (hours != 0)
        return FormatString(u"%llu:%02d:%02d", hours, minutes, int(seconds % 60));
    return FormatString(u"%02d:%02d", minutes, int(seconds % 60));
}

bool IsSameLocalDay(const FILETIME& a, const FILETIME& b)
{
    const std::optional<SYSTEMTIME> first = ToLocalSystemTime(a);
    const std::optional<SYSTEMTIME> second = ToLocalSystemTime(b);
    return first && second && first->wYear == second->wYear && first->wMonth == second->wMonth &&
           first->wDay == second->wDay;
}

std::u16string FormatLocalTime(const FILETIME& time)
{
    const std::optional<SYSTEMTIME> local = ToLocalSystemTime(time);
    return local ? FormatTime(*local) : std::u16string();
}

std::u16string FormatLocalDate(const FILETIME& time, DateStyle style, TimeBase base)
{
    SYSTEMTIME date{};
    if (base == TimeBase::Utc) {
        const std::optional<SYSTEMTIME> local = ToLocalSystemTime(time);
        if (!local)
            return {};
        date = *local;
    } else if (!FileTimeToSystemTime(&time, &date)) {
        return {};
    }
    const DWORD flags = style == DateStyle::Short ? DATE_SHORTDATE : DATE_LONGDATE;
    return ReadPlatformText([&](LPWSTR buffer, int size) {
        return GetDateFormatW(LOCALE_USER_DEFAULT, flags, &date, nullptr, buffer, size);
    });
}

bool IsTwelveHourClock()
{
    // The picture rather than a sample time formatted two ways: a 24-hour
    // picture without a leading zero ("H:mm:ss") formats a morning hour
    // differently from "HH:mm:ss" too.
    static const bool twelveHour = IsTwelveHourPicture(ReadTimeFormatPicture());
    return twelveHour;
}

bool IsTwelveHourPicture(std::u16string_view picture)
{
    bool quoted = false;
    for (char16_t unit : picture) {
        if (unit == u'\'')
            quoted = !quoted;
        else if (unit == u'h' && !quoted)
            return true;
    }
    return false;
}
