/*
 * Puts entries on the test device's SIM card and checks how ContactsDatabase mirrors them as
 * contacts, and how its own adds, updates and deletions reach the card. LoadWithSim loads the
 * store's contacts and then reads the card into the map; StartSimWatch announces the SIM contacts
 * and opens the session through which later card changes arrive while messages are pumped. The
 * session is held by the global ContactsDbNotifier, so TearDown has to reset it. A SimHearing
 * records notices from its declaration on, which is why it stands before or after the reading and
 * the watch as each test needs.
 */
#include "ContactsStoreTest.h"

#include "data/ContactsDbNotifier.h"
#include "data/ContactsListener.h"
#include "platform/device/SimService.h"
#include "platform/files/files.h"
#include "platform/sim/sim.h"
#include "platform/windows.h"
#include "support/BoundedWait.h"

#include <gmock/gmock.h>

#include <string>
#include <thread>
#include <vector>

using platform::SimEntry;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// What a listener heard: the contact's id and changeFlags as they were then,
// whether the map held that very record, and on which thread.
struct HeardSim {
    std::string what;
    int32_t id = 0;
    DWORD changeFlags = 0;
    // True by default, so the expected added and changed notices can leave it out; the deletions
    // give false.
    bool inMap = true;
    bool operator==(const HeardSim&) const = default;
};

class SimHearing : public ContactsListener {
public:
    void OnContactAdded(ContactRecord& contact) override { Write("added", contact); }
    void OnContactChanged(ContactRecord& contact) override { Write("changed", contact); }
    void OnContactDeleted(ContactRecord& contact) override
    {
        heard.push_back({"deleted", contact.id, contact.changeFlags, false});
        threads.push_back(std::this_thread::get_id());
    }

    std::vector<HeardSim> heard;
    std::vector<std::thread::id> threads;

private:
    void Write(const char* what, ContactRecord& contact)
    {
        const auto found = ContactsDatabase::Contacts().find(contact.id);
        // Compares the address as well as the id: a copy of the record with the same id would
        // count as not in the map.
        const bool inMap = found != ContactsDatabase::Contacts().end() && found->second.get() == &contact;
        heard.push_back({what, contact.id, contact.changeFlags, inMap});
        threads.push_back(std::this_thread::get_id());
    }
};

// Hands the store's reports to its listeners, as the main window does.
LRESULT SimWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_DBNOTIFICATION)
        return DefWindowProcW(window, message, wParam, lParam);
    DbChangeListener::DispatchAll(reinterpret_cast<const CENOTIFICATION*>(lParam));
    return 0;
}

// Makes a contact as if it came from the cache, with a photo, ring tone, favourite slot and speed
// dial key that a card entry does not hold. The number has to be given in its reduced form,
// +4930123 for an entry with +49 30 123, or the two would not match.
std::unique_ptr<ContactRecord> CachedSimContact(int32_t id, std::u16string_view name,
                                                std::u16string_view number)
{
    auto contact = std::make_unique<ContactRecord>(ContactKind::Sim);
    contact->id = id;
    contact->lastName = name;
    contact->mobilePhone = number;
    contact->photoFileName = u"cached.jpg";
    contact->ringTone = u"\\ring.wav";
    contact->defaultPhoneIndex = 0;
    contact->favouriteSlots[0] = 4;
    contact->speedDialKeys[0] = 7;
    return contact;
}

} // namespace

