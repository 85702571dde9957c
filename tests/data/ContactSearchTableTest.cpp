// The searches over every contact read a table made for speed; the plain
// forms of the same searches, run over randomized address books, must find
// exactly the same, before and after the book changes.
#include "DataTest.h"

#include "ContactGenerator.h"
#include "ContactSearchReference.h"

#include "data/ContactSearchTable.h"

#include <filesystem>
#include <tuple>
#include <vector>

namespace {

using ContactsDatabase::KeyFound;
using ContactsDatabase::KeySearch;
using PhoneNumber::SearchMode;
using PhoneNumber::TypedAs;

// What a search found, with the contact by its id.
using Found = std::tuple<int32_t, size_t, DWORD, DWORD, std::u16string>;

// The fields the dial pad searches by default, and every other one.
constexpr KeySearch kAllFields[] = {
    {kNameKey, SearchMode::WordStart},    {kPhonesKey, SearchMode::Number},
    {kCompanyKey, SearchMode::WordStart}, {kInternetKey, SearchMode::Anywhere},
    {kAddressKey, SearchMode::Anywhere},  {kNotesKey, SearchMode::Anywhere},
    {kSpareKey, SearchMode::Anywhere},
};

template <typename Search>
std::vector<Found> Collect(Search search, std::u16string_view typed, TypedAs typedAs)
{
    std::vector<Found> found;
    search(typed, std::span<const KeySearch>(kAllFields), typedAs, [&](const KeyFound& match) {
        found.emplace_back(match.contact.id, match.field, match.start, match.end,
                           std::u16string(match.matched));
    });
    return found;
}

class ContactSearchTableTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        const std::u16string path = u"\\Program Files\\Tolvar\\lang\\1033.lng";
        std::filesystem::create_directories(Host(path).parent_path());
        std::filesystem::copy_file(TOLVAR_DEVICE_FILES "/Program Files/Tolvar/lang/1033.lng", Host(path));
        ASSERT_TRUE(LoadLanguageFile(path));
        PhoneNumber::LoadKeyLetters();
        PhoneNumber::SetPatterns(
            {u"+1 xxx xxx xxx", u"+3x xxx xxx xxx", u"+4x xxx xxx xxx", u"+7 (xxx) xxx-xxxx"});
    }

    // Store contacts below zero, SIM entries above, as the map orders them.
    // The store's ids are even, so that odd ones can be added between them.
    void Fill(size_t storeContacts, size_t simContacts)
    {
        for (size_t n = 1; n <= storeContacts; ++n)
            ContactsDatabase::AddToMap(generator_.Contact(-2 * int32_t(n)));
        for (size_t n = 1; n <= simContacts; ++n)
            ContactsDatabase::AddToMap(generator_.Contact(int32_t(n)));
    }

    const ContactRecord& AnyContact()
    {
        const auto& contacts = ContactsDatabase::Contacts();
        auto at = contacts.begin();
        std::advance(at, generator_.random()() % contacts.size());
        return *at->second;
    }

    // Some digit strings of every length a dial pad sees, some callers of
    // the book's contacts and some nobody has; each must give the same from
    // both forms.
    void ExpectBothFormsAgree(size_t rounds)
    {
        for (size_t round = 0; round < rounds; ++round) {
            const std::u16string typed = generator_.Typed(1 + round % 6);
            SCOPED_TRACE(platform::ToUtf8(typed));
            EXPECT_EQ(Collect(ContactsDatabase::SearchByKeys, typed, TypedAs::Keys),
                      Collect(Reference::SearchByKeys, typed, TypedAs::Keys));
            if (round % 4 != 0)
                continue;
            const std::u16string letters = round % 8 ? u"ø" : u"an";
            EXPECT_EQ(Collect(ContactsDatabase::SearchByKeys, letters, TypedAs::Letters),
                      Collect(Reference::SearchByKeys, letters, TypedAs::Letters));
        }
        for (size_t round = 0; round < rounds; ++round) {
            const std::u16string caller =
                round % 3 == 0 ? generator_.Number(true) : generator_.CallerFor(AnyContact());
            SCOPED_TRACE(platform::ToUtf8(caller));
            EXPECT_EQ(ContactsDatabase::FindByNumber(caller), Reference::FindByNumber(caller));
        }
    }

    Reference::ContactGenerator generator_{20261212};
};

TEST_F(ContactSearchTableTest, SearchesFindWhatThePlainFormsFindAtEveryMatchLength)
{
    Fill(2000, 200);
    for (const DWORD matchLength : {0u, 3u, 4u, 6u, 15u}) {
        SCOPED_TRACE(matchLength);
        PhoneNumber::SetMatchLength(matchLength);
        ExpectBothFormsAgree(24);
    }
}

