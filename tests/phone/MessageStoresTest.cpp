/*
 * Exercises the message stores end to end against the device's messaging service: logging on,
 * sending, following changes for listeners and opening the compose window. Tests put messages or
 * faults into the service, call MessageWriter, then read back what the service stored, sent or was
 * asked to compose. Changes travel the other way, from the service through a store's advise sink
 * to the listeners, where a recorder turns them into text. They may arrive late, so tests wait for
 * a number of events before comparing. Stores exist between log-on and log-off, and a first
 * listener can bring about that log-on itself.
 */
#include "support/BoundedWait.h"
#include "support/DeviceTest.h"
#include "support/MovingClock.h"

#include "app/RegistryHelpers.h"
#include "phone/MessageAdviseSink.h"
#include "phone/MessageStore.h"
#include "phone/MessageStoreListener.h"
#include "phone/MessageWriter.h"
#include "phone/MissedCallNotifier.h"
#include "platform/device/DeviceSettings.h"
#include "platform/device/MessagingService.h"
#include "platform/mapi/mapi.h"
#include "platform/registry/registry.h"
#include "platform/sms/sms.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

using platform::MessageValue;
using platform::MessagingStep;
using platform::StoredMessage;

// Turns each callback into one line of text, so a test can compare kind, order and content in one
// go. The mutex is there because callbacks can come on another thread while the test reads.
class MessageStoreRecorder : public MessageStoreListener {
public:
    void OnMessagesChanged() override { Add(u"inbox"); }
    void OnOutboxChanged() override { Add(u"outbox"); }
    void OnSentItemsChanged() override { Add(u"sent items"); }
    void OnDraftsChanged() override { Add(u"drafts"); }
    // Gives, for example, "added Hi there from Anna Berg <+49301234567>".
    void OnMessageAdded(const MessageRecord& record) override
    {
        Add(u"added " + record.subject + u" from " + Recipients(record));
    }
    void OnMessageChanged(const MessageRecord& record) override { Add(u"changed " + record.subject); }
    // The record may be null when the removed message is not known; the event then reads "removed
    // ?".
    void OnMessageRemoved(const MessageRecord* record) override
    {
        Add(u"removed " + (record ? record->subject : u"?"));
    }
    void OnMessageMoved(const MessageRecord& record) override
    {
        // Writes the folder as a single digit, so folder 3 becomes "to 3". This holds for values 0
        // to 9.
        Add(u"moved " + record.subject + u" to " + std::u16string(1, char16_t(u'0' + int(record.folder))));
    }

    // Returns a copy taken under the lock, so callers can walk it while new events are still being
    // added.
    std::vector<std::u16string> Events()
    {
        std::lock_guard guard(mutex_);
        return events_;
    }
    // The message events alone: a batch's folder notice may still be on its
    // way when the message notice before it has come.
    std::vector<std::u16string> MessageEvents()
    {
        std::vector<std::u16string> found;
        for (const std::u16string& event : Events()) {
            if (event.starts_with(u"added") || event.starts_with(u"changed") ||
                event.starts_with(u"removed") || event.starts_with(u"moved"))
                found.push_back(event);
        }
        return found;
    }
    // The message events, once count of them came.
    std::vector<std::u16string> AwaitMessageEvents(size_t count)
    {
        std::vector<std::u16string> found;
        // Each try takes a fresh snapshot. If the wait runs out, the last one is returned as it
        // is, so the caller's comparison shows what did come. It may also hold more than count
        // events.
        AwaitCondition([&] {
            found = MessageEvents();
            return found.size() >= count;
        });
        return found;
    }
    void Clear()
    {
        std::lock_guard guard(mutex_);
        events_.clear();
    }

private:
    static std::u16string Recipients(const MessageRecord& record)
    {
        std::u16string text;
        for (const TextPair& recipient : record.recipients)
            text += recipient.first + u" <" + recipient.second + u">";
        return text;
    }
    void Add(std::u16string event)
    {
        std::lock_guard guard(mutex_);
        events_.push_back(std::move(event));
    }

    std::mutex mutex_;
    std::vector<std::u16string> events_;
};

// Compares the whole tag, property number and type together, so the same property with another
// type is not found. The pointer leads into the given vector and is good only while that stays
// unchanged. An absent tag gives null.
const MessageValue* FindTag(const std::vector<MessageValue>& values, DWORD tag)
{
    for (const MessageValue& value : values) {
        if (value.tag == tag)
            return &value;
    }
    return nullptr;
}

