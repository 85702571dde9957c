// How the dial pad's field follows the contacts: a contact that appears,
// changes or goes may be the one the field shows, or the one it should show.
#include "screens/phone/dialpad/DialPadScreen.h"

#include "data/CallLogEntry.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/PhoneNumber.h"
#include "screens/phone/dialpad/DialMatchList.h"

#include <string>

namespace {

// The phone of the contact that the typed digits are found in; -1 for none.
int TypedPhone(const ContactRecord& contact, const std::u16string& typed)
{
    int phoneIndex = -1;
    DWORD start = 0;
    DWORD end = 0;
    std::u16string matched;
    return PhoneNumber::FindDigitsInContact(contact, typed, phoneIndex, start, end, matched) ? phoneIndex
                                                                                             : -1;
}

} // namespace

void DialPadScreen::OnContactAdded(ContactRecord& contact)
{
    FollowContact(contact);
}

void DialPadScreen::OnContactChanged(ContactRecord& contact)
{
    FollowContact(contact);
    if (contact_ == &contact)
        SelectContact(&contact, PhotoReload::Always);
    KeepSpeedDialSlots(contact);
}

void DialPadScreen::FollowContact(ContactRecord& contact)
{
    if (number_.empty()) {
        if (callEntry_) {
            LookUpContact();
        } else if (contact_ == &contact) {
            // Nothing to match but the phone the field shows.
            ShowList(false);
            if (contact.GetPhone(phoneIndex_).empty()) {
                SelectContact(nullptr, PhotoReload::IfOtherContact);
                phoneIndex_ = -1;
            }
        }
        Invalidate();
        return;
    }
    if (!contact_) {
        // The typed number has become this contact's: the field shows it.
        if (ContactsDatabase::FindByNumber(number_) == &contact) {
            const std::u16string typed = number_;
            dialled_ = false;
            number_.clear();
            inputSource_ = InputSource::None;
            SelectContact(&contact, PhotoReload::IfOtherContact);
            phoneIndex_ = PhoneNumber::MatchContact(contact, typed);
        }
    } else if (contact_ == &contact) {
        phoneIndex_ = TypedPhone(contact, number_);
        if (phoneIndex_ < 0) {
            callEntry_ = nullptr;
            SelectContact(nullptr, PhotoReload::IfOtherContact);
        }
    }
    matchList_->Rebuild(contact_, callEntry_);
    Invalidate();
}
