#include "platform/shell/shell.h"

#include "platform/base/errors.h"
#include "platform/files/files.h"
#include "platform/kernel/handles.h"
#include "platform/shell/ShortcutText.h"

#include <string>

namespace {

constexpr size_t kMaxTarget = 256;

} // namespace

BOOL SHCreateShortcut(LPWSTR shortcut, LPWSTR target)
{
    if (!shortcut || !target || std::u16string_view(target).size() > kMaxTarget) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD callersError = GetLastError();
    const HANDLE file =
        CreateFileW(shortcut, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    const std::string text = platform::FormatShortcut(target);
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!wrote || written != text.size()) {
        DeleteFileW(shortcut);
        SetLastError(wrote ? ERROR_WRITE_FAULT : error);
        return FALSE;
    }
    SetLastError(callersError);
    return TRUE;
}
