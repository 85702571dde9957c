// The program's view of the telephone line: it opens the one line that
// carries interactive voice, takes every line event in its callback and keeps
// the CallList, one record per voice call, with the program's own call state,
// number and times. Three hooks of the main program hear of calls; none is
// called while the call-list lock is held: a line event notes the hook calls
// it asks for and makes them in order once the lock is released, the
// call-list-refreshed hook last. TapiLine is one state for the process.
#pragma once

#include "platform/tapi/tapi.h"

#include <functional>
#include <string>

struct TapiHooks {
    // A call was added to the list (OnTapiNewCall).
    std::function<void()> callListRefreshed;
    // An offering call's number became known (OnTapiCallerId).
    std::function<void(const std::u16string& number)> callerNumber;
    // An offering call starts (true) or stops (false) ringing (OnTapiIncomingCall).
    std::function<void(bool show)> incomingCall;
};

namespace TapiLine {

// Opens the voice line and reads the calls already there. False when it was
// initialised already, when the line functions cannot be initialised (a line
// that keeps asking for a re-initialisation is tried a bounded number of
// times, with a pause between tries) or when no voice line opens; nothing is
// left open then.
bool Initialize(HINSTANCE instance, TapiHooks hooks);
// Safe to call when nothing or only part was set up.
void Shutdown();
bool IsInitialised();
// The open line; 0 when none.
HLINE Line();

void LineCallback(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2,
                  DWORD_PTR param3);

// Whether a call is up. With checkListFirst an empty call list answers
// false at once; otherwise the cellular line's call counts must add up to at
// least one and the call list must hold a call. False without a line or when
// the counts cannot be read.
bool IsCallInProgress(bool checkListFirst);
// Sends DTMF digits on the current call. The digit tones are not simulated
// yet: nothing is sent and it returns false.
bool GenerateDigits(const std::u16string& digits);

// The call-list lock, held by whoever reads or changes the CallList; nothing
// while the line is not initialised.
void LockCallList();
void UnlockCallList();

// Holds the call-list lock for a scope.
class CallListLock {
public:
    CallListLock() { LockCallList(); }
    ~CallListLock() { UnlockCallList(); }
    CallListLock(const CallListLock&) = delete;
    CallListLock& operator=(const CallListLock&) = delete;
};

// How often a re-initialising line is asked again, and the pause before each
// new try.
inline constexpr int kReinitTries = 20;
inline constexpr DWORD kReinitPauseMs = 100;

} // namespace TapiLine
