// What the dial pad does with its dial target for the main menu and the
// add-to-contact key: the clipboard, the SMS templates, an appointment, and
// handing the number to a contact.
#include "screens/phone/dialpad/DialPadScreen.h"

#include "app/SystemUtils.h"
#include "data/CallLogEntry.h"
#include "data/ContactRecord.h"
#include "data/PhoneNumber.h"
#include "screens/common/NewAppointment.h"
#include "screens/contacts/ContactDetailsWindow.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "screens/phone/sms/SmsTemplatesWindow.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// The commands that read the dial target ask GetDialTarget afresh on each call and do nothing when
// it yields no usable number. Pasting works on the typed number alone and goes through SetNumber.
// Handing the number to a contact takes two steps: PickNumberTarget opens the picker, and
// OnNumberTargetPicked works out the number again from the field's state when the answer comes.
constexpr int kNumberTargetPickerId = 10;

} // namespace

bool DialPadScreen::HasNumber() const
{
    std::u16string number;
    std::u16string name;
    GetDialTarget(number, name);
    return !number.empty();
}

bool DialPadScreen::CanPaste() const
{
    std::u16string text;
    return SystemUtils::GetClipboardText(text) && !PhoneNumber::Strip(text).empty();
}

void DialPadScreen::CopyNumber()
{
    std::u16string number;
    std::u16string name;
    GetDialTarget(number, name);
    // Strip only decides here whether there is something dialable; the clipboard gets the number
    // as GetDialTarget gave it. The list stays as it is when the copy fails.
    if (!PhoneNumber::Strip(number).empty() && SystemUtils::SetClipboardText(number))
        ShowList(false);
}

void DialPadScreen::PasteNumber()
{
    std::u16string pasted;
    if (!SystemUtils::GetClipboardText(pasted) || PhoneNumber::Strip(pasted).empty())
        return;
    ShowList(false);
    // Appends to number_, not to the dial target, so a call shown on an empty field adds no
    // digits. With 45 characters typed and 10 digits pasted, SetNumber keeps the first 50.
    SetNumber(number_ + pasted);
}

void DialPadScreen::OpenSmsTemplates()
{
    std::u16string number;
    std::u16string name;
    GetDialTarget(number, name);
    if (number.empty())
        return;
    pages_.ShowPopup(std::make_unique<SmsTemplatesWindow>(SmsTemplatesWindow::Mode::General, std::move(name),
                                                          std::move(number)),
                     OwnerView::Hidden);
}

void DialPadScreen::CreateAppointment()
{
    std::u16string number;
    std::u16string name;
    GetDialTarget(number, name);
    if (number.empty())
        return;
    OpenNewAppointment(name, number);
}

void DialPadScreen::PickNumberTarget(const std::u16string& typed)
{
    const std::u16string number = !typed.empty() ? typed : callEntry_ ? callEntry_->Number : std::u16string();
    if (number.empty() || contact_)
        return;
    pages_.ShowPopup(
        std::make_unique<ContactPickerDialog>(kNumberTargetPickerId, ContactPickerDialog::Mode::NumberTarget,
                                              PhoneNumber::Format(number, PhoneNumber::FormatMode::Whole)),
        OwnerView::Hidden);
}

void DialPadScreen::OnNumberTargetPicked(ContactRecord* contact, int field)
{
    // The call or contact shown may have changed while the picker was open, hence the repeated
    // checks. The number is taken unformatted; PickNumberTarget's formatted text went only to the
    // picker.
    std::u16string number = !number_.empty() ? number_ : callEntry_ ? callEntry_->Number : std::u16string();
    if (number.empty() || contact_)
        return;
    if (contact)
        contact->SavePhoneNumber(field, number);
    else
        ContactDetailsWindow::EditNewContact(pages_, field, std::move(number));
}
