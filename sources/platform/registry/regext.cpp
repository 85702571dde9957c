#include "platform/registry/regext.h"

#include "platform/device/Device.h"
#include "platform/registry/KeyHandles.h"
#include "platform/registry/NotifyCondition.h"
#include "platform/registry/RegistryAccess.h"
#include "platform/registry/RegistryNotifications.h"
#include "platform/registry/ValueText.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <algorithm>
#include <cstring>
#include <new>

using platform::KeyHandles;
using platform::NotifyCondition;
using platform::RegistryKey;
using platform::RegistryNotifications;
using platform::RegistryValue;
using platform::registry_access::Registry;
using platform::registry_access::Text;

namespace {

// Copying names, values and conditions is all that can throw here.
template <typename Body> HRESULT RunForResult(Body&& body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// The value under key\subKey, or why it cannot be read.
HRESULT ReadValue(HKEY key, LPCWSTR subKey, LPCWSTR valueName, RegistryValue& value)
{
    const auto base = KeyHandles::Instance().Find(key);
    if (!base)
        return E_INVALIDARG;
    RegistryKey opened;
    if (const LONG status = Registry().OpenKey(*base, Text(subKey), opened))
        return HRESULT_FROM_WIN32(DWORD(status));
    if (const LONG status = Registry().QueryValue(opened, Text(valueName), value))
        return HRESULT_FROM_WIN32(DWORD(status));
    return S_OK;
}

DWORD DwordOf(const std::optional<RegistryValue>& value)
{
    DWORD number = 0;
    if (value && value->type == REG_DWORD && value->data.size() == sizeof number)
        std::memcpy(&number, value->data.data(), sizeof number);
    return number;
}

// Opens a notification of the value under key\subKey that deliver carries
// out; the key need not exist.
HRESULT Notify(HKEY key, LPCWSTR subKey, LPCWSTR valueName, const NOTIFICATIONCONDITION* condition,
               RegistryNotifications::Deliver deliver, HREGNOTIFY* notify)
{
    const auto base = KeyHandles::Instance().Find(key);
    if (!base)
        return E_INVALIDARG;
    std::optional<NotifyCondition> checked =
        condition ? NotifyCondition::From(*condition) : NotifyCondition();
    if (!checked)
        return E_INVALIDARG;
    std::u16string keyPath = base->path;
    if (!Text(subKey).empty())
        keyPath.append(u"\\").append(subKey);
    HREGNOTIFY opened = 0;
    if (const LONG status = RegistryNotifications::Instance().Open(
            Registry(), keyPath, Text(valueName), std::move(*checked), std::move(deliver), opened))
        return HRESULT_FROM_WIN32(DWORD(status));
    *notify = opened;
    return S_OK;
}

} // namespace

HRESULT RegistryGetDWORD(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD* data)
{
    if (!data)
        return E_INVALIDARG;
    return RunForResult([&] {
        RegistryValue value;
        if (const HRESULT result = ReadValue(key, subKey, valueName, value); FAILED(result))
            return result;
        if (value.type != REG_DWORD || value.data.size() != sizeof(DWORD))
            return E_DATATYPE_MISMATCH;
        *data = DwordOf(value);
        return S_OK;
    });
}

HRESULT RegistryGetString(HKEY key, LPCWSTR subKey, LPCWSTR valueName, LPWSTR data, UINT chars)
{
    if (!data || chars == 0)
        return E_INVALIDARG;
    return RunForResult([&] {
        RegistryValue value;
        if (const HRESULT result = ReadValue(key, subKey, valueName, value); FAILED(result))
            return result;
        if (value.type != REG_SZ)
            return E_DATATYPE_MISMATCH;
        const std::u16string text = platform::ValueText(value.data);
        if (text.size() >= chars)
            return E_INSUFFICIENT_BUFFER;
        std::ranges::copy(text, data);
        data[text.size()] = 0;
        return S_OK;
    });
}

HRESULT RegistrySetDWORD(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD data)
{
    return RunForResult([&] {
        const auto base = KeyHandles::Instance().Find(key);
        if (!base)
            return E_INVALIDARG;
        RegistryKey opened;
        bool created = false;
        if (const LONG status = Registry().CreateKey(*base, Text(subKey), opened, created))
            return HRESULT_FROM_WIN32(DWORD(status));
        RegistryValue value;
        value.type = REG_DWORD;
        value.data.resize(sizeof data);
        std::memcpy(value.data.data(), &data, sizeof data);
        if (const LONG status = Registry().SetValue(opened, Text(valueName), value))
            return HRESULT_FROM_WIN32(DWORD(status));
        return S_OK;
    });
}

HRESULT RegistryNotifyCallback(HKEY key, LPCWSTR subKey, LPCWSTR valueName, REGISTRYNOTIFYCALLBACK callback,
                               DWORD userData, NOTIFICATIONCONDITION* condition, HREGNOTIFY* notify)
{
    if (!callback || !notify)
        return E_INVALIDARG;
    return RunForResult([&] {
        return Notify(
            key, subKey, valueName, condition,
            [callback, userData](HREGNOTIFY handle, const std::optional<RegistryValue>& value) {
                if (!value) {
                    callback(handle, userData, nullptr, 0);
                    return;
                }
                // The callback gets bytes of its own; an empty
                // value still comes with a pointer, as only a
                // deleted one comes without.
                std::vector<BYTE> bytes = value->data;
                BYTE none = 0;
                callback(handle, userData, bytes.empty() ? &none : bytes.data(), UINT(bytes.size()));
            },
            notify);
    });
}

HRESULT RegistryNotifyWindow(HKEY key, LPCWSTR subKey, LPCWSTR valueName, HWND window, UINT message,
                             DWORD userData, NOTIFICATIONCONDITION* condition, HREGNOTIFY* notify)
{
    if (!notify || !IsWindow(window))
        return E_INVALIDARG;
    return RunForResult([&] {
        return Notify(
            key, subKey, valueName, condition,
            [window, message, userData](HREGNOTIFY, const std::optional<RegistryValue>& value) {
                PostMessageW(window, message, WPARAM(DwordOf(value)), LPARAM(userData));
            },
            notify);
    });
}

HRESULT RegistryCloseNotification(HREGNOTIFY notify)
{
    return RunForResult(
        [&] { return RegistryNotifications::Instance().Close(Registry(), notify) ? S_OK : E_INVALIDARG; });
}
