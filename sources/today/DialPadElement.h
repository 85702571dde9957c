// The Today bar's dial pad button: opens the main program on its dial pad.
#pragma once

#include "today/TodayButtonElement.h"

class DialPadElement : public TodayButtonElement {
public:
    DialPadElement();

    bool Activate() override;
};
