/*
 * Checks the bytes that ContactRecord::WriteVCard puts in its file. SetUp pins the temp folder and
 * the clock, so that the path and the REV stamp are known in advance; Export then writes a
 * contact, checks the path and returns what the file holds. Most tests compare the whole card,
 * which also fixes the order of its lines, while the table of escaping cases looks for one line
 * per contact.
 */
#include "DataTest.h"

#include "VariantDate.h"
#include "app/AppFolders.h"
#include "platform/kernel/time.h"
#include "platform/oleaut/oleaut.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

class VCardTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        SetAppFolder(kTempFolder, u"\\Temp");
        // The stamp in kRevision is this time, 12:37:25 on 9 March 2026, so the two must change
        // together, along with the stamps spelled out in the tests below.
        const SYSTEMTIME now{
            .wYear = 2026, .wMonth = 3, .wDay = 9, .wHour = 12, .wMinute = 37, .wSecond = 25};
        // A fatal failure in SetUp keeps the test body from running, so no card is compared under
        // a wrong clock.
        ASSERT_TRUE(SetSystemTime(&now));
    }

    // The card's file after a successful export.
    std::string Export(const ContactRecord& contact)
    {
        std::u16string path;
        // These checks are not fatal, as ASSERT_ macros need a function that returns void; after a
        // failed write the read below still runs.
        EXPECT_TRUE(contact.WriteVCard(path));
        EXPECT_EQ(path, u"\\Temp\\Namecard1.vcf");
        return ReadHostFile(path);
    }
};

// Six semicolons separate seven empty components. The full card below shows their order: an empty
// one, the office location (work only), street, city, region, postal code and country.
constexpr char kEmptyAddresses[] = "ADR;WORK;PREF:;;;;;;\nADR;HOME:;;;;;;\nADR;POSTAL:;;;;;;\n";
// No line break follows END:VCARD, so a stray one fails every comparison of a whole card.
constexpr char kRevision[] = "REV:20260309T123725Z\nEND:VCARD";

} // namespace

TEST_F(VCardTest, AContactWithOnlyAMobileNumberGivesTheLinesThatAreAlwaysWritten)
{
    ContactRecord contact;
    contact.mobilePhone = u"0170123";

    // N and ORG keep their separators with nothing between them, while fields such as FN and TITLE
    // lose their whole line when empty.
    EXPECT_EQ(Export(contact),
              std::string("BEGIN:VCARD\nVERSION:2.1\nN:;;;;\nORG:;\nTEL;CELL;VOICE:0170123\n") +
                  kEmptyAddresses + kRevision);
}

