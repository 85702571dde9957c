#include "app/Log.h"
#include "phone/MessageAdviseSink.h"
#include "phone/MessageStore.h"
#include "phone/MessageWriter.h"
#include "platform/kernel/ProcessState.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <span>
#include <utility>

namespace {

IMAPISession* g_session = nullptr;
std::vector<std::unique_ptr<MessageStore>> g_stores;
// Held while the sinks tell the listeners, so that a listener that goes is
// not called any more once it has gone.
std::mutex g_listenersLock;
std::vector<MessageStoreListener*> g_listeners;
// Whether the listeners logged the module on, and so log it off.
bool g_listenersLoggedOn = false;

// A new device has none of the old one's objects to end: they are only let go.
platform::ProcessState::Holder g_storesReset([] {
    g_stores.clear();
    if (g_session)
        g_session->Release();
    g_session = nullptr;
    std::lock_guard held(g_listenersLock);
    g_listeners.clear();
    g_listenersLoggedOn = false;
});

// Ends each entry's advise (which waits for a notification in progress)
// before it frees the entry.
void ReleaseStores()
{
    for (const auto& entry : g_stores) {
        if (entry->sink && entry->connection)
            entry->store->Unadvise(entry->connection);
    }
    g_stores.clear();
}

constexpr ULONG kAdviseMask =
    fnevObjectCreated | fnevObjectDeleted | fnevObjectModified | fnevObjectMoved | fnevObjectCopied;

constexpr std::array<ULONG, 5> kFolderTags{PR_CE_IPM_INBOX_ENTRYID, PR_IPM_OUTBOX_ENTRYID,
                                           PR_IPM_SENTMAIL_ENTRYID, PR_CE_IPM_DRAFTS_ENTRYID,
                                           PR_IPM_WASTEBASKET_ENTRYID};

const char16_t* StoreName(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Email:
        return u"ActiveSync";
    case MessageKind::Mms:
        return u"MMS";
    case MessageKind::Sms:
    case MessageKind::SmsVCard:
        return u"SMS";
    }
    return nullptr;
}

// The store's display name; false when it cannot be read.
bool ReadName(IMsgStore* store, std::u16string& name)
{
    SPropTagArray tags{1, {PR_DISPLAY_NAME_W}};
    ULONG count = 0;
    LPSPropValue values = nullptr;
    const HRESULT result = store->GetProps(&tags, MAPI_UNICODE, &count, &values);
    const bool read =
        SUCCEEDED(result) && count == 1 && values[0].ulPropTag == PR_DISPLAY_NAME_W && values[0].Value.lpszW;
    if (read)
        name = values[0].Value.lpszW;
    MAPIFreeBuffer(values);
    return read;
}

HRESULT OpenStores()
{
    if (!g_session)
        return E_FAIL;
    IMAPITable* table = nullptr;
    HRESULT result = g_session->GetMsgStoresTable(MAPI_UNICODE, &table);
    ReleaseStores();
    if (FAILED(result) || !table)
        return result;
    for (;;) {
        LPSRowSet rows = nullptr;
        result = table->QueryRows(1, 0, &rows);
        if (FAILED(result) || !rows || rows->cRows != 1) {
            FreeProws(rows);
            break;
        }
        const SPropValue& id = rows->aRow[0].lpProps[0];
        IMsgStore* store = nullptr;
        result = g_session->OpenMsgStore(0, id.Value.bin.cb, reinterpret_cast<LPENTRYID>(id.Value.bin.lpb),
                                         nullptr, 0, &store);
        FreeProws(rows);
        if (FAILED(result) || !store)
            break;
        std::u16string name;
        if (!ReadName(store, name) ||
            std::ranges::any_of(g_stores, [&](const auto& entry) { return entry->name == name; })) {
            store->Release();
            continue;
        }
        auto entry = std::make_unique<MessageStore>();
        entry->store = store;
        entry->name = std::move(name);
        g_stores.push_back(std::move(entry));
    }
    table->Release();
    return result;
}

std::u16string Text(const SPropValue& value)
{
    return value.Value.lpszW ? std::u16string(value.Value.lpszW) : std::u16string();
}

} // namespace

