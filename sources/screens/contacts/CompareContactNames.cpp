#include "screens/contacts/CompareContactNames.h"

#include "data/ContactRecord.h"
#include "platform/locale/locale.h"

#include <functional>

bool CompareContactNames(const ContactRecord* a, const ContactRecord* b)
{
    // A missing key is an empty name rather than a reason to compare
    // addresses: compared by address alone against named records, one record
    // could sort before one name and after another of a lower order, and a
    // set would lose, repeat or misplace records.
    const std::u16string_view first = a->searchKeys[kNameKey];
    const std::u16string_view second = b->searchKeys[kNameKey];
    const int order = first.empty() || second.empty()
                          ? (first.empty() == second.empty() ? CSTR_EQUAL
                             : first.empty()                 ? CSTR_LESS_THAN
                                                             : CSTR_GREATER_THAN)
                          : CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, first.data(),
                                           int(first.size()), second.data(), int(second.size()));
    if (order == CSTR_LESS_THAN || order == CSTR_GREATER_THAN)
        return order == CSTR_LESS_THAN;
    return std::less<const ContactRecord*>()(a, b);
}
