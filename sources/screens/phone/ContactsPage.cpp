/*
 * Holds the search and letter-filter state of the contacts tab and has the pages window follow it.
 * SetSearchMode and OnHeaderTap store the new state first and then call RelayoutPages, which
 * reaches the window through the parent. Queries about the selection answer that there is none.
 */
#include "screens/phone/ContactsPage.h"

#include "app/AppSettings.h"
#include "data/CategoryDatabase.h"
#include "data/PhoneNumber.h"
#include "screens/phone/MainPagesWindow.h"

ContactsPage::ContactsPage(SettingsStore& settings) : PictureListScreen(kElementId, settings) {}

void ContactsPage::SetSearchMode(bool on)
{
    // Asking for the mode already set costs no new layout.
    if (on == searchMode_)
        return;
    searchMode_ = on;
    RelayoutPages();
}

void ContactsPage::AppendSearchChar(char16_t character)
{
    searchText_ += character;
}

void ContactsPage::AddSelectedToFavourites() {}

void ContactsPage::CreateAppointmentForSelected() {}

void ContactsPage::DeleteSelected() {}

bool ContactsPage::HasSelection() const
{
    return false;
}

ContactRecord* ContactsPage::SelectedContact() const
{
    return nullptr;
}

void ContactsPage::NewContact() {}

void ContactsPage::OpenFilterScreen() {}

void ContactsPage::Reload(SkinElement*) {}

void ContactsPage::SelectFirstRow()
{
    if (!searchMode_ && itemCount() > 0)
        SetSelection(0, Search::Forward, HeaderPull::On);
}

bool ContactsPage::SelectedHasDefaultNumber() const
{
    return false;
}

void ContactsPage::SendSmsToSelected() {}

void ContactsPage::Reset()
{
    SelectFirstRow();
}

void ContactsPage::OnHeaderTap()
{
    letterFilter_ = 0;
    SetHeader(false, {});
    RelayoutPages();
}

bool ContactsPage::Notify(NotifyCode code)
{
    if (code == NotifyCode::Shown || code == NotifyCode::StyleChanged) {
        // Both are set before the base class handles the notice, so its work already finds the
        // current match length and category names.
        PhoneNumber::SetMatchLength(AppSettings::Instance().GetCallIdMatch());
        CategoryDatabase::SetBuiltInNames();
    }
    return PictureListScreen::Notify(code);
}

void ContactsPage::DrawItem(Surface& surface, int y, int index, int height)
{
    DrawRow(surface, y, index, height, {});
}

void ContactsPage::OnItemAction(TapPart) {}

void ContactsPage::RelayoutPages() const
{
    // With any other parent, or none, nothing happens. Visibility is settled before the layout
    // that depends on it.
    if (MainPagesWindow* pages = dynamic_cast<MainPagesWindow*>(parent())) {
        pages->UpdateChildVisibility();
        pages->Layout();
    }
}
