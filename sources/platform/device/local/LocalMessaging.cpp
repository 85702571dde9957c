/*
 * Keeps the message stores, their messages and the sinks that hear of changes, under one mutex.
 * Entry ids carry the store's number, so a message's store is read from its id. A message that
 * comes in is first held, hidden from listing, counting and sinks, until Arrived releases it,
 * writes the unread count, tells the shell and then the sinks. For an SMS, Deliver can hand the
 * message to a transport, which answers with Receive and Arrive while Deliver waits on
 * deliveryOver_. Hold, Add, Move and Notify need mutex_ held; CountUnread, ArrivalNotice and
 * Arrived take it themselves and must be called without it.
 */
#include "platform/device/local/LocalMessaging.h"

#include "platform/base/errors.h"
#include "platform/device/Clock.h"
#include "platform/device/RegistryService.h"
#include "platform/mapi/mapi.h"
#include "platform/registry/registry.h"
#include "platform/shell/ShellNotificationStore.h"

#include <algorithm>
#include <chrono>

namespace platform {

namespace {

// The kind is byte 4 of an entry id. Folder ids put the folder's value plus one there, so these
// two must stay clear of those values.
constexpr uint8_t kMessageKind = 0x10;
constexpr uint8_t kStoreKind = 0x20;

EntryBytes MakeId(uint8_t kind, DWORD store)
{
    // Four zero bytes, the kind, then the store's number with its low byte first: kind 0x10 in
    // store 0x0102 gives 00 00 00 00 10 02 01 00 00.
    EntryBytes id{0, 0, 0, 0, kind};
    for (int shift = 0; shift < 32; shift += 8)
        id.push_back(uint8_t(store >> shift));
    return id;
}

// Reads back the number MakeId wrote in bytes 5 to 8. This works for store, folder and message ids
// alike; a shorter id gives 0.
DWORD StoreOf(const EntryBytes& id)
{
    if (id.size() < 9)
        return 0;
    return DWORD(id[5]) | DWORD(id[6]) << 8 | DWORD(id[7]) << 16 | DWORD(id[8]) << 24;
}

MessageValue* FindValue(MessageValues& values, DWORD tag)
{
    // Only the property's id is compared, not its type, so a text property is found whether its
    // tag is the Unicode or the ANSI one. The pointer holds only until the list changes.
    const auto found = std::ranges::find_if(
        values, [&](const MessageValue& value) { return PROP_ID(value.tag) == PROP_ID(tag); });
    return found == values.end() ? nullptr : &*found;
}

void SetValue(MessageValues& values, const MessageValue& value)
{
    // The old value is replaced with its tag, so a property set with another type does not appear
    // twice.
    if (MessageValue* existing = FindValue(values, value.tag))
        *existing = value;
    else
        values.push_back(value);
}

bool SameValue(const MessageValue& a, const MessageValue& b)
{
    // The tags are compared whole, so a change of type alone counts as a change.
    return a.tag == b.tag && a.number == b.number && a.text == b.text && a.bytes == b.bytes;
}

// Unlike FindValue, this wants the exact tag, type included; a missing property gives an empty
// text.
std::u16string Text(const MessageValues& values, DWORD tag)
{
    for (const MessageValue& value : values) {
        if (value.tag == tag)
            return value.text;
    }
    return {};
}

MessageNotice FolderChanged(const EntryBytes& folder)
{
    return {.event = fnevObjectModified, .objectType = MAPI_FOLDER, .entryId = folder};
}

// A new message is two events: the message itself, then its folder, whose contents changed.
std::vector<MessageNotice> Created(const StoredMessage& message)
{
    return {{.event = fnevObjectCreated,
             .objectType = MAPI_MESSAGE,
             .entryId = message.entryId,
             .parentId = message.parentId},
            FolderChanged(message.parentId)};
}

constexpr std::u16string_view kSmsStore = u"SMS";
// The shell's class of the notifications of messages that came.
constexpr std::u16string_view kMessageNoticeClass = u"{A877D65B-239C-47A7-9304-0D347F580408}";

// A message's own number, the last four bytes of its entry id.
DWORD MessageNumber(const EntryBytes& id)
{
    // The number follows the nine bytes of MakeId, as Add appends it. Store and folder ids end
    // before it and give 0.
    if (id.size() < 13)
        return 0;
    return DWORD(id[9]) | DWORD(id[10]) << 8 | DWORD(id[11]) << 16 | DWORD(id[12]) << 24;
}
// How long Deliver waits for the transport to call Receive.
constexpr auto kTakeLimit = std::chrono::seconds(5);

} // namespace

LocalMessaging::LocalMessaging(RegistryService& registry, std::shared_ptr<Clock> clock)
    : registry_(registry), clock_(std::move(clock))
{
    // SetAccounts keeps the first three stores and treats the rest as accounts, so the count here
    // and the one there must agree.
    for (const char16_t* name : {u"SMS", u"MMS", u"ActiveSync"})
        stores_.push_back({nextStore_++, name});
}

const LocalMessaging::Store* LocalMessaging::FindStore(DWORD number) const
{
    // The pointer goes into stores_, which SetAccounts changes, so it may be used only while
    // mutex_ stays held.
    const auto found = std::ranges::find(stores_, number, &Store::number);
    return found == stores_.end() ? nullptr : &*found;
}

const LocalMessaging::Store* LocalMessaging::FindStore(std::u16string_view name) const
{
    const auto found = std::ranges::find(stores_, name, &Store::name);
    return found == stores_.end() ? nullptr : &*found;
}

EntryBytes LocalMessaging::FolderId(DWORD store, StoreFolder folder) const
{
    // The first folder, value 0, gets kind 1.
    return MakeId(uint8_t(uint8_t(folder) + 1), store);
}

uint64_t LocalMessaging::Now() const
{
    return clock_->SystemTime();
}

DWORD LocalMessaging::Stores(std::vector<StoreInfo>& stores)
{
    std::lock_guard guard(mutex_);
    stores.clear();
    for (const Store& store : stores_) {
        StoreInfo info{.entryId = MakeId(kStoreKind, store.number), .name = store.name};
        for (size_t folder = 0; folder < kStoreFolderCount; ++folder)
            info.folders[folder] = FolderId(store.number, StoreFolder(folder));
        stores.push_back(std::move(info));
    }
    return ERROR_SUCCESS;
}

DWORD LocalMessaging::SetAccounts(const std::vector<std::u16string>& accounts)
{
    std::lock_guard guard(mutex_);
    // All account stores go, with their messages, even when an account is named again: it then
    // gets a new number, so ids from before do not lead into the new store. No sink is told.
    while (stores_.size() > 3) {
        const DWORD gone = stores_.back().number;
        std::erase_if(messages_, [&](const auto& entry) { return StoreOf(entry.first) == gone; });
        stores_.pop_back();
    }
    for (const std::u16string& account : accounts)
        stores_.push_back({nextStore_++, account});
    return ERROR_SUCCESS;
}

void LocalMessaging::Notify(DWORD store, const std::vector<MessageNotice>& notices)
{
    // The sinks run with mutex_ held, so they must not call back into this object. Each gets the
    // events its mask asks for in one call and in their order, and is not called when none are
    // left.
    for (const auto& [sink, advice] : advices_) {
        if (advice.store != store)
            continue;
        std::vector<MessageNotice> wanted;
        std::ranges::copy_if(notices, std::back_inserter(wanted),
                             [&](const MessageNotice& notice) { return (notice.event & advice.mask) != 0; });
        if (!wanted.empty())
            advice.notify(wanted);
    }
}

void LocalMessaging::Add(StoredMessage& message)
{
    // The store comes from the parent folder's id, so parentId must be set by now. The message's
    // own number is appended low byte first: number 5 ends the id with 05 00 00 00.
    message.entryId = MakeId(kMessageKind, StoreOf(message.parentId));
    for (int shift = 0; shift < 32; shift += 8)
        message.entryId.push_back(uint8_t(nextMessage_ >> shift));
    ++nextMessage_;
    SetValue(message.values, {.tag = PR_LAST_MODIFICATION_TIME, .number = Now()});
    // Stored as a copy; the caller's message has the new id and modification time as well.
    messages_[message.entryId] = message;
}

DWORD LocalMessaging::Save(StoredMessage& message)
{
    std::lock_guard guard(mutex_);
    std::vector<MessageNotice> notices;
    // An empty id asks for a new message; any other must name one that is stored.
    if (message.entryId.empty()) {
        // The parent must be a folder of a store that exists, which keeps every saved message
        // within a known store.
        if (KindOfEntry(message.parentId) != EntryKind::Folder || !FindStore(StoreOf(message.parentId)))
            return DWORD(MAPI_E_INVALID_ENTRYID);
        Add(message);
        notices = Created(message);
    } else {
        const auto found = messages_.find(message.entryId);
        if (found == messages_.end())
            return DWORD(MAPI_E_NOT_FOUND);
        MessageNotice changed{.event = fnevObjectModified,
                              .objectType = MAPI_MESSAGE,
                              .entryId = message.entryId,
                              .parentId = found->second.parentId};
        // Compared before the stored values are overwritten below, as the sinks are told which
        // tags are new or differ.
        for (const MessageValue& value : message.values) {
            const MessageValue* old = FindValue(found->second.values, value.tag);
            if (!old || !SameValue(*old, value))
                changed.changedTags.push_back(value.tag);
        }
        found->second.values = message.values;
        found->second.recipients = message.recipients;
        // Saving does not move a message: the stored folder stands, and the caller's copy is set
        // to it.
        message.parentId = found->second.parentId;
        // A held message's changes are part of its arrival.
        if (held_.contains(message.entryId))
            return ERROR_SUCCESS;
        notices.push_back(std::move(changed));
    }
    // For a new message the id was filled in by Add, so both paths have one here.
    Notify(StoreOf(message.entryId), notices);
    return ERROR_SUCCESS;
}

DWORD LocalMessaging::Read(const EntryBytes& entryId, StoredMessage& message)
{
    std::lock_guard guard(mutex_);
    const auto found = messages_.find(entryId);
    if (found == messages_.end())
        return DWORD(MAPI_E_NOT_FOUND);
    message = found->second;
    return ERROR_SUCCESS;
}

void LocalMessaging::Move(StoredMessage& message, StoreFolder to, std::vector<MessageNotice>& notices)
{
    // The id does not change with the folder, so the message keeps its key in messages_ and the
    // notice carries the same id as old and new. The notices are only gathered; the caller sends
    // them when all its steps are done.
    const EntryBytes target = FolderId(StoreOf(message.entryId), to);
    notices.push_back({.event = fnevObjectMoved,
                       .objectType = MAPI_MESSAGE,
                       .entryId = message.entryId,
                       .parentId = target,
                       .oldId = message.entryId,
                       .oldParentId = message.parentId});
    notices.push_back(FolderChanged(message.parentId));
    notices.push_back(FolderChanged(target));
    // Changed last, since the notices above need the folder the message leaves.
    message.parentId = target;
}

DWORD LocalMessaging::Submit(const EntryBytes& entryId)
{
    std::lock_guard guard(mutex_);
    const auto found = messages_.find(entryId);
    if (found == messages_.end())
        return DWORD(MAPI_E_NOT_FOUND);
    StoredMessage& message = found->second;
    // Not null: messages are stored only in stores that exist, and SetAccounts removes a store
    // together with its messages.
    const Store* store = FindStore(StoreOf(entryId));
    std::vector<MessageNotice> notices;
    // The message passes through the Outbox and on to the sent items under one lock. Others never
    // find it in the Outbox, but the sinks hear of both moves in order.
    Move(message, StoreFolder::Outbox, notices);

    OutgoingMessage sent{.via = store->name,
                         .text = Text(message.values, PR_SUBJECT_W),
                         .messageClass = Text(message.values, PR_MESSAGE_CLASS_W)};
    for (const MessageValues& recipient : message.recipients) {
        // Recipients "a" and "b" give the address "a;b".
        if (!sent.address.empty())
            sent.address += u';';
        sent.address += Text(recipient, PR_EMAIL_ADDRESS_W);
    }
    // Sending is this record, which Sent returns.
    sent_.push_back(std::move(sent));

    Move(message, StoreFolder::SentItems, notices);
    SetValue(message.values, {.tag = PR_MESSAGE_DELIVERY_TIME, .number = Now()});
    notices.push_back({.event = fnevObjectModified,
                       .objectType = MAPI_MESSAGE,
                       .entryId = entryId,
                       .parentId = message.parentId,
                       .changedTags = {PR_MESSAGE_DELIVERY_TIME}});
    Notify(StoreOf(entryId), notices);
    return ERROR_SUCCESS;
}

DWORD LocalMessaging::Messages(std::vector<StoredMessage>& messages)
{
    std::lock_guard guard(mutex_);
    messages.clear();
    for (const auto& [id, message] : messages_) {
        if (!held_.contains(id))
            messages.push_back(message);
    }
    return ERROR_SUCCESS;
}

void LocalMessaging::Hold(DWORD store, const StoredMessage& message, EntryBytes& entryId)
{
    // The caller's message stays as it is; the copy gets the Inbox, the time and the id.
    StoredMessage delivered = message;
    delivered.parentId = FolderId(store, StoreFolder::Inbox);
    SetValue(delivered.values, {.tag = PR_MESSAGE_DELIVERY_TIME, .number = Now()});
    // Whatever flags came with the message are cleared, so it starts as unread.
    SetValue(delivered.values, {.tag = PR_MESSAGE_FLAGS, .number = 0});
    Add(delivered);
    // Added and marked as held under the same lock, so it cannot be listed in between.
    held_.insert(delivered.entryId);
    entryId = delivered.entryId;
}

std::optional<ShellNotice> LocalMessaging::ArrivalNotice(const EntryBytes& entryId)
{
    std::lock_guard guard(mutex_);
    const Store* store = FindStore(StoreOf(entryId));
    const auto found = messages_.find(entryId);
    // Only an SMS that is still stored gets a notice; its message number serves as the notice's
    // id, so 0 gives none.
    if (!store || store->name != kSmsStore || found == messages_.end() || MessageNumber(entryId) == 0)
        return std::nullopt;
    return ShellNotice{.classId = std::u16string(kMessageNoticeClass),
                       .id = MessageNumber(entryId),
                       .title = Text(found->second.values, PR_SENDER_NAME_W),
                       .text = Text(found->second.values, PR_SUBJECT_W),
                       .time = Now()};
}

void LocalMessaging::Arrived(const EntryBytes& entryId)
{
    {
        std::lock_guard guard(mutex_);
        // Only the first call for a message gets past this. Arrive and Deliver can therefore both
        // call Arrived for the same message, and it is counted and announced once.
        if (!held_.erase(entryId))
            return;
    }
    CountUnread(StoreOf(entryId));
    // The shell tells the user of an SMS once it counts.
    if (const std::optional<ShellNotice> notice = ArrivalNotice(entryId))
        ShellNotificationStore(registry_).Add(*notice);
    // The lock was free while the count and the shell's notice were made, so the message may have
    // been deleted since and is looked up again.
    std::lock_guard guard(mutex_);
    if (const auto found = messages_.find(entryId); found != messages_.end())
        Notify(StoreOf(entryId), Created(found->second));
}

DWORD LocalMessaging::Deliver(std::u16string_view storeName, const StoredMessage& message,
                              EntryBytes& entryId)
{
    std::unique_lock lock(mutex_);
    const Store* store = FindStore(storeName);
    if (!store)
        return DWORD(MAPI_E_NOT_FOUND);
    // The number is copied because the pointer must not be used once the lock is released.
    const DWORD number = store->number;
    if (storeName == kSmsStore && incoming_) {
        const DWORD delivery = nextDelivery_++;
        deliveries_[delivery] = {};
        // Copied, as StopIncomingSms may clear incoming_ as soon as the lock is free.
        const IncomingSmsSink take = incoming_;
        // The transport may call Receive or Arrive before take returns, and both lock mutex_.
        lock.unlock();
        take(delivery, message);
        lock.lock();
        // A transport that does not even take the message is taken for hung;
        // once it holds the message, its rule clients may take their time.
        Delivery& pending = deliveries_[delivery];
        // Marking the delivery as over makes a late Receive fail, so the message stored below is
        // not stored a second time.
        if (!deliveryOver_.wait_for(lock, kTakeLimit, [&] { return pending.received || pending.over; }))
            pending.over = true;
        // This wait has no limit: it ends when the transport calls Arrive or StopIncomingSms ends
        // the delivery, and at once after a timeout.
        deliveryOver_.wait(lock, [&] { return pending.over; });
        // From here on the delivery's number is unknown, and Receive and Arrive refuse it.
        const Delivery over = deliveries_.extract(delivery).mapped();
        if (over.received) {
            lock.unlock();
            // The transport may have stopped before it let the message arrive.
            Arrived(over.entryId);
            entryId = over.entryId;
            return ERROR_SUCCESS;
        }
    }
    // Reached for other stores, without a transport, and when the transport never received the
    // message: it is then stored here and arrives at once.
    Hold(number, message, entryId);
    lock.unlock();
    Arrived(entryId);
    return ERROR_SUCCESS;
}

DWORD LocalMessaging::MarkRead(const EntryBytes& entryId)
{
    EntryBytes parent;
    {
        std::lock_guard guard(mutex_);
        const auto found = messages_.find(entryId);
        if (found == messages_.end())
            return DWORD(MAPI_E_NOT_FOUND);
        StoredMessage& message = found->second;
        // A message without flags counts as having none set.
        DWORD flags = 0;
        if (const MessageValue* value = FindValue(message.values, PR_MESSAGE_FLAGS))
            flags = DWORD(value->number);
        // The other flags are kept.
        SetValue(message.values, {.tag = PR_MESSAGE_FLAGS, .number = flags | MSGFLAG_READ});
        parent = message.parentId;
    }
    // Counted before it is announced, so that whoever hears of it reads the
    // new count; the folder changes with its count of unread messages.
    CountUnread(StoreOf(entryId));
    std::lock_guard guard(mutex_);
    // The lock was free during the count. A message deleted since is not announced, nor is a held
    // one, as its arrival will announce it with its new flags.
    if (!messages_.contains(entryId) || held_.contains(entryId))
        return ERROR_SUCCESS;
    Notify(StoreOf(entryId), {{.event = fnevObjectModified,
                               .objectType = MAPI_MESSAGE,
                               .entryId = entryId,
                               .parentId = parent,
                               .changedTags = {PR_MESSAGE_FLAGS}},
                              FolderChanged(parent)});
    return ERROR_SUCCESS;
}

DWORD LocalMessaging::Delete(const EntryBytes& entryId)
{
    EntryBytes parent;
    {
        std::lock_guard guard(mutex_);
        const auto found = messages_.find(entryId);
        if (found == messages_.end())
            return DWORD(MAPI_E_NOT_FOUND);
        // Copied before the erase, as the notices below still need the folder.
        parent = found->second.parentId;
        messages_.erase(found);
        // A held message was never counted or announced, so its end is not either.
        if (held_.erase(entryId))
            return ERROR_SUCCESS;
    }
    CountUnread(StoreOf(entryId));
    std::lock_guard guard(mutex_);
    Notify(StoreOf(entryId),
           {{.event = fnevObjectDeleted, .objectType = MAPI_MESSAGE, .entryId = entryId, .parentId = parent},
            FolderChanged(parent)});
    return ERROR_SUCCESS;
}

void LocalMessaging::CountUnread(DWORD number)
{
    std::u16string name;
    DWORD unread = 0;
    {
        std::lock_guard guard(mutex_);
        const Store* store = FindStore(number);
        if (!store)
            return;
        name = store->name;
        const EntryBytes inbox = FolderId(number, StoreFolder::Inbox);
        // Unread are the Inbox's messages without MSGFLAG_READ, those with no flags value
        // included; held ones wait until they arrive.
        for (auto& [id, message] : messages_) {
            const MessageValue* flags = FindValue(message.values, PR_MESSAGE_FLAGS);
            if (message.parentId == inbox && !(flags && (flags->number & MSGFLAG_READ)) &&
                !held_.contains(id))
                ++unread;
        }
    }
    // The count is written with mutex_ released, so no registry call runs under it. When the key
    // cannot be made the count is left unwritten, and callers are not told.
    RegistryKey key;
    bool created = false;
    if (registry_.CreateKey({u"HKEY_CURRENT_USER"}, u"System\\State\\Messages\\" + name + u"\\Unread", key,
                            created) != ERROR_SUCCESS)
        return;
    RegistryValue value{.type = REG_DWORD};
    // A REG_DWORD is stored low byte first: 258 unread messages give 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        value.data.push_back(BYTE(unread >> shift));
    registry_.SetValue(key, u"Count", value);
}

DWORD LocalMessaging::Advise(DWORD sink, const EntryBytes& store, DWORD mask, MessageNoticeSink notify)
{
    std::lock_guard guard(mutex_);
    // Only a store's own id will do; the id of a folder or message in it is refused.
    if (KindOfEntry(store) != EntryKind::Store || !FindStore(StoreOf(store)))
        return DWORD(MAPI_E_INVALID_ENTRYID);
    // The caller chooses the sink number. One already in use is refused, and its first advice
    // stays.
    if (!advices_.emplace(sink, Advice{StoreOf(store), mask, std::move(notify)}).second)
        return DWORD(MAPI_E_INVALID_PARAMETER);
    return ERROR_SUCCESS;
}

DWORD LocalMessaging::Unadvise(DWORD sink)
{
    std::lock_guard guard(mutex_);
    // Notify calls sinks under the same lock, so once this returns the sink is not called again.
    return advices_.erase(sink) ? ERROR_SUCCESS : DWORD(MAPI_E_NOT_FOUND);
}

DWORD LocalMessaging::SetFault(MessagingStep step, DWORD result)
{
    // A step without a name is not a known one.
    if (!MessagingStepName(step))
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(mutex_);
    // S_OK takes the fault away; until then it stays set for every query.
    if (result == DWORD(S_OK))
        faults_.erase(step);
    else
        faults_[step] = result;
    return ERROR_SUCCESS;
}

DWORD LocalMessaging::Fault(MessagingStep step, DWORD& result)
{
    std::lock_guard guard(mutex_);
    const auto found = faults_.find(step);
    // Asking does not use the fault up.
    result = found == faults_.end() ? DWORD(S_OK) : found->second;
    return ERROR_SUCCESS;
}

DWORD LocalMessaging::SendSms(const OutgoingMessage& message)
{
    std::lock_guard guard(mutex_);
    // Only recorded: no store gets a copy and no sink is told.
    sent_.push_back(message);
    return ERROR_SUCCESS;
}

DWORD LocalMessaging::Sent(std::vector<OutgoingMessage>& sent)
{
    std::lock_guard guard(mutex_);
    sent = sent_;
    return ERROR_SUCCESS;
}

DWORD LocalMessaging::Compose(const ComposeRequest& request)
{
    std::lock_guard guard(mutex_);
    // Kept in the order of asking, for ComposeRequests to return.
    composed_.push_back(request);
    return ERROR_SUCCESS;
}

DWORD LocalMessaging::ComposeRequests(std::vector<ComposeRequest>& requests)
{
    std::lock_guard guard(mutex_);
    requests = composed_;
    return ERROR_SUCCESS;
}

DWORD LocalMessaging::ServeIncomingSms(IncomingSmsSink take)
{
    std::lock_guard guard(mutex_);
    // One transport at a time: a second is refused until StopIncomingSms.
    if (incoming_)
        return ERROR_ALREADY_EXISTS;
    incoming_ = std::move(take);
    return ERROR_SUCCESS;
}

DWORD LocalMessaging::StopIncomingSms()
{
    {
        std::lock_guard guard(mutex_);
        if (!incoming_)
            return ERROR_NOT_FOUND;
        incoming_ = nullptr;
        // Every waiting Deliver is released. It lets a message arrive that the transport had
        // received, and stores one itself that it had not.
        for (auto& [number, delivery] : deliveries_)
            delivery.over = true;
    }
    deliveryOver_.notify_all();
    return ERROR_SUCCESS;
}

DWORD LocalMessaging::Receive(DWORD delivery, const StoredMessage& message, EntryBytes& entryId)
{
    {
        std::lock_guard guard(mutex_);
        const auto found = deliveries_.find(delivery);
        // A delivery takes one message, and none once it is over, as Deliver then stores the
        // message itself.
        if (found == deliveries_.end() || found->second.over || found->second.received)
            return ERROR_INVALID_PARAMETER;
        const Store* store = FindStore(kSmsStore);
        if (!store)
            return DWORD(MAPI_E_NOT_FOUND);
        // Held for now, so the message can be read and changed by its id before Arrive makes it
        // count.
        Hold(store->number, message, entryId);
        // Ends the timed wait in Deliver, which then waits for the delivery to be over.
        found->second.received = true;
        found->second.entryId = entryId;
    }
    deliveryOver_.notify_all();
    return ERROR_SUCCESS;
}

DWORD LocalMessaging::Arrive(DWORD delivery)
{
    EntryBytes entryId;
    {
        std::lock_guard guard(mutex_);
        const auto found = deliveries_.find(delivery);
        if (found == deliveries_.end() || found->second.over)
            return ERROR_INVALID_PARAMETER;
        entryId = found->second.entryId;
    }
    // Empty when Arrive comes without a Receive; Deliver then stores the message itself.
    if (!entryId.empty())
        Arrived(entryId);
    {
        // Marked as over only after Arrived has run, so Deliver returns with the message counted
        // and announced. Looked up again, since Deliver may have removed the delivery after a
        // StopIncomingSms.
        std::lock_guard guard(mutex_);
        if (const auto found = deliveries_.find(delivery); found != deliveries_.end())
            found->second.over = true;
    }
    deliveryOver_.notify_all();
    return ERROR_SUCCESS;
}

} // namespace platform
