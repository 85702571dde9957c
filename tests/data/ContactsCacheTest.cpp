/*
 * Exercises the contact cache in both directions: what a save puts on disk, and what a load makes
 * of a file it finds there. Save tests fill the database's global state (contact map, pending SIM
 * contacts, favourite order, trailer), mark it ready, call SaveCache and compare bytes. Load tests
 * go the other way: they write a cache file, usually beside contacts put in the store, load it,
 * and look at the contacts that result. The database is shared by every step of a test, so loops
 * over cases clear it, or delete their store items, to keep one round from answering for the next.
 */
#include "CachedContact.h"
#include "ContactsStoreTest.h"

#include "app/FileWriter.h"
#include "data/ContactsListener.h"
#include "platform/files/files.h"

#include <gmock/gmock.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using ContactsDatabase::CacheLoad;
using ContactsDatabase::CacheMode;
using ContactsDatabase::CacheRecord;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// Twelve different nonzero bytes, so a trailer that is dropped, zeroed or reordered shows up in
// the byte comparisons.
const std::string kTrailer("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C", 12);

// The tests do no more than construct one to have it called, so it must exist before SaveCache
// runs for the save to be counted.
class SaveCounter : public ContactsListener {
public:
    int saved = 0;

protected:
    void OnContactsSaved() override { ++saved; }
};

// Puts contacts straight into the database, without the store, so that a save test controls each
// field that reaches the file.
class ContactsCacheTest : public ContactsStoreTest {
protected:
    const ContactsDatabase::Paths& files() const { return ContactsDatabase::Files(); }

    // The default phone is settled before the contact goes into the map: a mobile number gives
    // index 0, no number gives -1, and the expected bytes rely on both. The reference is to the
    // contact the map now holds. A caller that sets more phones through it has to call
    // FixDefaultPhone again.
    ContactRecord& Add(int32_t id, std::u16string_view lastName, std::u16string_view mobile = u"")
    {
        auto contact = std::make_unique<ContactRecord>();
        contact->id = id;
        contact->lastName = lastName;
        contact->mobilePhone = mobile;
        contact->FixDefaultPhone();
        return *ContactsDatabase::AddToMap(std::move(contact));
    }
    // Unlike Add, this leaves the default phone as the record's constructor set it, so a test that
    // compares bytes sets defaultPhoneIndex itself. The contact goes into the waiting list and not
    // into the map.
    ContactRecord& AddPending(int32_t id, std::u16string_view lastName, std::u16string_view mobile)
    {
        auto contact = std::make_unique<ContactRecord>(ContactKind::Sim);
        contact->id = id;
        contact->lastName = lastName;
        contact->mobilePhone = mobile;
        ContactsDatabase::PendingSimContacts().push_back(std::move(contact));
        return *ContactsDatabase::PendingSimContacts().back();
    }
    ContactRecord* Mutable(int32_t id)
    {
        const auto found = ContactsDatabase::Contacts().find(id);
        return found == ContactsDatabase::Contacts().end() ? nullptr : found->second.get();
    }
    // Keeps the list's order and any repeats, so one comparison with a vector shows a contact that
    // was lost as well as one that was added twice.
    std::vector<int32_t> PendingIds() const
    {
        std::vector<int32_t> ids;
        for (const auto& contact : ContactsDatabase::PendingSimContacts())
            ids.push_back(contact->id);
        return ids;
    }

    // The contacts of the byte-exact tests: two of the store, one of the SIM
    // and one the SIM has not delivered yet.
    void FillForSave()
    {
        // The one contact with most fields set. Her first and middle names and the car, home fax
        // and tenth phones belong to the full record alone, so they must be absent from the
        // contacts cache and present in the favourites cache.
        ContactRecord& ada = Add(-5, u"Byron", u"+4420");
        ada.firstName = u"Ada";
        ada.middleName = u"K";
        ada.carPhone = u"777";
        ada.homeFax = u"888";
        ada.tenthPhone = u"999";
        ada.photoFileName = u"A1.dat";
        ada.ringTone = u"\\ring.wav";
        ada.speedDialKeys[0] = 2;
        // One nonzero slot is enough to make her a favourite, whichever phone it stands at.
        ada.favouriteSlots[5] = 1;
        // A contact with no texts at all: its record still has four empty texts, a default phone
        // of -1 and two tables of zeros.
        Add(-3, u"");
        ContactRecord& sim = Add(4, u"Sim Four", u"0123");
        sim.favouriteSlots[0] = 0;
        ContactRecord& pending = AddPending(7, u"Pending", u"555");
        // This slot is saved in the contacts cache, but the favourites cache is expected to hold
        // Ada alone: a pending contact is not among the candidates for it.
        pending.favouriteSlots[0] = 2;
        pending.defaultPhoneIndex = 0;
        // Goes into the third word of the contacts cache's header.
        ContactsDatabase::FavouriteOrder() = 3;
        std::copy(kTrailer.begin(), kTrailer.end(), ContactsDatabase::CacheTrailer().begin());
    }
};

