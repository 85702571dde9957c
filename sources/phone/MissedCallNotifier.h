// The reminders that repeat a sound while calls were missed (kind 0) or
// messages are unread (kind 1). They come with the sound engine; until then
// the module stays stopped and schedules nothing.
#pragma once

#include "platform/base/types.h"

namespace MissedCallNotifier {

// Called each time the phone window applies the options. Does nothing yet.
void Start();
// Called when the phone window goes. Does nothing yet.
void Stop();
// action: 0 restart, 1 schedule, 2 unschedule, 3 clear, as the main window
// passes them on. Does nothing yet.
void SetReminder(DWORD kind, DWORD action);
// The reminder of kind is due. Does nothing yet.
void OnCountChanged(DWORD kind);

} // namespace MissedCallNotifier
