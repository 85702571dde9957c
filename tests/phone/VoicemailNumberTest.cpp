/*
 * Checks where PhoneControl takes the voicemail number from and how it decodes a SIM record. The
 * sources are the contacts' setting, two registry values and the mailbox records of the SIM; each
 * test fills some of them and then reads the number through one call. The record cases cover
 * lengths and digits that do not fit the number they stand for.
 */
#include "app/SystemUtils.h"
#include "phone/PhoneControl.h"
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/TelephonyService.h"
#include "platform/registry/registry.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace platform;

namespace {

using Record = std::vector<uint8_t>;

constexpr DWORD kMailbox = 0x6F17;
constexpr DWORD kOtherMailbox = 0x6FC7;

class VoicemailNumberTest : public DeviceTest {
protected:
    void TearDown() override
    {
        // This setting is a global that outlives the test, and as the first source it would hide
        // the others from the next one.
        ContactsVoicemailNumber.Set(u"");
        DeviceTest::TearDown();
    }

    static void SetVoicemail(const char16_t* name, const std::u16string& number)
    {
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Vmail", 0, nullptr, 0, 0, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        // The size is in bytes and includes the terminator: "+49302" has 6 characters and takes 14
        // bytes.
        EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(number.c_str()),
                                 DWORD((number.size() + 1) * sizeof(char16_t))),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    void SetRecord(DWORD file, const Record& record)
    {
        CallOutcome outcome;
        ASSERT_EQ(
            device().telephony().Act(
                {.action = CallAction::SetSimRecord, .other = file, .value = 1, .data = record}, outcome),
            ERROR_SUCCESS);
    }
    std::u16string Number()
    {
        // Having no number must be reported as an empty string, and a call that left its argument
        // alone would show as "sentinel".
        std::u16string number = u"sentinel";
        PhoneControl::GetVoicemailNumber(number);
        return number;
    }
};

// A mailbox record: an alpha tag of its own, then the number's 14 bytes.
Record MailboxRecord(std::vector<uint8_t> tail, size_t tagSize = 4)
{
    // The tag's size may vary: the tests use 4 bytes and none, and the number has to be found
    // behind it either way.
    Record record(tagSize, 'V');
    record.insert(record.end(), tail.begin(), tail.end());
    return record;
}

} // namespace

TEST_F(VoicemailNumberTest, TheFirstSourceWithANumberGivesIt)
{
    // The length 4 covers the type byte 0x81 and three digit bytes. Each byte holds two digits,
    // the low half first: 0x10 gives 01, 0x32 gives 23, and 0xF4 gives 4 and a filler, together
    // 01234.
    const Record simRecord =
        MailboxRecord({0x04, 0x81, 0x10, 0x32, 0xF4, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(Number(), u"") << "no source";
    // The sources are filled from the last choice to the first, so each new one has to win over
    // those already there.
    SetRecord(kMailbox, simRecord);
    EXPECT_EQ(Number(), u"01234");
    SetVoicemail(u"PhoneNumber2", u"+49302");
    EXPECT_EQ(Number(), u"+49302");
    SetVoicemail(u"PhoneNumber1", u"+49301");
    EXPECT_EQ(Number(), u"+49301");
    ContactsVoicemailNumber.Set(u"+49300");
    EXPECT_EQ(Number(), u"+49300");
    SetVoicemail(u"PhoneNumber1", u"");
    // With both better sources emptied, the second registry value is next and still goes before
    // the SIM's 01234.
    ContactsVoicemailNumber.Set(u"");
    EXPECT_EQ(Number(), u"+49302") << "an empty value counts as none";
}

TEST_F(VoicemailNumberTest, TheSimsRecordIsReadWithoutTrustingItsLength)
{
    struct Case {
        const char* name;
        // The mailbox file the record is written to; the other one stays without a number.
        DWORD file = kMailbox;
        Record record;
        std::u16string number;
    };
    // The type 0x91 puts a plus in front, 0x81 does not. Half-bytes 10 and 11 stand for star and
    // hash: 0xA3 gives 3*, 0xFB gives # and a filler. Those from 12 up are skipped without ending
    // the number, so 0xC1, 0x2D gives 12. The length 0x30 claims 48 bytes, but only ten digit
    // bytes are read, and the two closing 0x11 do not appear. The last record has 13 bytes, one
    // fewer than the number part needs.
    const Case cases[] = {
        {.name = "international with star and hash",
         .record = MailboxRecord(
             {0x06, 0x91, 0x94, 0x03, 0x21, 0xA3, 0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
         .number = u"+4930123*#"},
        {.name = "nibbles 12 to 15 are skipped",
         .record = MailboxRecord(
             {0x03, 0x81, 0xC1, 0x2D, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
         .number = u"12"},
        {.name = "the other mailbox file",
         .file = kOtherMailbox,
         .record = MailboxRecord(
             {0x02, 0x81, 0x99, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
         .number = u"99"},
        {.name = "an unused record",
         .record = MailboxRecord(
             {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {.name = "a length of 0",
         .record = MailboxRecord(
             {0x00, 0x81, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {.name = "a length past the digits reads only the ten digit bytes",
         .record = MailboxRecord(
             {0x30, 0x81, 0x10, 0x32, 0x54, 0x76, 0x98, 0x10, 0x32, 0x54, 0x76, 0x98, 0x11, 0x11}, 0),
         .number = u"01234567890123456789"},
        {.name = "a record too small for a number", .record = Record(13, 0x01)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are first written without data, or a case that expects no number could find
        // that of the case before.
        for (const DWORD file : {kMailbox, kOtherMailbox}) {
            CallOutcome outcome;
            device().telephony().Act({.action = CallAction::SetSimRecord, .other = file}, outcome);
        }
        SetRecord(c.file, c.record);
        EXPECT_EQ(Number(), c.number);
    }
}
