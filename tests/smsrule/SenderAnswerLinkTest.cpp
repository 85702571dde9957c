#include "support/BoundedThread.h"
#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"
#include "support/MovingClock.h"
#include "support/ProgramPaths.h"

#include "SmsTransport.h"

#include "companion/MainWindowIdentity.h"
#include "platform/device/MessagingService.h"
#include "platform/kernel/HandleTable.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/loader/loader.h"
#include "platform/mapi/mapi.h"
#include "platform/registry/regext.h"
#include "platform/registry/registry.h"
#include "platform/windows/message.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The rule client on a device, against a stand-in main window in a program
// named Tolvar.exe that answers as each case asks (probe/sender_answer_probe).
namespace {

// Client() passes this id to DllGetClassObject, so it has to match the class the rule library
// serves, or no factory comes back.
constexpr CLSID kAnsweringRuleClient = {
    0xB17096DE, 0x2A0E, 0x45D3, {0xAB, 0x8A, 0x26, 0xE4, 0x09, 0x1F, 0x01, 0x8F}};
constexpr WCHAR kProbeKey[] = u"Software\\SenderAnswerProbe";
// The program's answer with its terminator, at most.
constexpr size_t kAnswerUnits = 4096;

// The three text properties a rewrite touches, compared as one value so that a case also fails
// when just one of them is wrong.
struct Sender {
    std::u16string name;
    std::u16string address;
    std::u16string subject;
};

bool operator==(const Sender& a, const Sender& b)
{
    return a.name == b.name && a.address == b.address && a.subject == b.subject;
}

// GoogleTest finds this through the argument's namespace when an expectation fails. The subject is
// cut to 40 units with its full length behind it, since the cases at the limit carry subjects of
// about four thousand units.
void PrintTo(const Sender& sender, std::ostream* out)
{
    *out << "{" << testing::PrintToString(sender.name) << ", " << testing::PrintToString(sender.address)
         << ", " << testing::PrintToString(sender.subject.substr(0, 40)) << "... (" << sender.subject.size()
         << ")}";
}

// Returns the text of the first value with the tag. An absent property and one stored empty both
// give an empty string, so callers can't tell them apart.
std::u16string Text(const platform::MessageValues& values, DWORD tag)
{
    for (const platform::MessageValue& value : values) {
        if (value.tag == tag)
            return value.text;
    }
    return {};
}

class SenderAnswerLinkTest : public LinkedDeviceTest {
protected:
    // This process plays the messaging system; the stand-in is the program.
    SenderAnswerLinkTest() { modulePath_ = u"\\Windows\\smstransport.exe"; }

    void PrepareRoot() override
    {
        std::filesystem::create_directories(root_ / "Windows");
        std::filesystem::create_directories(root_ / "Program Files" / "Tolvar");
        std::filesystem::create_symlink(TOLVAR_SMSRULE_LIBRARY, root_ / "Windows" / "TolvarSMSFix.dll");
        std::filesystem::create_symlink(std::string(TOLVAR_SMSRULE_PROBE_DIR) + "/sender_answer_probe",
                                        root_ / "Program Files" / "Tolvar" / "Tolvar.exe");
    }

