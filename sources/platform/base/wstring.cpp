/*
 * Implements the wide-character C runtime functions for 16-bit WCHAR strings, plus case and UTF-8
 * helpers on string views. The pointer functions walk to a zero unit, so their inputs must be
 * terminated unless a count bounds them, and destination buffers must be large enough.
 * Case-insensitive comparisons share one folding and one ordering step, and both integer parsers
 * share a scan whose result each then clamps or wraps to 32 bits. ICU supplies the character
 * properties and conversions, which work without regard to the C locale.
 */
#include "platform/base/wstring.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// Folds one unit to one unit, so lengths never change: ß does not match ss, and surrogate halves
// stay as they are.
WCHAR Fold(WCHAR c)
{
    return WCHAR(u_foldCase(c, U_FOLD_CASE_DEFAULT));
}

int CompareUnits(WCHAR a, WCHAR b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Returns 99 for anything that is not a digit or an ASCII letter. That exceeds every base up to
// 36, so digit loops also stop at the terminator.
int DigitValue(WCHAR c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z')
        return c - u'A' + 10;
    return 99;
}

struct ParsedInteger {
    // Saturates just past the 32-bit range, enough for the callers to clamp.
    uint64_t magnitude = 0;
    bool negative = false;
};

// The runtime's strtol scan over UTF-16: blanks, a sign, a 0x prefix where the
// base allows one, then digits. An invalid base converts nothing.
ParsedInteger ParseInteger(const WCHAR* s, WCHAR** end, int base)
{
    // Set first so that each early return reports that nothing was converted, even after blanks or
    // a sign were skipped.
    if (end)
        *end = const_cast<WCHAR*>(s);
    if (base < 0 || base == 1 || base > 36) {
        errno = EINVAL;
        return {};
    }
    ParsedInteger parsed;
    const WCHAR* p = s;
    while (iswspace(*p))
        ++p;
    if (*p == u'+' || *p == u'-')
        parsed.negative = *p++ == u'-';
    // The prefix counts only when a hex digit follows. Otherwise 0xg parses as the number 0, with
    // the end at the x.
    if ((base == 0 || base == 16) && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') &&
        DigitValue(p[2]) < 16) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        base = p[0] == u'0' ? 8 : 10;
    }
    const WCHAR* digits = p;
    // Clamping to 2^32 at each digit keeps the product within 64 bits for any base, while the loop
    // still consumes the remaining digits so that end lands after them.
    for (; DigitValue(*p) < base; ++p)
        parsed.magnitude =
            std::min(parsed.magnitude * unsigned(base) + unsigned(DigitValue(*p)), uint64_t(UINT32_MAX) + 1);
    if (p == digits)
        return {};
    if (end)
        *end = const_cast<WCHAR*>(p);
    return parsed;
}

} // namespace

size_t wcslen(const WCHAR* s)
{
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

size_t wcsnlen(const WCHAR* s, size_t max)
{
    size_t n = 0;
    // The bound is tested first, so s[max] is never read.
    while (n < max && s[n])
        ++n;
    return n;
}

int wcscmp(const WCHAR* a, const WCHAR* b)
{
    // Testing a alone for the end is enough: if b ends first, the units differ and the loop stops.
    while (*a && *a == *b)
        ++a, ++b;
    return CompareUnits(*a, *b);
}

int wcsncmp(const WCHAR* a, const WCHAR* b, size_t n)
{
    for (; n; --n, ++a, ++b) {
        if (*a != *b || !*a)
            return CompareUnits(*a, *b);
    }
    return 0;
}

int _wcsicmp(const WCHAR* a, const WCHAR* b)
{
    while (*a && Fold(*a) == Fold(*b))
        ++a, ++b;
    return CompareUnits(Fold(*a), Fold(*b));
}

int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t n)
{
    for (; n; --n, ++a, ++b) {
        if (Fold(*a) != Fold(*b) || !*a)
            return CompareUnits(Fold(*a), Fold(*b));
    }
    return 0;
}

WCHAR* wcscpy(WCHAR* dest, const WCHAR* src)
{
    WCHAR* d = dest;
    // The assignment is the loop condition, so the terminator is copied before the loop ends.
    while ((*d++ = *src++))
        ;
    return dest;
}

WCHAR* wcsncpy(WCHAR* dest, const WCHAR* src, size_t n)
{
    size_t i = 0;
    for (; i < n && src[i]; ++i)
        dest[i] = src[i];
    // Fills the rest with zeros. If src has n or more units there is no rest, and dest gets no
    // terminator: abc with n of 3 stores just the three letters.
    for (; i < n; ++i)
        dest[i] = 0;
    return dest;
}

WCHAR* wcscat(WCHAR* dest, const WCHAR* src)
{
    wcscpy(dest + wcslen(dest), src);
    return dest;
}

const WCHAR* wcschr(const WCHAR* s, WCHAR c)
{
    for (;; ++s) {
        // Matching before the end test lets a search for 0 find the terminator.
        if (*s == c)
            return s;
        if (!*s)
            return nullptr;
    }
}

WCHAR* wcschr(WCHAR* s, WCHAR c)
{
    // The cast to const selects the other overload; without it this function would call itself
    // forever.
    return const_cast<WCHAR*>(wcschr(const_cast<const WCHAR*>(s), c));
}

const WCHAR* wcsrchr(const WCHAR* s, WCHAR c)
{
    const WCHAR* found = nullptr;
    for (;; ++s) {
        if (*s == c)
            found = s;
        if (!*s)
            return found;
    }
}

WCHAR* wcsrchr(WCHAR* s, WCHAR c)
{
    return const_cast<WCHAR*>(wcsrchr(const_cast<const WCHAR*>(s), c));
}

