// call in NUMBER | call in --hidden | call answer|hangup|busy|hold|unhold [CALL] | calls
#include "DeviceTool.h"
#include "NumberArgument.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/remote/RemoteTelephony.h"
#include "platform/device/wire/TelephonyWire.h"
#include "platform/tapi/tapi.h"

#include <cstdio>

using platform::CallAction;

// Sends one order to the network and turns the outcome into the exit code: 0 when it is accepted,
// 1 when it is refused, with the status on standard error.
int Act(DeviceTool& tool, const platform::CallOrder& order)
{
    platform::RemoteTelephony network(tool.channel);
    platform::CallOutcome outcome;
    const DWORD status = network.Act(order, outcome);
    if (status != ERROR_SUCCESS) {
        std::fprintf(stderr, "devicectl: the network refused: 0x%08x\n", status);
        return 1;
    }
    // Zero means that the outcome names no call. Otherwise the handle is printed in the same eight
    // hex digits as in the list of calls, for use as CALL in a later command.
    if (outcome.call != 0)
        std::printf("%08x\n", outcome.call);
    return 0;
}

namespace {

// The other party's number: the caller's for an incoming call, the called one for any other
// origin. A number that is present wins over the blocked flag, which only decides between "hidden"
// and "-".
std::string Number(const platform::NetworkCall& call)
{
    const std::u16string& number =
        call.origin == LINECALLORIGIN_INBOUND ? call.callerNumber : call.calledNumber;
    if (!number.empty())
        return platform::ToUtf8(number);
    return call.callerFlags & LINECALLPARTYID_BLOCKED ? "hidden" : "-";
}

const char* Kind(const platform::NetworkCall& call)
{
    // Tested first, so a video call whose bearer mode lacks the voice bit still counts as video
    // and not as data.
    if (call.mediaMode & LINEMEDIAMODE_VIDEOCALL)
        return "video";
    if (!(call.bearerMode & LINEBEARERMODE_VOICE))
        return "data";
    return "voice";
}

const char* Direction(const platform::NetworkCall& call)
{
    switch (call.origin) {
    case LINECALLORIGIN_INBOUND:
        return "in";
    case LINECALLORIGIN_CONFERENCE:
        return "conference";
    }
    return "out";
}

} // namespace

// Returns 2 for wrong use and otherwise the result of Act. The number after "in" is passed on as
// text, without a check.
int CallCommand(DeviceTool& tool, const Arguments& arguments)
{
    if (arguments.empty())
        return 2;
    const std::string& what = arguments[0];
    // An "in" without a number fails this test and falls through to the last return 2.
    if (what == "in" && arguments.size() == 2) {
        if (arguments[1] == "--hidden")
            return Act(tool, {.action = CallAction::Incoming, .hidden = true});
        return Act(tool, {.action = CallAction::Incoming, .text = platform::ToUtf16(arguments[1])});
    }
    if (arguments.size() > 2)
        return 2;
    // A call that is not a handle is wrong use, not the newest call.
    DWORD call = 0;
    if (arguments.size() == 2) {
        const auto handle = NumberArgument<DWORD>(arguments[1], NumberForm::Handle);
        if (!handle)
            return 2;
        call = *handle;
    }
    if (what == "answer")
        return Act(tool, {.action = CallAction::Answer, .call = call});
    if (what == "hangup")
        return Act(tool, {.action = CallAction::Hangup, .call = call});
    if (what == "busy")
        return Act(tool, {.action = CallAction::Busy, .call = call});
    if (what == "hold")
        return Act(tool, {.action = CallAction::RemoteHold, .call = call});
    if (what == "unhold")
        return Act(tool, {.action = CallAction::RemoteUnhold, .call = call});
    return 2;
}

int CallListCommand(DeviceTool& tool, const Arguments& arguments)
{
    if (!arguments.empty())
        return 2;
    platform::RemoteTelephony network(tool.channel);
    platform::NetworkState state;
    if (network.State(state) != ERROR_SUCCESS)
        return 1;
    for (const platform::NetworkCall& call : state.calls) {
        if (call.state == LINECALLSTATE_IDLE)
            continue;
        // The string that Number returns lives until the end of this statement, so its c_str()
        // stays valid while the line is printed.
        std::printf("%08x %s %s %s %s\n", call.handle, platform::CallStateName(call.state), Direction(call),
                    Kind(call), Number(call).c_str());
    }
    if (state.muted)
        std::puts("muted");
    return 0;
}