class MessageStoresTest : public DeviceTest {
protected:
    // The listener is a member, so it has to be unregistered before the fixture object goes, and
    // both calls come before the device is taken down. They also run after tests that added no
    // listener or have already logged off.
    void TearDown() override
    {
        MessageWriter::RemoveListener(&listener_);
        MessageWriter::Logoff();
        DeviceTest::TearDown();
    }
    platform::MessagingService& messaging() { return device().messaging(); }
    static bool Send(MessageKind kind, std::vector<TextPair>& recipients, std::u16string_view text)
    {
        return CallMovingClock([&] { return MessageWriter::Send(kind, recipients, text); });
    }
    // MAPIInitialize has to come first, as a MAPI log-on without it is refused. A failed ASSERT
    // leaves just this helper, and the calling test runs on.
    void LogOn()
    {
        ASSERT_EQ(MAPIInitialize(nullptr), S_OK);
        ASSERT_TRUE(MessageWriter::Logon());
    }
    std::vector<StoredMessage> Messages()
    {
        std::vector<StoredMessage> messages;
        EXPECT_EQ(messaging().Messages(messages), ERROR_SUCCESS);
        return messages;
    }
    // Delivers a message from a fixed sender and returns the id the service gave it, which
    // MarkRead and Delete take later. The store it lands in and the service named in its
    // properties are set separately.
    platform::EntryBytes Incoming(std::u16string_view store, std::u16string service, std::u16string text)
    {
        StoredMessage message{.values = {{.tag = PR_SUBJECT_W, .text = std::move(text)},
                                         {.tag = PR_CE_MESSAGE_SERVICE_W, .text = std::move(service)},
                                         {.tag = PR_SENDER_NAME_W, .text = u"Anna Berg"},
                                         {.tag = PR_SENDER_EMAIL_ADDRESS_W, .text = u"+49301234567"}}};
        platform::EntryBytes id;
        EXPECT_EQ(messaging().Deliver(store, message, id), ERROR_SUCCESS);
        return id;
    }
    void SetDeliveryReports(bool on)
    {
        HKEY key = 0;
        // Creates the key when it is not there yet and opens it otherwise, so the setting can be
        // written on a fresh device and changed again later.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Inbox\\Settings", 0, nullptr, 0,
                                  0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        WriteRegDword(key, u"SMSDeliveryNotify", on ? 1 : 0);
        RegCloseKey(key);
    }
    // For "SMS" it reads Count under System\State\Messages\SMS\Unread. A missing key gives
    // DWORD(-1), which cannot be mistaken for a count of 0.
    DWORD UnreadCount(std::u16string_view store)
    {
        HKEY key = 0;
        const std::u16string path = u"System\\State\\Messages\\" + std::u16string(store) + u"\\Unread";
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, 0, &key) != ERROR_SUCCESS)
            return DWORD(-1);
        DWORD count = DWORD(-1);
        ReadRegDword(key, u"Count", count);
        RegCloseKey(key);
        return count;
    }

    MessageStoreRecorder listener_;
};

TEST_F(MessageStoresTest, LogonKeepsTheFirstStoreOfEachNameAndLogoffLetsGo)
{
    // The name Work occurs twice on purpose: the list below has it once, at the place of its first
    // appearance.
    ASSERT_EQ(messaging().SetAccounts({u"Work", u"Home", u"Work"}), ERROR_SUCCESS);
    LogOn();
    std::vector<std::u16string> accounts;
    MessageWriter::ListAccounts(accounts);
    EXPECT_EQ(accounts, (std::vector<std::u16string>{u"ActiveSync", u"Work", u"Home"}));
    for (const MessageKind kind : {MessageKind::Sms, MessageKind::Mms, MessageKind::Email}) {
        MessageStore* store = MessageWriter::FindStore(kind);
        ASSERT_NE(store, nullptr);
        EXPECT_NE(store->sink, nullptr);
        EXPECT_NE(store->connection, 0u);
    }
    MessageWriter::Logoff();
    EXPECT_EQ(MessageWriter::FindStore(MessageKind::Sms), nullptr);
    // Uninitialised: a new log-on needs MAPIInitialize again.
    IMAPISession* session = nullptr;
    // The refusal shows that Logoff also gave back the MAPIInitialize made in LogOn, so the two
    // stay balanced.
    EXPECT_EQ(MAPILogonEx(0, nullptr, nullptr, 0, &session), MAPI_E_NOT_INITIALIZED);
}

TEST_F(MessageStoresTest, LogonFailsWhenAStepFails)
{
    for (const MessagingStep step :
         {MessagingStep::Logon, MessagingStep::StoresTable, MessagingStep::Advise}) {
        SCOPED_TRACE(platform::MessagingStepName(step));
        // The fault is cleared again at the end of the round, so each round has exactly one
        // failing step.
        ASSERT_EQ(messaging().SetFault(step, DWORD(E_FAIL)), ERROR_SUCCESS);
        ASSERT_EQ(MAPIInitialize(nullptr), S_OK);
        EXPECT_FALSE(MessageWriter::Logon());
        MessageWriter::Logoff();
        MAPIUninitialize();
        ASSERT_EQ(messaging().SetFault(step, DWORD(S_OK)), ERROR_SUCCESS);
    }
}

