/*
 * Lets processes share one telephony network while each numbers its lines and phones as it likes.
 * Opening gives the line or phone a separate number on the network, and lines_ and phones_,
 * guarded by mutex_, map the pair of process and own number to it. Closing and acting are
 * translated through these maps, and events come back as pushes under the process's own number.
 * When a process leaves, what it still has open is closed on the network.
 */
#include "platform/device/service/TelephonyServer.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ServiceCalls.h"
#include "platform/device/wire/TelephonyWire.h"
#include "platform/kernel/HandleTable.h"

namespace platform {

TelephonyServer::TelephonyServer(std::shared_ptr<Clock> clock, PushFunction push, RegistryService* registry)
    : network_(std::move(clock), registry), push_(std::move(push))
{
    calls_.On<wire::telephony_calls::Devices>(&network_, &LocalTelephony::Devices);
    calls_.On<wire::telephony_calls::OpenLine>(this, &TelephonyServer::OpenLine);
    calls_.On<wire::telephony_calls::CloseLine>(this, &TelephonyServer::CloseLine);
    calls_.On<wire::telephony_calls::State>(&network_, &LocalTelephony::State);
    calls_.On<wire::telephony_calls::Act>(this, &TelephonyServer::Act);
    calls_.On<wire::telephony_calls::Requests>(&network_, &LocalTelephony::Requests);
    calls_.On<wire::telephony_calls::OpenPhone>(this, &TelephonyServer::OpenPhone);
    calls_.On<wire::telephony_calls::ClosePhone>(this, &TelephonyServer::ClosePhone);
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
    // An open line needs somewhere to push its events, and a caller of 0 has no process to push
    // to.
    if (caller == 0)
        return ERROR_NOT_SUPPORTED;
    // Held over the network call too, so that two requests of one process cannot both pass the
    // check and open the same line number.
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
        // With the entry removed under the lock, only one of two closing requests reaches the
        // network; the other gets ERROR_INVALID_PARAMETER.
        lines_.erase(found);
    }
    return network_.CloseLine(networkLine);
}

DWORD TelephonyServer::OpenPhone(DWORD caller, DWORD phone, DWORD deviceId)
{
    if (caller == 0)
        return ERROR_NOT_SUPPORTED;
    std::lock_guard guard(mutex_);
    if (phones_.contains({caller, phone}))
        return ERROR_ALREADY_EXISTS;
    const DWORD networkPhone = HandleTable::NewValue();
    const DWORD status =
        network_.OpenPhone(networkPhone, deviceId, [push = push_, caller, phone](const LineEvent& event) {
            push(caller, wire::LineEventPush(phone, event));
        });
    if (status == ERROR_SUCCESS)
        phones_.emplace(std::pair(caller, phone), networkPhone);
    return status;
}

DWORD TelephonyServer::ClosePhone(DWORD caller, DWORD phone)
{
    DWORD networkPhone = 0;
    {
        std::lock_guard guard(mutex_);
        const auto found = phones_.find({caller, phone});
        if (found == phones_.end())
            return ERROR_INVALID_PARAMETER;
        networkPhone = found->second;
        phones_.erase(found);
    }
    return network_.ClosePhone(networkPhone);
}

DWORD TelephonyServer::Act(DWORD caller, const CallOrder& order, CallOutcome& outcome)
{
    CallOrder onNetwork = order;
    if (order.line != 0) {
        std::lock_guard guard(mutex_);
        const auto line = lines_.find({caller, order.line});
        const auto phone = phones_.find({caller, order.line});
        // Lines are looked up before phones. A number the caller has not opened becomes 0 rather
        // than being passed on, as it could equal the network number of another process's line.
        onNetwork.line = line != lines_.end() ? line->second : phone != phones_.end() ? phone->second : 0;
    }
    return network_.Act(onNetwork, outcome);
}

void TelephonyServer::ProcessLeft(DWORD processId)
{
    std::vector<DWORD> endedLines;
    std::vector<DWORD> endedPhones;
    const auto take = [processId](std::map<std::pair<DWORD, DWORD>, DWORD>& opened,
                                  std::vector<DWORD>& ended) {
        // The maps are ordered by process first, so the entries of process 7 start at or after {7,
        // 0} and end at the first key of another process.
        for (auto it = opened.lower_bound({processId, 0});
             it != opened.end() && it->first.first == processId;) {
            ended.push_back(it->second);
            it = opened.erase(it);
        }
    };
    {
        std::lock_guard guard(mutex_);
        take(lines_, endedLines);
        take(phones_, endedPhones);
    }
    // The network is called after the lock is released, as in CloseLine.
    for (const DWORD line : endedLines)
        network_.CloseLine(line);
    for (const DWORD phone : endedPhones)
        network_.ClosePhone(phone);
}

void TelephonyServer::DeviceReset()
{
    // The maps are left alone here; ProcessLeft is what clears a process's lines and phones.
    network_.DropCalls();
}

} // namespace platform