// The expected bytes are laid out by hand, so this test fixes the file format itself. Records
// follow the map's order of ids, -5, -3, 4, and the pending contact 7 comes last because it is in
// another list, not because its id is the highest.
TEST_F(ContactsCacheTest, TheContactsCacheHoldsShortRecordsInMapOrderThenThePendingSimContactsThenTheTrailer)
{
    FillForSave();
    ContactsDatabase::SetReady(true);
    SaveCounter counter;

    ContactsDatabase::SaveCache();

    CacheBytes expected;
    // Version 8, then the number of records, 4 for three contacts in the map and one pending, then
    // the favourite order of 3.
    expected.U32(8).U32(4).U32(3);
    // A short record is the id, last name, mobile number, photo, ring tone and default phone,
    // followed by the speed dial table and the favourites table.
    expected.I32(-5).Text(u"Byron").Text(u"+4420").Text(u"A1.dat").Text(u"\\ring.wav").I32(0);
    expected.Table({{0, 2}}).Table({{5, 1}});
    expected.I32(-3).Text(u"").Text(u"").Text(u"").Text(u"").I32(-1).Table({}).Table({});
    expected.I32(4).Text(u"Sim Four").Text(u"0123").Text(u"").Text(u"").I32(0).Table({}).Table({});
    expected.I32(7).Text(u"Pending").Text(u"555").Text(u"").Text(u"").I32(0).Table({}).Table({{0, 2}});
    expected.Raw(kTrailer);
    EXPECT_EQ(ReadHostFile(files().contactsCache), expected.str());
    EXPECT_EQ(ReadHostFile(files().contactsCacheCopy), expected.str());
    // One save writes two caches and a companion for each, yet listeners hear of it once.
    EXPECT_EQ(counter.saved, 1);
}

// The favourites cache differs from the contacts cache at both ends: its header has no favourite
// order and it closes without a trailer.
TEST_F(ContactsCacheTest, TheFavouritesCacheHoldsFullRecordsOfTheFavouritesAlone)
{
    FillForSave();
    ContactsDatabase::SetReady(true);

    ContactsDatabase::SaveCache();

    CacheBytes expected;
    expected.U32(8).U32(1);
    // The last name and mobile number do not follow the id here as they do in a short record,
    // because the fifteen texts at the end of a full record already include them.
    expected.I32(-5).Text(u"A1.dat").Text(u"\\ring.wav").I32(0).Table({{0, 2}}).Table({{5, 1}});
    // First, middle and last name, then mobile, car, home, home 2, work,
    // work 2, work fax, home fax, pager, radio, preferred and tenth phone.
    expected.Text(u"Ada").Text(u"K").Text(u"Byron").Text(u"+4420").Text(u"777");
    expected.Text(u"").Text(u"").Text(u"").Text(u"").Text(u"").Text(u"888").Text(u"").Text(u"").Text(u"");
    expected.Text(u"999");
    EXPECT_EQ(ReadHostFile(files().favouritesCache), expected.str());
    EXPECT_EQ(ReadHostFile(files().favouritesCacheCopy), expected.str());
}