TEST_F(MessageStoresTest, SendPutsAnSmsThroughTheStoreWithItsProperties)
{
    for (const bool reports : {false, true}) {
        SCOPED_TRACE(reports ? "delivery reports on" : "delivery reports off");
        SetDeliveryReports(reports);
        LogOn();
        // The punctuation must go on the way out: "+49 (30) 123" becomes "+4930123" and "0171-555"
        // becomes "0171555". The first recipient has no name, the second one does.
        std::vector<TextPair> recipients{{u"", u"+49 (30) 123"}, {u"Anna Berg", u"0171-555"}};
        ASSERT_TRUE(Send(MessageKind::Sms, recipients, u"Hello"));
        MessageWriter::Logoff();

        const std::vector<StoredMessage> messages = Messages();
        ASSERT_FALSE(messages.empty());
        // Messages of the first round are still stored in the second, so the last one is this
        // round's.
        const StoredMessage& sent = messages.back();
        // In these ids the fifth byte stands for the folder and the sixth for the store. The
        // folder notification test below has the SMS Inbox as 1, 1 and the MMS Inbox as 1, 2.
        EXPECT_EQ(sent.parentId, platform::EntryBytes({0, 0, 0, 0, 3, 1, 0, 0, 0})) << "in Sent Items of SMS";
        const auto* flags = FindTag(sent.values, PR_MESSAGE_FLAGS);
        ASSERT_NE(flags, nullptr);
        EXPECT_EQ(flags->number, 40u);
        EXPECT_EQ(FindTag(sent.values, PR_MSG_STATUS)->number, 0x00040000u);
        EXPECT_EQ(FindTag(sent.values, PR_MESSAGE_CLASS_W)->text, u"IPM.SMStext");
        EXPECT_EQ(FindTag(sent.values, PR_SUBJECT_W)->text, u"Hello");
        bool unicode = false;
        // A named property gets its number at run time, from 0x8000 up, so there is no fixed tag
        // to look for. Any boolean in that range that is set counts.
        for (const MessageValue& value : sent.values)
            unicode = unicode ||
                      (PROP_TYPE(value.tag) == PT_BOOLEAN && PROP_ID(value.tag) >= 0x8000 && value.number);
        EXPECT_TRUE(unicode) << "\"SMS:Unicode\" is set";
        // With reports off the property is missing altogether, not present with the value false.
        // The same goes for the next one.
        EXPECT_EQ(FindTag(sent.values, PR_ORIGINATOR_DELIVERY_REPORT_REQUESTED) != nullptr, reports);
        EXPECT_EQ(FindTag(sent.values, 0x0C12000B) != nullptr, reports);

        ASSERT_EQ(sent.recipients.size(), 2u);
        // The nameless recipient has one property fewer than the named one, which also carries a
        // display name.
        EXPECT_EQ(sent.recipients[0].size(), 3u);
        EXPECT_EQ(FindTag(sent.recipients[0], PR_EMAIL_ADDRESS_W)->text, u"+4930123");
        EXPECT_EQ(sent.recipients[1].size(), 4u);
        EXPECT_EQ(FindTag(sent.recipients[1], PR_DISPLAY_NAME_W)->text, u"Anna Berg");
        EXPECT_EQ(FindTag(sent.recipients[1], PR_ADDRTYPE_W)->text, u"SMS");

        std::vector<platform::OutgoingMessage> out;
        ASSERT_EQ(messaging().Sent(out), ERROR_SUCCESS);
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back().via, u"SMS");
        // Both recipients leave in one outgoing message, their addresses joined by a semicolon.
        EXPECT_EQ(out.back().address, u"+4930123;0171555");
    }
}

