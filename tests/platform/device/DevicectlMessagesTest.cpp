/*
 * Feeds messages into a device with the command-line tool or the messaging calls and checks how
 * they are listed, counted and read. Incoming texts must show in the message listing, in the
 * registry's unread count and in the shell notes; what a program sends or composes must be
 * recorded in the same listing. Steps can be made to fail on request, and with the device service
 * stopped the calls must report failure. The fixture's two helpers read the unread count and pick
 * single lines out of a listing.
 */
#include "platform/base/errors.h"
#include "platform/mapi/mapi.h"
#include "platform/registry/registry.h"
#include "platform/sms/sms.h"
#include "support/LinkedDeviceTest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

class DevicectlMessagesTest : public LinkedDeviceTest {
protected:
    DWORD UnreadSms()
    {
        HKEY key = 0;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, u"System\\State\\Messages\\SMS\\Unread", 0, 0, &key) !=
            ERROR_SUCCESS)
            return DWORD(-1);
        // Starts at -1 and stays there when the value cannot be read, so a failed query is not
        // taken for zero unread messages. A missing key gives the same result.
        DWORD count = DWORD(-1);
        DWORD size = sizeof count;
        RegQueryValueExW(key, u"Count", nullptr, nullptr, reinterpret_cast<LPBYTE>(&count), &size);
        RegCloseKey(key);
        return count;
    }
    // The listing's line that starts with start (after its indent); empty
    // when there is none.
    std::string Line(const std::string& listing, const std::string& start)
    {
        size_t at = 0;
        while (at < listing.size()) {
            const size_t end = listing.find('\n', at);
            // On a last line without a line end, end is npos and the length becomes huge; substr
            // cuts it to what is left. The step below then sets at to the listing's size, which
            // ends the loop.
            std::string line = listing.substr(at, end - at);
            const size_t text = line.find_first_not_of(' ');
            // Only the beginning has to match, so a short start returns the first line of its
            // kind. The result is the whole line without its indent, which lets tests compare the
            // rest or just check that it is not empty.
            if (text != std::string::npos && line.compare(text, start.size(), start) == 0)
                return line.substr(text);
            at = end == std::string::npos ? listing.size() : end + 1;
        }
        return {};
    }
};

} // namespace

TEST_F(DevicectlMessagesTest, AnSmsArrivesIsListedAndIsRead)
{
    // Two accounts with one name, so that the listing has to show them as two stores told apart by
    // their ids.
    ASSERT_EQ(Devicectl({"messages", "accounts", "Work", "Work"}).first, 0);
    const auto [in, id] = Devicectl({"sms", "in", "+49301234567", "Hello there"});
    ASSERT_EQ(in, 0);
    // 26 hex digits plus the line end make 27 characters. The digits alone are kept to find the
    // message in listings; the full output is compared again when the message is read.
    ASSERT_EQ(id.size(), 27u) << "the new message's id, 13 bytes in hex, and a line end";
    const std::string message = id.substr(0, 26);
    EXPECT_EQ(UnreadSms(), 1u);
    // An MMS that also stays unread. Reading below must return the text message, bring the count
    // to zero and then find nothing more, so the MMS must not take part in either.
    EXPECT_EQ(Devicectl({"mms", "in", "0171555", "Picture"}).first, 0);

    const std::string listing = Devicectl({"messages"}).second;
    EXPECT_EQ(Line(listing, "store \"SMS\""), "store \"SMS\" 000000002001000000");
    EXPECT_EQ(Line(listing, "Inbox 0000000001010"), "Inbox 000000000101000000");
    EXPECT_EQ(Line(listing, "message " + message),
              "message " + message +
                  " unread IPM.SMStext from \"+49301234567\" <+49301234567>: \"Hello there\"");
    EXPECT_NE(Line(listing, "store \"Work\" 000000002004"), "");
    EXPECT_NE(Line(listing, "store \"Work\" 000000002005"), "") << "two accounts may share a name";
    EXPECT_NE(Line(listing, "message"), "");

    EXPECT_EQ(Devicectl({"sms", "read"}), (std::pair<int, std::string>{0, id}));
    EXPECT_EQ(UnreadSms(), 0u);
    EXPECT_NE(Line(Devicectl({"messages"}).second, "message " + message + " read"), "");
    EXPECT_EQ(Devicectl({"sms", "read"}).first, 1) << "nothing unread is left";
    EXPECT_EQ(Devicectl({"sms", "in", "123"}).first, 2);
}

TEST_F(DevicectlMessagesTest, TheShellNotesListTheSmsThatCame)
{
    EXPECT_EQ(Devicectl({"shellnotes"}), (std::pair<int, std::string>{0, ""}));
    ASSERT_EQ(Devicectl({"sms", "in", "+49301234567", "Hello there"}).first, 0);
    ASSERT_EQ(Devicectl({"mms", "in", "0171555", "Picture"}).first, 0);
    // Two messages arrived but only the text message is noted; the MMS leaves no entry.
    EXPECT_EQ(Devicectl({"shellnotes"}),
              (std::pair<int, std::string>{
                  0, "{A877D65B-239C-47A7-9304-0D347F580408} 1 \"+49301234567\" \"Hello there\"\n"}));
    EXPECT_EQ(Devicectl({"shellnotes", "all"}).first, 2);
}

