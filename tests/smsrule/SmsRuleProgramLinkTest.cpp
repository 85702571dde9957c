/*
 * Sends SMS through the whole chain on a booted device: devicectl brings the message in, the
 * transport runs the registered rule library, and the program, if started, answers from its
 * contacts. SetUp waits for the transport and for the registration, so a message meets a rule that
 * is in place. Each test then loads the contacts, starts the program or leaves it out, and
 * compares the stored name, address and subject. Two tests also compare the device clock before
 * and after, to show that nobody waited on it.
 */
#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"
#include "support/ProcessList.h"
#include "support/ProgramPaths.h"

#include "companion/MainWindowIdentity.h"
#include "platform/base/wstring.h"
#include "platform/device/Device.h"
#include "platform/device/MessagingService.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/mapi/mapi.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// Incoming SMS on a device as it boots, with its SMS transport, the message
// rule library it registers at its first boot, and the program itself with
// the sample contacts.
namespace {

// SetUp boots the device without the program. A test that wants it calls StartProgram(), and
// TearDown ends it only in that case.
class SmsRuleProgramLinkTest : public LinkedDeviceTest {
protected:
    // The first process named Tolvar.exe is the program's, not this one.
    SmsRuleProgramLinkTest() : LinkedDeviceTest(Shell::Installed, PhoneApp::Installed)
    {
        modulePath_ = u"\\Windows\\linktest.exe";
    }

    void PrepareRoot() override
    {
        // Copied rather than linked, so that changes the device makes to these files stay in the
        // test's own root.
        std::filesystem::copy(TOLVAR_DEVICE_FILES, root_, std::filesystem::copy_options::recursive);
        // Accepts a directory the copy has already made. The links below throw if their name is
        // taken, so the device files can't hold entries of those names.
        std::filesystem::create_directories(root_ / "Windows");
        std::filesystem::create_directories(root_ / "Program Files" / "Tolvar");
        std::filesystem::create_symlink(TOLVAR_PROGRAM, root_ / "Program Files" / "Tolvar" / "Tolvar.exe");
        std::filesystem::create_symlink(TOLVAR_SMSTRANSPORT, root_ / "Windows" / "smstransport.exe");
        std::filesystem::create_symlink(TOLVAR_REGSVR, root_ / "Windows" / "regsvr.exe");
        std::filesystem::create_symlink(TOLVAR_SMSRULE_LIBRARY, root_ / "Windows" / "TolvarSMSFix.dll");
    }

    void SetUp() override
    {
        LinkedDeviceTest::SetUp();
        // The event can be opened only once it has been created, so a handle other than 0 shows
        // that the transport has come that far.
        ASSERT_TRUE(AwaitCondition([] {
            const HANDLE serving = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"SmsTransportServing");
            if (serving)
                CloseHandle(serving);
            return serving != 0;
        })) << "the transport serves";
        ASSERT_TRUE(AwaitCondition([] {
            // A regsvr.exe that is still running is passed over until a later poll. One that ended
            // with another code than S_OK gives false, so a failed registration shows as a wait
            // that runs out.
            for (const platform::ProcessRecord& process : ListedProcesses()) {
                if (process.modulePath == u"\\Windows\\regsvr.exe" && !process.running)
                    return process.exitCode == DWORD(S_OK);
            }
            return false;
        })) << "the first boot registers the rule library";
    }

    void TearDown() override
    {
        if (program_) {
            // Each step says whether it failed, so that a program that
            // outlives the test shows whether it was ever told to end.
            const HWND main = FindWindowW(u"QLTolvar", u"Tolvar");
            EXPECT_NE(main, 0u) << "the main window, for the exit message";
            if (main) {
                // Posted and not sent, so this thread doesn't block on the program; its end is
                // awaited below.
                EXPECT_TRUE(PostMessageW(main, kMessageExit, 0, 0)) << "the exit message is posted";
            }
            EXPECT_TRUE(AwaitEnd(program_)) << "the program ends on its exit message";
            CloseHandle(program_);
        }
        LinkedDeviceTest::TearDown();
    }

