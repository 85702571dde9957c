/*
 * Converts the network values, such as radios, hosts, connections and adapters, to bytes and back.
 * Each writer has a reader that takes the same fields in the same order and stops at the first
 * that fails, when earlier fields may already be overwritten.
 */
#include "platform/device/wire/NetworkWire.h"

namespace platform::wire {

void WriteWirelessRadio(WireWriter& writer, const WirelessRadio& radio)
{
    writer.U8(uint8_t(radio.type)).U8(uint8_t(radio.presence)).U32(radio.state);
}

bool ReadWirelessRadio(WireReader& reader, WirelessRadio& radio)
{
    // The enumerations are written as a bare u8 but read through WireValue, so its form for both
    // types has to remain one byte. state is taken as it comes, with no range check.
    return WireValue<WirelessType>::Read(reader, radio.type) &&
           WireValue<RadioPresence>::Read(reader, radio.presence) && reader.U32(radio.state);
}

void WriteRadioChange(WireWriter& writer, const RadioChange& change)
{
    writer.U8(uint8_t(change.type)).U32(change.state).U32(change.saveAction);
}

bool ReadRadioChange(WireReader& reader, RadioChange& change)
{
    // Here type is followed directly by state, with no presence byte, so a RadioChange cannot be
    // read as a WirelessRadio.
    return WireValue<WirelessType>::Read(reader, change.type) && reader.U32(change.state) &&
           reader.U32(change.saveAction);
}

void WriteHostEntry(WireWriter& writer, const HostEntry& host)
{
    writer.Text(host.name).Text(host.endpoint);
}

bool ReadHostEntry(WireReader& reader, HostEntry& host)
{
    return reader.Text(host.name) && reader.Text(host.endpoint);
}

void WriteDataConnectionState(WireWriter& writer, const DataConnectionState& state)
{
    // All five fields travel whatever available and up say, so the layout is the same with no
    // connection.
    writer.Flag(state.available).Flag(state.up).U32(state.holders).Flag(state.cached).Text(state.number);
}

bool ReadDataConnectionState(WireReader& reader, DataConnectionState& state)
{
    return reader.Flag(state.available) && reader.Flag(state.up) && reader.U32(state.holders) &&
           reader.Flag(state.cached) && reader.Text(state.number);
}

void WriteRasConnectionEntry(WireWriter& writer, const RasConnectionEntry& connection)
{
    writer.U32(connection.handle).Text(connection.entryName);
}

bool ReadRasConnectionEntry(WireReader& reader, RasConnectionEntry& connection)
{
    return reader.U32(connection.handle) && reader.Text(connection.entryName);
}

void WriteNetworkAdapter(WireWriter& writer, const NetworkAdapter& adapter)
{
    writer.U32(adapter.index).Text(adapter.name);
}

bool ReadNetworkAdapter(WireReader& reader, NetworkAdapter& adapter)
{
    return reader.U32(adapter.index) && reader.Text(adapter.name);
}

} // namespace platform::wire
