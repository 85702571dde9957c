// The program's view of the telephone line: it opens the one line that
// carries interactive voice, takes every line event in its callback and keeps
// the CallList, one record per voice call, with the program's own call state,
// number and times. Three hooks of the main program hear of calls; none is
// called while the call-list lock is held: a line event notes the hook calls
// it asks for and makes them in order once the lock is released, the
// call-list-refreshed hook last. TapiLine is one state for the process.
//
// It also acts on the calls: drop, reject, end, hold, swap, conference, DTMF
// digits, mute, USSD codes and the radio's queries. Each asynchronous request
// is paired with a request slot that takes its LINE_REPLY and can be waited
// for on the device clock. Hold, swap, conference and digits from the screens
// are queued as commands and carried out in order by a worker thread, so that
// the user interface never waits for the network. No request is made while
// the call-list lock is held, except the digits, which do not wait.
#pragma once

#include "phone/CallRecord.h"
#include "platform/tapi/tapi.h"

#include <functional>
#include <optional>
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
// Sends DTMF digits on the conference, else on the connected call, else on
// a connected conference call; false when there is none or the line refuses
// them.
bool GenerateDigits(const std::u16string& digits);

// Drops a call without waiting for the line's answer; nothing for 0.
void DropCall(HCALL call);
// Drops a call and waits for the line's answer: true when it came without an
// error.
bool DropCallAndWait(HCALL call);
// Drops the ringing call; without one, presses the End key.
void RejectIncomingCall();
// Drops the ringing call and, after a pause, calls its caller back (with the
// area code in front of a number without "+"), waiting a bounded time for the
// call to show in the call list; without a ringing call, presses the End key.
// A caller whose number is not known is not called back.
void RejectAndDial(const std::u16string& areaCode);
// Ends the conference (its members, or its consultation call and its last
// member), else the first call found, else presses the End key.
void EndCalls();
// The connected call at once; otherwise, after waiting for one a bounded
// number of times while other calls than the conference call remain, the
// conference call's record; none when there is none.
std::optional<CallRecord> WaitForConnectedCall();
// Switches the line's microphone: true only when it switched to muted.
bool SetMute(bool mute);

// The worker's commands: hold, unhold or swap; conference on or off; the
// DTMF digits 0 to 9 (kDigitCommand + the digit), # and *; stop.
inline constexpr DWORD kHoldOrSwapCommand = 0;
inline constexpr DWORD kConferenceCommand = 1;
inline constexpr DWORD kDigitCommand = 2;
inline constexpr DWORD kHashCommand = 12;
inline constexpr DWORD kStarCommand = 13;
inline constexpr DWORD kStopCommand = 14;
// Queues a command, starting the worker when none runs. Nothing while the
// line is not initialised.
void PostCommand(DWORD command);
// The thread handle of the worker started last, running or ended; 0 before
// the first.
HANDLE CommandWorker();

enum class UssdMode {
    Normal,
    // The shell's message box, notification and event sound functions are off
    // while the answer is awaited.
    Quiet,
};
// Sends a supplementary-service code and waits for the network's answer: true
// with the answer's text. "*#06#" answers the serial number without asking
// the network. False with the texts of language strings 90 (refused at once)
// or 91 (refused by the network, or its text did not come), or with an empty
// text when no answer came or another code still waits for its answer.
bool SendUssd(const std::u16string& code, std::u16string& text, UssdMode mode);

// Whether the network holds calls by sending a flash rather than by hold
// requests; false without a line or when the line cannot tell.
bool NeedsFlashForHold();
enum class RadioState { Off = 0, On = 1, Unknown = 2 };
RadioState GetEquipmentState();
// The line's LINEEQUIPSTATE_ value; false without a line or when the line
// cannot tell.
bool ReadEquipmentState(DWORD& state);
// The radio's requests, each on the radio slot under its event name
// ("LineEvent03", "LineEvent05", "LineEvent04") and waited for up to
// kRadioWaitMs: -1, 0 or 1 as the slot's wait answers. A refused request
// and a reply that fails or never comes are logged by the slot. One thread
// at a time.
int Unregister();
int SetEquipmentState(DWORD state);
// Automatic mode, no operator.
int Register();
// The device's serial number, maker and model, asked of the line once a run;
// empty without a line or when the line gave none. A serial number of zeros
// is empty.
void GetGeneralInfo(std::u16string& serialNumber, std::u16string& manufacturer, std::u16string& model);
std::u16string GetImei();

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
// How long requests wait for their replies, conference steps for the states
// they bring, and a USSD code for its answer and then its text.
inline constexpr DWORD kDropWaitMs = 3000;
inline constexpr DWORD kHoldWaitMs = 5000;
inline constexpr DWORD kConferenceWaitMs = 3000;
inline constexpr DWORD kWatchWaitMs = 500;
inline constexpr DWORD kUssdReplyWaitMs = 21000;
inline constexpr DWORD kUssdTextWaitMs = 6000;
inline constexpr DWORD kRadioWaitMs = 15000;
// RejectAndDial's pause between the drop and the call back, and its looks
// for the new call and the pause before each.
inline constexpr DWORD kCallBackPauseMs = 2000;
inline constexpr int kCallBackTries = 7;
inline constexpr DWORD kCallBackLookPauseMs = 300;
// WaitForConnectedCall's looks and the pause before each.
inline constexpr int kConnectedCallTries = 15;
inline constexpr DWORD kConnectedCallPauseMs = 100;
// How long the shut-down waits for the worker before it ends it.
inline constexpr DWORD kWorkerStopWaitMs = 5000;

} // namespace TapiLine
