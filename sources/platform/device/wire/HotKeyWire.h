// The device's hot keys between a process and the device service: requests of
// the window service, since a hot key belongs to a window. A hot key travels
// as u32 window, u32 id, u32 modifiers and u32 key.
#pragma once

#include "platform/device/wire/WindowWire.h"
#include "platform/windows/HotKeyService.h"

namespace platform::wire {

void WriteHotKey(WireWriter& writer, const HotKey& hotKey);
bool ReadHotKey(WireReader& reader, HotKey& hotKey);

// The hot-key calls of the window service, each the HotKeyService function of
// its name.
namespace hot_key_calls {
using Register = StatusCall<WindowCall::RegisterHotKey, decltype(&HotKeyService::Register)>;
using Unregister = StatusCall<WindowCall::UnregisterHotKey, decltype(&HotKeyService::Unregister)>;
using Find = Call<WindowCall::FindHotKey, decltype(&HotKeyService::Find)>;
using List = Call<WindowCall::ListHotKeys, decltype(&HotKeyService::List)>;
} // namespace hot_key_calls

} // namespace platform::wire

TOLVAR_WIRE_VALUE(platform::HotKey, WriteHotKey, ReadHotKey)
