/*
 * Offers one recipient the stored templates, a new message or a contact's card, and carries out
 * the choice. The constructor makes the list and the command bar as children; RunSelected takes
 * the list's selected row and turns it into a send, a compose or a nested contact picker. Template
 * texts leave through SendText, which has two sending paths to try. Choosing the card row does not
 * close the window: it waits for the picker's answer in OnMessageOk.
 */
#include "screens/phone/sms/SmsTemplatesWindow.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "app/TextPair.h"
#include "data/ContactRecord.h"
#include "phone/MessageKind.h"
#include "phone/MessageWriter.h"
#include "platform/kernel/thread.h"
#include "screens/common/LayOutListAndBar.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/phone/pages/PhoneWindow.h"
#include "screens/phone/sms/SmsTemplatesCommands.h"
#include "screens/phone/sms/SmsTemplatesList.h"

#include <vector>

SmsTemplatesWindow::SmsTemplatesWindow(Mode mode, std::u16string name, std::u16string number)
    : SkinElement(kElementId), name_(std::move(name)), number_(std::move(number)), mode_(mode)
{
    // The name, number and mode are already set here, so a child may read them through the
    // reference while it is built. The list comes first, so commands() is still null during its
    // construction.
    list_ = AddChild(std::make_unique<SmsTemplatesList>(*this));
    commands_ = AddChild(std::make_unique<SmsTemplatesCommands>(*this));
}

SmsTemplatesWindow::~SmsTemplatesWindow() = default;

void SmsTemplatesWindow::RunSelected()
{
    const SmsTemplatesList::Row* row = list_->SelectedRow();
    // Returning here also skips the pause at the end, so running a header costs no delay.
    if (row == nullptr || row->kind == SmsTemplatesList::RowKind::Header)
        return;
    switch (row->kind) {
    case SmsTemplatesList::RowKind::Template:
        SendTemplate(size_t(row->parameter));
        ClosePopup(PopupResult::Accepted);
        break;
    case SmsTemplatesList::RowKind::NewSms:
        PhoneWindow::ComposeSmsToNumber(name_, number_, u"");
        ClosePopup(PopupResult::Accepted);
        break;
    case SmsTemplatesList::RowKind::NewMms:
        PhoneWindow::ComposeMmsToNumber(name_, number_, {});
        ClosePopup(PopupResult::Accepted);
        break;
    case SmsTemplatesList::RowKind::ContactCard:
        PickContactCard();
        break;
    case SmsTemplatesList::RowKind::Header:
        break;
    }
    // Blocks the calling thread for 200 ms, after the popup was closed or the picker opened. Only
    // a static constant is used from here on, no member of the window.
    Sleep(kActionPauseMs);
}

void SmsTemplatesWindow::SendTemplate(size_t index)
{
    const std::vector<std::u16string>& templates = AppSettings::Instance().GetSmsTemplates();
    // The index was stored when the rows were built, but the templates are fetched afresh here, so
    // it is checked against the present count.
    if (index >= templates.size())
        return;
    SendText(name_, number_, templates[index]);
}

void SmsTemplatesWindow::SendText(const std::u16string& name, const std::u16string& number,
                                  std::u16string_view text)
{
    std::vector<TextPair> recipients{{name, number}};
    // What neither path can send is dropped: the sending module has logged it.
    if (AppSettings::Instance().GetFlag(SettingsFlag::SmsInterfaceFirst)) {
        // The second path runs only when the first returns false, so a text that went out is not
        // sent twice.
        if (!MessageWriter::SendSms(number, text))
            MessageWriter::Send(MessageKind::Sms, recipients, text);
    } else if (!MessageWriter::Send(MessageKind::Sms, recipients, text)) {
        MessageWriter::SendSms(number, text);
    }
}

void SmsTemplatesWindow::PickContactCard()
{
    // The id given here is what OnMessageOk checks to recognise the picker's answer.
    ShowPopup(std::make_unique<ContactPickerDialog>(kContactPickerId, ContactPickerDialog::Mode::Recipient,
                                                    GetLanguageString(StringId::TemplatesContactCard)),
              OwnerView::Hidden);
}

void SmsTemplatesWindow::OnResize(int width, int height)
{
    SkinElement::OnResize(width, height);
    LayOutListAndBar(*list_, *commands_, width, height);
}

void SmsTemplatesWindow::OnMessageOk(SkinElement* popup)
{
    if (popup == nullptr || popup->id() != kContactPickerId)
        return;
    const auto* picker = dynamic_cast<const ContactPickerDialog*>(popup);
    if (const ContactRecord* contact = picker != nullptr ? picker->pickedContact() : nullptr) {
        std::u16string path;
        // The path is filled in by WriteVCard, so the MMS is composed only after the card was
        // written successfully.
        if (contact->WriteVCard(path))
            PhoneWindow::ComposeMmsToNumber(name_, number_, {path});
    }
    ClosePopup(PopupResult::Cancelled);
}
