#include "platform/device/local/LocalMessaging.h"

#include "platform/base/errors.h"
#include "platform/device/Clock.h"
#include "platform/device/RegistryService.h"
#include "platform/mapi/mapi.h"
#include "platform/registry/registry.h"

#include <algorithm>

namespace platform {

namespace {

constexpr uint8_t kMessageKind = 0x10;
constexpr uint8_t kStoreKind = 0x20;

EntryBytes MakeId(uint8_t kind, DWORD store)
{
    EntryBytes id{0, 0, 0, 0, kind};
    for (int shift = 0; shift < 32; shift += 8)
        id.push_back(uint8_t(store >> shift));
    return id;
}

DWORD StoreOf(const EntryBytes& id)
{
    if (id.size() < 9)
        return 0;
    return DWORD(id[5]) | DWORD(id[6]) << 8 | DWORD(id[7]) << 16 | DWORD(id[8]) << 24;
}

MessageValue* FindValue(MessageValues& values, DWORD tag)
{
    const auto found = std::ranges::find_if(
        values, [&](const MessageValue& value) { return PROP_ID(value.tag) == PROP_ID(tag); });
    return found == values.end() ? nullptr : &*found;
}

void SetValue(MessageValues& values, const MessageValue& value)
{
    if (MessageValue* existing = FindValue(values, value.tag))
        *existing = value;
    else
        values.push_back(value);
}

bool SameValue(const MessageValue& a, const MessageValue& b)
{
    return a.tag == b.tag && a.number == b.number && a.text == b.text && a.bytes == b.bytes;
}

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

} // namespace

LocalMessaging::LocalMessaging(RegistryService& registry, std::shared_ptr<Clock> clock)
    : registry_(registry), clock_(std::move(clock))
{
    for (const char16_t* name : {u"SMS", u"MMS", u"ActiveSync"})
        stores_.push_back({nextStore_++, name});
}

const LocalMessaging::Store* LocalMessaging::FindStore(DWORD number) const
{
    const auto found = std::ranges::find(stores_, number, &Store::number);
    return found == stores_.end() ? nullptr : &*found;
}

EntryBytes LocalMessaging::FolderId(DWORD store, StoreFolder folder) const
{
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

DWORD LocalMessaging::Save(StoredMessage& message)
{
    std::lock_guard guard(mutex_);
    std::vector<MessageNotice> notices;
    if (message.entryId.empty()) {
        if (KindOfEntry(message.parentId) != EntryKind::Folder || !FindStore(StoreOf(message.parentId)))
            return DWORD(MAPI_E_INVALID_ENTRYID);
        message.entryId = MakeId(kMessageKind, StoreOf(message.parentId));
        for (int shift = 0; shift < 32; shift += 8)
            message.entryId.push_back(uint8_t(nextMessage_ >> shift));
        ++nextMessage_;
        SetValue(message.values, {.tag = PR_LAST_MODIFICATION_TIME, .number = Now()});
        messages_[message.entryId] = message;
        notices.push_back({.event = fnevObjectCreated,
                           .objectType = MAPI_MESSAGE,
                           .entryId = message.entryId,
                           .parentId = message.parentId});
        notices.push_back(FolderChanged(message.parentId));
    } else {
        const auto found = messages_.find(message.entryId);
        if (found == messages_.end())
            return DWORD(MAPI_E_NOT_FOUND);
        MessageNotice changed{.event = fnevObjectModified,
                              .objectType = MAPI_MESSAGE,
                              .entryId = message.entryId,
                              .parentId = found->second.parentId};
        for (const MessageValue& value : message.values) {
            const MessageValue* old = FindValue(found->second.values, value.tag);
            if (!old || !SameValue(*old, value))
                changed.changedTags.push_back(value.tag);
        }
        found->second.values = message.values;
        found->second.recipients = message.recipients;
        message.parentId = found->second.parentId;
        notices.push_back(std::move(changed));
    }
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
    const EntryBytes target = FolderId(StoreOf(message.entryId), to);
    notices.push_back({.event = fnevObjectMoved,
                       .objectType = MAPI_MESSAGE,
                       .entryId = message.entryId,
                       .parentId = target,
                       .oldId = message.entryId,
                       .oldParentId = message.parentId});
    notices.push_back(FolderChanged(message.parentId));
    notices.push_back(FolderChanged(target));
    message.parentId = target;
}

DWORD LocalMessaging::Submit(const EntryBytes& entryId)
{
    std::lock_guard guard(mutex_);
    const auto found = messages_.find(entryId);
    if (found == messages_.end())
        return DWORD(MAPI_E_NOT_FOUND);
    StoredMessage& message = found->second;
    const Store* store = FindStore(StoreOf(entryId));
    std::vector<MessageNotice> notices;
    Move(message, StoreFolder::Outbox, notices);

    OutgoingMessage sent{.via = store->name,
                         .text = Text(message.values, PR_SUBJECT_W),
                         .messageClass = Text(message.values, PR_MESSAGE_CLASS_W)};
    for (const MessageValues& recipient : message.recipients) {
        if (!sent.address.empty())
            sent.address += u';';
        sent.address += Text(recipient, PR_EMAIL_ADDRESS_W);
    }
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
    for (const auto& [id, message] : messages_)
        messages.push_back(message);
    return ERROR_SUCCESS;
}

DWORD LocalMessaging::Deliver(std::u16string_view storeName, const StoredMessage& message,
                              EntryBytes& entryId)
{
    DWORD number = 0;
    {
        std::lock_guard guard(mutex_);
        const auto store = std::ranges::find(stores_, storeName, &Store::name);
        if (store == stores_.end())
            return DWORD(MAPI_E_NOT_FOUND);
        number = store->number;
    }
    StoredMessage delivered = message;
    delivered.entryId.clear();
    delivered.parentId = FolderId(number, StoreFolder::Inbox);
    SetValue(delivered.values, {.tag = PR_MESSAGE_DELIVERY_TIME, .number = Now()});
    SetValue(delivered.values, {.tag = PR_MESSAGE_FLAGS, .number = 0});
    const DWORD status = Save(delivered);
    if (status != ERROR_SUCCESS)
        return status;
    entryId = delivered.entryId;
    CountUnread(number);
    return ERROR_SUCCESS;
}

DWORD LocalMessaging::MarkRead(const EntryBytes& entryId)
{
    {
        std::lock_guard guard(mutex_);
        const auto found = messages_.find(entryId);
        if (found == messages_.end())
            return DWORD(MAPI_E_NOT_FOUND);
        StoredMessage& message = found->second;
        DWORD flags = 0;
        if (const MessageValue* value = FindValue(message.values, PR_MESSAGE_FLAGS))
            flags = DWORD(value->number);
        SetValue(message.values, {.tag = PR_MESSAGE_FLAGS, .number = flags | MSGFLAG_READ});
        Notify(StoreOf(entryId), {{.event = fnevObjectModified,
                                   .objectType = MAPI_MESSAGE,
                                   .entryId = entryId,
                                   .parentId = message.parentId,
                                   .changedTags = {PR_MESSAGE_FLAGS}}});
    }
    CountUnread(StoreOf(entryId));
    return ERROR_SUCCESS;
}

DWORD LocalMessaging::Delete(const EntryBytes& entryId)
{
    {
        std::lock_guard guard(mutex_);
        const auto found = messages_.find(entryId);
        if (found == messages_.end())
            return DWORD(MAPI_E_NOT_FOUND);
        const EntryBytes parent = found->second.parentId;
        messages_.erase(found);
        Notify(
            StoreOf(entryId),
            {{.event = fnevObjectDeleted, .objectType = MAPI_MESSAGE, .entryId = entryId, .parentId = parent},
             FolderChanged(parent)});
    }
    CountUnread(StoreOf(entryId));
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
        for (auto& [id, message] : messages_) {
            const MessageValue* flags = FindValue(message.values, PR_MESSAGE_FLAGS);
            if (message.parentId == inbox && !(flags && (flags->number & MSGFLAG_READ)))
                ++unread;
        }
    }
    RegistryKey key;
    bool created = false;
    if (registry_.CreateKey({u"HKEY_CURRENT_USER"}, u"System\\State\\Messages\\" + name + u"\\Unread", key,
                            created) != ERROR_SUCCESS)
        return;
    RegistryValue value{.type = REG_DWORD};
    for (int shift = 0; shift < 32; shift += 8)
        value.data.push_back(BYTE(unread >> shift));
    registry_.SetValue(key, u"Count", value);
}

DWORD LocalMessaging::Advise(DWORD sink, const EntryBytes& store, DWORD mask, MessageNoticeSink notify)
{
    std::lock_guard guard(mutex_);
    if (KindOfEntry(store) != EntryKind::Store || !FindStore(StoreOf(store)))
        return DWORD(MAPI_E_INVALID_ENTRYID);
    if (!advices_.emplace(sink, Advice{StoreOf(store), mask, std::move(notify)}).second)
        return DWORD(MAPI_E_INVALID_PARAMETER);
    return ERROR_SUCCESS;
}

DWORD LocalMessaging::Unadvise(DWORD sink)
{
    std::lock_guard guard(mutex_);
    return advices_.erase(sink) ? ERROR_SUCCESS : DWORD(MAPI_E_NOT_FOUND);
}

DWORD LocalMessaging::SetFault(MessagingStep step, DWORD result)
{
    if (!MessagingStepName(step))
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(mutex_);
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
    result = found == faults_.end() ? DWORD(S_OK) : found->second;
    return ERROR_SUCCESS;
}

DWORD LocalMessaging::SendSms(const OutgoingMessage& message)
{
    std::lock_guard guard(mutex_);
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
    composed_.push_back(request);
    return ERROR_SUCCESS;
}

DWORD LocalMessaging::ComposeRequests(std::vector<ComposeRequest>& requests)
{
    std::lock_guard guard(mutex_);
    requests = composed_;
    return ERROR_SUCCESS;
}

} // namespace platform