    void SetUp() override
    {
        LinkedDeviceTest::SetUp();
        PROCESS_INFORMATION started{};
        ASSERT_TRUE(CreateProcessW(kProgram, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                                   &started));
        CloseHandle(started.hThread);
        probe_ = started.hProcess;
        ASSERT_TRUE(AwaitCondition([] {
            const HANDLE up = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"SenderAnswerProbeUp");
            if (up)
                CloseHandle(up);
            return up != 0;
        }));
        // Opens the key if it is there already and creates it otherwise, so it doesn't matter
        // which process gets to it first.
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_CURRENT_USER, kProbeKey, 0, nullptr, 0, 0, nullptr, &probeKey_, nullptr),
            ERROR_SUCCESS);
        ASSERT_EQ(MAPIInitialize(nullptr), S_OK);
        ASSERT_EQ(MAPILogonEx(0, nullptr, nullptr, MAPI_UNICODE, &session_), S_OK);
        std::vector<platform::StoreInfo> stores;
        ASSERT_EQ(device().messaging().Stores(stores), ERROR_SUCCESS);
        // The name check below catches a change in the order of the stores. The record is kept
        // because Process() takes the Inbox id from it.
        sms_ = stores[0];
        ASSERT_EQ(sms_.name, u"SMS");
        ASSERT_EQ(session_->OpenMsgStore(0, ULONG(sms_.entryId.size()),
                                         reinterpret_cast<LPENTRYID>(sms_.entryId.data()), nullptr, 0,
                                         &store_),
                  S_OK);
    }

    // GoogleTest runs this even after a failed assertion in SetUp, so the members are tested
    // before they are released. The client goes before its library is freed, because its code
    // lives there, and the store and session go before MAPIUninitialize.
    void TearDown() override
    {
        if (client_)
            client_->Release();
        if (library_)
            FreeLibrary(library_);
        if (store_)
            store_->Release();
        if (session_)
            session_->Release();
        MAPIUninitialize();
        if (probeKey_)
            RegCloseKey(probeKey_);
        if (probe_) {
            TerminateProcess(probe_, 0);
            EXPECT_TRUE(AwaitEnd(probe_));
            CloseHandle(probe_);
        }
        LinkedDeviceTest::TearDown();
    }

    // Goes straight to the library's class factory, so it needs no registration, and keeps the one
    // client for the rest of the test. Two messages in one test thus meet the same client and
    // whatever state it holds.
    IMailRuleClient& Client()
    {
        if (!client_) {
            library_ = LoadLibraryW(u"TolvarSMSFix.dll");
            EXPECT_NE(library_, 0u);
            // The step through void (*)() is the generic function pointer that compilers accept
            // between unrelated function types without a warning.
            const auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(
                reinterpret_cast<void (*)()>(GetProcAddressW(library_, u"DllGetClassObject")));
            IClassFactory* factory = nullptr;
            EXPECT_EQ(
                getClassObject(kAnsweringRuleClient, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
                S_OK);
            EXPECT_EQ(
                factory->CreateInstance(nullptr, IID_IMailRuleClient, reinterpret_cast<void**>(&client_)),
                S_OK);
            factory->Release();
        }
        return *client_;
    }

    // How the stand-in answers: mode 0 never, 1 with data 0, 2 with these
    // bytes; in mode 3 it hangs in the request.
    void AnswerWith(DWORD mode, const std::u16string& answer = {})
    {
        RegSetValueExW(probeKey_, u"Mode", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mode), sizeof mode);
        // The size is in bytes, so 4096 units make 8192. A terminator is written only if the
        // string itself ends in one, which lets a case send an answer without it, and an empty
        // answer replaces what the case before left.
        RegSetValueExW(probeKey_, u"Answer", 0, REG_BINARY, reinterpret_cast<const BYTE*>(answer.data()),
                       DWORD(answer.size() * sizeof(char16_t)));
    }

    // A value that doesn't exist leaves the result at 0, so Count can be read before the first
    // request.
    DWORD ProbeNumber(LPCWSTR name)
    {
        DWORD value = 0;
        DWORD size = sizeof value;
        RegQueryValueExW(probeKey_, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
        return value;
    }

    // Asks for the size in bytes first, then reads into a string of half as many units. A
    // terminator that was part of the request stays in the result, so callers compare with one
    // appended.
    std::u16string ProbeRequest()
    {
        DWORD size = 0;
        RegQueryValueExW(probeKey_, u"Request", nullptr, nullptr, nullptr, &size);
        std::u16string request(size / sizeof(char16_t), u'?');
        RegQueryValueExW(probeKey_, u"Request", nullptr, nullptr, reinterpret_cast<BYTE*>(request.data()),
                         &size);
        return request;
    }

    // An SMS as the network brings it, stored in the Inbox at once.
    platform::EntryBytes Incoming(const Sender& sender, bool withSubject = true)
    {
        platform::StoredMessage message{.values = {{.tag = PR_SENDER_NAME_W, .text = sender.name},
                                                   {.tag = PR_SENDER_EMAIL_ADDRESS_W, .text = sender.address},
                                                   {.tag = PR_MESSAGE_CLASS_W, .text = u"IPM.SMStext"}}};
        // Without it the property is absent rather than empty, and the request must still end in
        // "%subject%=".
        if (withSubject)
            message.values.push_back({.tag = PR_SUBJECT_W, .text = sender.subject});
        platform::EntryBytes id;
        EXPECT_EQ(device().messaging().Deliver(u"SMS", message, id), ERROR_SUCCESS);
        return id;
    }

    // Runs the client on the message, moving the clock while it waits.
    void Process(platform::EntryBytes message)
    {
        IMailRuleClient& client = Client();
        // LPENTRYID points at non-const bytes, so the call works on copies of both ids and the
        // caller's id stays fit for Stored().
        std::vector<BYTE> inbox = sms_.folders[size_t(platform::StoreFolder::Inbox)];
        // Starts from a value the check below rejects, so a client that returns without setting it
        // fails the test.
        auto handled = MRCHANDLED(0xdeadbeef);
        ULONG event = fnevNewMail;
        // When the event is never set, no answer ends the client's wait, so the clock has to move
        // for the call to return.
        const HRESULT result = CallMovingClock([&] {
            return client.ProcessMessage(store_, ULONG(message.size()),
                                         reinterpret_cast<LPENTRYID>(message.data()), ULONG(inbox.size()),
                                         reinterpret_cast<LPENTRYID>(inbox.data()), &event, &handled);
        });
        EXPECT_EQ(result, S_OK);
        // Expected whether or not the message was rewritten: a missing or unusable answer is no
        // error to the messaging system.
        EXPECT_EQ(handled, MRC_HANDLED_CONTINUE);
    }

    // Reads through the device's messaging service and not through store_, so it shows what was
    // really stored.
    Sender Stored(const platform::EntryBytes& id)
    {
        platform::StoredMessage message;
        EXPECT_EQ(device().messaging().Read(id, message), ERROR_SUCCESS);
        return {Text(message.values, PR_SENDER_NAME_W), Text(message.values, PR_SENDER_EMAIL_ADDRESS_W),
                Text(message.values, PR_SUBJECT_W)};
    }

    HANDLE probe_ = 0;
    HKEY probeKey_ = 0;
    IMAPISession* session_ = nullptr;
    IMsgStore* store_ = nullptr;
    // Holds the store's entry id and those of its folders, indexed by StoreFolder.
    platform::StoreInfo sms_;
    HMODULE library_ = 0;
    // Stays null in tests that never call Client(), such as those of TransportLinkTest.
    IMailRuleClient* client_ = nullptr;
};