TEST_F(MessageStoresTest, SendAnswersFalseUnlessTheMessageWasSubmitted)
{
    std::vector<TextPair> recipients{{u"", u"123"}};
    // Nobody has logged on yet, so there is no store to send through and the answer is false
    // without any fault being set.
    EXPECT_FALSE(Send(MessageKind::Sms, recipients, u"no store"));
    EXPECT_FALSE(Send(MessageKind::Mms, recipients, u"no store"));
    LogOn();
    for (const MessagingStep step :
         {MessagingStep::OpenFolder, MessagingStep::CreateMessage, MessagingStep::Submit}) {
        SCOPED_TRACE(platform::MessagingStepName(step));
        ASSERT_EQ(messaging().SetFault(step, DWORD(E_FAIL)), ERROR_SUCCESS);
        EXPECT_FALSE(Send(MessageKind::Sms, recipients, u"fails"));
        ASSERT_EQ(messaging().SetFault(step, DWORD(S_OK)), ERROR_SUCCESS);
    }
    // A failed property or recipient step is logged and the message still goes.
    ASSERT_EQ(messaging().SetFault(MessagingStep::SetProps, DWORD(E_FAIL)), ERROR_SUCCESS);
    EXPECT_TRUE(Send(MessageKind::Sms, recipients, u"goes"));
    ASSERT_EQ(messaging().SetFault(MessagingStep::SetProps, DWORD(S_OK)), ERROR_SUCCESS);
    std::vector<platform::OutgoingMessage> out;
    ASSERT_EQ(messaging().Sent(out), ERROR_SUCCESS);
    // One message in total: the sends that answered false left nothing behind with the service.
    EXPECT_EQ(out.size(), 1u);
}

TEST_F(MessageStoresTest, MmsGoesThroughTheSmsStoreWhenThereIsNoMmsStore)
{
    LogOn();
    std::vector<TextPair> recipients{{u"", u"123"}};
    ASSERT_TRUE(Send(MessageKind::Mms, recipients, u"picture"));
    std::vector<platform::OutgoingMessage> out;
    ASSERT_EQ(messaging().Sent(out), ERROR_SUCCESS);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].via, u"MMS");
    EXPECT_EQ(out[0].messageClass, u"IPM.MMS");
}

TEST_F(MessageStoresTest, TrackingFollowsSmsMessagesForTheListener)
{
    LogOn();
    MessageWriter::AddListener(&listener_);
    const platform::EntryBytes incoming = Incoming(u"SMS", u"SMS", u"Hi there");
    EXPECT_EQ(UnreadCount(u"SMS"), 1u);
    // Delivered before the first wait, so an event for it would turn up among those compared
    // below.
    Incoming(u"MMS", u"MMS", u"not an SMS");
    EXPECT_EQ(listener_.AwaitMessageEvents(1),
              std::vector<std::u16string>{u"added Hi there from Anna Berg <+49301234567>"});
    // The folder notice is searched for anywhere in the list, because its place relative to the
    // message events is not fixed.
    EXPECT_TRUE(AwaitCondition([&] {
        const auto events = listener_.Events();
        return std::ranges::find(events, u"inbox") != events.end();
    }));

    ASSERT_EQ(messaging().MarkRead(incoming), ERROR_SUCCESS);
    EXPECT_EQ(UnreadCount(u"SMS"), 0u);
    EXPECT_EQ(listener_.AwaitMessageEvents(2).back(), u"changed Hi there");

    ASSERT_EQ(messaging().Delete(incoming), ERROR_SUCCESS);
    // The event still names the subject although the message is gone from the store, so the
    // listener must be given a record that was kept from before.
    EXPECT_EQ(listener_.AwaitMessageEvents(3).back(), u"removed Hi there");
}

TEST_F(MessageStoresTest, EveryNotificationOfACallIsHandledInOrder)
{
    LogOn();
    MessageWriter::AddListener(&listener_);
    const platform::EntryBytes first = Incoming(u"SMS", u"SMS", u"one");
    const platform::EntryBytes second = Incoming(u"SMS", u"SMS", u"two");
    listener_.AwaitMessageEvents(2);
    // Each step waits for its own events and then clears them, so a late event cannot be counted
    // towards the next step.
    listener_.Clear();

    MessageStore* store = MessageWriter::FindStore(MessageKind::Sms);
    ASSERT_NE(store, nullptr);
    // A modification naming only the flags, which did not change, is none;
    // a changed subject is.
    StoredMessage changed;
    ASSERT_EQ(messaging().Read(second, changed), ERROR_SUCCESS);
    for (MessageValue& value : changed.values) {
        if (value.tag == PR_SUBJECT_W)
            value.text = u"two, edited";
    }
    ASSERT_EQ(messaging().Save(changed), ERROR_SUCCESS);
    listener_.AwaitMessageEvents(1);
    listener_.Clear();

    platform::EntryBytes a = first, b = second;
    SPropTagArray flagsOnly{1, {PR_MESSAGE_FLAGS}};
    SPropTagArray subjectOnly{1, {PR_SUBJECT_W}};
    // The notification holds bare pointers to the id's bytes and the tag array, so both have to
    // live until OnNotify returns. That is why the ids are passed by reference and not copied in.
    auto notification = [](ULONG event, platform::EntryBytes& id, SPropTagArray* tags) {
        NOTIFICATION n{.ulEventType = event};
        n.info.obj.ulObjType = MAPI_MESSAGE;
        n.info.obj.cbEntryID = ULONG(id.size());
        n.info.obj.lpEntryID = reinterpret_cast<LPENTRYID>(id.data());
        n.info.obj.lpPropTagArray = tags;
        return n;
    };
    // Removes the first message for real, so the batch below contains a change to a message that
    // can no longer be read.
    ASSERT_EQ(messaging().Delete(first), ERROR_SUCCESS);
    listener_.AwaitMessageEvents(1);
    listener_.Clear();
    // Three entries give one event. The first names flags that did not change, the second a
    // message that is gone, and the third removes the second message. Stopping at an entry without
    // a result would lose that removal.
    NOTIFICATION batch[] = {notification(fnevObjectModified, b, &flagsOnly),
                            notification(fnevObjectModified, a, &subjectOnly),
                            notification(fnevObjectDeleted, b, nullptr)};
    // Called directly on the test's thread, so the events are there when it returns and no wait is
    // needed. The removed subject is the edited one, which shows that the earlier change was taken
    // over.
    store->sink->OnNotify(3, batch);
    EXPECT_EQ(listener_.MessageEvents(), std::vector<std::u16string>{u"removed two, edited"});
}

