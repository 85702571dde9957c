// What the in-call page and its screen ask of the screens beside them, which
// only the frame that holds them all reaches: the dial pad on the pages, and
// the incoming-call popup.
#pragma once

#include "phone/Keys.h"

class InCallPageHost {
public:
    // The dial pad shows over the call, with the in-call soft keys.
    virtual void ShowInCallKeypad() = 0;
    // A key pressed or released on the in-call screen, for the dial pad.
    virtual void OnKeypadKey(int slot, KeyEvent event) = 0;
    // The popup of an offered call draws again: what it shows of the audio
    // changed.
    virtual void RedrawIncomingCall() = 0;

protected:
    ~InCallPageHost() = default;
};