// Laid out in place, each record must be what writing its fields one by one
// writes: many records of every shape, texts cut at an embedded NUL among
// them, end to end.
TEST_F(ContactsCacheTest, ACacheOfManyContactsIsTheirRecordsWrittenFieldByField)
{
    FillForSave();
    // Varies each field with a different divisor so that empty and filled texts meet in many
    // combinations. The ids run from 107 to 394 for multiples of 7 and from -101 to -400 for the
    // rest, so none collides with those of FillForSave.
    for (int32_t n = 1; n <= 300; ++n) {
        ContactRecord& contact =
            Add(n % 7 == 0 ? 100 + n : -100 - n, std::u16string(size_t(n % 23), u'\u0416'),
                n % 5 ? u"+44 20 7946 " + std::u16string(size_t(n % 4), u'1') : u"");
        contact.firstName = n % 3 ? u"Jo\0hidden" : u"";
        contact.workPhone = std::u16string(size_t(n % 11), u'9');
        contact.photoFileName = n % 2 ? u"P" + std::u16string(size_t(n % 9), u'x') + u".dat" : u"";
        // The value runs from 2 to 9 and is not zero for any n, so each of these contacts has one
        // filled entry, and its place moves through the first ten.
        contact.speedDialKeys[size_t(n % 10)] = DWORD(n % 8 + 2);
        // Every fourth contact gets a nonzero slot, which makes 75 of the 300 favourites. The
        // others are left out of the favourites cache and their gaps test that the chosen records
        // still lie end to end.
        contact.favouriteSlots[size_t(n % 10)] = n % 4 ? 0 : DWORD(n);
        // Add settled the default when the mobile number was the sole phone. For n = 5 there is no
        // mobile but a work phone of five digits, so the default has to be settled again.
        contact.FixDefaultPhone();
    }
    ContactsDatabase::SetReady(true);

    ContactsDatabase::SaveCache();

    // The plain form the save is measured against: one write for each field, in file order. The
    // two forms share the middle part; a short record has two texts before it and a full one has
    // fifteen after it.
    const auto writeFields = [](FileWriter& writer, const ContactRecord& contact, CacheRecord form) {
        writer.WriteU32(DWORD(contact.id));
        if (form == CacheRecord::Short) {
            writer.WriteString(contact.lastName.view());
            writer.WriteString(contact.mobilePhone.view());
        }
        writer.WriteString(contact.photoFileName.view());
        writer.WriteString(contact.ringTone.view());
        writer.WriteU32(DWORD(contact.defaultPhoneIndex));
        // Both tables are written whole, zeros included, so their size in the file does not depend
        // on how many entries are filled.
        for (const DWORD key : contact.speedDialKeys)
            writer.WriteU32(key);
        for (const DWORD slot : contact.favouriteSlots)
            writer.WriteU32(slot);
        if (form == CacheRecord::Full) {
            for (const auto field :
                 {&ContactRecord::firstName, &ContactRecord::middleName, &ContactRecord::lastName,
                  &ContactRecord::mobilePhone, &ContactRecord::carPhone, &ContactRecord::homePhone,
                  &ContactRecord::homePhone2, &ContactRecord::workPhone, &ContactRecord::workPhone2,
                  &ContactRecord::workFax, &ContactRecord::homeFax, &ContactRecord::pagerPhone,
                  &ContactRecord::radioPhone, &ContactRecord::preferredPhone, &ContactRecord::tenthPhone})
                writer.WriteString((contact.*field).view());
        }
    };
    FileWriter contacts(FileBuffering::Direct);
    ASSERT_TRUE(contacts.Open(u"\\contacts.expected"));
    contacts.WriteU32(8);
    // The one added is the pending SIM contact, which is not in the map but is written after it.
    contacts.WriteU32(DWORD(ContactsDatabase::Contacts().size() + 1));
    contacts.WriteU32(3);
    for (const auto& [id, contact] : ContactsDatabase::Contacts())
        writeFields(contacts, *contact, CacheRecord::Short);
    writeFields(contacts, *ContactsDatabase::PendingSimContacts().front(), CacheRecord::Short);
    contacts.Write(kTrailer.data(), kTrailer.size());
    ASSERT_TRUE(contacts.Close());
    FileWriter favourites(FileBuffering::Direct);
    ASSERT_TRUE(favourites.Open(u"\\favourites.expected"));
    // Gathered before anything is written, because the header needs the number of favourites ahead
    // of their records.
    std::vector<const ContactRecord*> chosen;
    for (const auto& [id, contact] : ContactsDatabase::Contacts())
        if (contact->FavouriteCount() > 0)
            chosen.push_back(contact.get());
    favourites.WriteU32(8);
    favourites.WriteU32(DWORD(chosen.size()));
    for (const ContactRecord* contact : chosen)
        writeFields(favourites, *contact, CacheRecord::Full);
    ASSERT_TRUE(favourites.Close());

    // Guards the test itself: with few favourites, the comparison of the favourites cache would
    // prove little.
    EXPECT_GT(chosen.size(), 50u);
    EXPECT_EQ(ReadHostFile(files().contactsCache), ReadHostFile(u"\\contacts.expected"));
    EXPECT_EQ(ReadHostFile(files().favouritesCache), ReadHostFile(u"\\favourites.expected"));
    EXPECT_EQ(ReadHostFile(files().contactsCacheCopy), ReadHostFile(files().contactsCache));
}

// The database is filled but not marked ready, and that flag alone holds the save back. A cache
// written from a map still being filled would lack the contacts not read yet, and their ring tones
// and favourites with them.
TEST_F(ContactsCacheTest, ASaveWhileTheContactsLoadWritesNothing)
{
    FillForSave();
    SaveCounter counter;

    ContactsDatabase::SaveCache();

    EXPECT_FALSE(FileExists(files().contactsCache));
    EXPECT_FALSE(FileExists(files().favouritesCache));
    EXPECT_EQ(counter.saved, 0);
}

// The companion is what a load falls back on, so it must not be touched once the main file has
// failed. The two caches are independent: a failure of one does not stop the other.
TEST_F(ContactsCacheTest, AMainFileThatCannotBeWrittenLeavesItAndItsCompanionAsTheyWere)
{
    WriteHostFile(files().contactsCache, "main");
    WriteHostFile(files().contactsCacheCopy, "companion");
    // The read-only attribute is what makes the write fail; the favourites cache has no such file
    // in its way.
    ASSERT_TRUE(SetFileAttributesW(files().contactsCache.c_str(), FILE_ATTRIBUTE_READONLY));
    // Made a favourite so that the favourites cache has a record to hold.
    Add(-1, u"Byron", u"+4420").favouriteSlots[0] = 1;
    ContactsDatabase::SetReady(true);

    ContactsDatabase::SaveCache();

    EXPECT_EQ(ReadHostFile(files().contactsCache), "main");
    EXPECT_EQ(ReadHostFile(files().contactsCacheCopy), "companion");
    EXPECT_THAT(Log(), HasSubstr("C::EC"));
    EXPECT_EQ(ReadHostFile(files().favouritesCache), ReadHostFile(files().favouritesCacheCopy))
        << "the favourites are saved all the same";
    // Two empty files would pass the equality check above, so the content is checked as well.
    EXPECT_THAT(ReadHostFile(files().favouritesCache), Not(IsEmpty()));
}

