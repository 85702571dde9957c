// How the contacts page follows the settings, the contacts, categories and
// companies, the tab bar and its own selection.
#include "screens/contacts/ContactsPage.h"

#include "app/AppSettings.h"
#include "app/Resources.h"
#include "companion/TodayItemMessages.h"
#include "data/CategoryDatabase.h"
#include "data/ContactsDatabase.h"
#include "data/PhoneNumber.h"
#include "phone/ShellIntegration.h"
#include "screens/contacts/ContactsSearchBar.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "screens/phone/pages/PhoneWindow.h"

#include <algorithm>

namespace {

// The changes that can move a contact in the list or in or out of the
// filter.
constexpr DWORD kPlaceChanges = kContactNameChanged | kContactCompanyChanged | kContactCategoriesChanged;

// Whether the record was one of the filter's and is no longer.
template <typename Record> bool Erase(std::vector<Record*>& chosen, const Record& record)
{
    return std::erase(chosen, &record) > 0;
}

} // namespace

bool ContactsPage::Notify(NotifyCode code)
{
    if (code == NotifyCode::Shown || code == NotifyCode::StyleChanged) {
        PhoneNumber::SetMatchLength(AppSettings::Instance().GetCallIdMatch());
        CategoryDatabase::SetBuiltInNames();
        overlayFont_ = settings().GetFont(FontSlot::IndexOverlay);
        OnContactsReloaded();
    }
    return PictureListScreen::Notify(code);
}

void ContactsPage::OnContactsReloaded()
{
    Reload(nullptr);
    // The pages window is shown while the loading thread still fills the
    // contacts: their pictures wait for the reload that ends the loading.
    if (!ContactsDatabase::IsReady() || !CategoryDatabase::IsReady())
        return;
    pictures_.Clear();
    LoadPictures(nullptr);
}

void ContactsPage::OnContactsSaved()
{
    NotifyTodayItem(kTodayContactsChanged);
}

void ContactsPage::OnContactAdded(ContactRecord& contact)
{
    LoadPictures(&contact);
    if (IsFilteredOut(contact))
        return;
    shown_.insert(&contact);
    // During the start-up prompts a contact that arrives is not jumped to.
    const uint32_t prompt = PhoneWindow::PromptState();
    const bool select = prompt == 0 || prompt == PhoneWindow::kPromptReadSim;
    BuildRows(false, select ? &contact : nullptr);
}

void ContactsPage::OnContactChanged(ContactRecord& contact)
{
    const DWORD changes = contact.changeFlags;
    if ((changes & kPlaceChanges) == 0) {
        // A favourite alone shows nowhere on this page.
        if ((changes & kContactFavouritesChanged) == 0) {
            LoadPictures(&contact);
            // Its row may show another picture or number now.
            if (const int row = RowOf(contact); row >= 0)
                InvalidateItem(row);
        }
        return;
    }
    const bool wasShown = RemoveShown(contact);
    LoadPictures(&contact);
    const bool isShown = !IsFilteredOut(contact);
    if (isShown)
        shown_.insert(&contact);
    if (wasShown || isShown)
        BuildRows(false, contact.id == ContactsDatabase::LastChangedId() ? &contact : nullptr);
}

void ContactsPage::OnContactDeleted(ContactRecord& contact)
{
    if (RemoveShown(contact))
        BuildRows(false, nullptr);
}

void ContactsPage::OnCategoryChanged(CategoryRecord&)
{
    BuildFilterCaption();
}

void ContactsPage::OnCategoryDeleted(CategoryRecord& category)
{
    if (Erase(filter_.categories, category))
        Reload(nullptr);
}

void ContactsPage::OnCompanyChanged(CompanyRecord&)
{
    BuildFilterCaption();
}

void ContactsPage::OnCompanyDeleted(CompanyRecord& company)
{
    if (Erase(filter_.companies, company))
        Reload(nullptr);
}

void ContactsPage::OnHeaderTap()
{
    filter_ = {};
    Reload(nullptr);
}

void ContactsPage::OnSelectionChanged()
{
    if (searchMode_ && selectedIndex() >= 0) {
        // The menu's commands stay as they were while the search is typed.
        if (MainPagesWindow* pages = Pages())
            pages->searchBar().Invalidate();
        ListControl::OnSelectionChanged();
        return;
    }
    PictureListScreen::OnSelectionChanged();
}

void ContactsPage::OnTabChanged(bool visible)
{
    if (visible && SelectFirstRow())
        return;
    SetSelection(0, Search::Forward, HeaderPull::On);
}

void ContactsPage::Reset()
{
    LeaveSearchMode();
    SelectFirstRow();
}

int ContactsPage::RowOf(const ContactRecord& contact) const
{
    const auto found = std::ranges::find(rowContacts_, &contact);
    return found == rowContacts_.end() ? -1 : int(found - rowContacts_.begin());
}
