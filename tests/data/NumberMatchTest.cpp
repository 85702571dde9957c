#include "DataTest.h"

#include <map>
#include <memory>
#include <vector>

namespace {

// Numbers by phone index.
using Phones = std::map<int, std::u16string>;

std::unique_ptr<ContactRecord> MakeContact(int32_t id, const Phones& phones, int defaultPhone = kNoPhoneIndex)
{
    auto record = std::make_unique<ContactRecord>();
    record->id = id;
    for (const auto& [index, number] : phones)
        record->SetPhone(index, number);
    record->defaultPhoneIndex = defaultPhone;
    return record;
}

} // namespace

using NumberMatchTest = DataTest;

TEST_F(NumberMatchTest, ScoreContactFindsThePhoneByItsTrailingCharacters)
{
    const struct {
        const char* name;
        Phones phones;
        std::u16string caller;
        DWORD matchLength = PhoneNumber::kDefaultMatchLength;
        int expectedIndex;
        int32_t expectedScore;
    } cases[] = {
        {.name = "national caller, number stored in international form",
         .phones = {{0, u"+15551234567"}},
         .caller = u"5551234567",
         .expectedIndex = 0,
         .expectedScore = 10},
        {.name = "four equal trailing digits are too few",
         .phones = {{0, u"+15551234567"}},
         .caller = u"5559994567",
         .expectedIndex = kNoPhoneIndex,
         .expectedScore = 6},
        {.name = "a short number matches exactly",
         .phones = {{3, u"1234"}},
         .caller = u"1234",
         .expectedIndex = 3,
         .expectedScore = 5},
        {.name = "a short number does not match partially",
         .phones = {{3, u"01234"}},
         .caller = u"1234",
         .expectedIndex = kNoPhoneIndex,
         .expectedScore = 6},
        {.name = "two international numbers differing in the country code",
         .phones = {{1, u"+331234567890"}},
         .caller = u"+441234567890",
         .expectedIndex = kNoPhoneIndex,
         .expectedScore = 6},
        {.name = "international caller, number stored with a trunk prefix",
         .phones = {{1, u"01234567890"}},
         .caller = u"+441234567890",
         .expectedIndex = 1,
         .expectedScore = 10},
        {.name = "a shorter match length lets a short number match partially",
         .phones = {{3, u"01234"}},
         .caller = u"1234",
         .matchLength = 4,
         .expectedIndex = 3,
         .expectedScore = 4},
        {.name = "a tie goes to the phone scanned later: car after mobile",
         .phones = {{0, u"5551234567"}, {5, u"4441234567"}},
         .caller = u"1234567",
         .expectedIndex = 5,
         .expectedScore = 7},
        {.name = "a tie goes to the phone scanned later: tenth last",
         .phones = {{9, u"5551234567"}, {6, u"4441234567"}, {0, u"3331234567"}},
         .caller = u"1234567",
         .expectedIndex = 9,
         .expectedScore = 7},
        {.name = "an equal number beats a longer partial match scanned later",
         .phones = {{0, u"1234567"}, {5, u"991234567"}},
         .caller = u"1234567",
         .expectedIndex = 0,
         .expectedScore = 8},
        {.name = "an equal number scanned later beats a partial match",
         .phones = {{0, u"991234567"}, {1, u"1234567"}},
         .caller = u"1234567",
         .expectedIndex = 1,
         .expectedScore = 8},
        {.name = "the better partial match wins over a later weaker one",
         .phones = {{0, u"0123456789"}, {5, u"9993456789"}},
         .caller = u"55123456789",
         .expectedIndex = 0,
         .expectedScore = 9},
        {.name = "no phones",
         .phones = {},
         .caller = u"1234567",
         .expectedIndex = kNoPhoneIndex,
         .expectedScore = 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhoneNumber::SetMatchLength(c.matchLength);
        const std::unique_ptr<ContactRecord> contact = MakeContact(-1, c.phones);
        int32_t score = int32_t(0xdeadbeef);
        EXPECT_EQ(PhoneNumber::ScoreContact(*contact, c.caller, score), c.expectedIndex);
        EXPECT_EQ(score, c.expectedScore);
    }
}

TEST_F(NumberMatchTest, MatchContactTakesANumberWithSeparators)
{
    const std::unique_ptr<ContactRecord> contact = MakeContact(-1, {{0, u"+79161234567"}, {3, u"5550000"}});
    EXPECT_EQ(PhoneNumber::MatchContact(*contact, u"+7 (916) 123-45-67"), 0);
    EXPECT_EQ(PhoneNumber::MatchContact(*contact, u"555-00-00"), 3);
    EXPECT_EQ(PhoneNumber::MatchContact(*contact, u"8 (916) 765-43-21"), kNoPhoneIndex);
}

TEST_F(NumberMatchTest, FindByNumberPicksTheBestContactOfTheMap)
{
    struct Contact {
        int32_t id;
        Phones phones;
        int defaultPhone = kNoPhoneIndex;
    };
    const struct {
        const char* name;
        std::vector<Contact> contacts;
        std::u16string number;
        int32_t expectedId;
    } cases[] = {
        {.name = "of two equal store contacts the later wins",
         .contacts = {{.id = -20, .phones = {{0, u"5551234"}}}, {.id = -10, .phones = {{1, u"5551234"}}}},
         .number = u"555-1234",
         .expectedId = -10},
        {.name = "the higher score wins whatever the order",
         .contacts = {{.id = -20, .phones = {{0, u"5551234"}}}, {.id = -10, .phones = {{0, u"995551234"}}}},
         .number = u"5551234",
         .expectedId = -20},
        {.name = "after a match on the default phone an equal score does not replace it",
         .contacts = {{.id = -30, .phones = {{0, u"881234567"}}, .defaultPhone = 0},
                      {.id = -20, .phones = {{0, u"991234567"}}},
                      {.id = -10, .phones = {{0, u"771234567"}}, .defaultPhone = 0}},
         .number = u"001234567",
         .expectedId = -30},
        {.name = "after a match on the default phone a higher score still replaces it",
         .contacts = {{.id = -30, .phones = {{0, u"881234567"}}, .defaultPhone = 0},
                      {.id = -20, .phones = {{3, u"001234567"}}}},
         .number = u"001234567",
         .expectedId = -20},
        {.name = "a match on another phone than the default does not hold the best",
         .contacts = {{.id = -30, .phones = {{0, u"881234567"}, {3, u"5550000"}}, .defaultPhone = 3},
                      {.id = -20, .phones = {{0, u"991234567"}}}},
         .number = u"001234567",
         .expectedId = -20},
        {.name = "a store contact matching partially beats a SIM contact matching exactly",
         .contacts = {{.id = -10, .phones = {{0, u"991234567"}}}, {.id = 1, .phones = {{0, u"001234567"}}}},
         .number = u"001234567",
         .expectedId = -10},
        {.name = "without a store match the first SIM contact that matches stays",
         .contacts = {{.id = -10, .phones = {{0, u"5550000"}}},
                      {.id = 1, .phones = {{0, u"991234567"}}},
                      {.id = 2, .phones = {{0, u"001234567"}}}},
         .number = u"001234567",
         .expectedId = 1},
        {.name = "a store contact with id 0 comes before the SIM",
         .contacts = {{.id = 0, .phones = {{0, u"991234567"}}}, {.id = 1, .phones = {{0, u"001234567"}}}},
         .number = u"001234567",
         .expectedId = 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContactsDatabase::Reset();
        for (const Contact& contact : c.contacts)
            ASSERT_NE(
                ContactsDatabase::AddToMap(MakeContact(contact.id, contact.phones, contact.defaultPhone)),
                nullptr);
        const ContactRecord* found = ContactsDatabase::FindByNumber(c.number);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->id, c.expectedId);
    }
}

TEST_F(NumberMatchTest, FindByNumberWithoutADialableCharacterOrAMatchGivesNull)
{
    ContactsDatabase::AddToMap(MakeContact(-10, {{0, u"5551234"}}));
    ContactsDatabase::AddToMap(MakeContact(1, {{0, u"5551234"}}));
    for (const std::u16string number : {u"", u"(n/a)", u"- -", u"5559999", u"1234"}) {
        SCOPED_TRACE(platform::ToUtf8(number));
        EXPECT_EQ(ContactsDatabase::FindByNumber(number), nullptr);
    }
}
