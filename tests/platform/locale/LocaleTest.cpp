/*
 * Info, Time and Date each wrap a platform function in a lambda and hand it to Fetch, which calls
 * it twice; ExpectFailure calls once. The caller's source location travels along so that failures
 * name the test's line.
 */
#include "LocaleTest.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// The result must be kept in a named local, since the trace ends when the object is destroyed.
testing::ScopedTrace Caller(std::source_location where)
{
    return testing::ScopedTrace(where.file_name(), int(where.line()), "called from here");
}

} // namespace

std::u16string Fetch(const TextCall& call, std::source_location where)
{
    const auto trace = Caller(where);
    SetLastError(0xdeadbeef);
    const int needed = call(nullptr, 0);
    EXPECT_GT(needed, 0) << "last error " << GetLastError();
    // Going on with no size would index before the buffer's start.
    if (needed <= 0)
        return {};
    // One unit more than the call is told of catches an overrun. For "0407" needed is 5: unit 4
    // must be the terminator, unit 5 still the sentinel.
    std::vector<WCHAR> buffer(size_t(needed) + 1, kSentinel);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(call(buffer.data(), needed), needed);
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    EXPECT_EQ(buffer[size_t(needed) - 1], 0);
    EXPECT_EQ(buffer[size_t(needed)], kSentinel);
    return std::u16string(buffer.data(), size_t(needed) - 1);
}

void ExpectFailure(const TextCall& call, DWORD error, std::source_location where)
{
    const auto trace = Caller(where);
    WCHAR buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), kSentinel);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(call(buffer, 64), 0);
    EXPECT_EQ(GetLastError(), error);
    EXPECT_EQ(std::count(std::begin(buffer), std::end(buffer), kSentinel), 64);
}

std::u16string Info(LCID locale, LCTYPE type, std::source_location where)
{
    return Fetch([&](LPWSTR data, int size) { return GetLocaleInfoW(locale, type, data, size); }, where);
}

std::u16string Time(LCID locale, DWORD flags, const SYSTEMTIME* time, const WCHAR* format,
                    std::source_location where)
{
    return Fetch(
        [&](LPWSTR text, int size) { return GetTimeFormatW(locale, flags, time, format, text, size); },
        where);
}

std::u16string Date(LCID locale, DWORD flags, const SYSTEMTIME* date, const WCHAR* format,
                    std::source_location where)
{
    return Fetch(
        [&](LPWSTR text, int size) { return GetDateFormatW(locale, flags, date, format, text, size); },
        where);
}
