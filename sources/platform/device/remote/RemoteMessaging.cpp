/*
 * Forwards messaging calls to the device service and routes the service's pushes to the sinks
 * registered here. Advise and ServeIncomingSms put a sink into the shared Sinks, then ask the
 * service; Unadvise and StopIncomingSms ask first and remove the sink afterwards. PushHandler's
 * handler looks the sinks up in the same structure from the link's thread, so its mutex guards
 * both sides. No request is made while that mutex is held.
 */
#include "platform/device/remote/RemoteMessaging.h"

#include "platform/device/wire/MessagingWire.h"
#include "platform/mapi/mapi.h"

namespace platform {

namespace messaging_calls = wire::messaging_calls;

DWORD RemoteMessaging::Stores(std::vector<StoreInfo>& stores)
{
    return wire::Invoke<messaging_calls::Stores>(channel_.get(), stores);
}

DWORD RemoteMessaging::SetAccounts(const std::vector<std::u16string>& accounts)
{
    return wire::Invoke<messaging_calls::SetAccounts>(channel_.get(), accounts);
}

// message is a mutable reference, unlike Deliver's, so the answer may change the caller's copy.
DWORD RemoteMessaging::Save(StoredMessage& message)
{
    return wire::Invoke<messaging_calls::Save>(channel_.get(), message);
}

DWORD RemoteMessaging::Read(const EntryBytes& entryId, StoredMessage& message)
{
    return wire::Invoke<messaging_calls::Read>(channel_.get(), entryId, message);
}

DWORD RemoteMessaging::Submit(const EntryBytes& entryId)
{
    return wire::Invoke<messaging_calls::Submit>(channel_.get(), entryId);
}

DWORD RemoteMessaging::Messages(std::vector<StoredMessage>& messages)
{
    return wire::Invoke<messaging_calls::Messages>(channel_.get(), messages);
}

DWORD RemoteMessaging::Deliver(std::u16string_view store, const StoredMessage& message, EntryBytes& entryId)
{
    return wire::Invoke<messaging_calls::Deliver>(channel_.get(), store, message, entryId);
}

DWORD RemoteMessaging::MarkRead(const EntryBytes& entryId)
{
    return wire::Invoke<messaging_calls::MarkRead>(channel_.get(), entryId);
}

DWORD RemoteMessaging::Delete(const EntryBytes& entryId)
{
    return wire::Invoke<messaging_calls::Delete>(channel_.get(), entryId);
}

DWORD RemoteMessaging::Advise(DWORD sink, const EntryBytes& store, DWORD mask, MessageNoticeSink notify)
{
    {
        // Stored before the request, because a notice may be pushed as soon as the service accepts
        // the sink, and PushHandler would drop it if the sink were not found. A sink number
        // already in use is refused without asking the service, and the first sink stays.
        std::lock_guard guard(sinks_->mutex);
        if (!sinks_->notify.emplace(sink, std::move(notify)).second)
            return DWORD(MAPI_E_INVALID_PARAMETER);
    }
    const DWORD status = wire::Invoke<messaging_calls::Advise>(channel_.get(), sink, store, mask);
    if (status != ERROR_SUCCESS) {
        // The service did not accept the sink, so the entry goes and the same number can be tried
        // again.
        std::lock_guard guard(sinks_->mutex);
        sinks_->notify.erase(sink);
    }
    return status;
}

DWORD RemoteMessaging::Unadvise(DWORD sink)
{
    const DWORD status = wire::Invoke<messaging_calls::Unadvise>(channel_.get(), sink);
    // Removed whatever the service answered. The handler calls notice sinks under this mutex, so
    // the lock waits for one that is running, and the removed sink is not called after Unadvise
    // returns.
    std::lock_guard guard(sinks_->mutex);
    sinks_->notify.erase(sink);
    return status;
}

DWORD RemoteMessaging::SetFault(MessagingStep step, DWORD result)
{
    return wire::Invoke<messaging_calls::SetFault>(channel_.get(), step, result);
}

DWORD RemoteMessaging::Fault(MessagingStep step, DWORD& result)
{
    return wire::Invoke<messaging_calls::Fault>(channel_.get(), step, result);
}

DWORD RemoteMessaging::SendSms(const OutgoingMessage& message)
{
    return wire::Invoke<messaging_calls::SendSms>(channel_.get(), message);
}

DWORD RemoteMessaging::Sent(std::vector<OutgoingMessage>& sent)
{
    return wire::Invoke<messaging_calls::Sent>(channel_.get(), sent);
}

DWORD RemoteMessaging::Compose(const ComposeRequest& request)
{
    return wire::Invoke<messaging_calls::Compose>(channel_.get(), request);
}

DWORD RemoteMessaging::ComposeRequests(std::vector<ComposeRequest>& requests)
{
    return wire::Invoke<messaging_calls::ComposeRequests>(channel_.get(), requests);
}

DWORD RemoteMessaging::ServeIncomingSms(IncomingSmsSink take)
{
    {
        std::lock_guard guard(sinks_->mutex);
        // One sink at a time: a second call leaves the first in place. The new one is set before
        // the request, as in Advise.
        if (sinks_->incoming)
            return ERROR_ALREADY_EXISTS;
        sinks_->incoming = std::move(take);
    }
    const DWORD status = wire::Invoke<messaging_calls::ServeIncomingSms>(channel_.get());
    if (status != ERROR_SUCCESS) {
        std::lock_guard guard(sinks_->mutex);
        sinks_->incoming = nullptr;
    }
    return status;
}

DWORD RemoteMessaging::StopIncomingSms()
{
    const DWORD status = wire::Invoke<messaging_calls::StopIncomingSms>(channel_.get());
    // The handler calls a copy of this sink outside the mutex, so a call already begun can still
    // be running after this returns.
    std::lock_guard guard(sinks_->mutex);
    sinks_->incoming = nullptr;
    return status;
}

DWORD RemoteMessaging::Receive(DWORD delivery, const StoredMessage& message, EntryBytes& entryId)
{
    return wire::Invoke<messaging_calls::Receive>(channel_.get(), delivery, message, entryId);
}

DWORD RemoteMessaging::Arrive(DWORD delivery)
{
    return wire::Invoke<messaging_calls::Arrive>(channel_.get(), delivery);
}

namespace {

void TakeIncomingSms(wire::WireReader& push, const IncomingSmsSink& incoming)
{
    uint32_t delivery = 0;
    StoredMessage message;
    // The sink runs only for a push read whole to its end; an empty sink means nobody is serving.
    if (push.U32(delivery) && wire::ReadStoredMessage(push, message) && push.AtEnd() && incoming)
        incoming(delivery, message);
}

} // namespace

std::function<void(wire::WireReader& push)> RemoteMessaging::PushHandler() const
{
    return [sinks = sinks_](wire::WireReader& push) {
        uint8_t kind = 0;
        if (!push.U8(kind))
            return;
        if (kind == uint8_t(wire::MessagingPush::IncomingSms)) {
            // Outside the lock: the transport may stop serving from its sink.
            IncomingSmsSink incoming;
            {
                std::lock_guard guard(sinks->mutex);
                incoming = sinks->incoming;
            }
            TakeIncomingSms(push, incoming);
            return;
        }
        uint32_t sink = 0;
        std::vector<MessageNotice> notices;
        if (kind != uint8_t(wire::MessagingPush::Notices) || !push.U32(sink) ||
            !wire::WireValue<std::vector<MessageNotice>>::Read(push, notices) || !push.AtEnd())
            return;
        // Notice sinks run with the mutex held, so one must not call Advise, Unadvise,
        // ServeIncomingSms or StopIncomingSms on this object: std::mutex is not recursive and the
        // thread would wait for itself.
        std::lock_guard guard(sinks->mutex);
        if (const auto found = sinks->notify.find(sink); found != sinks->notify.end() && found->second)
            found->second(notices);
    };
}

} // namespace platform
