// The device's hot keys between a process and the device service: requests of
// the window service, since a hot key belongs to a window. A hot key travels
// as u32 window, u32 id, u32 modifiers and u32 key.
#pragma once

#include "platform/device/wire/RequestChannel.h"
#include "platform/device/wire/WindowWire.h"
#include "platform/windows/HotKeyService.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform::wire {

void WriteHotKey(WireWriter& writer, const HotKey& hotKey);
bool ReadHotKey(WireReader& reader, HotKey& hotKey);

// The answer to a hot-key call of the window service, the reader standing
// after the call's byte; nothing for a call that is not about hot keys.
namespace hot_key_calls {
using Register = StatusCall<WindowCall::RegisterHotKey, decltype(&HotKeyService::Register)>;
using Unregister = StatusCall<WindowCall::UnregisterHotKey, decltype(&HotKeyService::Unregister)>;
using Find = Call<WindowCall::FindHotKey, decltype(&HotKeyService::Find)>;
using List = Call<WindowCall::ListHotKeys, decltype(&HotKeyService::List)>;
} // namespace hot_key_calls

// Every hot key of the device; nothing when the service cannot be reached.
std::optional<std::vector<HotKey>> RequestHotKeyList(RequestChannel& channel);

class RemoteHotKeys : public HotKeyService {
public:
    explicit RemoteHotKeys(std::shared_ptr<RequestChannel> channel) : channel_(std::move(channel)) {}

    DWORD Register(const HotKey& hotKey) override;
    DWORD Unregister(HWND window, int id) override;
    std::optional<HotKey> Find(UINT modifiers, UINT virtualKey) override;
    std::vector<HotKey> List() override;

private:
    const std::shared_ptr<RequestChannel> channel_;
};

} // namespace platform::wire

TOLVAR_WIRE_VALUE(platform::HotKey, WriteHotKey, ReadHotKey)