TEST_F(MessageStoresTest, FolderNotificationsReachTheFolderOperations)
{
    LogOn();
    MessageWriter::AddListener(&listener_);
    MessageStore* store = MessageWriter::FindStore(MessageKind::Sms);
    ASSERT_NE(store, nullptr);
    // The MMS store's Inbox agrees with the SMS store's in its first five
    // bytes; only the whole id is the SMS store's.
    platform::EntryBytes folders[] = {{0, 0, 0, 0, 1, 1, 0, 0, 0}, {0, 0, 0, 0, 2, 1, 0, 0, 0},
                                      {0, 0, 0, 0, 3, 1, 0, 0, 0}, {0, 0, 0, 0, 4, 1, 0, 0, 0},
                                      {0, 0, 0, 0, 5, 1, 0, 0, 0}, {0, 0, 0, 0, 1, 2, 0, 0, 0}};
    std::vector<NOTIFICATION> batch;
    // Taken by reference because the notification keeps a pointer into the id; a copy made for the
    // loop would be gone before OnNotify reads it.
    for (platform::EntryBytes& id : folders) {
        NOTIFICATION n{.ulEventType = fnevObjectModified};
        n.info.obj.ulObjType = MAPI_FOLDER;
        n.info.obj.cbEntryID = ULONG(id.size());
        n.info.obj.lpEntryID = reinterpret_cast<LPENTRYID>(id.data());
        batch.push_back(n);
    }
    listener_.Clear();
    store->sink->OnNotify(ULONG(batch.size()), batch.data());
    // Six ids give four events, in the order of the batch. The MMS Inbox adds no second "inbox",
    // which it would if just the first five bytes were compared.
    EXPECT_EQ(listener_.Events(),
              (std::vector<std::u16string>{u"inbox", u"outbox", u"sent items", u"drafts"}));
}

