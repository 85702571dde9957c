/*
 * Checks the search for typed digits or letters, first in one text and then over the phones of a
 * contact. The fixture loads the Latin key letters through a language file, so a typed 2 can stand
 * for a, b or c; number searches compare characters instead and depend on the match length. Both
 * searches report through output parameters, which the tests preset so that a written zero differs
 * from an untouched output. Match length, patterns and key letters are program-wide, so each test
 * relies on SetUp having reset them.
 */
#include "DataTest.h"

#include "app/AppSettings.h"
#include "platform/base/wstring.h"

#include <map>
#include <optional>

using PhoneNumber::SearchMode;
using PhoneNumber::TypedAs;

namespace {

// No offset in these short texts can reach this value, so finding it again shows that the search
// wrote nothing.
constexpr DWORD kUnset = 0xdeadbeef;
// Differs from the empty text that a failed search writes.
const std::u16string kUnsetText = u"\xFFFF\xFFFF";

// Where a search found the typed text.
struct Found {
    DWORD start;
    // One past the last unit found, separators counted, so smith in "anna smith" runs from 5 to
    // 10.
    DWORD end;
    // For keys, the text from start on, cut to as many units as were typed, not up to end. Typing
    // +7916 covers 0 to 7 of "+7 (916) 123-4567", but the five units are "+7 (9". Typed letters
    // leave it empty.
    std::u16string matched;
};

} // namespace

// The Latin letters on the phone keys and the default match length of 6.
class DigitSearchTest : public DataTest {
protected:
    // The order matters: DataTest::SetUp empties the letters and loads a language without them,
    // and LoadKeyLetters takes its entries from whatever language is loaded.
    void SetUp() override
    {
        DataTest::SetUp();
        LoadLanguage(KeyLetterRecords(kLatinKeyLetters));
        PhoneNumber::LoadKeyLetters();
    }
};

