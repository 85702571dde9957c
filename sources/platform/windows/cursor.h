// The cursor: the system's arrow and wait cursors, one cursor for the whole
// device, whichever process sets it. The device draws the wait cursor over the
// middle of its screen while it is set; a touch screen shows no arrow. Each
// process has its own handle for each system cursor, the same at every load.
// Cursors of a module's resources are not simulated (LoadCursorW fails with
// ERROR_CALL_NOT_IMPLEMENTED), nor are ShowCursor, positions and clipping.
#pragma once

#include "platform/base/types.h"

#include <cstdint>

// The system cursors' resource numbers, standing in for names as the platform
// has it.
inline const LPCWSTR IDC_ARROW = reinterpret_cast<LPCWSTR>(uintptr_t(32512));
inline const LPCWSTR IDC_WAIT = reinterpret_cast<LPCWSTR>(uintptr_t(32514));

// A system cursor for a null instance; another system cursor fails with
// ERROR_RESOURCE_NAME_NOT_FOUND.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
// Shows cursor (NULL: none) and gives the cursor shown before. A handle that
// is no cursor fails: NULL with ERROR_INVALID_CURSOR_HANDLE, and the cursor
// stays; so does a device service that cannot be reached
// (RPC_S_SERVER_UNAVAILABLE).
HCURSOR SetCursor(HCURSOR cursor);
