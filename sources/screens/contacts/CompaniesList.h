// The companies tab of the contacts filter: every company that has members,
// by name, each checked on its own.
#pragma once

#include "data/CompanyListener.h"
#include "screens/contacts/FilterRecordList.h"

#include <vector>

class CompaniesList : public FilterRecordList<CompanyRecord>, public CompanyListener {
public:
    static constexpr int kElementId = 2;

    CompaniesList(ContactsFilterScreen& screen, const std::vector<CompanyRecord*>& selection);
    ~CompaniesList() override;

    void OnCompanyChanged(CompanyRecord& company) override;
    void OnCompanyDeleted(CompanyRecord& company) override;
};
