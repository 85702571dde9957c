#include "app/Log.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"
#include "data/PhoneNumber.h"
#include "data/Poom.h"
#include "platform/device/PimVolumeLayout.h"

namespace {

constexpr WORD kRingToneProperty = 0xA8;

// Sets one text of a store contact's item and saves it; a contact the object
// model cannot reach is left as it is.
void WriteStoreText(int32_t id, WORD property, std::u16string_view text)
{
    const platform::ComPtr<IItem> item = Poom::ItemOf(id);
    if (!item)
        return;
    std::u16string value(text);
    CEPROPVAL written{.propid = platform::PropertyId(property, platform::CEVT_LPWSTR)};
    written.val.lpwstr = value.data();
    if (SUCCEEDED(item->SetProps(0, 1, &written)))
        item->Save();
}

} // namespace

void ContactRecord::SavePhoneNumber(int index, std::u16string_view number)
{
    if (index < 0 || index >= kPhoneIndexCount)
        return;
    try {
        if (!IsSim()) {
            WriteStoreText(id, kPhoneIndexFields[size_t(index)].storeProperty, number);
            return;
        }
        std::u16string dialable(number);
        PhoneNumber::Strip(dialable);
        if (ContactsDatabase::RewriteSimEntry(id, DisplayName(), dialable))
            ContactsDatabase::RefreshSimContact(id);
    } catch (...) {
        WriteLogWarning(u"CR::SPN");
    }
}

void ContactRecord::SetRingTone(std::u16string_view path, WriteBack writeBack)
{
    ringTone = path;
    if (writeBack == WriteBack::No)
        return;
    try {
        if (IsSim()) {
            ContactsListener::NotifyChanged(*this, 0);
        } else {
            WriteStoreText(id, kRingToneProperty, path);
            ContactsDatabase::SetLastChangedId(id);
        }
        ContactsDatabase::SaveCache();
    } catch (...) {
        WriteLogWarning(u"CR::SRT");
    }
}
