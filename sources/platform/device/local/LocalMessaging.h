// The device's message stores inside one process (a unit test's device, or
// the device service's), under one lock. Every change tells the sinks that
// advised its store at once, as one batch, with the lock held. A delivery to
// the SMS transport waits, without the lock, until the transport lets its
// message arrive or stops serving.
#pragma once

#include "platform/device/MessagingService.h"
#include "platform/shell/ShellNotificationStore.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace platform {

class Clock;
class RegistryService;

class LocalMessaging : public MessagingService {
public:
    // The unread counts go to registry; times come from clock.
    LocalMessaging(RegistryService& registry, std::shared_ptr<Clock> clock);

    DWORD Stores(std::vector<StoreInfo>& stores) override;
    DWORD SetAccounts(const std::vector<std::u16string>& accounts) override;
    DWORD Save(StoredMessage& message) override;
    DWORD Read(const EntryBytes& entryId, StoredMessage& message) override;
    DWORD Submit(const EntryBytes& entryId) override;
    DWORD Messages(std::vector<StoredMessage>& messages) override;
    DWORD Deliver(std::u16string_view store, const StoredMessage& message, EntryBytes& entryId) override;
    DWORD MarkRead(const EntryBytes& entryId) override;
    DWORD Delete(const EntryBytes& entryId) override;
    DWORD Advise(DWORD sink, const EntryBytes& store, DWORD mask, MessageNoticeSink notify) override;
    DWORD Unadvise(DWORD sink) override;
    DWORD SetFault(MessagingStep step, DWORD result) override;
    DWORD Fault(MessagingStep step, DWORD& result) override;
    DWORD SendSms(const OutgoingMessage& message) override;
    DWORD Sent(std::vector<OutgoingMessage>& sent) override;
    DWORD Compose(const ComposeRequest& request) override;
    DWORD ComposeRequests(std::vector<ComposeRequest>& requests) override;
    DWORD ServeIncomingSms(IncomingSmsSink take) override;
    DWORD StopIncomingSms() override;
    DWORD Receive(DWORD delivery, const StoredMessage& message, EntryBytes& entryId) override;
    DWORD Arrive(DWORD delivery) override;

private:
    struct Store {
        DWORD number = 0;
        std::u16string name;
    };
    // An SMS handed to the transport.
    struct Delivery {
        bool received = false;
        EntryBytes entryId;
        bool over = false;
    };
    struct Advice {
        DWORD store = 0;
        DWORD mask = 0;
        MessageNoticeSink notify;
    };

    const Store* FindStore(DWORD number) const;
    const Store* FindStore(std::u16string_view name) const;
    // Gives a new message its entry id and keeps it; mutex_ held.
    void Add(StoredMessage& message);
    // A message from the network, kept in the store's Inbox but held back;
    // mutex_ held.
    void Hold(DWORD store, const StoredMessage& message, EntryBytes& entryId);
    // The held message arrives: counted, an SMS given its shell notification,
    // then announced; mutex_ not held.
    void Arrived(const EntryBytes& entryId);
    // The shell notification of an SMS in the SMS store; none for another.
    std::optional<ShellNotice> ArrivalNotice(const EntryBytes& entryId);
    EntryBytes FolderId(DWORD store, StoreFolder folder) const;
    void Notify(DWORD store, const std::vector<MessageNotice>& notices);
    void Move(StoredMessage& message, StoreFolder to, std::vector<MessageNotice>& notices);
    void CountUnread(DWORD store);
    uint64_t Now() const;

    RegistryService& registry_;
    const std::shared_ptr<Clock> clock_;
    std::mutex mutex_;
    std::vector<Store> stores_;
    DWORD nextStore_ = 1;
    DWORD nextMessage_ = 1;
    std::map<EntryBytes, StoredMessage> messages_;
    std::map<DWORD, Advice> advices_;
    std::map<MessagingStep, DWORD> faults_;
    std::vector<OutgoingMessage> sent_;
    std::vector<ComposeRequest> composed_;
    IncomingSmsSink incoming_;
    DWORD nextDelivery_ = 1;
    std::map<DWORD, Delivery> deliveries_;
    std::condition_variable deliveryOver_;
    std::set<EntryBytes> held_;
};

} // namespace platform
