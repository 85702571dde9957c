/*
 * Checks which way Messaging hands over a message or a web page: to a program through its command
 * line, or to the platform's compose window. The fixture puts the programs into the device's file
 * system, and the tests read back the shell's log and the list of compose requests. Both are read
 * from the end, so an older entry stays the last one until something new is opened. The final test
 * drives the device clock while a second thread starts the client.
 */
#include "support/DeviceTest.h"
#include "support/ProcessList.h"

#include "app/RegistryHelpers.h"
#include "phone/Messaging.h"
#include "platform/device/MessagingService.h"
#include "platform/registry/registry.h"
#include "platform/shell/ShellExecuteLog.h"
#include "support/BoundedThread.h"

#include <atomic>
#include <string>
#include <vector>

namespace {

class MessagingTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // Empty files are enough, as the tests look only at what was started and with which
        // parameters.
        for (const char16_t* program : {u"\\Windows\\tmail.exe", u"\\Windows\\iexplore.exe"})
            WriteHostFile(program, "");
    }
    // Writes the command as value 1 of the entry's key. Nothing here removes it again, so whatever
    // runs later in the same test sees the registration too.
    void RegisterBuiltIn(std::u16string_view entry, std::u16string_view command)
    {
        HKEY key = 0;
        const std::u16string path = u"Software\\Microsoft\\Shell\\Rai\\" + std::u16string(entry);
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        WriteRegString(key, u"1", command);
        RegCloseKey(key);
    }
    // What the shell was last asked to open: "program | parameters"; empty
    // when nothing.
    std::u16string LastOpened()
    {
        const auto records = device().shellExecutions().records();
        return records.empty() ? u"" : records.back().file + u" | " + records.back().parameters;
    }
    std::vector<platform::ComposeRequest> ComposeRequests()
    {
        std::vector<platform::ComposeRequest> requests;
        // A fatal assertion cannot be used in a function that returns a value, hence EXPECT.
        EXPECT_EQ(device().messaging().ComposeRequests(requests), ERROR_SUCCESS);
        return requests;
    }
};

// The punctuation tells the two ways apart: on a command line +49 (30) 123 is reduced to +4930123,
// in a compose window it stays as written.
const std::vector<TextPair> kOne{{u"Anna Berg", u"+49 (30) 123"}};
// The recipient without a name appears in a compose window as <0171-555>, with no empty quotes
// before it.
const std::vector<TextPair> kTwo{{u"Anna Berg", u"+49 (30) 123"}, {u"", u"0171-555"}};

// One number fills the slot alone, while with two each is ended by a semicolon, the last one
// included: +4930123;0171555;. The message text appears in none of the expected command lines.
TEST_F(MessagingTest, AConfiguredClientGetsTheNumbersOnItsCommandLine)
{
    const struct {
        const char* name;
        std::u16string inbox;
        std::vector<TextPair> recipients;
        std::u16string client;
        std::u16string pattern;
        std::u16string opened;
    } cases[] = {
        {.name = "one recipient",
         .recipients = kOne,
         .client = u"tmail.exe",
         .pattern = u"-service \"SMS\" -to %s",
         .opened = u"tmail.exe | -service \"SMS\" -to +4930123"},
        {.name = "two recipients, each ended",
         .recipients = kTwo,
         .client = u"tmail.exe",
         .pattern = u"-to %s -x",
         .opened = u"tmail.exe | -to +4930123;0171555; -x"},
        {.name = "an inbox registered with its path wins over the settings",
         .inbox = u"\\Windows\\tmail.exe",
         .recipients = kOne,
         .client = u"",
         .pattern = u"no slot",
         .opened = u"\\Windows\\tmail.exe | -service \"SMS\" -to +4930123"},
    };
    // The row with an inbox has to stay last, since its registration remains and would win over
    // the settings of a row after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.inbox.empty())
            RegisterBuiltIn(u":MSINBOX", c.inbox);
        // A registered inbox also gets parameters of its own: that row passes a pattern without a
        // slot and still expects the number after -to.
        Messaging::ComposeSms(c.recipients, u"not passed", c.client, c.pattern);
        EXPECT_EQ(LastOpened(), c.opened);
    }
    EXPECT_TRUE(ComposeRequests().empty()) << "no compose window";
}

