/*
 * Runs the loading of contacts against a test store and checks the resulting map, the progress
 * told to a tracker, the announcements to listeners and the program's own files. Many tests write
 * records with AddStoreContact, call Load() and look contacts up by the id of the store item.
 * Others use Start(), which can load on a thread of its own, and wait until LoadingThread() is 0
 * before reading results. The last fixture restarts the device with another volume file to see
 * what the program keeps when contacts are missing from the store.
 */
#include "CategoriesTest.h"
#include "ContactsStoreTest.h"

#include "support/BoundedWait.h"

#include "data/ContactStoreFields.h"
#include "data/ContactsListener.h"
#include "platform/files/files.h"
#include "platform/kernel/sync.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

using platform::CEVT_BOOL;
using platform::CEVT_FILETIME;
using platform::CEVT_UI4;

// FILETIME counts steps of 100 nanoseconds from 1 January 1601, 864000000000 to a day. The first
// value is 138563 whole days and the second 147436; less the 109205 days up to 30 December 1899,
// where the record's dates begin, they are the 29358 and 38231 expected below.
constexpr uint64_t k17May1980 = 119718432000000000;
constexpr uint64_t k1September2004 = 127384704000000000;

bool IsStorePhone(WORD property)
{
    return property >= 0x96 && property <= 0xA1;
}

// Every text a record can carry, each its own: the phones written with
// characters that cannot be dialled.
platform::PimProperties EveryText()
{
    platform::PimProperties properties;
    for (const ContactStoreField& field : kContactStoreFields) {
        // The text is built from the property's own number, so a value read into the wrong field
        // shows. A phone property 0x96 is 150 and becomes "+1 (555) 150", which must be loaded as
        // "+1555150"; a property 0x84 is 132 and becomes "text 132".
        const std::u16string number = platform::ToUtf16(std::to_string(field.property));
        properties.push_back(
            Text(field.property, IsStorePhone(field.property) ? u"+1 (555) " + number : u"text " + number));
    }
    properties.push_back(Text(0x101, u"text 101"));
    return properties;
}

std::vector<int32_t> MapIds()
{
    std::vector<int32_t> ids;
    for (const auto& [id, contact] : ContactsDatabase::Contacts())
        ids.push_back(id);
    return ids;
}

} // namespace

class ContactsLoadingTest : public ContactsStoreTest {};

TEST_F(ContactsLoadingTest, EveryRecordOfTheStoreBecomesAContactWithAllItsFields)
{
    platform::PimProperties properties = EveryText();
    properties.push_back(Number(0xF0, CEVT_FILETIME, k17May1980));
    properties.push_back(Number(0xF1, CEVT_FILETIME, k1September2004));
    properties.push_back(Number(0x101C, CEVT_BOOL, 1));
    properties.push_back(Text(0x101D, u"Family,Golf"));
    properties.push_back(Text(0x101F, u"Bring the book\r\n"));
    const StoreItem full = AddStoreContact(properties);
    // Has a single phone, 0x9A, four places after the first phone property 0x96, hence the default
    // index 4 below. The full contact gets 0.
    const StoreItem plain = AddStoreContact({Text(0x84, u"Plain"), Text(0x9A, u"0 20-7946")});

    Load();

    EXPECT_THAT(MapIds(), ElementsAre(full.id(), plain.id()));
    const ContactRecord* contact = Contact(full.id());
    ASSERT_NE(contact, nullptr);
    EXPECT_LT(contact->id, 0);
    EXPECT_EQ(contact->storeRecordId, full.record);
    for (const ContactStoreField& field : kContactStoreFields) {
        SCOPED_TRACE(field.property);
        const std::u16string number = platform::ToUtf16(std::to_string(field.property));
        EXPECT_EQ((contact->*field.field).view(),
                  IsStorePhone(field.property) ? u"+1555" + number : u"text " + number);
    }
    EXPECT_EQ(contact->storeText101.view(), u"text 101");
    EXPECT_EQ(contact->birthday, 29358.0);
    EXPECT_EQ(contact->anniversary, 38231.0);
    EXPECT_TRUE(contact->storeFlag);
    EXPECT_EQ(contact->categories.view(), u"Family,Golf");
    EXPECT_EQ(contact->notes.view(), u"Bring the book");
    EXPECT_EQ(contact->defaultPhoneIndex, 0);
    EXPECT_FALSE(contact->searchKeys[kNameKey].empty()) << "the search keys are built";

    const ContactRecord* other = Contact(plain.id());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->homePhone2.view(), u"0207946");
    EXPECT_EQ(other->birthday, NoDate);
    EXPECT_FALSE(other->storeFlag);
    EXPECT_EQ(other->defaultPhoneIndex, 4);
}

