// What the locale functions share: the ICU locale an LCID stands for on this
// device, the UI language's locale, copying results out with the platform's
// size rules, and the one place a status becomes a return value and last
// error. Not exported.
#pragma once

#include "platform/base/errors.h"
#include "platform/base/types.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <climits>
#include <span>
#include <string>
#include <string_view>

namespace platform {

struct NlsLocale {
    // The LCID asked for, the defaults replaced by the user locale.
    LCID lcid = 0;
    icu::Locale locale;
};

// ERROR_INVALID_PARAMETER when ICU cannot map the LCID or the device does not
// have the locale installed.
DWORD ResolveLocale(LCID lcid, NlsLocale& resolved);
// As ResolveLocale without making ICU's locale, which costs more than a
// comparison: ICU's mapping is left to whoever makes the locale.
DWORD ResolveLcid(LCID lcid, LCID& resolved);
// ICU's locale for the LCID; false when ICU has none.
bool MapLcid(LCID lcid, icu::Locale& locale);

// The locale the device shows its user interface in; English when ICU cannot
// map the UI language.
icu::Locale UiLocale();

// The ANSI code page of the locale's language.
UINT AnsiCodePageOf(LCID lcid);

// The part of an LCID that names the language and region.
inline LANGID LanguageOf(LCID lcid)
{
    return LANGID(lcid & 0xFFFF);
}

inline std::u16string FromIcu(const icu::UnicodeString& text)
{
    return std::u16string(text.getBuffer(), size_t(text.length()));
}

inline icu::UnicodeString ToIcu(std::u16string_view text)
{
    return icu::UnicodeString(text.data(), int32_t(text.size()));
}

// A negative size, or no buffer with a size, is ERROR_INVALID_PARAMETER.
DWORD CheckBuffer(const void* buffer, int size);

// Copies units to a buffer of size units: count is the units written, or with
// size 0 the units needed. A buffer that is too small is left untouched.
template <typename Unit> DWORD CopyOut(std::span<const Unit> units, Unit* buffer, int size, int& count)
{
    if (units.size() > size_t(INT_MAX))
        return ERROR_NOT_ENOUGH_MEMORY;
    if (size != 0 && size_t(size) < units.size())
        return ERROR_INSUFFICIENT_BUFFER;
    if (size != 0)
        std::ranges::copy(units, buffer);
    count = int(units.size());
    return NO_ERROR;
}

// CopyOut for text with its terminator.
inline DWORD CopyText(std::u16string_view text, LPWSTR buffer, int size, int& count)
{
    const std::u16string terminated(text);
    return CopyOut(std::span(terminated.data(), terminated.size() + 1), buffer, size, count);
}

// The one place a status becomes a result: the count on success, otherwise 0
// with the status as last error.
inline int FinishNls(DWORD status, int count)
{
    if (status == NO_ERROR)
        return count;
    SetLastError(status);
    return 0;
}

// Runs body(count) for its status; nothing ICU or the standard library throws
// gets out.
template <typename Body> int RunNls(Body&& body)
{
    int count = 0;
    DWORD status = NO_ERROR;
    try {
        status = body(count);
    } catch (...) {
        // Allocation is all that throws here.
        status = ERROR_NOT_ENOUGH_MEMORY;
    }
    return FinishNls(status, count);
}

} // namespace platform
