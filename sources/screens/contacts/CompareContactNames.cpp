#include "screens/contacts/CompareContactNames.h"

#include "data/ContactRecord.h"
#include "platform/locale/locale.h"

#include <functional>

bool CompareNameTexts(const ContactRecord* a, std::u16string_view first, const ContactRecord* b,
                      std::u16string_view second)
{
    // An empty text is an empty name rather than a reason to compare
    // addresses: compared by address alone against named records, one record
    // could sort before one name and after another of a lower order, and a
    // set would lose, repeat or misplace records.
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

bool CompareContactNames(const ContactRecord* a, const ContactRecord* b)
{
    return CompareNameTexts(a, a->searchKeys[kNameKey], b, b->searchKeys[kNameKey]);
}
