/*
 * Keeps the missed-call count in the registry and puts the notification up. The two work in order:
 * the caller raises the count first and uses the result as the notification's id, and a result of
 * 0 means there is no count to name it by.
 */
#include "MissedCalls.h"

#include "platform/base/errors.h"
#include "platform/loader/shellfunctions.h"
#include "platform/registry/registry.h"

#include <string>

namespace {

// The shell's class of missed-call notifications.
constexpr CLSID kMissedCallClass{
    0xA877D660, 0x239C, 0x47A7, {0x93, 0x04, 0x0D, 0x34, 0x7F, 0x58, 0x04, 0x08}};

} // namespace

DWORD RaiseMissedCallCount()
{
    HKEY key = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"System\\State\\Phone", 0, nullptr, 0, 0, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return 0;
    DWORD count = 0;
    DWORD type = 0;
    DWORD size = sizeof count;
    // A missing value or one of another type counts from zero: no value gives 1, a stored 4 gives
    // 5.
    if (RegQueryValueExW(key, u"Missed Call Count", nullptr, &type, reinterpret_cast<BYTE*>(&count), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        count = 0;
    ++count;
    const LONG written = RegSetValueExW(key, u"Missed Call Count", 0, REG_DWORD,
                                        reinterpret_cast<const BYTE*>(&count), sizeof count);
    RegCloseKey(key);
    return written == ERROR_SUCCESS ? count : 0;
}

void NotifyMissedCall(DWORD id, std::u16string_view number)
{
    // The copy gives the text the terminator that pszHTML needs, and it must live until the call
    // below returns.
    const std::u16string text(number.empty() ? u"Unknown" : number);
    SHNOTIFICATIONDATA notification{.cbStruct = kShellNotificationDataSize,
                                    .dwID = id,
                                    .npPriority = SHNP_INFORM,
                                    .clsid = kMissedCallClass,
                                    .pszHTML = text.c_str(),
                                    .pszTitle = u"Missed Call"};
    SHNotificationAdd(&notification);
}
