/*
 * Carries speed-dial keys between the platform's speed-dial database and the contacts. Reading
 * goes from RebuildSpeedDials through ApplySpeedDialRecord to either a contact's phone or the
 * voicemail number; writing goes through UpdateSpeedDial, which adds by a function of the phone
 * library but deletes the record itself. Records name a contact by its store record, so the map
 * has to be filled before the reading. The database is recognised by its content, and its id is
 * kept in g_speedDialDatabase for later calls.
 */
#include "app/LibraryOrdinal.h"
#include "app/Log.h"
#include "app/SystemUtils.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"
#include "data/PimVolume.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/kernel/ProcessState.h"
#include "platform/loader/loader.h"

#include <atomic>
#include <cstring>
#include <optional>

namespace ContactsDatabase {

namespace {

using platform::CEVT_BLOB;
using platform::CEVT_I2;
using platform::CEVT_I4;
using platform::CEVT_UI4;
using platform::PropertyId;
using platform::PropertyNumber;
using platform::PropertyType;

constexpr CEPROPID kKeyProperty = PropertyId(2, CEVT_I2);
// Compared by number only, since the value may come as a signed or an unsigned 32-bit integer; the
// key and the blob must match in type as well.
constexpr WORD kKindProperty = 4;
constexpr CEPROPID kBlobProperty = PropertyId(6, CEVT_BLOB);

constexpr DWORD kContactPhoneKind = 1;
constexpr DWORD kVoicemailKind = 4;
constexpr DWORD kVoicemailKey = 1;
// Key 1 belongs to voicemail, so contact phones have 2 to 9, both included.
constexpr DWORD kFirstContactKey = 2;
constexpr DWORD kLastContactKey = 9;

// The words a contact phone's blob is read for: its record and its phone.
constexpr size_t kRecordWord = 3;
constexpr size_t kPhoneWord = 4;

constexpr char16_t kPhoneLibrary[] = u"phone.dll";
constexpr WORD kAddSpeedDialOrdinal = 6;
using AddSpeedDialFunction = HRESULT (*)(DWORD flags, DWORD key, LPCWSTR name, LPCWSTR number);

std::atomic<CEOID> g_speedDialDatabase = 0;

platform::ProcessState::Holder g_speedDialReset([] { g_speedDialDatabase = 0; });

bool HasKeyProperty(const RecordBuffer& buffer)
{
    for (WORD i = 0; i < buffer.count; ++i) {
        if (buffer.values()[i].propid == kKeyProperty)
            return true;
    }
    return false;
}

// The blob's word; nothing when the blob is shorter.
std::optional<DWORD> Word(const CEBLOB& blob, size_t word)
{
    // Word 4 takes bytes 16 to 19 and so needs a blob of at least 20 bytes.
    if (!blob.lpb || blob.dwCount < (word + 1) * 4)
        return std::nullopt;
    const BYTE* at = blob.lpb + word * 4;
    // Put together low byte first, so the blob needs no alignment: the bytes 39 01 00 00 give
    // 0x139.
    return DWORD(at[0]) | DWORD(at[1]) << 8 | DWORD(at[2]) << 16 | DWORD(at[3]) << 24;
}

// The NUL-terminated text at the offset that the blob's first word gives;
// nothing when the offset lies outside the blob or the text has no end
// inside it.
std::optional<std::u16string> BlobText(const CEBLOB& blob)
{
    const std::optional<DWORD> offset = Word(blob, 0);
    if (!offset)
        return std::nullopt;
    std::u16string text;
    // Counting in 64 bits keeps an offset near the top of the range from wrapping: 0xFFFFFFFF plus
    // 2 stays above any dwCount.
    for (uint64_t at = *offset; at + 2 <= blob.dwCount; at += 2) {
        const char16_t unit = char16_t(blob.lpb[at] | blob.lpb[at + 1] << 8);
        if (unit == 0)
            return text;
        text += unit;
    }
    return std::nullopt;
}

int PhoneIndexOfProperty(DWORD property)
{
    for (int index = 0; index < kPhoneIndexCount; ++index) {
        if (kPhoneIndexFields[size_t(index)].storeProperty == property)
            return index;
    }
    return kNoPhoneIndex;
}

ContactRecord* FindByStoreRecord(CEOID record)
{
    for (const auto& [id, contact] : Contacts()) {
        if (contact->storeRecordId == record)
            return contact.get();
    }
    return nullptr;
}

void ApplyContactPhone(const CEBLOB& blob, DWORD key)
{
    const std::optional<DWORD> record = Word(blob, kRecordWord);
    const std::optional<DWORD> property = Word(blob, kPhoneWord);
    // Contacts not read from the store have record 0.
    if (!record || !property || *record == 0)
        return;
    const int index = PhoneIndexOfProperty(*property);
    ContactRecord* contact = index == kNoPhoneIndex ? nullptr : FindByStoreRecord(*record);
    // A phone field that is empty takes no key, even if the record names it.
    if (!contact || (contact->*kPhoneIndexFields[size_t(index)].field).empty())
        return;
    DWORD& speedDial = contact->speedDialKeys[size_t(index)];
    if (speedDial != key) {
        // The key has to be in speedDialKeys before UpdateSpeedDial runs, because AddKey finds the
        // phone to write by searching there. While the contacts are not ready nothing is written
        // back.
        speedDial = key;
        if (IsReady())
            UpdateSpeedDial(*contact, key != 0, key);
        SaveCache();
        ContactsListener::NotifyChanged(*contact, 0);
    }
    DWORD& favourite = contact->favouriteSlots[size_t(index)];
    if (favourite != key) {
        favourite = key;
        contact->SyncFavouritesCategory();
        SaveCache();
        // Set after the first NotifyChanged, which resets the flags when it has told the
        // listeners.
        contact->changeFlags = kContactFavouritesChanged;
        ContactsListener::NotifyChanged(*contact, 0);
    }
}

// Deletes the first record of the speed-dial list with the key.
void DeleteKey(DWORD key)
{
    PimVolume volume;
    const DatabaseHandle open(volume.Open(g_speedDialDatabase));
    if (!open.open())
        return;
    RecordBuffer buffer;
    for (CEOID record = CeSeekDatabaseEx(open.get(), CEDB_SEEK_BEGINNING, 0, 0, nullptr); record;
         record = CeSeekDatabaseEx(open.get(), CEDB_SEEK_CURRENT, 1, 0, nullptr)) {
        if (!buffer.Read(open.get()))
            continue;
        for (WORD i = 0; i < buffer.count; ++i) {
            const CEPROPVAL& value = buffer.values()[i];
            if (value.propid == kKeyProperty && value.val.uiVal == key) {
                CeDeleteRecord(open.get(), record);
                // Leaving at once means no further seek starts from the deleted record.
                return;
            }
        }
    }
}

// Looks for the first phone carrying the key, so the caller must have stored it in the contact.
// The platform's function gets the name and number as pointers into local strings, which live
// until it returns.
bool AddKey(const ContactRecord& contact, DWORD key)
{
    int index = kNoPhoneIndex;
    for (int each = 0; each < kPhoneIndexCount && index == kNoPhoneIndex; ++each) {
        if (contact.speedDialKeys[size_t(each)] == key)
            index = each;
    }
    const std::u16string number = contact.GetPhone(index);
    const std::u16string name = contact.DisplayName();
    const HMODULE library = LoadLibraryW(kPhoneLibrary);
    if (!library)
        return false;
    const auto add = LibraryOrdinal<AddSpeedDialFunction>(library, kAddSpeedDialOrdinal);
    const bool added = add && add(0, key, name.c_str(), number.c_str()) >= 0;
    FreeLibrary(library);
    return added;
}

} // namespace

// Looks for the key property in the first record of a database, so one without records is not
// recognised. A failed search leaves the id 0, and the next call searches again.
bool FindSpeedDialDatabase()
{
    if (g_speedDialDatabase)
        return true;
    PimVolume volume;
    RecordBuffer buffer;
    CEOID found = 0;
    volume.ForEachDatabase([&](CEOID database) {
        const DatabaseHandle open(volume.Open(database));
        if (open.open() && CeSeekDatabaseEx(open.get(), CEDB_SEEK_BEGINNING, 0, 0, nullptr) &&
            buffer.Read(open.get()) && HasKeyProperty(buffer))
            found = database;
        return found == 0;
    });
    g_speedDialDatabase = found;
    return found != 0;
}

// False means that no database was recognised; one that will not open still gives true. Keys the
// contacts already have are not cleared first.
bool RebuildSpeedDials()
{
    if (!FindSpeedDialDatabase())
        return false;
    PimVolume volume;
    const DatabaseHandle open(volume.Open(g_speedDialDatabase));
    if (!open.open())
        return true;
    RecordBuffer buffer;
    for (CEOID record = CeSeekDatabaseEx(open.get(), CEDB_SEEK_BEGINNING, 0, 0, nullptr); record;
         record = CeSeekDatabaseEx(open.get(), CEDB_SEEK_CURRENT, 1, 0, nullptr)) {
        if (buffer.Read(open.get()))
            ApplySpeedDialRecord(std::span(buffer.values(), buffer.count));
    }
    return true;
}

void ApplySpeedDialRecord(std::span<const CEPROPVAL> properties)
{
    std::optional<DWORD> key;
    std::optional<DWORD> kind;
    const CEBLOB* blob = nullptr;
    for (const CEPROPVAL& value : properties) {
        const WORD type = PropertyType(value.propid);
        if (value.propid == kKeyProperty)
            key = value.val.uiVal;
        else if (PropertyNumber(value.propid) == kKindProperty && (type == CEVT_I4 || type == CEVT_UI4))
            kind = value.val.ulVal;
        else if (value.propid == kBlobProperty)
            blob = &value.val.blob;
    }
    if (!key || !kind || !blob)
        return;
    // Kind and key have to agree: kind 1 with key 3 goes to a contact's phone, kind 4 with key 1
    // to voicemail, and kind 1 with key 1 is ignored.
    if (*kind == kContactPhoneKind && *key >= kFirstContactKey && *key <= kLastContactKey) {
        ApplyContactPhone(*blob, *key);
    } else if (*kind == kVoicemailKind && *key == kVoicemailKey) {
        if (const std::optional<std::u16string> number = BlobText(*blob))
            ContactsVoicemailNumber.Set(*number);
    }
}

bool UpdateSpeedDial(ContactRecord& contact, bool add, DWORD key)
{
    try {
        if (contact.IsSim() || key == kVoicemailKey)
            return false;
        if (add)
            return AddKey(contact, key);
        if (!FindSpeedDialDatabase())
            return false;
        // True says that the database was found, whether or not a record had the key.
        DeleteKey(key);
        return true;
    } catch (...) {
        WriteLogWarning(u"C::USD");
        return false;
    }
}

} // namespace ContactsDatabase
