// What the contacts filter's commands do with the selected category or
// company, once their confirmation is answered.
#include "screens/contacts/ContactsFilterScreen.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "app/TextPair.h"
#include "data/CategoryRecord.h"
#include "data/CompanyRecord.h"
#include "data/ContactRecord.h"
#include "data/Poom.h"
#include "platform/device/PimVolumeLayout.h"
#include "screens/contacts/CategoriesList.h"
#include "screens/contacts/CompaniesList.h"
#include "screens/contacts/ContactsFilterMenuBar.h"
#include "screens/contacts/FilterRecordFields.h"
#include "screens/phone/pages/PhoneWindow.h"
#include "screens/settings/FileChooserWindow.h"
#include "ui/MessageDialog.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Cmd = ContactsFilterMenuBar::Command;

// The platform contact's company text.
constexpr DWORD kCompanyNameProperty = 0x8A001F;

// The store ids of the members, taken before the first save: each save can
// change the member set under a walk (the store's notifications, listeners,
// a company going with its last member). SIM entries have no store item.
std::vector<LONG> StoreIdsOf(const std::set<ContactRecord*>& members)
{
    std::vector<LONG> ids;
    for (const ContactRecord* contact : members) {
        if (!contact->IsSim())
            ids.push_back(LONG(contact->id));
    }
    return ids;
}

// Each member's item of the object model, last to first, handed to change
// and saved; an item that cannot be fetched (a contact gone meanwhile among
// them) is skipped.
template <class Change> void ChangeEachMember(const std::vector<LONG>& ids, Change change)
{
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        const platform::ComPtr<IItem> item = Poom::ItemOf(*id);
        // Saved only when change reports success, so an item whose change failed keeps its stored
        // state and the walk goes on with the next one.
        if (item && change(*item.get()))
            item->Save();
    }
}

} // namespace

// Works as a switch. A selected record with a picture leads to the question whether to delete it,
// tagged with the command that OnMessageOk later carries out; one without a picture leads to the
// file chooser, whose answer goes to TakeChosen. With no record selected, present is false and
// OpenChooser returns without opening anything.
void ContactsFilterScreen::AskPicture(bool category)
{
    const bool present = category ? (categoriesList_->SelectedRecord() &&
                                     !FilterPictureOf(*categoriesList_->SelectedRecord()).empty())
                                  : (companiesList_->SelectedRecord() &&
                                     !FilterPictureOf(*companiesList_->SelectedRecord()).empty());
    if (present)
        Confirm(category ? StringId::CategoryCaption : StringId::CompanyCaption,
                StringId::DeletePhotoQuestion, category ? Cmd::CategoryPicture : Cmd::CompanyPicture);
    else
        OpenChooser(ChooserMode::Pictures, category);
    RedrawSelected(category);
}

// The same switch as AskPicture, for the ring tone: delete after a question when there is one,
// else choose an audio file.
void ContactsFilterScreen::AskRingTone(bool category)
{
    const bool present = category ? (categoriesList_->SelectedRecord() &&
                                     !FilterRingToneOf(*categoriesList_->SelectedRecord()).empty())
                                  : (companiesList_->SelectedRecord() &&
                                     !FilterRingToneOf(*companiesList_->SelectedRecord()).empty());
    if (present)
        Confirm(category ? StringId::CategoryCaption : StringId::CompanyCaption,
                StringId::DeleteRingToneQuestion, category ? Cmd::CategoryRingTone : Cmd::CompanyRingTone);
    else
        OpenChooser(ChooserMode::Audio, category);
    RedrawSelected(category);
}

void ContactsFilterScreen::OpenChooser(ChooserMode mode, bool category)
{
    // AskPicture and AskRingTone come here also when nothing is selected, so the selection is
    // tested here.
    if (category ? !categoriesList_->SelectedRecord() : !companiesList_->SelectedRecord())
        return;
    // The chooser's id records which list it was opened for; TakeChosen reads it back to find the
    // record to change.
    ShowPopup(std::make_unique<FileChooserWindow>(
                  mode, mode == ChooserMode::Pictures ? kPicturesSlot : kSoundsSlot,
                  GetAppFolder(kMediaFolder), category ? kCategoryChooserId : kCompanyChooserId),
              OwnerView::Hidden);
}

// Stores the chooser's result in the record selected now, when the chooser is answered. The record
// is not remembered from the opening, so a selection that has gone meanwhile ends the call without
// a change.
void ContactsFilterScreen::TakeChosen(const FileChooserWindow& chooser)
{
    const bool category = chooser.id() == kCategoryChooserId;
    CategoryRecord* categoryRecord = categoriesList_->SelectedRecord();
    CompanyRecord* company = companiesList_->SelectedRecord();
    if (category ? !categoryRecord : !company)
        return;
    if (chooser.chooserState().mode == ChooserMode::Pictures) {
        // A crop that gave no picture is a failure too, not a removal.
        const Image* picture = chooser.croppedPicture();
        // The null test has to come before SetPicture, because a null picture is how OnMessageOk
        // removes the stored one.
        const bool stored =
            picture && (category ? categoryRecord->SetPicture(picture) : company->SetPicture(picture));
        // The notice carries kNoticeId and not kConfirmationId, so that closing it is not taken
        // for the answer to a question.
        if (!stored)
            ShowPopup(std::make_unique<MessageDialog>(
                AppSettings::Instance(), MessageDialog::Ok,
                GetLanguageString(category ? StringId::CategoryCaption : StringId::CompanyCaption),
                GetLanguageString(StringId::PictureNotStored), kNoticeId));
    } else {
        const std::u16string path = chooser.GetSelectedPath();
        // An empty path would clear the ring tone, as the delete commands do, so it is turned away
        // here.
        if (path.empty())
            return;
        if (category)
            categoryRecord->SetSoundPath(path);
        else
            company->SetRingTone(path);
    }
    RedrawSelected(category);
}

