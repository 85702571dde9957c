/*
 * Checks that changes made by devicectl in another process arrive in the program's map of contacts
 * and at its listeners. A command changes the store or the SIM, a ContactsDbNotifier started on
 * the test's window reports it, and pumping messages lets the report update ContactsDatabase and
 * call LinkHearing. Reports take effect once the loading has made the contacts ready, so the tests
 * call InitThreadProc directly, on their own thread, at the point where they need it.
 */
#include "StoreLinkTest.h"

#include "data/ContactsDatabase.h"
#include "data/ContactsDbNotifier.h"
#include "data/ContactsListener.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Being a ContactsListener, it is registered from construction to destruction, so the place where
// a test declares it decides what it hears. Names are stored as text, which outlasts a deleted
// record.
class LinkHearing : public ContactsListener {
public:
    void OnContactAdded(ContactRecord& contact) override { heard.push_back("added " + Name(contact)); }
    void OnContactChanged(ContactRecord& contact) override { heard.push_back("changed " + Name(contact)); }
    void OnContactDeleted(ContactRecord& contact) override { heard.push_back("deleted " + Name(contact)); }

    std::vector<std::string> heard;

private:
    static std::string Name(const ContactRecord& contact)
    {
        return platform::ToUtf8(contact.lastName.view());
    }
};

// The program knows a contact by the item id that devicectl prints.
int32_t ContactId(const std::string& printed)
{
    // Ids of store contacts are negative: "80000010" is too large for a signed 32-bit number, so
    // it is parsed as unsigned and the cast gives -2147483632.
    return int32_t(std::stoul(printed, nullptr, 16));
}

} // namespace

// The program's contacts while devicectl, another process of the device,
// changes the store.
class ContactsLinkTest : public StoreLinkTest {
protected:
    void SetUp() override
    {
        StoreLinkTest::SetUp();
        notifier_.Start(window_);
        ASSERT_NE(notifier_.database(), INVALID_HANDLE_VALUE);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, while the base fixture still stands.
        notifier_.Close();
        StoreLinkTest::TearDown();
    }

    std::string Contact(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command = {"contact"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return Run(command);
    }

    ContactsDbNotifier notifier_;
};

TEST_F(ContactsLinkTest, DevicectlsChangesReachTheMapAndTheListenersOnceTheContactsAreReady)
{
    LinkHearing listener;
    const int32_t early = ContactId(Contact({"add", "last=Early"}));
    // The counts given to AwaitReports run on from the start of the test, so the four contact
    // commands wait for 1, 2, 3 and 4.
    ASSERT_TRUE(AwaitReports(1));
    EXPECT_THAT(ContactsDatabase::Contacts(), IsEmpty()) << "dropped before the ready flag";

    // A store with a category spares the loading its temporary contact,
    // whose reports would be counted with devicectl's.
    EXPECT_EQ(Devicectl({"category", "add", "Golf"}).first, 0);
    // Early reaches the map through this loading and not through its report, so it is missing from
    // what the listener heard.
    ContactsDatabase::InitThreadProc(nullptr);
    EXPECT_TRUE(ContactsDatabase::Contacts().contains(early));

    const std::string printed = Contact({"add", "first=Ada", "last=Byron", "mobile=+44 20 7946 0001"});
    const int32_t id = ContactId(printed);
    ASSERT_TRUE(AwaitReports(2));
    ASSERT_TRUE(ContactsDatabase::Contacts().contains(id));
    // The set command must update this record in place, as the reference is read again after it.
    // It is not used after the deletion.
    const ContactRecord& contact = *ContactsDatabase::Contacts().at(id);
    EXPECT_EQ(contact.firstName.view(), u"Ada");
    EXPECT_EQ(ContactsDatabase::FindByNumber(u"02079460001"), &contact);

    Contact({"set", printed, "last=Lovelace"});
    ASSERT_TRUE(AwaitReports(3));
    EXPECT_EQ(contact.lastName.view(), u"Lovelace");
    EXPECT_EQ(contact.firstName.view(), u"Ada");

    Contact({"del", printed});
    ASSERT_TRUE(AwaitReports(4));
    EXPECT_FALSE(ContactsDatabase::Contacts().contains(id));
    EXPECT_TRUE(ContactsDatabase::Contacts().contains(early));

    EXPECT_THAT(listener.heard, ElementsAre("added Byron", "changed Lovelace", "deleted Lovelace"));
}

TEST_F(ContactsLinkTest, DevicectlsSimChangesReachTheMapOnTheUserInterfaceThread)
{
    ContactsDbNotifier& simNotifier = ContactsDbNotifier::Global();
    simNotifier.Start(window_);
    EXPECT_EQ(Devicectl({"sim", "add", "1", "Anna", "0301"}).first, 0);
    ContactsDatabase::InitThreadProc(nullptr);
    ContactsDatabase::ReadSimPhoneBook(nullptr);
    ContactsDatabase::StartSimWatch();
    // Created after the SIM has been read, so Anna's first entry is not heard.
    LinkHearing listener;

    EXPECT_EQ(Devicectl({"sim", "add", "4", "Bert", "+49 30 4"}).first, 0);
    // The number of the SIM entry is also the contact's id: entry 4 becomes contact 4.
    ASSERT_TRUE(PumpMessagesUntil([] { return ContactsDatabase::Contacts().contains(4); }));
    EXPECT_EQ(ContactsDatabase::FindByNumber(u"+49304"), ContactsDatabase::Contacts().at(4).get());
    EXPECT_EQ(Devicectl({"sim", "set", "1", "Anna Berg", "0302"}).first, 0);
    ASSERT_TRUE(PumpMessagesUntil(
        [] { return ContactsDatabase::Contacts().at(1)->lastName.view() == u"Anna Berg"; }));
    EXPECT_EQ(Devicectl({"sim", "del", "4"}).first, 0);
    ASSERT_TRUE(PumpMessagesUntil([] { return !ContactsDatabase::Contacts().contains(4); }));

    EXPECT_THAT(listener.heard, ElementsAre("added Bert", "changed Anna Berg", "deleted Bert"));
    simNotifier.AdoptSimSession(0);
    simNotifier.Close();
}

TEST_F(ContactsLinkTest, OnAStoreThatStartedEmptyDevicectlsNewContactsReachTheMap)
{
    // An empty store: the loading makes its temporary contacts and removes
    // them again before the contacts are ready.
    ContactsDatabase::InitThreadProc(nullptr);
    ASSERT_TRUE(ContactsDatabase::IsReady());
    ASSERT_THAT(ContactsDatabase::Contacts(), IsEmpty());
    LinkHearing listener;

    const int32_t first = ContactId(Contact({"add", "first=Ada", "last=Byron"}));
    const int32_t second = ContactId(Contact({"add", "first=Alan", "last=Turing"}));
    // Waits for the contacts themselves and not for a number of reports, as the temporary contacts
    // of the loading cause reports too.
    ASSERT_TRUE(PumpMessagesUntil([&] {
        return ContactsDatabase::Contacts().contains(first) && ContactsDatabase::Contacts().contains(second);
    }));
    EXPECT_THAT(listener.heard, ElementsAre("added Byron", "added Turing"));
}
