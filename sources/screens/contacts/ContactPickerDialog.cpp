/*
 * Holds the choice and decides when it is complete. The constructor pushes the list's window as
 * the first page; a row chosen there comes to Choose, which either ends the dialog through Finish
 * or pushes a page of numbers. Finish stores the contact and field before it closes the popup, so
 * that they stand when the owner reads them.
 */
#include "screens/contacts/ContactPickerDialog.h"

#include "app/Log.h"
#include "data/ContactRecord.h"
#include "screens/contacts/ContactPickerWindow.h"
#include "screens/contacts/ContactsPage.h"
#include "screens/contacts/NumberPickerWindow.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "screens/phone/pages/PhoneWindow.h"

#include <memory>
#include <utility>

ContactPickerDialog::ContactPickerDialog(int id, Mode mode, std::u16string title)
    : ContainerPanel(id), title_(std::move(title)), mode_(mode)
{
    auto window = std::make_unique<ContactPickerWindow>(*this, title_);
    window_ = window.get();
    PushPage(std::move(window));
}

ContactPickerDialog::~ContactPickerDialog() = default;

PicturePool* ContactPickerDialog::Pictures() const
{
    for (SkinElement* owner = parent(); owner; owner = owner->parent()) {
        if (auto* phone = dynamic_cast<PhoneWindow*>(owner))
            return &phone->pages().contactsPage().pictures();
    }
    return nullptr;
}

void ContactPickerDialog::Choose(RowKind kind, ContactRecord* contact)
{
    switch (kind) {
    case RowKind::NewContact:
        Finish(nullptr, -1);
        break;
    case RowKind::NewSimContact:
        Finish(nullptr, kSimField);
        break;
    case RowKind::Contact:
        if (!contact)
            break;
        // A recipient takes the default number even from a contact with several, a favourite only
        // from a contact with exactly one; a number target goes on to the number page even then.
        if (mode_ == Mode::Recipient || (mode_ == Mode::Favourite && contact->PhoneCount() == 1)) {
            Finish(contact, contact->defaultPhoneIndex);
            break;
        }
        // A second choice is already sliding in.
        if (pageCount() > 1)
            break;
        PushPage(std::make_unique<NumberPickerWindow>(*this, *contact));
        break;
    case RowKind::Search:
        break;
    }
}

void ContactPickerDialog::Finish(ContactRecord* contact, int field)
{
    pickedContact_ = contact;
    pickedField_ = field;
    ClosePopup(PopupResult::Accepted);
}

// The deleted contact is not compared with the picked one: the list holds plain pointers to the
// records, so any deletion ends the dialog.
void ContactPickerDialog::OnContactDeleted(ContactRecord&)
{
    try {
        pickedContact_ = nullptr;
        pickedField_ = -1;
        ClosePopup(PopupResult::Cancelled);
    } catch (...) {
        WriteLogWarning(u"CPD:OCD");
    }
}
