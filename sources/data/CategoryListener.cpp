/*
 * Keeps the list of category listeners and tells them of changes. A listener is in the list from
 * its construction to its destruction; the Notify functions for a single category pass on the
 * record itself, and none of them tells anything while the categories module is not ready.
 */
#include "data/CategoryListener.h"

#include "data/CategoryDatabase.h"

namespace {

ListenerRegistry<CategoryListener>& CategoryRegistry()
{
    // Built on first use, so listeners that are static objects of other files can register
    // whatever the order of construction.
    static ListenerRegistry<CategoryListener> listeners;
    return listeners;
}

template <typename Call> void TellCategoryListeners(const Call& call)
{
    if (CategoryDatabase::IsReady())
        CategoryRegistry().Notify(call);
}

} // namespace

CategoryListener::CategoryListener()
{
    CategoryRegistry().Add(*this);
}

CategoryListener::~CategoryListener()
{
    CategoryRegistry().Remove(*this);
}

const ListenerRegistry<CategoryListener>& CategoryListener::Registry()
{
    return CategoryRegistry();
}

void CategoryListener::NotifyReloaded()
{
    TellCategoryListeners([](CategoryListener& listener) { listener.OnCategoriesReloaded(); });
}

void CategoryListener::NotifyAdded(CategoryRecord& category)
{
    TellCategoryListeners([&category](CategoryListener& listener) { listener.OnCategoryAdded(category); });
}

void CategoryListener::NotifyChanged(CategoryRecord& category)
{
    TellCategoryListeners([&category](CategoryListener& listener) { listener.OnCategoryChanged(category); });
}

void CategoryListener::NotifyDeleted(CategoryRecord& category)
{
    TellCategoryListeners([&category](CategoryListener& listener) { listener.OnCategoryDeleted(category); });
}
