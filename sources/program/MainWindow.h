// The main window (class "QLTolvar", title "Tolvar", made through the frame
// window) and the program's inbound interface: its procedure turns every
// platform message into a call on the frame window or a service module, and
// answers the other deliverables' private messages and their WM_COPYDATA
// requests (phone/MainWindowMessages.h). Also the three hooks TapiLine calls on TAPI's
// thread.
//
// Each handled message catches its own failures and logs its tag; a failure
// that gets out of one ends the program with a restart ("Main window proc -
// failed!"). WM_CLOSE does not end the program: the window is made again,
// hidden, so that the launchers keep finding it.
#pragma once

#include "companion/SenderLookup.h"
#include "phone/MainWindowMessages.h"
#include "phone/TapiLine.h"
#include "platform/base/types.h"

#include <string>
#include <string_view>

LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Activation of the main window; a deactivation only tells the frame.
void OnMainWindowActivate(HWND window, bool active);

// A phone link: "tel:NUMBER" opens the dial pad with the number,
// "callto:NUMBER" dials it, "dtmf:DIGITS" sends them as tones on the current
// call, and any other text opens the dial pad with the whole text.
void HandleUrlCommand(std::u16string_view text);

// The event the sender lookup sets once its answer is ready; its data is the
// address of the answer, or 0 when nothing was rewritten. The start-up makes
// it and closes it; 0 while there is none.
void SetRuleEvent(HANDLE event);
HANDLE RuleEvent();

// On TAPI's thread. A call was added to the call list: one frame pass under
// the application lock.
void OnTapiNewCall();
// An offered call's number became known.
void OnTapiCallerId(const std::u16string& number);
// An offered call starts (show) or stops ringing.
void OnTapiIncomingCall(bool show);
// The three hooks as TapiLine::Initialize takes them.
TapiHooks MainWindowTapiHooks();

// How long the hide path of OnTapiIncomingCall waits for the user-interface
// thread to take the show request before it asks for the hide anyway.
inline constexpr DWORD kIncomingShowWaitMs = 2000;
inline constexpr DWORD kIncomingShowPollMs = 20;
