/*
 * Changes contacts in a test store and checks how ContactsDbNotifier carries the changes into the
 * contact map and to the listeners. The store posts a report to the test's window, Pump dispatches
 * it, and the window procedure hands it to DbChangeListener::DispatchAll, where the notifier
 * updates the map and calls the listeners. Reports that come before the database is ready are
 * dropped, so a test that wants a change applied calls Load or SetReady first. SetUp renews
 * g_arrived and the window in g_testRequest, which the window procedure uses.
 */
#include "ContactsStoreTest.h"

#include "data/ContactsDbNotifier.h"
#include "data/ContactsListener.h"
#include "platform/com/ComPtr.h"
#include "platform/files/files.h"
#include "platform/kernel/handles.h"
#include "platform/pim/pim.h"
#include "platform/windows.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// What a listener heard, with the contact's id and changeFlags as they were
// then.
struct HeardNotice {
    std::string what;
    int32_t id = 0;
    // Copied at the time of the notice, because a flag such as kContactPhonesChanged is gone from
    // the record once the listeners have run.
    DWORD changeFlags = 0;
    bool operator==(const HeardNotice&) const = default;
};

// Declaring one is enough to hear, as no test registers it. The place of the declaration decides
// which notices are recorded, so a test can leave out what happens during Load by declaring it
// afterwards.
class NotifierHearing : public ContactsListener {
public:
    void OnContactsReloaded() override { heard.push_back({"reloaded"}); }
    void OnContactsSaved() override { heard.push_back({"saved"}); }
    void OnContactAdded(ContactRecord& contact) override { Write("added", contact); }
    void OnContactChanged(ContactRecord& contact) override { Write("changed", contact); }
    void OnContactDeleted(ContactRecord& contact) override { Write("deleted", contact); }

    std::vector<HeardNotice> heard;

private:
    void Write(const char* what, const ContactRecord& contact)
    {
        heard.push_back({what, contact.id, contact.changeFlags});
    }
};

// Reports that reached the test's window after the listeners had seen them,
// and whether they were still to be freed then.
struct Arrived {
    CEOID parent;
    bool stillOwned;
};
std::vector<Arrived> g_arrived;
// The request the test's own watch of a database was opened with.
CENOTIFYREQUEST g_testRequest{.dwSize = CENOTIFYREQUEST_SIZE, .dwFlags = CEDB_EXNOTIFICATION};

// Hands every report to the store's listeners, as the main window does.
LRESULT NotifierWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_DBNOTIFICATION)
        return DefWindowProcW(window, message, wParam, lParam);
    auto* report = reinterpret_cast<CENOTIFICATION*>(lParam);
    // Read before the dispatch, because the notifier may free the report and oidParent could not
    // be read afterwards.
    const CEOID parent = report->oidParent;
    DbChangeListener::DispatchAll(report);
    // A report the contacts notifier freed is no block of the heap any more.
    g_arrived.push_back({parent, bool(CeFreeNotification(&g_testRequest, report))});
    return 0;
}

} // namespace