// A cached record names its contact by id, but the id alone does not decide. The last name has to
// agree too; if it does not, another contact with both the record's last name and its mobile
// number takes the data, and failing that nobody does. A store contact without a last name is
// judged by its mobile number.
TEST_F(ContactsCacheTest, CachedDataGoesToTheContactItBelongsTo)
{
    struct Case {
        const char* name;
        // The cached record's last name and mobile number, under the id of
        // the contact "Byron" with mobile +44 20 7946 0018.
        std::u16string lastName;
        std::u16string mobile;
        // The store's contact has no last name.
        bool nameless = false;
        // Which contact gets the ring tone: "same", "other" or none.
        const char* taker;
    };
    // In the third case the record's King and +441632960111 are both those of the other contact,
    // so the data moves there. In the fourth, +44 (20) 7946-0018 is +442079460018 once the
    // punctuation is ignored, and the differing last name does not matter. In the last, both last
    // names are empty, but that does not count as agreement: the numbers differ, so nobody takes
    // the data.
    const Case cases[] = {
        {.name = "the same last name", .lastName = u"Byron", .mobile = u"+1", .taker = "same"},
        {.name = "a changed last name, no other contact has both",
         .lastName = u"Lovelace",
         .mobile = u"02079460018",
         .taker = nullptr},
        {.name = "a changed last name, another contact has both",
         .lastName = u"King",
         .mobile = u"+441632960111",
         .taker = "other"},
        {.name = "no last name, the mobile number in another form",
         .lastName = u"Anyone",
         .mobile = u"+44 (20) 7946-0018",
         .nameless = true,
         .taker = "same"},
        {.name = "no last name, another mobile number",
         .lastName = u"",
         .mobile = u"+441632960111",
         .nameless = true,
         .taker = nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        StoreItem same =
            AddStoreContact({Text(0x84, test.nameless ? u"" : u"Byron"), Text(0x96, u"+442079460018")});
        StoreItem other = AddStoreContact({Text(0x84, u"King"), Text(0x96, u"+441632960111")});
        // The record carries the id of the first contact in every case. Its speed dial and
        // favourite are on phone 0, the mobile, which both contacts have, so whichever takes the
        // data keeps them.
        WriteHostFile(files().contactsCache, ContactsCacheFile(8, 0,
                                                               {{.id = same.id(),
                                                                 .lastName = test.lastName,
                                                                 .mobile = test.mobile,
                                                                 .ringTone = u"\\tone.wav",
                                                                 .defaultPhone = 0,
                                                                 .speedDials = {{0, 4}},
                                                                 .favourites = {{0, 1}}}}));

        Reload();

        const ContactRecord* sameContact = Contact(same.id());
        const ContactRecord* otherContact = Contact(other.id());
        ASSERT_NE(sameContact, nullptr);
        ASSERT_NE(otherContact, nullptr);
        // Turns the null of "nobody" into an empty string and makes the comparisons below compare
        // text, not pointers.
        const std::string taker = test.taker ? test.taker : "";
        EXPECT_EQ(sameContact->ringTone.view(), taker == "same" ? u"\\tone.wav" : u"");
        EXPECT_EQ(otherContact->ringTone.view(), taker == "other" ? u"\\tone.wav" : u"");
        const ContactRecord* took = taker == "same" ? sameContact : taker == "other" ? otherContact : nullptr;
        if (took) {
            EXPECT_EQ(took->speedDialKeys[0], 4u);
            EXPECT_EQ(took->favouriteSlots[0], 1u);
        }
        // The next case adds a Byron and a King of its own. A King left over from this one could
        // take the data in its place.
        ASSERT_EQ(store().DeleteItem(same.item), DWORD(ERROR_SUCCESS));
        ASSERT_EQ(store().DeleteItem(other.item), DWORD(ERROR_SUCCESS));
    }
}

// The contact has a single phone, at index 3, while the cached data speaks of phones 0 and 3. What
// belongs to the empty phone 0 is cleared, what belongs to phone 3 stays, and the default moves
// from 0 to 3.
TEST_F(ContactsCacheTest, TakenDataIsRepairedToThePhonesTheContactHas)
{
    const StoreItem item = AddStoreContact({Text(0x84, u"Byron"), Text(0x99, u"0207946")});
    WriteHostFile(files().contactsCache, ContactsCacheFile(8, 0,
                                                           {{.id = item.id(),
                                                             .lastName = u"Byron",
                                                             .defaultPhone = 0,
                                                             .speedDials = {{0, 4}, {3, 5}},
                                                             .favourites = {{0, 1}, {3, 2}}}}));

    Load();

    const ContactRecord* contact = Contact(item.id());
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->defaultPhoneIndex, 3) << "the mobile phone is empty";
    EXPECT_EQ(contact->speedDialKeys[0], 0u);
    EXPECT_EQ(contact->speedDialKeys[3], 5u);
    EXPECT_EQ(contact->favouriteSlots[0], 0u);
    EXPECT_EQ(contact->favouriteSlots[3], 2u);
}

// Both records have ids the store does not know, so their contacts count as gone. Only the first
// photo may be deleted: from the images folder, the second name leads up to \Data\Keep.dat, a file
// outside it.
TEST_F(ContactsCacheTest, AStoreContactThatIsGoneTakesItsPhotoWithIt)
{
    WriteHostFile(u"\\Data\\images\\Gone.dat", "photo");
    WriteHostFile(u"\\Data\\Keep.dat", "not a photo");
    WriteHostFile(files().contactsCache,
                  ContactsCacheFile(
                      8, 0, {{.id = -999, .photo = u"Gone.dat"}, {.id = -998, .photo = u"..\\Keep.dat"}}));

    Load();

    EXPECT_FALSE(FileExists(u"\\Data\\images\\Gone.dat"));
    EXPECT_TRUE(FileExists(u"\\Data\\Keep.dat")) << "a photo is a file of the images folder";
}

