/*
 * Runs a long random series of typing, contact changes and setting changes on the dial pad's match
 * list and compares the list after each step with a simple reference walk over the contacts. The
 * generator fills the contact map before Load, and later changes go to the map first and then to
 * the listeners, as the list learns of them from there. Sections, rows, match count, hint and
 * selection must all agree with the reference. The reference borrows the list's own name order, so
 * that order is checked separately at the end.
 */
#include "screens/phone/dialpad/DialMatchTest.h"

#include "ContactGenerator.h"
#include "DialMatchReference.h"
#include "app/SettingsFlags.h"

#include "platform/locale/locale.h"

#include <random>

namespace mainpages {
namespace {

// Store contacts get the ids -1 to -1800 and SIM contacts 1 to 200, so the sign tells the two
// apart.
constexpr int kStoreContacts = 1800;
constexpr int kSimContacts = 200;
constexpr int kSteps = 350;

using DialMatchListRandomTest = DialMatchTest;

// Typed keys, deletions and pastes, with contacts coming, changing and going
// and the settings changing between them: after every step the list is the
// one the plain walk over every contact gives.
TEST_F(DialMatchListRandomTest, EveryStepListsWhatThePlainWalkFinds)
{
    // A fixed seed makes each run take the same steps, so a failure comes back at the step it
    // names. The test draws from the generator's own random source, and an extra draw anywhere
    // changes what follows.
    Reference::ContactGenerator generator(20261213);
    std::mt19937& random = generator.random();
    for (int n = 1; n <= kStoreContacts; ++n)
        ContactsDatabase::AddToMap(generator.Contact(-n));
    for (int n = 1; n <= kSimContacts; ++n)
        ContactsDatabase::AddToMap(generator.Contact(n));
    Load();
    // Continues below the last store id and counts down, so an added contact does not take the id
    // of a deleted one.
    int32_t nextId = -kStoreContacts - 1;
    const auto anyContact = [&]() -> ContactRecord& {
        auto at = ContactsDatabase::Contacts().begin();
        // The remainder needs a map that is not empty. It starts with 2000 contacts, and 350 steps
        // cannot delete that many.
        std::advance(at, random() % ContactsDatabase::Contacts().size());
        return *at->second;
    };
    const std::vector<SearchField> defaults = AppSettings::Instance().GetT9SearchFields();
    // The digits 2 to 9 stand here several times, so keys with letters come up more often than 0,
    // 1, * and #.
    const std::u16string_view keys = u"2223334445556667777888999901*#";

    for (int step = 0; step < kSteps; ++step) {
        std::u16string number = dialPad().number();
        std::string what;
        // Out of twelve draws five type a key, two delete, and pasting, adding, changing, removing
        // and new settings get one each.
        switch (random() % 12) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            what = "a key";
            dialPad().SetNumber(number + keys[random() % keys.size()]);
            break;
        case 5:
        case 6:
            what = "a deletion";
            // A deletion in an empty field leaves it empty and still counts as a step.
            dialPad().SetNumber(number.substr(0, number.empty() ? 0 : number.size() - 1));
            break;
        case 7:
            what = "a paste";
            dialPad().SetNumber(number + generator.Typed(1 + random() % 3));
            break;
        case 8: {
            what = "a contact added";
            ContactRecord* added = ContactsDatabase::AddToMap(generator.Contact(nextId--));
            ContactsListener::NotifyAdded(*added);
            break;
        }
        case 9: {
            what = "a contact changed";
            ContactRecord& contact = anyContact();
            // A fresh contact with the same id lends its names and mobile number. The record
            // itself stays in place, since the list refers to contacts by pointer.
            const std::unique_ptr<ContactRecord> other = generator.Contact(contact.id);
            contact.firstName = other->firstName;
            contact.lastName = other->lastName;
            contact.fileAs = other->fileAs;
            contact.mobilePhone = other->mobilePhone;
            contact.changeFlags = kContactNameChanged | kContactPhonesChanged;
            ContactsListener::NotifyChanged(contact, contact.changeFlags);
            break;
        }
        case 10: {
            what = "a contact deleted";
            // Holds the record after it has left the map, so it is still alive while the listeners
            // take it out of their own lists.
            const std::unique_ptr<ContactRecord> gone = ContactsDatabase::RemoveFromMap(anyContact().id);
            ContactsListener::NotifyDeleted(*gone);
            break;
        }
        default: {
            what = "the settings changed";
            AppSettings& settings = AppSettings::Instance();
            settings.SetFlag(SettingsFlag::SimContacts, random() % 2 == 0);
            if (random() % 2)
                SetFields({1, 2, 4, 8, 16, 32});
            else
                settings.SetT9SearchFields(defaults);
            // The list follows the settings at its next rebuild.
            dialPad().SetNumber(number);
            break;
        }
        }
        SCOPED_TRACE(testing::Message() << "step " << step << ", " << what << ", typed "
                                        << platform::ToUtf8(dialPad().number()));

        const std::vector<ContactRecord*> byName(List().contactsByName().begin(),
                                                 List().contactsByName().end());
        const Reference::DialList expected =
            Reference::LayOutDialList(byName, dialPad().number(), AppSettings::Instance().GetT9SearchFields(),
                                      AppSettings::Instance().GetFlag(SettingsFlag::SimContacts));
        // A header is an item with a section but a null contact, so headers and rows are compared
        // in one go.
        std::vector<std::pair<int, ContactRecord*>> items;
        for (int i = 0; i < List().itemCount(); ++i)
            items.emplace_back(List().SectionOf(i), List().ContactOf(i));
        ASSERT_EQ(items, expected.items);
        ASSERT_EQ(List().matchCount(), expected.matchCount);
        ASSERT_EQ(dialPad().hint(), expected.hint);
        // Item 0 is the first header, so the selection falls on 1, or on -1 when nothing is
        // listed.
        ASSERT_EQ(List().selectedIndex(), expected.items.empty() ? -1 : 1);
    }

    // The walk's order is the names' order, of exactly the map's contacts.
    const std::vector<ContactRecord*> byName(List().contactsByName().begin(), List().contactsByName().end());
    ASSERT_EQ(byName.size(), ContactsDatabase::Contacts().size());
    for (size_t i = 1; i < byName.size(); ++i) {
        const std::u16string_view before = byName[i - 1]->searchKeys[kNameKey];
        const std::u16string_view after = byName[i]->searchKeys[kNameKey];
        if (before.empty() || after.empty())
            continue;
        // Asks that no name comes after its successor, not that it comes before it, since two
        // contacts may have equal names.
        EXPECT_NE(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, before.data(), int(before.size()),
                                 after.data(), int(after.size())),
                  CSTR_GREATER_THAN)
            << platform::ToUtf8(before) << " before " << platform::ToUtf8(after);
    }
}

} // namespace
} // namespace mainpages