class ContactsNotifierTest : public ContactsStoreTest {
protected:
    void SetUp() override
    {
        ContactsStoreTest::SetUp();
        g_arrived.clear();
        const WNDCLASSW windowClass{.lpfnWndProc = NotifierWindowProcedure, .lpszClassName = u"ContactsMain"};
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        window_ = CreateWindowExW(0, u"ContactsMain", u"", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        ASSERT_NE(window_, 0u);
        g_testRequest.hwnd = window_;
        notifier_.Start(window_);
        ASSERT_NE(notifier_.database(), INVALID_HANDLE_VALUE);
    }
    void TearDown() override
    {
        // The watch ends before its window goes, so that no report is posted to a destroyed
        // window.
        notifier_.Close();
        DestroyWindow(window_);
        ContactsStoreTest::TearDown();
    }

    // Applies every report the store has posted so far.
    void Pump()
    {
        // The peek takes messages for any window of this thread and does not wait: the loop ends
        // as soon as the queue is empty.
        MSG message{};
        while (PeekMessageW(&message, 0, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

    HWND window_ = 0;
    ContactsDbNotifier notifier_;
};

TEST_F(ContactsNotifierTest, TheStoresChangesReachTheMapAndTheListenersOnceReady)
{
    NotifierHearing listener;
    const StoreItem early = AddStoreContact({Text(0x84, u"Early")});
    Pump();
    EXPECT_EQ(Contact(early.id()), nullptr) << "a change made before the ready flag is dropped";
    Load();
    ASSERT_NE(Contact(early.id()), nullptr) << "the loading read it";

    // The checks below show where the properties go: 0x84 becomes lastName and 0x96 becomes
    // mobilePhone, which keeps the dialable characters, so "555 0199" is held as 5550199.
    StoreItem added = AddStoreContact({Text(0x84, u"Added"), Text(0x96, u"555 0199")});
    Pump();
    const ContactRecord* contact = Contact(added.id());
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->storeRecordId, added.record);
    EXPECT_EQ(contact->mobilePhone.view(), u"5550199");
    EXPECT_EQ(ContactsDatabase::FindByNumber(u"555-0199"), contact);

    ChangeStoreContact(added, {Text(0x96, u"555 0123")});
    Pump();
    // The pointer from before the change is still used: a change is applied to the existing
    // record, and lastName, which was not part of it, keeps its value.
    EXPECT_EQ(contact->mobilePhone.view(), u"5550123");
    EXPECT_EQ(contact->lastName.view(), u"Added");
    EXPECT_EQ(contact->changeFlags, kContactOtherChange);
    EXPECT_EQ(ContactsDatabase::FindByNumber(u"555-0123"), contact) << "the search keys follow";

    ASSERT_EQ(store().DeleteItem(added.item), DWORD(ERROR_SUCCESS));
    Pump();
    EXPECT_EQ(Contact(added.id()), nullptr);

    // Early is missing although the listener was there from the start: neither a dropped report
    // nor the loading announces a contact.
    EXPECT_THAT(listener.heard,
                ElementsAre(HeardNotice{"added", added.id(), kContactOtherChange},
                            HeardNotice{"changed", added.id(), kContactOtherChange | kContactPhonesChanged},
                            HeardNotice{"deleted", added.id(), kContactOtherChange}));
}

TEST_F(ContactsNotifierTest, AChangeOfTheCompanyAloneIsMarkedWhileTheListenersRun)
{
    StoreItem item = AddStoreContact({Text(0x84, u"Worker"), Text(0x8A, u"Old Ltd")});
    Load();
    NotifierHearing listener;

    ChangeStoreContact(item, {Text(0x8A, u"New Ltd")});
    Pump();

    // 36 is 32 + 4. The 4 marks this change while the listeners run and is taken off afterwards,
    // which leaves the 32 checked below.
    EXPECT_THAT(listener.heard, ElementsAre(HeardNotice{"changed", item.id(), 36}));
    ASSERT_NE(Contact(item.id()), nullptr);
    EXPECT_EQ(Contact(item.id())->changeFlags, 32u);
    EXPECT_EQ(Contact(item.id())->company.view(), u"New Ltd");
}

TEST_F(ContactsNotifierTest, TheProgramsPhotoGoesOnlyWithTheStoresPicture)
{
    struct Case {
        const char* name;
        std::string picture;
        bool kept;
    };
    const Case cases[] = {
        {.name = "picture kept", .picture = "still a picture", .kept = true},
        {.name = "picture removed", .picture = "", .kept = false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        StoreItem item = AddStoreContact({Text(0x84, u"Pictured"), Picture("a picture")});
        Load();
        ContactRecord* contact = ContactsDatabase::Contacts().at(item.id()).get();
        contact->photoFileName = u"OWN.dat";
        WriteHostFile(contact->PhotoPath(), "own photo");
        // Kept as a copy, because photoFileName is cleared in the second case and the old file
        // must still be looked up.
        const std::u16string photo = contact->PhotoPath();

        // The new first name proves that the report was applied, so a photo that is still there
        // was kept and not merely missed.
        ChangeStoreContact(item, {Picture(test.picture), Text(0x82, u"Renamed")});
        Pump();

        EXPECT_EQ(contact->firstName.view(), u"Renamed");
        EXPECT_EQ(FileExists(photo), test.kept);
        EXPECT_EQ(contact->photoFileName.view(), test.kept ? u"OWN.dat" : u"");
    }
}

TEST_F(ContactsNotifierTest, AReportOfAnotherDatabaseIsLeftToItsOwner)
{
    // A store with a category spares the loading its temporary contact,
    // whose reports would mix with the ones looked for.
    CEOID work = 0;
    ASSERT_EQ(store().AddCategory(u"Work", work), DWORD(ERROR_SUCCESS));
    Load();
    const CEOID categories = StoreDatabase(u"categories");
    CEOID database = categories;
    CEGUID volume{};
    ASSERT_TRUE(CeMountDBVolEx(&volume, u"\\pim.vol", nullptr, OPEN_EXISTING));
    // This watch posts to the same window as the notifier's, which SetUp started. The category
    // Work was added before it opened, so the first report it can bring is the one for Golf.
    const HANDLE watched =
        CeOpenDatabaseInSession(0, &volume, &database, nullptr, nullptr, 0, &g_testRequest);
    ASSERT_NE(watched, INVALID_HANDLE_VALUE);

    CEOID category = 0;
    ASSERT_EQ(store().AddCategory(u"Golf", category), DWORD(ERROR_SUCCESS));
    AddStoreContact({Text(0x84, u"Golfer")});
    Pump();

    ASSERT_EQ(g_arrived.size(), 2u);
    EXPECT_EQ(g_arrived[0].parent, categories);
    EXPECT_TRUE(g_arrived[0].stillOwned) << "the contacts notifier neither queued nor freed it";
    EXPECT_EQ(g_arrived[1].parent, ContactsDatabase::ContactsDatabaseId());
    EXPECT_FALSE(g_arrived[1].stillOwned);
    EXPECT_EQ(ContactsDatabase::Contacts().size(), 1u);
    CloseHandle(watched);
    CeUnmountDBVol(&volume);
}

TEST_F(ContactsNotifierTest, ChangesOfContactsTheMapDoesNotKnowChangeNothing)
{
    StoreItem unknown = AddStoreContact({Text(0x84, u"Unknown")});
    const StoreItem known = AddStoreContact({Text(0x84, u"Known")});
    // Dropped while the program was not ready, so the map never held it.
    Pump();
    // Set by hand instead of calling Load, which would read both contacts from the store into the
    // map.
    ContactsDatabase::SetReady(true);
    ContactsDatabase::AddToMap([&] {
        auto record = std::make_unique<ContactRecord>();
        record->id = known.id();
        record->storeRecordId = known.record;
        record->lastName = u"Known";
        return record;
    }());
    NotifierHearing listener;

    ChangeStoreContact(unknown, {Text(0x84, u"Changed")});
    ASSERT_EQ(store().DeleteItem(unknown.item), DWORD(ERROR_SUCCESS));
    Pump();

    EXPECT_THAT(listener.heard, IsEmpty());
    ASSERT_EQ(ContactsDatabase::Contacts().size(), 1u);
    EXPECT_EQ(Contact(known.id())->lastName.view(), u"Known");
}

TEST_F(ContactsNotifierTest, AnItemTheProgramCreatedTakesTheStoresRecordIdWhenItsCreationIsAnnounced)
{
    Load();
    NotifierHearing listener;
    platform::ComPtr<IDispatch> made;
    ASSERT_EQ(Poom::Application()->CreateItem(olContactItem, made.Out()), S_OK);
    platform::ComPtr<IItem> item;
    ASSERT_EQ(made->QueryInterface(IID_IItem, item.OutVoid()), S_OK);
    // Saving makes the store post its report, which waits in the queue until Pump, so the contact
    // below gets into the map first.
    ASSERT_EQ(item->Save(), S_OK);
    LONG id = 0;
    ASSERT_EQ(item->get_Oid(&id), S_OK);
    // The program puts its own contact in the map before the store's report
    // is applied.
    auto own = std::make_unique<ContactRecord>();
    // storeRecordId is left unset; the report finds the record by this id and fills it in.
    own->id = id;
    own->lastName = u"Own";
    ContactRecord* contact = ContactsDatabase::AddToMap(std::move(own));

    Pump();

    DWORD type = 0;
    CEOID record = 0;
    ASSERT_EQ(store().FindItem(DWORD(id), type, record), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(contact->storeRecordId, record);
    EXPECT_EQ(contact->lastName.view(), u"Own");
    // An id the map already holds counts as known: the record keeps its own name and no added
    // notice is made.
    EXPECT_THAT(listener.heard, IsEmpty());
}

TEST_F(ContactsNotifierTest, AFailingChangeIsLoggedAndTheNextOnesStillApply)
{
    class ThrowingListener : public ContactsListener {
    public:
        void OnContactAdded(ContactRecord&) override
        {
            // Counted before the throw, so the failed call is in the 2 as well. The thrown int is
            // no std::exception, so a handler for that type alone would miss it.
            if (++added == 1)
                throw 0;
        }
        int added = 0;
    };
    Load();
    ThrowingListener listener;

    const StoreItem first = AddStoreContact({Text(0x84, u"First")});
    const StoreItem second = AddStoreContact({Text(0x84, u"Second")});
    Pump();

    EXPECT_THAT(Log(), HasSubstr("Contacts DB notifier: do"));
    EXPECT_EQ(listener.added, 2);
    EXPECT_NE(Contact(first.id()), nullptr);
    EXPECT_NE(Contact(second.id()), nullptr);
}

TEST_F(ContactsNotifierTest, StartingAgainKeepsTheOpenDatabaseAndCloseEndsTheReports)
{
    const HANDLE open = notifier_.database();
    notifier_.Start(window_);
    EXPECT_EQ(notifier_.database(), open);
    Load();

    // The database is ready after Load, so a contact that stays out of the map below is due to
    // Close. TearDown calls Close again, which a closed notifier has to accept.
    notifier_.Close();
    EXPECT_EQ(notifier_.database(), INVALID_HANDLE_VALUE);
    const StoreItem unheard = AddStoreContact({Text(0x84, u"Unheard")});
    Pump();

    EXPECT_EQ(Contact(unheard.id()), nullptr);
}

TEST_F(ContactsNotifierTest, TheNotifierEndsTheSimSessionItWasGiven)
{
    HSIM sim = 0;
    ASSERT_EQ(SimInitialize(0, nullptr, 0, &sim), S_OK);
    {
        ContactsDbNotifier owner;
        // Ownership passes to the notifier, whose destructor ends the session at the closing
        // brace; the SimDeinitialize below is then refused the handle.
        owner.AdoptSimSession(sim);
    }
    EXPECT_EQ(SimDeinitialize(sim), E_INVALIDARG) << "already ended";
}
