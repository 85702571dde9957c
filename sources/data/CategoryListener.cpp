#include "data/CategoryListener.h"

#include "data/CategoryDatabase.h"

namespace {

ListenerRegistry<CategoryListener>& Listeners()
{
    static ListenerRegistry<CategoryListener> listeners;
    return listeners;
}

template <typename Call> void TellAll(const Call& call)
{
    if (CategoryDatabase::IsReady())
        Listeners().Notify(call);
}

} // namespace

CategoryListener::CategoryListener()
{
    Listeners().Add(*this);
}

CategoryListener::~CategoryListener()
{
    Listeners().Remove(*this);
}

const ListenerRegistry<CategoryListener>& CategoryListener::Registry()
{
    return Listeners();
}

void CategoryListener::NotifyReloaded()
{
    TellAll([](CategoryListener& listener) { listener.OnCategoriesReloaded(); });
}

void CategoryListener::NotifyAdded(CategoryRecord& category)
{
    TellAll([&category](CategoryListener& listener) { listener.OnCategoryAdded(category); });
}

void CategoryListener::NotifyChanged(CategoryRecord& category)
{
    TellAll([&category](CategoryListener& listener) { listener.OnCategoryChanged(category); });
}

void CategoryListener::NotifyDeleted(CategoryRecord& category)
{
    TellAll([&category](CategoryListener& listener) { listener.OnCategoryDeleted(category); });
}
