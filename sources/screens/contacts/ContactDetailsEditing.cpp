/*
 * Runs an edit on a private copy of the contact, from opening the editor to saving or cancelling.
 * While it lasts, contact_ points at the copy in ownContact_ and stored_ at the record to replace,
 * null for a new contact. SaveEdit and CancelEdit both finish in EndEdit, which drops the copy and
 * closes the panel around the window. Copy and stored contact may name the same photo file, so the
 * paths are compared before the copy's file is deleted.
 */
#include "screens/contacts/ContactDetailsWindow.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "data/CategoryDatabase.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "screens/contacts/AddFieldWindow.h"
#include "screens/contacts/ContactCardScreen.h"
#include "ui/ContainerPanel.h"
#include "ui/MessageDialog.h"

#include <memory>

namespace {

// The one-button message the SIM's refusal is told with.
constexpr int kSimFailedButtons = 3;

} // namespace

// Collects the category names, without empty entries and the two whose names equal the Unknown and
// All texts of the current language. BeginEditing needs the same list and calls this too.
void ContactDetailsWindow::BeginNewContact()
{
    categoryNames_.clear();
    const std::u16string unknown = GetLanguageString(StringId::CategoryUnknown);
    const std::u16string all = GetLanguageString(StringId::CategoryAll);
    for (const auto& [key, category] : CategoryDatabase::Categories())
        if (category && category->name != unknown && category->name != all)
            categoryNames_.push_back(category->name);
}

void ContactDetailsWindow::BeginEditing(ContactRecord& stored)
{
    ownContact_ = std::make_unique<ContactRecord>();
    ownContact_->AssignWithPhoto(stored);
    // Kept before the edit can change the photo; SaveEdit passes it to the database as the old
    // one.
    savedName_ = ownContact_->PhotoPath();
    contact_ = ownContact_.get();
    stored_ = &stored;
    BeginNewContact();
}

// A new contact has no stored_ to share a file with, so its photo file is deleted in any case.
void ContactDetailsWindow::DiscardPhotoFile()
{
    // A photo that could not be copied is still the stored contact's file.
    if (contact_ && !(stored_ && contact_->PhotoPath() == stored_->PhotoPath()))
        contact_->DeletePhotoFile();
}

// When viewing, the database deletes the photo at once. In the editor a file shared with the
// stored contact is only taken off the copy, as cancelling must leave the stored photo intact; a
// file of the copy's own is deleted.
void ContactDetailsWindow::DeletePhoto()
{
    if (!contact_)
        return;
    if (mode_ == Mode::View)
        ContactsDatabase::DeletePhoto(*contact_);
    else if (stored_ && contact_->PhotoPath() == stored_->PhotoPath())
        contact_->photoFileName.clear();
    else
        contact_->DeletePhotoFile();
    LoadPhoto();
    if (card_)
        card_->InvalidateItem(card_->FindTopItem());
}

void ContactDetailsWindow::ShowSimWriteFailed()
{
    ShowPopup(std::make_unique<MessageDialog>(AppSettings::Instance(), kSimFailedButtons,
                                              GetLanguageString(StringId::SimWriteFailedCaption),
                                              GetLanguageString(StringId::SimWriteFailed), kConfirmationId));
}

void ContactDetailsWindow::SaveEdit()
{
    if (!contact_ || !ownContact_)
        return;
    // A failed SIM write returns early, so the editor stays open with the entered values. The
    // other branch ends the edit whatever the outcome.
    if (contact_->IsSim()) {
        const bool written = stored_ ? ContactsDatabase::UpdateSimContact(*contact_, *stored_)
                                     : ContactsDatabase::AddSimContact(*contact_);
        if (!written) {
            ShowSimWriteFailed();
            return;
        }
    } else {
        std::u16string oldPhoto = stored_ ? savedName_ : std::u16string();
        // Nothing written leaves the photo file to nobody.
        if (!ContactsDatabase::SaveContact(*contact_, stored_, oldPhoto))
            DiscardPhotoFile();
    }
    EndEdit(PopupResult::Accepted);
}

// The photo comes first, while the copy still exists and its path can be compared.
void ContactDetailsWindow::CancelEdit()
{
    DiscardPhotoFile();
    EndEdit(PopupResult::Cancelled);
}

void ContactDetailsWindow::EndEdit(PopupResult result)
{
    if (card_)
        card_->StopPreview();
    // Moved off the copy before the reset below frees it; after a new contact it is null.
    contact_ = stored_;
    ownContact_.reset();
    categoryNames_.clear();
    if (ContainerPanel* own = panel())
        own->ClosePopup(result);
}

void ContactDetailsWindow::OpenEditor()
{
    if (!contact_ || !card_)
        return;
    const ContactCardScreen::ScrollPosition place = card_->SaveScrollPosition();
    auto editPanel = std::make_unique<ContainerPanel>(kEditPanelId);
    editPanel->SetRect({0, 0, width(), height()});
    auto editor = std::make_unique<ContactDetailsWindow>(Mode::EditContact, *contact_, kEditorId);
    // Taken before the move; the panel owns the editor from then on.
    ContactDetailsWindow* shown = editor.get();
    editPanel->PushPage(std::move(editor));
    ShowPopup(std::move(editPanel), OwnerView::Hidden);
    if (ContactCardScreen* editing = shown->card())
        editing->RestoreScrollPosition(place.distance, place.field);
}

// Called for an accepted and for a cancelled editor, so the card returns to the place last seen
// there.
void ContactDetailsWindow::TakeEditorPlace(SkinElement* popup)
{
    const auto* editPanel = dynamic_cast<const ContainerPanel*>(popup);
    const auto* editor =
        editPanel ? dynamic_cast<const ContactDetailsWindow*>(editPanel->topPage()) : nullptr;
    if (!editor || !editor->card() || !card_)
        return;
    const ContactCardScreen::ScrollPosition place = editor->card()->SaveScrollPosition();
    card_->RestoreScrollPosition(place.distance, place.field);
}
