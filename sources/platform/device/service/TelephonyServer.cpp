#include "platform/device/service/TelephonyServer.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ServiceCalls.h"
#include "platform/device/wire/TelephonyWire.h"
#include "platform/kernel/HandleTable.h"

namespace platform {

TelephonyServer::TelephonyServer(std::shared_ptr<Clock> clock, PushFunction push)
    : network_(std::move(clock)), push_(std::move(push))
{
    calls_.On<wire::telephony_calls::Devices>(&network_, &LocalTelephony::Devices);
    calls_.On<wire::telephony_calls::OpenLine>(this, &TelephonyServer::OpenLine);
    calls_.On<wire::telephony_calls::CloseLine>(this, &TelephonyServer::CloseLine);
    calls_.On<wire::telephony_calls::State>(&network_, &LocalTelephony::State);
    calls_.On<wire::telephony_calls::Act>(this, &TelephonyServer::Act);
    calls_.On<wire::telephony_calls::Requests>(&network_, &LocalTelephony::Requests);
}

std::vector<uint8_t> TelephonyServer::Answer(DWORD caller, wire::WireReader& request)
{
    uint8_t call = 0;
    if (!request.U8(call))
        return wire::StatusAnswer(ERROR_INVALID_PARAMETER);
    auto answer = calls_.Answer(caller, call, request);
    return answer ? std::move(*answer) : wire::StatusAnswer(ERROR_INVALID_PARAMETER);
}

DWORD TelephonyServer::OpenLine(DWORD caller, DWORD line, DWORD deviceId)
{
    if (caller == 0)
        return ERROR_NOT_SUPPORTED;
    std::lock_guard guard(mutex_);
    if (lines_.contains({caller, line}))
        return ERROR_ALREADY_EXISTS;
    const DWORD networkLine = HandleTable::NewValue();
    const DWORD status =
        network_.OpenLine(networkLine, deviceId, [push = push_, caller, line](const LineEvent& event) {
            push(caller, wire::LineEventPush(line, event));
        });
    if (status == ERROR_SUCCESS)
        lines_.emplace(std::pair(caller, line), networkLine);
    return status;
}

DWORD TelephonyServer::CloseLine(DWORD caller, DWORD line)
{
    DWORD networkLine = 0;
    {
        std::lock_guard guard(mutex_);
        const auto found = lines_.find({caller, line});
        if (found == lines_.end())
            return ERROR_INVALID_PARAMETER;
        networkLine = found->second;
        lines_.erase(found);
    }
    return network_.CloseLine(networkLine);
}

DWORD TelephonyServer::Act(DWORD caller, const CallOrder& order, CallOutcome& outcome)
{
    CallOrder onNetwork = order;
    if (order.line != 0) {
        std::lock_guard guard(mutex_);
        const auto found = lines_.find({caller, order.line});
        onNetwork.line = found == lines_.end() ? 0 : found->second;
    }
    return network_.Act(onNetwork, outcome);
}

void TelephonyServer::ProcessLeft(DWORD processId)
{
    std::vector<DWORD> ended;
    {
        std::lock_guard guard(mutex_);
        for (auto it = lines_.lower_bound({processId, 0});
             it != lines_.end() && it->first.first == processId;) {
            ended.push_back(it->second);
            it = lines_.erase(it);
        }
    }
    for (const DWORD line : ended)
        network_.CloseLine(line);
}

} // namespace platform