class ContactsSimTest : public ContactsStoreTest {
protected:
    void SetUp() override
    {
        ContactsStoreTest::SetUp();
        const WNDCLASSW windowClass{.lpfnWndProc = SimWindowProcedure, .lpszClassName = u"SimMain"};
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        window_ = CreateWindowExW(0, u"SimMain", u"", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        ASSERT_NE(window_, 0u);
        notifier().Start(window_);
    }
    void TearDown() override
    {
        // The global notifier outlives the test, so its SIM session is replaced by 0, which stands
        // for none, and is not carried into a later test.
        notifier().AdoptSimSession(0);
        notifier().Close();
        DestroyWindow(window_);
        ContactsStoreTest::TearDown();
    }

    static ContactsDbNotifier& notifier() { return ContactsDbNotifier::Global(); }
    platform::SimService& card() { return device().sim(); }

    // A failed ASSERT leaves this helper but not the calling test, which goes on with the entry
    // missing.
    void PutOnSim(DWORD index, std::u16string_view name, std::u16string_view number)
    {
        ASSERT_EQ(card().WriteEntry(
                      {.index = index, .number = std::u16string(number), .text = std::u16string(name)}),
                  DWORD(ERROR_SUCCESS));
    }
    // The result of the read is dropped; a test that has to see an entry missing calls ReadEntry
    // itself.
    SimEntry OnSim(DWORD index)
    {
        SimEntry entry;
        card().ReadEntry(index, entry);
        return entry;
    }
    // The contacts loaded and the SIM read, as the phone window does at start.
    void LoadWithSim()
    {
        Load();
        ContactsDatabase::ReadSimPhoneBook(nullptr);
    }
    // Runs the user-interface thread's messages until the condition holds.
    static bool PumpUntil(const std::function<bool()>& condition) { return PumpMessagesUntil(condition); }

    HWND window_ = 0;
};

TEST_F(ContactsSimTest, ThePhoneBookIsReadUpToItsLastUsedEntryPastTheHoles)
{
    // Three of ten entries are used, with holes at 2 and at 4 to 6. Stopping at the first hole
    // would lose Bert and Carl. The index of an entry becomes the contact's id.
    ASSERT_EQ(card().SetSize(10), DWORD(ERROR_SUCCESS));
    PutOnSim(1, u"Anna", u"+49 30 123");
    PutOnSim(3, u"Bert", u"0301");
    PutOnSim(7, u"Carl", u"0307");
    Load();
    EXPECT_FALSE(ContactsDatabase::IsSimPresent());
    RecordingTracker progress;
    progress.BeginStep(ProgressStep(1));

    ContactsDatabase::ReadSimPhoneBook(&progress);

    EXPECT_TRUE(ContactsDatabase::IsSimPresent());
    ASSERT_EQ(ContactsDatabase::SimContactCount(), 3u);
    ASSERT_NE(Contact(7), nullptr);
    EXPECT_EQ(Contact(1)->lastName.view(), u"Anna");
    EXPECT_EQ(Contact(1)->mobilePhone.view(), u"+4930123") << "reduced to dialable characters";
    EXPECT_EQ(Contact(1)->defaultPhoneIndex, 0);
    EXPECT_EQ(Contact(3)->lastName.view(), u"Bert");
    EXPECT_EQ(Contact(7)->mobilePhone.view(), u"0307");
    ASSERT_GE(progress.values.size(), 3u);
    // In thousandths of the step, rounded down: 1000 * 1 / 3 = 333, 1000 * 2 / 3 = 666, 1000 * 3 /
    // 3 = 1000. Counted against the ten entries of the card, the first value would be 100.
    EXPECT_THAT(std::vector(progress.values.begin(), progress.values.begin() + 3),
                ElementsAre(333, 666, 1000))
        << "a step of three entries, one for each entry read";
    EXPECT_EQ(ContactsDatabase::FindByNumber(u"0307"), Contact(7));
}

TEST_F(ContactsSimTest, CachedSimContactsTakeTheirEntryOnlyWhenNameAndNumberAreUnchanged)
{
    // A reference to the database's own list, so the size checked at the end shows what the
    // reading took out.
    auto& pending = ContactsDatabase::PendingSimContacts();
    pending.push_back(CachedSimContact(2, u"Anna", u"+4930123"));
    pending.push_back(CachedSimContact(5, u"Bert", u"0301"));
    pending.push_back(CachedSimContact(6, u"Carl", u"0307"));
    // Taken before the reading moves the record into the map: the same object has to come out at
    // index 4.
    const ContactRecord* anna = pending[0].get();
    // Anna matches by name and number though the cached index was 2. Bert differs in the number
    // and Carla in the name, so an unchanged index is not enough for these two.
    PutOnSim(4, u"Anna", u"+49 30 123");
    PutOnSim(5, u"Bert", u"0302");
    PutOnSim(6, u"Carla", u"0307");

    LoadWithSim();

    ASSERT_EQ(Contact(4), anna) << "moved to its new index with the cached data";
    EXPECT_EQ(anna->photoFileName.view(), u"cached.jpg");
    EXPECT_EQ(anna->ringTone.view(), u"\\ring.wav");
    EXPECT_EQ(anna->favouriteSlots[0], 4u);
    EXPECT_EQ(anna->speedDialKeys[0], 7u);
    EXPECT_EQ(ContactsDatabase::FindByNumber(u"+4930123"), anna) << "its search keys were built";
    for (const int32_t changed : {5, 6}) {
        SCOPED_TRACE(changed);
        ASSERT_NE(Contact(changed), nullptr);
        EXPECT_EQ(Contact(changed)->photoFileName.view(), u"") << "a new contact, without the cached data";
        EXPECT_EQ(Contact(changed)->favouriteSlots[0], 0u);
        EXPECT_EQ(Contact(changed)->speedDialKeys[0], 0u);
    }
    ASSERT_EQ(pending.size(), 2u) << "the changed ones stay pending";
    EXPECT_EQ(pending[0]->lastName.view(), u"Bert");
    EXPECT_EQ(pending[1]->lastName.view(), u"Carl");
    EXPECT_EQ(ContactsDatabase::SimContactCount(), 3u);
}

TEST_F(ContactsSimTest, WithoutASimNothingIsReadButTheSimIsStillWatched)
{
    PutOnSim(1, u"Anna", u"1");
    ContactsDatabase::PendingSimContacts().push_back(CachedSimContact(1, u"Anna", u"1"));
    // The card is taken out after the entry was written, so the cached contact would match if
    // anything were read.
    ASSERT_EQ(card().SetInserted(false), DWORD(ERROR_SUCCESS));
    SimHearing listener;

    LoadWithSim();
    ContactsDatabase::StartSimWatch();

    EXPECT_EQ(ContactsDatabase::SimContactCount(), 0u);
    EXPECT_EQ(ContactsDatabase::PendingSimContacts().size(), 1u);
    EXPECT_FALSE(ContactsDatabase::IsSimPresent());
    EXPECT_THAT(listener.heard, IsEmpty());
    EXPECT_NE(notifier().simSession(), 0u);
}

TEST_F(ContactsSimTest, StartingTheWatchAnnouncesTheSimContactsAndOpensOneConnection)
{
    const StoreItem store = AddStoreContact({Text(0x84, u"Store")});
    PutOnSim(1, u"Anna", u"1");
    PutOnSim(2, u"Bert", u"2");
    LoadWithSim();
    // Declared after the reading, so the notices below come from StartSimWatch, which announces
    // the SIM contacts already in the map, here in the order of their index.
    SimHearing listener;

    ContactsDatabase::StartSimWatch();
    const HSIM watching = notifier().simSession();
    ASSERT_NE(watching, 0u);
    EXPECT_THAT(listener.heard, ElementsAre(HeardSim{"added", 1, kContactOtherChange},
                                            HeardSim{"added", 2, kContactOtherChange}))
        << "the store contact " << store.id() << " is not announced";

    ContactsDatabase::StartSimWatch();
    EXPECT_EQ(notifier().simSession(), watching);
}

TEST_F(ContactsSimTest, TheSimsChangesReachTheMapOnTheUserInterfaceThread)
{
    PutOnSim(1, u"Anna", u"1");
    LoadWithSim();
    ContactsDatabase::StartSimWatch();
    // Declared after the watch was started, so the announcement of Anna is not in the list.
    SimHearing listener;

    PutOnSim(3, u"Bert", u"0301");
    // The change is applied while messages are pumped, so the test has to pump until it shows.
    // Waiting for each change before making the next also fixes the order of the notices.
    ASSERT_TRUE(PumpUntil([&] { return Contact(3) != nullptr; }));
    EXPECT_EQ(Contact(3)->mobilePhone.view(), u"0301");
    PutOnSim(1, u"Anna Berg", u"+491");
    ASSERT_TRUE(PumpUntil([&] { return Contact(1)->lastName.view() == u"Anna Berg"; }));
    EXPECT_EQ(Contact(1)->mobilePhone.view(), u"+491");
    ASSERT_EQ(card().DeleteEntry(3), DWORD(ERROR_SUCCESS));
    ASSERT_TRUE(PumpUntil([&] { return Contact(3) == nullptr; }));

    // Entry 9 is not in the map, and 0x101 is a code that changes nothing, although it comes with
    // the index of the existing contact 1.
    ContactsDatabase::OnSimNotification(SIM_NOTIFY_PBE_DELETED, 9);
    ContactsDatabase::OnSimNotification(0x101, 1);
    EXPECT_THAT(listener.heard,
                ElementsAre(HeardSim{"added", 3, kContactOtherChange},
                            HeardSim{"changed", 1, kContactPhonesChanged | kContactNameChanged},
                            HeardSim{"deleted", 3, kContactOtherChange, false}))
        << "a deletion of an entry the map does not hold and other notices change nothing";
    for (const std::thread::id thread : listener.threads)
        EXPECT_EQ(thread, std::this_thread::get_id());
    EXPECT_EQ(ContactsDatabase::SimContactCount(), 1u);
}

TEST_F(ContactsSimTest, AddingAContactMakesExactlyOneContactInTheFirstFreeEntry)
{
    PutOnSim(1, u"Anna", u"1");
    PutOnSim(3, u"Carl", u"3");
    LoadWithSim();
    ContactsDatabase::StartSimWatch();
    SimHearing listener;
    ContactRecord edited(ContactKind::Sim);
    edited.id = 0;
    edited.lastName = u"Bert";
    edited.mobilePhone = u"+4930";
    edited.photoFileName = u"bert.jpg";
    edited.ringTone = u"\\bert.wav";

    // Entry 2 is the first free one, between Anna and Carl. The contact is in the map when the
    // call returns, before any message is pumped.
    ASSERT_TRUE(ContactsDatabase::AddSimContact(edited));

    ASSERT_NE(Contact(2), nullptr);
    EXPECT_EQ(Contact(2)->photoFileName.view(), u"bert.jpg");
    EXPECT_EQ(Contact(2)->ringTone.view(), u"\\bert.wav");
    EXPECT_EQ(OnSim(2), (SimEntry{.index = 2,
                                  .number = u"+4930",
                                  .addressType = SIM_ADDRTYPE_INTERNATIONAL,
                                  .numberingPlan = SIM_NUMPLAN_TELEPHONE,
                                  .text = u"Bert"}));
    // The SIM announced the program's own write: it refreshes the contact the
    // write made.
    ASSERT_TRUE(PumpUntil([&] { return listener.heard.size() >= 2; }));
    // The first notice is from the add, the second from the card's own report. The report finds id
    // 2 in the map and refreshes that contact; otherwise there would be a second added notice.
    EXPECT_THAT(listener.heard,
                ElementsAre(HeardSim{"added", 2, kContactOtherChange},
                            HeardSim{"changed", 2, kContactPhonesChanged | kContactNameChanged}));
    EXPECT_EQ(ContactsDatabase::SimContactCount(), 3u);
}

TEST_F(ContactsSimTest, TheNumbersAddressTypeSaysWhetherItIsInternational)
{
    struct Case {
        const char* name;
        std::u16string number;
        DWORD addressType;
    };
    const Case cases[] = {
        {"with a plus", u"+4930123", SIM_ADDRTYPE_INTERNATIONAL},
        {"without one", u"030123", SIM_ADDRTYPE_UNKNOWN},
    };
    LoadWithSim();
    DWORD index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContactRecord edited;
        edited.lastName = u"Anna";
        edited.mobilePhone = c.number;
        ASSERT_TRUE(ContactsDatabase::AddSimContact(edited));
        EXPECT_EQ(OnSim(++index).addressType, c.addressType);
    }
}