TEST_F(VCardTest, EveryExportedFieldAppearsInItsLineAndTheOthersStayOut)
{
    ContactRecord contact;
    contact.lastName = u"Lovelace";
    contact.firstName = u"Ada";
    contact.middleName = u"King";
    contact.suffix = u"Jr.";
    contact.fileAs = u"Lovelace, Ada";
    contact.nickname = u"Countess";
    contact.company = u"Engines";
    contact.department = u"Analysis";
    contact.jobTitle = u"Programmer";
    contact.notes = u"First";
    // Each number is different, so two phone fields that change places show up in the card.
    contact.workPhone = u"1";
    contact.workPhone2 = u"2";
    contact.homePhone = u"3";
    // The second home number goes out without VOICE, unlike the second work number.
    contact.homePhone2 = u"4";
    contact.mobilePhone = u"5";
    contact.carPhone = u"6";
    contact.radioPhone = u"7";
    contact.pagerPhone = u"8";
    contact.workFax = u"9";
    contact.homeFax = u"10";
    contact.preferredPhone = u"11";
    // This number has no TEL line in the expected card, which ends its phones at 11.
    contact.tenthPhone = u"12";
    contact.email1 = u"ada@engines";
    contact.email2 = u"ada@home";
    contact.email3 = u"ada@club";
    contact.webPage = u"engines.example";
    contact.officeLocation = u"Room 1";
    // The indexes 1, 2 and 3 stand for the work, home and postal address.
    contact.SetAddress(1, u"Work St", u"London", u"LDN", u"W1", u"UK");
    contact.SetAddress(2, u"Home St", u"Ockham", u"Surrey", u"GU23", u"England");
    contact.SetAddress(3, u"Box 1", u"City", u"Region", u"P1", u"Land");
    contact.birthday = VariantDate(1980, 3, 5);
    contact.assistant = u"Charles";
    contact.manager = u"Mary";
    contact.spouse = u"William";
    // This date lies before the variant epoch of 30 December 1899, so its value is negative and
    // the export must still give 18350708.
    contact.anniversary = VariantDate(1835, 7, 8);
    // From here on the fields have no line in the card; exporting one of them would break the
    // comparison.
    contact.ringTone = u"\\ring.wav";
    contact.categories = u"Golf";
    contact.secondaryText1 = u"secondary";
    contact.photoFileName = u"photo.dat";

    EXPECT_EQ(Export(contact), "BEGIN:VCARD\n"
                               "VERSION:2.1\n"
                               "N:Lovelace;Ada;King;;Jr.\n"
                               "FN:Lovelace, Ada\n"
                               "NICKNAME:Countess\n"
                               "ORG:Engines;Analysis\n"
                               "TITLE:Programmer\n"
                               "NOTE:First\n"
                               "TEL;WORK;VOICE:1\n"
                               "TEL;WORK;VOICE:2\n"
                               "TEL;HOME;VOICE:3\n"
                               "TEL;HOME:4\n"
                               "TEL;CELL;VOICE:5\n"
                               "TEL;CAR;VOICE:6\n"
                               "TEL;RADIO;VOICE:7\n"
                               "TEL;PAGER;VOICE:8\n"
                               "TEL;WORK;FAX:9\n"
                               "TEL;HOME;FAX:10\n"
                               "TEL;PREF:11\n"
                               "EMAIL;PREF;INTERNET:ada@engines\n"
                               "EMAIL;INTERNET:ada@home\n"
                               "EMAIL;INTERNET:ada@club\n"
                               "URL:engines.example\n"
                               "ADR;WORK;PREF:;Room 1;Work St;London;LDN;W1;UK\n"
                               "ADR;HOME:;;Home St;Ockham;Surrey;GU23;England\n"
                               "ADR;POSTAL:;;Box 1;City;Region;P1;Land\n"
                               "BDAY:19800305\n"
                               "X-ASSISTANT:Charles\n"
                               "X-MANAGER:Mary\n"
                               "X-SPOUSE:William\n"
                               "X-ANNIVERSARY:18350708\n"
                               "REV:20260309T123725Z\n"
                               "END:VCARD");
}

TEST_F(VCardTest, TextIsWrittenInTheAnsiCodePageWithItsDefaultCharacterForWhatItLacks)
{
    ContactRecord contact;
    contact.lastName = u"Ren\u00E9e \u0141ukasz \u20AC";

    // The literal is split after \xE9 because a hex escape takes in every hex digit that follows,
    // and the next letter is an e. The code page has a byte for the accented letter and the euro
    // sign, but none for U+0141, which becomes a question mark.
    EXPECT_EQ(Export(contact), std::string("BEGIN:VCARD\nVERSION:2.1\nN:Ren\xE9"
                                           "e ?ukasz \x80;;;;\nORG:;\n") +
                                   kEmptyAddresses + kRevision);
}