// Name and address are both the bare number, and the subject repeats its digits without spaces or
// dashes. No answer in the cases below yields the same three texts, so a rewrite can't pass for an
// untouched message.
const Sender kArrived{u"+7 916 123-45-67", u"+7 916 123-45-67", u"Call +79161234567"};

// An answer of the program's form, with its terminator.
std::u16string Answer(std::u16string_view name, std::u16string_view number, std::u16string_view subject)
{
    // The terminator is added by hand, because the string class doesn't count the one of a
    // literal. With Anna, +79161234567 and no subject this makes 7 + 4 + 9 + 12 + 10 + 1 = 43
    // units.
    return u"%name%=" + std::u16string(name) + u"%number%=" + std::u16string(number) + u"%subject%=" +
           std::u16string(subject) + u'\0';
}

// An answer of exactly units units, the terminator included, its subject
// filling it up.
std::u16string AnswerOfUnits(size_t units)
{
    // The head is 43 units with its terminator, so 2047 units come out as 42 + 2004 + 1. Fewer
    // than 43 can't be asked for, as the unsigned subtraction would wrap.
    const std::u16string head = Answer(u"Anna", u"+79161234567", u"");
    return head.substr(0, head.size() - 1) + std::u16string(units - head.size(), u's') + u'\0';
}

// The subject that fills AnswerOfUnits.
std::u16string SubjectOfUnits(size_t units)
{
    // Must use the same name and number as AnswerOfUnits. For 4096 units the subject is 4096 - 43
    // = 4053 long.
    return std::u16string(units - Answer(u"Anna", u"+79161234567", u"").size(), u's');
}

TEST_F(SenderAnswerLinkTest, TheRequestNamesTheSenderAndTheTextWithItsTerminatorCounted)
{
    // Event data 0 carries no text, so these rows look at the request alone.
    AnswerWith(1);
    struct Case {
        const char* name;
        bool withSubject;
        std::u16string request;
    };
    const Case cases[] = {
        {"with a text", true, u"%name%=+7 916 123-45-67%number%=+7 916 123-45-67%subject%=Call +79161234567"},
        {"without a subject", false, u"%name%=+7 916 123-45-67%number%=+7 916 123-45-67%subject%="},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const DWORD before = ProbeNumber(u"Count");
        Process(Incoming(kArrived, row.withSubject));
        EXPECT_EQ(ProbeNumber(u"Count"), before + 1);
        EXPECT_EQ(ProbeNumber(u"Kind"), kCopyDataSenderLookup);
        EXPECT_EQ(ProbeNumber(u"WParam"), 0u);
        // Counted in bytes: the request without a subject has 58 units, so 59 with the terminator
        // and a size of 118.
        EXPECT_EQ(ProbeNumber(u"Size"), (row.request.size() + 1) * sizeof(char16_t));
        EXPECT_EQ(ProbeRequest(), row.request + u'\0');
    }
}

