/*
 * Sends chosen fields of a contact as a card to another contact. OpenCardSender opens a second
 * details window in the ChooseFields mode, whose Save asks for a recipient. The answer reaches
 * SendCardTo through OnMessageOk, and there the text is made and sent.
 */
#include "screens/contacts/ContactDetailsWindow.h"

#include "data/ContactRecord.h"
#include "screens/contacts/ContactCardScreen.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/contacts/ContactVCardSender.h"
#include "screens/contacts/ContactVCardText.h"
#include "ui/ContainerPanel.h"

#include <memory>
#include <vector>

namespace {

constexpr char16_t kRecipientPickerTitle[] = u"Choose contact";

} // namespace

void ContactDetailsWindow::OpenCardSender()
{
    if (!contact_)
        return;
    // A panel of its own: the window pops only itself, never a page of the
    // phone window that owns it.
    auto panel = std::make_unique<ContainerPanel>(-1);
    panel->SetRect({0, 0, width(), height()});
    // Works on the contact itself, without a copy, as this mode only marks fields.
    panel->PushPage(std::make_unique<ContactDetailsWindow>(Mode::ChooseFields, *contact_, -1));
    ShowPopup(std::move(panel), OwnerView::Hidden);
}

void ContactDetailsWindow::RunChooseFieldsCommand(int command)
{
    switch (command) {
    case Cancel:
        Leave();
        break;
    case Save:
        ShowPopup(std::make_unique<ContactPickerDialog>(
                      kCardRecipientPickerId, ContactPickerDialog::Mode::Favourite, kRecipientPickerTitle),
                  OwnerView::Hidden);
        break;
    default:
        break;
    }
}

void ContactDetailsWindow::SendCardTo(const ContactRecord& recipient, int phoneIndex)
{
    if (!contact_ || !card_) {
        Leave();
        return;
    }
    // Taken before Leave, which closes the panel holding this window and its card. After that only
    // locals and arguments are used.
    const std::vector<ContactCardScreen::MarkedField> fields = card_->markedFields();
    const std::u16string card = ContactVCardText(*contact_, fields);
    Leave();
    SendContactVCard(card, recipient, phoneIndex);
}
