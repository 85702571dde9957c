/*
 * Checks the text of a contact's business card by building contacts and marks in memory and
 * comparing the whole result, with no window involved. One test runs a table over full, nearly
 * empty, nameless and SIM contacts; the other covers values that contain line breaks. The expected
 * texts are put together by small helpers from single lines, so each case shows the card as it is
 * written. The number pattern and the text for a missing name are set up for each test, and the
 * expected lines depend on both.
 */
#include "support/ScreenTest.h"

#include "data/ContactRecord.h"
#include "data/PhoneNumber.h"
#include "screens/contacts/ContactCardFields.h"
#include "screens/contacts/ContactVCardText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace CardField;
using Marks = std::vector<ContactCardScreen::MarkedField>;

class ContactVCardTextTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        UseTexts(u"||150|No name||\n");
        // The pattern has eleven digit places, so +79161234567 is written as +7 (916) 123-45-67.
        // The short numbers don't fit it and come out as they are.
        PhoneNumber::SetPatterns({u"+x (xxx) xxx-xx-xx"});
    }
    void TearDown() override
    {
        // The patterns are shared by the whole program, so they are emptied here to keep them from
        // reaching other tests.
        PhoneNumber::SetPatterns({});
        ScreenTest::TearDown();
    }
};

// Every field the card can send, each with a value of its own.
ContactRecord FullContact()
{
    // Nearly every value is different, so a line that took its value from the wrong field would
    // show in the comparison.
    ContactRecord contact;
    contact.id = -4;
    contact.lastName = u"Archer";
    contact.firstName = u"Alice";
    contact.middleName = u"Beth";
    contact.fileAs = u"Archer, Alice";
    contact.company = u"Quill & Co";
    contact.department = u"Sales";
    contact.jobTitle = u"Lead";
    contact.mobilePhone = u"+79161234567";
    contact.workPhone = u"0301";
    contact.workPhone2 = u"0302";
    contact.homePhone = u"0303";
    contact.homePhone2 = u"0304";
    contact.carPhone = u"0305";
    contact.pagerPhone = u"0306";
    contact.preferredPhone = u"0307";
    contact.radioPhone = u"0308";
    // This number has a value but no line in the expected card, as do the secondary field, the
    // anniversary, the ring tone, the categories, the manager and the spouse.
    contact.tenthPhone = u"0309";
    contact.SetSecondaryField(1, u"im:alice");
    contact.email1 = u"alice@quill.example";
    contact.email2 = u"alice@home.example";
    contact.email3 = u"a@club.example";
    contact.webPage = u"quill.example";
    contact.SetAddress(1, u"1 Main St", u"Springfield", u"IL", u"62701", u"USA");
    // Address 1 is the work address and 2 the home address. This one has only a city, which shows
    // that empty parts keep their semicolons: ";;;Shelbyville;;;". The third address is left unset
    // on purpose of the table, which expects its line with all parts empty.
    contact.SetAddress(2, u"", u"Shelbyville", u"", u"", u"");
    contact.workFax = u"0310";
    contact.homeFax = u"0311";
    // 17 May 1990 and 2 January 2001.
    contact.birthday = 33010.0;
    contact.anniversary = 36893.0;
    contact.ringTone = u"\\Tones\\Bells.wav";
    contact.categories = u"Business";
    contact.manager = u"Boss";
    contact.spouse = u"Sam";
    contact.notes = u"Met at the fair";
    return contact;
}

// Both ends are included, so 0 to 40 gives 41 marks. The range may run over fields that have no
// line in a card; those must add nothing.
Marks AllMarked(uint32_t from, uint32_t to)
{
    Marks marks;
    for (uint32_t field = from; field <= to; ++field)
        marks.push_back({field, true});
    return marks;
}

// Every line gets its line break, the last one too, so an expected card ends with a break after
// END:VCARD.
std::u16string Card(std::initializer_list<std::u16string_view> lines)
{
    std::u16string text;
    for (const std::u16string_view line : lines)
        text.append(line).append(u"\r\n");
    return text;
}

constexpr std::u16string_view kBegin = u"BEGIN:VCARD";
constexpr std::u16string_view kVersion = u"VERSION:2.1";
constexpr std::u16string_view kEnd = u"END:VCARD";

} // namespace