TEST_F(ContactsSimTest, EntryTextsKeepWithinTheirArraysBothWays)
{
    // Fills both arrays to the last unit, leaving no room for a terminator, so the reading must
    // stop at the array's length.
    ASSERT_EQ(card().WriteEntry({.index = 1,
                                 .number = std::u16string(platform::kSimEntryTextUnits, u'1'),
                                 .text = std::u16string(platform::kSimEntryTextUnits, u'a')}),
              DWORD(ERROR_SUCCESS));
    LoadWithSim();
    ASSERT_NE(Contact(1), nullptr);
    EXPECT_EQ(Contact(1)->lastName.size(), platform::kSimEntryTextUnits) << "an entry without a terminator";
    EXPECT_EQ(Contact(1)->mobilePhone.size(), platform::kSimEntryTextUnits);

    ContactRecord edited;
    // Longer than the array: the write keeps kSimEntryTextUnits - 1 units, and the map takes the
    // shortened text as well.
    edited.lastName = std::u16string(300, u'b');
    edited.mobilePhone = std::u16string(300, u'2');
    ASSERT_TRUE(ContactsDatabase::AddSimContact(edited));
    EXPECT_EQ(OnSim(2).text, std::u16string(platform::kSimEntryTextUnits - 1, u'b'))
        << "room left for the terminator";
    EXPECT_EQ(OnSim(2).number.size(), platform::kSimEntryTextUnits - 1);
    EXPECT_EQ(Contact(2)->lastName.view(), OnSim(2).text) << "the map holds what the SIM holds";
}

