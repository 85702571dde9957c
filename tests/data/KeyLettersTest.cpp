/*
 * Checks which letters a typed key stands for, how many characters its entry counts, and when new
 * letters make the contacts rebuild their search keys. Entries are written as language records,
 * and LoadKeyLetters takes them from the loaded language into the program-wide table. Contacts are
 * added with their keys cleared, so a filled name key afterwards shows a rebuild.
 */
#include "DataTest.h"

#include "platform/base/wstring.h"

#include <memory>

class KeyLettersTest : public DataTest {
protected:
    void LoadKeyLetters(const KeyLetters::Entries& entries)
    {
        LoadLanguage(KeyLetterRecords(entries));
        PhoneNumber::LoadKeyLetters();
    }

    // Contacts whose keys are cleared after they were added, so that a
    // rebuild shows.
    void AddContacts()
    {
        // Negative and positive ids, so that a rebuild that passes over either kind leaves the
        // count below 3.
        for (const int32_t id : {-2, -1, 1}) {
            auto record = std::make_unique<ContactRecord>(ContactKind::Sim);
            record->id = id;
            record->lastName = u"Name";
            record->fileAs = u"Name";
            ContactsDatabase::AddToMap(std::move(record))->ClearSearchKeys();
        }
    }

    size_t ContactsWithKeys() const
    {
        size_t count = 0;
        for (const auto& [id, contact] : ContactsDatabase::Contacts())
            count += contact->searchKeys[kNameKey].empty() ? 0 : 1;
        return count;
    }
};

// A digit picks its own entry, star and comma pick entry 10, and hash picks entry 11. The other
// characters tried, such as +, p, W and a, pick entry 0, so a typed a stands for ü but not for
// itself.
TEST_F(KeyLettersTest, TheTypedCharacterChoosesTheEntry)
{
    KeyLetters::Entries entries = kLatinKeyLetters;
    entries[0] = u"0+ü";
    entries[2] = u"2abcабв";
    entries[10] = u"*!";
    entries[11] = u"#?";
    LoadKeyLetters(entries);
    const struct {
        const char* name;
        char16_t key;
        char16_t unit;
        bool expected;
    } cases[] = {
        {.name = "a letter of its digit", .key = u'2', .unit = u'b', .expected = true},
        {.name = "the digit itself", .key = u'2', .unit = u'2', .expected = true},
        {.name = "a letter of another digit", .key = u'2', .unit = u'd', .expected = false},
        {.name = "the last letter of seven", .key = u'7', .unit = u's', .expected = true},
        {.name = "no folding of case", .key = u'2', .unit = u'B', .expected = false},
        {.name = "letters beyond Latin as the language lists them",
         .key = u'2',
         .unit = u'б',
         .expected = true},
        {.name = "no folding of case beyond Latin", .key = u'2', .unit = u'Б', .expected = false},
        {.name = "star", .key = u'*', .unit = u'!', .expected = true},
        {.name = "comma as star", .key = u',', .unit = u'!', .expected = true},
        {.name = "comma is not its own letter", .key = u',', .unit = u',', .expected = false},
        {.name = "hash", .key = u'#', .unit = u'?', .expected = true},
        {.name = "hash is not star", .key = u'#', .unit = u'!', .expected = false},
        {.name = "plus as zero", .key = u'+', .unit = u'ü', .expected = true},
        {.name = "pause as zero", .key = u'p', .unit = u'0', .expected = true},
        {.name = "wait as zero", .key = u'W', .unit = u'+', .expected = true},
        {.name = "a letter as zero", .key = u'a', .unit = u'ü', .expected = true},
        {.name = "a letter typed is not its own letter", .key = u'a', .unit = u'a', .expected = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PhoneNumber::IsKeyLetter(c.unit, c.key), c.expected);
    }
}

