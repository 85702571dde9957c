#include "platform/base/errors.h"
#include "platform/windows/ShellDesktop.h"
#include "platform/windows/WindowList.h"
#include "platform/windows/window.h"
#include "platform/windows/windowing.h"

#include <optional>
#include <string>
#include <vector>

using namespace platform::windowing;

HWND FindWindowW(LPCWSTR className, LPCWSTR title)
{
    std::optional<std::u16string> name;
    if (className) {
        name = Local().classes().Name(className);
        if (!name && reinterpret_cast<uintptr_t>(className) < 0x10000)
            return 0;
        if (!name)
            name = className;
    }
    const std::optional<std::u16string> text = title ? std::optional<std::u16string>(title) : std::nullopt;
    return Table().FindTopLevel(name ? &*name : nullptr, text ? &*text : nullptr);
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM data)
{
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    platform::WindowTable& table = Table();
    const std::vector<HWND> tops = table.Children(table.root());
    // A window the callback destroyed is skipped. Only the windows known
    // here for nothing are checked: another process's window may go at any
    // moment anyway, and asking the device for each would cost a trip apiece.
    std::vector<bool> known;
    known.reserve(tops.size());
    for (const HWND top : tops)
        known.push_back(table.ThreadAtHand(top).has_value());
    for (size_t i = 0; i < tops.size(); ++i) {
        if (known[i] && !table.Exists(tops[i]))
            continue;
        if (!callback(tops[i], data))
            return FALSE;
    }
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    return Table().Exists(window) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    return Table().IsVisible(window) ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND window)
{
    platform::WindowTable& table = Table();
    return parent != table.root() && table.IsDescendant(parent, window) ? TRUE : FALSE;
}

HWND GetWindow(HWND window, UINT relation)
{
    platform::WindowTable& table = Table();
    if (relation > GW_CHILD) {
        SetLastError(table.Exists(window) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // For a relation it knows, the table's one answer also says whether the
    // window exists: a walk over another process's windows costs one request
    // a step.
    const auto relative = table.Relative(window, relation);
    if (!relative) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return *relative;
}

HWND GetParent(HWND window)
{
    platform::WindowTable& table = Table();
    const auto record = table.Facts(window);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (window == table.root())
        return 0;
    return record->parent == table.root() ? record->owner : record->parent;
}

HWND GetDesktopWindow()
{
    return Table().desktopWindow();
}

namespace platform {

BOOL SetShellDesktopWindow(HWND window)
{
    WindowTable& table = Table();
    const auto record = table.Facts(window);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (record->processId != Local().processId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!table.SetDesktopWindow(window)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

std::vector<WindowInfo> ListWindows()
{
    return Table().List();
}

} // namespace platform
