/*
 * Checks the seven search keys that a ContactRecord builds from its fields. RebuildSearchKeys
 * makes them all anew, CopySearchKeys takes them from another record and ClearSearchKeys empties
 * them; the keys do not follow a changed field until the next rebuild. ExpectKeys compares a
 * record with a list in key order, where a missing entry stands for an absent key.
 */
#include "DataTest.h"

#include "app/AppSettings.h"
#include "platform/base/wstring.h"

#include <array>
#include <optional>

namespace {

// What each of the seven keys holds; nullopt for an absent key.
using Keys = std::array<std::optional<std::u16string>, kSearchKeyCount>;

void ExpectKeys(const ContactRecord& record, const Keys& expected)
{
    // An absent key is an empty string in the record, so a nullopt is checked as emptiness. The
    // trace counts the keys from 1, the array from 0.
    for (size_t key = 0; key < kSearchKeyCount; ++key) {
        SCOPED_TRACE("key " + std::to_string(key + 1));
        if (expected[key])
            EXPECT_EQ(record.searchKeys[key], *expected[key]);
        else
            EXPECT_TRUE(record.searchKeys[key].empty()) << platform::ToUtf8(record.searchKeys[key]);
    }
}

// Every text a key is made of, in mixed case.
ContactRecord FullContact()
{
    ContactRecord record;
    record.fileAs = u"Smith, Ånna";
    record.firstName = u"Ånna";
    record.lastName = u"Smith";
    record.company = u"Acme GmbH";
    record.department = u"R&D";
    record.jobTitle = u"Chief";
    // The phones are set out of index order on purpose: the key must list them by index, 0, 3 and
    // 5.
    record.SetPhone(5, u"5551234");
    record.SetPhone(0, u"+79161234567");
    record.SetPhone(3, u"+12345");
    // The fax has a number found nowhere else in the record, so it would stand out if it got into
    // the phone key.
    record.workFax = u"999";
    record.email1 = u"Anna@Acme.example";
    record.email3 = u"A.Smith@Home.example";
    record.webPage = u"WWW.Acme.example";
    record.secondaryText2 = u"ICQ 123";
    record.SetAddress(1, u"Main St 1", u"Springfield", u"", u"12345", u"");
    record.SetAddress(2, u"", u"Shelbyville", u"", u"", u"USA");
    record.SetAddress(3, u"PO Box 7", u"", u"", u"", u"");
    record.notes = u"Met At The Fair\r\nTwice";
    return record;
}

} // namespace

class SearchKeysTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        // The phone key holds numbers as the patterns lay them out, so the patterns must be set
        // before a test rebuilds any keys.
        PhoneNumber::SetPatterns(AppSettings().GetNumberMasks());
    }
};

TEST_F(SearchKeysTest, EachKeyHoldsItsFieldsLowerCasedExceptThePhones)
{
    ContactRecord record = FullContact();
    record.RebuildSearchKeys();
    // The separators are part of what is checked. Each phone is followed by a tab, and each text
    // of the fourth key by a blank, with none for the empty second e-mail. In the fifth key a line
    // break follows the street and precedes the country, and a blank parts the addresses; the
    // notes keep their own line break.
    ExpectKeys(record, {
                           u"smith, ånna",
                           u"+7 (916) 123-4567\t+12345\t5551234\t",
                           u"acme gmbh, r&d, chief",
                           u"anna@acme.example a.smith@home.example www.acme.example icq 123 ",
                           u"main st 1\nspringfield 12345 shelbyville\nusa po box 7",
                           u"met at the fair\r\ntwice",
                           std::nullopt,
                       });
}

TEST_F(SearchKeysTest, AKeyWithoutTextIsAbsent)
{
    // Keys left out of an expected list are nullopt, so an empty list demands that all seven are
    // absent. The nameless store contact differs from the SIM one: its first key holds the
    // substitute name, in lower case.
    const struct {
        const char* name;
        ContactRecord record;
        Keys expected;
    } cases[] = {
        {.name = "a SIM contact without a name", .record = ContactRecord(ContactKind::Sim), .expected = {}},
        {.name = "a store contact without a name is named by the language",
         .record = ContactRecord(),
         .expected = {u"(no name)"}},
        {.name = "only a fax, which is no phone of the search",
         .record =
             [] {
                 ContactRecord record(ContactKind::Sim);
                 record.homeFax = u"5550000";
                 return record;
             }(),
         .expected = {}},
        {.name = "only the home address leaves the blanks that follow a text",
         .record =
             [] {
                 ContactRecord record(ContactKind::Sim);
                 // The home address is followed by a blank even when no other address comes after
                 // it, hence "shelbyville " with the blank at its end.
                 record.SetAddress(2, u"", u"Shelbyville", u"", u"", u"");
                 return record;
             }(),
         .expected = {std::nullopt, std::nullopt, std::nullopt, std::nullopt, u"shelbyville "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContactRecord record = c.record;
        record.RebuildSearchKeys();
        ExpectKeys(record, c.expected);
    }
}

TEST_F(SearchKeysTest, RebuildingDropsKeysWhoseFieldsWereEmptied)
{
    ContactRecord record = FullContact();
    record.RebuildSearchKeys();
    record.company.clear();
    record.department.clear();
    record.jobTitle.clear();
    record.notes = u"New";
    // The second rebuild must overwrite and not append: the company key goes back to empty, the
    // notes key holds only the new text, and the name key comes out as before.
    record.RebuildSearchKeys();
    EXPECT_TRUE(record.searchKeys[kCompanyKey].empty());
    EXPECT_EQ(record.searchKeys[kNotesKey], u"new");
    EXPECT_EQ(record.searchKeys[kNameKey], u"smith, ånna");
}

TEST_F(SearchKeysTest, CopyingTakesTheOtherKeysAndNothingElse)
{
    ContactRecord source = FullContact();
    // Leaves the source without a notes key while the target has one, so the copy has to replace a
    // filled key with an empty one.
    source.notes.clear();
    source.RebuildSearchKeys();
    ContactRecord target(ContactKind::Sim);
    target.lastName = u"Target";
    target.notes = u"Kept";
    target.RebuildSearchKeys();

    target.CopySearchKeys(source);

    EXPECT_EQ(target.searchKeys, source.searchKeys);
    // The key is empty although the target's notes still read "Kept": copying changes keys and
    // leaves the fields they were built from alone.
    EXPECT_TRUE(target.searchKeys[kNotesKey].empty());
    EXPECT_EQ(target.lastName, u"Target");
    EXPECT_EQ(target.notes, u"Kept");
    EXPECT_TRUE(target.mobilePhone.empty());

    // Clearing the target must not reach the record the keys were copied from, which the last
    // check confirms.
    target.ClearSearchKeys();
    for (size_t key = 0; key < kSearchKeyCount; ++key)
        EXPECT_TRUE(target.searchKeys[key].empty());
    EXPECT_FALSE(source.searchKeys[kNameKey].empty());
}
