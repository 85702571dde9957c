// The base of every object that follows the contact categories. A listener
// is registered for its whole life and told, in the order the listeners
// registered, once the categories are ready; before that nothing is told.
#pragma once

#include "data/CategoryRecord.h"
#include "data/ListenerRegistry.h"

class CategoryListener {
public:
    CategoryListener();
    virtual ~CategoryListener();
    CategoryListener(const CategoryListener&) = delete;
    CategoryListener& operator=(const CategoryListener&) = delete;

    virtual void OnCategoriesReloaded() {}
    virtual void OnCategoryAdded(CategoryRecord& category) {}
    virtual void OnCategoryChanged(CategoryRecord& category) {}
    // The category is destroyed once the call returns.
    virtual void OnCategoryDeleted(CategoryRecord& category) {}

    static const ListenerRegistry<CategoryListener>& Registry();

    static void NotifyReloaded();
    static void NotifyAdded(CategoryRecord& category);
    static void NotifyChanged(CategoryRecord& category);
    static void NotifyDeleted(CategoryRecord& category);
};
