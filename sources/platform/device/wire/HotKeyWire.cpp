/*
 * Packs a hot key into four u32 values and back, the reader taking them in the order the writer
 * puts them.
 */
#include "platform/device/wire/HotKeyWire.h"

#include "platform/base/errors.h"

namespace platform::wire {

void WriteHotKey(WireWriter& writer, const HotKey& hotKey)
{
    writer.U32(hotKey.window).U32(uint32_t(hotKey.id)).U32(hotKey.modifiers).U32(hotKey.virtualKey);
}

bool ReadHotKey(WireReader& reader, HotKey& hotKey)
{
    // Read unsigned and cast back, so a negative id survives: -1 travels as 0xFFFFFFFF.
    uint32_t id = 0;
    if (!reader.U32(hotKey.window) || !reader.U32(id) || !reader.U32(hotKey.modifiers) ||
        !reader.U32(hotKey.virtualKey))
        return false;
    hotKey.id = int(id);
    return true;
}

} // namespace platform::wire
