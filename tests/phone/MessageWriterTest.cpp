/*
 * Checks how MessageWriter puts contact names in place of phone numbers, both for a whole sender
 * string and for numbers inside a running text. The fixture fills the contact store, the display
 * pattern and the lookup settings, all of them static state, and each test walks a table of cases
 * through one function. Every case sets the lookup again before its call, because a counter or
 * pattern left by the case before would change the result. Both functions rewrite their string
 * arguments in place and return whether they replaced anything.
 */
#include "support/DeviceTest.h"

#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/NameFormat.h"
#include "data/PhoneNumber.h"
#include "phone/MessageWriter.h"
#include "platform/base/wstring.h"

#include <memory>
#include <string>

namespace {

// Put into the address before each call, so that a call which replaces nothing can be seen to
// leave the address alone.
constexpr char16_t kSentinel[] = u"\xFFFF sentinel";

// Known contacts, each named by its own fileAs; numbers as the store keeps
// them, reduced. The patterns lay a Russian mobile number out.
class MessageWriterTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ContactRecord::SetFileAsAllContacts(NameFormat::FileAs);
        // The pattern has eleven places, so +79161234567 is shown as +7 (916) 123-45-67, while
        // +123456 does not fill it and appears as it is.
        PhoneNumber::SetPatterns({u"+x (xxx) xxx-xx-xx"});
        PhoneNumber::SetMatchLength(PhoneNumber::kDefaultMatchLength);
        // Emptied before the contacts go in, so that none from an earlier test can answer a
        // lookup.
        ContactsDatabase::Reset();
        AddContact(-30, u"Anna Berg", u"+79161234567");
        AddContact(-20, u"Saxophone Sam", u"+79035550011");
        AddContact(-10, u"Short Number", u"123456");
        MessageWriter::SetSenderLookup(MessageWriter::kDefaultPhoneCounter, MessageWriter::kDefaultPattern);
    }
    // Contacts and patterns are static and would outlive the fixture, so they are emptied here.
    void TearDown() override
    {
        ContactsDatabase::Reset();
        PhoneNumber::SetPatterns({});
        DeviceTest::TearDown();
    }
    // Hands the record over to the store; a null result counts as a refusal. The assertion then
    // leaves only this helper and SetUp goes on, but gtest skips the test body after a fatal
    // failure during set-up.
    static void AddContact(int32_t id, std::u16string_view name, std::u16string_view mobile)
    {
        auto record = std::make_unique<ContactRecord>();
        record->id = id;
        record->fileAs = name;
        record->SetPhone(0, mobile);
        ASSERT_NE(ContactsDatabase::AddToMap(std::move(record)), nullptr);
    }
};