void ContactsFilterScreen::RedrawSelected(bool category)
{
    // The two lists are different classes, so both are cast to their common base to let one
    // expression choose between them.
    ListControl& list =
        category ? static_cast<ListControl&>(*categoriesList_) : static_cast<ListControl&>(*companiesList_);
    list.InvalidateItem(list.selectedIndex());
    list.Invalidate();
}

// Makes one recipient of each member, with the number at its default phone index; members without
// a number there are left out. The set is ordered by pointer, so the recipients follow no
// alphabetical order. If no member has a number, the message is still opened, with an empty list.
void ContactsFilterScreen::SendSmsToMembers(const std::set<ContactRecord*>& members) const
{
    std::vector<TextPair> recipients;
    for (const ContactRecord* contact : members) {
        std::u16string number = contact->GetPhone(contact->defaultPhoneIndex);
        if (!number.empty())
            recipients.push_back({contact->DisplayName(), std::move(number)});
    }
    PhoneWindow::ComposeSmsToNumbers(std::move(recipients), u"");
}

// Works through the members alone: the company text of each member's store item is blanked. SIM
// entries are left out by StoreIdsOf.
void ContactsFilterScreen::DeleteCompany()
{
    const CompanyRecord* company = companiesList_->SelectedRecord();
    if (!company)
        return;
    // The ids are collected in full before the first item changes. After this walk the company
    // must not be read again, since the saves may have taken its record away.
    ChangeEachMember(StoreIdsOf(company->members), [](IItem& item) {
        std::u16string empty;
        CEPROPVAL value{.propid = kCompanyNameProperty};
        // The property takes a writable pointer, so a local string lends its buffer; it has to
        // live until SetProps returns.
        value.val.lpwstr = empty.data();
        return SUCCEEDED(item.SetProps(0, 1, &value));
    });
    companiesList_->InvalidateItem(-1);
    companiesList_->Invalidate();
}

void ContactsFilterScreen::DeleteCategory()
{
    const CategoryRecord* category = categoriesList_->SelectedRecord();
    if (!category)
        return;
    // The category may go with its last member before the walk ends.
    const std::u16string name = category->name;
    // Takes only this category's name off each item; the name is the local copy, held by reference
    // for the length of the walk.
    ChangeEachMember(StoreIdsOf(category->members),
                     [&](IItem& item) { return SUCCEEDED(item.RemoveCategory(name.c_str())); });
}

// Receives the answered popups. A file chooser goes to TakeChosen; a message dialog counts only as
// a confirmation with result 1, and its request code is the command to carry out. For example,
// Cmd::DeleteCompany (5) is set as the tag by Confirm, comes back here as request code 5 and runs
// DeleteCompany.
void ContactsFilterScreen::OnMessageOk(SkinElement* popup)
{
    if (const auto* chooser = dynamic_cast<const FileChooserWindow*>(popup)) {
        // An exception ends here with a log entry and does not reach the code that closes the
        // popup.
        try {
            TakeChosen(*chooser);
        } catch (...) {
            WriteLogWarning(u"CFS:M %d", chooser->id());
        }
        return;
    }
    const auto* dialog = dynamic_cast<const MessageDialog*>(popup);
    if (!dialog || dialog->id() != kConfirmationId || dialog->result() != 1)
        return;
    try {
        // Both selections are read again at the answer, and either may be null, so each case tests
        // its own; DeleteCompany and DeleteCategory do that test themselves.
        CompanyRecord* company = companiesList_->SelectedRecord();
        CategoryRecord* category = categoriesList_->SelectedRecord();
        switch (dialog->requestCode()) {
        case Cmd::CompanySms:
            if (company)
                SendSmsToMembers(company->members);
            break;
        case Cmd::CategorySms:
            if (category)
                SendSmsToMembers(category->members);
            break;
        // Null for a picture and an empty path for a ring tone mean removal; the setters are the
        // same ones TakeChosen uses for storing.
        case Cmd::CompanyPicture:
            if (company)
                company->SetPicture(nullptr);
            break;
        case Cmd::CategoryPicture:
            if (category)
                category->SetPicture(nullptr);
            break;
        case Cmd::CompanyRingTone:
            if (company)
                company->SetRingTone(u"");
            break;
        case Cmd::CategoryRingTone:
            if (category)
                category->SetSoundPath(u"");
            break;
        case Cmd::DeleteCompany:
            DeleteCompany();
            break;
        case Cmd::DeleteCategory:
            DeleteCategory();
            break;
        default:
            break;
        }
    } catch (...) {
        WriteLogWarning(u"CFS:M %d", dialog->requestCode());
    }
}
