/*
 * Appends time-stamped UTF-8 entries to the log file, whose path is kept once the program folder
 * is known. Both entry writers cut the message, format it through FormatString and pass it to
 * AppendEntry; the fatal one then ends the process. g_pathLock guards the path alone and is free
 * again before the file is opened.
 */
#include "app/Log.h"

#include "app/AppFolders.h"
#include "app/FormatString.h"
#include "platform/base/wstring.h"
#include "platform/files/files.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/process.h"
#include "platform/kernel/time.h"

#include <cstdio>
#include <mutex>

namespace {

constexpr size_t kMessageMax = 4095;

std::mutex g_pathLock;
std::u16string g_logFilePath;
platform::ProcessState::Holder g_logReset([] {
    std::lock_guard guard(g_pathLock);
    g_logFilePath.clear();
});

std::u16string_view CutMessage(std::u16string_view message)
{
    return message.substr(0, kMessageMax);
}

void AppendEntry(std::u16string_view text)
{
    FILE* file = _wfopen(GetLogFilePath().c_str(), u"a");
    if (!file)
        return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    // The stamp and the newline are added after FormatString's cut, so an entry of 2047 characters
    // still ends its line.
    const std::string line =
        platform::ToUtf8(platform::Format(u"%02d:%02d:%02d %s\n", now.wHour, now.wMinute, now.wSecond, text));
    fputs(line.c_str(), file);
    fflush(file);
    fclose(file);
}

} // namespace

std::u16string GetLogFilePath()
{
    std::lock_guard guard(g_pathLock);
    if (g_logFilePath.empty()) {
        const std::u16string folder = GetAppFolder(kProgramFolder);
        // The fallback path is returned but not kept, so the next call asks for the folder again.
        if (folder.empty())
            return u"\\log.txt";
        g_logFilePath = folder + u"\\log.txt";
    }
    return g_logFilePath;
}

void WriteLogWarningText(std::u16string_view message)
{
    AppendEntry(FormatString(u"Warning: %s", CutMessage(message)));
}

void WriteLogFatalErrorText(std::u16string_view message, const std::source_location& where)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    const std::u16string file = platform::ToUtf16(where.file_name()).substr(0, kMessageMax);
    AppendEntry(FormatString(u"Fatal error: %s\tFile: %s\n\tLine: %d\n\tTime: %02d:%02d:%02d\n\n",
                             CutMessage(message), file, where.line(), now.wHour, now.wMinute, now.wSecond));
    ExitProcess(UINT(-1));
}
