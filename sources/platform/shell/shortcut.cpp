/*
 * Writes and reads shortcut files, each holding a target path as text that
 * platform::FormatShortcut makes and platform::ParseShortcut takes apart. Both functions check
 * their arguments first, do their file work through one handle that is closed before the outcome
 * is judged, and report failure as FALSE with a last error.
 */
#include "platform/shell/shell.h"

#include "platform/base/errors.h"
#include "platform/files/files.h"
#include "platform/kernel/handles.h"
#include "platform/shell/ShortcutText.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

constexpr size_t kMaxTarget = 256;
constexpr size_t kMaxShortcutFile = 4096;

} // namespace

BOOL SHCreateShortcut(LPWSTR shortcut, LPWSTR target)
{
    // A target of exactly 256 units is accepted, one of 257 is refused before any file is made.
    if (!shortcut || !target || std::u16string_view(target).size() > kMaxTarget) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The file calls below may change the last error, so the caller's value is kept and put back
    // on success.
    const DWORD callersError = GetLastError();
    const HANDLE file =
        CreateFileW(shortcut, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, 0);
    // CREATE_NEW fails when the name already exists, so the DeleteFileW below can only remove a
    // file that this call made.
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    const std::string text = platform::FormatShortcut(target);
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    // Taken before CloseHandle and DeleteFileW, which could replace the write's own error.
    const DWORD error = GetLastError();
    CloseHandle(file);
    // A write can succeed yet store fewer bytes than asked. That leaves no error to pass on, so
    // ERROR_WRITE_FAULT stands in.
    if (!wrote || written != text.size()) {
        DeleteFileW(shortcut);
        SetLastError(wrote ? ERROR_WRITE_FAULT : error);
        return FALSE;
    }
    SetLastError(callersError);
    return TRUE;
}

BOOL SHGetShortcutTarget(LPCWSTR shortcut, LPWSTR target, int size)
{
    if (!shortcut || !target || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const HANDLE file = CreateFileW(shortcut, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    // A shortcut is one short line; the rest of a longer file is no part of
    // any target it could hold.
    std::string bytes(kMaxShortcutFile, '\0');
    DWORD read = 0;
    const BOOL ok = ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr);
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!ok) {
        SetLastError(error);
        return FALSE;
    }
    // Cuts the buffer to the bytes really read, so that the zero padding never reaches the parser.
    bytes.resize(read);
    const std::optional<std::u16string> parsed = platform::ParseShortcut(bytes);
    if (!parsed) {
        SetLastError(ERROR_BAD_FORMAT);
        return FALSE;
    }
    // size counts the terminator too: a target of 10 units needs a size of 11, and a size of 10
    // fails here with the caller's buffer untouched.
    if (parsed->size() >= size_t(size)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::ranges::copy(*parsed, target);
    target[parsed->size()] = 0;
    return TRUE;
}
