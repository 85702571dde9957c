/*
 * Encodes registry keys, values and key information, and builds the push that reports a watched
 * value. The value codec is the shared piece: a named value puts a name before it, and the push
 * wraps it in an optional.
 */
#include "platform/device/wire/RegistryWire.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ServiceMessage.h"

#include <new>

namespace platform::wire {

void WriteRegistryKey(WireWriter& writer, const RegistryKey& key)
{
    writer.Text(key.path).U64(key.serial);
}

bool ReadRegistryKey(WireReader& reader, RegistryKey& key)
{
    return reader.Text(key.path) && reader.U64(key.serial);
}

void WriteRegistryValue(WireWriter& writer, const RegistryValue& value)
{
    writer.U32(value.type).Bytes(value.data);
}

bool ReadRegistryValue(WireReader& reader, RegistryValue& value)
{
    uint32_t type = 0;
    if (!reader.U32(type) || !reader.Bytes(value.data))
        return false;
    // Assigned only after both fields were read, so a failed read leaves the old type.
    value.type = type;
    return true;
}

void WriteNamedRegistryValue(WireWriter& writer, const NamedRegistryValue& named)
{
    writer.Text(named.name);
    WriteRegistryValue(writer, named.value);
}

bool ReadNamedRegistryValue(WireReader& reader, NamedRegistryValue& named)
{
    return reader.Text(named.name) && ReadRegistryValue(reader, named.value);
}

void WriteRegistryKeyInfo(WireWriter& writer, const RegistryKeyInfo& info)
{
    // Five u32 fields without tags: two swapped on one side would still read, but into the wrong
    // members.
    writer.U32(info.subKeys)
        .U32(info.maxSubKeyLength)
        .U32(info.values)
        .U32(info.maxValueNameLength)
        .U32(info.maxValueLength);
}

bool ReadRegistryKeyInfo(WireReader& reader, RegistryKeyInfo& info)
{
    return reader.U32(info.subKeys) && reader.U32(info.maxSubKeyLength) && reader.U32(info.values) &&
           reader.U32(info.maxValueNameLength) && reader.U32(info.maxValueLength);
}

std::vector<uint8_t> RegistryChangedPush(uint64_t watch, const std::optional<RegistryValue>& value)
{
    WireWriter writer = ServiceMessage(RegistryPush::Changed);
    // An empty optional stands for no value, which differs from a value with no data.
    writer.U64(watch).Optional(value, WriteRegistryValue);
    return writer.Take();
}

} // namespace platform::wire
