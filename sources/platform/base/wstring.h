// The wide-string functions of the device's C runtime over UTF-16, plus the
// UTF-8 conversion the host side needs for paths and logs. Case mapping is
// simple (one unit to one unit) through ICU, as the device's runtime does it.
// wcstok keeps its state in the caller's context pointer, never globally.
#pragma once

#include "platform/base/types.h"

#include <string>
#include <string_view>

size_t wcslen(const WCHAR* s);
size_t wcsnlen(const WCHAR* s, size_t max);
int wcscmp(const WCHAR* a, const WCHAR* b);
int wcsncmp(const WCHAR* a, const WCHAR* b, size_t n);
int _wcsicmp(const WCHAR* a, const WCHAR* b);
int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t n);
WCHAR* wcscpy(WCHAR* dest, const WCHAR* src);
WCHAR* wcsncpy(WCHAR* dest, const WCHAR* src, size_t n);
WCHAR* wcscat(WCHAR* dest, const WCHAR* src);
const WCHAR* wcschr(const WCHAR* s, WCHAR c);
WCHAR* wcschr(WCHAR* s, WCHAR c);
const WCHAR* wcsrchr(const WCHAR* s, WCHAR c);
WCHAR* wcsrchr(WCHAR* s, WCHAR c);
const WCHAR* wcsstr(const WCHAR* haystack, const WCHAR* needle);
WCHAR* wcsstr(WCHAR* haystack, const WCHAR* needle);
WCHAR* wcstok(WCHAR* s, const WCHAR* delimiters, WCHAR** context);
long wcstol(const WCHAR* s, WCHAR** end, int base);
unsigned long wcstoul(const WCHAR* s, WCHAR** end, int base);
double wcstod(const WCHAR* s, WCHAR** end);
int _wtoi(const WCHAR* s);
WCHAR towlower(WCHAR c);
WCHAR towupper(WCHAR c);
WCHAR* _wcslwr(WCHAR* s);
WCHAR* _wcsupr(WCHAR* s);
bool iswspace(WCHAR c);
bool iswdigit(WCHAR c);
bool iswalpha(WCHAR c);

namespace platform {

std::u16string ToLower(std::u16string_view text);
std::u16string ToUpper(std::u16string_view text);
// Case-insensitive comparison as the device compares names of files, keys and
// windows: -1, 0 or 1.
int CompareNoCase(std::u16string_view a, std::u16string_view b);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);

// Invalid sequences become U+FFFD; never fails.
std::string ToUtf8(std::u16string_view text);
std::u16string ToUtf16(std::string_view text);

} // namespace platform
