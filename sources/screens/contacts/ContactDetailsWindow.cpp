/*
 * Shows a contact or an unknown caller as a card of fields or a list of calls, and follows changes
 * in the databases. Each constructor settles which record contact_ points at, then loads the photo
 * and builds the rows. Popups report to OnMessageOk and OnMessageCancel, which tell them apart by
 * type and id. The contact and call notifications bring contact_, calls_ and latestCall_ up to
 * date and then rebuild the rows or leave. calls_ holds pointers to entries that the log frees, so
 * a deleted entry must be dropped within its notification.
 */
#include "screens/contacts/ContactDetailsWindow.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "app/SettingsFlags.h"
#include "data/CallLogDatabase.h"
#include "data/CallLogEntry.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/PhoneNumber.h"
#include "screens/common/LayOutListAndBar.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/contacts/AccountChooser.h"
#include "screens/contacts/AddFieldWindow.h"
#include "screens/contacts/ContactCardHeader.h"
#include "screens/contacts/ContactCardScreen.h"
#include "screens/contacts/ContactDetailsMenuBar.h"
#include "screens/contacts/ContactFieldWindow.h"
#include "screens/contacts/ContactPhotoView.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/contacts/DateFieldWindow.h"
#include "screens/contacts/FieldEditorWindow.h"
#include "screens/contacts/NotesWindow.h"
#include "screens/phone/pages/PhoneWindow.h"
#include "screens/settings/FileChooserWindow.h"
#include "ui/BitmapImage.h"
#include "ui/ContainerPanel.h"
#include "ui/MessageDialog.h"
#include "ui/Surface.h"

#include <algorithm>
#include <utility>

// The given call starts as both the latest and the one to select. The two part when a newer call
// arrives, as OnCallAdded moves only latestCall_.
ContactDetailsWindow::ContactDetailsWindow(ContactRecord* contact, std::vector<const CallLogEntry*> calls,
                                           View view, const CallLogEntry* call)
    : Screen(-1), contact_(contact), calls_(std::move(calls)), latestCall_(call), callToSelect_(call)
{
    LoadPhoto();
    Build(view);
}

// The window owns this record, and a null argument becomes an empty one, so contact_ starts valid.
// It is initialised from ownContact_, which the class must therefore declare first.
ContactDetailsWindow::ContactDetailsWindow(Mode mode, std::unique_ptr<ContactRecord> contact, int id)
    : Screen(id), ownContact_(contact ? std::move(contact) : std::make_unique<ContactRecord>()),
      contact_(ownContact_.get()), mode_(mode)
{
    if (mode_ == Mode::NewContact)
        BeginNewContact();
    LoadPhoto();
    Build(View::Fields);
}

// For EditContact, BeginEditing turns contact_ to a copy before the photo and rows are made from
// it. Another mode works on the caller's record itself.
ContactDetailsWindow::ContactDetailsWindow(Mode mode, ContactRecord& contact, int id)
    : Screen(id), contact_(&contact), mode_(mode)
{
    if (mode_ == Mode::EditContact)
        BeginEditing(contact);
    LoadPhoto();
    Build(View::Fields);
}

ContactDetailsWindow::~ContactDetailsWindow() = default;

// A picked field of 0 makes a SIM entry, another value a stored contact. Either way the number
// becomes phone 0, without its formatting.
void ContactDetailsWindow::EditNewContact(SkinElement& owner, int pickedField, std::u16string number)
{
    auto record = std::make_unique<ContactRecord>(pickedField == 0 ? ContactKind::Sim : ContactKind::Store);
    if (!number.empty())
        record->SetPhone(0, PhoneNumber::Strip(number));
    // EndEdit closes the window through its parent panel, so the editor needs one of its own.
    auto panel = std::make_unique<ContainerPanel>(-1);
    panel->SetRect({0, 0, owner.width(), owner.height()});
    panel->PushPage(std::make_unique<ContactDetailsWindow>(Mode::NewContact, std::move(record), -1));
    owner.ShowPopup(std::move(panel), OwnerView::Hidden);
}

