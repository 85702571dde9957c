/*
 * Forwards the clipboard operations to the device service, one blocking request for each, and
 * keeps no clipboard state here.
 */
#include "platform/device/remote/RemoteClipboard.h"

#include "platform/device/wire/ClipboardWire.h"

namespace platform {

DWORD RemoteClipboard::Open(const WindowThread& thread)
{
    return wire::Invoke<wire::clipboard_calls::Open>(channel_.get(), thread);
}

DWORD RemoteClipboard::Close(const WindowThread& thread)
{
    return wire::Invoke<wire::clipboard_calls::Close>(channel_.get(), thread);
}

DWORD RemoteClipboard::Empty(const WindowThread& thread)
{
    return wire::Invoke<wire::clipboard_calls::Empty>(channel_.get(), thread);
}

// stamp is an output, set from the service's answer, so read it only once the returned status says
// success.
DWORD RemoteClipboard::Set(const WindowThread& thread, UINT format, const std::vector<uint8_t>& bytes,
                           uint64_t& stamp)
{
    return wire::Invoke<wire::clipboard_calls::Set>(channel_.get(), thread, format, bytes, stamp);
}

DWORD RemoteClipboard::Get(const WindowThread& thread, UINT format, ClipboardData& data)
{
    return wire::Invoke<wire::clipboard_calls::Get>(channel_.get(), thread, format, data);
}

// Returns a plain bool and so has no status code to pass on, unlike the calls above.
bool RemoteClipboard::Has(UINT format)
{
    return wire::Invoke<wire::clipboard_calls::Has>(channel_.get(), format);
}

} // namespace platform