TEST_F(ContactsLoadingTest, CategoriesAndNotesComeWholeWhereTheRecordReadCutsThem)
{
    const std::u16string categories = u"Business,Family,Friends,Golf";
    const std::u16string notes = u"First line\r\nSecond line\r\n\r\n";
    const StoreItem item =
        AddStoreContact({Text(0x84, u"Long"), Text(0x101D, categories), Text(0x101F, notes)});
    // Both texts are far longer than 6, so a loading that relied on the record read alone would
    // end up with their beginnings. The limit is set once the contact has been written.
    ASSERT_EQ(store().SetTextLimit(6), DWORD(ERROR_SUCCESS));

    Load();

    const ContactRecord* contact = Contact(item.id());
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->categories.view(), categories);
    EXPECT_EQ(contact->notes.view(), u"First line\r\nSecond line\r\n") << "one line end only is cut";
}

TEST_F(ContactsLoadingTest, ARecordMarkedByProperty102IsLeftOut)
{
    // The value decides and not the presence of the property: 1 leaves the record out, 0 lets it
    // in.
    const StoreItem marked = AddStoreContact({Text(0x84, u"Marked"), Number(0x102, CEVT_UI4, 1)});
    const StoreItem unmarked = AddStoreContact({Text(0x84, u"Unmarked"), Number(0x102, CEVT_UI4, 0)});

    Load();

    EXPECT_THAT(MapIds(), ElementsAre(unmarked.id()));
    EXPECT_EQ(Contact(marked.id()), nullptr);
}

TEST_F(ContactsLoadingTest, ProgressRunsUpToTheStoreShareAndEndsInFinished)
{
    // Four records share the 800 thousandths of the store, so the first report is 800 / 4 = 200.
    // The cache, the categories and the companies then lead to 850, 900 and 950; the end is told
    // by the call of OnFinished and not by a value of 1000.
    for (const char16_t* name : {u"A", u"B", u"C", u"D"})
        AddStoreContact({Text(0x84, name)});
    RecordingTracker tracker;

    Load(&tracker);

    // The store's records are 80 of the loading's 100 parts, the missing
    // contacts cache, the categories and the companies 5 more each.
    ASSERT_THAT(tracker.values, Not(IsEmpty()));
    EXPECT_EQ(tracker.values.front(), 200u);
    EXPECT_THAT(tracker.values, Contains(850u));
    EXPECT_THAT(tracker.values, Contains(900u));
    EXPECT_EQ(tracker.values.back(), 950u);
    EXPECT_TRUE(std::ranges::is_sorted(tracker.values));
    EXPECT_EQ(tracker.finished, 1);
    EXPECT_TRUE(ContactsDatabase::IsReady());
    EXPECT_FALSE(ContactsDatabase::IsLoading());
}

TEST_F(ContactsLoadingTest, AFailedStepIsLoggedAndTheLoadingGoesOn)
{
    class FailingTracker : public RecordingTracker {
    protected:
        // Throws an int, which a handler for std::exception would not catch. The loading has to
        // stop it at the step, log it and still reach its end.
        void OnProgress(DWORD) override { throw 0; }
    };
    AddStoreContact({Text(0x84, u"Only")});
    FailingTracker tracker;

    Load(&tracker);

    EXPECT_THAT(Log(), HasSubstr("ITP: 1"));
    EXPECT_EQ(tracker.finished, 1);
    EXPECT_TRUE(ContactsDatabase::IsReady());
}

