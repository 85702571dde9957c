// What the main menu's contact commands do with the contacts page's selected
// contact.
#include "screens/contacts/ContactsPage.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"
#include "screens/common/NewAppointment.h"
#include "screens/contacts/ContactDetailsWindow.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/contacts/ContactsFilterScreen.h"
#include "screens/contacts/FavouriteToggle.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "screens/phone/sms/SmsTemplatesWindow.h"

#include <array>
#include <memory>

namespace {

// The label of each phone index in the appointment's text, as an offset
// from the first label: the labels run mobile, home, home 2, work, work 2,
// car, radio, preferred, pager, tenth.
constexpr std::array<int, kPhoneIndexCount> kPhoneLabelOffsets = {0, 3, 4, 1, 2, 5, 8, 7, 6, 9};

} // namespace

void ContactsPage::OpenFilterScreen()
{
    if (MainPagesWindow* pages = Pages())
        pages->ShowPopup(std::make_unique<ContactsFilterScreen>(
            kFilterScreenId, filter_.companies, filter_.categories, InitialLetters(), filter_.letter));
}

void ContactsPage::SendSmsToSelected()
{
    const ContactRecord* contact = SelectedContact();
    MainPagesWindow* pages = Pages();
    if (!contact || !pages)
        return;
    std::u16string number = contact->GetPhone(contact->defaultPhoneIndex);
    // Templates sent to no number would go nowhere.
    if (number.empty())
        return;
    pages->ShowPopup(std::make_unique<SmsTemplatesWindow>(SmsTemplatesWindow::Mode::CallReply,
                                                          contact->DisplayName(), std::move(number)),
                     OwnerView::Hidden);
}

void ContactsPage::DeleteSelected()
{
    // The list follows through the store's delete notification.
    if (ContactRecord* contact = SelectedContact())
        ContactsDatabase::DeleteSimContact(*contact);
}

void ContactsPage::AddSelectedToFavourites()
{
    if (ContactRecord* contact = SelectedContact())
        ToggleFavouriteNumber(*contact, contact->defaultPhoneIndex);
}

void ContactsPage::NewContact()
{
    MainPagesWindow* pages = Pages();
    if (!pages)
        return;
    if (!settings().GetFlag(SettingsFlag::SimContacts)) {
        ContactDetailsWindow::EditNewContact(*pages, -1, {});
        return;
    }
    // The user first chooses the phone or the SIM; the pages window takes
    // the answer.
    pages->ShowPopup(std::make_unique<ContactPickerDialog>(kNewContactPickerId,
                                                           ContactPickerDialog::Mode::NewContact, u""),
                     OwnerView::Hidden);
}

void ContactsPage::CreateAppointmentForSelected()
{
    if (const ContactRecord* contact = SelectedContact())
        StartAppointment(contact);
}

void ContactsPage::StartAppointment(const ContactRecord* contact)
{
    std::u16string subject;
    std::u16string body;
    if (contact) {
        subject = contact->DisplayName();
        for (int index = 0; index < kPhoneIndexCount; ++index) {
            const std::u16string number = contact->GetPhone(index);
            if (number.empty())
                continue;
            if (!body.empty())
                body += u'\n';
            const std::u16string label =
                GetLanguageString(StringId::PhoneFieldLabelFirst + kPhoneLabelOffsets[size_t(index)]);
            if (!label.empty())
                body += label + u": ";
            body += number;
        }
    }
    OpenNewAppointment(subject, body);
}
