// The device's clipboard between a process and the device service: requests
// of the window service, which keeps it next to the windows whose threads
// open it. A format's data travel as a flag (present), a u64 stamp and the
// bytes.
#pragma once

#include "platform/device/wire/WindowWire.h"
#include "platform/windows/ClipboardService.h"

namespace platform::wire {

void WriteClipboardData(WireWriter& writer, const ClipboardData& data);
bool ReadClipboardData(WireReader& reader, ClipboardData& data);

// The clipboard calls of the window service, each the ClipboardService
// function of its name.
namespace clipboard_calls {
using Open = StatusCall<WindowCall::OpenClipboard, decltype(&ClipboardService::Open)>;
using Close = StatusCall<WindowCall::CloseClipboard, decltype(&ClipboardService::Close)>;
using Empty = StatusCall<WindowCall::EmptyClipboard, decltype(&ClipboardService::Empty)>;
using Set = StatusCall<WindowCall::SetClipboardData, decltype(&ClipboardService::Set)>;
using Get = StatusCall<WindowCall::GetClipboardData, decltype(&ClipboardService::Get)>;
using Has = Call<WindowCall::HasClipboardFormat, decltype(&ClipboardService::Has)>;
} // namespace clipboard_calls

} // namespace platform::wire

TOLVAR_WIRE_VALUE(platform::ClipboardData, WriteClipboardData, ReadClipboardData)
