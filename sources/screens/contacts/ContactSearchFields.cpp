/*
 * Joins the settings' ordered list of search fields to a constant table that gives each id its
 * search key and match mode, so a search gets ready-made rules in the user's order.
 */
#include "screens/contacts/ContactSearchFields.h"

#include "app/AppSettings.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr ContactSearchField kFields[] = {
    {kNameField, kNameKey, PhoneNumber::SearchMode::WordStart},
    {kPhonesField, kPhonesKey, PhoneNumber::SearchMode::Number},
    {kCompanyField, kCompanyKey, PhoneNumber::SearchMode::WordStart},
    {kInternetField, kInternetKey, PhoneNumber::SearchMode::Anywhere},
    {kAddressField, kAddressKey, PhoneNumber::SearchMode::Anywhere},
    {kNotesField, kNotesKey, PhoneNumber::SearchMode::Anywhere},
    {kSpareField, kSpareKey, PhoneNumber::SearchMode::Anywhere},
};

} // namespace

std::vector<const ContactSearchField*> EnabledContactSearchFields()
{
    // The pointers lead into the constant table, so they stay valid for the whole run and callers
    // free nothing.
    std::vector<const ContactSearchField*> enabled;
    for (const SearchField& field : AppSettings::Instance().GetContactsSearchFields()) {
        // An id without a row in the table is dropped, even when enabled.
        const auto found = std::ranges::find(kFields, field.id, &ContactSearchField::id);
        if (field.enabled && found != std::end(kFields))
            enabled.push_back(found);
    }
    return enabled;
}

bool IsContactSearchFieldEnabled(DWORD id)
{
    // Asks the settings alone; the table is not consulted.
    return std::ranges::any_of(AppSettings::Instance().GetContactsSearchFields(),
                               [id](const SearchField& field) { return field.enabled && field.id == id; });
}