std::u16string ContactDetailsWindow::Title() const
{
    switch (mode_) {
    case Mode::NewContact:
        return GetLanguageString(contact_ && contact_->IsSim() ? StringId::NewSimContactTitle
                                                               : StringId::NewContactTitle);
    case Mode::EditContact:
        return GetLanguageString(StringId::EditContactTitle);
    default:
        return GetLanguageString(StringId::ContactTitle);
    }
}

MenuBar* ContactDetailsWindow::menuBar() const
{
    return bar_;
}

ContainerPanel* ContactDetailsWindow::panel() const
{
    return dynamic_cast<ContainerPanel*>(parent());
}

// The page above still exists here, so its values can be taken now. finished() tells a completed
// page from an abandoned one, after which the card must not go on waiting for a result.
void ContactDetailsWindow::OnPageClosing(Screen* above)
{
    if (!card_)
        return;
    if (auto* window = dynamic_cast<ContactFieldWindow*>(above)) {
        if (window->finished())
            card_->ApplyFieldWindow(*window);
        else
            card_->ForgetPendingWindow();
    } else if (auto* date = dynamic_cast<DateFieldWindow*>(above)) {
        if (date->finished())
            card_->ApplyFieldWindow(*date);
        else
            card_->ForgetPendingWindow();
    } else if (auto* notes = dynamic_cast<NotesWindow*>(above); notes && notes->finished()) {
        card_->ApplyFieldWindow(*notes);
    }
}

void ContactDetailsWindow::Build(View view)
{
    view_ = view;
    // The children are made once; a later call only switches the view on them.
    if (!card_) {
        card_ = AddChild(std::make_unique<ContactCardScreen>(*this, view));
        bar_ = AddChild(std::make_unique<ContactDetailsMenuBar>(*this));
        header_ = AddChild(std::make_unique<ContactCardHeader>(ContactCardHeader::kCardElementId, Title()));
    }
    // The card learns its view before BuildRows, which is not told the view itself. Layout follows
    // once the bar has its items.
    bar_->BuildItems(view, mode_);
    card_->SetView(view);
    card_->BuildRows(ListControl::OffsetReset::Reset);
    LayOut();
}

void ContactDetailsWindow::LoadPhoto()
{
    // Cleared first, so that the picture of an earlier contact is not left behind when there is
    // none now.
    photo_.reset();
    if (!contact_)
        return;
    const PhotoBox box =
        AppSettings::Instance().GetFlag(SettingsFlag::PictureFill) ? PhotoBox::Fill : PhotoBox::Fit;
    contact_->LoadPhotoImage(uint32_t(SkinImageHeight(SkinImageId::CallerPhoto)), box, &photo_, nullptr);
}

// Keeps the scroll offset, because it answers a change from outside and the user may be in the
// middle of reading. Build resets it.
void ContactDetailsWindow::Refresh()
{
    LoadPhoto();
    if (card_)
        card_->BuildRows(ListControl::OffsetReset::Keep);
}

void ContactDetailsWindow::LayOut()
{
    // Sizing the bar calls ContactDetailsMenuBar::OnResize, which calls back into this method; the
    // flag stops the second round.
    if (!card_ || layingOut_)
        return;
    layingOut_ = true;
    // The title stands in the card's own rows: the strip stays hidden at the
    // top.
    header_->SetVisible(false);
    header_->SetRect({0, 0, width(), ContactCardHeader::GetHeaderHeight()});
    LayOutListAndBar(*card_, *bar_, width(), height());
    layingOut_ = false;
}

void ContactDetailsWindow::OnResize(int width, int height)
{
    Screen::OnResize(width, height);
    LayOut();
}

void ContactDetailsWindow::OnShow(bool shown)
{
    if (!shown && card_)
        card_->StopPreview();
    Screen::OnShow(shown);
}

void ContactDetailsWindow::SetActive(bool active)
{
    Screen::SetActive(active);
    FieldEditorWindow::HideEditBoxWhenInactive(active);
}

// Works only with the phone window as direct parent. Inside a panel of its own the window does
// nothing here.
void ContactDetailsWindow::Dial(const std::u16string& number)
{
    if (auto* phone = dynamic_cast<PhoneWindow*>(parent()))
        phone->Dial(number, this);
}

void ContactDetailsWindow::ShowOverWindow(std::unique_ptr<SkinElement> popup)
{
    ShowPopup(std::move(popup));
}

