/*
 * Fills the tab once from the company database, checking the companies found in the given
 * selection, then follows single records through the listener calls.
 */
#include "screens/contacts/CompaniesList.h"

#include "app/Resources.h"
#include "data/CompanyDatabase.h"
#include "data/CompanyRecord.h"
#include "screens/contacts/ContactsFilterMenuBar.h"
#include "screens/contacts/ContactsFilterScreen.h"

#include <algorithm>

CompaniesList::CompaniesList(ContactsFilterScreen& screen, const std::vector<CompanyRecord*>& selection)
    : FilterRecordList(kElementId, screen, SkinImageId::CompanyFrame, u"imagescmp")
{
    for (const auto& [name, company] : CompanyDatabase::Companies()) {
        if (!company->members.empty())
            Insert(*company, std::ranges::find(selection, company.get()) != selection.end(), true);
    }
    LoadPictures();
}

CompaniesList::~CompaniesList() = default;

void CompaniesList::OnCompanyChanged(CompanyRecord& company)
{
    // The row is brought up to date before the menu bar refreshes its commands, so they are judged
    // by the new state.
    Update(company);
    screen().menuBar().UpdateCommandUI();
}

void CompaniesList::OnCompanyDeleted(CompanyRecord& company)
{
    Erase(company);
}
