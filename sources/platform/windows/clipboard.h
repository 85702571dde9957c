// The device clipboard: one thread at a time has it open, between
// OpenClipboard and CloseClipboard; opening it again on that thread succeeds,
// on another fails with ERROR_ACCESS_DENIED. Emptying, setting and getting
// data need it open on the calling thread (else ERROR_CLIPBOARD_NOT_OPEN);
// IsClipboardFormatAvailable does not. The data are HLOCAL blocks from
// LocalAlloc: SetClipboardData takes the block over, and the clipboard frees
// it with LocalFree when it is emptied or the format is set again, so the
// handle GetClipboardData gives is valid only until then. A format without
// data gives NULL from GetClipboardData and leaves the last error alone.
// OpenClipboard takes NULL or a window (any other handle fails with
// ERROR_INVALID_WINDOW_HANDLE); the owner window gets no clipboard messages.
// Delayed rendering
// (SetClipboardData with NULL) is not simulated (ERROR_NOT_SUPPORTED). The
// clipboard is the device's: every process of the device, and devicectl,
// reaches the same data; each process gets a block of its own for them.
#pragma once

#include "platform/base/types.h"

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_UNICODETEXT = 13;

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// The data on success. On failure NULL, and the block stays the caller's;
// ERROR_INVALID_HANDLE when data is no HLOCAL block.
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