// The sender is looked up only as a whole: a leading bracket or a trailing letter is enough to
// have it left as a name. The length compared with the counter includes the plus: 123456 has six
// characters and fails, +123456 has seven and passes, so the default threshold is seven.
TEST_F(MessageWriterTest, FormatRecipientTurnsAContactsNumberIntoItsNameAndAddress)
{
    // The address shows the reduced number, laid out by the pattern only where it fits: 8 (916)
    // 123-45-67 becomes 89161234567, as it lacks the plus. It still finds Anna Berg, stored with
    // +7, so the leading digits need not agree. The name is filled in before the number; the phone
    // inside Saxophone is then the first one met and takes the number, and the one between the
    // angle brackets stays.
    const struct {
        const char* name;
        std::u16string sender;
        DWORD counter = MessageWriter::kDefaultPhoneCounter;
        bool changed;
        std::u16string expectedName;
        // Cases that expect no change leave this out and so demand the sentinel back.
        std::u16string expectedAddress = kSentinel;
    } cases[] = {
        {.name = "a mobile number with spaces and a leading plus",
         .sender = u"+7 916 123 45 67",
         .changed = true,
         .expectedName = u"Anna Berg",
         .expectedAddress = u"\"Anna Berg\" <+7 (916) 123-45-67>"},
        {.name = "brackets and dashes belong to a number",
         .sender = u"8 (916) 123-45-67",
         .changed = true,
         .expectedName = u"Anna Berg",
         .expectedAddress = u"\"Anna Berg\" <89161234567>"},
        {.name = "a plus inside a sender name keeps it a number",
         .sender = u"8+9161234567",
         .changed = true,
         .expectedName = u"Anna Berg",
         .expectedAddress = u"\"Anna Berg\" <8+9161234567>"},
        {.name = "a display name holding phone takes the number there",
         .sender = u"+79035550011",
         .changed = true,
         .expectedName = u"Saxophone Sam",
         .expectedAddress = u"\"Saxo+7 (903) 555-00-11 Sam\" <phone>"},
        {.name = "a letter at the end stops the lookup",
         .sender = u"+79161234567a",
         .changed = false,
         .expectedName = u"+79161234567a"},
        {.name = "a name is not looked up",
         .sender = u"Anna Berg",
         .changed = false,
         .expectedName = u"Anna Berg"},
        {.name = "a bracket cannot start a number",
         .sender = u"(916) 1234567",
         .changed = false,
         .expectedName = u"(916) 1234567"},
        {.name = "six digits are fewer than the default counter",
         .sender = u"123456",
         .changed = false,
         .expectedName = u"123456"},
        {.name = "six digits and a leading plus reach the default counter",
         .sender = u"+123456",
         .changed = true,
         .expectedName = u"Short Number",
         .expectedAddress = u"\"Short Number\" <+123456>"},
        {.name = "a lower counter looks six digits up",
         .sender = u"123456",
         .counter = 6,
         .changed = true,
         .expectedName = u"Short Number",
         .expectedAddress = u"\"Short Number\" <123456>"},
        {.name = "a number of nobody",
         .sender = u"+79990000000",
         .changed = false,
         .expectedName = u"+79990000000"},
        {.name = "counter 0 switches it off",
         .sender = u"+79161234567",
         .counter = 0,
         .changed = false,
         .expectedName = u"+79161234567"},
        {.name = "an empty sender", .sender = u"", .changed = false, .expectedName = u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pattern is the default in every case, so the quotes around the name come from
        // FormatRecipient: the same pattern gives Anna Berg without quotes in the other test.
        MessageWriter::SetSenderLookup(c.counter, MessageWriter::kDefaultPattern);
        // The name is both input and output, so the call gets a copy and the table stays intact.
        std::u16string name = c.sender;
        std::u16string address = kSentinel;
        EXPECT_EQ(MessageWriter::FormatRecipient(name, address), c.changed);
        // Converted to UTF-8 so that a mismatch is reported as readable text.
        EXPECT_EQ(platform::ToUtf8(name), platform::ToUtf8(c.expectedName));
        EXPECT_EQ(platform::ToUtf8(address), platform::ToUtf8(c.expectedAddress));
    }
}

// A number may contain spaces, as 8916 1234567 does, but spaces, brackets and dashes behind its
// last digit are given back to the text. A plus after a digit begins a new number, unlike in
// FormatRecipient, where 8+9161234567 is one sender.
TEST_F(MessageWriterTest, ReplaceNumbersWithNamesRewritesKnownNumbersInsideAText)
{
    // The rows use designated initialisers, which have to follow the order of these members; a new
    // field must be placed with that in mind.
    const struct {
        const char* name;
        std::u16string text;
        DWORD counter = MessageWriter::kDefaultPhoneCounter;
        std::u16string pattern = std::u16string(MessageWriter::kDefaultPattern);
        std::u16string expected;
        bool changed;
    } cases[] = {
        {.name = "a number in two groups between words",
         .text = u"Call 8916 1234567 today",
         .expected = u"Call Anna Berg <89161234567> today",
         .changed = true},
        {.name = "the spaces that ended the run follow the replacement",
         .text = u"+79161234567   end",
         .expected = u"Anna Berg <+7 (916) 123-45-67>   end",
         .changed = true},
        {.name = "a closing bracket and a dash after the number stay in the text",
         .text = u"(+79161234567) - (+79161234567 -)",
         .expected = u"(Anna Berg <+7 (916) 123-45-67>) - (Anna Berg <+7 (916) 123-45-67> -)",
         .changed = true},
        {.name = "a letter right after the number follows the replacement",
         .text = u"+79161234567x",
         .expected = u"Anna Berg <+7 (916) 123-45-67>x",
         .changed = true},
        {.name = "a plus after a digit starts a second number",
         .text = u"+79035550011+79161234567",
         .expected = u"Saxo+7 (903) 555-00-11 Sam <phone>Anna Berg <+7 (916) 123-45-67>",
         .changed = true},
        {.name = "an unknown number before a plus stays with its spaces",
         .text = u"5559999  +79161234567",
         .expected = u"5559999  Anna Berg <+7 (916) 123-45-67>",
         .changed = true},
        {.name = "unknown numbers and short runs are copied unchanged",
         .text = u"Codes 123456 and +7999 000 00 00  ok",
         .expected = u"Codes 123456 and +7999 000 00 00  ok",
         .changed = false},
        {.name = "a plus alone counts towards the counter",
         .text = u"At +123456 now",
         .expected = u"At Short Number <+123456> now",
         .changed = true},
        {.name = "a pattern without name",
         .text = u"+79161234567",
         .pattern = u"<phone>",
         .expected = u"<+7 (916) 123-45-67>",
         .changed = true},
        {.name = "a pattern without phone",
         .text = u"+79161234567",
         .pattern = u"[name]",
         .expected = u"[Anna Berg]",
         .changed = true},
        {.name = "a pattern with neither replaces the number by itself",
         .text = u"x+79161234567y",
         .pattern = u"***",
         .expected = u"x***y",
         .changed = true},
        {.name = "only the first name and phone of a pattern are filled",
         .text = u"+79161234567",
         .pattern = u"name/phone/name/phone",
         .expected = u"Anna Berg/+7 (916) 123-45-67/name/phone",
         .changed = true},
        {.name = "counter 0 switches it off",
         .text = u"+79161234567",
         .counter = 0,
         .expected = u"+79161234567",
         .changed = false},
        {.name = "an empty text", .text = u"", .expected = u"", .changed = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counter 0 means off and not a minimum of nothing, which would let every run through.
        MessageWriter::SetSenderLookup(c.counter, c.pattern);
        std::u16string text = c.text;
        EXPECT_EQ(MessageWriter::ReplaceNumbersWithNames(text), c.changed);
        EXPECT_EQ(platform::ToUtf8(text), platform::ToUtf8(c.expected));
    }
}

} // namespace
