/*
 * Dispatches messaging requests by call table, most of them straight to the shared stores. Advises
 * and the SMS transport pass through this class first, because it must remember which process owns
 * them: sinks_ and transport_ hold that under mutex_. The stores call back into lambdas that push
 * to the owning process, and ProcessLeft uses the same records to undo what a process left behind.
 */
#include "platform/device/service/MessagingServer.h"

#include "platform/base/errors.h"
#include "platform/device/wire/MessagingWire.h"
#include "platform/mapi/mapi.h"

namespace platform {

MessagingServer::MessagingServer(RegistryService& registry, std::shared_ptr<Clock> clock, PushFunction push)
    : stores_(registry, std::move(clock)), push_(std::move(push))
{
    namespace calls = wire::messaging_calls;
    calls_.On<calls::Stores>(&stores_, &LocalMessaging::Stores);
    calls_.On<calls::SetAccounts>(&stores_, &LocalMessaging::SetAccounts);
    calls_.On<calls::Save>(&stores_, &LocalMessaging::Save);
    calls_.On<calls::Read>(&stores_, &LocalMessaging::Read);
    calls_.On<calls::Submit>(&stores_, &LocalMessaging::Submit);
    calls_.On<calls::Messages>(&stores_, &LocalMessaging::Messages);
    calls_.On<calls::Deliver>(&stores_, &LocalMessaging::Deliver);
    calls_.On<calls::MarkRead>(&stores_, &LocalMessaging::MarkRead);
    calls_.On<calls::Delete>(&stores_, &LocalMessaging::Delete);
    // Bound to this object rather than to the stores, since ownership by caller has to be recorded
    // or checked.
    calls_.On<calls::Advise>(this, &MessagingServer::Advise);
    calls_.On<calls::Unadvise>(this, &MessagingServer::Unadvise);
    calls_.On<calls::SetFault>(&stores_, &LocalMessaging::SetFault);
    calls_.On<calls::Fault>(&stores_, &LocalMessaging::Fault);
    calls_.On<calls::SendSms>(&stores_, &LocalMessaging::SendSms);
    calls_.On<calls::Sent>(&stores_, &LocalMessaging::Sent);
    calls_.On<calls::Compose>(&stores_, &LocalMessaging::Compose);
    calls_.On<calls::ComposeRequests>(&stores_, &LocalMessaging::ComposeRequests);
    calls_.On<calls::ServeIncomingSms>(this, &MessagingServer::ServeIncomingSms);
    calls_.On<calls::StopIncomingSms>(this, &MessagingServer::StopIncomingSms);
    calls_.On<calls::Receive>(&stores_, &LocalMessaging::Receive);
    calls_.On<calls::Arrive>(&stores_, &LocalMessaging::Arrive);
}

std::vector<uint8_t> MessagingServer::Answer(DWORD caller, wire::WireReader& request)
{
    return calls_.Answer(caller, request);
}

DWORD MessagingServer::Advise(DWORD caller, DWORD sink, const EntryBytes& store, DWORD mask)
{
    if (caller == 0)
        return ERROR_NOT_SUPPORTED;
    std::lock_guard guard(mutex_);
    // The key is the pair, so processes may pick equal sink numbers: sink 1 of process 5 and sink
    // 1 of process 6 get separate store numbers, say 1 and 2. Holding the lock from this check to
    // the emplace keeps two equal advises from both passing.
    if (sinks_.contains({caller, sink}))
        return ERROR_ALREADY_EXISTS;
    const DWORD number = nextSink_++;
    // The stores know the sink by number, while the push carries the process's own sink, the only
    // one it can recognise.
    const DWORD status = stores_.Advise(
        number, store, mask, [push = push_, caller, sink](const std::vector<MessageNotice>& notices) {
            push(caller, wire::MessageNoticesPush(sink, notices));
        });
    // A refused advise leaves no record, so the process may try the same sink again; the number it
    // used up is skipped.
    if (status == ERROR_SUCCESS)
        sinks_.emplace(std::pair(caller, sink), number);
    return status;
}

DWORD MessagingServer::Unadvise(DWORD caller, DWORD sink)
{
    DWORD number = 0;
    {
        std::lock_guard guard(mutex_);
        const auto found = sinks_.find({caller, sink});
        if (found == sinks_.end())
            return DWORD(MAPI_E_NOT_FOUND);
        number = found->second;
        // Erased before the stores are told, so of two racing calls for one sink only one gets the
        // number and the other gets MAPI_E_NOT_FOUND.
        sinks_.erase(found);
    }
    return stores_.Unadvise(number);
}

DWORD MessagingServer::ServeIncomingSms(DWORD caller)
{
    if (caller == 0)
        return ERROR_NOT_SUPPORTED;
    std::lock_guard guard(mutex_);
    const DWORD status =
        stores_.ServeIncomingSms([push = push_, caller](DWORD delivery, const StoredMessage& message) {
            push(caller, wire::IncomingSmsPush(delivery, message));
        });
    // Set only on success, so a refused request leaves the present transport's ownership as it
    // was.
    if (status == ERROR_SUCCESS)
        transport_ = caller;
    return status;
}

DWORD MessagingServer::StopIncomingSms(DWORD caller)
{
    {
        std::lock_guard guard(mutex_);
        // Only the process that serves may stop the service. The test for 0 is needed because
        // transport_ is also 0 when nobody serves.
        if (caller == 0 || caller != transport_)
            return ERROR_NOT_FOUND;
        transport_ = 0;
    }
    return stores_.StopIncomingSms();
}

void MessagingServer::ProcessLeft(DWORD processId)
{
    // Harmless for a process that is not the transport: it gets ERROR_NOT_FOUND, which is ignored
    // here.
    StopIncomingSms(processId);
    std::vector<DWORD> ended;
    {
        std::lock_guard guard(mutex_);
        // Pairs sort by process first, so one process's sinks lie together: with {4,9}, {5,1},
        // {5,3} and {6,1}, process 5 leaving starts at {5,1} and stops at {6,1}.
        for (auto it = sinks_.lower_bound({processId, 0});
             it != sinks_.end() && it->first.first == processId;) {
            ended.push_back(it->second);
            it = sinks_.erase(it);
        }
    }
    for (const DWORD number : ended)
        stores_.Unadvise(number);
}

} // namespace platform
