// The name order of every contact list: by the lower-cased display names as
// the user's locale compares them, ignoring case, and contacts whose names
// compare equal by their records' addresses, so that an ordered set keeps
// each record once.
#pragma once

class ContactRecord;

// True when a sorts before b. A record without a name key sorts as an empty
// name.
bool CompareContactNames(const ContactRecord* a, const ContactRecord* b);

struct ContactNameOrder {
    bool operator()(const ContactRecord* a, const ContactRecord* b) const
    {
        return CompareContactNames(a, b);
    }
};