void ContactDetailsWindow::ShowPhoto()
{
    if (!contact_ || !contact_->HasPhoto())
        return;
    ShowPopup(std::make_unique<ContactPhotoView>(contact_));
    if (card_)
        card_->InvalidateItem(-1);
}

void ContactDetailsWindow::Leave()
{
    auto* panel = dynamic_cast<ContainerPanel*>(parent());
    if (!panel || leaving_)
        return;
    // Stays set, so a second call, for instance from a notification during the closing, can't pop
    // a further page.
    leaving_ = true;
    // With two pages on the panel only the top one is popped; a single page takes the whole panel
    // with it.
    if (panel->pageCount() > 1)
        panel->PopPage(ContainerPanel::Animation::On);
    else
        panel->ClosePopup(PopupResult::Cancelled);
}

// The command goes along as request code, so one dialog id is enough for the different questions
// and OnMessageOk can tell them apart.
void ContactDetailsWindow::Confirm(int command, int caption, int text)
{
    auto dialog =
        std::make_unique<MessageDialog>(AppSettings::Instance(), MessageDialog::DeleteCancel,
                                        GetLanguageString(caption), GetLanguageString(text), kConfirmationId);
    dialog->SetRequestCode(command);
    ShowPopup(std::move(dialog));
}

// Each recognised popup returns from its own branch, so only an answer to Confirm gets as far as
// the switch. An exception is logged here and does not reach the caller.
void ContactDetailsWindow::OnMessageOk(SkinElement* popup)
{
    try {
        if (const auto* picker = dynamic_cast<const ContactPickerDialog*>(popup);
            picker && popup->id() == kNumberTargetPickerId) {
            SaveNumberTo(picker->pickedContact(), picker->pickedField());
            return;
        }
        if (const auto* chooser = dynamic_cast<const FileChooserWindow*>(popup);
            chooser && popup->id() == kFileChooserId) {
            TakeChosen(*chooser);
            return;
        }
        // A picker that names no contact or phone also closes the field chooser, as there is
        // nobody to send to.
        if (popup && popup->id() == kCardRecipientPickerId) {
            if (const auto* picker = dynamic_cast<const ContactPickerDialog*>(popup);
                picker && picker->pickedContact() && picker->pickedField() >= 0)
                SendCardTo(*picker->pickedContact(), picker->pickedField());
            else
                Leave();
            return;
        }
        if (popup && popup->id() == kAccountChooserId) {
            if (const std::optional<std::u16string> account = ChosenAccount(*popup); account && card_)
                PhoneWindow::ComposeEmail(card_->SelectedRowText(), *account);
            return;
        }
        if (const auto* chooser = dynamic_cast<const AddFieldWindow*>(popup); chooser && card_) {
            card_->AddMoreField(chooser->chosenEntry());
            return;
        }
        if (popup && popup->id() == kEditPanelId) {
            TakeEditorPlace(popup);
            return;
        }
        const auto* dialog = dynamic_cast<const MessageDialog*>(popup);
        // The card's own question has its own id and is handled before the general confirmations;
        // a result of 1 is the consent in both.
        if (dialog && popup->id() == ContactCardScreen::kClearFieldConfirmationId) {
            if (dialog->result() == 1 && card_)
                card_->ClearSelectedField();
            return;
        }
        if (!dialog || popup->id() != kConfirmationId || dialog->result() != 1)
            return;
        switch (dialog->requestCode()) {
        case DeleteCall:
            // The selection is read again, as the list may have changed while the question was
            // open.
            if (const CallLogEntry* call = SelectedCall())
                CallLogDatabase::DeleteCall(call);
            break;
        case DeleteAllCalls: {
            // A copy is passed because each deletion is reported to OnCallDeleted, which erases
            // from calls_ while the list is still being walked.
            const std::vector<const CallLogEntry*> calls = calls_;
            CallLogDatabase::DeleteCalls(calls);
            break;
        }
        case Photo:
            DeletePhoto();
            break;
        case DeleteContact:
            // The window follows the deletion's notification.
            if (contact_)
                ContactsDatabase::DeleteSimContact(*contact_);
            break;
        default:
            break;
        }
    } catch (...) {
        WriteLogWarning(u"DIW:OMO error.");
    }
}

