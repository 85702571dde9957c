#include "platform/device/ClockServer.h"

#include "platform/base/errors.h"
#include "platform/device/DeviceServer.h"
#include "platform/device/wire/ClockWire.h"
#include "platform/device/wire/ServiceAnswer.h"
#include "platform/device/wire/ServiceMessage.h"

#include <chrono>

namespace platform {

namespace {

constexpr auto kAckLimit = std::chrono::seconds(5);

} // namespace

void ClockServer::WriteState(wire::WireWriter& writer) const
{
    wire::WriteClockState(writer, server_.clock().State());
}

std::vector<uint8_t> ClockServer::Answer(DWORD caller, wire::WireReader& request)
{
    uint8_t call = 0;
    if (!request.U8(call))
        return wire::StatusAnswer(ERROR_INVALID_PARAMETER);
    Clock& clock = server_.clock();
    uint64_t number = 0;
    switch (wire::ClockCall(call)) {
    case wire::ClockCall::Get:
        return wire::AnswerCall(
            request, true, [] { return ERROR_SUCCESS; },
            [&](wire::WireWriter& writer) { WriteState(writer); });
    case wire::ClockCall::Advance:
        return wire::AnswerCall(
            request, request.U64(number),
            [&] {
                if (clock.mode() != ClockMode::Virtual)
                    return DWORD(ERROR_NOT_SUPPORTED);
                clock.Advance(number);
                Spread();
                return DWORD(ERROR_SUCCESS);
            },
            wire::kNoResults);
    case wire::ClockCall::SetSystemTime:
        return wire::AnswerCall(
            request, request.U64(number),
            [&] {
                clock.SetSystemTime(number);
                Spread();
                return ERROR_SUCCESS;
            },
            wire::kNoResults);
    case wire::ClockCall::SetTimeZone: {
        TIME_ZONE_INFORMATION zone{};
        return wire::AnswerCall(
            request, wire::ReadTimeZone(request, zone),
            [&] {
                clock.SetTimeZone(zone);
                Spread();
                return ERROR_SUCCESS;
            },
            wire::kNoResults);
    }
    default:
        break;
    }
    return wire::StatusAnswer(ERROR_INVALID_PARAMETER);
}

void ClockServer::Note(DWORD caller, wire::WireReader& note)
{
    uint8_t call = 0;
    uint64_t sequence = 0;
    if (!note.U8(call) || call != uint8_t(wire::ClockCall::Ack) || !note.U64(sequence) || !note.AtEnd())
        return;
    {
        std::lock_guard guard(acksMutex_);
        if (auto found = pending_.find(caller); found != pending_.end() && sequence >= found->second)
            pending_.erase(found);
    }
    acked_.notify_all();
}

void ClockServer::ProcessLeft(DWORD processId)
{
    {
        std::lock_guard guard(acksMutex_);
        pending_.erase(processId);
    }
    acked_.notify_all();
}

void ClockServer::Spread()
{
    std::lock_guard spreading(spreadMutex_);
    std::unique_lock held(acksMutex_);
    const uint64_t sequence = ++sequence_;
    wire::WireWriter push = wire::ServiceMessage(wire::ClockCall::Follow);
    push.U64(sequence);
    wire::WriteClockState(push, server_.clock().State());
    pending_.clear();
    for (DWORD process : server_.LinkedProcesses()) {
        if (server_.Push(process, push.data()))
            pending_[process] = sequence;
    }
    acked_.wait_for(held, kAckLimit, [&] { return pending_.empty(); });
    pending_.clear();
}

} // namespace platform
