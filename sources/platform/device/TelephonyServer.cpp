/*
 * Answers telephony requests that arrive as bytes from the device's processes, and remembers which
 * lines each process holds. Answer reads the call's number and arguments, lets the network object
 * do the work and writes its results back. Processes choose their own line numbers, so lines_ maps
 * a process and its number to the network's line. Events travel the other way, through the push
 * function, under the process's own number.
 */
#include "platform/device/TelephonyServer.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ServiceAnswer.h"
#include "platform/device/wire/TelephonyWire.h"
#include "platform/kernel/HandleTable.h"

namespace platform {

using wire::AnswerCall;
using wire::kNoResults;
using wire::StatusAnswer;
using wire::TelephonyCall;
using wire::WireReader;
using wire::WireWriter;

TelephonyServer::TelephonyServer(std::shared_ptr<Clock> clock, PushFunction push)
    : network_(std::move(clock)), push_(std::move(push))
{
}

std::vector<uint8_t> TelephonyServer::Answer(DWORD caller, WireReader& request)
{
    uint8_t call = 0;
    if (!request.U8(call))
        return StatusAnswer(ERROR_INVALID_PARAMETER);
    uint32_t line = 0;
    switch (TelephonyCall(call)) {
    case TelephonyCall::Devices: {
        std::vector<LineDeviceInfo> devices;
        return AnswerCall(
            request, true, [&] { return network_.Devices(devices); },
            [&](WireWriter& writer) { writer.List(devices, wire::WriteLineDevice); });
    }
    case TelephonyCall::OpenLine: {
        uint32_t deviceId = 0;
        // The arguments are read before the lambda can run, and && fixes their order in the
        // request: the line, then the device.
        return AnswerCall(
            request, request.U32(line) && request.U32(deviceId),
            [&] { return OpenLine(caller, line, deviceId); }, kNoResults);
    }
    case TelephonyCall::CloseLine:
        return AnswerCall(
            request, request.U32(line), [&] { return CloseLine(caller, line); }, kNoResults);
    case TelephonyCall::State: {
        NetworkState state;
        return AnswerCall(
            request, true, [&] { return network_.State(state); },
            [&](WireWriter& writer) { writer.List(state.calls, wire::WriteNetworkCall).Flag(state.muted); });
    }
    case TelephonyCall::Act: {
        CallOrder order;
        CallOutcome outcome;
        return AnswerCall(
            request, wire::ReadCallOrder(request, order), [&] { return Act(caller, order, outcome); },
            [&](WireWriter& writer) { writer.U32(outcome.call).U32(outcome.consultation); });
    }
    case TelephonyCall::Requests: {
        std::vector<CallOrder> requests;
        return AnswerCall(
            request, true, [&] { return network_.Requests(requests); },
            [&](WireWriter& writer) { writer.List(requests, wire::WriteCallOrder); });
    }
    }
    // A number that matches no case ends here.
    return StatusAnswer(ERROR_INVALID_PARAMETER);
}

DWORD TelephonyServer::OpenLine(DWORD caller, DWORD line, DWORD deviceId)
{
    if (caller == 0)
        return ERROR_NOT_SUPPORTED;
    // Held from the check to the insertion, so that two requests for the same pair cannot both
    // find it free.
    std::lock_guard guard(mutex_);
    if (lines_.contains({caller, line}))
        return ERROR_ALREADY_EXISTS;
    const DWORD networkLine = HandleTable::NewValue();
    // The callback holds its own copies of push, caller and line and does not touch lines_, so it
    // needs no lock of this server.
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
        // Taken out under the lock, closed after it: a second close of the same line finds no
        // entry and fails.
        lines_.erase(found);
    }
    return network_.CloseLine(networkLine);
}

DWORD TelephonyServer::Act(DWORD caller, CallOrder order, CallOutcome& outcome)
{
    // Replaces whatever process the request named with the one that sent it.
    order.process = caller;
    if (order.line != 0) {
        std::lock_guard guard(mutex_);
        const auto found = lines_.find({caller, order.line});
        // A number the caller has not opened becomes 0, so it cannot reach a line that another
        // process opened under that number.
        order.line = found == lines_.end() ? 0 : found->second;
    }
    return network_.Act(order, outcome);
}

void TelephonyServer::ProcessLeft(DWORD processId)
{
    std::vector<DWORD> ended;
    {
        std::lock_guard guard(mutex_);
        // The keys sort by process, then line, so a process's entries lie together: for process 7
        // the walk starts at the first key from {7, 0} on and stops at the next process.
        for (auto it = lines_.lower_bound({processId, 0});
             it != lines_.end() && it->first.first == processId;) {
            ended.push_back(it->second);
            it = lines_.erase(it);
        }
    }
    // The lines are closed only after the lock is released, as in CloseLine.
    for (const DWORD line : ended)
        network_.CloseLine(line);
}

} // namespace platform
