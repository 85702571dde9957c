// One of the six buttons of the in-call screen; its element id is its kind:
// hold or swap, mute, audio route, contacts, keypad, and call note or
// conference. A release runs the button's action, and a finger held on it
// keeps the touch lock away.
#pragma once

#include "screens/phone/incall/CallButton.h"

class CallInfoView;

class InCallButton : public CallButton {
public:
    InCallButton(int id, CallInfoView& view);
    ~InCallButton() override;

    void Process() override;

private:
    void Act();
    void HoldOrSwap();
    void ToggleMute();
    void SwitchAudio();
    void OpenContacts();
    void OpenKeypad();
    void ConferenceOrNote();
    void CreateNote();

    CallInfoView& view_;
};