TEST_F(DevicectlMessagesTest, WhatWasSentAndComposedIsListed)
{
    SMS_HANDLE sms = 0;
    ASSERT_EQ(SmsOpen(SMS_MSGTYPE_TEXT, SMS_MODE_SEND, &sms, nullptr), S_OK);
    SMS_ADDRESS to{.smsatAddressType = SMSAT_INTERNATIONAL, .ptsAddress = u"123"};
    TEXT_PROVIDER_SPECIFIC_DATA provider{};
    // The sizes are in bytes: two 16-bit characters without a terminator make 4. The 12 zero bytes
    // of provider data come back in the listing as 24 zeros.
    ASSERT_EQ(SmsSendMessage(sms, nullptr, &to, nullptr, reinterpret_cast<const BYTE*>(u"Hi"), 4,
                             reinterpret_cast<const BYTE*>(&provider), 12, SMSDE_OPTIMAL, 0, nullptr),
              S_OK);
    SmsClose(sms);
    // With the kComposeBodyBytes flag the body is bytes and not UTF-16, hence the cast, and the
    // listing shows it as hex c8e2. The attachment names follow one another, each ended by a zero,
    // and the literal's own terminator closes the list.
    const char bytes[] = "\xC8\xE2";
    MAILCOMPOSEFIELDS fields{.cbSize = kMailComposeFieldsSize,
                             .dwFlags = kComposeBodyBytes,
                             .pszTo = u"<123>",
                             .pszBody = reinterpret_cast<LPCWSTR>(bytes),
                             .pszAttachments = u"a.jpg\0b.jpg\0",
                             .cAttachments = 2,
                             .pszAccount = u"SMS",
                             .pszMsgClass = u"IPM.SMStext.vCard"};
    ASSERT_EQ(MailComposeMessage(&fields), S_OK);

    const std::string listing = Devicectl({"messages"}).second;
    EXPECT_EQ(Line(listing, "sent"),
              "sent via \"SMS interface\" to \"123\" address type 1 encoding 0 provider "
              "000000000000000000000000: \"Hi\"");
    EXPECT_EQ(
        Line(listing, "compose"),
        "compose MailComposeMessage flags 2 account \"SMS\" class \"IPM.SMStext.vCard\" to \"<123>\" subject "
        "\"\" body bytes c8e2 attachments 2 \"a.jpg\" \"b.jpg\"");
}

TEST_F(DevicectlMessagesTest, AStepIsMadeToFailAndToWorkAgain)
{
    // Without a code the step fails with 0x80004005, the general E_FAIL; with one it fails with
    // that code, here access denied, which SmsOpen then returns unchanged.
    EXPECT_EQ(Devicectl({"messages", "fail", "submit"}).first, 0);
    EXPECT_EQ(Devicectl({"messages", "fail", "sms-open", "0x80070005"}).first, 0);
    std::string listing = Devicectl({"messages"}).second;
    EXPECT_EQ(Line(listing, "fail submit"), "fail submit 0x80004005");
    EXPECT_EQ(Line(listing, "fail sms-open"), "fail sms-open 0x80070005");
    SMS_HANDLE sms = 0;
    EXPECT_EQ(SmsOpen(SMS_MSGTYPE_TEXT, SMS_MODE_SEND, &sms, nullptr), HRESULT(0x80070005u));

    // Clearing one step must leave the other one failing, so both are looked up again in a fresh
    // listing.
    EXPECT_EQ(Devicectl({"messages", "ok", "sms-open"}).first, 0);
    listing = Devicectl({"messages"}).second;
    EXPECT_EQ(Line(listing, "fail sms-open"), "");
    EXPECT_EQ(Line(listing, "fail submit"), "fail submit 0x80004005");
    ASSERT_EQ(SmsOpen(SMS_MSGTYPE_TEXT, SMS_MODE_SEND, &sms, nullptr), S_OK);
    SmsClose(sms);

    // An unknown or empty step name, a failure code of 0 and a code given to ok are wrong usage.
    // Each row has at least three words, which the trace below relies on.
    const std::vector<std::string> wrongs[] = {{"messages", "fail", "nothing"},
                                               {"messages", "fail", ""},
                                               {"messages", "fail", "submit", "0"},
                                               {"messages", "ok", "submit", "0x80004005"}};
    for (const std::vector<std::string>& wrong : wrongs) {
        SCOPED_TRACE(wrong[2]);
        EXPECT_EQ(Devicectl(wrong).first, 2);
    }
}

TEST_F(DevicectlMessagesTest, AMessagingServiceOutOfReachFailsEveryStepItIsAskedFor)
{
    // Stopping is only asked for here; waiting for the service to exit makes sure that the calls
    // below find it gone and do not race with its end.
    ASSERT_EQ(Devicectl({"stop"}).first, 0);
    EXPECT_EQ(service_.Wait(), 0);
    EXPECT_TRUE(FAILED(MAPIInitialize(nullptr)));
    SMS_HANDLE sms = 0;
    EXPECT_TRUE(FAILED(SmsOpen(SMS_MSGTYPE_TEXT, SMS_MODE_SEND, &sms, nullptr)));
    MAILCOMPOSEFIELDS fields{.cbSize = kMailComposeFieldsSize};
    EXPECT_TRUE(FAILED(MailComposeMessage(&fields)));
}
