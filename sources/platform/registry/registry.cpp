#include "platform/registry/registry.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/registry/KeyHandles.h"
#include "platform/registry/RegistryAccess.h"

#include <algorithm>

using platform::KeyHandles;
using platform::RegistryKey;
using platform::RegistryValue;
using platform::registry_access::Registry;
using platform::registry_access::Text;

namespace {

// The one place a status becomes the result. Registry calls return their
// error; they also leave it as the thread's last error for callers that look
// there.
LONG Finish(LONG status)
{
    if (status != ERROR_SUCCESS)
        SetLastError(DWORD(status));
    return status;
}

template <typename Body> LONG Run(Body&& body)
{
    try {
        return Finish(body());
    } catch (...) {
        // Copying names and data is all that can throw here.
        return Finish(ERROR_NOT_ENOUGH_MEMORY);
    }
}

// size is in bytes. Data that does not fit is not written, but the type and
// the needed size are.
LONG CopyValueOut(const platform::RegistryValue& value, LPDWORD type, LPBYTE data, LPDWORD size)
{
    const DWORD needed = DWORD(value.data.size());
    const bool fits = !data || *size >= needed;
    if (data && fits)
        std::ranges::copy(value.data, data);
    if (type)
        *type = value.type;
    if (size)
        *size = needed;
    return fits ? ERROR_SUCCESS : ERROR_MORE_DATA;
}

// size is in characters: the room with the terminator going in, the length
// without it coming out. A name that does not fit leaves both alone.
bool CopyName(std::u16string_view name, LPWSTR buffer, LPDWORD size)
{
    if (*size <= name.size())
        return false;
    std::ranges::copy(name, buffer);
    buffer[name.size()] = 0;
    *size = DWORD(name.size());
    return true;
}

// Classes are not kept: every key's class reads as empty.
void WriteEmptyClass(LPWSTR keyClass, LPDWORD classSize)
{
    if (keyClass && classSize && *classSize > 0)
        keyClass[0] = 0;
    if (classSize)
        *classSize = 0;
}

// Write times are not kept: they read as zero.
void WriteNoTime(FILETIME* time)
{
    if (time)
        *time = FILETIME{0, 0};
}

} // namespace

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, DWORD access,
                     LPSECURITY_ATTRIBUTES attributes, PHKEY result, LPDWORD disposition)
{
    if (!result)
        return Finish(ERROR_INVALID_PARAMETER);
    return Run([&]() -> LONG {
        const auto base = KeyHandles::Instance().Find(key);
        if (!base)
            return ERROR_INVALID_HANDLE;
        RegistryKey opened;
        bool created = false;
        if (const LONG status = Registry().CreateKey(*base, Text(subKey), opened, created))
            return status;
        *result = KeyHandles::Instance().Add(std::move(opened));
        if (disposition)
            *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        return ERROR_SUCCESS;
    });
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, DWORD access, PHKEY result)
{
    if (!result)
        return Finish(ERROR_INVALID_PARAMETER);
    return Run([&]() -> LONG {
        const auto base = KeyHandles::Instance().Find(key);
        if (!base)
            return ERROR_INVALID_HANDLE;
        RegistryKey opened;
        if (const LONG status = Registry().OpenKey(*base, Text(subKey), opened))
            return status;
        *result = KeyHandles::Instance().Add(std::move(opened));
        return ERROR_SUCCESS;
    });
}

LONG RegCloseKey(HKEY key)
{
    return Run(
        [&]() -> LONG { return KeyHandles::Instance().Remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; });
}

LONG RegFlushKey(HKEY key)
{
    return Run(
        [&]() -> LONG { return KeyHandles::Instance().Find(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; });
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (data && !size)
        return Finish(ERROR_INVALID_PARAMETER);
    return Run([&]() -> LONG {
        const auto opened = KeyHandles::Instance().Find(key);
        if (!opened)
            return ERROR_INVALID_HANDLE;
        RegistryValue value;
        if (const LONG status = Registry().QueryValue(*opened, Text(name), value))
            return status;
        return CopyValueOut(value, type, data, size);
    });
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size)
{
    if (!data && size)
        return Finish(ERROR_INVALID_PARAMETER);
    return Run([&]() -> LONG {
        const auto opened = KeyHandles::Instance().Find(key);
        if (!opened)
            return ERROR_INVALID_HANDLE;
        RegistryValue value;
        value.type = type;
        if (data)
            value.data.assign(data, data + size);
        return Registry().SetValue(*opened, Text(name), value);
    });
}

LONG RegDeleteValueW(HKEY key, LPCWSTR name)
{
    return Run([&]() -> LONG {
        const auto opened = KeyHandles::Instance().Find(key);
        if (!opened)
            return ERROR_INVALID_HANDLE;
        return Registry().DeleteValue(*opened, Text(name));
    });
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey)
{
    if (!subKey)
        return Finish(ERROR_INVALID_PARAMETER);
    return Run([&]() -> LONG {
        const auto base = KeyHandles::Instance().Find(key);
        if (!base)
            return ERROR_INVALID_HANDLE;
        return Registry().DeleteKey(*base, Text(subKey));
    });
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved, LPDWORD type,
                   LPBYTE data, LPDWORD dataSize)
{
    if (!name || !nameSize || (data && !dataSize))
        return Finish(ERROR_INVALID_PARAMETER);
    return Run([&]() -> LONG {
        const auto opened = KeyHandles::Instance().Find(key);
        if (!opened)
            return ERROR_INVALID_HANDLE;
        std::u16string valueName;
        RegistryValue value;
        if (const LONG status = Registry().EnumValue(*opened, index, valueName, value))
            return status;
        if (!CopyName(valueName, name, nameSize))
            return ERROR_MORE_DATA;
        return CopyValueOut(value, type, data, dataSize);
    });
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved, LPWSTR keyClass,
                   LPDWORD classSize, FILETIME* lastWriteTime)
{
    if (!name || !nameSize)
        return Finish(ERROR_INVALID_PARAMETER);
    return Run([&]() -> LONG {
        const auto opened = KeyHandles::Instance().Find(key);
        if (!opened)
            return ERROR_INVALID_HANDLE;
        std::u16string keyName;
        if (const LONG status = Registry().EnumKey(*opened, index, keyName))
            return status;
        if (!CopyName(keyName, name, nameSize))
            return ERROR_MORE_DATA;
        WriteEmptyClass(keyClass, classSize);
        WriteNoTime(lastWriteTime);
        return ERROR_SUCCESS;
    });
}

LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classSize, LPDWORD reserved, LPDWORD subKeys,
                      LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                      LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptor,
                      FILETIME* lastWriteTime)
{
    return Run([&]() -> LONG {
        const auto opened = KeyHandles::Instance().Find(key);
        if (!opened)
            return ERROR_INVALID_HANDLE;
        platform::RegistryKeyInfo info;
        if (const LONG status = Registry().QueryInfo(*opened, info))
            return status;
        const auto put = [](LPDWORD out, DWORD value) {
            if (out)
                *out = value;
        };
        WriteEmptyClass(keyClass, classSize);
        put(subKeys, info.subKeys);
        put(maxSubKeyLength, info.maxSubKeyLength);
        put(maxClassLength, 0);
        put(values, info.values);
        put(maxValueNameLength, info.maxValueNameLength);
        put(maxValueLength, info.maxValueLength);
        put(securityDescriptor, 0);
        WriteNoTime(lastWriteTime);
        return ERROR_SUCCESS;
    });
}
