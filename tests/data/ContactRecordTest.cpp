/*
 * Checks the rules a single contact record keeps on its own, without a contact store: the
 * numbering of its phones, the walk from one filled phone to the next, the default phone,
 * favourite slots and speed dial keys, and the texts it composes. Table-driven tests build a new
 * record for each case, so no case sees the leftovers of another. Number patterns and the locale
 * are set outside the record, and the tests that change them expect the same stored data to read
 * differently.
 */
#include "DataTest.h"

#include "VariantDate.h"
#include "app/AppSettings.h"
#include "platform/device/DeviceSettings.h"
#include "platform/oleaut/oleaut.h"

#include <gmock/gmock.h>

#include <initializer_list>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

ContactRecord WithPhones(std::initializer_list<int> indexes)
{
    ContactRecord record;
    // The last digit is the index, so index 3 holds 5553 and index 9 holds 5559. An index above 9
    // would not give a digit.
    for (int index : indexes)
        record.SetPhone(index, u"555" + std::u16string(1, char16_t(u'0' + index)));
    return record;
}

} // namespace

using ContactRecordTest = DataTest;

TEST_F(ContactRecordTest, NewRecordHasNoDatesNoDefaultPhoneAndAnnouncesAnUnspecifiedChange)
{
    for (const ContactKind kind : {ContactKind::Store, ContactKind::Sim}) {
        SCOPED_TRACE(kind == ContactKind::Sim ? "SIM" : "store");
        const ContactRecord record(kind);
        EXPECT_EQ(record.id, kind == ContactKind::Sim ? 1 : 0);
        EXPECT_EQ(record.IsSim(), kind == ContactKind::Sim);
        EXPECT_EQ(record.birthday, NoDate);
        EXPECT_EQ(record.anniversary, NoDate);
        EXPECT_EQ(record.changeFlags, kContactOtherChange);
        EXPECT_EQ(record.defaultPhoneIndex, kNoPhoneIndex);
        EXPECT_EQ(record.FavouriteCount(), 0);
        EXPECT_THAT(record.speedDialKeys, ::testing::Each(0u));
        EXPECT_EQ(record.PhoneCount(), 0);
        EXPECT_TRUE(record.lastName.empty());
        EXPECT_TRUE(record.searchKeys[0].empty());
    }
}

TEST_F(ContactRecordTest, TenThousandEmptyContactsFitInUnderTenMegabytes)
{
    // 10 MiB over 10000 records leaves 1048 bytes for one record. sizeof does not count text kept
    // on the heap, so the limit is on the fields themselves, and a new field has to fit in what is
    // left of it.
    EXPECT_LE(sizeof(ContactRecord) * 10000, 10u * 1024 * 1024);
}