namespace MessageWriter {

bool Logon()
{
    try {
        // A second log-on replaces the first one's session and stores.
        ReleaseStores();
        if (g_session) {
            g_session->Release();
            g_session = nullptr;
        }
        if (FAILED(MAPILogonEx(0, nullptr, nullptr, 0, &g_session)) || !g_session)
            return false;
        if (FAILED(OpenStores()))
            return false;
        for (const auto& entry : g_stores) {
            entry->sink = new MessageAdviseSink(*entry);
            if (FAILED(entry->store->Advise(0, nullptr, kAdviseMask, entry->sink, &entry->connection)))
                return false;
        }
        return true;
    } catch (...) {
        WriteLogWarning(u"MW::L");
        return false;
    }
}

void Logoff()
{
    try {
        ReleaseStores();
        if (g_session && SUCCEEDED(g_session->Logoff(0, 0, 0))) {
            g_session->Release();
            g_session = nullptr;
            MAPIUninitialize();
        }
    } catch (...) {
        WriteLogWarning(u"MW::LO");
    }
}

void AddListener(MessageStoreListener* listener)
{
    bool first = false;
    {
        std::lock_guard held(g_listenersLock);
        first = g_listeners.empty();
        g_listeners.push_back(listener);
    }
    if (!first || g_session || FAILED(MAPIInitialize(nullptr)))
        return;
    g_listenersLoggedOn = true;
    if (!Logon() && !g_session) {
        // Nothing to log off from: only the initialisation is undone.
        g_listenersLoggedOn = false;
        ReleaseStores();
        MAPIUninitialize();
    }
}

void RemoveListener(MessageStoreListener* listener)
{
    {
        std::lock_guard held(g_listenersLock);
        const auto found = std::ranges::find(g_listeners, listener);
        if (found == g_listeners.end())
            return;
        g_listeners.erase(found);
        if (!g_listeners.empty())
            return;
    }
    // Outside the lock: ending the advises waits for a notification in
    // progress, which may be waiting for the lock.
    if (std::exchange(g_listenersLoggedOn, false))
        Logoff();
}

void ForEachListener(const std::function<void(MessageStoreListener&)>& tell)
{
    std::lock_guard held(g_listenersLock);
    for (MessageStoreListener* listener : g_listeners)
        tell(*listener);
}

void ListAccounts(std::vector<std::u16string>& accounts)
{
    for (const auto& entry : g_stores) {
        if (entry->name != u"SMS" && entry->name != u"MMS")
            accounts.push_back(entry->name);
    }
}

MessageStore* FindStore(MessageKind kind)
{
    const char16_t* name = StoreName(kind);
    if (!name)
        return nullptr;
    for (const auto& entry : g_stores) {
        if (entry->name == name)
            return entry.get();
    }
    return nullptr;
}

MessageFolder FolderOf(MessageStore& store, const std::vector<uint8_t>& entryId)
{
    for (size_t folder = 0; folder < kFolderTags.size(); ++folder) {
        SPropTagArray tags{1, {kFolderTags[folder]}};
        ULONG count = 0;
        LPSPropValue values = nullptr;
        const HRESULT result = store.store->GetProps(&tags, MAPI_UNICODE, &count, &values);
        const bool same =
            SUCCEEDED(result) && count == 1 && values[0].ulPropTag == kFolderTags[folder] &&
            std::ranges::equal(std::span(values[0].Value.bin.lpb, values[0].Value.bin.cb), entryId);
        MAPIFreeBuffer(values);
        if (same)
            return MessageFolder(folder);
    }
    return MessageFolder::None;
}

std::unique_ptr<MessageRecord> LoadMessageRecord(MessageStore& store, const std::vector<uint8_t>& entryId)
{
    if (!g_session)
        return nullptr;
    IUnknown* object = nullptr;
    ULONG type = 0;
    std::vector<uint8_t> id = entryId;
    if (FAILED(g_session->OpenEntry(ULONG(id.size()), reinterpret_cast<LPENTRYID>(id.data()), nullptr,
                                    MAPI_BEST_ACCESS, &type, &object)) ||
        !object)
        return nullptr;
    if (type != MAPI_MESSAGE) {
        object->Release();
        return nullptr;
    }
    auto* message = static_cast<IMessage*>(object);
    auto record = std::make_unique<MessageRecord>();
    static constexpr ULONG kTags[] = {PR_ENTRYID,
                                      PR_SUBJECT_W,
                                      PR_CE_MESSAGE_SERVICE_W,
                                      PR_MESSAGE_DELIVERY_TIME,
                                      PR_LAST_MODIFICATION_TIME,
                                      PR_MESSAGE_FLAGS,
                                      PR_PARENT_ENTRYID};
    struct {
        ULONG cValues = std::size(kTags);
        ULONG tags[std::size(kTags)];
    } request;
    std::ranges::copy(kTags, request.tags);
    ULONG count = 0;
    LPSPropValue values = nullptr;
    bool haveDelivery = false;
    if (SUCCEEDED(
            message->GetProps(reinterpret_cast<LPSPropTagArray>(&request), MAPI_UNICODE, &count, &values))) {
        for (const SPropValue& value : std::span(values, count)) {
            switch (value.ulPropTag) {
            case PR_ENTRYID:
                record->entryId.assign(value.Value.bin.lpb, value.Value.bin.lpb + value.Value.bin.cb);
                break;
            case PR_SUBJECT_W:
                record->subject = Text(value);
                break;
            case PR_CE_MESSAGE_SERVICE_W:
                record->service = Text(value);
                break;
            // A message that was delivered keeps its delivery time.
            case PR_MESSAGE_DELIVERY_TIME:
                record->time = value.Value.ft;
                haveDelivery = true;
                break;
            case PR_LAST_MODIFICATION_TIME:
                if (!haveDelivery)
                    record->time = value.Value.ft;
                break;
            case PR_MESSAGE_FLAGS:
                record->flags = value.Value.ul;
                break;
            case PR_PARENT_ENTRYID:
                record->folder =
                    FolderOf(store, std::vector<uint8_t>(value.Value.bin.lpb,
                                                         value.Value.bin.lpb + value.Value.bin.cb));
                break;
            default:
                break;
            }
        }
    }
    MAPIFreeBuffer(values);

    IMAPITable* table = nullptr;
    HRESULT result = message->GetRecipientTable(0, &table);
    if (SUCCEEDED(result) && table) {
        for (;;) {
            LPSRowSet rows = nullptr;
            result = table->QueryRows(1, 0, &rows);
            if (FAILED(result) || !rows || rows->cRows != 1) {
                FreeProws(rows);
                break;
            }
            TextPair recipient;
            for (const SPropValue& value : std::span(rows->aRow[0].lpProps, rows->aRow[0].cValues)) {
                if (value.ulPropTag == PR_DISPLAY_NAME_W)
                    recipient.first = Text(value);
                else if (value.ulPropTag == PR_EMAIL_ADDRESS_W)
                    recipient.second = Text(value);
            }
            record->recipients.push_back(std::move(recipient));
            FreeProws(rows);
        }
        table->Release();
    }
    // A received message has no recipients: its sender stands for them.
    if (result == MAPI_E_NO_RECIPIENTS) {
        struct {
            ULONG cValues = 2;
            ULONG tags[2] = {PR_SENDER_NAME_W, PR_SENDER_EMAIL_ADDRESS_W};
        } senderTags;
        LPSPropValue sender = nullptr;
        ULONG senderCount = 0;
        TextPair from;
        if (SUCCEEDED(message->GetProps(reinterpret_cast<LPSPropTagArray>(&senderTags), MAPI_UNICODE,
                                        &senderCount, &sender))) {
            for (const SPropValue& value : std::span(sender, senderCount)) {
                if (value.ulPropTag == PR_SENDER_NAME_W)
                    from.first = Text(value);
                else if (value.ulPropTag == PR_SENDER_EMAIL_ADDRESS_W)
                    from.second = Text(value);
            }
        }
        MAPIFreeBuffer(sender);
        record->recipients.push_back(std::move(from));
    }
    message->Release();
    return record;
}

} // namespace MessageWriter
