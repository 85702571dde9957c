/*
 * Keeps one registry of company listeners, which the base class joins on construction and leaves
 * on destruction. The announcements all pass through one helper, which drops them while the
 * companies are not ready and otherwise calls the matching virtual method on the listeners.
 */
#include "data/CompanyListener.h"

#include "data/CompanyDatabase.h"

namespace {

ListenerRegistry<CompanyListener>& CompanyRegistry()
{
    // Made on first use, so that a listener that is a global object can register whatever the
    // order of static initialisation.
    static ListenerRegistry<CompanyListener> listeners;
    return listeners;
}

template <typename Call> void TellCompanyListeners(const Call& call)
{
    if (CompanyDatabase::IsReady())
        CompanyRegistry().Notify(call);
}

} // namespace

CompanyListener::CompanyListener()
{
    CompanyRegistry().Add(*this);
}

CompanyListener::~CompanyListener()
{
    CompanyRegistry().Remove(*this);
}

const ListenerRegistry<CompanyListener>& CompanyListener::Registry()
{
    return CompanyRegistry();
}

void CompanyListener::NotifyReloaded()
{
    TellCompanyListeners([](CompanyListener& listener) { listener.OnCompaniesReloaded(); });
}

void CompanyListener::NotifyAdded(CompanyRecord& company)
{
    TellCompanyListeners([&company](CompanyListener& listener) { listener.OnCompanyAdded(company); });
}

void CompanyListener::NotifyChanged(CompanyRecord& company)
{
    TellCompanyListeners([&company](CompanyListener& listener) { listener.OnCompanyChanged(company); });
}

void CompanyListener::NotifyDeleted(CompanyRecord& company)
{
    TellCompanyListeners([&company](CompanyListener& listener) { listener.OnCompanyDeleted(company); });
}