TEST_F(ContactsSimTest, AddingFailsAndMakesNothingWithoutAFreeEntryOrASim)
{
    ASSERT_EQ(card().SetSize(2), DWORD(ERROR_SUCCESS));
    PutOnSim(1, u"Anna", u"1");
    PutOnSim(2, u"Bert", u"2");
    LoadWithSim();
    SimHearing listener;
    ContactRecord edited;
    edited.lastName = u"Carl";
    edited.mobilePhone = u"3";

    EXPECT_FALSE(ContactsDatabase::AddSimContact(edited)) << "a full SIM";
    // Frees an entry, so that the next add can fail for the missing card and not for lack of room.
    ASSERT_EQ(card().DeleteEntry(2), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(card().SetInserted(false), DWORD(ERROR_SUCCESS));
    EXPECT_FALSE(ContactsDatabase::AddSimContact(edited)) << "no SIM";

    EXPECT_FALSE(Contact(0));
    // Still two: no watch was started, so the deletion of entry 2 on the card has not reached the
    // map.
    EXPECT_EQ(ContactsDatabase::SimContactCount(), 2u);
    EXPECT_THAT(listener.heard, IsEmpty());
}

TEST_F(ContactsSimTest, UpdatingWritesTheEntryAndHandsThePhotoFileToTheMapContact)
{
    PutOnSim(1, u"Anna", u"1");
    LoadWithSim();
    SimHearing listener;
    ContactRecord& target = *ContactsDatabase::Contacts().at(1);
    target.photoFileName = u"old.jpg";
    WriteHostFile(target.PhotoPath(), "old photo");
    const std::u16string oldPhoto = target.PhotoPath();
    ContactRecord edited = target;
    edited.lastName = u"Anna Berg";
    edited.mobilePhone = u"+491";
    edited.photoFileName = u"new.jpg";
    edited.ringTone = u"\\anna.wav";

    ASSERT_TRUE(ContactsDatabase::UpdateSimContact(edited, target));

    // Text, number and address type are written anew. The numbering plan is not named here and so
    // has to be the SimEntry default that PutOnSim wrote.
    EXPECT_EQ(
        OnSim(1),
        (SimEntry{
            .index = 1, .number = u"+491", .addressType = SIM_ADDRTYPE_INTERNATIONAL, .text = u"Anna Berg"}));
    EXPECT_EQ(target.lastName.view(), u"Anna Berg");
    EXPECT_EQ(target.mobilePhone.view(), u"+491");
    EXPECT_EQ(target.ringTone.view(), u"\\anna.wav");
    EXPECT_EQ(target.photoFileName.view(), u"new.jpg");
    // The name is moved and not copied, so that two records do not claim one file, which either of
    // them could then delete.
    EXPECT_EQ(edited.photoFileName.view(), u"") << "the file changed owner";
    EXPECT_FALSE(FileExists(oldPhoto));
    // 35 is 32 + 2 + 1. No watch runs and nothing is pumped, so this notice comes from the update
    // itself.
    EXPECT_THAT(listener.heard, ElementsAre(HeardSim{"changed", 1, 35}));
    EXPECT_EQ(ContactsDatabase::FindByNumber(u"+491"), &target);
}

TEST_F(ContactsSimTest, UpdatingAnEntryThatCannotBeReadChangesNothing)
{
    PutOnSim(1, u"Anna", u"1");
    LoadWithSim();
    SimHearing listener;
    ContactRecord& target = *ContactsDatabase::Contacts().at(1);
    ContactRecord edited = target;
    edited.lastName = u"Anna Berg";
    edited.ringTone = u"\\anna.wav";

    // An update must not create the entry again: one deleted on the card makes it fail even with
    // the card inserted.
    ASSERT_EQ(card().DeleteEntry(1), DWORD(ERROR_SUCCESS));
    EXPECT_FALSE(ContactsDatabase::UpdateSimContact(edited, target)) << "the entry is gone";
    PutOnSim(1, u"Anna", u"1");
    ASSERT_EQ(card().SetInserted(false), DWORD(ERROR_SUCCESS));
    EXPECT_FALSE(ContactsDatabase::UpdateSimContact(edited, target)) << "no SIM";

    EXPECT_EQ(target.lastName.view(), u"Anna");
    EXPECT_EQ(target.ringTone.view(), u"");
    EXPECT_THAT(listener.heard, IsEmpty());
}

TEST_F(ContactsSimTest, DeletingRemovesASimEntryOrAStoreContactThroughTheObjectModel)
{
    const StoreItem stored = AddStoreContact({Text(0x84, u"Store")});
    PutOnSim(1, u"Anna", u"1");
    LoadWithSim();
    ContactsDatabase::StartSimWatch();
    SimHearing listener;

    ContactsDatabase::DeleteSimContact(*ContactsDatabase::Contacts().at(1));
    EXPECT_EQ(Contact(1), nullptr);
    SimEntry gone;
    EXPECT_EQ(card().ReadEntry(1, gone), DWORD(ERROR_NOT_FOUND));

    ContactsDatabase::DeleteSimContact(*ContactsDatabase::Contacts().at(stored.id()));
    ASSERT_TRUE(PumpUntil([&] { return Contact(stored.id()) == nullptr; })) << "the store's notification";
    DWORD type = 0;
    CEOID record = 0;
    EXPECT_EQ(store().FindItem(stored.item, type, record), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_THAT(listener.heard, ElementsAre(HeardSim{"deleted", 1, kContactOtherChange, false},
                                            HeardSim{"deleted", stored.id(), kContactOtherChange, false}));
}

TEST_F(ContactsSimTest, TheSimReadingThreadKeepsNumberLookUpsAwayFromTheMapWhileItFillsIt)
{
    PutOnSim(1, u"Anna", u"0301");
    PutOnSim(2, u"Bert", u"0302");
    Load();
    // The tracker hears the thread's progress on the thread itself.
    class LookingTracker : public ProgressTracker {
    public:
        // Written on the reading thread and read by the test after LoadingThread() has gone back
        // to 0, so it needs no lock.
        std::vector<bool> foundWhileLoading;

    protected:
        void OnProgress(DWORD) override
        {
            // Records true for a number that was found, and also when loading has ended, so a
            // look-up that ran too late cannot pass as one kept away.
            foundWhileLoading.push_back(ContactsDatabase::FindByNumber(u"0301") != nullptr ||
                                        !ContactsDatabase::IsLoading());
        }
    } progress;

    ASSERT_TRUE(ContactsDatabase::StartSimReading(&progress));
    // The wait also keeps the local tracker alive for as long as the thread uses it.
    ASSERT_TRUE(AwaitCondition([] { return ContactsDatabase::LoadingThread() == 0; }));

    EXPECT_FALSE(ContactsDatabase::IsLoading());
    EXPECT_THAT(progress.foundWhileLoading, ::testing::Each(false));
    // Each(false) holds for an empty list too, so this check shows that the tracker was called at
    // all.
    EXPECT_FALSE(progress.foundWhileLoading.empty());
    EXPECT_NE(ContactsDatabase::FindByNumber(u"0301"), nullptr);
}
