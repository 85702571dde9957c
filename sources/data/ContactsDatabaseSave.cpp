/*
 * Writes an edited contact to the Outlook object model's store and then brings the program's own
 * map, cache and listeners into line with it. A save compares the edited record with the previous
 * one, sends the properties that differ, rewrites or empties the picture stream when the photo
 * path has changed, and updates the map once the store has taken something. A new item first needs
 * the id that the store gives it, since the map finds contacts by id. Photo removal uses the same
 * picture stream but leaves the map alone.
 */
#include "app/Log.h"
#include "data/ContactStoreFields.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"
#include "data/Poom.h"
#include "image/Image.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/imaging/imaging.h"
#include "platform/kernel/time.h"
#include "platform/oleaut/oleaut.h"

#include <algorithm>
#include <deque>
#include <optional>

namespace ContactsDatabase {

namespace {

using Field = CompactText ContactRecord::*;

// The texts in the order the store is given them.
constexpr WORD kWriteOrder[] = {
    0x80, 0x81, 0x82, 0x83, 0x84, 0x86, 0x8A,   0x8B, 0x8C, 0x96, 0x97, 0x98,   0x99, 0x9A,  0x9B,
    0x9C, 0x9D, 0x9E, 0x9F, 0xA0, 0xA1, 0x101D, 0x85, 0x87, 0x88, 0x89, 0x8D,   0x8E, 0x8F,  0x90,
    0x91, 0x92, 0x93, 0x94, 0x95, 0xA5, 0xA6,   0xA7, 0xA9, 0xAA, 0xAB, 0xC1,   0xC2, 0xC3,  0xC4,
    0xC5, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xE1,   0xE2, 0xE3, 0xE4, 0xE5, 0x101F, 0xA8, 0x101,
};

// The photo as the store keeps it: no larger than the screen, in the
// display's colours.
constexpr uint32_t kPictureWidth = 240;
constexpr uint32_t kPictureHeight = 320;

// Three numbers are answered here and the others come from kContactStoreFields. The search result
// is dereferenced unchecked, so a number added to kWriteOrder needs a case here or an entry in
// that table.
Field TextField(WORD property)
{
    switch (property) {
    case 0x101D:
        return &ContactRecord::categories;
    case 0x101F:
        return &ContactRecord::notes;
    case 0x101:
        return &ContactRecord::storeText101;
    default:
        return std::ranges::find(kContactStoreFields, property, &ContactStoreField::property)->field;
    }
}

// The property list, owning the texts its values point to.
class PropertyList {
public:
    void AddText(WORD property, std::u16string_view text)
    {
        std::u16string& kept = texts_.emplace_back(text);
        CEPROPVAL value{.propid = platform::PropertyId(property, platform::CEVT_LPWSTR)};
        value.val.lpwstr = kept.data();
        values_.push_back(value);
    }
    // A date that either conversion refuses is left out of the list.
    void AddDate(WORD property, double date)
    {
        SYSTEMTIME time{};
        CEPROPVAL value{.propid = platform::PropertyId(property, platform::CEVT_FILETIME)};
        if (VariantTimeToSystemTime(date, &time) && SystemTimeToFileTime(&time, &value.val.filetime))
            values_.push_back(value);
    }
    bool empty() const { return values_.empty(); }
    bool WriteTo(IItem& item)
    {
        // The count fits a WORD easily: 59 texts and two dates make 61 values at most.
        return SUCCEEDED(item.SetProps(0, WORD(values_.size()), values_.data())) && SUCCEEDED(item.Save());
    }

private:
    // A deque keeps its strings in place as more are appended. In a vector, growth would move
    // short strings along with their characters, and the lpwstr pointers already stored in values_
    // would dangle.
    std::deque<std::u16string> texts_;
    std::vector<CEPROPVAL> values_;
};

PropertyList ChangedProperties(const ContactRecord& edited, const ContactRecord* previous)
{
    PropertyList list;
    for (const WORD property : kWriteOrder) {
        const Field field = TextField(property);
        const std::u16string_view text = edited.*field;
        // Against a previous record an emptied text counts as a change: "Ann" edited to "" is sent
        // as "", which clears it in the store. With no previous record, empty texts are skipped.
        if (previous ? text != (previous->*field).view() : !text.empty())
            list.AddText(property, text);
    }
    for (const auto& [property, date] : {std::pair{kBirthdayProperty, &ContactRecord::birthday},
                                         std::pair{kAnniversaryProperty, &ContactRecord::anniversary}}) {
        if (previous ? edited.*date != previous->*date : edited.*date != NoDate)
            list.AddDate(property, edited.*date);
    }
    return list;
}

platform::ComPtr<IItem> NewContactItem()
{
    platform::ComPtr<IDispatch> made;
    platform::ComPtr<IItem> item;
    if (SUCCEEDED(Poom::Application()->CreateItem(olContactItem, made.Out())) && made)
        made->QueryInterface(IID_IItem, item.OutVoid());
    return item;
}

// The item's picture stream emptied, for a new picture or none.
platform::ComPtr<IStream> EmptiedPicture(IItem& item)
{
    platform::ComPtr<IStream> picture;
    if (FAILED(item.OpenProperty(platform::kPictureProperty, STGM_READWRITE, picture.Out())) ||
        FAILED(picture->SetSize({})))
        return {};
    return picture;
}

bool RemovePicture(IItem& item)
{
    const platform::ComPtr<IStream> picture = EmptiedPicture(item);
    return picture && SUCCEEDED(picture->Commit(STGC_DEFAULT)) && SUCCEEDED(item.Save());
}

// The photo is loaded and scaled before the stream is emptied, so a file that cannot be read or
// decoded leaves the stored picture as it was.
bool WritePicture(IItem& item, const ContactRecord& edited)
{
    platform::ComPtr<IImage> source;
    ImageInfo info{};
    if (!edited.LoadPhoto(source.Out(), info))
        return false;
    Image picture;
    if (!picture.Decode(source.get(), info, kPictureWidth, kPictureHeight, FitMode::InsideNoLarger,
                        ScaleQuality::Bilinear))
        return false;
    picture.DitherTo565();
    // A longer picture written before would otherwise leave its tail behind.
    const platform::ComPtr<IStream> stream = EmptiedPicture(item);
    return stream && picture.SaveToStream(stream.get()) && SUCCEEDED(stream->Commit(STGC_DEFAULT)) &&
           SUCCEEDED(item.Save());
}

// The last changed id is set before the cache is saved, and listeners hear of the change only
// after that. A null from AddToMap means no announcement.
void TakeIntoMap(ContactRecord& edited, ContactRecord* previous)
{
    if (previous) {
        UpdateFrom(*previous, edited);
        SetLastChangedId(previous->id);
        SaveCache();
        ContactsListener::NotifyChanged(*previous, 1);
        return;
    }
    auto made = std::make_unique<ContactRecord>();
    UpdateFrom(*made, edited);
    SetLastChangedId(made->id);
    ContactRecord* added = AddToMap(std::move(made));
    SaveCache();
    if (added)
        ContactsListener::NotifyAdded(*added);
}

bool Save(ContactRecord& edited, ContactRecord* previous, const std::u16string& oldPhotoPath)
{
    if (!Poom::Renew())
        return false;
    // An id of 0 marks a contact that the store does not have yet.
    const bool isNew = edited.id == 0;
    const platform::ComPtr<IItem> item = isNew ? NewContactItem() : Poom::ItemOf(edited.id);
    if (!item) {
        WriteLogWarning(u"!! CNC failed.");
        return false;
    }
    PropertyList properties = ChangedProperties(edited, isNew ? nullptr : previous);
    // With no changed property nothing is written and saved stays false, so the result then
    // depends on the photo alone.
    bool saved = !properties.empty() && properties.WriteTo(*item.get());
    // The picture call stands left of the ||, so it runs even when the texts are already saved;
    // either success makes the whole save count.
    if (edited.PhotoPath() != oldPhotoPath) {
        if (!edited.photoFileName.empty())
            saved = WritePicture(*item.get(), edited) || saved;
        else if (!isNew)
            saved = RemovePicture(*item.get()) || saved;
    }
    if (isNew) {
        LONG id = 0;
        if (saved && SUCCEEDED(item->get_Oid(&id)) && id != 0) {
            edited.id = id;
        } else {
            // Without a usable id the item could not be matched to a map entry, so it is taken out
            // of the store again.
            item->Delete();
            return false;
        }
    }
    if (saved && (isNew || previous))
        TakeIntoMap(edited, isNew ? nullptr : previous);
    return saved;
}

} // namespace

bool SaveContact(ContactRecord& edited, ContactRecord* previous, std::u16string& oldPhotoPath)
{
    bool saved = false;
    try {
        saved = Save(edited, previous, oldPhotoPath);
    } catch (...) {
        WriteLogWarning(u"C::SC");
    }
    // Cleared only after Save, which reads this same string by reference, and on failure as well.
    oldPhotoPath.clear();
    return saved;
}

// The file goes first, so false can mean that it is gone while the store still has its picture.
// SIM contacts and those without a store record need no store work and give true.
bool DeletePhoto(ContactRecord& contact)
{
    try {
        contact.DeletePhotoFile();
        if (contact.IsSim() || contact.storeRecordId == 0)
            return true;
        // A picture the store holds would come back as the photo at once.
        const platform::ComPtr<IItem> item =
            Poom::Renew() ? Poom::ItemOf(contact.id) : platform::ComPtr<IItem>();
        return item && RemovePicture(*item.get());
    } catch (...) {
        WriteLogWarning(u"C::DP");
        return false;
    }
}

} // namespace ContactsDatabase