// The card's text line by line against the tags and values a card carries,
// over contacts of the store and the SIM and patterns of marks.
TEST_F(ContactVCardTextTest, TheTextHasTheNameAndCompanyLinesThenOneLinePerMarkedFieldThatHasOne)
{
    const ContactRecord full = FullContact();
    ContactRecord nameless;
    nameless.id = -5;
    // A SIM contact has no file-as name here, and its FN line has to come from the last name.
    ContactRecord sim(ContactKind::Sim);
    sim.lastName = u"Bob";
    sim.mobilePhone = u"0170";
    // With no name, the SIM contact's card puts the substitute text into the N line and has no FN
    // line, while the nameless store contact keeps N empty and has the text in FN.
    ContactRecord namelessSim(ContactKind::Sim);
    namelessSim.mobilePhone = u"0171";
    ContactRecord empty;
    empty.id = -6;
    empty.lastName = u"Empty";
    empty.fileAs = u"Empty";
    // Only the home number is set.
    empty.homePhone = u"0303";

    // These lines don't depend on the marks: the cases with no marks, or with all of them cleared,
    // still expect all seven and then only the end line.
    const std::u16string_view fullHead[] = {
        kBegin,        kVersion,     u"N:Archer;Alice;Beth;;", u"FN:Archer, Alice", u"ORG:Quill & Co",
        u"DEPT:Sales", u"TITLE:Lead"};
    // The end line isn't added here; each case passes it as its last line.
    const auto withFullHead = [&](std::initializer_list<std::u16string_view> lines) {
        std::u16string text;
        for (const std::u16string_view line : fullHead)
            text.append(line).append(u"\r\n");
        return text + Card(lines);
    };
    // The lines follow the order of the marks, not of the fields: notes, 13, 3 and 13 again give
    // the notes, the first e-mail, the home number and the e-mail once more. Empty numbers and
    // texts drop out, but addresses still write their semicolons, and a birthday that was never
    // set is written as 45010101.
    const struct {
        const char* name;
        // Held by reference, so the contacts above must stay alive for as long as the table is
        // used.
        const ContactRecord& contact;
        Marks marks;
        std::u16string expected;
    } cases[] = {
        {"every kind a card knows, the others writing nothing", full, AllMarked(0, 40),
         withFullHead({
             u"TEL;CELL;VOICE:+7 (916) 123-45-67",
             u"TEL;WORK;VOICE:0301",
             u"TEL;WORK;VOICE:0302",
             u"TEL;HOME;VOICE:0303",
             u"TEL;HOME;:0304",
             u"TEL;CAR;VOICE:0305",
             u"TEL;PAGER;VOICE:0306",
             u"TEL;COMPANY:0307",
             u"TEL;RADIO;VOICE:0308",
             u"EMAIL;PREF;INTERNET:alice@quill.example",
             u"EMAIL;INTERNET:alice@home.example",
             u"EMAIL;INTERNET:a@club.example",
             u"URL:quill.example",
             u"ADR;WORK;PREF:;;1 Main St;Springfield;IL;62701;USA",
             u"ADR;HOME:;;;Shelbyville;;;",
             u"ADR;POSTAL:;;;;;;",
             u"TEL;WORK;FAX:0310",
             u"TEL;HOME;FAX:0311",
             u"BDAY;VALUE=DATE:19900517",
             u"NOTE:Met at the fair",
             kEnd,
         })},
        {"cleared marks leave their lines out, a kind marked twice is written twice",
         full,
         {{Notes, true}, {0, false}, {13, true}, {3, true}, {13, true}, {17, false}, {22, false}},
         withFullHead({
             u"NOTE:Met at the fair",
             u"EMAIL;PREF;INTERNET:alice@quill.example",
             u"TEL;HOME;VOICE:0303",
             u"EMAIL;PREF;INTERNET:alice@quill.example",
             kEnd,
         })},
        {"no fields at all", full, {}, withFullHead({kEnd})},
        {"every field cleared", full, {{0, false}, {13, false}, {Notes, false}}, withFullHead({kEnd})},
        {"empty numbers and texts write nothing, empty addresses and dates their parts", empty,
         AllMarked(0, Notes),
         Card({kBegin, kVersion, u"N:Empty;;;;", u"FN:Empty", u"TEL;HOME;VOICE:0303", u"ADR;WORK;PREF:;;;;;;",
               u"ADR;HOME:;;;;;;", u"ADR;POSTAL:;;;;;;", u"BDAY;VALUE=DATE:45010101", kEnd})},
        {"a nameless store contact", nameless, {}, Card({kBegin, kVersion, u"N:;;;;", u"FN:No name", kEnd})},
        {"a SIM contact",
         sim,
         {{0, true}},
         Card({kBegin, kVersion, u"N:Bob;;;;", u"FN:Bob", u"TEL;CELL;VOICE:0170", kEnd})},
        {"a nameless SIM contact",
         namelessSim,
         {{0, true}},
         Card({kBegin, kVersion, u"N:;No name;;;", u"TEL;CELL;VOICE:0171", kEnd})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ContactVCardText(c.contact, c.marks), c.expected);
    }
}

// A value that spans lines goes quoted-printable, so that no line of it can
// end the card or add a property; a value on one line stays as it is.
TEST_F(ContactVCardTextTest, AValueWithALineBreakIsEncodedAndCannotEndTheCard)
{
    ContactRecord contact;
    contact.id = -4;
    contact.lastName = u"Archer";
    contact.fileAs = u"Archer";
    // Written as it stands, the part after the break would become a TEL line of its own in the
    // card.
    contact.company = u"Quill\r\nTEL:0999";
    contact.notes = u"Call=back\r\nEND:VCARD\r\nTEL;CELL;VOICE:0999";
    contact.workFax = u"a=b";
    contact.SetAddress(1, u"Main St\nFloor 2", u"Springfield", u"", u"", u"");

    // A carriage return becomes =0D, a line feed =0A and an equals sign =3D, but only in a
    // property whose value has a break: the fax number "a=b" keeps its sign. In the address, one
    // part with a break gives the whole property the encoding, while the semicolons between the
    // parts stay plain.
    EXPECT_EQ(ContactVCardText(contact, {{{Notes, true}, {WorkAddress, true}, {WorkFax, true}}}),
              Card({kBegin, kVersion, u"N:Archer;;;;", u"FN:Archer",
                    u"ORG;ENCODING=QUOTED-PRINTABLE:Quill=0D=0ATEL:0999",
                    u"NOTE;ENCODING=QUOTED-PRINTABLE:Call=3Dback=0D=0AEND:VCARD=0D=0ATEL;CELL;VOICE:0999",
                    u"ADR;WORK;PREF;ENCODING=QUOTED-PRINTABLE:;;Main St=0AFloor 2;Springfield;;;",
                    u"TEL;WORK;FAX:a=b", kEnd}));
}
