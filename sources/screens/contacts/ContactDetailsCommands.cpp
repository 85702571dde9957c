/*
 * Decides which menu commands a contact's details offer and carries them out. The menu bar asks
 * StateOf how an item should look, and RunCommand asks it again before acting, so a branch can
 * lean on the conditions tested there. RunCommand then splits by mode: choosing fields and editing
 * have handlers of their own, plain viewing is handled in its switch. A command that needs an
 * answer opens a popup, and OnMessageOk later continues the work, for instance in SaveNumberTo or
 * TakeChosen.
 */
#include "screens/contacts/ContactDetailsWindow.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "app/SystemUtils.h"
#include "data/CallLogEntry.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"
#include "data/PhoneNumber.h"
#include "screens/common/NewAppointment.h"
#include "screens/contacts/AddFieldWindow.h"
#include "screens/contacts/ContactCardFields.h"
#include "screens/contacts/ContactCardScreen.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/contacts/FavouriteToggle.h"
#include "screens/settings/FileChooserWindow.h"
#include "ui/MessageDialog.h"

#include <memory>

namespace {

// The message that a chosen photo could not be stored: an error with OK.
constexpr int kFailureNotice = 2;
constexpr int kNoticeId = -1;

// Guards the indexing of per-phone data. The -1 that SelectedPhone gives without a card fails
// here, and so does kPhoneIndexCount itself, the first index past the end.
bool IsPhone(int index)
{
    return index >= 0 && index < kPhoneIndexCount;
}

std::u16string Stripped(std::u16string number)
{
    return PhoneNumber::Strip(number);
}

// Every optional field the add-field list offers, and the birthday, is set.
bool HasEveryOptionalField(const ContactRecord& contact)
{
    using namespace CardField;
    // A single empty field among these or the range below is enough to keep the add command
    // available.
    for (const uint32_t field : {WorkFax, HomeFax, Birthday, Anniversary})
        if (CardFieldText(contact, field).empty())
            return false;
    // The walk relies on the field ids from Manager to Assistant being consecutive.
    for (uint32_t field = Manager; field <= Assistant; ++field)
        if (CardFieldText(contact, field).empty())
            return false;
    return true;
}

} // namespace

// Row n of the calls view stands for calls_[n]; no selection, or a row past the list, gives null.
// The entry belongs to the call log, so use it at once and don't keep it.
const CallLogEntry* ContactDetailsWindow::SelectedCall() const
{
    if (view_ != View::Calls || !card_)
        return nullptr;
    const int row = card_->SelectedRowIndex();
    return row >= 0 && size_t(row) < calls_.size() ? calls_[size_t(row)] : nullptr;
}

// The result can lie outside the phone range, so callers test it with IsPhone or rely on StateOf
// having done so.
int ContactDetailsWindow::SelectedPhone() const
{
    return card_ ? card_->RowPhoneIndex(card_->SelectedRowIndex()) : -1;
}

// Works out the answer afresh from the selection, the calls and the contact at each query. Nothing
// is cached, so a change shows at the bar's next update.
ContactDetailsWindow::CommandState ContactDetailsWindow::StateOf(int command) const
{
    const bool hasCalls = !calls_.empty();
    const bool newestHasNumber = latestCall_ && !latestCall_->Number.empty();
    const int phone = SelectedPhone();
    // The editor's own commands stand only on its menus.
    const bool editing = mode_ != Mode::View;
    switch (command) {
    case Close:
    case Edit:
    case DeleteContact:
    case Cancel:
    case Save:
        return {true};
    case Message:
        return {IsPhone(phone)};
    case ShowCalls:
        return {hasCalls};
    case ShowFields:
    case SendCard:
    case SendCardFromCalls:
    case ContactAppointment:
        return {contact_ != nullptr};
    case SaveNumber:
        return {!contact_ && newestHasNumber};
    case DeleteCall:
    case DeleteAllCalls:
        return {hasCalls && SelectedCall() != nullptr};
    case CallAppointment:
    case CopyNewestNumber:
        return {hasCalls && newestHasNumber};
    case Photo:
        return {true, contact_ && contact_->HasPhoto()};
    case RingTone:
        return {true, contact_ && !contact_->ringTone.empty()};
    case DefaultNumber:
        // With fewer than two phones there is nothing to choose, and the present default is not
        // offered again: with phones 0 and 1 and default 0, the command is enabled on the row of
        // phone 1 and disabled on that of phone 0.
        return {contact_ && contact_->PhoneCount() >= 2 && IsPhone(phone) &&
                contact_->defaultPhoneIndex != phone};
    case CopyValue:
        return {card_ && !card_->SelectedRowText().empty()};
    case Favourite:
        // A slot other than 0 ticks the item. IsPhone has to stand before the array access, since
        // the index may be -1.
        return {IsPhone(phone), contact_ && IsPhone(phone) && contact_->favouriteSlots[size_t(phone)] != 0};
    case AddField:
        return {editing && contact_ && !contact_->IsSim() && !HasEveryOptionalField(*contact_)};
    // KindOf takes the list's item index, not the row index tested before it; an Add item has no
    // value to remove.
    case RemoveField:
        return {editing && card_ && card_->SelectedRowIndex() >= 0 &&
                card_->KindOf(card_->selectedIndex()) != ContactCardScreen::ItemKind::Add};
    default:
        return {};
    }
}