// A cached record with a positive id has no store contact to go to, so it waits in the pending
// list. The save has to write it from there, or its favourite would be lost whenever the SIM is
// slow to deliver.
TEST_F(ContactsCacheTest, ASimContactTheSimHasNotDeliveredSurvivesTheNextSaveAndLoad)
{
    const StoreItem item = AddStoreContact({Text(0x84, u"Byron")});
    WriteHostFile(
        files().contactsCache,
        ContactsCacheFile(8, 2,
                          {{.id = item.id(), .lastName = u"Byron", .ringTone = u"\\a.wav"},
                           {.id = 6, .lastName = u"Sim Six", .mobile = u"0123", .favourites = {{0, 2}}}}));
    Load();
    ASSERT_EQ(PendingIds(), std::vector<int32_t>{6});

    ContactsDatabase::SaveCache();
    Reload();

    EXPECT_EQ(PendingIds(), std::vector<int32_t>{6});
    const ContactRecord& pending = *ContactsDatabase::PendingSimContacts().front();
    EXPECT_EQ(pending.lastName.view(), u"Sim Six");
    EXPECT_EQ(pending.mobilePhone.view(), u"0123");
    EXPECT_EQ(pending.favouriteSlots[0], 2u);
    // The order given in the file's header, carried through the save and the second load.
    EXPECT_EQ(ContactsDatabase::FavouriteOrder(), 2u);
    ASSERT_NE(Contact(item.id()), nullptr);
    EXPECT_EQ(Contact(item.id())->ringTone.view(), u"\\a.wav");
    EXPECT_EQ(Contact(6), nullptr) << "it waits for the SIM";
}

// Loading an older version and saving must keep its data while bringing the format up to date. The
// favourite order of 9 survives, and the trailer is written as twelve zero bytes.
TEST_F(ContactsCacheTest, AVersion7FileIsSavedAgainAsVersion8WithTheTrailerZero)
{
    const StoreItem item = AddStoreContact({Text(0x84, u"Byron"), Text(0x96, u"+4420")});
    WriteHostFile(files().contactsCache,
                  ContactsCacheFile(7, 9, {{.id = item.id(), .lastName = u"Byron", .speedDials = {{0, 3}}}}));

    Load();
    ContactsDatabase::SaveCache();

    ASSERT_NE(Contact(item.id()), nullptr);
    EXPECT_EQ(Contact(item.id())->speedDialKeys[0], 3u);
    const std::string saved = ReadHostFile(files().contactsCache);
    // The length is given because the text holds zero bytes: without it the string would end after
    // the first byte. The word is stored with its lowest byte first.
    EXPECT_EQ(saved.substr(0, 4), std::string("\x08\0\0\0", 4));
    EXPECT_EQ(saved.substr(8, 4), std::string("\x09\0\0\0", 4)) << "the favourite order";
    EXPECT_EQ(saved.substr(saved.size() - 12), std::string(12, '\0'));
}

// A file whose version is not known says nothing reliable about which contacts are gone, so no
// photo may be deleted on its account, neither the one a record names nor one that no record
// names.
TEST_F(ContactsCacheTest, AFileOfAnUnknownVersionGivesWayToTheBackupAndCostsNoPhoto)
{
    const StoreItem item = AddStoreContact({Text(0x84, u"Byron"), Text(0x96, u"+4420")});
    const CachedContact byron{.id = item.id(),
                              .lastName = u"Byron",
                              .photo = u"A1.dat",
                              .ringTone = u"\\a.wav",
                              .speedDials = {{0, 2}},
                              .favourites = {{0, 1}}};
    const std::string whole = ContactsCacheFile(8, 1, {byron});
    WriteHostFile(u"\\Data\\images\\A1.dat", "photo");
    WriteHostFile(u"\\Data\\images\\Other.dat", "photo");
    // One bit of the version word flipped, and a version no reader takes.
    for (const uint32_t version : {8u ^ 0x1000000u, 5u}) {
        SCOPED_TRACE(version);
        // Without this, the contact data taken in the first round could satisfy the checks of the
        // second.
        ContactsDatabase::Reset();
        std::string flipped = whole;
        // Only the version word changes; all that follows is still a whole version 8 file. The
        // reader has to refuse it by that word alone.
        flipped.replace(0, 4, CacheBytes().U32(version).str());
        WriteHostFile(files().contactsCache, flipped);
        WriteHostFile(files().contactsCacheCopy, whole);

        Load();

        EXPECT_TRUE(FileExists(u"\\Data\\images\\A1.dat"));
        EXPECT_TRUE(FileExists(u"\\Data\\images\\Other.dat"));
        const ContactRecord* contact = Contact(item.id());
        ASSERT_NE(contact, nullptr);
        EXPECT_EQ(contact->photoFileName.view(), u"A1.dat");
        EXPECT_EQ(contact->ringTone.view(), u"\\a.wav");
        EXPECT_EQ(contact->speedDialKeys[0], 2u);
        EXPECT_EQ(contact->favouriteSlots[0], 1u);
    }

    // With no copy to read, the photos still stay.
    ContactsDatabase::Reset();
    // A header of an unknown version with no records, and no companion to fall back on.
    WriteHostFile(files().contactsCache, CacheBytes().U32(5).U32(0).str());
    DeleteFileForced(files().contactsCacheCopy);
    Load();
    EXPECT_TRUE(FileExists(u"\\Data\\images\\A1.dat"));
    EXPECT_TRUE(FileExists(u"\\Data\\images\\Other.dat"));
}

