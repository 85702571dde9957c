/*
 * Starts a program for ShellExecuteEx and records the attempt. ShellExecuteEx checks the request's
 * size, copies the caller's strings into a ShellExecuteRecord and passes it to Execute, which
 * settles the file in order: quotes off, built-in names resolved, \Windows added, then the file
 * checked and started. Execute answers with an Outcome, from which ShellExecuteEx completes the
 * record, fills hInstApp and hProcess and sets the last error.
 */
#include "platform/shell/shell.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/Device.h"
#include "platform/files/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/registry/regext.h"
#include "platform/shell/ShellExecuteLog.h"
#include "platform/shell/ShortcutText.h"

#include <optional>
#include <string>

namespace {

using platform::ShellExecuteRecord;

// Execute refuses a call with a bit outside these; SEE_MASK_FLAG_NO_UI is accepted and has no
// further effect here.
constexpr ULONG kSimulatedMasks = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
constexpr std::u16string_view kBuiltInKey = u"Software\\Microsoft\\Shell\\Rai\\";
// A built-in application's command may name another one; this many steps
// are followed before the chain counts as broken.
constexpr int kBuiltInDepth = 4;
// What a successful call leaves in hInstApp: any value above 32 means success.
constexpr HINSTANCE kExecuted = 33;

std::u16string TextOrEmpty(LPCWSTR text)
{
    return text ? std::u16string(text) : std::u16string();
}

// The command of a built-in application, from its entry in the shell's table.
std::optional<std::u16string> BuiltInCommand(const std::u16string& name)
{
    // The name still has its leading ':', which is part of the key's name.
    const std::u16string path = std::u16string(kBuiltInKey) + name;
    WCHAR command[MAX_PATH * 2] = {};
    if (FAILED(RegistryGetString(HKEY_LOCAL_MACHINE, path.c_str(), u"1", command, UINT(std::size(command)))))
        return std::nullopt;
    return std::u16string(command);
}

// Turns built-in application names into the program they stand for, the
// command's own arguments before the caller's.
DWORD ResolveBuiltIn(std::u16string& file, std::u16string& parameters)
{
    // If :a stands for ":b x" and the caller passes y, the first round leaves the file :b and the
    // parameters "x y". At step 4 the lookup is skipped, so names that point at each other end in
    // an error instead of an endless loop.
    for (int step = 0; !file.empty() && file.front() == u':'; ++step) {
        const auto command = step < kBuiltInDepth ? BuiltInCommand(file) : std::nullopt;
        if (!command)
            return ERROR_FILE_NOT_FOUND;
        auto [program, arguments] = platform::SplitShortcutTarget(*command);
        if (!parameters.empty())
            arguments = arguments.empty() ? parameters : arguments + u" " + parameters;
        file = std::move(program);
        parameters = std::move(arguments);
    }
    return ERROR_SUCCESS;
}

bool IsProgram(std::u16string_view path)
{
    // The length is tested first because size() - 4 would wrap around for a shorter path.
    return path.size() > 4 && platform::EqualsNoCase(path.substr(path.size() - 4), u".exe");
}

// The defaults describe a success; a failure gives error and instance and leaves process at 0.
struct Outcome {
    DWORD error = ERROR_SUCCESS;
    HINSTANCE instance = kExecuted;
    HANDLE process = 0;
};

Outcome Execute(const SHELLEXECUTEINFO& info, ShellExecuteRecord& record)
{
    if (info.fMask & ~kSimulatedMasks)
        return {ERROR_NOT_SUPPORTED, SE_ERR_NOASSOC};
    if (!record.verb.empty() && !platform::EqualsNoCase(record.verb, u"open"))
        return {ERROR_NOT_SUPPORTED, SE_ERR_NOASSOC};
    // These are copies, so the record keeps the file and parameters as the caller gave them.
    std::u16string file = record.file;
    std::u16string parameters = record.parameters;
    // A lone quote is both first and last character, and without the length test size() - 2 would
    // wrap around.
    if (file.size() >= 2 && file.front() == u'"' && file.back() == u'"')
        file = file.substr(1, file.size() - 2);
    if (const DWORD resolved = ResolveBuiltIn(file, parameters); resolved != ERROR_SUCCESS)
        return {resolved, SE_ERR_FNF};
    if (file.empty())
        return {ERROR_FILE_NOT_FOUND, SE_ERR_FNF};
    if (file.find_first_of(u"\\/") == std::u16string::npos)
        file.insert(0, u"\\Windows\\");
    const DWORD attributes = GetFileAttributesW(file.c_str());
    // Comes before the test of the file's kind, so a missing document is reported as not found
    // rather than not supported.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return {ERROR_FILE_NOT_FOUND, SE_ERR_FNF};
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) || !IsProgram(file))
        return {ERROR_NOT_SUPPORTED, SE_ERR_NOASSOC};
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(file.c_str(), parameters.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        nullptr, &started))
        return {GetLastError(), SE_ERR_FNF};
    record.program = file;
    record.commandLine = parameters;
    // The caller is given no thread handle, so this one is closed in every case; the process
    // handle stays open only when the mask asks for it.
    CloseHandle(started.hThread);
    if (!(info.fMask & SEE_MASK_NOCLOSEPROCESS)) {
        CloseHandle(started.hProcess);
        started.hProcess = 0;
    }
    return {ERROR_SUCCESS, kExecuted, started.hProcess};
}

} // namespace

BOOL ShellExecuteEx(LPSHELLEXECUTEINFO info)
{
    if (!info || info->cbSize != kShellExecuteInfoSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ShellExecuteRecord record{.verb = TextOrEmpty(info->lpVerb),
                              .file = TextOrEmpty(info->lpFile),
                              .parameters = TextOrEmpty(info->lpParameters),
                              .show = info->nShow};
    const Outcome outcome = Execute(*info, record);
    record.error = outcome.error;
    // Failures are recorded as well, so this stands before the check of the outcome.
    platform::Device::Current().shellExecutions().Add(record);
    info->hInstApp = outcome.instance;
    info->hProcess = outcome.process;
    if (outcome.error != ERROR_SUCCESS) {
        SetLastError(outcome.error);
        return FALSE;
    }
    return TRUE;
}
