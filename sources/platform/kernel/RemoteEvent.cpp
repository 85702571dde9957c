#include "platform/kernel/RemoteEvent.h"

#include "platform/base/errors.h"
#include "platform/device/remote/RemoteObjects.h"
#include "platform/kernel/sync.h"

namespace platform {

DWORD RemoteEvent::Set()
{
    return table().Modify(object(), EVENT_SET);
}

DWORD RemoteEvent::Reset()
{
    return table().Modify(object(), EVENT_RESET);
}

DWORD RemoteEvent::Pulse()
{
    return table().Modify(object(), EVENT_PULSE);
}

DWORD RemoteEvent::GetData(DWORD_PTR& data)
{
    uint64_t word = 0;
    const DWORD status = table().GetData(object(), word);
    if (status == NO_ERROR)
        data = DWORD_PTR(word);
    return status;
}

DWORD RemoteEvent::SetData(DWORD_PTR data)
{
    return table().SetData(object(), uint64_t(data));
}

} // namespace platform
