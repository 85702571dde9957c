/*
 * Puts requests from processes and calls from the device's other services on the same object
 * table, while grants travel back out as pushes to the process named in them.
 */
#include "platform/device/service/ObjectServer.h"

#include "platform/device/service/DeviceServer.h"
#include "platform/device/service/ServiceAnswers.h"
#include "platform/device/wire/ObjectWire.h"

namespace platform {

ObjectServer::ObjectServer(DeviceServer& server)
    : table_(
          [&server](const ObjectGrant& grant) { return server.Push(grant.process, wire::GrantPush(grant)); })
{
    wire::AnswerObjectCalls(calls_, table_);
}

std::vector<uint8_t> ObjectServer::Answer(DWORD caller, wire::WireReader& request)
{
    return wire::AnswerObjectRequest(calls_, caller, request);
}

void ObjectServer::ProcessLeft(DWORD processId)
{
    table_.ProcessLeft(processId);
}

uint32_t ObjectServer::CreateProcessObject()
{
    // Manual reset keeps the object signalled once it is set, so a process that starts waiting
    // after the end still gets through.
    return table_.CreateHeld(EventReset::Manual);
}

DWORD ObjectServer::GiveHandle(uint32_t object, DWORD processId)
{
    return table_.OpenObject(processId, object);
}

void ObjectServer::Signal(uint32_t object)
{
    table_.SignalHeld(object);
}

void ObjectServer::ReleaseObject(uint32_t object)
{
    table_.ReleaseHeld(object);
}

} // namespace platform
