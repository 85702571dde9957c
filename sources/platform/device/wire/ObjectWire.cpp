/*
 * Encodes the small values that the shared-object calls carry, and builds and parses the grant
 * push. GrantPush starts with the service's byte, which the receiver must consume before it calls
 * ReadGrantPush.
 */
#include "platform/device/wire/ObjectWire.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ServiceMessage.h"
#include "platform/kernel/sync.h"

#include <algorithm>
#include <chrono>

namespace platform::wire {

void WriteEventReset(WireWriter& writer, EventReset reset)
{
    writer.Flag(reset == EventReset::Manual);
}

bool ReadEventReset(WireReader& reader, EventReset& reset)
{
    bool manual = false;
    if (!reader.Flag(manual))
        return false;
    reset = manual ? EventReset::Manual : EventReset::Auto;
    return true;
}

void WriteGrantKind(WireWriter& writer, GrantKind kind)
{
    writer.U8(uint8_t(kind));
}

bool ReadGrantKind(WireReader& reader, GrantKind& kind)
{
    uint8_t value = 0;
    // Checked before the cast, so an unknown byte never becomes a GrantKind. A kind numbered above
    // Pulsed needs this upper bound moved.
    if (!reader.U8(value) || value < uint8_t(GrantKind::Shared) || value > uint8_t(GrantKind::Pulsed))
        return false;
    kind = GrantKind(value);
    return true;
}

void WriteObjectCondition(WireWriter& writer, const ObjectCondition& condition)
{
    writer.U32(condition.watchesAtLeast).U32(condition.handlesAtMost);
}

bool ReadObjectCondition(WireReader& reader, ObjectCondition& condition)
{
    return reader.U32(condition.watchesAtLeast) && reader.U32(condition.handlesAtMost);
}

std::vector<uint8_t> GrantPush(const ObjectGrant& grant)
{
    WireWriter writer = ServiceMessage(ObjectPush::Grant);
    writer.U32(grant.object).U64(grant.token);
    WriteGrantKind(writer, grant.kind);
    return writer.Take();
}

bool ReadGrantPush(WireReader& push, ObjectGrant& grant)
{
    uint8_t what = 0;
    // The push number is tested before the fields are read, and AtEnd comes last, so a grant
    // followed by extra bytes is refused too.
    return push.U8(what) && what == uint8_t(ObjectPush::Grant) && push.U32(grant.object) &&
           push.U64(grant.token) && ReadGrantKind(push, grant.kind) && push.AtEnd();
}

} // namespace platform::wire