// A load takes the main file if it can be read, then the pending file if that is whole, then the
// backup. With this order a save can be cut off between any two steps and one complete cache is
// still found.
TEST_F(ContactsCacheTest, AStopAtAnyStepOfASaveLeavesTheOldOrTheNewCacheLoaded)
{
    const StoreItem item = AddStoreContact({Text(0x84, u"Byron")});
    const auto cache = [&](std::u16string_view ringTone) {
        return ContactsCacheFile(
            8, 0, {{.id = item.id(), .lastName = u"Byron", .ringTone = std::u16string(ringTone)}});
    };
    const std::string older = cache(u"\\old.wav");
    const std::string newer = cache(u"\\new.wav");
    // The name under which a new file waits beside the main one until it takes its place.
    const std::u16string pending = files().contactsCache + u".new";
    // The files as each step of a replacement leaves them; the backup is a
    // copy of the old file throughout.
    const struct {
        const char* name;
        std::optional<std::string> main;
        std::optional<std::string> pendingCopy;
        std::u16string ringTone;
    } cases[] = {
        {"only the old file", older, std::nullopt, u"\\old.wav"},
        {"the old file with the new one written beside it", older, newer, u"\\old.wav"},
        {"the new one alone, the old one deleted", std::nullopt, newer, u"\\new.wav"},
        {"a cut new one alone, the old one deleted", std::nullopt, newer.substr(0, newer.size() - 3),
         u"\\old.wav"},
        {"the new file in place", newer, std::nullopt, u"\\new.wav"},
        {"the new file in place, the old one left under the pending name", newer, older, u"\\new.wav"},
        {"a damaged file beside a whole new one", older.substr(0, 20), newer, u"\\new.wav"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ContactsDatabase::Reset();
        // Both are removed first, because a case without one of these files would otherwise find
        // the one an earlier case wrote.
        DeleteFileForced(files().contactsCache);
        DeleteFileForced(pending);
        WriteHostFile(files().contactsCacheCopy, older);
        if (test.main)
            WriteHostFile(files().contactsCache, *test.main);
        if (test.pendingCopy)
            WriteHostFile(pending, *test.pendingCopy);

        Load();

        ASSERT_NE(Contact(item.id()), nullptr);
        EXPECT_EQ(Contact(item.id())->ringTone.view(), test.ringTone);
    }
}

// Of a version 4 record the load takes the photo and the default phone and leaves the ring tone
// and the favourites. Its SIM record is not kept waiting either.
TEST_F(ContactsCacheTest, AVersion4FileGivesOnlyThePhotoAndTheDefaultPhone)
{
    // Two phones, so that the cached default of 1 points to a number that exists and is not moved
    // by the repair.
    const StoreItem item = AddStoreContact({Text(0x84, u"Byron"), Text(0x96, u"1"), Text(0x97, u"2")});
    WriteHostFile(files().contactsCache, ContactsCacheFile(4, 0,
                                                           {{.id = item.id(),
                                                             .photo = u"A1.dat",
                                                             .ringTone = u"\\a.wav",
                                                             .defaultPhone = 1,
                                                             .favourites = {{0, 1}}},
                                                            {.id = 5, .lastName = u"", .photo = u"S.dat"}}));

    Load();

    const ContactRecord* contact = Contact(item.id());
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->photoFileName.view(), u"A1.dat");
    EXPECT_EQ(contact->defaultPhoneIndex, 1);
    EXPECT_EQ(contact->ringTone.view(), u"");
    EXPECT_EQ(contact->favouriteSlots[0], 0u);
    EXPECT_THAT(ContactsDatabase::PendingSimContacts(), IsEmpty());
}

// The cached last name and mobile number both differ from the store's, yet the ring tone and
// favourite are taken: for this version the id is enough. Under version 8 the same mismatch would
// leave the contact without them. In either case the store's own texts stay.
TEST_F(ContactsCacheTest, AVersion6FileHasNoSpeedDialsAndKeepsTheStoresName)
{
    const StoreItem item = AddStoreContact({Text(0x84, u"Lovelace"), Text(0x96, u"+4420")});
    WriteHostFile(files().contactsCache,
                  ContactsCacheFile(6, 4,
                                    {{.id = item.id(),
                                      .lastName = u"Byron",
                                      .mobile = u"+1",
                                      .ringTone = u"\\a.wav",
                                      .defaultPhone = 0,
                                      .favourites = {{0, 3}}},
                                     {.id = 2, .lastName = u"Sim Two", .favourites = {{0, 1}}}}));

    Load();

    const ContactRecord* contact = Contact(item.id());
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->ringTone.view(), u"\\a.wav");
    EXPECT_EQ(contact->favouriteSlots[0], 3u);
    // A value-initialised array is all zeros. The outer parentheses keep the comma between the
    // template arguments from splitting the macro's own.
    EXPECT_EQ(contact->speedDialKeys, (std::array<DWORD, kPhoneIndexCount>{}));
    EXPECT_EQ(contact->lastName.view(), u"Lovelace");
    EXPECT_EQ(contact->mobilePhone.view(), u"+4420");
    EXPECT_EQ(ContactsDatabase::FavouriteOrder(), 4u);
    ASSERT_EQ(PendingIds(), std::vector<int32_t>{2});
    EXPECT_EQ(ContactsDatabase::PendingSimContacts().front()->favouriteSlots[0], 1u);
}

