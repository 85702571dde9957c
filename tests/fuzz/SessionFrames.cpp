/*
 * Builds the session frames by writing the call's number and then its fields. The order of the
 * chained writes is the wire order, so it cannot change on this side alone.
 */
#include "SessionFrames.h"

#include "platform/device/wire/ServiceMessage.h"

using namespace platform;
using namespace platform::wire;

std::vector<uint8_t> HelloFrame(const ProcessIntro& intro)
{
    WireWriter hello = ServiceMessage(SessionCall::Hello);
    hello.U32(intro.hostProcessId).Text(intro.modulePath).Text(intro.commandLine).U32(intro.startedAs);
    return hello.Take();
}

std::vector<uint8_t> AttachFrame(DWORD processId, ConnectionRole role)
{
    WireWriter attach = ServiceMessage(SessionCall::Attach);
    attach.U32(processId).U8(uint8_t(role));
    return attach.Take();
}