// A client is used only when it is named and its pattern has a slot for the numbers; if either is
// lacking, the compose window takes the message, with names and punctuation kept.
TEST_F(MessagingTest, WithoutAUsableCommandLineTheComposeWindowOpens)
{
    const struct {
        const char* name;
        std::vector<TextPair> recipients;
        std::u16string client;
        std::u16string pattern;
        std::u16string to;
    } cases[] = {
        {.name = "a pattern without a slot",
         .recipients = kOne,
         .client = u"tmail.exe",
         .pattern = u"-service \"SMS\"",
         .to = u"\"Anna Berg\" <+49 (30) 123>"},
        {.name = "no client, two recipients",
         .recipients = kTwo,
         .pattern = u"-to %s",
         .to = u"\"Anna Berg\" <+49 (30) 123>;<0171-555>;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Messaging::ComposeSms(c.recipients, u"Hi", c.client, c.pattern);
        const auto requests = ComposeRequests();
        // Guards the back() calls below. The request of the first row would satisfy it in the
        // second row too, so the differing recipients and the final count of 2 show that each row
        // made its own.
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().source, u"MailComposeMessage");
        EXPECT_EQ(requests.back().account, u"SMS");
        EXPECT_EQ(requests.back().messageClass, u"IPM.SMStext");
        EXPECT_EQ(requests.back().to, c.to);
        EXPECT_EQ(requests.back().body, u"Hi");
    }
    EXPECT_EQ(LastOpened(), u"") << "no client started";
    Messaging::ComposeSms({}, u"Hi", u"", u"");
    EXPECT_EQ(ComposeRequests().size(), 2u) << "no window for nobody";
}

// The calls with a client come first and leave no compose request, so exactly two are expected
// afterwards, in the order of the calls without one. Neither the attachment nor the account name
// Work shows on the command lines.
TEST_F(MessagingTest, MmsAndEmailTakeTheirOwnPatternsAndWindows)
{
    Messaging::ComposeMms(kTwo, {u"\\My Documents\\a.jpg"}, u"tmail.exe", u"-service \"MMS\" -to %s");
    EXPECT_EQ(LastOpened(), u"tmail.exe | -service \"MMS\" -to +4930123;0171555;");
    Messaging::ComposeEmail(u"anna@example.org", u"Work", u"tmail.exe", u"mailto:%s");
    EXPECT_EQ(LastOpened(), u"tmail.exe | mailto:anna@example.org");

    Messaging::ComposeMmsToContact(u"", u"0171-555", {u"\\My Documents\\a.jpg"}, u"", u"");
    Messaging::ComposeEmail(u"anna@example.org", u"", u"", u"");
    const auto requests = ComposeRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].messageClass, u"IPM.MMS");
    EXPECT_EQ(requests[0].to, u"<0171-555>");
    EXPECT_EQ(requests[0].attachments, std::vector<std::u16string>{u"\\My Documents\\a.jpg"});
    EXPECT_EQ(requests[1].messageClass, u"IPM.Note");
    // An empty account name was passed, and the request carries this one in its place.
    EXPECT_EQ(requests[1].account, u"ActiveSync");
    EXPECT_EQ(requests[1].to, u"anna@example.org");
}

// The registered command reaches the shell with its quotes, which keep the space in Program Files
// from splitting it; the record's program is the plain path found from it.
TEST_F(MessagingTest, TheBrowserIsTheRegisteredOneOrThePlatforms)
{
    Messaging::OpenBrowser(u"http://example.org/");
    EXPECT_EQ(LastOpened(), u"iexplore.exe | http://example.org/");
    WriteHostFile(u"\\Program Files\\Viewer\\viewer.exe", "");
    RegisterBuiltIn(u":DEFBROWSER", u"\"\\Program Files\\Viewer\\viewer.exe\"");
    Messaging::OpenBrowser(u"http://example.org/");
    EXPECT_EQ(LastOpened(), u"\"\\Program Files\\Viewer\\viewer.exe\" | http://example.org/");
    const auto records = device().shellExecutions().records();
    EXPECT_EQ(records.back().program, u"\\Program Files\\Viewer\\viewer.exe");
}

// The start runs on its own thread because it blocks on the device clock, which this test has to
// advance meanwhile.
TEST_F(MessagingTest, StartingTheClientInTheBackgroundGivesIt100Milliseconds)
{
    platform::Clock& clock = device().clock();
    // Read before the thread exists, so that its wait is certain to count as a new one.
    const uint64_t waits = clock.WaitsStarted();
    std::atomic<bool> done = false;
    BoundedThread starter([&] {
        Messaging::StartClientInBackground();
        done = true;
    });
    // If the clock were advanced before the wait had begun, the 100 milliseconds would count from
    // the later time and the thread would still be waiting at the join.
    ASSERT_TRUE(clock.AwaitWaitsStarted(waits + 1));
    // The process is listed while the thread is still waiting, which shows that the client is
    // started first and the wait follows.
    bool started = false;
    for (const platform::ProcessRecord& process : ListedProcesses())
        started =
            started || (process.modulePath == u"\\Windows\\tmail.exe" && process.commandLine == u"-RunInBKG");
    EXPECT_TRUE(started);
    AdvanceClock(99);
    EXPECT_FALSE(done);
    AdvanceClock(1);
    // Joined before the last check, as the woken thread needs a moment to set done.
    starter.Join();
    EXPECT_TRUE(done);
}

} // namespace
