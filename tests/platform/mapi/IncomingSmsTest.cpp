/*
 * Plays both the network and the SMS transport against the messaging service. Deliver hands an SMS
 * to the callback registered with ServeIncomingSms, which stores it with Receive, may change it
 * with Read and Save, and releases it with Arrive. The effects are watched in four places: the
 * message list, the unread count in the registry, the notices sent to a sink and the shell's
 * notifications. The tests expect the message to have arrived by the time Deliver returns, but
 * they wait for the sink's notices.
 */
#include "support/BoundedWait.h"
#include "support/DeviceTest.h"

#include "platform/device/MessagingService.h"
#include "platform/mapi/mapi.h"
#include "platform/registry/registry.h"
#include "platform/shell/ShellNotificationStore.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

// The messaging service's side of the SMS transport: an SMS from the network
// goes to the transport, which receives it held back and lets it arrive.
namespace {

using platform::EntryBytes;
using platform::MessageNotice;
using platform::StoredMessage;

constexpr DWORD kSink = 7;

// The first value with the tag wins; a missing tag and an empty text give the same result.
std::u16string Text(const platform::MessageValues& values, DWORD tag)
{
    for (const platform::MessageValue& value : values) {
        if (value.tag == tag)
            return value.text;
    }
    return {};
}

// Subscribes to the first store before each test and records what it announces. The sink may run
// while the test body is reading, so heard_ is touched under mutex_ alone.
class IncomingSmsTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        std::vector<platform::StoreInfo> stores;
        ASSERT_EQ(messaging().Stores(stores), ERROR_SUCCESS);
        // The first store listed is taken to be the SMS store, so the sink and the Inbox check
        // both depend on that order.
        sms_ = stores[0];
        ASSERT_EQ(messaging().Advise(kSink, sms_.entryId, fnevObjectCreated | fnevObjectModified,
                                     [this](const std::vector<MessageNotice>& notices) {
                                         // Each notice with the unread count it finds.
                                         const DWORD count = UnreadCount();
                                         // The count is read before the lock is taken, so the
                                         // registry is not queried while the test may be waiting
                                         // for heard_. All notices of one batch carry the same
                                         // count.
                                         std::lock_guard guard(mutex_);
                                         for (const MessageNotice& notice : notices)
                                             heard_.push_back({notice.event, notice.objectType, count});
                                     }),
                  ERROR_SUCCESS);
    }
    void TearDown() override
    {
        // The sink captures this fixture, so it is removed before the base class tears down and
        // before the members it writes to are gone.
        messaging().Unadvise(kSink);
        DeviceTest::TearDown();
    }

    static platform::MessagingService& messaging() { return platform::Device::Current().messaging(); }

    static DWORD UnreadCount()
    {
        HKEY key = 0;
        // A missing key counts as no unread messages, which is what a test sees before its first
        // SMS.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, u"System\\State\\Messages\\SMS\\Unread", 0, 0, &key) !=
            ERROR_SUCCESS)
            return 0;
        DWORD count = 0;
        DWORD size = sizeof count;
        RegQueryValueExW(key, u"Count", nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &size);
        RegCloseKey(key);
        return count;
    }

    static size_t Listed()
    {
        std::vector<StoredMessage> messages;
        EXPECT_EQ(messaging().Messages(messages), ERROR_SUCCESS);
        return messages.size();
    }

    struct Heard {
        DWORD event;
        DWORD objectType;
        DWORD unreadCount;
        friend bool operator==(const Heard&, const Heard&) = default;
    };
    // Returns a copy, so the caller can compare it while further notices come in.
    std::vector<Heard> HeardSoFar()
    {
        std::lock_guard guard(mutex_);
        return heard_;
    }

    // The sender name has to stay the first value: the tests rename the sender through values[0].
    // The number serves as both name and address until then.
    static StoredMessage FromNetwork(std::u16string_view text)
    {
        return {.values = {{.tag = PR_SENDER_NAME_W, .text = u"+79161234567"},
                           {.tag = PR_SENDER_EMAIL_ADDRESS_W, .text = u"+79161234567"},
                           {.tag = PR_SUBJECT_W, .text = std::u16string(text)}}};
    }

    platform::StoreInfo sms_;
    std::mutex mutex_;
    std::vector<Heard> heard_;
};

