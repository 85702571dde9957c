#include "platform/device/ClockServer.h"

#include "platform/base/errors.h"
#include "platform/device/DeviceServer.h"
#include "platform/device/wire/ClockWire.h"
#include "platform/device/wire/DeviceServiceId.h"

#include <chrono>

namespace platform {

namespace {

constexpr auto kAckLimit = std::chrono::seconds(5);

std::vector<uint8_t> Status(DWORD status)
{
    wire::WireWriter writer;
    writer.U32(status);
    return writer.Take();
}

} // namespace

void ClockServer::WriteState(wire::WireWriter& writer) const
{
    wire::WriteClockState(writer, server_.clock().State());
}

std::vector<uint8_t> ClockServer::Answer(DWORD caller, wire::WireReader& request)
{
    uint8_t call = 0;
    if (!request.U8(call))
        return Status(ERROR_INVALID_PARAMETER);
    Clock& clock = server_.clock();
    switch (wire::ClockCall(call)) {
    case wire::ClockCall::Get: {
        if (!request.AtEnd())
            break;
        wire::WireWriter writer;
        writer.U32(ERROR_SUCCESS);
        WriteState(writer);
        return writer.Take();
    }
    case wire::ClockCall::Advance: {
        uint64_t milliseconds = 0;
        if (!request.U64(milliseconds) || !request.AtEnd())
            break;
        if (clock.mode() != ClockMode::Virtual)
            return Status(ERROR_NOT_SUPPORTED);
        clock.Advance(milliseconds);
        Spread();
        return Status(ERROR_SUCCESS);
    }
    case wire::ClockCall::SetSystemTime: {
        uint64_t fileTime = 0;
        if (!request.U64(fileTime) || !request.AtEnd())
            break;
        clock.SetSystemTime(fileTime);
        Spread();
        return Status(ERROR_SUCCESS);
    }
    case wire::ClockCall::SetTimeZone: {
        TIME_ZONE_INFORMATION zone{};
        if (!wire::ReadTimeZone(request, zone) || !request.AtEnd())
            break;
        clock.SetTimeZone(zone);
        Spread();
        return Status(ERROR_SUCCESS);
    }
    default:
        break;
    }
    return Status(ERROR_INVALID_PARAMETER);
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
    wire::WireWriter push;
    push.U8(uint8_t(wire::DeviceServiceId::Clock)).U8(uint8_t(wire::ClockCall::Follow)).U64(sequence);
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
