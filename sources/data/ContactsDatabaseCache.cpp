#include "app/FileHelpers.h"
#include "app/FileReader.h"
#include "app/FileWriter.h"
#include "app/Log.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ContactsDatabase {

namespace {

constexpr DWORD kWrittenVersion = 8;

using Field = CompactText ContactRecord::*;

// The texts of a favourites cache record after the program's own data.
constexpr std::array<Field, 15> kFullRecordTexts = {
    &ContactRecord::firstName,   &ContactRecord::middleName,     &ContactRecord::lastName,
    &ContactRecord::mobilePhone, &ContactRecord::carPhone,       &ContactRecord::homePhone,
    &ContactRecord::homePhone2,  &ContactRecord::workPhone,      &ContactRecord::workPhone2,
    &ContactRecord::workFax,     &ContactRecord::homeFax,        &ContactRecord::pagerPhone,
    &ContactRecord::radioPhone,  &ContactRecord::preferredPhone, &ContactRecord::tenthPhone,
};

// The smallest a record of each layout can be: every text empty.
constexpr uint64_t kTextSize = 4;
constexpr uint64_t kTableSize = 4 * kPhoneIndexCount;
constexpr uint64_t kOwnDataSize = 2 * kTextSize + 4 + kTableSize;
constexpr uint64_t kSpeedDialSize = kTableSize;

uint64_t SmallestShortRecord(DWORD version)
{
    const uint64_t speedDials = version >= 7 ? kSpeedDialSize : 0;
    return version == 4 ? 4 + kOwnDataSize : 4 + 2 * kTextSize + kOwnDataSize + speedDials;
}

uint64_t SmallestFullRecord(DWORD version)
{
    return 4 + kOwnDataSize + (version >= 7 ? kSpeedDialSize : 0) + kFullRecordTexts.size() * kTextSize;
}

int32_t ReadI32(FileReader& reader)
{
    DWORD value = 0;
    reader.ReadU32(value);
    return int32_t(value);
}

std::u16string ReadText(FileReader& reader)
{
    std::u16string text;
    reader.ReadString(text);
    return text;
}

void ReadTable(FileReader& reader, std::array<DWORD, kPhoneIndexCount>& table)
{
    std::array<BYTE, kTableSize> bytes;
    if (!reader.Read(bytes.data(), bytes.size()))
        throw FileReadError();
    for (size_t word = 0; word < table.size(); ++word) {
        const BYTE* at = &bytes[word * 4];
        table[word] = DWORD(at[0]) | DWORD(at[1]) << 8 | DWORD(at[2]) << 16 | DWORD(at[3]) << 24;
    }
}

// A count of records that the rest of the file cannot hold is refused before
// anything is made for them.
void CheckCount(const FileReader& reader, DWORD count, uint64_t smallestRecord, uint64_t after = 0)
{
    if (count * smallestRecord + after > reader.BytesLeft())
        throw FileReadError();
}

// A photo is a file of the images folder: a name that reaches out of it is
// no photo, so that a damaged file can neither show nor delete files
// elsewhere.
std::u16string PhotoName(std::u16string name)
{
    if (name.find_first_of(u"\\/:") != std::u16string::npos || name == u"." || name == u"..")
        return {};
    return name;
}

// What the program keeps of a contact that the store does not, in the cache's
// order; version 6 has no speed dials.
enum class SpeedDials { Absent, Present };

void ReadOwnData(FileReader& reader, ContactRecord& contact, SpeedDials speedDials)
{
    contact.photoFileName = PhotoName(ReadText(reader));
    contact.ringTone = ReadText(reader);
    contact.defaultPhoneIndex = ReadI32(reader);
    if (speedDials == SpeedDials::Present)
        ReadTable(reader, contact.speedDialKeys);
    ReadTable(reader, contact.favouriteSlots);
}

BYTE* PutTable(BYTE* at, const std::array<DWORD, kPhoneIndexCount>& table)
{
    for (const DWORD word : table)
        at = FileWriter::PutU32(at, word);
    return at;
}

void Repair(ContactRecord& contact)
{
    contact.FixDefaultPhone();
    contact.DropEmptyFavourites();
    contact.DropEmptySpeedDials();
}

// Whether the map's contact is the one the cache knew under its id: by its
// last name, or by its mobile number when it has no last name.
bool SamePerson(const ContactRecord& contact, std::u16string_view lastName, std::u16string_view mobile)
{
    if (contact.lastName.empty())
        return PhoneNumber::Equal(contact.mobilePhone.view(), mobile);
    return contact.lastName.view() == lastName;
}

// The first contact of the map with both the last name and the mobile
// number, one of them set; null for none.
ContactRecord* FindByNameAndMobile(std::u16string_view lastName, std::u16string_view mobile)
{
    for (const auto& [id, contact] : Contacts()) {
        if ((contact->lastName.empty() && contact->mobilePhone.empty()) ||
            contact->lastName.view() != lastName || !PhoneNumber::Equal(contact->mobilePhone.view(), mobile))
            continue;
        return contact.get();
    }
    return nullptr;
}

// A record of a contact the map does not hold: a SIM contact waits for the
// SIM in the pending list; a store contact is gone, with its photo, only when
// the store's contacts were read, and is held as it is otherwise.
void ReadMissing(FileReader& reader, int32_t id, std::u16string lastName, std::u16string mobile,
                 SpeedDials speedDials)
{
    auto contact = std::make_unique<ContactRecord>();
    contact->id = id;
    contact->lastName = lastName;
    contact->mobilePhone = mobile;
    ReadOwnData(reader, *contact, speedDials);
    if (id > 0)
        PendingSimContacts().push_back(std::move(contact));
    else if (!StoreRead())
        HeldStoreContacts().push_back(std::move(contact));
    else
        contact->DeletePhotoFile();
}

// The records of versions 7 and 8: the cached data goes to the contact of the
// id when it is still the same person, else to one with its last name and
// mobile number.
void ReadContactsBody(FileReader& reader, DWORD version, DWORD count, ProgressTracker* progress)
{
    ContactRecord scratch;
    for (DWORD record = 0; record < count; ++record) {
        const int32_t id = ReadI32(reader);
        std::u16string lastName = ReadText(reader);
        std::u16string mobile = ReadText(reader);
        if (ContactRecord* found = InMap(id)) {
            ContactRecord* target =
                SamePerson(*found, lastName, mobile) ? found : FindByNameAndMobile(lastName, mobile);
            ReadOwnData(reader, target ? *target : scratch, SpeedDials::Present);
            if (target)
                Repair(*target);
        } else {
            ReadMissing(reader, id, std::move(lastName), std::move(mobile), SpeedDials::Present);
        }
        if (progress)
            progress->Advance();
    }
    if (version == 8) {
        std::array<BYTE, 12> trailer{};
        if (!reader.Read(trailer.data(), trailer.size()))
            throw FileReadError();
        CacheTrailer() = trailer;
    }
}

void ReadContactsRecords(FileReader& reader, DWORD version, ProgressTracker* progress)
{
    DWORD count = 0;
    reader.ReadU32(count);
    CheckCount(reader, count, SmallestShortRecord(version), 4 + (version == 8 ? 12 : 0));
    reader.ReadU32(FavouriteOrder());
    if (!progress) {
        ReadContactsBody(reader, version, count, nullptr);
        return;
    }
    progress->BeginStep(ProgressStep(count));
    try {
        ReadContactsBody(reader, version, count, progress);
    } catch (...) {
        // The loading's own step goes on after a file that fails.
        progress->EndStep();
        throw;
    }
    progress->EndStep();
}

// Version 6 has no speed dials and no same-person test. Its name and mobile
// number are the store's at the time; the store's own stay.
void ReadVersion6Records(FileReader& reader)
{
    DWORD count = 0;
    reader.ReadU32(count);
    CheckCount(reader, count, SmallestShortRecord(6), 4);
    reader.ReadU32(FavouriteOrder());
    for (DWORD record = 0; record < count; ++record) {
        const int32_t id = ReadI32(reader);
        std::u16string lastName = ReadText(reader);
        std::u16string mobile = ReadText(reader);
        if (ContactRecord* found = InMap(id)) {
            ReadOwnData(reader, *found, SpeedDials::Absent);
            found->FixDefaultPhone();
            found->DropEmptyFavourites();
        } else {
            ReadMissing(reader, id, std::move(lastName), std::move(mobile), SpeedDials::Absent);
        }
    }
}

// Version 4 gives a contact of the map its photo and default number alone.
void ReadVersion4Records(FileReader& reader)
{
    BYTE ignored[8];
    if (!reader.Read(ignored, sizeof ignored))
        throw FileReadError();
    DWORD count = 0;
    reader.ReadU32(count);
    CheckCount(reader, count, SmallestShortRecord(4));
    ContactRecord scratch;
    for (DWORD record = 0; record < count; ++record) {
        const int32_t id = ReadI32(reader);
        ReadOwnData(reader, scratch, SpeedDials::Absent);
        if (ContactRecord* found = InMap(id)) {
            found->photoFileName = scratch.photoFileName;
            found->defaultPhoneIndex = scratch.defaultPhoneIndex;
            found->FixDefaultPhone();
        }
    }
}

void ReadFavouritesRecords(FileReader& reader, DWORD version)
{
    DWORD count = 0;
    reader.ReadU32(count);
    CheckCount(reader, count, SmallestFullRecord(version));
    const SpeedDials speedDials = version >= 7 ? SpeedDials::Present : SpeedDials::Absent;
    for (DWORD record = 0; record < count; ++record) {
        auto contact = std::make_unique<ContactRecord>();
        contact->id = ReadI32(reader);
        ReadOwnData(reader, *contact, speedDials);
        for (const Field field : kFullRecordTexts)
            (*contact).*field = ReadText(reader);
        if (version >= 7)
            contact->storeRecordId = 1;
        AddToMap(std::move(contact));
    }
}

bool Readable(DWORD version, CacheMode mode)
{
    if (version == 6 || version == 7 || version == 8)
        return true;
    return version == 4 && mode == CacheMode::Contacts;
}

// A version no reader takes is most often a damaged version word: the file
// reads as damaged, so that a copy stands in and no photo is lost for it.
void ReadCache(FileReader& reader, CacheMode mode, ProgressTracker* progress)
{
    DWORD version = 0;
    reader.ReadU32(version);
    if (!Readable(version, mode))
        throw FileReadError();
    if (mode == CacheMode::Favourites)
        ReadFavouritesRecords(reader, version);
    else if (version >= 7)
        ReadContactsRecords(reader, version, progress);
    else if (version == 6)
        ReadVersion6Records(reader);
    else
        ReadVersion4Records(reader);
}

// Room for a record whose texts have a usual length, so that a map of such
// contacts is laid out without the buffer growing.
constexpr size_t kUsualTextBytes = 96;

// Both files are laid out in one walk of the map: the walk, which loads the
// data of thousands of contacts spread through memory, is what a save waits
// for, not the bytes' writing. The favourites file's count follows once the
// walk has found them all.
void LayOutCaches(FileWriter& contacts, FileWriter* favourites)
{
    const size_t count = Contacts().size() + HeldStoreContacts().size() + PendingSimContacts().size();
    contacts.Reserve(12 + count * (SmallestShortRecord(kWrittenVersion) + kUsualTextBytes) +
                     CacheTrailer().size());
    contacts.WriteU32(kWrittenVersion);
    contacts.WriteU32(DWORD(count));
    contacts.WriteU32(FavouriteOrder());
    if (favourites) {
        favourites->WriteU32(kWrittenVersion);
        favourites->WriteU32(0);
    }
    DWORD favouriteCount = 0;
    for (const auto& [id, contact] : Contacts()) {
        WriteRecord(contacts, *contact, CacheRecord::Short);
        if (favourites && contact->FavouriteCount() > 0) {
            WriteRecord(*favourites, *contact, CacheRecord::Full);
            ++favouriteCount;
        }
    }
    for (const std::unique_ptr<ContactRecord>& contact : HeldStoreContacts())
        WriteRecord(contacts, *contact, CacheRecord::Short);
    for (const std::unique_ptr<ContactRecord>& contact : PendingSimContacts())
        WriteRecord(contacts, *contact, CacheRecord::Short);
    contacts.Write(CacheTrailer().data(), CacheTrailer().size());
    if (favourites) {
        favourites->Seek(4);
        favourites->WriteU32(favouriteCount);
    }
}

// A record's texts in file order, each cut once for both the size and the
// bytes, then the record laid out in place: the short form's name and mobile
// number, the photo and ring tone, the numbers and tables, and the full
// form's texts.
template <CacheRecord form> void PutRecord(FileWriter& writer, const ContactRecord& contact)
{
    constexpr size_t kNamed = form == CacheRecord::Short ? 2 : 0;
    constexpr size_t kFull = form == CacheRecord::Full ? kFullRecordTexts.size() : 0;
    std::array<std::u16string_view, kNamed + 2 + kFull> texts;
    size_t size = 4 + texts.size() * kTextSize + 4 + 2 * kTableSize;
    size_t count = 0;
    const auto take = [&](const CompactText& text) {
        texts[count] = FileWriter::UnitsToWrite(text.view());
        size += texts[count++].size() * 2;
    };
    if constexpr (form == CacheRecord::Short) {
        take(contact.lastName);
        take(contact.mobilePhone);
    }
    take(contact.photoFileName);
    take(contact.ringTone);
    if constexpr (form == CacheRecord::Full)
        for (const Field field : kFullRecordTexts)
            take(contact.*field);

    std::vector<BYTE> unbuffered;
    BYTE* at = writer.Claim(size);
    if (!at) {
        unbuffered.resize(size);
        at = unbuffered.data();
    }
    auto text = texts.begin();
    at = FileWriter::PutU32(at, DWORD(contact.id));
    for (; text != texts.begin() + kNamed + 2; ++text)
        at = FileWriter::PutUnits(at, *text);
    at = FileWriter::PutU32(at, DWORD(contact.defaultPhoneIndex));
    at = PutTable(at, contact.speedDialKeys);
    at = PutTable(at, contact.favouriteSlots);
    for (; text != texts.end(); ++text)
        at = FileWriter::PutUnits(at, *text);
    if (!unbuffered.empty())
        writer.Write(unbuffered.data(), unbuffered.size());
}

} // namespace