TEST_F(ContactsLoadingTest, AFailureAtTheEndIsLoggedAndDropsTheFavouritesCache)
{
    class FailingTracker : public RecordingTracker {
    protected:
        // Fails in the call that ends the loading, not in a step. The favourites cache is then
        // deleted although it is read-only, and the loading flag must be cleared all the same.
        void OnFinished() override { throw 0; }
    };
    WriteHostFile(ContactsDatabase::Files().favouritesCache, "favourites");
    ASSERT_TRUE(
        SetFileAttributesW(ContactsDatabase::Files().favouritesCache.c_str(), FILE_ATTRIBUTE_READONLY));
    FailingTracker tracker;

    Load(&tracker);

    EXPECT_THAT(Log(), HasSubstr("CONTACT::ITP error."));
    EXPECT_FALSE(FileExists(ContactsDatabase::Files().favouritesCache));
    EXPECT_FALSE(ContactsDatabase::IsLoading());
}

TEST_F(ContactsLoadingTest, AnUnmountableVolumeLeavesTheMapEmptyAndTheLoadingGoesOn)
{
    AddStoreContact({Text(0x84, u"Unreachable")});
    // The contact exists, but the volume that holds it cannot be mounted. The map stays empty and
    // the loading still finishes, so being ready does not prove that the store was read.
    ASSERT_EQ(store().SetFault(platform::PimFault::Mount, 0, true), DWORD(ERROR_SUCCESS));
    RecordingTracker tracker;

    Load(&tracker);

    EXPECT_THAT(MapIds(), IsEmpty());
    EXPECT_EQ(tracker.finished, 1);
    EXPECT_TRUE(ContactsDatabase::IsReady());
}

