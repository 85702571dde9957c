// What the incoming-call popup asks of the program that makes it: the
// frame's passes and display mode around the popup, the turn-off timer, the
// in-call page beside it, and the program's end after a failure.
#pragma once

class PhoneDialog;

class IncomingCallHost {
public:
    // The popup became active: the autohide timer stops and a pass runs now,
    // with the processing timer going.
    virtual void OnPopupActivated() = 0;
    // Input reached the popup: a fast pass soon, the autohide timer stopped.
    virtual void RedrawAfterInput() = 0;
    // The popup paints: passes go on at their pace, the autohide timer
    // stopped.
    virtual void KeepRedrawing() = 0;
    // Applies the current display mode now, as after the popup hid.
    virtual void ApplyDisplayMode() = 0;
    // The timer that switches the device off after an unanswered call stops:
    // the user took the call.
    virtual void StopTurnOffTimer() = 0;
    // Ends the program after a failure the popup could not get over; the
    // launcher then starts it again.
    virtual void ExitAfterFailure() = 0;
    // The in-call page, which takes over an answered call; null while the
    // program has none.
    virtual PhoneDialog* callPage() const = 0;

protected:
    ~IncomingCallHost() = default;
};
