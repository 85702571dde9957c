// Locale tests run on a fresh device each, with the device's own defaults
// (user locale and UI language English (United States), every locale
// installed) unless a test changes them. The helpers call the way the program
// does and check what each call wrote, pointing a failure at the test's line.
#pragma once

#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/locale/locale.h"

#include <functional>
#include <source_location>
#include <string>

inline constexpr LCID kEnglishUs = 1033;
inline constexpr LCID kGerman = 1031;
inline constexpr WCHAR kSentinel = 0xFFFF;

// 2026-01-05 14:07:09, a Monday.
inline constexpr SYSTEMTIME kAfternoon{2026, 1, 1, 5, 14, 7, 9, 0};

// A call that writes text: given a buffer and its size in characters, it
// returns the count of the platform's text functions.
using TextCall = std::function<int(LPWSTR, int)>;

class LocaleTest : public DeviceTest {};

// Asks for the size, then calls with a buffer of exactly that size filled with
// sentinels; checks the two counts agree and the terminator ends the text,
// with nothing written past it.
std::u16string Fetch(const TextCall& call, std::source_location where = std::source_location::current());
// The call, given a buffer of 64 sentinels, fails with error and leaves the
// buffer alone.
void ExpectFailure(const TextCall& call, DWORD error,
                   std::source_location where = std::source_location::current());

std::u16string Info(LCID locale, LCTYPE type, std::source_location where = std::source_location::current());
std::u16string Time(LCID locale, DWORD flags, const SYSTEMTIME* time, const WCHAR* format,
                    std::source_location where = std::source_location::current());
std::u16string Date(LCID locale, DWORD flags, const SYSTEMTIME* date, const WCHAR* format,
                    std::source_location where = std::source_location::current());
