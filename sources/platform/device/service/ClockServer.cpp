/*
 * Answers clock requests and, after each change, pushes the new state to the linked processes and
 * waits a limited time for them to acknowledge it. The caller of a change thus gets its answer
 * once the others have followed or the limit has passed. Acknowledgements and departures arrive
 * through Note and ProcessLeft, which must run on other threads than the waiting Spread.
 */
#include "platform/device/service/ClockServer.h"

#include "platform/base/errors.h"
#include "platform/device/service/DeviceServer.h"
#include "platform/device/wire/ClockWire.h"
#include "platform/device/wire/ServiceMessage.h"

namespace platform {

ClockServer::ClockServer(DeviceServer& server, std::chrono::milliseconds ackLimit)
    : server_(server), ackLimit_(ackLimit)
{
    calls_.On<wire::clock_calls::Get>([this] { return server_.clock().State(); });
    calls_.On<wire::clock_calls::Advance>(this, &ClockServer::Advance);
    calls_.On<wire::clock_calls::SetSystemTime>(this, &ClockServer::SetSystemTime);
    calls_.On<wire::clock_calls::SetTimeZone>(this, &ClockServer::SetTimeZone);
}

void ClockServer::WriteState(wire::WireWriter& writer) const
{
    wire::WriteClockState(writer, server_.clock().State());
}

std::vector<uint8_t> ClockServer::Answer(DWORD caller, wire::WireReader& request)
{
    return calls_.Answer(caller, request);
}

DWORD ClockServer::Advance(uint64_t milliseconds)
{
    Clock& clock = server_.clock();
    // Refused before anything changes, so no state is pushed.
    if (clock.mode() != ClockMode::Virtual)
        return ERROR_NOT_SUPPORTED;
    clock.Advance(milliseconds);
    Spread();
    return ERROR_SUCCESS;
}

DWORD ClockServer::SetSystemTime(uint64_t fileTime)
{
    server_.clock().SetSystemTime(fileTime);
    Spread();
    return ERROR_SUCCESS;
}

DWORD ClockServer::SetTimeZone(const TIME_ZONE_INFORMATION& zone)
{
    server_.clock().SetTimeZone(zone);
    Spread();
    return ERROR_SUCCESS;
}

void ClockServer::Note(DWORD caller, wire::WireReader& note)
{
    uint8_t call = 0;
    uint64_t sequence = 0;
    if (!note.U8(call) || call != uint8_t(wire::ClockCall::Ack) || !note.U64(sequence) || !note.AtEnd())
        return;
    {
        std::lock_guard guard(acksMutex_);
        // Any acknowledgement, even of an old change, shows it is reading.
        hung_.erase(caller);
        // While sequence 5 is awaited, an acknowledgement of 4 leaves the entry in place, and 5 or
        // later removes it.
        if (auto found = pending_.find(caller); found != pending_.end() && sequence >= found->second)
            pending_.erase(found);
    }
    acked_.notify_all();
}

void ClockServer::ProcessLeft(DWORD processId)
{
    {
        std::lock_guard guard(acksMutex_);
        // A process that has left counts as having answered, so Spread does not wait out the limit
        // for it.
        pending_.erase(processId);
        // Its id may be given to another.
        hung_.erase(processId);
    }
    acked_.notify_all();
}

void ClockServer::Spread()
{
    // Allows one round at a time. The wait below releases acksMutex_, and a second round would
    // otherwise clear the entries the first still waits for.
    std::lock_guard spreading(spreadMutex_);
    // Held while pushing, so a quick acknowledgement cannot be handled before its entry is in
    // pending_.
    std::unique_lock held(acksMutex_);
    const uint64_t sequence = ++sequence_;
    wire::WireWriter push = wire::ServiceMessage(wire::ClockCall::Follow);
    push.U64(sequence);
    wire::WriteClockState(push, server_.clock().State());
    pending_.clear();
    for (DWORD process : server_.LinkedProcesses()) {
        // A hung process still gets the push, which lets it catch up and acknowledge, but it is
        // not waited for; nor is one whose push failed.
        if (server_.Push(process, push.data()) && !hung_.contains(process))
            pending_[process] = sequence;
    }
    acked_.wait_for(held, ackLimit_, [&] { return pending_.empty(); });
    // Whoever missed the limit delays one change only: later rounds skip it until it acknowledges
    // something.
    for (const auto& [process, waitedFor] : pending_)
        hung_.insert(process);
    pending_.clear();
}

} // namespace platform
