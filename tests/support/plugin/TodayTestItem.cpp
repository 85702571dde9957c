#include "TodayTestItem.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/loader/loader.h"
#include "platform/registry/registry.h"
#include "platform/shell/today.h"
#include "platform/windows/window.h"

#include <cstring>
#include <string>

namespace {

HINSTANCE g_instance = 0;

std::u16string ItemKey(HWND window)
{
    WCHAR name[MAX_PATH] = {};
    GetWindowTextW(window, name, MAX_PATH);
    return std::u16string(kTodayTestKey) + u"\\" + name;
}

DWORD ReadValue(const std::u16string& key, LPCWSTR name, DWORD fallback)
{
    HKEY opened = 0;
    DWORD value = fallback;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return fallback;
    DWORD size = sizeof value;
    if (RegQueryValueExW(opened, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size) !=
        ERROR_SUCCESS)
        value = fallback;
    RegCloseKey(opened);
    return value;
}

void WriteValue(const std::u16string& key, LPCWSTR name, DWORD value)
{
    HKEY opened = 0;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, 0, nullptr, &opened, &disposition) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExW(opened, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(opened);
}

void Count(const std::u16string& key, LPCWSTR name)
{
    WriteValue(key, name, ReadValue(key, name, 0) + 1);
}

LRESULT AskWatermark(HWND window)
{
    // Taller than the host's own area at the top: painted in the host's
    // coordinates rather than the item's, it would show two colours.
    constexpr int kStrip = 400;
    BITMAPINFO info{};
    info.bmiHeader = {.biSize = kBitmapInfoHeaderSize,
                      .biWidth = 4,
                      .biHeight = -kStrip,
                      .biPlanes = 1,
                      .biBitCount = 32,
                      .biCompression = BI_RGB};
    void* bits = nullptr;
    const HDC dc = CreateCompatibleDC(0);
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, 0, 0);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    TODAYDRAWWATERMARKINFO watermark{.hdc = dc, .rc = {0, 0, 4, kStrip}, .hwnd = window};
    LRESULT answer = -1;
    if (bits &&
        SendMessageW(GetParent(window), TODAYM_DRAWWATERMARK, 0, reinterpret_cast<LPARAM>(&watermark))) {
        const auto* first = static_cast<const RGBQUAD*>(bits);
        const RGBQUAD* last = first + 4 * (kStrip - 1);
        answer = std::memcmp(first, last, sizeof *first) != 0
                     ? -2
                     : LRESULT(RGB(first->rgbRed, first->rgbGreen, first->rgbBlue));
    }
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return answer;
}

void Paint(HWND window)
{
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(window, &paint);
    if (!dc)
        return;
    RECT client{};
    GetClientRect(window, &client);
    TODAYDRAWWATERMARKINFO watermark{.hdc = dc, .rc = client, .hwnd = window};
    SendMessageW(GetParent(window), TODAYM_DRAWWATERMARK, 0, reinterpret_cast<LPARAM>(&watermark));
    WCHAR name[MAX_PATH] = {};
    const int length = GetWindowTextW(window, name, MAX_PATH);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, COLORREF(SendMessageW(GetParent(window), TODAYM_GETCOLOR, TODAYCOLOR_TEXT, 0)));
    RECT text{client.left + 12, client.top, client.right - 12, client.bottom};
    DrawTextW(dc, name, length, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    EndPaint(window, &paint);
}

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_TODAYCUSTOM_QUERYREFRESHCACHE: {
        auto* record = reinterpret_cast<TODAYLISTITEM*>(lParam);
        // The height first: a test that sees the count go up reads it.
        WriteValue(ItemKey(window), u"QueriedHeight", record ? record->cyp : DWORD(-1));
        Count(ItemKey(window), u"Queries");
        // As items do: true only when the height it wants is not the one
        // the record holds.
        const DWORD wanted = ReadValue(ItemKey(window), u"Height", 40);
        if (!record || record->cyp == wanted)
            return FALSE;
        record->cyp = wanted;
        return TRUE;
    }
    case WM_TODAYCUSTOM_RECEIVEDSELECTION:
        Count(ItemKey(window), u"Received");
        return ReadValue(ItemKey(window), u"Refuses", 0) ? FALSE : TRUE;
    case WM_TODAYCUSTOM_LOSTSELECTION:
        Count(ItemKey(window), u"Lost");
        return 0;
    case WM_TODAYCUSTOM_USERNAVIGATION:
        Count(ItemKey(window), u"Navigation");
        WriteValue(ItemKey(window), u"LastKey", DWORD(wParam));
        return TRUE;
    case WM_TODAYCUSTOM_ACTION:
        Count(ItemKey(window), u"Action");
        return 0;
    case WM_LBUTTONDOWN:
        Count(ItemKey(window), u"Taps");
        SendMessageW(GetParent(window), TODAYM_TOOKSELECTION, WPARAM(window), 0);
        return 0;
    case kTestAskColour:
        return SendMessageW(GetParent(window), TODAYM_GETCOLOR, wParam, 0);
    case kTestAskWatermark:
        return AskWatermark(window);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

extern "C" {

BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_instance = instance;
        const WNDCLASSW windowClass{
            .lpfnWndProc = Procedure, .hInstance = instance, .lpszClassName = kTodayTestClass};
        RegisterClassW(&windowClass);
        Count(kTodayTestKey, u"Attached");
    } else if (reason == DLL_PROCESS_DETACH) {
        UnregisterClassW(kTodayTestClass, instance);
        Count(kTodayTestKey, u"Detached");
    }
    return TRUE;
}

HWND InitializeTestItem(TODAYLISTITEM* item, HWND host)
{
    if (!item)
        return 0;
    const std::u16string key = std::u16string(kTodayTestKey) + u"\\" + item->szName;
    Count(key, u"Entered");
    switch (TodayTestMode(ReadValue(key, u"Mode", 0))) {
    case TodayTestMode::Window:
        return CreateWindowExW(0, kTodayTestClass, item->szName, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, host, 0,
                               g_instance, nullptr);
    case TodayTestMode::NoWindow:
        return 0;
    case TodayTestMode::DisableItself: {
        const std::u16string own = std::u16string(u"Software\\Microsoft\\Today\\Items\\") + item->szName;
        WriteValue(own, u"Enabled", 0);
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, kTodayItemsChanged, 0, SMTO_NORMAL, 3000,
                            &answer);
        return 0;
    }
    }
    return 0;
}

extern const OrdinalExport OrdinalExports[] = {
    {kTodayInitializeOrdinal, "InitializeTestItem"},
    {0, nullptr},
};

} // extern "C"