// At a word start, 235 is tried on "ann bell": a fits 2 but n does not fit 3, then bel fits at 4.
// Case is not folded, so 2355 does not find Bell. Separators before a word are skipped, so "
// (bell)" matches from 2.
TEST_F(DigitSearchTest, FindDigitsInTextSearchesAKeyInItsMode)
{
    const struct {
        const char* name;
        // WordStart accepts a match only where a word begins, Anywhere takes the first place that
        // fits, and Number skips the punctuation between dialable characters.
        SearchMode mode;
        // Keys lets a digit stand for its letters, Letters compares the typed text as it is. In
        // Number mode even Keys compares characters, so 22 does not find 2abc.
        TypedAs typedAs = TypedAs::Keys;
        // In Number mode tabs divide the numbers. A match may not cross a tab, yet offsets count
        // from the start of the whole text: after "5551234" and its tab the second number begins
        // at 8, so its 916 is found at 12.
        std::u16string text;
        std::u16string typed;
        // A number match counts at the number's start, or where at least this many dialable
        // characters remain from the match on. With 6, typing 234567 in 1234567 leaves exactly 6
        // and counts, while 34567 leaves 5 and does not; with 4, even 4567 counts.
        DWORD matchLength = PhoneNumber::kDefaultMatchLength;
        std::optional<Found> expected;
    } cases[] = {
        {.name = "keys at a word start, the first word failing at its second letter",
         .mode = SearchMode::WordStart,
         .text = u"ann bell",
         .typed = u"235",
         .expected = Found{4, 7, u"bel"}},
        {.name = "keys over a whole word",
         .mode = SearchMode::WordStart,
         .text = u"anna smith",
         .typed = u"76484",
         .expected = Found{5, 10, u"smith"}},
        {.name = "keys after leading separators",
         .mode = SearchMode::WordStart,
         .text = u" (bell)",
         .typed = u"2355",
         .expected = Found{2, 6, u"bell"}},
        {.name = "keys not inside a word",
         .mode = SearchMode::WordStart,
         .text = u"abell",
         .typed = u"235",
         .expected = std::nullopt},
        {.name = "keys stand for lower-case letters only",
         .mode = SearchMode::WordStart,
         .text = u"Bell",
         .typed = u"2355",
         .expected = std::nullopt},
        {.name = "keys beyond the end of the text",
         .mode = SearchMode::WordStart,
         .text = u"ab",
         .typed = u"222",
         .expected = std::nullopt},
        {.name = "letters: the word after a bracket starts with its first letter",
         .mode = SearchMode::WordStart,
         .typedAs = TypedAs::Letters,
         .text = u"anna (smith)",
         .typed = u"mit",
         .expected = std::nullopt},
        {.name = "letters at a word start leave the matched text empty",
         .mode = SearchMode::WordStart,
         .typedAs = TypedAs::Letters,
         .text = u"anna (smith)",
         .typed = u"smi",
         .expected = Found{6, 9, u""}},
        {.name = "letters run on over a separator they hold too",
         .mode = SearchMode::WordStart,
         .typedAs = TypedAs::Letters,
         .text = u"anna smith",
         .typed = u"anna s",
         .expected = Found{0, 6, u""}},
        {.name = "letters anywhere",
         .mode = SearchMode::Anywhere,
         .typedAs = TypedAs::Letters,
         .text = u"anna (smith)",
         .typed = u"mit",
         .expected = Found{7, 10, u""}},
        {.name = "letters nowhere",
         .mode = SearchMode::Anywhere,
         .typedAs = TypedAs::Letters,
         .text = u"anna (smith)",
         .typed = u"mitt",
         .expected = std::nullopt},
        {.name = "keys anywhere, the first place that fits",
         .mode = SearchMode::Anywhere,
         .text = u"john.doe@mail.example",
         .typed = u"6245",
         .expected = Found{9, 13, u"mail"}},
        {.name = "keys anywhere at the very end",
         .mode = SearchMode::Anywhere,
         .text = u"x@doe",
         .typed = u"363",
         .expected = Found{2, 5, u"doe"}},
        {.name = "a number from its first dialable character",
         .mode = SearchMode::Number,
         .text = u"+7 (916) 123-4567\t",
         .typed = u"+7916",
         .expected = Found{0, 7, u"+7 (9"}},
        {.name = "a number where enough dialable characters remain",
         .mode = SearchMode::Number,
         .text = u"+7 (916) 123-4567\t",
         .typed = u"9161234567",
         .expected = Found{4, 17, u"916) 123-4"}},
        {.name = "a number where too few dialable characters remain",
         .mode = SearchMode::Number,
         .text = u"+7 (916) 123-4567\t",
         .typed = u"4567",
         .expected = std::nullopt},
        {.name = "a number where just the match length remains",
         .mode = SearchMode::Number,
         .text = u"1234567\t",
         .typed = u"234567",
         .expected = Found{1, 7, u"234567"}},
        {.name = "a number where one less than the match length remains",
         .mode = SearchMode::Number,
         .text = u"1234567\t",
         .typed = u"34567",
         .expected = std::nullopt},
        {.name = "a number with a shorter match length",
         .mode = SearchMode::Number,
         .text = u"1234567\t",
         .typed = u"4567",
         .matchLength = 4,
         .expected = Found{3, 7, u"4567"}},
        {.name = "a number no longer than the match length only from its start",
         .mode = SearchMode::Number,
         .text = u"12345\t",
         .typed = u"345",
         .expected = std::nullopt},
        {.name = "a number typed whole",
         .mode = SearchMode::Number,
         .text = u"12345\t",
         .typed = u"12345",
         .expected = Found{0, 5, u"12345"}},
        {.name = "a number typed longer than it is",
         .mode = SearchMode::Number,
         .text = u"12345\t",
         .typed = u"123456",
         .expected = std::nullopt},
        {.name = "the second number of the key",
         .mode = SearchMode::Number,
         .text = u"5551234\t+7 (916) 123-4567\t",
         .typed = u"9161234567",
         .expected = Found{12, 25, u"916) 123-4"}},
        {.name = "a number does not run on into the next one",
         .mode = SearchMode::Number,
         .text = u"1234\t5678\t",
         .typed = u"12345",
         .expected = std::nullopt},
        {.name = "a number's last segment without its tab",
         .mode = SearchMode::Number,
         .text = u"1234\t5678",
         .typed = u"5678",
         .expected = Found{5, 9, u"5678"}},
        {.name = "a number search compares characters, not key letters",
         .mode = SearchMode::Number,
         .typedAs = TypedAs::Keys,
         .text = u"2abc\t",
         .typed = u"22",
         .expected = std::nullopt},
        {.name = "a mode that does not exist",
         .mode = SearchMode(3),
         .text = u"1234\t",
         .typed = u"1234",
         .expected = std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, as the shorter length of one case would otherwise stay in force for
        // the next.
        PhoneNumber::SetMatchLength(c.matchLength);
        DWORD start = kUnset;
        DWORD end = kUnset;
        std::u16string matched = kUnsetText;
        const bool found =
            PhoneNumber::FindDigitsInText(c.mode, c.typedAs, c.text, c.typed, start, end, matched);
        // A search that runs and fails still writes its outputs: both offsets become 0 and the
        // text empty.
        const Found expected = c.expected.value_or(Found{0, 0, u""});
        EXPECT_EQ(found, c.expected.has_value());
        EXPECT_EQ(start, expected.start);
        EXPECT_EQ(end, expected.end);
        EXPECT_EQ(matched, expected.matched) << platform::ToUtf8(matched);
    }
}

// With no key or nothing typed the search gives up before it touches its outputs, unlike a search
// that runs and fails, which clears them.
TEST_F(DigitSearchTest, AnAbsentKeyOrNothingTypedLeavesTheOutputsAlone)
{
    const ContactRecord noKeys;
    const struct {
        const char* name;
        std::u16string_view key;
        std::u16string typed;
    } cases[] = {
        {.name = "an absent key", .key = noKeys.searchKeys[kSpareKey], .typed = u"2"},
        {.name = "nothing typed", .key = u"anna", .typed = u""},
    };
    for (const auto& c : cases) {
        for (const SearchMode mode : {SearchMode::Number, SearchMode::WordStart, SearchMode::Anywhere}) {
            for (const TypedAs typedAs : {TypedAs::Letters, TypedAs::Keys}) {
                SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(int(mode)));
                DWORD start = kUnset;
                DWORD end = kUnset;
                std::u16string matched = kUnsetText;
                EXPECT_FALSE(
                    PhoneNumber::FindDigitsInText(mode, typedAs, c.key, c.typed, start, end, matched));
                EXPECT_EQ(start, kUnset);
                EXPECT_EQ(end, kUnset);
                EXPECT_EQ(matched, kUnsetText);
            }
        }
    }
}