    // The program, once its start-up is over: the rule event, made last,
    // exists.
    void StartProgram()
    {
        PROCESS_INFORMATION started{};
        // CreateProcessW takes the command line as a writable buffer, so a literal won't do.
        std::u16string commandLine = u"-m";
        ASSERT_TRUE(CreateProcessW(kProgram, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   nullptr, &started));
        CloseHandle(started.hThread);
        program_ = started.hProcess;
        ASSERT_TRUE(AwaitCondition([] {
            const HANDLE event = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"EventTolvarSMSFix");
            if (event)
                CloseHandle(event);
            // The window is required as well as the event, since TearDown has to find it to tell
            // the program to end.
            return event != 0 && FindWindowW(u"QLTolvar", u"Tolvar") != 0;
        }));
    }

    // A property the message lacks stays an empty string here.
    struct Stored {
        std::u16string name;
        std::u16string address;
        std::u16string subject;
    };

    // devicectl sms in, then what devicectl messages lists for the message.
    Stored Incoming(std::u16string_view number, std::u16string_view text)
    {
        const auto [code, output] =
            Devicectl({"sms", "in", platform::ToUtf8(number), platform::ToUtf8(text)});
        EXPECT_EQ(code, 0) << output;
        platform::EntryBytes id;
        // The first line of the output is the entry id in hex, two digits to a byte: "0A1F" gives
        // 0x0A and 0x1F. The loop stops at the line's end or when fewer than two characters are
        // left.
        for (size_t at = 0; at + 1 < output.size() && output[at] != '\n'; at += 2)
            id.push_back(uint8_t(std::stoi(output.substr(at, 2), nullptr, 16)));
        platform::StoredMessage latest;
        EXPECT_EQ(device().messaging().Read(id, latest), ERROR_SUCCESS) << output;
        Stored stored;
        for (const platform::MessageValue& value : latest.values) {
            if (value.tag == PR_SENDER_NAME_W)
                stored.name = value.text;
            else if (value.tag == PR_SENDER_EMAIL_ADDRESS_W)
                stored.address = value.text;
            else if (value.tag == PR_SUBJECT_W)
                stored.subject = value.text;
        }
        return stored;
    }

    // Owned once StartProgram() has set it; 0 tells TearDown that there is nothing to end.
    HANDLE program_ = 0;
};

TEST_F(SmsRuleProgramLinkTest, WithoutTheProgramAnSmsIsStoredAsItCameAtOnce)
{
    // A fatal failure inside a helper leaves just that helper, so the macro is needed to stop the
    // test too. The script makes +1 555 0100 a contact, which shows that without the program even
    // a known number stays bare.
    ASSERT_NO_FATAL_FAILURE(RunDevicectlScript(TOLVAR_ADDRESS_BOOK));
    const uint64_t before = device().clock().Ticks();
    const Stored stored = Incoming(u"+1 555 0100", u"Hello");
    EXPECT_EQ(stored.name, u"+1 555 0100");
    EXPECT_EQ(stored.address, u"+1 555 0100");
    EXPECT_EQ(stored.subject, u"Hello");
    EXPECT_EQ(device().clock().Ticks(), before) << "no wait on the clock";
    const auto [code, listed] = Devicectl({"messages"});
    EXPECT_NE(listed.find("from \"+1 555 0100\" <+1 555 0100>: \"Hello\""), std::string::npos) << listed;
}

TEST_F(SmsRuleProgramLinkTest, AnSmsTheProgramKnowsNothingOfIsStoredAsItCame)
{
    ASSERT_NO_FATAL_FAILURE(RunDevicectlScript(TOLVAR_ADDRESS_BOOK));
    StartProgram();
    const uint64_t before = device().clock().Ticks();
    // Neither the sender nor the number in the text is expected to be known. The outcome is the
    // same before and after the program has loaded its contacts, so this test needs no retries.
    const Stored stored = Incoming(u"+44 20 7946 0000", u"Call +44 20 7946 0001");
    EXPECT_EQ(stored.name, u"+44 20 7946 0000");
    EXPECT_EQ(stored.address, u"+44 20 7946 0000");
    EXPECT_EQ(stored.subject, u"Call +44 20 7946 0001");
    EXPECT_EQ(device().clock().Ticks(), before) << "the program answered at once";
}

TEST_F(SmsRuleProgramLinkTest, AnSmsFromAContactIsStoredUnderItsNameWithTheNumbersInItsTextNamed)
{
    ASSERT_NO_FATAL_FAILURE(RunDevicectlScript(TOLVAR_ADDRESS_BOOK));
    StartProgram();
    // The program loads its contacts after its first frame; until then it
    // knows no one, and the message is stored as it came.
    Stored stored = Incoming(u"+1 555 0100", u"Ring +15550110 now");
    // Each round sends a new message, because one already stored under its number isn't looked at
    // again here. The loop ends at the first message with another name, or after 100 steps of 100
    // on the device clock, and then the checks below fail.
    for (int tries = 0; tries < 100 && stored.name == u"+1 555 0100"; ++tries) {
        AdvanceClock(100);
        stored = Incoming(u"+1 555 0100", u"Ring +15550110 now");
    }
    EXPECT_EQ(stored.name, u"Archer, Alice");
    // The address takes the number without its spaces, so +1 555 0100 becomes <+15550100>. The
    // number in the text keeps its place and gets the contact's name in front.
    EXPECT_EQ(stored.address, u"\"Archer, Alice\" <+15550100>");
    EXPECT_EQ(stored.subject, u"Ring Bianchi, Bruno <+15550110> now");
    // The same contact is found without the plus, and the address keeps the number as it came,
    // with no plus added. The contacts are loaded by now, so one try is enough.
    const Stored written = Incoming(u"15550100", u"Hi");
    EXPECT_EQ(written.name, u"Archer, Alice");
    EXPECT_EQ(written.address, u"\"Archer, Alice\" <15550100>");
    EXPECT_EQ(written.subject, u"Hi");
}

} // namespace
