// Every contact in name order, as the dial pad's match list walks them: by
// the lower-cased display names as the user's locale compares them, a contact
// without a name before the named ones, and contacts whose names compare
// equal by their records' addresses. Beside the set lies each contact's row
// in the contacts' search table in the same order, so that a walk reads the
// keys laid out there rather than each record's own.
#pragma once

#include "screens/contacts/CompareContactNames.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

class ContactRecord;
class ContactSearchTable;

class ContactNameSet {
public:
    // An already present record stays once.
    void Insert(ContactRecord& contact);
    // Looks for the record itself: its name may have changed since it was
    // put in. True when it was there.
    bool Remove(const ContactRecord& contact);
    void Clear();

    size_t size() const { return contacts_.size(); }
    bool empty() const { return contacts_.empty(); }
    auto begin() const { return contacts_.begin(); }
    auto end() const { return contacts_.end(); }
    // A new one after every change of the set.
    uint64_t revision() const { return revision_; }

    // The table's rows of the set's contacts, in name order; a contact the
    // table does not hold is left out. Worked out again only when the set or
    // the table changed.
    const std::vector<uint32_t>& Rows(const ContactSearchTable& table);

private:
    std::set<ContactRecord*, ContactNameOrder> contacts_;
    uint64_t revision_ = 0;
    std::vector<uint32_t> rows_;
    bool rowsMade_ = false;
    uint64_t rowsOfSet_ = 0;
    uint64_t rowsOfTable_ = 0;
};