// A cancelled editor still hands back its scroll position. Cancelling the recipient ends the field
// chooser as well.
void ContactDetailsWindow::OnMessageCancel(SkinElement* popup)
{
    try {
        if (popup && popup->id() == kEditPanelId)
            TakeEditorPlace(popup);
        if (popup && popup->id() == kCardRecipientPickerId)
            Leave();
    } catch (...) {
        WriteLogWarning(u"DIW:OMC");
    }
}

// Relies on calls_ being ordered newest first. An empty list gives null, which StateOf tests for.
void ContactDetailsWindow::TakeNewestAsLatest()
{
    latestCall_ = calls_.empty() ? nullptr : calls_.front();
}

// Adopts a contact only while none is shown and only if one of its phones matches the newest call;
// a negative match means none does.
void ContactDetailsWindow::OnContactAdded(ContactRecord& contact)
{
    if (contact_ || calls_.empty() || PhoneNumber::MatchContact(contact, calls_.front()->Number) < 0)
        return;
    contact_ = &contact;
    Refresh();
}

// For an unknown caller a changed contact may have just received the number, so it is treated like
// an added one. For the contact shown, calls that match none of its phones any more leave the
// list.
void ContactDetailsWindow::OnContactChanged(ContactRecord& contact)
{
    if (!contact_) {
        OnContactAdded(contact);
        return;
    }
    if (&contact != contact_)
        return;
    const auto dropped = std::ranges::remove_if(calls_, [&](const CallLogEntry* call) {
        return PhoneNumber::MatchContact(contact, call->Number) < 0;
    });
    if (!dropped.empty()) {
        if (std::ranges::find(dropped, callToSelect_) != dropped.end())
            callToSelect_ = nullptr;
        calls_.erase(dropped.begin(), dropped.end());
        TakeNewestAsLatest();
    }
    Refresh();
}

void ContactDetailsWindow::OnContactDeleted(ContactRecord& contact)
{
    // Tested first because contact_ is the copy during an edit, so the comparison below would miss
    // the stored record.
    if (&contact == stored_) {
        // The copy has nothing left to replace.
        stored_ = nullptr;
        CancelEdit();
        return;
    }
    if (&contact != contact_)
        return;
    contact_ = nullptr;
    photo_.reset();
    // Without a contact there are no fields to show. The calls stay on screen as those of an
    // unknown number.
    if (view_ == View::Fields)
        Leave();
    else if (card_)
        card_->BuildRows(ListControl::OffsetReset::Keep);
}

void ContactDetailsWindow::OnCallAdded(const CallLogEntry& entry)
{
    // An entry already listed is skipped, so a repeated notification can't show a call twice.
    if (mode_ != Mode::View || std::ranges::find(calls_, &entry) != calls_.end())
        return;
    // A contact matches by its phones. Without one, the number must equal that of the latest call
    // character for character.
    const bool ours = contact_ ? PhoneNumber::MatchContact(*contact_, entry.Number) >= 0
                               : latestCall_ && entry.Number == latestCall_->Number;
    if (!ours)
        return;
    // Put at the front, which keeps the order that TakeNewestAsLatest depends on.
    calls_.insert(calls_.begin(), &entry);
    latestCall_ = &entry;
    if (card_)
        card_->BuildRows(ListControl::OffsetReset::Keep);
}

void ContactDetailsWindow::OnCallDeleted(const CallLogEntry& entry)
{
    const auto found = std::ranges::find(calls_, &entry);
    if (found == calls_.end())
        return;
    calls_.erase(found);
    if (callToSelect_ == &entry)
        callToSelect_ = nullptr;
    // The log frees the entry once its listeners heard of it.
    TakeNewestAsLatest();
    // An emptied calls view closes; the fields view stays and only rebuilds its rows.
    if (calls_.empty() && view_ == View::Calls)
        Leave();
    else if (card_)
        card_->BuildRows(ListControl::OffsetReset::Keep);
}

void ContactDetailsWindow::Draw(Surface& surface, int x, int y)
{
    surface.FillRect(x, y, width(), height(), ElementSkinColor(SkinColorId::PageBackground));
}
