/*
 * Forwards telephony requests over the channel and routes the events pushed back to the sinks
 * given at opening. A sink is registered before its open request goes out and removed only after
 * its close request returns, so an event pushed in between still finds it. The map of sinks is
 * shared with the push handler and guarded by one mutex.
 */
#include "platform/device/remote/RemoteTelephony.h"

#include "platform/base/errors.h"
#include "platform/device/wire/TelephonyWire.h"
#include "platform/tapi/tapi.h"

namespace platform {

DWORD RemoteTelephony::Devices(std::vector<LineDeviceInfo>& devices)
{
    return wire::Invoke<wire::telephony_calls::Devices>(channel_.get(), devices);
}

DWORD RemoteTelephony::OpenLine(DWORD line, DWORD deviceId, LineEventSink sink)
{
    {
        std::lock_guard guard(lines_->mutex);
        // A handle already in the map keeps its first sink, and no request is sent.
        if (!lines_->sinks.emplace(line, std::move(sink)).second)
            return DWORD(LINEERR_INVALLINEHANDLE);
    }
    // Sent without the mutex, since the push handler needs it: holding it here would stall the
    // events of every open line until the service answered.
    const DWORD status = wire::Invoke<wire::telephony_calls::OpenLine>(channel_.get(), line, deviceId);
    if (status != ERROR_SUCCESS) {
        // Undoes the registration, so the same handle can be opened again after a failure.
        std::lock_guard guard(lines_->mutex);
        lines_->sinks.erase(line);
    }
    return status;
}

DWORD RemoteTelephony::CloseLine(DWORD line)
{
    const DWORD status = wire::Invoke<wire::telephony_calls::CloseLine>(channel_.get(), line);
    std::lock_guard guard(lines_->mutex);
    // The sink goes whatever the status, so a failed close also ends the events.
    lines_->sinks.erase(line);
    return status;
}

DWORD RemoteTelephony::OpenPhone(DWORD phone, DWORD deviceId, LineEventSink sink)
{
    {
        std::lock_guard guard(lines_->mutex);
        // Fails for a number already held by a line as well as by a phone, as both are keys of the
        // same map.
        if (!lines_->sinks.emplace(phone, std::move(sink)).second)
            return DWORD(LINEERR_INVALLINEHANDLE);
    }
    const DWORD status = wire::Invoke<wire::telephony_calls::OpenPhone>(channel_.get(), phone, deviceId);
    if (status != ERROR_SUCCESS) {
        std::lock_guard guard(lines_->mutex);
        lines_->sinks.erase(phone);
    }
    return status;
}

DWORD RemoteTelephony::ClosePhone(DWORD phone)
{
    const DWORD status = wire::Invoke<wire::telephony_calls::ClosePhone>(channel_.get(), phone);
    std::lock_guard guard(lines_->mutex);
    lines_->sinks.erase(phone);
    return status;
}

DWORD RemoteTelephony::State(NetworkState& state)
{
    return wire::Invoke<wire::telephony_calls::State>(channel_.get(), state);
}

DWORD RemoteTelephony::Act(const CallOrder& order, CallOutcome& outcome)
{
    return wire::Invoke<wire::telephony_calls::Act>(channel_.get(), order, outcome);
}

DWORD RemoteTelephony::Requests(std::vector<CallOrder>& requests)
{
    return wire::Invoke<wire::telephony_calls::Requests>(channel_.get(), requests);
}

std::function<void(wire::WireReader& push)> RemoteTelephony::PushHandler() const
{
    return [lines = lines_](wire::WireReader& push) {
        uint8_t kind = 0;
        uint32_t line = 0;
        LineEvent event;
        // Tests run left to right and stop at the first failure; bytes left over after the event
        // also make the push unreadable.
        if (!push.U8(kind) || kind != uint8_t(wire::TelephonyPush::Event) || !push.U32(line) ||
            !wire::ReadLineEvent(push, event) || !push.AtEnd())
            return;
        // Held while the sink runs, so once a close has returned its sink is neither running nor
        // called again. A sink must therefore not open or close lines or phones on this object:
        // the mutex is not recursive.
        std::lock_guard guard(lines->mutex);
        if (const auto found = lines->sinks.find(line); found != lines->sinks.end() && found->second)
            found->second(event);
    };
}

} // namespace platform
