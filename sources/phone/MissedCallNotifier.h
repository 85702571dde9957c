// The reminders that repeat a sound while calls were missed (kind 0) or
// messages are unread (kind 1): while a count is not 0, a timed notification
// starts the launcher once per interval ("-rmc" or "-rum"), which sends the
// main window kMessageReminderCount; the sound plays through the reminder
// sound queue and the next reminder is scheduled, until the configured full
// time is used up. The platform's state values are watched; their changes
// reach the main window as kMessageSetReminder, so every reminder state
// changes on the user-interface thread only.
#pragma once

#include "platform/base/types.h"

class NotificationSoundQueue;

namespace MissedCallNotifier {

inline constexpr DWORD kMissedCalls = 0;
inline constexpr DWORD kUnreadMessages = 1;

enum Action : DWORD { kRestart = 0, kSchedule = 1, kUnschedule = 2, kClear = 3 };

// Called each time the phone window applies the options: switches the
// reminders on with the Reminders flag and off without it, and restarts them
// when their interval or full time changed.
void Start();
// Called when the phone window goes.
void Stop();
void SetReminder(DWORD kind, DWORD action);
// The reminder of kind is due: plays its sound (unless a call is in
// progress) and schedules the next one.
void OnCountChanged(DWORD kind);
// The launcher's notification of kind: set, or cleared.
void ScheduleReminder(DWORD kind, bool enable);

bool IsStarted();
// A reminder notification of kind is scheduled.
bool IsActive(DWORD kind);
// The reminder sounds; null while the reminders were never started.
NotificationSoundQueue* SoundQueue();

} // namespace MissedCallNotifier

// Unread SMS, plus unread MMS when that count can be read.
DWORD GetUnreadMessageCount();