void ContactDetailsWindow::RunCommand(int command)
{
    // Comes before the state check, so even a disabled command ends a running preview.
    if (card_)
        card_->StopPreview();
    // Save and Cancel mean something else in this mode: Save goes on to pick a recipient and
    // stores nothing.
    if (mode_ == Mode::ChooseFields) {
        RunChooseFieldsCommand(command);
        return;
    }
    // The branches below depend on this test: CopyNewestNumber, for one, dereferences latestCall_
    // without a check.
    if (!StateOf(command).enabled)
        return;
    if (mode_ == Mode::NewContact || mode_ == Mode::EditContact) {
        RunEditorCommand(command);
        return;
    }
    switch (command) {
    case Close:
        Leave();
        break;
    case Message:
        card_->RowAction(ContactCardScreen::ActionSource::Menu);
        break;
    case ShowCalls:
        Build(View::Calls);
        break;
    case ShowFields:
        Build(View::Fields);
        break;
    // Only asks the question. The command number travels as the dialog's request code, and
    // OnMessageOk does the deletion.
    case DeleteCall:
        Confirm(DeleteCall, StringId::DeleteCallsCaption, StringId::DeleteRowCallsQuestion);
        break;
    case DeleteAllCalls:
        Confirm(DeleteAllCalls, StringId::DeleteCallsCaption, StringId::DeleteAllCallsQuestion);
        break;
    case CallAppointment:
    case ContactAppointment:
        CreateAppointment(command == CallAppointment);
        break;
    case CopyNewestNumber:
        SystemUtils::SetClipboardText(Stripped(latestCall_->Number));
        break;
    case Photo:
        ChoosePhoto();
        break;
    case RingTone:
        OpenChooser(ChooserMode::Audio);
        break;
    case Edit:
        OpenEditor();
        break;
    case DefaultNumber:
        SetDefaultNumber();
        break;
    case CopyValue:
        CopySelectedValue();
        break;
    case Favourite:
        ToggleFavouriteNumber(*contact_, SelectedPhone());
        break;
    case DeleteContact:
        Confirm(DeleteContact, StringId::ContactCaption, StringId::DeleteContactQuestion);
        break;
    case SendCard:
    case SendCardFromCalls:
        OpenCardSender();
        break;
    // The formatted number is only shown by the picker; SaveNumberTo stores the number as the call
    // holds it.
    case SaveNumber:
        ShowPopup(std::make_unique<ContactPickerDialog>(
                      kNumberTargetPickerId, ContactPickerDialog::Mode::NumberTarget,
                      PhoneNumber::Format(latestCall_->Number, PhoneNumber::FormatMode::Whole)),
                  OwnerView::Hidden);
        break;
    default:
        break;
    }
}

// Runs after StateOf has allowed the command, which is why AddField may dereference contact_ and
// RemoveField card_.
void ContactDetailsWindow::RunEditorCommand(int command)
{
    switch (command) {
    case Cancel:
        CancelEdit();
        break;
    case Save:
        SaveEdit();
        break;
    // The chosen entry comes back through OnMessageOk, which passes it to the card's AddMoreField.
    case AddField: {
        auto chooser = std::make_unique<AddFieldWindow>(*contact_);
        chooser->SetRect({0, 0, width(), height()});
        ShowPopup(std::move(chooser), OwnerView::Hidden);
        break;
    }
    // The card asks under a confirmation id of its own; OnMessageOk clears the field once the
    // answer is yes.
    case RemoveField:
        card_->ConfirmClearField();
        break;
    case Photo:
        ChoosePhoto();
        break;
    case RingTone:
        OpenChooser(ChooserMode::Audio);
        break;
    default:
        break;
    }
}

// Without a contact a new one is opened in the editor, and field then selects its kind: 0 makes a
// SIM entry, another value a stored contact. The latest call is tested again because it may have
// been deleted while the picker was open.
void ContactDetailsWindow::SaveNumberTo(ContactRecord* contact, int field)
{
    if (!latestCall_ || latestCall_->Number.empty())
        return;
    if (contact)
        contact->SavePhoneNumber(field, latestCall_->Number);
    else
        EditNewContact(*this, field, latestCall_->Number);
}