TEST_F(IncomingSmsTest, AMessageTheTransportHoldsArrivesCountedBeforeItIsAnnounced)
{
    // The unread count is already 1 at the first notice, so a listener that reads the count when
    // it hears of a message finds that message included.
    const std::vector<Heard> arrival{{fnevObjectCreated, MAPI_MESSAGE, 1},
                                     {fnevObjectModified, MAPI_FOLDER, 1}};
    EntryBytes received;
    // An ASSERT in this lambda leaves the lambda, not the test, so the test body goes on and
    // checks the outcome itself.
    ASSERT_EQ(messaging().ServeIncomingSms([&](DWORD delivery, const StoredMessage& message) {
        ASSERT_EQ(messaging().Receive(delivery, message, received), ERROR_SUCCESS);
        // A delivery can be received once; a second try would otherwise store the message twice.
        EXPECT_EQ(messaging().Receive(delivery, message, received), ERROR_INVALID_PARAMETER) << "once";
        // Held back: readable by the transport, seen by no one else.
        StoredMessage held;
        ASSERT_EQ(messaging().Read(received, held), ERROR_SUCCESS);
        EXPECT_EQ(held.parentId, sms_.folders[size_t(platform::StoreFolder::Inbox)]);
        EXPECT_EQ(Text(held.values, PR_SUBJECT_W), u"Hello");
        held.values[0].text = u"Anna";
        // Saving a held message changes its values but does not release it: the list, the count
        // and the sink must still show nothing.
        EXPECT_EQ(messaging().Save(held), ERROR_SUCCESS);
        EXPECT_EQ(Listed(), 0u);
        EXPECT_EQ(UnreadCount(), 0u);
        EXPECT_TRUE(HeardSoFar().empty());
        EXPECT_EQ(messaging().Arrive(delivery), ERROR_SUCCESS);
    }),
              ERROR_SUCCESS);
    // One transport serves at a time, and a second registration does not replace the first.
    EXPECT_EQ(messaging().ServeIncomingSms([](DWORD, const StoredMessage&) {}), ERROR_ALREADY_EXISTS);

    EntryBytes id;
    ASSERT_EQ(messaging().Deliver(u"SMS", FromNetwork(u"Hello"), id), ERROR_SUCCESS);
    // The message keeps the entry id it was given while held, so an id the transport remembered
    // stays valid after arrival.
    EXPECT_EQ(id, received);
    StoredMessage arrived;
    ASSERT_EQ(messaging().Read(id, arrived), ERROR_SUCCESS);
    EXPECT_EQ(Text(arrived.values, PR_SENDER_NAME_W), u"Anna");
    EXPECT_EQ(Listed(), 1u);
    // Waits for the number of notices, then compares them in full, so a wrong order, count or type
    // is still reported.
    EXPECT_TRUE(AwaitCondition([&] { return HeardSoFar().size() >= arrival.size(); }));
    EXPECT_EQ(HeardSoFar(), arrival);
    EXPECT_EQ(messaging().StopIncomingSms(), ERROR_SUCCESS);
}