const WCHAR* wcsstr(const WCHAR* haystack, const WCHAR* needle)
{
    const size_t n = wcslen(needle);
    for (; *haystack; ++haystack) {
        if (wcsncmp(haystack, needle, n) == 0)
            return haystack;
    }
    // Reached with an empty haystack or no match. An empty needle matches even at the terminator.
    return n == 0 ? haystack : nullptr;
}

WCHAR* wcsstr(WCHAR* haystack, const WCHAR* needle)
{
    return const_cast<WCHAR*>(wcsstr(const_cast<const WCHAR*>(haystack), needle));
}

// Splits the string in place and keeps the resume point in context: a,,b yields a, then b, then
// null, since runs of delimiters count as one. Pass the string first and null afterwards.
WCHAR* wcstok(WCHAR* s, const WCHAR* delimiters, WCHAR** context)
{
    WCHAR* p = s ? s : *context;
    if (!p)
        return nullptr;
    // The end test must come first, because wcschr would find the terminator in the delimiter list
    // and the loop would run past the string.
    while (*p && wcschr(delimiters, *p))
        ++p;
    if (!*p) {
        *context = p;
        return nullptr;
    }
    WCHAR* token = p;
    while (*p && !wcschr(delimiters, *p))
        ++p;
    // Steps past the delimiter only when there is one; at the end of the string, context stays on
    // the terminator and the next call returns null.
    if (*p)
        *p++ = 0;
    *context = p;
    return token;
}

long wcstol(const WCHAR* s, WCHAR** end, int base)
{
    const ParsedInteger parsed = ParseInteger(s, end, base);
    // A negative number may reach 2^31, one more than a positive one. The limit is 32-bit even
    // where the host's long is wider.
    const uint64_t limit = parsed.negative ? uint64_t(INT32_MAX) + 1 : uint64_t(INT32_MAX);
    if (parsed.magnitude > limit) {
        errno = ERANGE;
        return parsed.negative ? INT32_MIN : INT32_MAX;
    }
    return parsed.negative ? long(-int64_t(parsed.magnitude)) : long(parsed.magnitude);
}

// Like the runtime, a negative number wraps and an overflow of either sign
// gives the maximum.
unsigned long wcstoul(const WCHAR* s, WCHAR** end, int base)
{
    const ParsedInteger parsed = ParseInteger(s, end, base);
    if (parsed.magnitude > UINT32_MAX) {
        errno = ERANGE;
        return UINT32_MAX;
    }
    const uint32_t value = uint32_t(parsed.magnitude);
    // Subtracting in 32 bits before widening makes -1 come out as 4294967295 even when unsigned
    // long has 64 bits.
    return parsed.negative ? 0u - value : value;
}

double wcstod(const WCHAR* s, WCHAR** end)
{
    const std::string narrow = platform::ToUtf8(s);
    char* narrowEnd = nullptr;
    const double value = std::strtod(narrow.c_str(), &narrowEnd);
    if (end) {
        // The number's characters are ASCII, so narrow and wide offsets agree.
        *end = const_cast<WCHAR*>(s) + (narrowEnd - narrow.c_str());
    }
    return value;
}

int _wtoi(const WCHAR* s)
{
    // Text without a number gives 0, and values out of range are clamped by wcstol.
    return int(wcstol(s, nullptr, 10));
}

WCHAR towlower(WCHAR c)
{
    return WCHAR(u_tolower(c));
}

WCHAR towupper(WCHAR c)
{
    return WCHAR(u_toupper(c));
}

WCHAR* _wcslwr(WCHAR* s)
{
    for (WCHAR* p = s; *p; ++p)
        *p = towlower(*p);
    return s;
}

WCHAR* _wcsupr(WCHAR* s)
{
    for (WCHAR* p = s; *p; ++p)
        *p = towupper(*p);
    return s;
}

bool iswspace(WCHAR c)
{
    return u_isspace(c) || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

bool iswdigit(WCHAR c)
{
    return c >= u'0' && c <= u'9';
}

bool iswalpha(WCHAR c)
{
    return u_isalpha(c);
}

namespace platform {

std::u16string ToLower(std::u16string_view text)
{
    std::u16string result(text);
    for (auto& c : result)
        c = towlower(c);
    return result;
}

std::u16string ToUpper(std::u16string_view text)
{
    std::u16string result(text);
    for (auto& c : result)
        c = towupper(c);
    return result;
}

int CompareNoCase(std::u16string_view a, std::u16string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (const int order = CompareUnits(Fold(a[i]), Fold(b[i])))
            return order;
    }
    // When one text is a prefix of the other, the shorter sorts first: ab comes before ABC.
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b)
{
    // Folding keeps lengths, so texts of different sizes cannot be equal and need no scan.
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

std::string ToUtf8(std::u16string_view text)
{
    // Three bytes per unit is the worst case: a surrogate pair needs four bytes for its two units,
    // and the U+FFFD put in for a lone surrogate needs three.
    std::string result(text.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(result.data(), int32_t(result.size()), &length, text.data(), int32_t(text.size()),
                       0xFFFD, nullptr, &status);
    // A completely filled buffer only raises ICU's warning about the missing terminator, which
    // still counts as success. A real failure yields an empty string.
    result.resize(U_SUCCESS(status) ? size_t(length) : 0);
    return result;
}

std::u16string ToUtf16(std::string_view text)
{
    // One unit per byte is enough, since even a four-byte sequence becomes only two units.
    std::u16string result(text.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(result.data(), int32_t(result.size()), &length, text.data(), int32_t(text.size()),
                         0xFFFD, nullptr, &status);
    result.resize(U_SUCCESS(status) ? size_t(length) : 0);
    return result;
}

} // namespace platform
