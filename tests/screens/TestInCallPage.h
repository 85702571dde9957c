// The in-call page as the screens beside it reach it through the frame: the
// page a test made, when it made one, and nothing for the frame's other
// screens.
#pragma once

#include "screens/phone/incall/InCallPageHost.h"
#include "screens/phone/incall/InCallStatus.h"
#include "screens/phone/incall/PhoneDialog.h"

#include <string>

class TestInCallPage : public InCallStatus, public InCallPageHost {
public:
    PhoneDialog* page = nullptr;

    std::u16string GetTitleText() const override { return page ? page->GetTitleText() : std::u16string(); }
    bool showsCalls() const override { return page && page->showsCalls(); }
    bool videoCallShown() const override { return page && page->videoCallShown(); }
    bool endedTimerRunning() const override { return page && page->endedTimerRunning(); }
    void StopEndedTimer(bool refresh) override
    {
        if (page)
            page->StopEndedTimer(refresh);
    }
    void ShowInCallKeypad() override {}
    void OnKeypadKey(int, KeyEvent) override {}
    void RedrawIncomingCall() override {}
};