// In this mode there is no store contact to match: each record becomes a contact in the map, built
// from the full record. Version 6 gives no speed dials and leaves storeRecordId at 0, where
// versions 7 and 8 give 1.
TEST_F(ContactsCacheTest, TheFavouritesModeAddsTheCachedContactsToTheMap)
{
    struct Case {
        uint32_t version;
        DWORD storeRecordId;
        uint32_t speedDial;
    };
    for (const Case& test : {Case{6, 0, 0}, Case{7, 1, 4}, Case{8, 1, 4}}) {
        SCOPED_TRACE(test.version);
        ContactsDatabase::Reset();
        WriteHostFile(files().favouritesCache,
                      FavouritesCacheFile(test.version, {{.id = -7,
                                                          .lastName = u"Byron",
                                                          .mobile = u"+4420",
                                                          .photo = u"A1.dat",
                                                          .defaultPhone = 0,
                                                          .speedDials = {{0, 4}},
                                                          .favourites = {{0, 1}},
                                                          .firstName = u"Ada",
                                                          .otherPhones = {u"777"}}}));

        EXPECT_EQ(ContactsDatabase::LoadCache(files().favouritesCache, CacheMode::Favourites, nullptr),
                  CacheLoad::Loaded);

        const ContactRecord* contact = Contact(-7);
        ASSERT_NE(contact, nullptr);
        EXPECT_EQ(contact->storeRecordId, test.storeRecordId);
        EXPECT_EQ(contact->speedDialKeys[0], test.speedDial);
        EXPECT_EQ(contact->favouriteSlots[0], 1u);
        EXPECT_EQ(contact->firstName.view(), u"Ada");
        EXPECT_EQ(contact->lastName.view(), u"Byron");
        EXPECT_EQ(contact->mobilePhone.view(), u"+4420");
        EXPECT_EQ(contact->carPhone.view(), u"777");
        EXPECT_EQ(contact->photoFileName.view(), u"A1.dat");
        // The search keys are not in the file, so the load has to build them for the contact to be
        // found by a search.
        EXPECT_FALSE(contact->searchKeys[kNameKey].empty());
    }
    std::string overcounted = FavouritesCacheFile(8, {{.id = -7, .lastName = u"Byron"}});
    // Byte 4 is the lowest byte of the count, which follows the version word. The header now
    // promises two records where the file has one.
    overcounted[4] = 2;
    WriteHostFile(files().favouritesCache, overcounted);
    // Clears the contact the loop above loaded under the same id, so that finding none below shows
    // the refusal.
    ContactsDatabase::Reset();
    EXPECT_EQ(ContactsDatabase::LoadCache(files().favouritesCache, CacheMode::Favourites, nullptr),
              CacheLoad::Unreadable);
    EXPECT_EQ(Contact(-7), nullptr) << "a count the file cannot hold is refused before any record is made";

    WriteHostFile(files().favouritesCache, ContactsCacheFile(4, 0, {}));
    EXPECT_EQ(ContactsDatabase::LoadCache(files().favouritesCache, CacheMode::Favourites, nullptr),
              CacheLoad::Unreadable)
        << "version 4 is of the contacts cache alone";
    // A refused file is left on disk, not deleted.
    EXPECT_TRUE(FileExists(files().favouritesCache));
}

// Start tries the favourites cache first and its companion when that is missing or damaged. Each
// call begins with an empty map, which is why contact -2 is gone once the main file has been
// loaded.
TEST_F(ContactsCacheTest, StartForTheTodayItemLoadsTheFavouritesElseTheirCompanion)
{
    WriteHostFile(files().favouritesCacheCopy, FavouritesCacheFile(8, {{.id = -2, .lastName = u"Copy"}}));
    ASSERT_TRUE(ContactsDatabase::Start(u"\\Data", ContactsDatabase::LoadForm::FavouritesOnly, nullptr));
    ASSERT_NE(Contact(-2), nullptr);
    EXPECT_EQ(Contact(-2)->lastName.view(), u"Copy");

    WriteHostFile(files().favouritesCache, FavouritesCacheFile(8, {{.id = -1, .lastName = u"Main"}}));
    ASSERT_TRUE(ContactsDatabase::Start(u"\\Data", ContactsDatabase::LoadForm::FavouritesOnly, nullptr));
    EXPECT_NE(Contact(-1), nullptr);
    EXPECT_EQ(Contact(-2), nullptr);
    // A map with favourites alone does not count as loaded, so a SaveCache now would write nothing
    // and the full contacts cache stays as it is.
    EXPECT_FALSE(ContactsDatabase::IsReady());

    // A damaged file gives way to its companion, and only both damaged fail.
    const std::string cut = FavouritesCacheFile(8, {{.id = -1}}).substr(0, 20);
    // Twenty bytes hold the 8-byte header and only the beginning of the record it announces.
    WriteHostFile(files().favouritesCache, cut);
    ASSERT_TRUE(ContactsDatabase::Start(u"\\Data", ContactsDatabase::LoadForm::FavouritesOnly, nullptr));
    EXPECT_EQ(Contact(-1), nullptr);
    EXPECT_NE(Contact(-2), nullptr);
    WriteHostFile(files().favouritesCacheCopy, cut);
    EXPECT_FALSE(ContactsDatabase::Start(u"\\Data", ContactsDatabase::LoadForm::FavouritesOnly, nullptr));
    EXPECT_THAT(Log(), HasSubstr("Contacts DB: initialization"));
}

