/*
 * Puts the clock's state and time zone on the wire and takes them back in the same order. The zone
 * goes as its raw memory, so both ends must share the struct's layout.
 */
#include "platform/device/wire/ClockWire.h"

#include "platform/device/wire/ServiceMessage.h"

#include <cstring>
#include <type_traits>

namespace platform::wire {

namespace {

// Copying the zone as plain bytes, as done below, is defined only for such a type.
static_assert(std::is_trivially_copyable_v<TIME_ZONE_INFORMATION>);

} // namespace

void WriteTimeZone(WireWriter& writer, const TIME_ZONE_INFORMATION& zone)
{
    writer.Bytes(std::span(reinterpret_cast<const uint8_t*>(&zone), sizeof zone));
}

bool ReadTimeZone(WireReader& reader, TIME_ZONE_INFORMATION& zone)
{
    std::vector<uint8_t> bytes;
    // Any other length fails before the copy, leaving zone as it was.
    if (!reader.Bytes(bytes) || bytes.size() != sizeof zone)
        return false;
    std::memcpy(&zone, bytes.data(), sizeof zone);
    return true;
}

void WriteClockState(WireWriter& writer, const ClockState& state)
{
    writer.U8(uint8_t(state.mode)).I64(state.start).U64(state.ticks).I64(state.wallOffset);
    WriteTimeZone(writer, state.zone);
}

bool ReadClockState(WireReader& reader, ClockState& state)
{
    uint8_t mode = 0;
    // A number above Virtual is refused before the cast, with state still untouched.
    if (!reader.U8(mode) || mode > uint8_t(ClockMode::Virtual))
        return false;
    state.mode = ClockMode(mode);
    return reader.I64(state.start) && reader.U64(state.ticks) && reader.I64(state.wallOffset) &&
           ReadTimeZone(reader, state.zone);
}

} // namespace platform::wire
