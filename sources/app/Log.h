// The program's diagnostic log: "\log.txt" in the program folder, one line per
// entry stamped with the local time, opened and closed for every entry so
// that each written entry survives a crash right after it. Warnings and fatal
// errors are the only levels.
#pragma once

#include "platform/base/format.h"

#include <source_location>
#include <string>
#include <string_view>

std::u16string GetLogFilePath();

// The message of an entry is cut at 4095 characters and the entry text at
// 2047.
void WriteLogWarningText(std::u16string_view message);

template <typename... Args> void WriteLogWarning(std::u16string_view format, const Args&... args)
{
    WriteLogWarningText(platform::Format(format, args...));
}

// A fatal error's format together with the calling site, which the entry names.
struct FatalErrorSite {
    FatalErrorSite(const char16_t* text, std::source_location site = std::source_location::current())
        : format(text), where(site)
    {
    }
    std::u16string_view format;
    std::source_location where;
};

[[noreturn]] void WriteLogFatalErrorText(std::u16string_view message, const std::source_location& where);

// Writes the entry and ends the process with exit code -1, whether or not the
// entry could be written. Nothing is saved on the way out.
template <typename... Args> [[noreturn]] void WriteLogFatalError(FatalErrorSite site, const Args&... args)
{
    WriteLogFatalErrorText(platform::Format(site.format, args...), site.where);
}
