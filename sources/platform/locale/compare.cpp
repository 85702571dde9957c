/*
 * Compares texts by a locale's rules, and maps a text to upper case, lower case or a sort key.
 * Both entry points check their arguments inside RunNls and report errors by returning a code from
 * the lambda. Comparisons and sort keys get a shared collator through Collator, which resolves the
 * LCID before it asks the cache. Case mapping uses no collator.
 */
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/locale/CollatorCache.h"
#include "platform/locale/locale.h"
#include "platform/locale/nls.h"

#include <span>
#include <string>
#include <vector>

using platform::NlsLocale;

namespace {

// The flags a comparison may carry. LCMapStringW allows the same ones next to LCMAP_SORTKEY.
constexpr DWORD kCompareFlags = NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS |
                                NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH | SORT_STRINGSORT;

// -1 takes the text up to its terminator; other negative lengths are invalid.
bool ValidText(LPCWSTR text, int length)
{
    // A length of 0 passes as long as the pointer is not null, so CompareStringW takes empty
    // texts; LCMapStringW refuses them itself.
    return text && length >= -1;
}

std::u16string_view Text(LPCWSTR text, int length)
{
    // With -1 the view stops before the terminator. With an explicit length, zero characters
    // inside the text are part of it.
    return length < 0 ? std::u16string_view(text) : std::u16string_view(text, size_t(length));
}

DWORD Collator(LCID locale, DWORD flags, std::shared_ptr<const icu::Collator>& collator)
{
    LCID resolved = 0;
    if (const DWORD error = platform::ResolveLcid(locale, resolved))
        return error;
    // The cache is asked with the resolved LCID, never with the one the caller passed.
    return platform::CollatorCache::Instance().Get(resolved, flags, collator);
}

// The source's length in the call counts its terminator when it was given as
// -1, and so does the mapped text.
DWORD MapCase(DWORD flags, LPCWSTR source, int sourceLength, LPWSTR destination, int destinationLength,
              int& count)
{
    std::u16string_view text = Text(source, sourceLength);
    // Text leaves the terminator out, so it is put back here: "ab" given as -1 is mapped as 3
    // characters and the result is terminated.
    if (sourceLength < 0)
        text = std::u16string_view(source, text.size() + 1);
    // Whatever is not LCMAP_LOWERCASE is taken for upper case, which holds because LCMapStringW
    // lets only those two values through.
    const std::u16string mapped =
        flags == LCMAP_LOWERCASE ? platform::ToLower(text) : platform::ToUpper(text);
    return platform::CopyOut(std::span(mapped.data(), mapped.size()), destination, destinationLength, count);
}

// destinationLength is in bytes here; the key ends with a zero byte, counted.
DWORD MapSortKey(LCID locale, DWORD flags, LPCWSTR source, int sourceLength, LPWSTR destination,
                 int destinationLength, int& count)
{
    std::shared_ptr<const icu::Collator> collator;
    if (const DWORD error = Collator(locale, flags, collator))
        return error;
    const std::u16string_view text = Text(source, sourceLength);
    const int32_t length = int32_t(text.size());
    // The first call only measures; the size it gives includes the key's closing zero byte. The
    // second call fills a buffer of exactly that size.
    std::vector<uint8_t> key(size_t(collator->getSortKey(text.data(), length, nullptr, 0)));
    // ICU gives a size of 0 when it fails, since even an empty text has a key of at least one
    // byte.
    if (key.empty())
        return ERROR_INVALID_PARAMETER;
    collator->getSortKey(text.data(), length, key.data(), int32_t(key.size()));
    // The parameter is typed for wide text, but a key is bytes, so both the cast and
    // destinationLength count single bytes.
    return platform::CopyOut(std::span<const uint8_t>(key), reinterpret_cast<uint8_t*>(destination),
                             destinationLength, count);
}

} // namespace

int CompareStringW(LCID locale, DWORD flags, LPCWSTR a, int aLength, LPCWSTR b, int bLength)
{
    return platform::RunNls([&](int& result) -> DWORD {
        if (!ValidText(a, aLength) || !ValidText(b, bLength))
            return ERROR_INVALID_PARAMETER;
        if (flags & ~kCompareFlags)
            return ERROR_INVALID_FLAGS;
        std::shared_ptr<const icu::Collator> collator;
        if (const DWORD error = Collator(locale, flags, collator))
            return error;
        const std::u16string_view first = Text(a, aLength);
        const std::u16string_view second = Text(b, bLength);
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult order = collator->compare(first.data(), int32_t(first.size()), second.data(),
                                                         int32_t(second.size()), status);
        if (U_FAILURE(status))
            return ERROR_INVALID_PARAMETER;
        // ICU's -1, 0 and 1 become 1, 2 and 3. That leaves 0 free to mean failure, and a caller
        // can subtract 2 to get the usual sign.
        result = order == UCOL_LESS ? CSTR_LESS_THAN : order == UCOL_EQUAL ? CSTR_EQUAL : CSTR_GREATER_THAN;
        return NO_ERROR;
    });
}

int LCMapStringW(LCID locale, DWORD flags, LPCWSTR source, int sourceLength, LPWSTR destination,
                 int destinationLength)
{
    return platform::RunNls([&](int& count) -> DWORD {
        if (!ValidText(source, sourceLength) || sourceLength == 0)
            return ERROR_INVALID_PARAMETER;
        if (const DWORD error = platform::CheckBuffer(destination, destinationLength))
            return error;
        if (flags & LCMAP_SORTKEY) {
            // A sort key cannot be combined with a case mapping: LCMAP_SORTKEY with
            // LCMAP_UPPERCASE ends here.
            if (flags & ~(LCMAP_SORTKEY | kCompareFlags))
                return ERROR_INVALID_FLAGS;
            return MapSortKey(locale, flags, source, sourceLength, destination, destinationLength, count);
        }
        // Case mapping is the same in every locale, but the locale must still be one the device has.
        if (flags != LCMAP_LOWERCASE && flags != LCMAP_UPPERCASE)
            return ERROR_INVALID_FLAGS;
        NlsLocale resolved;
        if (const DWORD error = platform::ResolveLocale(locale, resolved))
            return error;
        return MapCase(flags, source, sourceLength, destination, destinationLength, count);
    });
}
