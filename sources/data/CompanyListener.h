// The base of every object that follows the companies. A listener is
// registered for its whole life and told, in the order the listeners
// registered, once the companies are ready; before that nothing is told.
#pragma once

#include "data/CompanyRecord.h"
#include "data/ListenerRegistry.h"

class CompanyListener {
public:
    CompanyListener();
    virtual ~CompanyListener();
    CompanyListener(const CompanyListener&) = delete;
    CompanyListener& operator=(const CompanyListener&) = delete;

    virtual void OnCompaniesReloaded() {}
    virtual void OnCompanyAdded(CompanyRecord& company) {}
    virtual void OnCompanyChanged(CompanyRecord& company) {}
    // The company is destroyed once the call returns.
    virtual void OnCompanyDeleted(CompanyRecord& company) {}

    static const ListenerRegistry<CompanyListener>& Registry();

    static void NotifyReloaded();
    static void NotifyAdded(CompanyRecord& company);
    static void NotifyChanged(CompanyRecord& company);
    static void NotifyDeleted(CompanyRecord& company);
};
