/*
 * Shows the contact categories as rows that can be checked, and keeps them in step with the
 * category database. The constructor makes the rows and checks those of the current selection,
 * Toggle changes the checks, and CollectSelection turns them back into categories. In both
 * directions an empty selection stands for all contacts. The change handlers update rows or drop
 * those whose category has lost its members.
 */
#include "screens/contacts/CategoriesList.h"

#include "app/Resources.h"
#include "data/CategoryDatabase.h"
#include "data/CategoryRecord.h"
#include "screens/contacts/ContactsFilterMenuBar.h"
#include "screens/contacts/ContactsFilterScreen.h"

#include <algorithm>

CategoriesList::CategoriesList(ContactsFilterScreen& screen, const std::vector<CategoryRecord*>& selection)
    : FilterRecordList(kElementId, screen, SkinImageId::CategoryFrame, u"imagescat")
{
    for (const auto& [key, category] : CategoryDatabase::Categories()) {
        // Categories without members get no row, except the one of all contacts, which is listed
        // even when empty.
        if (category->kind == kCategoryKindUnknown ||
            (category->kind != kCategoryKindAll && category->members.empty()))
            continue;
        const bool checked = selection.empty() ? category->kind == kCategoryKindAll
                                               : std::ranges::find(selection, category) != selection.end();
        Insert(*category, checked, true);
    }
    Append(CategoryDatabase::BuiltInRecord(CategoryDatabase::BuiltIn::Third), false, false);
    LoadPictures();
}

CategoriesList::~CategoriesList() = default;

void CategoriesList::Toggle(int index)
{
    std::vector<Entry>& rows = editableEntries();
    if (index < 0 || size_t(index) >= rows.size())
        return;
    Entry& entry = rows[size_t(index)];
    entry.checked = !entry.checked;
    // Checking the row of all contacts clears the others, and only rows that really change are
    // drawn again.
    if (entry.checked && entry.kind == kCategoryKindAll) {
        for (Entry& other : rows) {
            if (&other != &entry && other.checked) {
                other.checked = false;
                InvalidateItem(int(&other - rows.data()));
            }
        }
    }
    // "All contacts" means nothing beside it.
    if (std::ranges::count(rows, true, &Entry::checked) > 1 && rows.front().checked &&
        rows.front().kind == kCategoryKindAll) {
        // Reached when another row is checked while the first still is: the count becomes 2 and
        // the first gives way. After a tap on the first row itself the loop above has already
        // brought the count down to 1, so its check stays.
        rows.front().checked = false;
        InvalidateItem(0);
    }
    InvalidateItem(index);
}

std::vector<CategoryRecord*> CategoriesList::CollectSelection() const
{
    std::vector<CategoryRecord*> chosen = FilterRecordList::CollectSelection();
    // The two cases must stay apart: all contacts alone gives an empty list, while nothing checked
    // gives the built-in Second record. The else keeps the list just cleared from being filled
    // again.
    if (chosen.size() == 1 && chosen.front()->kind == kCategoryKindAll)
        chosen.clear();
    else if (chosen.empty())
        chosen.push_back(&CategoryDatabase::BuiltInRecord(CategoryDatabase::BuiltIn::Second));
    return chosen;
}

void CategoriesList::OnCategoryChanged(CategoryRecord& category)
{
    // Only a platform category loses its row when it runs empty; the other kinds keep theirs and
    // are updated.
    if (category.kind == kCategoryKindPlatform && category.members.empty())
        Erase(category);
    else
        Update(category);
    screen().menuBar().UpdateCommandUI();
}

void CategoriesList::OnCategoryDeleted(CategoryRecord& category)
{
    Erase(category);
}

void CategoriesList::OnContactChanged(ContactRecord&)
{
    DropEmptyCategories();
}

void CategoriesList::OnContactDeleted(ContactRecord&)
{
    DropEmptyCategories();
}

void CategoriesList::DropEmptyCategories()
{
    // The empty categories are gathered first and erased afterwards, because erasing inside the
    // loop would change the rows it is walking through.
    std::vector<const CategoryRecord*> empty;
    for (const Entry& entry : entries()) {
        if (entry.kind == kCategoryKindPlatform && entry.record->members.empty())
            empty.push_back(entry.record);
    }
    if (empty.empty())
        return;
    for (const CategoryRecord* category : empty)
        Erase(*category);
    screen().menuBar().UpdateCommandUI();
}
