// Icons of a program's resources. The device's programs carry no resource
// sections here; each has its application icon, resource 128, and nothing
// else: LoadIconW of the calling program's module and 128 gives that icon's
// handle (the same at every load in the process). Another number fails with
// ERROR_RESOURCE_NAME_NOT_FOUND, another module with
// ERROR_RESOURCE_DATA_NOT_FOUND; the system's icons (a null instance) are
// not simulated (ERROR_CALL_NOT_IMPLEMENTED), nor is drawing an icon.
#pragma once

#include "platform/base/types.h"

inline constexpr WORD kApplicationIconResource = 128;

HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
