// National language support over ICU: locale information, time and date
// formatting with the platform's format pictures, the system and user
// defaults, locale-aware comparison and mapping, and conversion between
// UTF-16 and the code pages. The user locale and the
// UI language are device settings (DeviceSettings); the system locale is the
// user locale. LCIDs map to locales through ICU's own LCID table; one ICU
// cannot map, or one the device does not have installed, fails with
// ERROR_INVALID_PARAMETER. The locale's pictures are ICU's patterns of the
// Gregorian calendar in the platform's picture language, years always in four
// digits; names of languages and countries are in the UI language. There are
// no user overrides. Comparison and sort keys are ICU collation: width and
// kana type go with case, and there is no word sort for SORT_STRINGSORT to
// turn off. Case mapping is simple, one unit to one unit, in every locale.
#pragma once

#include "platform/base/types.h"

inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

using LCTYPE = DWORD;
inline constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000u;
inline constexpr LCTYPE LOCALE_ILANGUAGE = 0x0001;
inline constexpr LCTYPE LOCALE_SLANGUAGE = 0x0002;
inline constexpr LCTYPE LOCALE_SABBREVLANGNAME = 0x0003;
inline constexpr LCTYPE LOCALE_SNATIVELANGNAME = 0x0004;
inline constexpr LCTYPE LOCALE_SCOUNTRY = 0x0006;
inline constexpr LCTYPE LOCALE_SDECIMAL = 0x000E;
inline constexpr LCTYPE LOCALE_STHOUSAND = 0x000F;
inline constexpr LCTYPE LOCALE_SDATE = 0x001D;
inline constexpr LCTYPE LOCALE_STIME = 0x001E;
inline constexpr LCTYPE LOCALE_SSHORTDATE = 0x001F;
inline constexpr LCTYPE LOCALE_SLONGDATE = 0x0020;
inline constexpr LCTYPE LOCALE_ITIME = 0x0023;
inline constexpr LCTYPE LOCALE_S1159 = 0x0028;
inline constexpr LCTYPE LOCALE_S2359 = 0x0029;
inline constexpr LCTYPE LOCALE_SENGLANGUAGE = 0x1001;
inline constexpr LCTYPE LOCALE_SENGCOUNTRY = 0x1002;
inline constexpr LCTYPE LOCALE_STIMEFORMAT = 0x1003;
inline constexpr LCTYPE LOCALE_IDEFAULTANSICODEPAGE = 0x1004;

inline constexpr DWORD TIME_NOMINUTESORSECONDS = 0x1;
inline constexpr DWORD TIME_NOSECONDS = 0x2;
inline constexpr DWORD TIME_NOTIMEMARKER = 0x4;
inline constexpr DWORD TIME_FORCE24HOURFORMAT = 0x8;
inline constexpr DWORD DATE_SHORTDATE = 0x1;
inline constexpr DWORD DATE_LONGDATE = 0x2;

inline constexpr DWORD NORM_IGNORECASE = 0x00000001;
inline constexpr DWORD NORM_IGNORENONSPACE = 0x00000002;
inline constexpr DWORD NORM_IGNORESYMBOLS = 0x00000004;
inline constexpr DWORD NORM_IGNOREKANATYPE = 0x00010000;
inline constexpr DWORD NORM_IGNOREWIDTH = 0x00020000;
inline constexpr DWORD SORT_STRINGSORT = 0x00001000;
inline constexpr int CSTR_LESS_THAN = 1;
inline constexpr int CSTR_EQUAL = 2;
inline constexpr int CSTR_GREATER_THAN = 3;

inline constexpr DWORD LCMAP_LOWERCASE = 0x00000100;
inline constexpr DWORD LCMAP_UPPERCASE = 0x00000200;
inline constexpr DWORD LCMAP_SORTKEY = 0x00000400;

// Results count characters with the terminator; a size of 0 asks for the
// size needed; a buffer that is too small fails with
// ERROR_INSUFFICIENT_BUFFER and is left as it was. Unknown information types
// and flags fail with ERROR_INVALID_FLAGS, as do a date picture given with
// DATE_SHORTDATE or DATE_LONGDATE and both of those at once. A null time or
// date takes the local time; out-of-range fields fail with
// ERROR_INVALID_PARAMETER (a date's time of day and weekday are ignored).
// TIME_NOSECONDS, TIME_NOMINUTESORSECONDS and TIME_NOTIMEMARKER drop the field
// with the text that separates it from the field before it (after it, for a
// leading field); TIME_FORCE24HOURFORMAT changes the hours only.
int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size);
int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR text, int size);
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR text, int size);

LANGID GetSystemDefaultUILanguage();
LANGID GetUserDefaultUILanguage();
LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();
LANGID GetUserDefaultLangID();

// Lengths of -1 take the text up to its terminator. 0 on failure. LCMapStringW
// maps with LCMAP_LOWERCASE or LCMAP_UPPERCASE alone, keeping the length (a
// source length of -1 maps and counts the terminator too), or writes the
// sort key with LCMAP_SORTKEY and the comparison flags, its destination
// length then in bytes; sort keys compare as CompareStringW does with the
// same flags.
int CompareStringW(LCID locale, DWORD flags, LPCWSTR a, int aLength, LPCWSTR b, int bLength);
int LCMapStringW(LCID locale, DWORD flags, LPCWSTR source, int sourceLength, LPWSTR destination,
                 int destinationLength);

// The code pages are the ANSI pages of the locales the device has (874, 932,
// 936, 949, 950, 1250 to 1258, each a locale's LOCALE_IDEFAULTANSICODEPAGE)
// and CP_UTF8, converted through ICU; CP_ACP is the user locale's ANSI page.
// Any other page fails with ERROR_INVALID_PARAMETER. Lengths of -1 take the
// text up to its terminator and convert it too; a length of 0 for the result
// asks for the size needed; a result buffer that is too small fails with
// ERROR_INSUFFICIENT_BUFFER. A character the page lacks becomes defaultChar
// (its first byte; "?" when null) and sets *usedDefault; both must be null for
// CP_UTF8. MB_PRECOMPOSED changes nothing (ICU gives precomposed forms);
// with MB_ERR_INVALID_CHARS bytes that are no character of the page fail with
// ERROR_NO_UNICODE_TRANSLATION, otherwise they become U+FFFD. Other flags fail
// with ERROR_INVALID_FLAGS.
inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_UTF8 = 65001;
inline constexpr DWORD MB_PRECOMPOSED = 0x1;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR bytes, int byteLength,
                        LPCSTR defaultChar, BOOL* usedDefault);
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR bytes, int byteLength, LPWSTR wide,
                        int wideLength);
