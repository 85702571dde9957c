#include "platform/kernel/sync.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/ObjectService.h"
#include "platform/kernel/LocalEvent.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

using platform::EventObject;
using platform::HandleTable;

std::shared_ptr<EventObject> LookupEvent(HANDLE handle)
{
    auto event = HandleTable::Instance().Get<EventObject>(handle);
    if (!event)
        SetLastError(ERROR_INVALID_HANDLE);
    return event;
}

HANDLE AddEvent(std::shared_ptr<EventObject> event, DWORD lastError)
{
    const HANDLE handle = HandleTable::Instance().Add(std::move(event));
    SetLastError(lastError);
    return handle;
}

BOOL Succeeded(DWORD status)
{
    if (status == NO_ERROR)
        return TRUE;
    SetLastError(status);
    return FALSE;
}

std::atomic_ref<LONG> Interlocked(LONG volatile* value)
{
    return std::atomic_ref<LONG>(*const_cast<LONG*>(value));
}

LONG Wrapped(LONG value, LONG addend)
{
    return LONG(uint32_t(value) + uint32_t(addend));
}

} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION) {}
void DeleteCriticalSection(LPCRITICAL_SECTION) {}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    section->mutex.lock();
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    section->mutex.unlock();
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    return section->mutex.try_lock() ? TRUE : FALSE;
}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name)
{
    const auto reset = manualReset ? platform::EventReset::Manual : platform::EventReset::Auto;
    platform::Device& device = platform::Device::Current();
    if (!name || !*name)
        return AddEvent(
            std::make_shared<platform::LocalEvent>(device.sharedClock(), reset, initialState != FALSE),
            NO_ERROR);

    std::shared_ptr<EventObject> event;
    bool created = false;
    if (const DWORD error = device.objects().Create(name, reset, initialState != FALSE, event, created)) {
        SetLastError(error);
        return 0;
    }
    return AddEvent(std::move(event), created ? NO_ERROR : ERROR_ALREADY_EXISTS);
}

HANDLE OpenEventW(DWORD, BOOL, LPCWSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::shared_ptr<EventObject> event;
    if (const DWORD error = platform::Device::Current().objects().Open(name, event)) {
        SetLastError(error);
        return 0;
    }
    return HandleTable::Instance().Add(std::move(event));
}

BOOL EventModify(HANDLE handle, DWORD function)
{
    const auto event = LookupEvent(handle);
    if (!event)
        return FALSE;
    DWORD status = ERROR_INVALID_PARAMETER;
    switch (function) {
    case EVENT_SET:
        status = event->Set();
        break;
    case EVENT_RESET:
        status = event->Reset();
        break;
    case EVENT_PULSE:
        status = event->Pulse();
        break;
    default:
        break;
    }
    return Succeeded(status);
}

BOOL SetEventData(HANDLE handle, DWORD_PTR data)
{
    const auto event = LookupEvent(handle);
    return event ? Succeeded(event->SetData(data)) : FALSE;
}

DWORD_PTR GetEventData(HANDLE handle)
{
    const auto event = LookupEvent(handle);
    DWORD_PTR data = 0;
    if (event && !Succeeded(event->GetData(data)))
        return 0;
    return data;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<platform::Waitable>> objects;
    objects.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        auto object = HandleTable::Instance().Get<platform::Waitable>(handles[i]);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objects.push_back(std::move(object));
    }
    if (waitAll && std::ranges::any_of(objects, [](const auto& object) { return object->IsRemote(); })) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    const auto mode = waitAll ? platform::WaitMode::All : platform::WaitMode::Any;
    const DWORD result = platform::Waitable::Wait(objects.front()->clock(), objects, mode, milliseconds);
    if (result == WAIT_FAILED) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return result == WAIT_TIMEOUT ? WAIT_TIMEOUT : WAIT_OBJECT_0 + result;
}

LONG InterlockedIncrement(LONG volatile* value)
{
    return Wrapped(Interlocked(value).fetch_add(1), 1);
}

LONG InterlockedDecrement(LONG volatile* value)
{
    return Wrapped(Interlocked(value).fetch_sub(1), -1);
}

LONG InterlockedExchange(LONG volatile* target, LONG value)
{
    return Interlocked(target).exchange(value);
}

LONG InterlockedExchangeAdd(LONG volatile* target, LONG value)
{
    return Interlocked(target).fetch_add(value);
}

LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand)
{
    LONG current = comparand;
    Interlocked(target).compare_exchange_strong(current, exchange);
    return current;
}
