#include "data/CompanyListener.h"

#include "data/CompanyDatabase.h"

#include <vector>

namespace {

std::set<CompanyListener*>& Listeners()
{
    static std::set<CompanyListener*> listeners;
    return listeners;
}

// A listener that a call destroys is not called after it.
template <typename Call> void TellAll(const Call& call)
{
    if (!CompanyDatabase::IsReady())
        return;
    const std::vector<CompanyListener*> listeners(Listeners().begin(), Listeners().end());
    for (CompanyListener* listener : listeners) {
        if (Listeners().contains(listener))
            call(*listener);
    }
}

} // namespace

CompanyListener::CompanyListener()
{
    Listeners().insert(this);
}

CompanyListener::~CompanyListener()
{
    Listeners().erase(this);
}

const std::set<CompanyListener*>& CompanyListener::Registry()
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
