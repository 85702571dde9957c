// The incoming-call popup's way to the frame. The popup outlives the frame at
// the program's end (the frame goes with ExitApplication, the popup only in
// ExitInstance), so it holds this link rather than the frame: each request
// goes to the frame in its slot, and to nothing once it is gone.
#pragma once

#include "screens/phone/incoming/IncomingCallHost.h"

class IncomingCallLink final : public IncomingCallHost {
public:
    void OnPopupActivated() override;
    void RedrawAfterInput() override;
    void KeepRedrawing() override;
    void ApplyDisplayMode() override;
    void StopTurnOffTimer() override;
    void ExitAfterFailure() override;
    PhoneDialog* callPage() const override;
};
