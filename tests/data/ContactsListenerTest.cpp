/*
 * Tests how ContactsListener keeps its registry and passes notifications on. An object enters the
 * registry when it is built and leaves it when destroyed, and the static Notify functions call the
 * slots of those registered, provided the contacts are ready. JournalListener writes the calls
 * down in order with the change flags seen at that moment, so the state during a notification can
 * be told from the state after it.
 */
#include "DataTest.h"

#include "data/ContactsListener.h"

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Overrides nothing, which is enough because the base class has a body for each slot.
class PlainListener : public ContactsListener {};

} // namespace

TEST(ContactsListenerTest, ListenersEnterAndLeaveTheRegistryWithTheirLives)
{
    // Later sizes are compared with this one, so listeners registered elsewhere do not matter.
    const auto before = ContactsListener::Registry().size();
    auto first = std::make_unique<PlainListener>();
    {
        PlainListener second;
        EXPECT_TRUE(ContactsListener::Registry().contains(first.get()));
        EXPECT_TRUE(ContactsListener::Registry().contains(&second));
        EXPECT_EQ(ContactsListener::Registry().size(), before + 2);
    }
    EXPECT_EQ(ContactsListener::Registry().size(), before + 1);
    first.reset();
    EXPECT_EQ(ContactsListener::Registry().size(), before);
}

namespace {

// Writes down every slot called, with the contact's changeFlags then.
class JournalListener : public ContactsListener {
public:
    explicit JournalListener(std::vector<std::string>& journal) : journal_(journal) {}

    void OnContactsReloaded() override { journal_.push_back("reloaded"); }
    void OnContactsSaved() override { journal_.push_back("saved"); }
    void OnContactAdded(ContactRecord& contact) override { Write("added", contact); }
    void OnContactChanged(ContactRecord& contact) override { Write("changed", contact); }
    void OnContactDeleted(ContactRecord& contact) override { Write("deleted", contact); }

    std::function<void()> onChange;

private:
    void Write(const std::string& what, const ContactRecord& contact)
    {
        journal_.push_back(what + " " + std::to_string(contact.changeFlags));
        // Runs after additions, changes and deletions alike, with the entry already written; an
        // empty function is skipped.
        if (onChange)
            onChange();
    }

    std::vector<std::string>& journal_;
};

void NotifyEverything(ContactRecord& contact)
{
    ContactsListener::NotifyReloaded();
    ContactsListener::NotifySaved();
    ContactsListener::NotifyAdded(contact);
    ContactsListener::NotifyChanged(contact, 0);
    ContactsListener::NotifyDeleted(contact);
}

} // namespace

class ContactsNotificationTest : public DataTest {};

TEST_F(ContactsNotificationTest, ListenersHearNothingUntilTheContactsAreReady)
{
    std::vector<std::string> journal;
    JournalListener listener(journal);
    // Loading the language does not yet put the key letters into use. NotifyReloaded does that,
    // and not before the contacts are ready.
    LoadLanguage(KeyLetterRecords(kLatinKeyLetters));
    ContactRecord contact = MakeContact({.last = u"Quiet"});
    contact.id = -4;

    NotifyEverything(contact);
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_FALSE(PhoneNumber::IsKeyLetter(u'a', u'2')) << "the key letters wait for the reload too";
    EXPECT_EQ(ContactsDatabase::LastChangedId(), 0);

    ContactsDatabase::SetReady(true);
    NotifyEverything(contact);
    EXPECT_THAT(journal, ElementsAre("reloaded", "saved", "added 32", "changed 32", "deleted 32"));
    EXPECT_TRUE(PhoneNumber::IsKeyLetter(u'a', u'2'));
    EXPECT_EQ(ContactsDatabase::LastChangedId(), -4);
}

TEST_F(ContactsNotificationTest, AChangeWithAFlagRebuildsTheKeysAndEveryChangeEndsUnmarked)
{
    ContactsDatabase::SetReady(true);
    std::vector<std::string> journal;
    JournalListener listener(journal);
    ContactRecord contact = MakeContact({.fileAs = u"Before"});
    contact.id = -9;
    // Different from the contact's id -9, so the last check would notice if NotifyChanged stored
    // that id.
    ContactsDatabase::SetLastChangedId(-1);
    contact.RebuildSearchKeys();
    const std::u16string stale(contact.searchKeys[kNameKey]);
    contact.fileAs = u"After";
    contact.changeFlags = kContactOtherChange | kContactNameChanged;

    ContactsListener::NotifyChanged(contact, 1);

    // 34 is 32 and 2 together, seen while both flags are still set; the name flag is taken away
    // after the listeners have been called.
    EXPECT_THAT(journal, ElementsAre("changed 34"));
    EXPECT_EQ(contact.changeFlags, kContactOtherChange);
    EXPECT_NE(contact.searchKeys[kNameKey], stale);
    // Searches without the first letter, so it does not matter whether the key keeps the capital.
    EXPECT_NE(contact.searchKeys[kNameKey].find(u"fter"), std::u16string_view::npos);
    EXPECT_EQ(ContactsDatabase::LastChangedId(), -1) << "only a change without a flag names the contact";
}

TEST_F(ContactsNotificationTest, AListenerThatAnotherOneDestroysIsNotCalledAfterwards)
{
    ContactsDatabase::SetReady(true);
    std::vector<std::string> journal;
    // Listeners of one array are called in their order.
    std::optional<JournalListener> listeners[2];
    listeners[0].emplace(journal);
    listeners[1].emplace(journal);
    // The first listener destroys the second in the middle of the notification. The sender must
    // therefore consult the registry again before the next call; going through a plain copy of the
    // pointers would reach a destroyed object.
    listeners[0]->onChange = [&] { listeners[1].reset(); };
    ContactRecord contact;

    ContactsListener::NotifyAdded(contact);

    EXPECT_THAT(journal, ElementsAre("added 32"));
}