// Without entries no digit stands for a letter, so keys find nothing, while typed letters need no
// table and are still found.
TEST_F(DigitSearchTest, KeyLettersFindNothingBeforeTheyAreLoaded)
{
    KeyLetters::Program() = KeyLetters();
    DWORD start = kUnset;
    DWORD end = kUnset;
    std::u16string matched;
    EXPECT_FALSE(PhoneNumber::FindDigitsInText(SearchMode::WordStart, TypedAs::Keys, u"bell", u"2", start,
                                               end, matched));
    EXPECT_TRUE(PhoneNumber::FindDigitsInText(SearchMode::WordStart, TypedAs::Letters, u"bell", u"b", start,
                                              end, matched));
}

// The offsets are those of the number as the patterns lay it out, not as it is stored: 9161234 in
// +79161234567 is seven digits long but runs from 4 to 14, three separators included.
TEST_F(DigitSearchTest, FindDigitsInContactTellsThePhoneAndWhereTheDigitsAreShown)
{
    // Numbers by phone index.
    using Phones = std::map<int, std::u16string>;
    const struct {
        const char* name;
        Phones phones;
        // Given back as the index when no phone matches, but it has no priority in the search:
        // with 5551234 under both 1 and 5 and 1 as the default, 555 still reports 5.
        int defaultPhone = kNoPhoneIndex;
        std::u16string typed;
        // Applies to each phone by itself. Typing 1234 leaves only four characters in 5551234, so
        // the search goes on to 1234999, where the match is at the start.
        DWORD matchLength = PhoneNumber::kDefaultMatchLength;
        bool expected;
        int expectedIndex;
        // Zero is both a match at the very start and the value after a failure, so only the result
        // tells them apart.
        DWORD expectedStart = 0;
        DWORD expectedEnd = 0;
    } cases[] = {
        {.name = "a full match that leaves too few characters",
         .phones = {{0, u"5551234"}, {3, u"5550000"}},
         .defaultPhone = 3,
         .typed = u"123",
         .expected = false,
         .expectedIndex = 3},
        {.name = "the same with a shorter match length",
         .phones = {{0, u"5551234"}, {3, u"5550000"}},
         .defaultPhone = 3,
         .typed = u"123",
         .matchLength = 4,
         .expected = true,
         .expectedIndex = 0,
         .expectedStart = 3,
         .expectedEnd = 6},
        {.name = "from the start, addressed in the number as shown",
         .phones = {{0, u"+79161234567"}},
         .typed = u"+7916",
         .expected = true,
         .expectedIndex = 0,
         .expectedStart = 0,
         .expectedEnd = 7},
        {.name = "in the middle, addressed in the number as shown",
         .phones = {{0, u"+79161234567"}},
         .typed = u"9161234",
         .expected = true,
         .expectedIndex = 0,
         .expectedStart = 4,
         .expectedEnd = 14},
        {.name = "a number no pattern lays out",
         .phones = {{1, u"030123456"}},
         .typed = u"0123",
         .expected = true,
         .expectedIndex = 1,
         .expectedStart = 2,
         .expectedEnd = 6},
        {.name = "phones in scan order: car before work",
         .phones = {{1, u"5551234"}, {5, u"5551234"}},
         .defaultPhone = 1,
         .typed = u"555",
         .expected = true,
         .expectedIndex = 5,
         .expectedStart = 0,
         .expectedEnd = 3},
        {.name = "a phone whose match does not count gives way to a later one",
         .phones = {{0, u"5551234"}, {1, u"1234999"}},
         .typed = u"1234",
         .expected = true,
         .expectedIndex = 1,
         .expectedStart = 0,
         .expectedEnd = 4},
        {.name = "a short number from its start",
         .phones = {{9, u"112"}},
         .typed = u"11",
         .expected = true,
         .expectedIndex = 9,
         .expectedStart = 0,
         .expectedEnd = 2},
        {.name = "typed longer than every phone",
         .phones = {{0, u"112"}},
         .defaultPhone = 0,
         .typed = u"1122",
         .expected = false,
         .expectedIndex = 0},
        {.name = "no phones", .phones = {}, .typed = u"1", .expected = false, .expectedIndex = kNoPhoneIndex},
    };
    // With the empty patterns of DataTest nothing would lay out +79161234567, and the expected 4
    // to 14 would not hold.
    PhoneNumber::SetPatterns(AppSettings().GetNumberMasks());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhoneNumber::SetMatchLength(c.matchLength);
        ContactRecord contact;
        for (const auto& [index, number] : c.phones)
            contact.SetPhone(index, number);
        contact.defaultPhoneIndex = c.defaultPhone;
        int index = int(kUnset);
        DWORD start = kUnset;
        DWORD end = kUnset;
        std::u16string matched = kUnsetText;
        EXPECT_EQ(PhoneNumber::FindDigitsInContact(contact, c.typed, index, start, end, matched), c.expected);
        EXPECT_EQ(index, c.expectedIndex);
        EXPECT_EQ(start, c.expectedStart);
        EXPECT_EQ(end, c.expectedEnd);
        // For a contact the matched text is what was typed, not a cut from the number as shown.
        EXPECT_EQ(matched, c.expected ? c.typed : u"");
    }
}

// Nothing typed differs from a failed search: the index still becomes the default phone and the
// offsets 0, but the matched text is not touched.
TEST_F(DigitSearchTest, FindDigitsInContactWithNothingTypedGivesTheDefaultPhone)
{
    ContactRecord contact;
    contact.SetPhone(3, u"5551234");
    contact.defaultPhoneIndex = 3;
    int index = int(kUnset);
    DWORD start = kUnset;
    DWORD end = kUnset;
    std::u16string matched = kUnsetText;
    EXPECT_FALSE(PhoneNumber::FindDigitsInContact(contact, u"", index, start, end, matched));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0u);
    EXPECT_EQ(matched, kUnsetText);
}
