/*
 * Forwards notification calls to the device service, which keeps the records and hands out the
 * handles.
 */
#include "platform/device/remote/RemoteNotifications.h"

#include "platform/device/wire/NotificationWire.h"

namespace platform {

// replaced goes in and handle comes out; both are HANDLEs, so keep their order.
DWORD RemoteNotifications::Set(HANDLE replaced, const NotificationRecord& record, HANDLE& handle)
{
    return wire::Invoke<wire::notification_calls::Set>(channel_.get(), replaced, record, handle);
}

DWORD RemoteNotifications::Clear(HANDLE handle)
{
    return wire::Invoke<wire::notification_calls::Clear>(channel_.get(), handle);
}

// Only a snapshot: a handle listed here may be cleared before a later Get asks for it, so Get's
// status has to be checked.
DWORD RemoteNotifications::Handles(std::vector<HANDLE>& handles)
{
    return wire::Invoke<wire::notification_calls::Handles>(channel_.get(), handles);
}

DWORD RemoteNotifications::Get(HANDLE handle, NotificationRecord& record)
{
    return wire::Invoke<wire::notification_calls::Get>(channel_.get(), handle, record);
}

DWORD RemoteNotifications::RaiseEvent(DWORD event, std::u16string_view endOfCommandLine)
{
    return wire::Invoke<wire::notification_calls::RaiseEvent>(channel_.get(), event, endOfCommandLine);
}

DWORD RemoteNotifications::Fire(HANDLE handle)
{
    return wire::Invoke<wire::notification_calls::Fire>(channel_.get(), handle);
}

} // namespace platform
