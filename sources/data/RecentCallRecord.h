// One call of the recent-calls file that the Today item shows: the newest
// call of a number or of a contact, with the contact's names and photo.
#pragma once

#include "platform/base/types.h"

#include <string>

struct RecentCallRecord {
    // A CallKind.
    DWORD kind = 0;
    std::u16string number;
    // The contact's last name (a SIM contact's whole name), or the formatted
    // number without a contact.
    std::u16string displayText;
    std::u16string firstName;
    std::u16string photoPath;
    // The store contact's id; 0 for a SIM contact and without a contact.
    DWORD contactId = 0;

    bool operator==(const RecentCallRecord&) const = default;
};
