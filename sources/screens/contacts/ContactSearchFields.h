// The fields the contacts search may look in. The settings list them by id,
// each enabled or not, in the order the search tries them; each id stands for
// one of a contact's search keys and the way the typed text is found in it.
#pragma once

#include "data/PhoneNumber.h"
#include "data/SearchKeys.h"
#include "platform/base/types.h"

#include <vector>

enum ContactSearchFieldId : DWORD {
    kNameField = 1,
    kPhonesField = 2,
    kCompanyField = 4,
    kInternetField = 8,
    kAddressField = 16,
    kNotesField = 32,
    kSpareField = 64,
};

struct ContactSearchField {
    DWORD id;
    SearchKeyIndex key;
    PhoneNumber::SearchMode mode;
};

// The settings' enabled fields that have a key, in their order.
std::vector<const ContactSearchField*> EnabledContactSearchFields();
bool IsContactSearchFieldEnabled(DWORD id);
