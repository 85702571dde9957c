/*
 * Removes the shell's notifications of one kind in two passes. The first collects the numbers that
 * name the subkeys under the class id's registry key; the second passes each of them to a removal
 * function taken by ordinal from aygshell.dll. The class id string serves both passes, as part of
 * the key's path and, parsed, as the CLSID of the removal.
 */
#include "today/ShellNotifications.h"

#include "app/LibraryOrdinal.h"
#include "app/Log.h"
#include "platform/base/errors.h"
#include "platform/com/com.h"
#include "platform/loader/loader.h"
#include "platform/registry/registry.h"
#include "platform/shell/notification.h"

#include <string>
#include <vector>

namespace {

constexpr WCHAR kMissedCallClass[] = u"{A877D660-239C-47A7-9304-0D347F580408}";
constexpr WCHAR kMessageClass[] = u"{A877D65B-239C-47A7-9304-0D347F580408}";
constexpr WCHAR kNotificationsKey[] = u"\\System\\State\\Shell\\Notifications\\";
constexpr DWORD kNameChars = 260;

using RemoveFunction = LRESULT (*)(const CLSID*, DWORD);

// The id a notification's subkey is named after; 0 for any other name.
DWORD IdOf(const WCHAR* name)
{
    DWORD id = 0;
    for (const WCHAR* unit = name; *unit; ++unit) {
        // Tests for overflow before multiplying: 429496729 followed by 5 still fits as 4294967295,
        // while a following 6 returns 0. An empty name also gives 0, as the loop never runs.
        if (*unit < u'0' || *unit > u'9' || id > (0xFFFFFFFFu - DWORD(*unit - u'0')) / 10)
            return 0;
        id = id * 10 + DWORD(*unit - u'0');
    }
    return id;
}

// The ids listed under the class; the enumeration ends before anything is
// removed, since each removal takes a subkey out from under its index.
std::vector<DWORD> ListedIds(const std::u16string& classId)
{
    std::vector<DWORD> ids;
    HKEY key = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (kNotificationsKey + classId).c_str(), 0, 0, &key) != ERROR_SUCCESS)
        return ids;
    for (DWORD index = 0;; ++index) {
        WCHAR name[kNameChars + 1] = {};
        // Set again on every turn, because the call replaces the buffer's size with the length of
        // the name it found.
        DWORD chars = kNameChars;
        const LONG status = RegEnumKeyExW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS) {
            WriteLogWarning(u"RegEnumKeyEx in INFORMATION_NOTIFICATION failed: 0x%x\n", DWORD(status));
            break;
        }
        if (const DWORD id = IdOf(name))
            ids.push_back(id);
    }
    RegCloseKey(key);
    return ids;
}

} // namespace

void ClearShellNotifications(ShellNotificationKind kind)
{
    const std::u16string classId =
        kind == ShellNotificationKind::MissedCalls ? kMissedCallClass : kMessageClass;
    const std::vector<DWORD> ids = ListedIds(classId);
    // With nothing listed, the library is not loaded at all.
    if (ids.empty())
        return;
    const HMODULE shell = LoadLibraryW(u"aygshell.dll");
    const auto remove = LibraryOrdinal<RemoveFunction>(shell, kShellNotificationRemoveOrdinal);
    CLSID clsid{};
    if (remove && SUCCEEDED(CLSIDFromString(classId.c_str(), &clsid))) {
        for (const DWORD id : ids)
            remove(&clsid, id);
    }
    // Freed after the last removal, since remove points into the library's code.
    if (shell)
        FreeLibrary(shell);
}
