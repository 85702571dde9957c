// The Today bar's contacts button: opens the main program on its contacts
// page.
#pragma once

#include "today/TodayButtonElement.h"

class ContactsElement : public TodayButtonElement {
public:
    ContactsElement();

    bool Activate() override;
};