TEST_F(MessageStoresTest, TheAdviseSinkAnswersOnlyIUnknown)
{
    LogOn();
    MessageStore* store = MessageWriter::FindStore(MessageKind::Sms);
    ASSERT_NE(store, nullptr);
    // Starts as a non-null value, so the null found after the refused query must have been written
    // by QueryInterface.
    void* object = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(store->sink->QueryInterface(IID_IUnknown, nullptr), E_INVALIDARG);
    EXPECT_EQ(store->sink->QueryInterface(IID_IStream, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(store->sink->QueryInterface(IID_IUnknown, &object), S_OK);
    EXPECT_EQ(object, static_cast<IUnknown*>(store->sink));
    // A successful query adds a reference, which is given back here. The store goes on holding its
    // own.
    static_cast<IUnknown*>(object)->Release();
}

} // namespace

namespace {

TEST_F(MessageStoresTest, ListenersKeepTheModuleLoggedOnFromTheFirstToTheLast)
{
    // LogOn is not called here: adding the first listener is what creates the stores.
    MessageWriter::AddListener(&listener_);
    MessageStore* const store = MessageWriter::FindStore(MessageKind::Sms);
    ASSERT_NE(store, nullptr) << "the first listener logs on";
    MessageStoreRecorder second;
    MessageWriter::AddListener(&second);
    // The same address as before shows that the stores were kept and not built anew.
    EXPECT_EQ(MessageWriter::FindStore(MessageKind::Sms), store) << "a second one logs on no more";

    Incoming(u"SMS", u"SMS", u"to both");
    EXPECT_EQ(listener_.AwaitMessageEvents(1).size(), 1u);
    EXPECT_EQ(second.AwaitMessageEvents(1).size(), 1u);

    MessageWriter::RemoveListener(&listener_);
    EXPECT_EQ(MessageWriter::FindStore(MessageKind::Sms), store) << "one listener is left";
    listener_.Clear();
    second.Clear();
    Incoming(u"SMS", u"SMS", u"to the second");
    // The wait on the remaining listener comes first, so the check on the removed one is made
    // after the message was handed out.
    EXPECT_EQ(second.AwaitMessageEvents(1).size(), 1u);
    EXPECT_TRUE(listener_.Events().empty()) << "a listener that went hears nothing more";

    MessageWriter::RemoveListener(&second);
    EXPECT_EQ(MessageWriter::FindStore(MessageKind::Sms), nullptr) << "the last one logs off";
    // This listener stays registered at the end of the test; TearDown removes it.
    MessageWriter::AddListener(&listener_);
    EXPECT_NE(MessageWriter::FindStore(MessageKind::Sms), nullptr) << "and a new first one logs on again";
}

TEST_F(MessageStoresTest, ListenersLeaveALogOnTheyDidNotMake)
{
    LogOn();
    MessageStore* const store = MessageWriter::FindStore(MessageKind::Sms);
    MessageWriter::AddListener(&listener_);
    // It was the last listener, yet the store stays, because the log-on came from the test itself.
    // The test above shows the other case, where the log-on came with the first listener and ends
    // with the last.
    MessageWriter::RemoveListener(&listener_);
    EXPECT_EQ(MessageWriter::FindStore(MessageKind::Sms), store);
}

// What the Inbox's listeners find when they read the unread count.
class UnreadCountListener : public MessageStoreRecorder {
public:
    // Reads the count inside the callback, so a notice sent before the count was updated would
    // record the old number. It does not call the base version, so no "inbox" event is recorded.
    void OnMessagesChanged() override
    {
        std::lock_guard guard(mutex_);
        counts_.push_back(GetUnreadMessageCount());
    }
    std::vector<DWORD> Counts()
    {
        std::lock_guard guard(mutex_);
        return counts_;
    }

private:
    // The base class keeps its mutex private, so this list has its own.
    std::mutex mutex_;
    std::vector<DWORD> counts_;
};

TEST_F(MessageStoresTest, TheInboxIsAnnouncedOnceItsUnreadCountIsNew)
{
    // Lives in the test and not in the fixture, so TearDown does not know it. It has to be removed
    // at the end of the test, before it goes out of scope.
    UnreadCountListener listener;
    LogOn();
    MessageWriter::AddListener(&listener);
    const platform::EntryBytes first = Incoming(u"SMS", u"SMS", u"one");
    // The whole list is compared, not its last entry, so an extra notice or one with an old count
    // fails. The run goes 1 for the SMS, 2 with the MMS on top, 1 after the SMS is read and 0 once
    // the MMS is deleted. The count therefore spans both stores.
    EXPECT_TRUE(AwaitCondition([&] { return listener.Counts() == std::vector<DWORD>{1}; }));
    const platform::EntryBytes picture = Incoming(u"MMS", u"MMS", u"picture");
    EXPECT_TRUE(AwaitCondition([&] { return listener.Counts() == std::vector<DWORD>{1, 2}; }));
    ASSERT_EQ(messaging().MarkRead(first), ERROR_SUCCESS);
    EXPECT_TRUE(AwaitCondition([&] {
        return listener.Counts() == std::vector<DWORD>{1, 2, 1};
    })) << "a message read changes its Inbox";
    ASSERT_EQ(messaging().Delete(picture), ERROR_SUCCESS);
    EXPECT_TRUE(AwaitCondition([&] { return listener.Counts() == std::vector<DWORD>{1, 2, 1, 0}; }));
    MessageWriter::RemoveListener(&listener);
}

TEST_F(MessageStoresTest, SendSmsReachesTheNetworkThroughTheSmsInterface)
{
    for (const bool reports : {false, true}) {
        SCOPED_TRACE(reports ? "delivery reports on" : "delivery reports off");
        SetDeliveryReports(reports);
        // Needs no log-on: this path goes to the SMS interface and not through a message store, as
        // the value of via shows.
        ASSERT_TRUE(MessageWriter::SendSms(u"+49301234567", u"Hi"));
        std::vector<platform::OutgoingMessage> out;
        ASSERT_EQ(messaging().Sent(out), ERROR_SUCCESS);
        ASSERT_FALSE(out.empty());
        const platform::OutgoingMessage& sent = out.back();
        EXPECT_EQ(sent.via, u"SMS interface");
        EXPECT_EQ(sent.address, u"+49301234567");
        // The number begins with a plus sign, and the address is marked international.
        EXPECT_EQ(sent.addressType, DWORD(SMSAT_INTERNATIONAL));
        EXPECT_EQ(sent.text, u"Hi");
        EXPECT_EQ(sent.encoding, DWORD(SMSDE_OPTIMAL));
        ASSERT_EQ(sent.providerData.size(), kTextProviderDataSize);
        TEXT_PROVIDER_SPECIFIC_DATA provider;
        // Copied into a structure of its own, since a byte buffer need not be aligned for reading
        // through a cast pointer. The size is asserted first.
        std::memcpy(&provider, sent.providerData.data(), sizeof provider);
        EXPECT_EQ(provider.dwMessageOptions, reports ? PS_MSGOPTION_STATUSREPORT : 0u);
        EXPECT_EQ(provider.psMessageClass, PS_MESSAGE_CLASS1);
        EXPECT_EQ(provider.psReplaceOption, PSRO_NONE);
    }
}

TEST_F(MessageStoresTest, SendSmsFailsWhenTheInterfaceDoes)
{
    for (const MessagingStep step : {MessagingStep::SmsOpen, MessagingStep::SmsSend}) {
        SCOPED_TRACE(platform::MessagingStepName(step));
        ASSERT_EQ(messaging().SetFault(step, DWORD(E_FAIL)), ERROR_SUCCESS);
        EXPECT_FALSE(MessageWriter::SendSms(u"123", u"lost"));
        ASSERT_EQ(messaging().SetFault(step, DWORD(S_OK)), ERROR_SUCCESS);
    }
    // Read after both rounds, so it covers a failure to open as well as a failure to send.
    std::vector<platform::OutgoingMessage> out;
    ASSERT_EQ(messaging().Sent(out), ERROR_SUCCESS);
    EXPECT_TRUE(out.empty());
}

} // namespace

namespace {

// The code-page bytes a business card's text carries in a wide field, up to
// the zero byte or the zero unit that ends them.
std::string CardBytes(std::u16string_view units)
{
    std::string bytes;
    for (const char16_t unit : units) {
        // Low byte first: the unit 0xE2C8 gives C8 and then E2. In 0x00E0 the high byte is zero,
        // so the text ends after E0.
        for (const char byte : {char(unit & 0xFF), char(unit >> 8)}) {
            if (byte == 0)
                return bytes;
            bytes += byte;
        }
    }
    return bytes;
}

TEST_F(MessageStoresTest, ABusinessCardGoesInTheUsersAnsiCodePage)
{
    // The Russian locale's ANSI code page is 1251, where the first card's two letters are C8 and
    // E2 and the added third letter is E0.
    device().settings().SetUserLocale(0x0419);
    LogOn();
    // With its terminator the first card takes an odd count of bytes, the
    // second an even one: each must end in a whole zero unit.
    const struct {
        std::u16string text;
        std::string bytes;
    } cards[] = {{u"Ив", "\xC8\xE2"}, {u"Ива", "\xC8\xE2\xE0"}};
    for (const auto& card : cards) {
        SCOPED_TRACE(card.bytes.size());
        std::vector<TextPair> recipients{{u"", u"123"}};
        ASSERT_TRUE(Send(MessageKind::SmsVCard, recipients, card.text));
        std::vector<platform::OutgoingMessage> out;
        ASSERT_EQ(messaging().Sent(out), ERROR_SUCCESS);
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back().messageClass, u"IPM.SMStext.vCard");
        EXPECT_EQ(CardBytes(out.back().text), card.bytes);
        // Two bytes fill one unit, (2 + 1) / 2 = 1. Three bytes need a second unit padded with a
        // zero byte, (3 + 1) / 2 = 2. The zero unit that ends the text is not part of its size.
        EXPECT_EQ(out.back().text.size(), (card.bytes.size() + 1) / 2) << "a whole zero unit ends the text";
    }
}

TEST_F(MessageStoresTest, ComposeMessageFillsTheComposeWindow)
{
    device().settings().SetUserLocale(0x0419);
    // Fields a row leaves out are false or empty, so a row without loggedOn runs with no stores,
    // and one without body or bodyBytes expects none.
    const struct {
        const char* name;
        bool loggedOn;
        MessageKind kind;
        std::u16string account;
        std::u16string text;
        std::vector<std::u16string> attachments;
        DWORD flags;
        std::u16string expectedAccount;
        std::u16string messageClass;
        std::u16string body;
        std::string bodyBytes;
    } cases[] = {
        {.name = "e-mail without an account",
         .kind = MessageKind::Email,
         .text = u"Hello",
         .flags = 1,
         .expectedAccount = u"ActiveSync",
         .messageClass = u"IPM.Note",
         .body = u"Hello"},
        {.name = "e-mail from an account",
         .kind = MessageKind::Email,
         .account = u"Work",
         .flags = 1,
         .expectedAccount = u"Work",
         .messageClass = u"IPM.Note"},
        {.name = "MMS with an MMS store",
         .loggedOn = true,
         .kind = MessageKind::Mms,
         .attachments = {u"\\My Documents\\a.jpg", u"\\My Documents\\b.jpg"},
         .flags = 1,
         .expectedAccount = u"MMS",
         .messageClass = u"IPM.MMS"},
        {.name = "MMS without one",
         .kind = MessageKind::Mms,
         .flags = 1,
         .expectedAccount = u"SMS",
         .messageClass = u"IPM.MMS"},
        {.name = "SMS",
         .kind = MessageKind::Sms,
         .text = u"Иван",
         .flags = 1,
         .expectedAccount = u"SMS",
         .messageClass = u"IPM.SMStext",
         .body = u"Иван"},
        {.name = "business card",
         .kind = MessageKind::SmsVCard,
         .text = u"Иван",
         .flags = 2,
         .expectedAccount = u"SMS",
         .messageClass = u"IPM.SMStext.vCard",
         .bodyBytes = "\xC8\xE2\xE0\xED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Logged on, an MMS is composed from the MMS account; without a log-on no MMS store is
        // found and the SMS account is used. The message class is IPM.MMS either way.
        if (c.loggedOn)
            LogOn();
        ASSERT_TRUE(MessageWriter::ComposeMessage(c.kind, u"<123>", c.account, c.text, u"", c.attachments));
        if (c.loggedOn)
            MessageWriter::Logoff();
        std::vector<platform::ComposeRequest> requests;
        ASSERT_EQ(messaging().ComposeRequests(requests), ERROR_SUCCESS);
        ASSERT_FALSE(requests.empty());
        // Requests pile up over the rows, so the last one belongs to this row.
        const platform::ComposeRequest& request = requests.back();
        EXPECT_EQ(request.source, u"MailComposeMessage");
        EXPECT_EQ(request.flags, c.flags);
        EXPECT_EQ(request.account, c.expectedAccount);
        EXPECT_EQ(request.messageClass, c.messageClass);
        EXPECT_EQ(request.to, u"<123>");
        EXPECT_EQ(request.subject, u"");
        EXPECT_EQ(request.body, c.body);
        // Plain text travels as wide characters in body with flags 1. A business card travels as
        // code-page bytes in bodyBytes with flags 2 and leaves body empty. Checking both fields in
        // every row shows that the text is not passed twice.
        EXPECT_EQ(std::string(request.bodyBytes.begin(), request.bodyBytes.end()), c.bodyBytes);
        EXPECT_EQ(request.attachments, c.attachments);
        EXPECT_EQ(request.attachmentCount, c.attachments.size());
    }
}

TEST_F(MessageStoresTest, ABusinessCardWithoutAUsableCodePageStillOpensTheComposeWindowWithoutABody)
{
    // The user's locale is not installed: its code page cannot be had.
    device().settings().SetInstalledLocales({0x0409});
    // The user's locale is 0x0419 while 0x0409 is the one installed, so the card's text cannot be
    // converted.
    device().settings().SetUserLocale(0x0419);
    ASSERT_TRUE(
        MessageWriter::ComposeMessage(MessageKind::SmsVCard, u"<123>", u"", u"BEGIN:VCARD\r\n", u"", {}));
    std::vector<platform::ComposeRequest> requests;
    ASSERT_EQ(messaging().ComposeRequests(requests), ERROR_SUCCESS);
    ASSERT_EQ(requests.size(), 1u);
    // The flags and the message class stay those of a business card, although there is no body to
    // go with them.
    EXPECT_EQ(requests[0].flags, DWORD(2));
    EXPECT_EQ(requests[0].to, u"<123>");
    EXPECT_EQ(requests[0].messageClass, u"IPM.SMStext.vCard");
    // Both forms are empty: the wide text is not passed as a substitute for the bytes that could
    // not be made.
    EXPECT_TRUE(requests[0].body.empty());
    EXPECT_TRUE(requests[0].bodyBytes.empty());
}

TEST_F(MessageStoresTest, ComposeMessageFailsWhenTheComposeWindowDoes)
{
    ASSERT_EQ(messaging().SetFault(MessagingStep::Compose, DWORD(E_FAIL)), ERROR_SUCCESS);
    // The failure of the compose call reaches the caller as false, and the empty list below shows
    // that no request was recorded.
    EXPECT_FALSE(MessageWriter::ComposeMessage(MessageKind::Sms, u"<123>", u"", u"Hi", u"", {}));
    std::vector<platform::ComposeRequest> requests;
    ASSERT_EQ(messaging().ComposeRequests(requests), ERROR_SUCCESS);
    EXPECT_TRUE(requests.empty());
}

} // namespace
