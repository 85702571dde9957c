// The shell's registry-state functions: typed reads of one value, and
// notifications when a value changes.
// - key is a predefined root or an open key, subKey a path below it (NULL or
//   empty for key itself) and valueName the value (NULL or empty for the
//   default value). A key handle that is not open is E_INVALIDARG, and so is
//   a NULL out-parameter, callback or buffer, a zero-sized buffer, and a
//   window that does not exist.
// - RegistryGetDWORD reads a REG_DWORD of exactly 4 bytes, RegistryGetString
//   a REG_SZ up to its first terminator into chars characters, terminator
//   included. RegistrySetDWORD writes a REG_DWORD, making the key and the
//   keys above it when they are missing. Any other value is E_DATATYPE_MISMATCH; a string that does not
//   fit is E_INSUFFICIENT_BUFFER (the same value as
//   STRSAFE_E_INSUFFICIENT_BUFFER); registry errors come as
//   HRESULT_FROM_WIN32 (a missing key or value: ERROR_FILE_NOT_FOUND). A
//   failed call writes nothing, and none touches the last error.
// - A notification watches a value whose key need not exist yet: it fires
//   when the value is made, set to other data or another type, or deleted
//   (with its key or a key above it too). Writing the same type and data
//   again does not fire. Changes made by any process of the device fire.
// - Notifications are delivered on the process's notification thread, made
//   by the first notification and never the caller's, one at a time in the
//   order the changes were made. A callback gets its handle, its user data
//   and a copy of the new value's bytes, valid during the call (NULL and 0
//   once the value is deleted). A window gets message posted with wParam the
//   new value of a REG_DWORD (0 for other types and for a deleted value) and
//   lParam the user data; a window destroyed since just misses the post.
// - A condition is copied, its string too. Without one, or with
//   REG_CT_ANYCHANGE, every change fires. Otherwise a REG_DWORD is masked
//   with a nonzero dwMask and compared with TargetValue.dw; a REG_SZ is
//   compared with TargetValue.psz when dwMask is 0, ignoring case; a value
//   of any other type fires without a comparison. A comparison that does not
//   fit the value's type, and a deleted value, never fire. An unknown
//   comparison, or a string comparison without a string, is E_INVALIDARG.
// - Once RegistryCloseNotification returns, the notification's callback is
//   not running (unless the call comes from the callback itself, which may
//   close its own notification) and nothing more is delivered for it.
// - Notifications last until closed or the process ends; persistent
//   notifications that start programs, and notifications to message queues,
//   are not simulated.
#pragma once

#include "platform/base/errors.h"
#include "platform/base/types.h"
#include "platform/registry/registry.h"

using HREGNOTIFY = HANDLE;

// The shell library exports RegistryGetDWORD by this ordinal as well.
inline constexpr WORD kShellRegistryGetDwordOrdinal = 333;
using PBYTE = BYTE*;

inline constexpr HRESULT E_INSUFFICIENT_BUFFER = HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
inline constexpr HRESULT STRSAFE_E_INSUFFICIENT_BUFFER = E_INSUFFICIENT_BUFFER;
inline constexpr HRESULT E_DATATYPE_MISMATCH = HRESULT_FROM_WIN32(ERROR_DATATYPE_MISMATCH);

enum REG_COMPARISONTYPE : int {
    REG_CT_ANYCHANGE,
    REG_CT_EQUAL,
    REG_CT_NOT_EQUAL,
    REG_CT_GREATER,
    REG_CT_GREATER_OR_EQUAL,
    REG_CT_LESS,
    REG_CT_LESS_OR_EQUAL,
    REG_CT_CONTAINS,
    REG_CT_STARTS_WITH,
    REG_CT_ENDS_WITH,
};

struct NOTIFICATIONCONDITION {
    REG_COMPARISONTYPE ctComparisonType;
    DWORD dwMask;
    union {
        LPCWSTR psz;
        DWORD dw;
    } TargetValue;
};

using REGISTRYNOTIFYCALLBACK = void (*)(HREGNOTIFY notify, DWORD userData, const PBYTE data, const UINT size);

HRESULT RegistryGetDWORD(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD* data);
HRESULT RegistryGetString(HKEY key, LPCWSTR subKey, LPCWSTR valueName, LPWSTR data, UINT chars);
HRESULT RegistrySetDWORD(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD data);
HRESULT RegistryNotifyCallback(HKEY key, LPCWSTR subKey, LPCWSTR valueName, REGISTRYNOTIFYCALLBACK callback,
                               DWORD userData, NOTIFICATIONCONDITION* condition, HREGNOTIFY* notify);
HRESULT RegistryNotifyWindow(HKEY key, LPCWSTR subKey, LPCWSTR valueName, HWND window, UINT message,
                             DWORD userData, NOTIFICATIONCONDITION* condition, HREGNOTIFY* notify);
HRESULT RegistryCloseNotification(HREGNOTIFY notify);
