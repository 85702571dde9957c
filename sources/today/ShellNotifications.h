// Clearing the shell's notifications of one kind: every notification the
// shell lists under the kind's class id is removed, as the user has now seen
// what they told.
#pragma once

#include "platform/base/types.h"

enum class ShellNotificationKind : DWORD { MissedCalls = 0, Messages = 1 };

void ClearShellNotifications(ShellNotificationKind kind);
