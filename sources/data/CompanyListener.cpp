#include "data/CompanyListener.h"

#include "data/CompanyDatabase.h"

namespace {

ListenerRegistry<CompanyListener>& Listeners()
{
    static ListenerRegistry<CompanyListener> listeners;
    return listeners;
}

template <typename Call> void TellAll(const Call& call)
{
    if (CompanyDatabase::IsReady())
        Listeners().Notify(call);
}

} // namespace

CompanyListener::CompanyListener()
{
    Listeners().Add(*this);
}

CompanyListener::~CompanyListener()
{
    Listeners().Remove(*this);
}

const ListenerRegistry<CompanyListener>& CompanyListener::Registry()
{
    return Listeners();
}

void CompanyListener::NotifyReloaded()
{
    TellAll([](CompanyListener& listener) { listener.OnCompaniesReloaded(); });
}

void CompanyListener::NotifyAdded(CompanyRecord& company)
{
    TellAll([&company](CompanyListener& listener) { listener.OnCompanyAdded(company); });
}

void CompanyListener::NotifyChanged(CompanyRecord& company)
{
    TellAll([&company](CompanyListener& listener) { listener.OnCompanyChanged(company); });
}

void CompanyListener::NotifyDeleted(CompanyRecord& company)
{
    TellAll([&company](CompanyListener& listener) { listener.OnCompanyDeleted(company); });
}