TEST_F(ContactsLoadingTest, AnEmptyContactsFolderIsFoundThroughATemporaryContactThatGoesAgain)
{
    ASSERT_TRUE(ContactsDatabase::FindContactsDatabase(false));

    EXPECT_EQ(ContactsDatabase::ContactsDatabaseId(), StoreDatabase(u"contacts"));
    // Starts at 1, so that the 0 expected must come from the call. The item count and the seek for
    // a first record check separately that the temporary contact has gone.
    DWORD count = 1;
    ASSERT_EQ(store().ItemCount(platform::kContactItem, count), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(count, 0u);
    CEOID first = 0;
    EXPECT_NE(store().Seek(StoreDatabase(u"contacts"), 0, CEDB_SEEK_BEGINNING, 0, first),
              DWORD(ERROR_SUCCESS));
    std::vector<platform::PimWrite> writes;
    ASSERT_EQ(store().Writes(writes), DWORD(ERROR_SUCCESS));
    ASSERT_THAT(writes, Not(IsEmpty()));
    EXPECT_EQ(writes[0].properties.front().text, u"123") << "the temporary contact";
}

TEST_F(ContactsLoadingTest, AContactsFolderWhoseFirstRecordsLookPlainIsFoundByTheThoroughPass)
{
    // Neither the categories nor the item number tell a contact's record.
    AddStoreContact({Text(0x101D, u"Golf")});
    AddStoreContact({Text(0x82, u"Ada")});

    ASSERT_TRUE(ContactsDatabase::FindContactsDatabase(false));

    EXPECT_EQ(ContactsDatabase::ContactsDatabaseId(), StoreDatabase(u"contacts"));
}

struct LookAlikes {
    const char* name;
    // Record counts of the look-alike databases, in walk order, for three
    // contacts.
    std::vector<DWORD> counts;
    // The one found; -1 for none.
    int found;
};

class LookAlikeDatabasesTest : public ContactsStoreTest, public ::testing::WithParamInterface<LookAlikes> {};

TEST_P(LookAlikeDatabasesTest, TheFirstOfTheObjectModelsCountWinsElseTheLastLargerOne)
{
    // Three contacts, so the object model counts 3. Their own database cannot be opened because of
    // the fault set next, which leaves the look-alikes as the candidates to be compared with that
    // count.
    for (const char16_t* name : {u"A", u"B", u"C"})
        AddStoreContact({Text(0x84, name)});
    // The contacts database itself is out of reach.
    ASSERT_EQ(store().SetFault(platform::PimFault::OpenDatabase, StoreDatabase(u"contacts"), true),
              DWORD(ERROR_SUCCESS));
    std::vector<CEOID> lookAlikes;
    for (const DWORD count : GetParam().counts) {
        CEOID database = 0;
        const std::u16string name = u"look-alike " + platform::ToUtf16(std::to_string(lookAlikes.size()));
        ASSERT_EQ(store().CreateDatabase(name, 0x200, database), DWORD(ERROR_SUCCESS));
        for (DWORD record = 0; record < count; ++record) {
            CEOID oid = 0;
            ASSERT_EQ(store().WriteRecord(database, oid, {Text(0x84, u"Alike")}), DWORD(ERROR_SUCCESS));
        }
        lookAlikes.push_back(database);
    }

    EXPECT_EQ(ContactsDatabase::FindContactsDatabase(false), GetParam().found >= 0);

    EXPECT_EQ(ContactsDatabase::ContactsDatabaseId(),
              GetParam().found >= 0 ? lookAlikes[GetParam().found] : 0);
}

// With 3 contacts, the counts 4, 3, 3 give index 1: an exact match beats the larger one before it
// and the equal one after it. The counts 5, 2, 4 hold no 3, so the last larger one, 4 at index 2,
// is taken. With 1 and 2 nothing reaches 3, and the search fails with database id 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookAlikeDatabasesTest,
    ::testing::Values(LookAlikes{.name = "FirstOfTheRightCount", .counts = {4, 3, 3}, .found = 1},
                      LookAlikes{.name = "LastLarger", .counts = {5, 2, 4}, .found = 2},
                      LookAlikes{.name = "NoneLargeEnough", .counts = {1, 2}, .found = -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactsLoadingTest, NobodyIsFoundByNumberWhileTheLoadingThreadRuns)
{
    const StoreItem caller = AddStoreContact({Text(0x84, u"Caller"), Text(0x96, u"+44 20 7946 0018")});
    HeldTracker tracker;
    // Whatever fails, the thread is let go and has ended before the tracker
    // goes.
    struct Ending {
        HeldTracker& tracker;
        // A failed ASSERT returns from the test body, and this destructor then still frees the
        // thread. As ending is declared after tracker, it is destroyed before it. On the ordinary
        // path Release has been called already and is called a second time here.
        ~Ending()
        {
            tracker.Release();
            EXPECT_TRUE(AwaitCondition([] { return ContactsDatabase::LoadingThread() == 0; }));
        }
    } ending{tracker};

    ASSERT_TRUE(ContactsDatabase::Start(u"\\Data", ContactsDatabase::LoadForm::Whole, &tracker));
    ASSERT_TRUE(AwaitCondition([&] { return tracker.Reached(); }));

    EXPECT_TRUE(ContactsDatabase::IsLoading());
    EXPECT_EQ(ContactsDatabase::FindByNumber(u"02079460018"), nullptr);
    tracker.Release();
    ASSERT_TRUE(AwaitCondition([] { return ContactsDatabase::LoadingThread() == 0; }));

    EXPECT_FALSE(ContactsDatabase::IsLoading());
    const ContactRecord* found = ContactsDatabase::FindByNumber(u"02079460018");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id, caller.id());
    EXPECT_EQ(tracker.finished, 1);
}

namespace {

// Writes down the slots that concern a load's end and the threads they ran on.
class LoadEndListener : public ContactsListener {
public:
    std::vector<std::string> heard;
    std::vector<std::thread::id> threads;

    void OnContactsLoaded() override { Hear("loaded"); }
    void OnContactsSaved() override { Hear("saved"); }
    void OnContactsReloaded() override { Hear("reloaded"); }

private:
    void Hear(const std::string& what)
    {
        // Both lists grow together, so an entry of threads belongs to the entry of heard at the
        // same index. There is no lock; the test reads them after the loading thread has ended.
        heard.push_back(what);
        threads.push_back(std::this_thread::get_id());
    }
};

} // namespace

TEST_F(ContactsLoadingTest, TheLoadsEndIsAnnouncedOnceOnTheThreadThatAsksNotOnTheLoadingThread)
{
    AddStoreContact({Text(0x84, u"Anna")});
    LoadEndListener listener;

    ASSERT_TRUE(ContactsDatabase::Start(u"\\Data", ContactsDatabase::LoadForm::Whole, nullptr));
    ASSERT_TRUE(AwaitCondition([] { return ContactsDatabase::LoadingThread() == 0; }));
    ASSERT_TRUE(ContactsDatabase::IsReady());
    EXPECT_THAT(listener.heard, IsEmpty()) << "the loading thread tells nobody";

    // The calling thread hears the three announcements in this order. They are due once per
    // loading, so the second call below tells nothing more.
    ContactsDatabase::AnnounceLoadEnd();
    EXPECT_THAT(listener.heard, ElementsAre("loaded", "saved", "reloaded"));
    EXPECT_THAT(listener.threads, Each(std::this_thread::get_id()));

    ContactsDatabase::AnnounceLoadEnd();
    EXPECT_EQ(listener.heard.size(), 3u) << "announced once";
}

TEST_F(ContactsLoadingTest, StartEmptiesTheModuleAndFixesThePaths)
{
    ContactsDatabase::SetReady(true);
    ContactsDatabase::AddToMap(std::make_unique<ContactRecord>(ContactKind::Sim));
    ContactsDatabase::PendingSimContacts().push_back(std::make_unique<ContactRecord>(ContactKind::Sim));
    ContactsDatabase::FavouriteOrder() = 7;

    // FavouritesOnly leaves no loading thread behind, so what is seen afterwards is the work of
    // Start: the map, the pending SIM contacts and the ready flag are reset, the images folder is
    // made and the cache paths follow the new folder. FavouriteOrder keeps its 7.
    ASSERT_TRUE(ContactsDatabase::Start(u"\\Other", ContactsDatabase::LoadForm::FavouritesOnly, nullptr));

    EXPECT_THAT(MapIds(), IsEmpty());
    EXPECT_THAT(ContactsDatabase::PendingSimContacts(), IsEmpty());
    EXPECT_EQ(ContactsDatabase::SimContactCount(), 0u);
    EXPECT_FALSE(ContactsDatabase::IsReady()) << "only the loading thread makes the contacts ready";
    EXPECT_FALSE(ContactsDatabase::IsLoading());
    EXPECT_EQ(ContactsDatabase::LoadingThread(), 0u);
    EXPECT_EQ(ContactsDatabase::FavouriteOrder(), 7u);
    EXPECT_TRUE(PathExists(u"\\Other\\images"));
    EXPECT_EQ(ContactsDatabase::Files().contactsCache, u"\\Other\\qlcdb.qdb");
    EXPECT_EQ(ContactsDatabase::Files().favouritesCache, u"\\Other\\qlfdb.qdb");
    EXPECT_EQ(ContactsDatabase::Files().contactsCacheCopy, u"\\Other\\qlcdbc.qdb");
    EXPECT_EQ(ContactsDatabase::Files().favouritesCacheCopy, u"\\Other\\qlfdbc.qdb");
}

TEST_F(ContactsLoadingTest, HasPhotoAsksTheStoreOnlyWhenTheContactHasNoPhotoOfItsOwn)
{
    const StoreItem pictured = AddStoreContact({Text(0x84, u"Pictured"), Picture("jpeg bytes")});
    const StoreItem emptied = AddStoreContact({Text(0x84, u"Emptied"), Picture("")});
    const StoreItem bare = AddStoreContact({Text(0x84, u"Bare")});
    struct Case {
        const char* name;
        int32_t id;
        CEOID record;
        const char16_t* photoFileName;
        bool expected;
    };
    // A case without a photoFileName has a null pointer there, and the contact's name stays empty.
    // The last two cases show that a store picture needs both a store id and a record: record 0
    // fails with a good id, and id 3 fails with a good record. A photo of its own counts even
    // though the store has no picture.
    const Case cases[] = {
        {.name = "a picture in the store", .id = pictured.id(), .record = pictured.record, .expected = true},
        {.name = "an empty picture", .id = emptied.id(), .record = emptied.record, .expected = false},
        {.name = "no picture", .id = bare.id(), .record = bare.record, .expected = false},
        {.name = "a photo of its own",
         .id = bare.id(),
         .record = bare.record,
         .photoFileName = u"A.dat",
         .expected = true},
        {.name = "not read from the store", .id = pictured.id(), .record = 0, .expected = false},
        {.name = "a SIM contact", .id = 3, .record = pictured.record, .expected = false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ContactRecord contact;
        contact.id = test.id;
        contact.storeRecordId = test.record;
        if (test.photoFileName)
            contact.photoFileName = test.photoFileName;
        EXPECT_EQ(contact.HasPhoto(), test.expected);
    }
}

class DamagedVolumeTest : public CategoriesTest {
protected:
    // The device turned off, its volume's file made the bytes given, and on
    // again with the program logged on as at its start.
    void RestartWithVolume(const std::string& bytes)
    {
        // The program lets go of the store before the volume file is replaced, and COM is
        // initialised again before the new logon. Data folder and category names are set again for
        // the loading that follows.
        Poom::Logoff();
        CoUninitialize();
        WriteHostFile(u"\\pim.vol", bytes);
        RestartDevice();
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        ASSERT_TRUE(Poom::Logon());
        ContactsDatabase::SetDataFolder(u"\\Data");
        LoadLanguage(kCategoryNames);
    }
    // A start of the program: the loading, then the save that its end asks.
    void Start()
    {
        // Reset comes first, so that contacts found after Load come from the store and the
        // program's files and not from the run before. AnnounceLoadEnd brings the save, the step
        // that could overwrite kept files with an incomplete map.
        ContactsDatabase::Reset();
        Load();
        ContactsDatabase::AnnounceLoadEnd();
    }
    CategoryRecord* Category(DWORD id)
    {
        const auto found = CategoryDatabase::Categories().find(id);
        return found == CategoryDatabase::Categories().end() ? nullptr : found->second;
    }
    CompanyRecord* Company(std::u16string_view name)
    {
        const auto found = CompanyDatabase::Companies().find(name);
        return found == CompanyDatabase::Companies().end() ? nullptr : found->second.get();
    }
};

TEST_F(DamagedVolumeTest, AVolumeThatCannotBeReadCostsNothingTheProgramKeeps)
{
    const DWORD golf = AddStoreCategory(u"Golf");
    const StoreItem item = AddStoreContact({Text(0x84, u"Byron"), Text(0x8A, u"Acme"), Text(0x96, u"+4420"),
                                            Text(0x9A, u"555"), Text(0x101D, u"Golf")});
    Start();
    ContactRecord* byron = ContactsDatabase::InMap(item.id());
    ASSERT_NE(byron, nullptr);
    // The photo, ring tone, speed dial key and favourite slot are not among the properties written
    // to the store above. They have to be saved in the program's own cache and joined to the
    // contact again at a later start.
    byron->photoFileName = u"A1.dat";
    byron->ringTone = u"\\ring.wav";
    byron->speedDialKeys[0] = 2;
    byron->favouriteSlots[4] = 1;
    WriteHostFile(u"\\Data\\images\\A1.dat", "photo");
    ContactsDatabase::SaveCache();
    ASSERT_NE(Company(u"Acme"), nullptr);
    Company(u"Acme")->pictureFileName = u"acme.dat";
    const std::u16string companyPicture = AddPictureFile(CompanyDatabase::PictureFolder(), u"acme.dat");
    CompanyDatabase::Save();
    ASSERT_NE(Category(golf), nullptr);
    Category(golf)->picture = u"golf.dat";
    const std::u16string categoryPicture = AddPictureFile(CategoryDatabase::PictureFolder(), u"golf.dat");
    CategoryDatabase::Save();
    // Taken after the three saves, as the state to compare with and return to: the favourites
    // cache must stay the same byte for byte, and the intact volume is put back after each damage.
    const std::string favourites = ReadHostFile(ContactsDatabase::Files().favouritesCache);
    const std::string volume = ReadHostFile(u"\\pim.vol");
    ASSERT_GT(volume.size(), 100u);

    std::string flipped = volume;
    flipped[0] = char(~flipped[0]);
    const struct {
        const char* name;
        std::string bytes;
    } damages[] = {
        {"a header byte flipped", flipped},
        {"cut in half", volume.substr(0, volume.size() / 2)},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        RestartWithVolume(damage.bytes);
        // This start also saves. The photo and the two pictures must outlast it, although the
        // volume that holds their contact and category could not be read.
        Start();
        EXPECT_TRUE(FileExists(u"\\Data\\images\\A1.dat"));
        EXPECT_TRUE(FileExists(companyPicture));
        EXPECT_TRUE(FileExists(categoryPicture));
        EXPECT_EQ(ReadHostFile(ContactsDatabase::Files().favouritesCache), favourites);

        // With the intact volume back, the settings must join their contact, company and category
        // again. The next damage then begins from the same state.
        RestartWithVolume(volume);
        Start();
        const ContactRecord* back = Contact(item.id());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->photoFileName.view(), u"A1.dat");
        EXPECT_EQ(back->ringTone.view(), u"\\ring.wav");
        EXPECT_EQ(back->speedDialKeys[0], 2u);
        EXPECT_EQ(back->favouriteSlots[4], 1u);
        EXPECT_TRUE(FileExists(u"\\Data\\images\\A1.dat"));
        ASSERT_NE(Company(u"Acme"), nullptr);
        EXPECT_EQ(Company(u"Acme")->pictureFileName, u"acme.dat");
        ASSERT_NE(Category(golf), nullptr);
        EXPECT_EQ(Category(golf)->picture, u"golf.dat");
    }
}

// What the device leaves after it finds the volume damaged: the damaged copy
// kept aside and a new volume of what could be read of it.
TEST_F(DamagedVolumeTest, AVolumeRemadeFromADamagedOneShowsWhatItHoldsAndKeepsTheRestUntilTheCopyGoes)
{
    const StoreItem ann = AddStoreContact({Text(0x84, u"Ann"), Text(0x9A, u"111")});
    // Taken before Byron is added, so this is a readable volume in which he is absent, as if he
    // had been lost in the remaking.
    const std::string annOnly = ReadHostFile(u"\\pim.vol");
    const StoreItem byron = AddStoreContact({Text(0x84, u"Byron"), Text(0x96, u"+4420"), Text(0x9A, u"555")});
    Start();
    ContactRecord* record = ContactsDatabase::InMap(byron.id());
    ASSERT_NE(record, nullptr);
    record->photoFileName = u"B1.dat";
    record->speedDialKeys[0] = 2;
    WriteHostFile(u"\\Data\\images\\B1.dat", "photo");
    ContactsDatabase::SaveCache();
    const std::string whole = ReadHostFile(u"\\pim.vol");

    // Its presence beside the volume is what matters here, since the content is no real volume.
    // While it exists, a contact missing from the store keeps its photo file and its saved
    // settings.
    WriteHostFile(u"\\pim.vol.damaged-1", "damaged");
    RestartWithVolume(annOnly);
    Start();
    EXPECT_NE(Contact(ann.id()), nullptr);
    EXPECT_EQ(Contact(byron.id()), nullptr);
    EXPECT_TRUE(FileExists(u"\\Data\\images\\B1.dat"));

    // Put back whole, say from the copy repaired elsewhere.
    RestartWithVolume(whole);
    Start();
    const ContactRecord* back = Contact(byron.id());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->photoFileName.view(), u"B1.dat");
    EXPECT_EQ(back->speedDialKeys[0], 2u);

    // Without the copy, a contact the store lacks is gone, with its photo.
    ASSERT_TRUE(DeleteFileW(u"\\pim.vol.damaged-1"));
    // The volume is the same as in the first restart; with the copy deleted, the same absence now
    // means that the contact was removed.
    RestartWithVolume(annOnly);
    Start();
    EXPECT_EQ(Contact(byron.id()), nullptr);
    EXPECT_FALSE(FileExists(u"\\Data\\images\\B1.dat"));
}