// StateOf has checked the contact and the phone index. The cache is saved before the listeners are
// told of the change.
void ContactDetailsWindow::SetDefaultNumber()
{
    contact_->defaultPhoneIndex = SelectedPhone();
    ContactsDatabase::SaveCache();
    ContactsListener::NotifyChanged(*contact_, 0);
    card_->InvalidateItem(-1);
}

void ContactDetailsWindow::CopySelectedValue()
{
    // Numbers go without their spacing; an address or a text goes as it
    // shows, which stripping would reduce to digits or nothing.
    std::u16string value = card_->SelectedRowText();
    const int row = card_->SelectedRowIndex();
    // rows() may only be indexed with a selected row, so NoPhone takes the place of a field
    // otherwise.
    const uint32_t field = row >= 0 ? card_->rows()[size_t(row)].field : CardField::NoPhone;
    // A row of the calls view counts as a number whatever its field. The comparison with PhoneLast
    // needs the phones to have the lowest field ids.
    const bool number = view_ == View::Calls || field <= CardField::PhoneLast ||
                        field == CardField::WorkFax || field == CardField::HomeFax;
    SystemUtils::SetClipboardText(number ? Stripped(std::move(value)) : value);
}

// An unknown caller gives an empty subject. The text is the call's number, or the contact's
// default number followed by the selected row.
void ContactDetailsWindow::CreateAppointment(bool fromCall)
{
    const std::u16string subject = contact_ ? contact_->DisplayName() : std::u16string();
    std::u16string text;
    if (fromCall) {
        const CallLogEntry* call = SelectedCall();
        // CallAppointment is enabled only with a latest call that has a number, so latestCall_ is
        // valid as the substitute.
        text = Stripped((call ? call : latestCall_)->Number);
    } else {
        const int defaultPhone = contact_->defaultPhoneIndex;
        const std::u16string defaultNumber = IsPhone(defaultPhone) ? contact_->GetPhone(defaultPhone) : u"";
        // A phone's index doubles as its field id, hence the cast.
        if (!defaultNumber.empty())
            text = GetLanguageString(CardFieldLabel(uint32_t(defaultPhone))) + u": " + defaultNumber;
        const int phone = SelectedPhone();
        // With phone 0 as default and an address selected, the text gets the default number, a
        // line break and the address; with phone 0 itself selected, the second line would only
        // repeat the first. The IsPhone test keeps a row that is no phone from being dropped when
        // its index equals an unset default.
        if (card_->SelectedRowIndex() >= 0 && (!IsPhone(phone) || phone != defaultPhone)) {
            if (!text.empty())
                text += u"\r\n";
            text += card_->SelectedFieldLabel() + u": " + card_->SelectedRowText();
        }
    }
    OpenNewAppointment(subject, text);
}

// One command serves both ways: a contact with a photo is asked about deleting it, one without
// gets the chooser. Replacing a photo therefore takes two rounds.
void ContactDetailsWindow::ChoosePhoto()
{
    if (contact_ && contact_->HasPhoto())
        Confirm(Photo, StringId::ContactCaption, StringId::DeletePhotoQuestion);
    else
        OpenChooser(ChooserMode::Pictures);
}

// One popup id serves pictures and sounds, because TakeChosen reads the mode from the chooser
// itself.
void ContactDetailsWindow::OpenChooser(ChooserMode mode)
{
    ShowPopup(std::make_unique<FileChooserWindow>(mode,
                                                  mode == ChooserMode::Pictures ? kPicturesSlot : kSoundsSlot,
                                                  GetAppFolder(kMediaFolder), kFileChooserId),
              OwnerView::Hidden);
    if (card_)
        card_->InvalidateItem(-1);
}

void ContactDetailsWindow::TakeChosen(const FileChooserWindow& chooser)
{
    if (chooser.chooserState().mode == ChooserMode::Pictures) {
        // A crop that gave no picture could not be stored either.
        const Image* picture = chooser.croppedPicture();
        if (!contact_ || !picture || !contact_->SavePhoto(*picture))
            ShowPopup(std::make_unique<MessageDialog>(
                AppSettings::Instance(), kFailureNotice, GetLanguageString(StringId::ContactCaption),
                GetLanguageString(StringId::PictureNotStored), kNoticeId));
        // Read again whether or not the store succeeded, so the picture shown follows the record.
        LoadPhoto();
        if (card_)
            card_->InvalidateItem(card_->FindTopItem());
        return;
    }
    const std::u16string path = chooser.GetSelectedPath();
    if (!contact_ || path.empty())
        return;
    const bool editing = mode_ != Mode::View;
    // In the editor the path goes only into the copy, which SaveEdit writes or CancelEdit drops.
    // When viewing, it is written at once.
    contact_->SetRingTone(path, editing ? WriteBack::No : WriteBack::Yes);
    if (card_)
        card_->BuildRows(editing ? ListControl::OffsetReset::Keep : ListControl::OffsetReset::Reset);
}
