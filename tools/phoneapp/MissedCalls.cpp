#include "MissedCalls.h"

#include "platform/base/errors.h"
#include "platform/registry/registry.h"

bool RaiseMissedCallCount()
{
    HKEY key = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"System\\State\\Phone", 0, nullptr, 0, 0, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    DWORD count = 0;
    DWORD type = 0;
    DWORD size = sizeof count;
    if (RegQueryValueExW(key, u"Missed Call Count", nullptr, &type, reinterpret_cast<BYTE*>(&count), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        count = 0;
    ++count;
    const LONG written = RegSetValueExW(key, u"Missed Call Count", 0, REG_DWORD,
                                        reinterpret_cast<const BYTE*>(&count), sizeof count);
    RegCloseKey(key);
    return written == ERROR_SUCCESS;
}
