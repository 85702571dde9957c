// The dial pad's speed dials: the contact of each key, the mode in which keys
// 1 to 9 show and take them, the held digits that dial them and voicemail,
// and the clear key of the field.
#include "screens/phone/dialpad/DialPadScreen.h"

#include "app/FormatString.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"
#include "phone/PhoneControl.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/phone/dialpad/DialMatchList.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kSpeedDialPickerId = 11;

// Also guards the places that index speedDialSlots_ directly, so the array must reach index 9. Key
// 0 is refused because a 0 in a contact's speedDialKeys means no key.
bool IsSpeedDialKey(int key)
{
    return key >= 1 && key <= 9;
}

// The contact's phone that the key dials; -1 when none has it.
int FieldOfKey(const ContactRecord& contact, int key)
{
    // The position in speedDialKeys is the phone's index. With keys 0, 0, 4 the key 4 gives phone
    // 2. If two phones have the same key, the first is taken.
    const auto found = std::ranges::find(contact.speedDialKeys, DWORD(key));
    return found == contact.speedDialKeys.end() ? -1 : int(found - contact.speedDialKeys.begin());
}

} // namespace

void DialPadScreen::SetSpeedDialMode(bool on)
{
    if (on == speedDialMode_)
        return;
    speedDialMode_ = on;
    // With the key back at 0, OnSpeedDialPicked ignores a pick that arrives after the mode has
    // changed.
    speedDialKey_ = 0;
    number_.clear();
    SetNumber(u"");
    if (!on)
        ResetField();
    Invalidate();
}

// Takes any key: one outside the array gives null, just as a free key does.
ContactRecord* DialPadScreen::speedDialSlot(int key) const
{
    return key >= 0 && key < int(speedDialSlots_.size()) ? speedDialSlots_[size_t(key)] : nullptr;
}

// Shows the key's contact, or empties the field for a free key, and remembers the key for the pick
// that may follow.
void DialPadScreen::ShowSpeedDialKey(int key)
{
    if (!IsSpeedDialKey(key))
        return;
    ContactRecord* holder = speedDialSlots_[size_t(key)];
    SelectContact(holder, PhotoReload::IfOtherContact);
    phoneIndex_ = holder ? FieldOfKey(*holder, key) : -1;
    speedDialKey_ = key;
    Invalidate();
}

void DialPadScreen::PickSpeedDialContact(int key)
{
    // A key whose contact is shown must be cleared first. The picker gets the key only as part of
    // its title; the key that is set later comes from speedDialKey_, so ShowSpeedDialKey has to
    // run before this.
    if (!IsSpeedDialKey(key) || contact_)
        return;
    pages_.ShowPopup(std::make_unique<ContactPickerDialog>(
                         kSpeedDialPickerId, ContactPickerDialog::Mode::Favourite,
                         FormatString(u"%s: %d", GetLanguageString(StringId::SpeedDialTitle), key)),
                     OwnerView::Hidden);
}

void DialPadScreen::OnSpeedDialPicked(ContactRecord* contact, int field)
{
    if (speedDialKey_ == 0 || !contact)
        return;
    contact->SetSpeedDial(field, DWORD(speedDialKey_));
    // One pick uses up the key, so a second one without a new key press does nothing.
    speedDialKey_ = 0;
    Invalidate();
}

void DialPadScreen::ClearShownSpeedDial()
{
    if (!contact_)
        return;
    // The change's notification comes back to the field: the contact goes
    // only after it.
    contact_->SetSpeedDial(phoneIndex_, 0);
    speedDialKey_ = 0;
    SelectContact(nullptr, PhotoReload::IfOtherContact);
    phoneIndex_ = -1;
    Invalidate();
}

bool DialPadScreen::SelectSpeedDial(int key)
{
    ContactRecord* holder = speedDialSlot(key);
    // On false the field is left untouched. The slot lookup above checks the bounds, so it may run
    // before this test of the key.
    if (!IsSpeedDialKey(key) || !holder)
        return false;
    number_.clear();
    SelectContact(holder, PhotoReload::IfOtherContact);
    phoneIndex_ = FieldOfKey(*holder, key);
    Invalidate();
    return true;
}

void DialPadScreen::DialVoicemail()
{
    std::u16string voicemail;
    PhoneControl::GetVoicemailNumber(voicemail);
    if (voicemail.empty())
        return;
    pages_.Dial(voicemail, &pages_);
    // With the contact gone, DrawForeground can draw the number just dialled as if it had been
    // typed. Without a voicemail number neither the call nor this change happens.
    SelectContact(nullptr, PhotoReload::IfOtherContact);
    phoneIndex_ = -1;
    number_ = voicemail;
    Invalidate();
}

void DialPadScreen::FillSpeedDialSlots()
{
    // Rebuilds the slots from nothing. They only borrow their pointers: the contacts belong to the
    // database's map.
    speedDialSlots_.fill(nullptr);
    // In the map's order, so that of two contacts on one key the later holds
    // it.
    for (const auto& [id, contact] : ContactsDatabase::Contacts())
        for (const DWORD key : contact->speedDialKeys)
            if (IsSpeedDialKey(int(key)))
                speedDialSlots_[key] = contact.get();
}

// Brings the slots in line with one changed contact. A key held by another contact stays there: if
// one contact has key 3 and this one now claims it too, this one's entry is set to 0.
void DialPadScreen::KeepSpeedDialSlots(ContactRecord& contact)
{
    // Letting go of all its slots first frees the keys the contact no longer has; the loop then
    // claims the others again.
    std::ranges::replace(speedDialSlots_, &contact, nullptr);
    bool lost = false;
    for (DWORD& key : contact.speedDialKeys) {
        if (!IsSpeedDialKey(int(key)))
            continue;
        ContactRecord*& holder = speedDialSlots_[key];
        // The second test lets two phones of the same contact keep the same key.
        if (!holder || holder == &contact) {
            holder = &contact;
            continue;
        }
        // Kept because the database is told which key was lost after the record's own entry is
        // already 0.
        const DWORD taken = key;
        key = 0;
        lost = true;
        if (ContactsDatabase::IsReady())
            ContactsDatabase::UpdateSpeedDial(contact, false, taken);
    }
    // Saving and notifying once after the loop covers all lost keys. If the notice leads back
    // here, those entries are 0 and skipped, so the second pass loses nothing and stops at this
    // test.
    if (!lost)
        return;
    ContactsDatabase::SaveCache();
    ContactsListener::NotifyChanged(contact, 0);
}

int DialPadScreen::DrawSpeedDialClear(Surface& surface, const RECT& field)
{
    Skin* appSkin = skin();
    if (!speedDialMode_ || !contact_ || !appSkin)
        return 0;
    // The pressed image follows directly after the normal one in the skin.
    const int image = SkinImageId::DialFieldClearFirst + (fieldPressed_ ? 1 : 0);
    const BitmapImage* clear = appSkin->GetImage(uint32_t(image), static_cast<SkinElement*>(this));
    if (!clear)
        return 0;
    const int width = int(clear->width());
    clear->Draw(surface, field.right - width,
                field.top + (field.bottom - field.top - int(clear->height())) / 2);
    return width;
}
