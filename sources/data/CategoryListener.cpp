#include "data/CategoryListener.h"

#include "data/CategoryDatabase.h"

#include <vector>

namespace {

std::set<CategoryListener*>& Listeners()
{
    static std::set<CategoryListener*> listeners;
    return listeners;
}

// A listener that a call destroys is not called after it.
template <typename Call> void TellAll(const Call& call)
{
    if (!CategoryDatabase::IsReady())
        return;
    const std::vector<CategoryListener*> listeners(Listeners().begin(), Listeners().end());
    for (CategoryListener* listener : listeners) {
        if (Listeners().contains(listener))
            call(*listener);
    }
}

} // namespace

CategoryListener::CategoryListener()
{
    Listeners().insert(this);
}

CategoryListener::~CategoryListener()
{
    Listeners().erase(this);
}

const std::set<CategoryListener*>& CategoryListener::Registry()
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
