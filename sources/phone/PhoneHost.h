// What the telephony services ask of the program's frame, which stands above
// them: the frame fills the slot and empties it as it goes, and callers test
// it for null.
#pragma once

#include "app/InstanceSlot.h"
#include "platform/base/types.h"

class PhoneHost : public InstanceSlot<PhoneHost> {
public:
    virtual HINSTANCE appInstance() const = 0;
    // The window that takes the hardware keys as hot keys.
    virtual HWND keyWindow() const = 0;
    // A call is in progress.
    virtual bool callInProgress() const = 0;
    // The frame shows the in-call page (alone or over the pages).
    virtual bool inCallDisplay() const = 0;

    // The key window of the host in the slot; none while the slot is empty.
    static HWND KeyWindow()
    {
        const PhoneHost* host = Current();
        return host != nullptr ? host->keyWindow() : HWND(0);
    }

protected:
    PhoneHost() : InstanceSlot(this) {}
    ~PhoneHost() = default;
};