TEST_F(ContactRecordTest, PhoneIndexesFollowTheSharedOrderAndSkipTheFaxes)
{
    // The index order is not the order of the store's property numbers: index 5 is the car phone
    // at 0x9E and index 6 the pager at 0x9D. Default phones, favourite slots and speed dial keys
    // go by this index, so a changed order would attach them to other numbers.
    const struct {
        int index;
        CompactText ContactRecord::*field;
        WORD storeProperty;
    } cases[] = {
        {0, &ContactRecord::mobilePhone, 0x96}, {1, &ContactRecord::workPhone, 0x97},
        {2, &ContactRecord::workPhone2, 0x98},  {3, &ContactRecord::homePhone, 0x99},
        {4, &ContactRecord::homePhone2, 0x9A},  {5, &ContactRecord::carPhone, 0x9E},
        {6, &ContactRecord::pagerPhone, 0x9D},  {7, &ContactRecord::preferredPhone, 0xA0},
        {8, &ContactRecord::radioPhone, 0x9F},  {9, &ContactRecord::tenthPhone, 0xA1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        ContactRecord record;
        record.SetPhone(c.index, u"12345");
        EXPECT_EQ(record.*c.field, u"12345");
        EXPECT_EQ(record.GetPhone(c.index), u"12345");
        EXPECT_EQ(record.PhoneCount(), 1);
        EXPECT_EQ(kPhoneIndexFields[size_t(c.index)].storeProperty, c.storeProperty);
    }

    // Fax numbers have fields but no index, so they are neither counted nor reached by walking.
    ContactRecord faxes;
    faxes.workFax = u"111";
    faxes.homeFax = u"222";
    EXPECT_EQ(faxes.PhoneCount(), 0);
    EXPECT_EQ(faxes.NextPhoneIndex(kNoPhoneIndex), kNoPhoneIndex);
}

TEST_F(ContactRecordTest, PhoneIndexesOutsideTheTableReadEmptyAndWriteNothing)
{
    // A write to -1 or 10 that was clamped to the nearest index would overwrite the first or the
    // last number, so these two are filled and compared afterwards.
    ContactRecord record = WithPhones({0, 9});
    for (const int index : {-1, 10, 1000}) {
        SCOPED_TRACE(index);
        record.SetPhone(index, u"999");
        EXPECT_EQ(record.GetPhone(index), u"");
    }
    EXPECT_EQ(record.PhoneCount(), 2);
    EXPECT_EQ(record.mobilePhone, u"5550");
    EXPECT_EQ(record.tenthPhone, u"5559");
}

TEST_F(ContactRecordTest, GetPhoneLaysTheNumberOutByTheProgramsPatterns)
{
    ContactRecord record;
    record.SetPhone(0, u"+79161234567");
    EXPECT_EQ(record.GetPhone(0), u"+79161234567");
    // The patterns are set on PhoneNumber, not on the record, and apply when a number is read: the
    // same stored digits come out bare before this call and laid out after it. The field itself
    // must keep the bare number.
    PhoneNumber::SetPatterns(AppSettings().GetNumberMasks());
    EXPECT_EQ(record.GetPhone(0), u"+7 (916) 123-4567");
    EXPECT_EQ(record.mobilePhone, u"+79161234567");
}

TEST_F(ContactRecordTest, PhoneWalkingWrapsRoundToTheIndexItself)
{
    // Both walks try the starting index last: from 7 with phones 2 and 7, next passes 8, 9, 0 and
    // 1 and stops at 2, while with phone 3 alone a walk from 3 comes back to 3. From -1, next
    // gives the lowest filled index and previous the highest. A result of -1 means that no index
    // has a number.
    const struct {
        const char* name;
        std::initializer_list<int> phones;
        int from;
        int next;
        int previous;
    } cases[] = {
        {.name = "no numbers from -1", .phones = {}, .from = -1, .next = -1, .previous = -1},
        {.name = "no numbers from an index", .phones = {}, .from = 3, .next = -1, .previous = -1},
        {.name = "only the index itself", .phones = {3}, .from = 3, .next = 3, .previous = 3},
        {.name = "-1 starts at the ends", .phones = {2, 7}, .from = -1, .next = 2, .previous = 7},
        {.name = "previous of -1 reaches index 0", .phones = {0}, .from = -1, .next = 0, .previous = 0},
        {.name = "empty indexes are skipped", .phones = {2, 7}, .from = 2, .next = 7, .previous = 7},
        {.name = "wrap forward and back", .phones = {2, 7}, .from = 7, .next = 2, .previous = 2},
        {.name = "from the last index", .phones = {0, 9}, .from = 9, .next = 0, .previous = 0},
        {.name = "from the first index", .phones = {0, 9}, .from = 0, .next = 9, .previous = 9},
        {.name = "from an empty index", .phones = {1, 8}, .from = 5, .next = 8, .previous = 1},
        {.name = "from beyond the table", .phones = {4}, .from = 12, .next = 4, .previous = 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ContactRecord record = WithPhones(c.phones);
        EXPECT_EQ(record.NextPhoneIndex(c.from), c.next);
        EXPECT_EQ(record.PreviousPhoneIndex(c.from), c.previous);
    }
}

TEST_F(ContactRecordTest, FixDefaultPhoneMovesOffAnEmptyPhone)
{
    // An empty default moves forward, not to the lowest number: from 3 with phones 1 and 6 it
    // becomes 6. That is what NextPhoneIndex gives from the same start, but a default with a
    // number must be kept without walking: from 6 with phones 4 and 6 the walk would give 4.
    const struct {
        const char* name;
        std::initializer_list<int> phones;
        int before;
        int after;
    } cases[] = {
        {.name = "none takes the first number", .phones = {4, 6}, .before = -1, .after = 4},
        {.name = "none stays none without numbers", .phones = {}, .before = -1, .after = -1},
        {.name = "a default with a number is kept", .phones = {4, 6}, .before = 6, .after = 6},
        {.name = "an empty default moves to the next number", .phones = {1, 6}, .before = 3, .after = 6},
        {.name = "and wraps round", .phones = {1}, .before = 3, .after = 1},
        {.name = "the last number gone", .phones = {}, .before = 5, .after = -1},
        {.name = "a default beyond the table", .phones = {2}, .before = 12, .after = 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContactRecord record = WithPhones(c.phones);
        record.defaultPhoneIndex = c.before;
        record.FixDefaultPhone();
        EXPECT_EQ(record.defaultPhoneIndex, c.after);
    }
}

TEST_F(ContactRecordTest, DropsClearOnlyTheSlotsAndKeysOfEmptyPhones)
{
    ContactRecord record = WithPhones({3, 9});
    record.favouriteSlots = {1, 0, 0, 2, 0, 0, 0, 0, 0, 3};
    record.speedDialKeys = {0, 4, 0, 5, 0, 0, 0, 0, 0, 6};
    record.favouriteSlots[6] = 7;

    record.DropEmptyFavourites();
    EXPECT_THAT(record.favouriteSlots, ElementsAre(0, 0, 0, 2, 0, 0, 0, 0, 0, 3));
    // The keys must still be untouched here, key 4 on the empty phone 1 included: the two drops
    // are separate steps, and a caller that wants both has to call both.
    EXPECT_THAT(record.speedDialKeys, ElementsAre(0, 4, 0, 5, 0, 0, 0, 0, 0, 6));

    record.DropEmptySpeedDials();
    EXPECT_THAT(record.speedDialKeys, ElementsAre(0, 0, 0, 5, 0, 0, 0, 0, 0, 6));
}

TEST_F(ContactRecordTest, FavouriteCountCountsEveryIndexUpToTheTenth)
{
    ContactRecord record;
    // The values are slot numbers, not amounts: entries 4 and 1 count as two favourites. Index 9
    // is filled to catch a count that ends too early.
    record.favouriteSlots[0] = 4;
    record.favouriteSlots[9] = 1;
    EXPECT_EQ(record.FavouriteCount(), 2);
    record.favouriteSlots[5] = 2;
    EXPECT_EQ(record.FavouriteCount(), 3);
}

TEST_F(ContactRecordTest, NumberedSettersReachTheirFieldsAndIgnoreOtherNumbers)
{
    ContactRecord record;
    // The valid numbers are 1 to 3, with 0 and 4 as their neighbours. As 4 is written last, a
    // setter that put it into the third field would leave e4 there instead of e3.
    for (int number = 0; number <= 4; ++number) {
        const std::u16string text(1, char16_t(u'0' + number));
        record.SetEmail(number, u"e" + text);
        record.SetSecondaryField(number, u"s" + text);
        record.SetAddress(number, u"street" + text, u"city" + text, u"region" + text, u"code" + text,
                          u"country" + text);
    }
    EXPECT_EQ(record.email1, u"e1");
    EXPECT_EQ(record.email2, u"e2");
    EXPECT_EQ(record.email3, u"e3");
    EXPECT_EQ(record.secondaryText1, u"s1");
    EXPECT_EQ(record.secondaryText2, u"s2");
    EXPECT_EQ(record.secondaryText3, u"s3");
    EXPECT_EQ(record.WorkAddressText(), u"street1\ncity1, region1 code1\ncountry1");
    EXPECT_EQ(record.HomeAddressText(), u"street2\ncity2, region2 code2\ncountry2");
    EXPECT_EQ(record.PostalAddressText(), u"street3\ncity3, region3 code3\ncountry3");
    EXPECT_EQ(record.postalPostalCode, u"code3");
}

TEST_F(ContactRecordTest, AddressTextPutsCityRegionAndPostalCodeOnOneLine)
{
    using Text = std::u16string (ContactRecord::*)() const;
    // Strings a case does not name stay empty. The middle line has a comma before the region and a
    // blank before the postal code, so city and code without a region read "Springfield 62701"
    // with no comma. An empty line goes together with its line break: street and country give two
    // lines, not three.
    const struct {
        const char* name;
        int block;
        Text text;
        std::u16string street, city, region, postalCode, country;
        std::u16string expected;
    } cases[] = {
        {.name = "empty", .block = 1, .text = &ContactRecord::WorkAddressText, .expected = u""},
        {.name = "all five parts",
         .block = 1,
         .text = &ContactRecord::WorkAddressText,
         .street = u"1 Main St",
         .city = u"Springfield",
         .region = u"IL",
         .postalCode = u"62701",
         .country = u"USA",
         .expected = u"1 Main St\nSpringfield, IL 62701\nUSA"},
        {.name = "work city and country",
         .block = 1,
         .text = &ContactRecord::WorkAddressText,
         .city = u"Springfield",
         .country = u"USA",
         .expected = u"Springfield\nUSA"},
        {.name = "home region and postal code",
         .block = 2,
         .text = &ContactRecord::HomeAddressText,
         .region = u"IL",
         .postalCode = u"62701",
         .expected = u"IL 62701"},
        {.name = "home street and country",
         .block = 2,
         .text = &ContactRecord::HomeAddressText,
         .street = u"1 Main St",
         .country = u"USA",
         .expected = u"1 Main St\nUSA"},
        {.name = "city and postal code",
         .block = 3,
         .text = &ContactRecord::PostalAddressText,
         .city = u"Springfield",
         .postalCode = u"62701",
         .expected = u"Springfield 62701"},
        {.name = "postal code alone",
         .block = 3,
         .text = &ContactRecord::PostalAddressText,
         .postalCode = u"62701",
         .expected = u"62701"},
        {.name = "street and city",
         .block = 3,
         .text = &ContactRecord::PostalAddressText,
         .street = u"1 Main St",
         .city = u"Springfield",
         .expected = u"1 Main St\nSpringfield"},
        {.name = "country alone",
         .block = 2,
         .text = &ContactRecord::HomeAddressText,
         .country = u"USA",
         .expected = u"USA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContactRecord record;
        record.SetAddress(c.block, c.street, c.city, c.region, c.postalCode, c.country);
        EXPECT_EQ((record.*c.text)(), c.expected);
    }
}

TEST_F(ContactRecordTest, ComposeAddressJoinsThePartsOnOneLine)
{
    // Here the postal code too follows a comma, unlike the "IL 62701" of the address texts.
    // Separators stand between parts that have text, so a missing street leaves no leading comma.
    EXPECT_EQ(ComposeAddress(u"1 Main St", u"Springfield", u"IL", u"62701", u"USA"),
              u"1 Main St, Springfield, IL, 62701, USA");
    EXPECT_EQ(ComposeAddress(u"", u"Springfield", u"", u"62701", u""), u"Springfield, 62701");
    EXPECT_EQ(ComposeAddress(u"", u"", u"", u"", u"USA"), u"USA");
    EXPECT_EQ(ComposeAddress(u"", u"", u"", u"", u""), u"");
}

TEST_F(ContactRecordTest, CompanyLineLeavesOutEmptyParts)
{
    const struct {
        const char* name;
        std::u16string company, department, jobTitle;
        std::u16string expected;
    } cases[] = {
        {.name = "all three",
         .company = u"Acme",
         .department = u"Sales",
         .jobTitle = u"Manager",
         .expected = u"Acme, Sales, Manager"},
        {.name = "company and title",
         .company = u"Acme",
         .jobTitle = u"Manager",
         .expected = u"Acme, Manager"},
        {.name = "department and title",
         .department = u"Sales",
         .jobTitle = u"Manager",
         .expected = u"Sales, Manager"},
        {.name = "title alone", .jobTitle = u"Manager", .expected = u"Manager"},
        {.name = "none", .expected = u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContactRecord record;
        record.company = c.company;
        record.department = c.department;
        record.jobTitle = c.jobTitle;
        EXPECT_EQ(record.CompanyLine(), c.expected);
    }
}

TEST_F(ContactRecordTest, CategoryNamesSplitAtCommasAndDropTheBlankAfterThem)
{
    // The results amount to cutting at commas, taking one leading blank off each piece and
    // dropping pieces left empty. "Work,  Home" has two blanks, so " Home" keeps one; in "Work,
    // ,Home" the middle piece is a single blank and disappears.
    const struct {
        const char* name;
        std::u16string categories;
        std::vector<std::u16string> expected;
    } cases[] = {
        {.name = "as writers write them", .categories = u"Work, Home", .expected = {u"Work", u"Home"}},
        {.name = "without blanks", .categories = u"Work,Home", .expected = {u"Work", u"Home"}},
        {.name = "blanks inside names are kept",
         .categories = u"Holiday Cards, Key Customer",
         .expected = {u"Holiday Cards", u"Key Customer"}},
        {.name = "commas at the ends and runs of commas",
         .categories = u",Work,,, Home,",
         .expected = {u"Work", u"Home"}},
        {.name = "only one blank is dropped", .categories = u"Work,  Home", .expected = {u"Work", u" Home"}},
        {.name = "a lone blank is no name", .categories = u"Work, ,Home", .expected = {u"Work", u"Home"}},
        {.name = "one name", .categories = u"Personal", .expected = {u"Personal"}},
        {.name = "none", .categories = u"", .expected = {}},
        {.name = "only commas", .categories = u",,,", .expected = {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContactRecord record;
        record.categories = c.categories;
        // The list starts with an entry to show that it is replaced, not appended to; with no
        // categories it must end empty.
        std::vector<std::u16string> names = {u"left over"};
        record.CategoryNames(names);
        EXPECT_THAT(names, ElementsAreArray(c.expected));
    }
}

TEST_F(ContactRecordTest, DatesShowInTheLocalesLongFormat)
{
    ContactRecord record;
    EXPECT_EQ(record.BirthdayText(), u"");
    EXPECT_EQ(record.AnniversaryText(), u"");

    // The birthday also carries a time of day, which must neither show in the text nor round it up
    // to the next day.
    record.birthday = VariantDate(1980, 7, 15, 18);
    record.anniversary = VariantDate(2005, 6, 4);
    EXPECT_EQ(record.BirthdayText(), u"Tuesday, July 15, 1980");
    EXPECT_EQ(record.AnniversaryText(), u"Saturday, June 4, 2005");

    // 1031 is German (Germany). The record is not set again, so the text must be made from the
    // current locale at each call and not kept.
    device().settings().SetUserLocale(1031);
    EXPECT_EQ(record.BirthdayText(), u"Dienstag, 15. Juli 1980");

    // A billion days lies far beyond the year 9999, where automation dates end, so there is no
    // date to show and the text is empty.
    record.birthday = 1.0e9;
    EXPECT_EQ(record.BirthdayText(), u"");
}