void WriteRecord(FileWriter& writer, const ContactRecord& contact, CacheRecord form)
{
    if (form == CacheRecord::Short)
        PutRecord<CacheRecord::Short>(writer, contact);
    else
        PutRecord<CacheRecord::Full>(writer, contact);
}

void SaveCache()
{
    if (!IsReady())
        return;
    // Without the store's contacts the favourites among them could not be
    // written whole: the file keeps the copies it has.
    const bool withFavourites = StoreRead();
    // Each file replaces its companion too once it is written whole; a file
    // that fails leaves both as they were.
    FileWriter contacts(FileBuffering::Buffered);
    FileWriter favourites(FileBuffering::Buffered);
    bool laidOut = false;
    try {
        contacts.Open(Files().contactsCache);
        favourites.Open(Files().favouritesCache);
        LayOutCaches(contacts, withFavourites ? &favourites : nullptr);
        laidOut = true;
    } catch (...) {
    }
    try {
        if (!laidOut || !contacts.CloseWithCompanion(Files().contactsCacheCopy))
            WriteLogWarning(u"C::EC");
    } catch (...) {
        WriteLogWarning(u"C::EC");
    }
    try {
        if (withFavourites && (!laidOut || !favourites.CloseWithCompanion(Files().favouritesCacheCopy)))
            WriteLogWarning(u"C::ECF");
    } catch (...) {
        WriteLogWarning(u"C::ECF");
    }
    ContactsListener::NotifySaved();
}

CacheLoad LoadCache(std::u16string_view path, CacheMode mode, ProgressTracker* progress)
{
    if (!FileExists(path)) {
        if (progress)
            progress->Advance();
        return CacheLoad::Missing;
    }
    // Only the contacts mode of versions 7 and 8 reports progress.
    ProgressTracker* reported = mode == CacheMode::Contacts ? progress : nullptr;
    try {
        FileReader reader(FileBuffering::Buffered);
        if (!reader.Open(path))
            return CacheLoad::Unreadable;
        ReadCache(reader, mode, reported);
        return CacheLoad::Loaded;
    } catch (...) {
        return CacheLoad::Unreadable;
    }
}

} // namespace ContactsDatabase