TEST_F(SenderAnswerLinkTest, OnlyAWholeAnswerWithANameAndAnAddressRewritesTheMessage)
{
    const Sender anna{u"Anna", u"+79161234567", u"Call Anna"};
    struct Case {
        const char* name;
        DWORD mode;
        std::u16string answer;
        // Empty where the message must stay as it arrived.
        std::optional<Sender> rewritten;
    };
    // The terminator of a 4097-unit answer is its last unit, so the first 4096 fill the limit
    // without one.
    const std::u16string unterminated = AnswerOfUnits(kAnswerUnits + 1).substr(0, kAnswerUnits);
    // The name that holds "%subject%=" needs the markers to be sought in order, each after the one
    // before; a search from the start would find the subject marker ahead of the number. The rows
    // of 2047 and 2049 units are 4094 and 4098 bytes, on either side of 4096 bytes, and both must
    // arrive whole.
    const Case cases[] = {
        {"an answer", 2, Answer(u"Anna", u"+79161234567", u"Call Anna"), anna},
        {"an event never set", 0, u"", std::nullopt},
        {"event data 0", 1, u"", std::nullopt},
        {"a missing marker", 2, u"%name%=Anna%subject%=Call Anna" + std::u16string(1, u'\0'), std::nullopt},
        {"markers out of order", 2,
         u"%subject%=Call Anna%number%=+79161234567%name%=Anna" + std::u16string(1, u'\0'), std::nullopt},
        {"a name that holds a later marker", 2, Answer(u"Anna %subject%=", u"+79161234567", u"Call Anna"),
         Sender{u"Anna %subject%=", u"+79161234567", u"Call Anna"}},
        {"an empty name", 2, Answer(u"", u"+79161234567", u"Call Anna"), std::nullopt},
        {"an empty address", 2, Answer(u"Anna", u"", u"Call Anna"), std::nullopt},
        {"an empty subject", 2, Answer(u"Anna", u"+79161234567", u""), Sender{u"Anna", u"+79161234567", u""}},
        {"just under 4096 bytes", 2, AnswerOfUnits(2047),
         Sender{u"Anna", u"+79161234567", SubjectOfUnits(2047)}},
        {"just over 4096 bytes", 2, AnswerOfUnits(2049),
         Sender{u"Anna", u"+79161234567", SubjectOfUnits(2049)}},
        {"the program's limit", 2, AnswerOfUnits(kAnswerUnits),
         Sender{u"Anna", u"+79161234567", SubjectOfUnits(kAnswerUnits)}},
        {"no terminator within the limit", 2, unterminated, std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        AnswerWith(row.mode, row.answer);
        const platform::EntryBytes id = Incoming(kArrived);
        Process(id);
        // Compares all three texts, so a partial rewrite fails as well.
        EXPECT_EQ(Stored(id), row.rewritten.value_or(kArrived));
    }
}

TEST_F(SenderAnswerLinkTest, AProgramThatHangsInTheRequestLeavesEveryMessageAsItArrived)
{
    AnswerWith(3);
    for (int message = 0; message < 2; ++message) {
        SCOPED_TRACE(message);
        const platform::EntryBytes id = Incoming(kArrived);
        Process(id);
        EXPECT_EQ(Stored(id), kArrived);
    }
    EXPECT_EQ(ProbeNumber(u"Count"), 1u) << "the program took the first request and nothing after it";
}

// At each change of the SMS store's unread count, the sender of every
// message the device lists.
std::mutex g_watchMutex;
// Guarded by g_watchMutex, because the test polls it while a notification may be adding to it.
std::vector<std::u16string> g_sendersAtCounts;

// Fetches the list before taking the lock, which then covers just the appending. Each call adds
// one name per listed message, so two calls with one message leave two entries.
void OnUnreadCount(HREGNOTIFY, DWORD, const PBYTE, const UINT)
{
    std::vector<platform::StoredMessage> messages;
    platform::Device::Current().messaging().Messages(messages);
    std::lock_guard guard(g_watchMutex);
    for (const platform::StoredMessage& message : messages)
        g_sendersAtCounts.push_back(Text(message.values, PR_SENDER_NAME_W));
}

// Replaces the direct call to ProcessMessage: the library registers itself, and the transport
// finds and runs it for each delivered message.
class TransportLinkTest : public SenderAnswerLinkTest {
protected:
    void SetUp() override
    {
        SenderAnswerLinkTest::SetUp();
        AnswerWith(2, Answer(u"Anna", u"+79161234567", u"Call Anna"));
        // Loaded here just for its registration and freed again, so the entries are in place
        // before the transport starts.
        const HMODULE registration = LoadLibraryW(u"TolvarSMSFix.dll");
        ASSERT_NE(registration, 0u);
        const auto registerServer = reinterpret_cast<HRESULT (*)()>(
            reinterpret_cast<void (*)()>(GetProcAddressW(registration, u"DllRegisterServer")));
        ASSERT_EQ(registerServer(), S_OK);
        FreeLibrary(registration);
        transport_ = SmsTransport::Start();
        ASSERT_NE(transport_, nullptr);
    }
    void TearDown() override
    {
        transport_.reset();
        SenderAnswerLinkTest::TearDown();
    }

    // An SMS from the network, while this thread runs the transport's rules.
    platform::EntryBytes Deliver()
    {
        std::atomic<bool> done = false;
        platform::EntryBytes id;
        // The rules run inside transport_->Handle on the calling thread. A delivery that waits for
        // them would never return if it were made on that same thread, so it gets its own.
        BoundedThread network([&] {
            const platform::StoredMessage message{
                .values = {{.tag = PR_SENDER_NAME_W, .text = kArrived.name},
                           {.tag = PR_SENDER_EMAIL_ADDRESS_W, .text = kArrived.address},
                           {.tag = PR_SUBJECT_W, .text = kArrived.subject}}};
            EXPECT_EQ(device().messaging().Deliver(u"SMS", message, id), ERROR_SUCCESS);
            done = true;
        });
        EXPECT_TRUE(AwaitCondition([&] {
            MSG message;
            while (PeekMessageW(&message, 0, 0, 0, PM_REMOVE))
                transport_->Handle(message);
            return done.load();
        }));
        // The other thread writes id, so it is returned only after the join.
        network.Join();
        return id;
    }

    std::unique_ptr<SmsTransport> transport_;
};

TEST_F(TransportLinkTest, ManyMessagesInARowLeaveTheTransportsHandlesAsTheyWere)
{
    EXPECT_EQ(Stored(Deliver()), (Sender{u"Anna", u"+79161234567", u"Call Anna"}));
    // Taken after a first delivery, so that whatever is opened once and kept is already counted.
    // One handle left behind per message would raise the count by five.
    const size_t handles = platform::HandleTable::Instance().Count();
    for (int message = 0; message < 5; ++message)
        EXPECT_EQ(Stored(Deliver()).name, u"Anna");
    EXPECT_EQ(platform::HandleTable::Instance().Count(), handles);
}

TEST_F(TransportLinkTest, TheUnreadCountRisesOnlyOnceTheSenderIsNamed)
{
    {
        // The list is global and outlasts a test, so names from an earlier one are dropped.
        std::lock_guard guard(g_watchMutex);
        g_sendersAtCounts.clear();
    }
    HREGNOTIFY notify = 0;
    ASSERT_EQ(RegistryNotifyCallback(HKEY_CURRENT_USER, u"System\\State\\Messages\\SMS\\Unread", u"Count",
                                     OnUnreadCount, 0, nullptr, &notify),
              S_OK);
    Deliver();
    // The notification may come after the delivery has returned, so the first entry is awaited.
    EXPECT_TRUE(AwaitCondition([] {
        std::lock_guard guard(g_watchMutex);
        return !g_sendersAtCounts.empty();
    }));
    // Closed before the final look, so that later changes add nothing more.
    RegistryCloseNotification(notify);
    std::lock_guard guard(g_watchMutex);
    // One entry means one change of the count with one message listed. A count raised before the
    // rewrite would have recorded the bare number instead.
    EXPECT_EQ(g_sendersAtCounts, std::vector<std::u16string>{u"Anna"});
}

} // namespace
