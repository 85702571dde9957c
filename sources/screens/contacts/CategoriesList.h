// The categories tab of the contacts filter: the "all contacts" row first,
// the platform's categories that have members by name, and the row of
// callers without a contact last, which cannot be checked. Checking "all
// contacts" unchecks the rest, and checking another unchecks it.
#pragma once

#include "data/CategoryListener.h"
#include "data/ContactsListener.h"
#include "screens/contacts/FilterRecordList.h"

#include <vector>

class CategoriesList : public FilterRecordList<CategoryRecord>,
                       public CategoryListener,
                       public ContactsListener {
public:
    static constexpr int kElementId = 1;

    // An empty selection checks the "all contacts" row.
    CategoriesList(ContactsFilterScreen& screen, const std::vector<CategoryRecord*>& selection);
    ~CategoriesList() override;

    void Toggle(int index) override;
    // Only "all contacts" gives none; nothing checked gives the built-in
    // category of contacts without one.
    std::vector<CategoryRecord*> CollectSelection() const override;

    void OnCategoryChanged(CategoryRecord& category) override;
    void OnCategoryDeleted(CategoryRecord& category) override;
    // A contact leaving its categories changes no category record, so the
    // categories it left empty are looked for here; the categories data
    // registered first and has updated the members already.
    void OnContactChanged(ContactRecord& contact) override;
    void OnContactDeleted(ContactRecord& contact) override;

private:
    void DropEmptyCategories();
};
