#include "DataTest.h"

#include <gmock/gmock.h>

#include <vector>

using namespace NameFormat;
using ::testing::ElementsAreArray;

namespace {

// Stands first in the available list so that a substitute of "the first
// available format" shows as itself.
constexpr DWORD kFirstAvailable = 0xF0F0;

Names Parts(bool first, bool middle, bool last, bool company)
{
    return Names{.first = first ? u"Ann" : u"",
                 .middle = middle ? u"Beth" : u"",
                 .last = last ? u"Cole" : u"",
                 .company = company ? u"Dyna" : u""};
}

} // namespace

using NameFormatTest = DataTest;

TEST_F(NameFormatTest, FormatNameFollowsTheTable)
{
    const ContactRecord record = MakeContact(Parts(true, true, true, true));
    const struct {
        DWORD format;
        std::u16string expected;
    } cases[] = {
        {First, u"Ann"},
        {Middle, u"Beth"},
        {Last, u"Cole"},
        {Company, u"Dyna"},
        {LastFirst, u"Cole, Ann"},
        {FirstLast, u"Ann Cole"},
        {FirstMiddle, u"Ann Beth"},
        {MiddleLast, u"Beth Cole"},
        {LastMiddle, u"Cole, Beth"},
        {FirstMiddleLast, u"Ann Beth Cole"},
        {LastFirstMiddle, u"Cole, Ann Beth"},
        {FirstCompany, u"Ann (Dyna)"},
        {CompanyFirst, u"Dyna (Ann)"},
        {MiddleCompany, u"Beth (Dyna)"},
        {CompanyMiddle, u"Dyna (Beth)"},
        {LastCompany, u"Cole (Dyna)"},
        {CompanyLast, u"Dyna (Cole)"},
        {LastFirstCompany, u"Cole, Ann (Dyna)"},
        {FirstLastCompany, u"Ann Cole (Dyna)"},
        {CompanyLastFirst, u"Dyna (Cole, Ann)"},
        {FirstMiddleCompany, u"Ann Beth (Dyna)"},
        {CompanyFirstMiddle, u"Dyna (Ann Beth)"},
        {LastMiddleCompany, u"Cole, Beth (Dyna)"},
        {CompanyLastMiddle, u"Dyna (Cole, Beth)"},
        {LastFirstMiddleCompany, u"Cole, Ann Beth (Dyna)"},
        {CompanyLastFirstMiddle, u"Dyna (Cole, Ann Beth)"},
        {FirstMiddleLastCompany, u"Ann Beth Cole (Dyna)"},
        {CompanyFirstMiddleLast, u"Dyna (Ann Beth Cole)"},
    };
    ASSERT_EQ(std::size(cases), kTable.size());
    for (size_t i = 0; i < kTable.size(); ++i) {
        SCOPED_TRACE(cases[i].format);
        EXPECT_EQ(kTable[i].id, cases[i].format);
        EXPECT_EQ(record.FormatName(cases[i].format), cases[i].expected);
    }
}

TEST_F(NameFormatTest, FormatNameWritesEverySeparatorEvenAroundEmptyParts)
{
    const ContactRecord lastOnly = MakeContact({.last = u"Cole"});
    EXPECT_EQ(lastOnly.FormatName(LastFirst), u"Cole, ");
    EXPECT_EQ(lastOnly.FormatName(FirstMiddleLastCompany), u"  Cole ()");
    EXPECT_EQ(MakeContact({}).FormatName(CompanyLastFirstMiddle), u" (,  )");

    const ContactRecord all = MakeContact(Parts(true, true, true, true));
    for (const DWORD notInTable : {FileAs, DWORD(0), DWORD(512), DWORD(0xFFFFFFFF)}) {
        SCOPED_TRACE(notInTable);
        EXPECT_EQ(all.FormatName(notInTable), u"");
    }
}