// The count is the length of the first entry that holds the character, less one for a digit in its
// own entry: in 2abc, a gives 4 and 2 gives 3. Star, alone in its entry, still gives 1. The dot is
// in entries 1 and 9, and the first, with three characters, decides.
TEST_F(KeyLettersTest, CountIsTheFirstHoldingEntrysLengthWithoutItsDigit)
{
    KeyLetters::Entries entries = kLatinKeyLetters;
    entries[1] = u"1.-";
    entries[9] = u"9wxyz.";
    LoadKeyLetters(entries);
    const struct {
        const char* name;
        char16_t unit;
        size_t expected;
    } cases[] = {
        {.name = "a letter", .unit = u'a', .expected = 4},
        {.name = "a digit", .unit = u'2', .expected = 3},
        {.name = "a letter of four", .unit = u's', .expected = 5},
        {.name = "the plus of zero", .unit = u'+', .expected = 2},
        {.name = "zero", .unit = u'0', .expected = 1},
        {.name = "star", .unit = u'*', .expected = 1},
        {.name = "a letter of two entries counts in the first", .unit = u'.', .expected = 3},
        {.name = "no entry holds it", .unit = u'A', .expected = 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PhoneNumber::KeyLetterCount(c.unit), c.expected);
    }
}

// Rests on the empty table from DataTest::SetUp; without entries not even a digit belongs to its
// own key.
TEST_F(KeyLettersTest, NothingIsAKeyLetterBeforeTheFirstLoad)
{
    EXPECT_FALSE(PhoneNumber::IsKeyLetter(u'a', u'2'));
    EXPECT_FALSE(PhoneNumber::IsKeyLetter(u'2', u'2'));
    EXPECT_EQ(PhoneNumber::KeyLetterCount(u'a'), 0u);
}

TEST_F(KeyLettersTest, MissingLanguageStringsLeaveTheirEntriesEmpty)
{
    // Records count from 1 and entries from 0, so record 3 fills entry 2.
    LoadLanguage(u"||3|2abc||\n");
    PhoneNumber::LoadKeyLetters();
    EXPECT_TRUE(PhoneNumber::IsKeyLetter(u'a', u'2'));
    EXPECT_FALSE(PhoneNumber::IsKeyLetter(u'0', u'0'));
    EXPECT_EQ(KeyLetters::Program().entries()[11], u"");
}

TEST_F(KeyLettersTest, OnlyAChangeFromLettersLoadedBeforeRebuildsTheContactsKeys)
{
    // Added before the first load, so that a rebuild by that load would show too.
    AddContacts();
    LoadKeyLetters(kLatinKeyLetters);
    EXPECT_EQ(ContactsWithKeys(), 0u) << "first load";

    LoadKeyLetters(kLatinKeyLetters);
    EXPECT_EQ(ContactsWithKeys(), 0u) << "the same letters again";

    KeyLetters::Entries changed = kLatinKeyLetters;
    changed[2] = u"2abcä";
    LoadKeyLetters(changed);
    EXPECT_EQ(ContactsWithKeys(), 3u) << "an entry changed";
    EXPECT_TRUE(PhoneNumber::IsKeyLetter(u'ä', u'2'));
}

// Run together, the two entries read 2abcd3ef both before and after, so a comparison of the joined
// text would miss the move; the entries have to be compared one by one.
TEST_F(KeyLettersTest, LettersMovedBetweenNeighbouringKeysAreAChange)
{
    KeyLetters::Entries before = kLatinKeyLetters;
    before[2] = u"2abc";
    before[3] = u"d3ef";
    KeyLetters::Entries after = before;
    after[2] = u"2abcd";
    after[3] = u"3ef";
    LoadKeyLetters(before);
    AddContacts();
    LoadKeyLetters(after);
    EXPECT_EQ(ContactsWithKeys(), 3u);
    EXPECT_TRUE(PhoneNumber::IsKeyLetter(u'd', u'2'));
    EXPECT_FALSE(PhoneNumber::IsKeyLetter(u'd', u'3'));
}

// A load that finds no letters does not count as letters loaded before, so the Latin letters that
// follow are treated like a first load.
TEST_F(KeyLettersTest, LettersAfterALoadWithoutAnyRebuildNothing)
{
    AddContacts();
    LoadLanguage({});
    PhoneNumber::LoadKeyLetters();
    LoadKeyLetters(kLatinKeyLetters);
    EXPECT_EQ(ContactsWithKeys(), 0u);
}
