// One row of the call-log page: calls of one contact, or of one number that
// belongs to no contact, newest first. The calls are owned by the call
// history and the contact by the contacts database; the row only points at
// them and is rebuilt whenever either drops one.
#pragma once

#include <vector>

class ContactRecord;
struct CallLogEntry;

struct CallLogRow {
    ContactRecord* contact = nullptr;
    // Never empty while the row is listed.
    std::vector<const CallLogEntry*> calls;

    const CallLogEntry& newest() const { return *calls.front(); }
};
