/*
 * Keeps contact pointers sorted by name and translates them into search-table rows on demand.
 * Changes to the set raise revision_, which Rows compares, together with the table's revision,
 * against those of its last result.
 */
#include "screens/phone/dialpad/ContactNameSet.h"

#include "data/ContactRecord.h"
#include "data/ContactSearchTable.h"

#include <algorithm>
#include <unordered_map>

void ContactNameSet::Insert(ContactRecord& contact)
{
    if (contacts_.insert(&contact).second)
        ++revision_;
}

bool ContactNameSet::Remove(const ContactRecord& contact)
{
    // Compares addresses one by one, because the set's own lookup orders by the current name and
    // could miss a renamed contact.
    const auto found = std::ranges::find(contacts_, &contact);
    if (found == contacts_.end())
        return false;
    contacts_.erase(found);
    ++revision_;
    return true;
}

void ContactNameSet::Clear()
{
    contacts_.clear();
    ++revision_;
}

const std::vector<uint32_t>& ContactNameSet::Rows(const ContactSearchTable& table)
{
    // rowsMade_ is needed because the stored revisions start at 0 and could match before any rows
    // were made.
    if (rowsMade_ && rowsOfSet_ == revision_ && rowsOfTable_ == table.revision())
        return rows_;
    // Looked up by address alone: a record the map has let go of may still
    // be in the set until the contacts are reloaded.
    std::unordered_map<const ContactRecord*, uint32_t> rowOf;
    rowOf.reserve(table.size());
    for (size_t row = 0; row < table.size(); ++row)
        rowOf.emplace(&table.contact(row), uint32_t(row));
    rows_.clear();
    rows_.reserve(contacts_.size());
    for (const ContactRecord* contact : contacts_) {
        if (const auto found = rowOf.find(contact); found != rowOf.end())
            rows_.push_back(found->second);
    }
    rowsMade_ = true;
    rowsOfSet_ = revision_;
    rowsOfTable_ = table.revision();
    return rows_;
}
