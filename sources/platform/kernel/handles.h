// Kernel object handles. Every handle the device hands out is a 32-bit value
// with bit 0 clear that is never reused while the device runs, so that callers
// may keep handles in registry DWORDs and tag them in bit 0. Events, threads
// and (later) processes and message queues share this table.
#pragma once

#include "platform/base/types.h"

BOOL CloseHandle(HANDLE handle);