TEST_F(NameFormatTest, ListNameFormatsOffersTheFormatsOfTheContactsParts)
{
    const struct {
        const char* name;
        Names names;
        std::vector<DWORD> expected;
    } cases[] = {
        {.name = "nothing", .names = Parts(false, false, false, false), .expected = {}},
        {.name = "company", .names = Parts(false, false, false, true), .expected = {Company}},
        {.name = "first", .names = Parts(true, false, false, false), .expected = {First}},
        {.name = "first, company",
         .names = Parts(true, false, false, true),
         .expected = {First, Company, FirstCompany, CompanyFirst}},
        {.name = "middle", .names = Parts(false, true, false, false), .expected = {Middle}},
        {.name = "middle, company",
         .names = Parts(false, true, false, true),
         .expected = {Middle, Company, MiddleCompany, CompanyMiddle}},
        {.name = "last", .names = Parts(false, false, true, false), .expected = {Last}},
        {.name = "last, company",
         .names = Parts(false, false, true, true),
         .expected = {Last, Company, LastCompany, CompanyLast}},
        {.name = "first, middle", .names = Parts(true, true, false, false), .expected = {FirstMiddle}},
        {.name = "first, middle, company",
         .names = Parts(true, true, false, true),
         .expected = {FirstMiddle, Company, FirstMiddleCompany, CompanyFirstMiddle}},
        {.name = "first, last", .names = Parts(true, false, true, false), .expected = {LastFirst, FirstLast}},
        {.name = "first, last, company",
         .names = Parts(true, false, true, true),
         .expected = {LastFirst, FirstLast, Company, LastFirstCompany, FirstLastCompany, CompanyLastFirst}},
        {.name = "middle, last",
         .names = Parts(false, true, true, false),
         .expected = {MiddleLast, LastMiddle}},
        {.name = "middle, last, company",
         .names = Parts(false, true, true, true),
         .expected = {MiddleLast, LastMiddle, Company, LastMiddleCompany, CompanyLastMiddle}},
        {.name = "all names",
         .names = Parts(true, true, true, false),
         .expected = {FirstMiddleLast, LastFirstMiddle}},
        {.name = "all names, company",
         .names = Parts(true, true, true, true),
         .expected = {FirstMiddleLast, LastFirstMiddle, Company, LastFirstMiddleCompany,
                      CompanyLastFirstMiddle, FirstMiddleLastCompany, CompanyFirstMiddleLast}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ContactRecord record = MakeContact(c.names);
        std::vector<DWORD> formats;
        record.ListNameFormats(formats);
        EXPECT_THAT(formats, ElementsAreArray(c.expected));
        for (const DWORD format : formats)
            EXPECT_NE(record.FormatName(format), u"") << format;
    }

    std::vector<DWORD> formats = {7};
    MakeContact(Parts(true, false, false, false)).ListNameFormats(formats);
    EXPECT_THAT(formats, ElementsAreArray({DWORD(7), First}));
}

TEST_F(NameFormatTest, ResolveNameFormatSubstitutesByTheContactsParts)
{
    const struct {
        const char* name;
        DWORD wanted;
        Names names;
        DWORD expected;
    } cases[] = {
        {"1024 F M L", LastFirst, Parts(1, 1, 1, 0), LastFirstMiddle},
        {"1024 F L", LastFirst, Parts(1, 0, 1, 0), LastFirst},
        {"1024 F", LastFirst, Parts(1, 0, 0, 0), kFirstAvailable},
        {"1024 F M", LastFirst, Parts(1, 1, 0, 0), kFirstAvailable},
        {"1024 M L", LastFirst, Parts(0, 1, 1, 0), LastMiddle},
        {"1024 L", LastFirst, Parts(0, 0, 1, 0), kFirstAvailable},
        {"1024 M", LastFirst, Parts(0, 1, 0, 0), kFirstAvailable},
        {"1026 M L", FirstLast, Parts(0, 1, 1, 0), kFirstAvailable},
        {"1026 F M", FirstLast, Parts(1, 1, 0, 0), FirstMiddle},
        {"1026 F M L", FirstLast, Parts(1, 1, 1, 0), FirstMiddleLast},
        {"1026 F L", FirstLast, Parts(1, 0, 1, 0), FirstLast},
        {"1026 F", FirstLast, Parts(1, 0, 0, 0), kFirstAvailable},
        {"32768 F M", LastFirstMiddle, Parts(1, 1, 0, 0), FirstMiddle},
        {"32768 F M L", LastFirstMiddle, Parts(1, 1, 1, 0), LastFirstMiddle},
        {"32768 F L", LastFirstMiddle, Parts(1, 0, 1, 0), LastFirst},
        {"32768 F", LastFirstMiddle, Parts(1, 0, 0, 0), kFirstAvailable},
        {"32768 M L", LastFirstMiddle, Parts(0, 1, 1, 0), LastMiddle},
        {"32768 L", LastFirstMiddle, Parts(0, 0, 1, 0), kFirstAvailable},
        {"32770 F M", FirstMiddleLast, Parts(1, 1, 0, 0), FirstMiddle},
        {"32770 F M L", FirstMiddleLast, Parts(1, 1, 1, 0), FirstMiddleLast},
        {"32770 F L", FirstMiddleLast, Parts(1, 0, 1, 0), FirstLast},
        {"32770 F", FirstMiddleLast, Parts(1, 0, 0, 0), kFirstAvailable},
        {"32770 M L", FirstMiddleLast, Parts(0, 1, 1, 0), MiddleLast},
        {"32770 M", FirstMiddleLast, Parts(0, 1, 0, 0), kFirstAvailable},
        {"0x800000 Co F M L", LastFirstMiddleCompany, Parts(1, 1, 1, 1), LastFirstMiddleCompany},
        {"0x800000 Co F M", LastFirstMiddleCompany, Parts(1, 1, 0, 1), FirstMiddleCompany},
        {"0x800000 Co F L", LastFirstMiddleCompany, Parts(1, 0, 1, 1), LastFirstCompany},
        {"0x800000 Co F", LastFirstMiddleCompany, Parts(1, 0, 0, 1), FirstCompany},
        {"0x800002 Co F M L", FirstMiddleLastCompany, Parts(1, 1, 1, 1), FirstMiddleLastCompany},
        {"0x800002 Co F M", FirstMiddleLastCompany, Parts(1, 1, 0, 1), FirstMiddleCompany},
        {"0x800002 Co F L", FirstMiddleLastCompany, Parts(1, 0, 1, 1), FirstLastCompany},
        {"0x800002 Co F", FirstMiddleLastCompany, Parts(1, 0, 0, 1), FirstCompany},
        {"0x800000 Co", LastFirstMiddleCompany, Parts(0, 0, 0, 1), Company},
        {"0x800000 Co M", LastFirstMiddleCompany, Parts(0, 1, 0, 1), MiddleCompany},
        {"0x800000 Co M L", LastFirstMiddleCompany, Parts(0, 1, 1, 1), LastMiddleCompany},
        {"0x800000 Co L", LastFirstMiddleCompany, Parts(0, 0, 1, 1), LastCompany},
        {"0x800002 Co", FirstMiddleLastCompany, Parts(0, 0, 0, 1), Company},
        {"0x800002 Co M", FirstMiddleLastCompany, Parts(0, 1, 0, 1), MiddleCompany},
        {"0x800002 Co M L", FirstMiddleLastCompany, Parts(0, 1, 1, 1), LastMiddleCompany},
        {"0x800002 Co L", FirstMiddleLastCompany, Parts(0, 0, 1, 1), LastCompany},
        {"0x800004 Co F M L", CompanyLastFirstMiddle, Parts(1, 1, 1, 1), CompanyLastFirstMiddle},
        {"0x800004 Co F M", CompanyLastFirstMiddle, Parts(1, 1, 0, 1), CompanyFirstMiddle},
        {"0x800004 Co F L", CompanyLastFirstMiddle, Parts(1, 0, 1, 1), CompanyLastFirst},
        {"0x800004 Co F", CompanyLastFirstMiddle, Parts(1, 0, 0, 1), CompanyFirst},
        {"0x800004 Co", CompanyLastFirstMiddle, Parts(0, 0, 0, 1), Company},
        {"0x800004 Co M", CompanyLastFirstMiddle, Parts(0, 1, 0, 1), CompanyMiddle},
        {"0x800004 Co M L", CompanyLastFirstMiddle, Parts(0, 1, 1, 1), CompanyLastMiddle},
        {"0x800004 Co L", CompanyLastFirstMiddle, Parts(0, 0, 1, 1), CompanyLast},
        {"0x800000 no Co as 32768, F L", LastFirstMiddleCompany, Parts(1, 0, 1, 0), LastFirst},
        {"0x800000 no Co as 32768, F", LastFirstMiddleCompany, Parts(1, 0, 0, 0), kFirstAvailable},
        {"0x800004 no Co as 32768, M L", CompanyLastFirstMiddle, Parts(0, 1, 1, 0), LastMiddle},
        {"0x800004 no Co as 32768, F M L", CompanyLastFirstMiddle, Parts(1, 1, 1, 0), LastFirstMiddle},
        {"0x800002 no Co as 32770, F L", FirstMiddleLastCompany, Parts(1, 0, 1, 0), FirstLast},
        {"0x800002 no Co as 32770, M L", FirstMiddleLastCompany, Parts(0, 1, 1, 0), MiddleLast},
        {"any other id", LastFirstCompany, Parts(1, 0, 1, 1), kFirstAvailable},
        {"the file-as setting", FileAs, Parts(1, 1, 1, 1), kFirstAvailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MakeContact(c.names).ResolveNameFormat(c.wanted, {kFirstAvailable, First}), c.expected);
    }
}

TEST_F(NameFormatTest, ResolveNameFormatKeepsAnAvailableFormatAndGivesOneWhenNoneIs)
{
    const ContactRecord firstAndCompany = MakeContact(Parts(true, false, false, true));
    std::vector<DWORD> available;
    firstAndCompany.ListNameFormats(available);
    EXPECT_EQ(firstAndCompany.ResolveNameFormat(FirstMiddleLastCompany, available), FirstCompany);
    EXPECT_EQ(firstAndCompany.ResolveNameFormat(CompanyFirst, available), CompanyFirst);

    const ContactRecord all = MakeContact(Parts(true, true, true, false));
    EXPECT_EQ(all.ResolveNameFormat(LastFirst, {LastFirst}), LastFirst);
    EXPECT_EQ(all.ResolveNameFormat(LastFirst, {}), FileAs);
    EXPECT_EQ(all.ResolveNameFormat(FirstMiddleLast, {}), FileAs);
}

TEST_F(NameFormatTest, DetectNameFormatRecognisesTheFileAsText)
{
    const struct {
        const char* name;
        Names names;
        DWORD expected;
    } cases[] = {
        {.name = "last, first",
         .names = {.first = u"John", .last = u"Doe", .fileAs = u"Doe, John"},
         .expected = LastFirst},
        {.name = "first last",
         .names = {.first = u"John", .last = u"Doe", .fileAs = u"John Doe"},
         .expected = FirstLast},
        {.name = "unrelated text takes the first surname-first format",
         .names = {.first = u"John", .last = u"Doe", .fileAs = u"Boss"},
         .expected = LastFirst},
        {.name = "the names are found case-sensitively",
         .names = {.first = u"John", .last = u"Doe", .fileAs = u"john doe"},
         .expected = LastFirst},
        {.name = "the company alone returns at once",
         .names = {.first = u"John", .last = u"Doe", .company = u"Acme", .fileAs = u"Acme"},
         .expected = Company},
        {.name = "a company form",
         .names = {.first = u"John", .last = u"Doe", .company = u"Acme", .fileAs = u"Acme (Doe, John)"},
         .expected = CompanyLastFirst},
        {.name = "a company the text does not hold",
         .names = {.first = u"John", .last = u"Doe", .company = u"Acme", .fileAs = u"John Doe"},
         .expected = FirstLast},
        {.name = "a layout the table lacks",
         .names = {.first = u"John", .last = u"Doe", .company = u"Acme", .fileAs = u"Acme (John Doe)"},
         .expected = LastFirst},
        {.name = "a format the contact outgrew keeps the given name first",
         .names = {.first = u"John", .middle = u"Q", .last = u"Doe", .fileAs = u"John Q"},
         .expected = FirstMiddleLast},
        {.name = "a format the contact outgrew keeps the surname first",
         .names = {.first = u"John", .last = u"Doe", .fileAs = u"Doe"},
         .expected = LastFirst},
        {.name = "a first name alone", .names = {.first = u"John", .fileAs = u"John"}, .expected = First},
        {.name = "an empty company does not match an empty text",
         .names = {.first = u"John", .fileAs = u""},
         .expected = First},
        {.name = "nothing available keeps what was detected",
         .names = {.fileAs = u"Somebody"},
         .expected = FileAs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MakeContact(c.names).DetectNameFormat(), c.expected);
    }
}