TEST_F(VCardTest, SemicolonsAreEscapedInsideStructuredValuesAndNoByteZeroIsWritten)
{
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::function<void(ContactRecord&)> fill;
        std::string line;
    } cases[] = {
        {"a name part", [](ContactRecord& c) { c.lastName = u"Smith; Jones"; }, "N:Smith\\; Jones;;;;"},
        {"a company and its department",
         [](ContactRecord& c) {
             // The separator between company and department stays bare while semicolons inside
             // them get a backslash, so A;B and ; become A\;B;\; in the card.
             c.company = u"A;B";
             c.department = u";";
         },
         "ORG:A\\;B;\\;"},
        {"a work street", [](ContactRecord& c) { c.workStreet = u"1;2"; }, "ADR;WORK;PREF:;;1\\;2;;;;"},
        {"a home city", [](ContactRecord& c) { c.homeCity = u";"; }, "ADR;HOME:;;;\\;;;;"},
        {"a postal country", [](ContactRecord& c) { c.postalCountry = u"x;"; }, "ADR;POSTAL:;;;;;;x\\;"},
        {"a plain value keeps its semicolons", [](ContactRecord& c) { c.notes = u"a;b"; }, "NOTE:a;b"},
        {"a structured value with a line break", [](ContactRecord& c) { c.workStreet = u"a;b\nc"; },
         "ADR;WORK;PREF;ENCODING=QUOTED-PRINTABLE:;;a\\;b=0Ac;;;;"},
        {"a NUL ends a name part", [](ContactRecord& c) { c.firstName = u"Ann\0junk"s; }, "N:;Ann;;;"},
        {"a NUL ends a plain value", [](ContactRecord& c) { c.jobTitle = u"Boss\0"s; }, "TITLE:Boss"},
        {"a NUL first leaves a component empty",
         [](ContactRecord& c) {
             // The s suffix keeps the characters after the NUL; a plain literal would stop there
             // and the export would never see one.
             c.company = u"\0x"s;
             c.department = u"Sales";
         },
         "ORG:;Sales"},
        {"a character above the page's range", [](ContactRecord& c) { c.nickname = u"a\U0001F600b"; },
         "NICKNAME:a?b"},
        {"a lone surrogate",
         [](ContactRecord& c) {
             // The literal is split so that b is not read as another hex digit. One question mark
             // replaces the lone surrogate, just as one replaces the two code units of U+1F600
             // above.
             c.spouse = u"a\xD800"
                        u"b";
         },
         "X-SPOUSE:a?b"},
    };
    for (const auto& test : cases) {
        // The cases share one loop, so a failure needs the name to tell which one it was.
        SCOPED_TRACE(test.name);
        ContactRecord contact;
        test.fill(contact);
        const std::string card = Export(contact);
        // The line breaks on both sides make the match cover a whole line, so extra text before or
        // after the value fails too. This works because no case expects the card's first or last
        // line.
        EXPECT_NE(card.find("\n" + test.line + "\n"), std::string::npos) << card;
        EXPECT_EQ(card.find('\0'), std::string::npos) << "at " << card.find('\0');
    }
}

TEST_F(VCardTest, ALaterExportReplacesTheFileWithTheClocksNewTime)
{
    ContactRecord longer;
    longer.notes = std::u16string(5000, u'a');
    const std::string first = Export(longer);
    EXPECT_NE(first.find("NOTE:" + std::string(5000, 'a') + "\n"), std::string::npos)
        << "a long value is whole";

    // 61 seconds move the clock from 12:37:25 to 12:38:26, changing both the minute and the
    // second.
    AdvanceClock(61'000);
    ContactRecord shorter;
    // The second card is far shorter than the first, so bytes left over from the old file would
    // show after END:VCARD.
    EXPECT_EQ(Export(shorter), std::string("BEGIN:VCARD\nVERSION:2.1\nN:;;;;\nORG:;\n") + kEmptyAddresses +
                                   "REV:20260309T123826Z\nEND:VCARD");
}

TEST_F(VCardTest, AValueWithALineBreakIsOneQuotedPrintableLine)
{
    ContactRecord contact;
    // The equals sign is the escape character itself and becomes =3D, while each line break
    // becomes =0D=0A. The END:VCARD inside the note thus stays within its line and cannot end the
    // card early.
    contact.notes = u"Call=back\r\nEND:VCARD\r\nlater";
    // A lone line feed is enough to switch the encoding, and becomes =0A without a carriage return
    // added.
    contact.workStreet = u"Main St\nFloor 2";

    EXPECT_EQ(Export(contact), "BEGIN:VCARD\nVERSION:2.1\nN:;;;;\nORG:;\n"
                               "NOTE;ENCODING=QUOTED-PRINTABLE:Call=3Dback=0D=0AEND:VCARD=0D=0Alater\n"
                               "ADR;WORK;PREF;ENCODING=QUOTED-PRINTABLE:;;Main St=0AFloor 2;;;;\n"
                               "ADR;HOME:;;;;;;\nADR;POSTAL:;;;;;;\n" +
                                   std::string(kRevision));
}

TEST_F(VCardTest, AFileThatCannotBeOpenedIsNotWrittenButItsPathIsGiven)
{
    // Without its folder the file cannot be created.
    std::filesystem::remove_all(Host(u"\\Temp"));
    // A value the export would not produce shows that the path is assigned even when the write
    // fails.
    std::u16string path = u"unchanged";

    EXPECT_FALSE(ContactRecord().WriteVCard(path));

    EXPECT_EQ(path, u"\\Temp\\Namecard1.vcf");
    EXPECT_FALSE(std::filesystem::exists(Host(path)));
}
