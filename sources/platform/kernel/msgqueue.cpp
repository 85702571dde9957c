#include "platform/kernel/msgqueue.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/kernel/MsgQueueNames.h"
#include "platform/kernel/MsgQueueObject.h"

namespace {

using platform::HandleTable;
using platform::MsgQueueObject;
using platform::MsgQueueSide;

constexpr DWORD kKnownFlags = MSGQUEUE_NOPRECOMMIT | MSGQUEUE_ALLOW_BROKEN;

MsgQueueSide SideOf(const MSGQUEUEOPTIONS& options)
{
    return options.bReadAccess ? MsgQueueSide::Reader : MsgQueueSide::Writer;
}

HANDLE AddEnd(std::shared_ptr<platform::MsgQueue> queue, MsgQueueSide side, DWORD lastError)
{
    const HANDLE handle =
        HandleTable::Instance().Add(std::make_shared<MsgQueueObject>(std::move(queue), side));
    SetLastError(lastError);
    return handle;
}

// The end behind handle when it is a queue's end of that side; else null, with
// the last error set.
std::shared_ptr<MsgQueueObject> LookupEnd(HANDLE handle, MsgQueueSide side)
{
    auto end = HandleTable::Instance().Get<MsgQueueObject>(handle);
    if (!end) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (end->side() != side) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return end;
}

BOOL Result(DWORD error)
{
    if (error != NO_ERROR) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

} // namespace

HANDLE CreateMsgQueue(LPCWSTR name, MSGQUEUEOPTIONS* options)
{
    if (!options || options->dwSize != kMsgQueueOptionsSize || options->cbMaxMessage == 0 ||
        (options->dwFlags & ~kKnownFlags)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    platform::Device& device = platform::Device::Current();
    const platform::MsgQueueLimits limits{
        .flags = options->dwFlags,
        .maxMessages = options->dwMaxMessages,
        .maxMessageSize = options->cbMaxMessage,
    };
    if (!name || !*name)
        return AddEnd(std::make_shared<platform::MsgQueue>(device.sharedClock(), limits), SideOf(*options),
                      NO_ERROR);

    bool created = false;
    auto queue = device.msgQueues().FindOrCreate(name, device.sharedClock(), limits, created);
    return AddEnd(std::move(queue), SideOf(*options), created ? NO_ERROR : ERROR_ALREADY_EXISTS);
}

HANDLE OpenMsgQueue(HANDLE, HANDLE queue, MSGQUEUEOPTIONS* options)
{
    if (!options || options->dwSize != kMsgQueueOptionsSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const auto end = HandleTable::Instance().Get<MsgQueueObject>(queue);
    if (!end) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return AddEnd(end->sharedQueue(), SideOf(*options), NO_ERROR);
}

BOOL ReadMsgQueue(HANDLE queue, LPVOID buffer, DWORD size, LPDWORD read, DWORD timeout, DWORD* flags)
{
    if (!buffer || size == 0 || !read || !flags)
        return Result(ERROR_INVALID_PARAMETER);
    const auto end = LookupEnd(queue, MsgQueueSide::Reader);
    if (!end)
        return FALSE;
    DWORD messageSize = 0;
    DWORD messageFlags = 0;
    const DWORD error =
        end->queue().Read(std::span(static_cast<BYTE*>(buffer), size), messageSize, messageFlags, timeout);
    if (error == NO_ERROR || error == ERROR_INSUFFICIENT_BUFFER)
        *read = messageSize;
    if (error == NO_ERROR)
        *flags = messageFlags;
    return Result(error);
}

BOOL WriteMsgQueue(HANDLE queue, LPVOID buffer, DWORD size, DWORD timeout, DWORD flags)
{
    if (!buffer || size == 0)
        return Result(ERROR_INVALID_PARAMETER);
    const auto end = LookupEnd(queue, MsgQueueSide::Writer);
    if (!end)
        return FALSE;
    return Result(end->queue().Write(std::span(static_cast<const BYTE*>(buffer), size), flags, timeout));
}

BOOL GetMsgQueueInfo(HANDLE queue, MSGQUEUEINFO* info)
{
    if (!info || info->dwSize < kMsgQueueInfoSize)
        return Result(ERROR_INVALID_PARAMETER);
    const auto end = HandleTable::Instance().Get<MsgQueueObject>(queue);
    if (!end)
        return Result(ERROR_INVALID_HANDLE);
    end->queue().Describe(*info);
    return TRUE;
}

BOOL CloseMsgQueue(HANDLE queue)
{
    if (!HandleTable::Instance().Get<MsgQueueObject>(queue))
        return Result(ERROR_INVALID_HANDLE);
    HandleTable::Instance().Remove(queue);
    return TRUE;
}
