// Dialling and the small device services the phone screens use around a
// call: placing calls and sending service codes, the loudspeaker, the
// system's missed-call counter, a ring tone for one call, the vibrator, the
// voicemail number and whether a video call is under way.
#pragma once

#include "platform/base/types.h"

#include <string>

namespace PhoneControl {

// Places a call to number through the platform's phone library, with the
// area code (spaces removed) put in front of a number without "+"; or sends
// it as a service code (a number ending in "#" without "p", "w" or ","): as
// USSD when it is "*#06#", or, with a limit of at most 2, when it holds one
// "*" and one "#", or, with a larger limit and quiet set, when its "*" and "#"
// number no more than the limit; any other code goes to the platform's
// call-policy window, and as USSD when that window does not exist. A USSD
// reply or an error text comes back in text, which is cleared otherwise.
// True when the call was placed or the code's answer came; false for an
// empty number, a code handed to the call-policy window, and a call the
// phone library did not place.
bool MakeCall(const std::u16string& number, std::u16string& text, const std::u16string& areaCode, bool quiet,
              DWORD limit);
// The call-policy window's message and the first words of its data.
inline constexpr DWORD kCallPolicyCode = 1150;
inline constexpr DWORD kCallPolicyTextOffset = 20;

// Switches the loudspeaker: through its device "SPK1:", else the phone
// device's hook switch (true once the device shows the state asked for),
// else the speaker-mode switch of "ossvcs.dll".
bool SetSpeakerphone(bool on);

// The system counts every offering call that ends unanswered as missed, the
// ones the user declined in the program too. The incoming-call screens count
// those declines here so that they can be taken off the system's counter.
// User-interface thread only.
void CountOwnIgnoredCall();
// The declines not yet taken off the system's counter (ownIgnoredCalls).
DWORD GetOwnIgnoredCalls();

// Takes the program's own declines off the system's missed-call counter (not
// below 0) and forgets them. While the counter is 0 or cannot be read the
// declines are kept for a later correction.
void UndoOwnMissedCalls();

// The system's missed-call counter, after the program's own declines were
// taken off; 0 when it cannot be read. With reset the counter is set to 0.
DWORD GetMissedCallCount(bool reset);

// With a sound file, makes it the system's ring tone for the coming call,
// keeping the tone it replaces the first time; with an empty one, puts the
// kept tone back. While the system rings with "*none*" or "*vibrate*", an
// override changes nothing.
void OverrideRingTone(const std::u16string& file);

// Thread procedures: the vibrator pulses once (40 ms) or twice (35 ms, a
// 240 ms pause, 35 ms), at a raised thread priority.
DWORD VibrateOnceProc(LPVOID parameter);
DWORD VibrateTwiceProc(LPVOID parameter);
inline constexpr DWORD kVibrateOnceMs = 40;
inline constexpr DWORD kVibrateTwiceMs = 35;
inline constexpr DWORD kVibratePauseMs = 240;

// The voicemail number: the one the contacts reader found, else the
// system's voicemail numbers, else the SIM's mailbox record; empty when none
// gives one.
void GetVoicemailNumber(std::u16string& number);

// Whether the ringing call is a video call, or a maker's video-call state
// says one is under way.
bool IsVideoCallActive();

} // namespace PhoneControl