TEST_F(ContactSearchTableTest, SearchesFollowAddsChangesAndRemovals)
{
    Fill(1000, 100);
    for (int step = 0; step < 32; ++step) {
        std::mt19937& random = generator_.random();
        // The contacts round the one changed must still be found by each of
        // their numbers: they are the ones a change could have shifted.
        int32_t changed = AnyContact().id;
        switch (random() % 4) {
        case 0:
            if (changed < 0 && !ContactsDatabase::Contacts().contains(--changed))
                ContactsDatabase::AddToMap(generator_.Contact(changed));
            break;
        case 1:
            ContactsDatabase::RemoveFromMap(changed);
            break;
        case 2: {
            // A change as the notifications bring it: the texts, then the keys.
            auto& contact = const_cast<ContactRecord&>(*ContactsDatabase::Contacts().at(changed));
            contact.SetPhone(int(random() % kPhoneIndexCount), generator_.Number(false));
            contact.company = u"Ærø Ølbryggeri";
            contact.RebuildSearchKeys();
            break;
        }
        default: {
            // A contact given another's texts and keys wholesale.
            const ContactRecord& source = AnyContact();
            auto& target = const_cast<ContactRecord&>(*ContactsDatabase::Contacts().at(changed));
            target.firstName = source.firstName;
            target.lastName = source.lastName;
            target.mobilePhone = source.mobilePhone;
            target.CopySearchKeys(source);
            break;
        }
        }
        const auto& contacts = ContactsDatabase::Contacts();
        for (auto near = contacts.lower_bound(changed - 4); near != contacts.upper_bound(changed + 4);
             ++near) {
            for (const PhoneIndexField& phone : kPhoneIndexFields) {
                const std::u16string number((*near->second).*phone.field);
                if (!number.empty()) {
                    EXPECT_EQ(ContactsDatabase::FindByNumber(number), Reference::FindByNumber(number))
                        << platform::ToUtf8(number);
                }
            }
        }
        ExpectBothFormsAgree(3);
    }
    // Keys that carry other letters, taken as a first load takes them:
    // without the contacts' keys being rebuilt.
    KeyLetters::Program() = KeyLetters();
    KeyLetters::Program().Assign(kLatinKeyLetters);
    ExpectBothFormsAgree(6);

    ContactsDatabase::Reset();
    EXPECT_EQ(ContactsDatabase::FindByNumber(u"+79161234567"), nullptr);
    EXPECT_TRUE(Collect(ContactsDatabase::SearchByKeys, u"2", TypedAs::Keys).empty());
}

// One typed key or digit is told from the masks and the numbers' leading
// digits alone: that answer must be the search's, under the match length the
// table was laid out with, under any other, and for contacts spliced in.
TEST_F(ContactSearchTableTest, OneTypedCharacterIsAnsweredAsTheSearchAnswersIt)
{
    PhoneNumber::SetMatchLength(4);
    Fill(300, 30);
    // Laid out first, so that the changes below are spliced in.
    ContactsDatabase::SearchTable();
    ContactsDatabase::AddToMap(generator_.Contact(-1));
    auto& changed = const_cast<ContactRecord&>(*ContactsDatabase::Contacts().at(-2));
    changed.SetPhone(0, u"+44 (20) 7946-0958,,2#");
    changed.SetPhone(1, u"5");
    changed.RebuildSearchKeys();
    const ContactSearchTable& table = ContactsDatabase::SearchTable();
    for (const DWORD matchLength : {4u, 0u, 1u, 9u}) {
        PhoneNumber::SetMatchLength(matchLength);
        for (const char16_t unit : std::u16string_view(u"0123456789+*#pPwW,j")) {
            const std::u16string typed(1, unit);
            for (const KeySearch& field : kAllFields) {
                const KeyNeeds needs(field.mode, TypedAs::Keys, typed);
                for (size_t row = 0; row < table.size(); ++row) {
                    ASSERT_EQ(
                        table.Matches(row, field.key, needs, TypedAs::Keys, typed, matchLength),
                        table.FindInRow(row, field.key, needs, TypedAs::Keys, typed, matchLength).has_value())
                        << "match length " << matchLength << ", typed " << platform::ToUtf8(typed) << ", key "
                        << field.key << ", contact " << table.contact(row).id;
                }
            }
        }
    }
}

TEST_F(ContactSearchTableTest, NamesWithAccentedLettersAreFoundByTheirKeys)
{
    struct Case {
        const char16_t* first;
        const char16_t* last;
        const char16_t* typed;
    };
    const Case cases[] = {
        {u"Tomasz", u"Łęcki", u"53254"},
        {u"Bjørn", u"Jørgensen", u"567436736"},
        {u"José", u"Núñez", u"68639"},
        {u"Şükrü", u"Öztürk", u"785"},
    };
    int32_t id = -1;
    for (const Case& c : cases) {
        auto contact = std::make_unique<ContactRecord>();
        contact->id = id--;
        contact->firstName = c.first;
        contact->lastName = c.last;
        contact->fileAs = std::u16string(c.last) + u", " + c.first;
        ContactsDatabase::AddToMap(std::move(contact));
    }
    const KeySearch byName[] = {{kNameKey, SearchMode::WordStart}};
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.last));
        std::vector<std::u16string> names;
        ContactsDatabase::SearchByKeys(c.typed, byName, TypedAs::Keys,
                                       [&](const KeyFound& found) { names.emplace_back(found.matched); });
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].size(), std::u16string_view(c.typed).size());
    }
}

} // namespace
