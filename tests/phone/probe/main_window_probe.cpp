// The main program as far as its window goes: a hidden top-level window of
// class "QLTolvar" titled "Tolvar". Once it is up the probe prints
// "ready HANDLE" (hex) and sets the named event "MainWindowProbeUp", for a
// test that started it through the device, where its output goes elsewhere.
// Each private message of the main window (kMainWindowMessageFirst to
// kMainWindowMessageLast) that reaches it is
// written, before it is answered, under HKCU "Software\MainWindowProbe":
// "Message", "WParam" and "LParam" of the last, and "Count". It runs its
// message loop until it is ended. The device is the one TOLVAR_DEVICE_ROOT
// names, reached through its device service.
#include "companion/MainWindowIdentity.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/registry/registry.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <cinttypes>
#include <cstdio>

namespace {

void WriteNumber(HKEY key, LPCWSTR name, DWORD value)
{
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message < kMainWindowMessageFirst || message > kMainWindowMessageLast)
        return DefWindowProcW(window, message, wParam, lParam);
    HKEY key = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\MainWindowProbe", 0, nullptr, 0, 0, nullptr, &key,
                        nullptr) == ERROR_SUCCESS) {
        DWORD count = 0;
        DWORD size = sizeof count;
        RegQueryValueExW(key, u"Count", nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &size);
        WriteNumber(key, u"Message", message);
        WriteNumber(key, u"WParam", DWORD(wParam));
        WriteNumber(key, u"LParam", DWORD(lParam));
        WriteNumber(key, u"Count", count + 1);
        RegCloseKey(key);
    }
    return 0;
}

} // namespace

int main()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.lpszClassName = u"QLTolvar";
    if (!RegisterClassW(&windowClass))
        return 1;
    const HWND window = CreateWindowExW(0, u"QLTolvar", u"Tolvar", 0, 0, 0, 100, 100, 0, 0, 0, nullptr);
    if (!window)
        return 1;
    const HANDLE up = CreateEventW(nullptr, TRUE, FALSE, u"MainWindowProbeUp");
    SetEvent(up);
    std::printf("ready %" PRIx32 "\n", window);
    std::fflush(stdout);
    MSG message;
    while (GetMessageW(&message, 0, 0, 0) > 0)
        DispatchMessageW(&message);
    CloseHandle(up);
    return 0;
}
