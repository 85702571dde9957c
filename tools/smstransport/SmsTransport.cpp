/*
 * Links two threads through a locked queue: the sink that Start registers receives each SMS,
 * queues its entry id and posts a thread message, and Handle takes the entries off, runs the rules
 * and lets each delivery arrive. Start first logs on to MAPI and looks up the store and its Inbox,
 * and gives null if a step fails. Handle has to be called from the message loop of the thread that
 * called Start, since the posts go there.
 */
#include "SmsTransport.h"

#include "platform/device/Device.h"
#include "platform/kernel/thread.h"

#include <utility>

namespace {

// Posted to the transport's thread when a message waits for its rules.
constexpr UINT kRulesDue = WM_APP;

platform::MessagingService& Messaging()
{
    return platform::Device::Current().messaging();
}

// The entry id of the store named so; empty when there is none.
std::vector<BYTE> FindStore(IMAPISession& session, std::u16string_view name)
{
    IMAPITable* table = nullptr;
    if (session.GetMsgStoresTable(0, &table) != S_OK)
        return {};
    std::vector<BYTE> found;
    LPSRowSet rows = nullptr;
    if (table->QueryRows(100, 0, &rows) == S_OK) {
        for (ULONG row = 0; row < rows->cRows && found.empty(); ++row) {
            const SRow& values = rows->aRow[row];
            const SBinary* id = nullptr;
            bool named = false;
            // The columns are matched by tag, so their order in the row does not matter.
            for (ULONG value = 0; value < values.cValues; ++value) {
                const SPropValue& property = values.lpProps[value];
                if (property.ulPropTag == PR_ENTRYID)
                    id = &property.Value.bin;
                else if (property.ulPropTag == PR_DISPLAY_NAME_W && property.Value.lpszW)
                    named = name == property.Value.lpszW;
            }
            // The id points into the rows, so it is copied before FreeProws.
            if (named && id)
                found.assign(id->lpb, id->lpb + id->cb);
        }
        FreeProws(rows);
    }
    table->Release();
    return found;
}

std::vector<BYTE> InboxOf(IMsgStore& store)
{
    // Laid out like an SPropTagArray with one tag, which GetProps takes through the cast.
    struct {
        ULONG cValues = 1;
        ULONG aulPropTag[1] = {PR_CE_IPM_INBOX_ENTRYID};
    } tags;
    ULONG count = 0;
    LPSPropValue values = nullptr;
    std::vector<BYTE> inbox;
    if (store.GetProps(reinterpret_cast<LPSPropTagArray>(&tags), 0, &count, &values) == S_OK && count == 1)
        inbox.assign(values[0].Value.bin.lpb, values[0].Value.bin.lpb + values[0].Value.bin.cb);
    MAPIFreeBuffer(values);
    return inbox;
}

} // namespace

std::unique_ptr<SmsTransport> SmsTransport::Start()
{
    if (MAPIInitialize(nullptr) != S_OK)
        return nullptr;
    IMAPISession* session = nullptr;
    IMsgStore* store = nullptr;
    if (MAPILogonEx(0, nullptr, nullptr, MAPI_UNICODE, &session) == S_OK) {
        std::vector<BYTE> id = FindStore(*session, u"SMS");
        if (!id.empty())
            session->OpenMsgStore(0, ULONG(id.size()), reinterpret_cast<LPENTRYID>(id.data()), nullptr,
                                  MAPI_BEST_ACCESS, &store);
    }
    std::vector<BYTE> inbox = store ? InboxOf(*store) : std::vector<BYTE>();
    // Every earlier failure ends here too, as without a session or store the inbox is empty.
    if (inbox.empty()) {
        if (store)
            store->Release();
        if (session) {
            session->Logoff(0, 0, 0);
            session->Release();
        }
        MAPIUninitialize();
        return nullptr;
    }
    // The transport owns session and store from here on; a later return of null undoes the logon
    // through its destructor.
    std::unique_ptr<SmsTransport> transport(new SmsTransport(session, store, std::move(inbox)));
    const auto queue = transport->queue_;
    const DWORD thread = transport->thread_;
    const DWORD serving =
        Messaging().ServeIncomingSms([queue, thread](DWORD delivery, const platform::StoredMessage& message) {
            platform::EntryBytes received;
            // A message that could not be received arrives at once, without rules.
            if (Messaging().Receive(delivery, message, received) != ERROR_SUCCESS) {
                Messaging().Arrive(delivery);
                return;
            }
            {
                // Queued before the post, so that Handle finds the entry when the post wakes it.
                std::lock_guard guard(queue->mutex);
                queue->received.push_back({delivery, std::move(received)});
            }
            PostThreadMessageW(thread, kRulesDue, 0, 0);
        });
    if (serving != ERROR_SUCCESS)
        return nullptr;
    // Set only on success, so the destructor does not stop a service this transport never started.
    transport->serving_ = true;
    return transport;
}

SmsTransport::SmsTransport(IMAPISession* session, IMsgStore* store, platform::EntryBytes inbox)
    : session_(session), store_(store), inbox_(std::move(inbox)), thread_(GetCurrentThreadId())
{
    rules_.emplace(*store_);
    // The queue the rules are posted to.
    MSG message;
    // Peeking makes the system create this thread's message queue, which must exist before the
    // sink posts to it.
    PeekMessageW(&message, 0, 0, 0, PM_NOREMOVE);
}

SmsTransport::~SmsTransport()
{
    // Deliveries still waiting arrive as they are.
    if (serving_)
        Messaging().StopIncomingSms();
    rules_.reset();
    store_->Release();
    session_->Logoff(0, 0, 0);
    session_->Release();
    MAPIUninitialize();
}

bool SmsTransport::Handle(const MSG& message)
{
    if (message.hwnd != 0 || message.message != kRulesDue)
        return false;
    // One post empties the whole queue: with three messages waiting, the first call handles all
    // three and the other two posts find nothing.
    for (;;) {
        Received next;
        {
            // Held only while taking an entry, so the sink can add more while rules run.
            std::lock_guard guard(queue_->mutex);
            if (queue_->received.empty())
                return true;
            next = std::move(queue_->received.front());
            queue_->received.pop_front();
        }
        rules_->Process(next.entryId, inbox_);
        Messaging().Arrive(next.delivery);
    }
}
