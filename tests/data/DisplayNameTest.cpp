/*
 * Checks how name parts, company and file-as text become the name shown, mostly through tables of
 * cases. The format is one program-wide value, so a loop sets it before it asks a contact, and
 * DataTest::SetUp puts back FileAs for a test that leaves it alone. In DisplayName, store contacts
 * follow the format and fall back to the no-name text of the loaded language, while SIM entries
 * show lastName whatever the format.
 */
#include "DataTest.h"

using namespace NameFormat;

using DisplayNameTest = DataTest;

// Empty parts take their separators with them. LastFirstMiddle gives "Doe, John Q" for the full
// name, "Doe, Q" without the first name and "John Q" without the last, so the comma needs a name
// on both sides. The mixed company forms put their second half in brackets, which fall away when
// either half is empty: "Acme" alone, without brackets.
TEST_F(DisplayNameTest, FollowsTheProgramsNameFormat)
{
    // Has no file-as text, so a result can come only from the parts that the format names.
    const Names all{.first = u"John", .middle = u"Q", .last = u"Doe", .company = u"Acme"};
    const Names people{.first = u"John", .middle = u"Q", .last = u"Doe"};
    const struct {
        const char* name;
        // FileAs shows only the stored text, so John with an empty file-as text counts as
        // nameless. FirstCompany and 0 have no display rule and give the no-name text even when
        // all name parts are filled.
        DWORD format;
        Names names;
        // kNoName is expected because SetUp loads a language with that text in record 150.
        std::u16string expected;
    } cases[] = {
        {.name = "own file-as text",
         .format = FileAs,
         .names = {.first = u"John", .fileAs = u"Boss"},
         .expected = u"Boss"},
        {.name = "nameless contact with an empty file-as text",
         .format = FileAs,
         .names = {},
         .expected = kNoName},
        {.name = "names do not stand in for an empty file-as text",
         .format = FileAs,
         .names = {.first = u"John"},
         .expected = kNoName},
        {.name = "first last", .format = FirstLast, .names = all, .expected = u"John Doe"},
        {.name = "first last, first only",
         .format = FirstLast,
         .names = {.first = u"John"},
         .expected = u"John"},
        {.name = "first last, last only", .format = FirstLast, .names = {.last = u"Doe"}, .expected = u"Doe"},
        {.name = "first last ignores the company",
         .format = FirstLast,
         .names = {.company = u"Acme"},
         .expected = kNoName},
        {.name = "last first", .format = LastFirst, .names = all, .expected = u"Doe, John"},
        {.name = "last first, first only has no comma",
         .format = LastFirst,
         .names = {.first = u"John"},
         .expected = u"John"},
        {.name = "last first, last only", .format = LastFirst, .names = {.last = u"Doe"}, .expected = u"Doe"},
        {.name = "company", .format = Company, .names = all, .expected = u"Acme"},
        {.name = "company without one", .format = Company, .names = people, .expected = kNoName},
        {.name = "given name first", .format = FirstMiddleLast, .names = all, .expected = u"John Q Doe"},
        {.name = "given name first without middle",
         .format = FirstMiddleLast,
         .names = {.first = u"John", .last = u"Doe"},
         .expected = u"John Doe"},
        {.name = "given name first without first",
         .format = FirstMiddleLast,
         .names = {.middle = u"Q", .last = u"Doe"},
         .expected = u"Q Doe"},
        {.name = "given name first without last",
         .format = FirstMiddleLast,
         .names = {.first = u"John", .middle = u"Q"},
         .expected = u"John Q"},
        {.name = "given name first, last only",
         .format = FirstMiddleLast,
         .names = {.last = u"Doe"},
         .expected = u"Doe"},
        {.name = "surname first", .format = LastFirstMiddle, .names = all, .expected = u"Doe, John Q"},
        {.name = "surname first without last",
         .format = LastFirstMiddle,
         .names = {.first = u"John", .middle = u"Q"},
         .expected = u"John Q"},
        {.name = "surname first without first",
         .format = LastFirstMiddle,
         .names = {.middle = u"Q", .last = u"Doe"},
         .expected = u"Doe, Q"},
        {.name = "surname first, middle only",
         .format = LastFirstMiddle,
         .names = {.middle = u"Q"},
         .expected = u"Q"},
        {.name = "surname first without middle",
         .format = LastFirstMiddle,
         .names = {.first = u"John", .last = u"Doe"},
         .expected = u"Doe, John"},
        {.name = "names then company",
         .format = FirstMiddleLastCompany,
         .names = all,
         .expected = u"John Q Doe (Acme)"},
        {.name = "names then no company",
         .format = FirstMiddleLastCompany,
         .names = people,
         .expected = u"John Q Doe"},
        {.name = "names then company, company only",
         .format = FirstMiddleLastCompany,
         .names = {.company = u"Acme"},
         .expected = u"Acme"},
        {.name = "company then names",
         .format = CompanyFirstMiddleLast,
         .names = all,
         .expected = u"Acme (John Q Doe)"},
        {.name = "surname first then company",
         .format = LastFirstMiddleCompany,
         .names = all,
         .expected = u"Doe, John Q (Acme)"},
        {.name = "company then surname first",
         .format = CompanyLastFirstMiddle,
         .names = all,
         .expected = u"Acme (Doe, John Q)"},
        {.name = "company then surname first, company only has no brackets",
         .format = CompanyLastFirstMiddle,
         .names = {.company = u"Acme"},
         .expected = u"Acme"},
        {.name = "company then surname first, no company",
         .format = CompanyLastFirstMiddle,
         .names = {.first = u"John", .last = u"Doe"},
         .expected = u"Doe, John"},
        {.name = "nothing at all in a company form",
         .format = CompanyLastFirstMiddle,
         .names = {},
         .expected = kNoName},
        {.name = "a format without a display rule",
         .format = FirstCompany,
         .names = all,
         .expected = kNoName},
        {.name = "an unknown value", .format = 0, .names = all, .expected = kNoName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Acts on all contacts at once, so the format of the last case stays until the next SetUp.
        ContactRecord::SetFileAsAllContacts(c.format);
        EXPECT_EQ(MakeContact(c.names).DisplayName(), c.expected);
    }
}

// The leading blank and the brackets of lastName stay as they are, and first name, company and
// file-as text are passed over.
TEST_F(DisplayNameTest, SimEntryShowsItsWholeNameAsItIs)
{
    // Under each of these formats a store contact with the same fields would show a different
    // text.
    for (const DWORD format : {FileAs, FirstLast, CompanyLastFirstMiddle}) {
        SCOPED_TRACE(format);
        ContactRecord::SetFileAsAllContacts(format);
        EXPECT_EQ(
            MakeContact({.first = u"John", .last = u" Mum (mobile)", .company = u"Acme", .fileAs = u"Boss"},
                        ContactKind::Sim)
                .DisplayName(),
            u" Mum (mobile)");
        // No placeholder here, though a nameless store contact gets one; for a SIM entry
        // NameOrPlaceholder supplies it.
        EXPECT_EQ(MakeContact({.fileAs = u"Boss"}, ContactKind::Sim).DisplayName(), u"");
    }
}

// A store contact gives its first name or an empty text; last name, middle name, company and
// file-as text do not stand in. A SIM entry gives an empty text while it has a name, and the
// no-name text when lastName is empty, even if a company is set.
TEST_F(DisplayNameTest, NameOrPlaceholderGivesTheFirstNameOrNamesTheNamelessSimEntry)
{
    const struct {
        const char* name;
        ContactKind kind;
        Names names;
        std::u16string expected;
    } cases[] = {
        {.name = "store contact with a first name",
         .kind = ContactKind::Store,
         .names = {.first = u"John", .last = u"Doe"},
         .expected = u"John"},
        {.name = "store contact with a last name only",
         .kind = ContactKind::Store,
         .names = {.last = u"Doe"},
         .expected = u""},
        {.name = "store contact with a middle name only",
         .kind = ContactKind::Store,
         .names = {.middle = u"Q"},
         .expected = u""},
        {.name = "nameless store contact",
         .kind = ContactKind::Store,
         .names = {.company = u"Acme", .fileAs = u"Acme"},
         .expected = u""},
        {.name = "SIM entry with its name",
         .kind = ContactKind::Sim,
         .names = {.last = u"Mum"},
         .expected = u""},
        {.name = "nameless SIM entry",
         .kind = ContactKind::Sim,
         .names = {.company = u"Acme"},
         .expected = kNoName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The format is still FileAs from SetUp, yet the file-as text of the nameless store
        // contact is not used.
        EXPECT_EQ(MakeContact(c.names, c.kind).NameOrPlaceholder(), c.expected);
    }
}

// The order comes from the format or, under FileAs, from the contact's own text: "John Doe" puts
// John first, "Doe, John" puts Doe first. The comma of that text does not reach the parts.
TEST_F(DisplayNameTest, NamePartsFollowTheFileAsOrderAndSkipEmptyParts)
{
    const Names all{.first = u"John", .middle = u"Q", .last = u"Doe"};
    using Parts = std::vector<std::u16string>;
    const struct {
        const char* name;
        DWORD format;
        Names names;
        // Empty parts are dropped rather than kept as empty strings, so the size is the number of
        // filled names. A company is not a name part: a contact with nothing else gives an empty
        // list.
        Parts expected;
    } cases[] = {
        {.name = "given name first",
         .format = FirstMiddleLast,
         .names = all,
         .expected = {u"John", u"Q", u"Doe"}},
        {.name = "surname first",
         .format = LastFirstMiddle,
         .names = all,
         .expected = {u"Doe", u"John", u"Q"}},
        {.name = "a company form keeps the names' order",
         .format = CompanyFirstMiddleLast,
         .names = all,
         .expected = {u"John", u"Q", u"Doe"}},
        {.name = "own file-as text, given name first",
         .format = FileAs,
         .names = {.first = u"John", .last = u"Doe", .fileAs = u"John Doe"},
         .expected = {u"John", u"Doe"}},
        {.name = "own file-as text, surname first",
         .format = FileAs,
         .names = {.first = u"John", .last = u"Doe", .fileAs = u"Doe, John"},
         .expected = {u"Doe", u"John"}},
        {.name = "empty parts left out",
         .format = LastFirst,
         .names = {.last = u"Doe"},
         .expected = {u"Doe"}},
        {.name = "no name parts", .format = FirstLast, .names = {.company = u"Acme"}, .expected = {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContactRecord::SetFileAsAllContacts(c.format);
        EXPECT_EQ(MakeContact(c.names).NameParts(), c.expected);
    }
}
