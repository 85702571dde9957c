// The device's phone application: its windows ("MSCprog", "MSClog", "MSScut",
// "MSCdial", the "Dialog" windows titled "Phone" and the call-policy window
// "CallPol"), the calls it follows on
// the cellular line, and the messages the platform and the shell send it (see
// PhoneAppMessages.h). All of it runs on the thread that created it.
//
// While a call offers, the main window shows with the incoming-call dialog
// and the soft-key bar; they go when no call offers any more. An offering
// call that ends without being answered counts as missed. Every call that
// ends is written into the platform's call log (CallLogWriter.h). The ring
// plays while a call offers, until someone stops it (Ringer.h) or the shell
// gives the application a press of the volume-down key. The end key
// (hot key 0 of the main window) drops the active calls. When the last call
// ends, the microphone is unmuted and the loudspeaker ("SPK1:") switched
// off, so that the next call starts heard and on the earpiece.
#pragma once

#include "CallLine.h"
#include "CallLogWriter.h"
#include "PhoneAppMessages.h"
#include "Ringer.h"
#include "SoftKeyBar.h"

#include <map>
#include <string>

class PhoneApp {
public:
    // A phone button of a dialog: its command id and its text.
    struct Button {
        WORD id;
        const char16_t* label;
    };

    PhoneApp();
    PhoneApp(const PhoneApp&) = delete;
    PhoneApp& operator=(const PhoneApp&) = delete;
    ~PhoneApp();

    // Makes the windows, all hidden, takes the end key and opens the line;
    // false when a window cannot be made or the line cannot open.
    bool Create();
    // A state change the line reported (CallLine::kStateMessage).
    void OnCallState(HCALL call, DWORD state);
    // The device's stop event was set (Ringer::kStopMessage).
    void StopRinging();

private:
    static LRESULT MainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT ButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    bool RegisterClasses();
    bool CreateWindows();
    // A hidden "Dialog" titled "Phone" with a phone button for each of
    // buttons and its empty menu bar, hidden too; 0 when a part failed.
    HWND CreateDialog(HWND owner, const Button* buttons, size_t count);
    LRESULT OnMainMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnDialogCommand(HWND dialog, WORD id);
    void OnForwardedKey(UINT message, WPARAM wParam);

    HCALL OfferingCall() const;
    bool HasActiveCall() const;
    void Answer();
    void Decline();
    void DropActiveCalls();
    void Talk();
    void UpdateOffer();
    void ResetAudio();
    void Show(PhoneWindow which);
    void BringForward(HWND window);
    void ShowDialog(HWND dialog);
    void HideDialog(HWND dialog);
    void Type(char16_t character);
    // Tells whoever waits on kPhoneAppChangedEvent that a message was handled.
    void Changed();

    CallLine line_;
    CallLogWriter callLog_;
    Ringer ringer_;
    SoftKeyBar softKeyBar_;
    HWND main_ = 0;
    HWND log_ = 0;
    HWND shortcut_ = 0;
    HWND dial_ = 0;
    HWND dialNumber_ = 0;
    HWND incoming_ = 0;
    HWND dialPad_ = 0;
    HANDLE changed_ = 0;
    // The calls that have not ended, with their states.
    std::map<HCALL, DWORD> calls_;
    bool offerShown_ = false;
    std::u16string dialed_;
    std::map<UINT, LRESULT> forwardedKeys_;
};