// Missing and Unreadable are told apart although neither gives any contacts: an empty file exists
// and is therefore unreadable, not missing.
TEST_F(ContactsCacheTest, LoadCacheTellsMissingLoadedAndUnreadableFilesApart)
{
    const std::string whole = ContactsCacheFile(8, 0, {{.id = 3, .lastName = u"Sim"}});
    struct Case {
        const char* name;
        std::string bytes;
        bool present = true;
        CacheLoad expected;
    };
    // The last two cases announce far more than the file has: 0x10000000 records, and a text of
    // length 0x7FFFFFFF, with 200 bytes following. Both must end as unreadable, without the load
    // reading past the data.
    const Case cases[] = {
        {.name = "missing", .present = false, .expected = CacheLoad::Missing},
        {.name = "whole", .bytes = whole, .expected = CacheLoad::Loaded},
        {.name = "empty", .bytes = "", .expected = CacheLoad::Unreadable},
        {.name = "an unknown version",
         .bytes = CacheBytes().U32(5).U32(0).str(),
         .expected = CacheLoad::Unreadable},
        {.name = "without its trailer",
         .bytes = whole.substr(0, whole.size() - 1),
         .expected = CacheLoad::Unreadable},
        {.name = "a count the file cannot hold",
         .bytes = CacheBytes().U32(8).U32(0x10000000).U32(0).Raw(std::string(200, '\0')).str(),
         .expected = CacheLoad::Unreadable},
        {.name = "a text longer than the file",
         .bytes = CacheBytes().U32(8).U32(1).U32(0).I32(3).U32(0x7FFFFFFF).Raw(std::string(200, '\0')).str(),
         .expected = CacheLoad::Unreadable},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ContactsDatabase::Reset();
        DeleteFileForced(files().contactsCache);
        if (test.present)
            WriteHostFile(files().contactsCache, test.bytes);
        RecordingTracker tracker;
        // An outer step is open round the call and closed after it. A step that LoadCache opened
        // and left open on one of its failing paths would show in the count below.
        tracker.BeginStep(ProgressStep(2));

        EXPECT_EQ(ContactsDatabase::LoadCache(files().contactsCache, CacheMode::Contacts, &tracker),
                  test.expected);

        tracker.EndStep();
        EXPECT_EQ(tracker.finished, 1) << "the step LoadCache began has ended";
    }
}

// A load that fails partway must leave nothing behind, since the companion is then read from its
// beginning.
TEST_F(ContactsCacheTest, ADamagedMainFileLoadsTheCompanionWithoutDuplicatePendingContacts)
{
    const StoreItem item = AddStoreContact({Text(0x84, u"Byron")});
    // The SIM contact comes first on purpose. Cutting 20 bytes takes the 12-byte trailer and the
    // last 8 bytes of the second record, so contact 5 has been read in full by the time the damage
    // is reached. If it stayed in the pending list, the companion would add it again.
    const std::vector<CachedContact> cached = {
        {.id = 5, .lastName = u"Sim Five"}, {.id = item.id(), .lastName = u"Byron", .ringTone = u"\\b.wav"}};
    const std::string main = ContactsCacheFile(8, 0, cached);
    WriteHostFile(files().contactsCache, main.substr(0, main.size() - 20));
    WriteHostFile(files().contactsCacheCopy, ContactsCacheFile(8, 0, cached));

    Load();

    EXPECT_EQ(PendingIds(), std::vector<int32_t>{5});
    ASSERT_NE(Contact(item.id()), nullptr);
    EXPECT_EQ(Contact(item.id())->ringTone.view(), u"\\b.wav");
    EXPECT_THAT(Log(), HasSubstr("ITP: 2"));
    // The companion was read without trouble, so the log must name the main file alone.
    EXPECT_THAT(Log(), Not(HasSubstr("ITP: 2 backup")));

    // Saves and loads once more, as a repeat in the pending list would also have been written to
    // the file.
    ContactsDatabase::SaveCache();
    Reload();
    EXPECT_EQ(PendingIds(), std::vector<int32_t>{5}) << "written back once";
}

// With both files damaged the load still completes and the database becomes ready from the store
// alone. The start with favourites only is different: it fails when neither of its files can be
// read.
TEST_F(ContactsCacheTest, ADamagedCompanionIsLoggedToo)
{
    // Each names a record it does not hold.
    WriteHostFile(files().contactsCache, CacheBytes().U32(8).U32(1).str());
    WriteHostFile(files().contactsCacheCopy, CacheBytes().U32(7).U32(1).str());

    Load();

    EXPECT_THAT(Log(), HasSubstr("ITP: 2 backup"));
    EXPECT_TRUE(ContactsDatabase::IsReady());
}

} // namespace