// Stopping from inside the callback must finish the open delivery rather than lose the message. If
// it was never received, it arrives as the network sent it; if it was, the stored copy arrives
// with the transport's changes.
TEST_F(IncomingSmsTest, ATransportThatStopsServingLetsItsDeliveriesArrive)
{
    struct Case {
        const char* name;
        bool receives;
        std::u16string sender;
    };
    const Case cases[] = {
        {"before it received the message: as it came", false, u"+79161234567"},
        {"after it received it: as it is", true, u"Anna"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(messaging().ServeIncomingSms([&](DWORD delivery, const StoredMessage& message) {
            if (row.receives) {
                EntryBytes received;
                ASSERT_EQ(messaging().Receive(delivery, message, received), ERROR_SUCCESS);
                StoredMessage held;
                ASSERT_EQ(messaging().Read(received, held), ERROR_SUCCESS);
                held.values[0].text = u"Anna";
                EXPECT_EQ(messaging().Save(held), ERROR_SUCCESS);
            }
            EXPECT_EQ(messaging().StopIncomingSms(), ERROR_SUCCESS);
            // Stopping has already ended this delivery, so its number is no longer accepted.
            EXPECT_EQ(messaging().Arrive(delivery), ERROR_INVALID_PARAMETER) << "over already";
        }),
                  ERROR_SUCCESS);
        // Both rows run on one device, so the count is compared with its value before the
        // delivery: 0 to 1 in the first row, 1 to 2 in the second.
        const DWORD before = UnreadCount();
        EntryBytes id;
        ASSERT_EQ(messaging().Deliver(u"SMS", FromNetwork(u"Hello"), id), ERROR_SUCCESS);
        StoredMessage arrived;
        ASSERT_EQ(messaging().Read(id, arrived), ERROR_SUCCESS);
        EXPECT_EQ(Text(arrived.values, PR_SENDER_NAME_W), row.sender);
        EXPECT_EQ(UnreadCount(), before + 1);
    }
    EXPECT_EQ(Listed(), 2u);
}

TEST_F(IncomingSmsTest, OnlyTheTransportsOwnDeliveriesCanBeReceived)
{
    EntryBytes id;
    // No transport is registered, so no delivery is open and any number is refused.
    EXPECT_EQ(messaging().Receive(1, FromNetwork(u"Hello"), id), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(messaging().Arrive(1), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(messaging().StopIncomingSms(), ERROR_NOT_FOUND);
    // Without a transport, and for other stores, a message arrives at once.
    ASSERT_EQ(messaging().Deliver(u"MMS", FromNetwork(u"Hello"), id), ERROR_SUCCESS);
    EXPECT_EQ(Listed(), 1u);
}

TEST_F(IncomingSmsTest, AnSmsThatCountsIsNotifiedByTheShellUnderItsOwnNumber)
{
    // Reads the stored notifications afresh at each call, so the same lambda serves during the
    // delivery and after it.
    const auto notices = [] {
        std::vector<platform::ShellNotice> listed;
        EXPECT_EQ(platform::ShellNotificationStore(platform::Device::Current().registry()).List(listed),
                  ERROR_SUCCESS);
        return listed;
    };
    EntryBytes direct;
    ASSERT_EQ(messaging().Deliver(u"SMS", FromNetwork(u"Hello"), direct), ERROR_SUCCESS);
    EntryBytes picture;
    ASSERT_EQ(messaging().Deliver(u"MMS", FromNetwork(u"Picture"), picture), ERROR_SUCCESS);
    ASSERT_EQ(messaging().ServeIncomingSms([&](DWORD delivery, const StoredMessage& message) {
        EntryBytes received;
        ASSERT_EQ(messaging().Receive(delivery, message, received), ERROR_SUCCESS);
        // The one notice is that of the SMS delivered before the transport was registered; neither
        // the MMS nor the held message has added any.
        EXPECT_EQ(notices().size(), 1u) << "a held message is not yet told of";
        StoredMessage held;
        ASSERT_EQ(messaging().Read(received, held), ERROR_SUCCESS);
        held.values[0].text = u"Anna";
        ASSERT_EQ(messaging().Save(held), ERROR_SUCCESS);
        EXPECT_EQ(messaging().Arrive(delivery), ERROR_SUCCESS);
    }),
              ERROR_SUCCESS);
    EntryBytes ruled;
    ASSERT_EQ(messaging().Deliver(u"SMS", FromNetwork(u"Hi"), ruled), ERROR_SUCCESS);
    EXPECT_EQ(messaging().StopIncomingSms(), ERROR_SUCCESS);

    // Bytes 9 and 10 of the entry id hold the message's number, low byte first: 0x34 and 0x12 give
    // 0x1234. The notification uses that number as its id, which ties it to the message.
    const auto number = [](const EntryBytes& id) { return DWORD(id[9]) | DWORD(id[10]) << 8; };
    const std::vector<platform::ShellNotice> listed = notices();
    // Must stop the test on a mismatch, because the checks below index both entries.
    ASSERT_EQ(listed.size(), 2u) << "an MMS is none";
    for (const platform::ShellNotice& notice : listed)
        EXPECT_EQ(notice.classId, u"{A877D65B-239C-47A7-9304-0D347F580408}");
    EXPECT_EQ(listed[0].id, number(direct));
    EXPECT_EQ(listed[0].title, u"+79161234567");
    EXPECT_EQ(listed[0].text, u"Hello");
    EXPECT_EQ(listed[1].id, number(ruled));
    EXPECT_EQ(listed[1].title, u"Anna") << "as the rules left it";
    EXPECT_NE(listed[0].id, listed[1].id);
}

} // namespace
